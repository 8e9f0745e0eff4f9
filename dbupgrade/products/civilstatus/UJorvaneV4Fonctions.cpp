/*
 * Adds, changes, links and deletes the civil-status reference rows (labels, editions, scenarios,
 * act types, registers, communes) for the steps of an update. Most operations open a status row,
 * look up keys, write, and close the row with 0 for done, 1 for a warning or 2 for an error. List
 * operations try a batch on PostgreSQL and fall back to the single operation, whose rows and
 * messages they reproduce. In script-only mode many statements find their rows by code inside the
 * SQL, as earlier scripts have not run yet. Edition and scenario keys come from caches reread when
 * the database state moves.
 */
#include "UJorvaneV4Fonctions.h"

#include "../UStatementMessages.h"

#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dbupgrade::jorvane {

namespace {

// Held but not owned. Null means that no updater is current: the script file is then an empty name
// and the target version 0.
TMaj* g_current = nullptr;

using Rows = std::vector<QVariantList>;
using Params = std::vector<std::pair<QString, QVariant>>;

// A read of the live database in every mode (script-only included), errors not shown; false
// when it fails. Parameters are given in the order they appear in the statement.
bool readRows(const TRunConnexion& run, const QString& sql, const Params& params, Rows& rows) {
    // Emptied before the statement runs, so that a caller that uses one vector for two reads does
    // not keep the first read's rows when the second fails.
    rows.clear();
    TRequete q(run);
    q.SetSql(sql);
    q.ShowErrors = false;
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (!ok)
        return false;
    // Counted once, ahead of the rows, so that they all hold the same number of values. Callers
    // address columns by position in the SELECT, and QVariantList::value past the end gives an
    // invalid variant rather than a crash.
    const int n = q.FieldCount();
    for (; !q.Eof(); q.Next()) {
        QVariantList row;
        for (int i = 0; i < n; ++i)
            row << q.FieldValueAt(i);
        rows.push_back(std::move(row));
    }
    q.Close();
    return true;
}

// The first value of the first row; invalid when there is none; failed set on an error.
QVariant readValue(const TRunConnexion& run, const QString& sql, const Params& params,
                   bool* failed = nullptr) {
    Rows rows;
    const bool ok = readRows(run, sql, params, rows);
    // Written on success too, so a flag that a caller uses for two reads in turn tells about the
    // latest one. Without the flag a failed read and an absent row look alike, both being an
    // invalid value.
    if (failed)
        *failed = !ok;
    if (!ok || rows.empty() || rows.front().isEmpty())
        return {};
    return rows.front().front();
}

// The place of the next value of a read's parameters, given in the order of its text.
QString placeOf(Params& params, const QVariant& v) {
    // The number is the size before the value goes in: the first place is :pParam0, the next
    // :pParam1. A value that the text needs twice is asked for twice, since values are bound in
    // order of appearance. The returned place has the colon that the text needs; the name kept in
    // params does not.
    params.push_back({QStringLiteral("pParam") + QString::number(params.size()), v});
    return QStringLiteral(":") + params.back().first;
}

// One read of rows each numbered first, in their order; false when it fails (its messages
// dropped: the calls one by one then say their own) or gives fewer rows than asked.
bool readNumbered(const TRunConnexion& run, const QStringList& reads, const Params& params,
                  size_t count, Rows& rows) {
    // A UNION ALL promises no order, hence the number that leads each read and the ORDER BY 1 on
    // it. More rows than count are accepted, because one of the reads may give many; a caller that
    // mixes them has to know where its own rows start.
    if (readRows(run, reads.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1"),
                 params, rows) &&
        rows.size() >= count)
        return true;
    // Both must be emptied: ReportError adds whatever message is still held to its row, so a
    // leftover from this read would show up under an unrelated error of the path that runs next.
    TStatementMessages::Take();
    TakeLastStatementError();
    return false;
}

// Goes through text and double so that a key reads the same whether the engine hands back an
// integer, a decimal or a string: 12, 12.0 and "12" give 12, and 3.7 is cut to 3. Null, invalid
// and non-numeric values give 0, which callers take as absent; a real key therefore has to be
// above 0.
int toInt(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? int(d) : 0;
}

// A key found by one column, 0 when absent; failed set on an error.
int lookupKey(const TRunConnexion& run, const QString& table, const QString& field,
              const QString& column, const QVariant& value, bool* failed = nullptr) {
    // Table, field and column go into the text as they are, and the value alone is bound. There is
    // no ORDER BY: when several rows hold the value, the first one the engine returns decides. A
    // null value matches nothing, since "=" with NULL is not true.
    return toInt(readValue(run,
                           QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                               QStringLiteral(" WHERE ") + column + QStringLiteral(" = :pVALUE"),
                           {{QStringLiteral("pVALUE"), value}}, failed));
}

// A statement through a query object with the step's script file, errors not shown.
bool runScripted(const TRunConnexion& run, const QString& sql, const Params& params = {}) {
    // The script file is that of the current updater (GetUpdaterScriptFile), not of a TMaj passed
    // along, so SetCurrentUpdater has to have named the updater before the geography operations
    // below write through here.
    TRequete q(run);
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    StatementGuard guard(q);
    const bool ok = q.ExecuteScript(false, GetUpdaterScriptFile(), 0);
    guard.Done(ok);
    return ok;
}

// Keeps a separator and its value together: ("-", "A") gives "-A" and ("-", "") gives nothing, so
// a caption does not end with a lone dash.
QString optional(const QString& prefix, const QString& value) {
    return value.isEmpty() ? QString() : prefix + value;
}

// Stores the result on the status row and hands it back, so that a return can close the row and
// leave in one expression. A way out that skips it must call SetRowResult itself, or the row stays
// without a result.
quint8 finish(int row, quint8 result) {
    TMaj::SetRowResult(row, result);
    return result;
}

// The variant holds an int, not a bool, so the value bound to the flag columns is the number 1 or
// 0.
QVariant flag(bool b) {
    return b ? 1 : 0;
}

} // namespace

// ---- shared parts ----

void SetCurrentUpdater(TMaj* updater) {
    // The pointer is kept as given. The updater has to stay alive while it is current; before it
    // is destroyed, another one or null must be set here.
    g_current = updater;
}

TMaj* CurrentUpdater() {
    return g_current;
}

// An empty name without a current updater, which is what runScripted then passes on as its script
// file.
QString GetUpdaterScriptFile() {
    return g_current ? g_current->ScriptFile : QString();
}

// Gives 0 without a current updater. IsTestMode is a hook that may be unset, hence the test before
// the call; unset counts as not being in test mode. The test version replaces the normal one just
// when it compares greater, so test mode cannot lower the target.
int GetTargetVersion() {
    if (!g_current)
        return 0;
    QString target = jorvanev4::TargetDbVersion;
    const bool test = MajServices().IsTestMode && MajServices().IsTestMode();
    if (test && jorvanev4::TestTargetDbVersion > target)
        target = jorvanev4::TestTargetDbVersion;
    return target.toInt();
}

// Lines go on the row in a fixed order: the caller's message, the database's message of the failed
// statement, then where to read more. Call it right after the failure, before another statement
// runs. The 2 is returned and not stored: the caller still has to close the row with it.
quint8 ReportError(int row, const QString& message) {
    // Without a message of its own the trace-file line stands alone.
    if (!message.isEmpty())
        TMaj::AddRowDetail(row, message);
    const QString database = TStatementMessages::TakeDetail();
    if (!database.isEmpty())
        TMaj::AddRowDetail(row, database);
    TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + TMaj::ErrorFile() +
                                QStringLiteral(" pour plus d'informations"));
    return 2;
}

// An empty second line is left out. As with ReportError, the 1 is returned for the caller to store
// on the row.
quint8 ReportWarning(int row, const QString& first, const QString& second) {
    TMaj::AddRowDetail(row, first);
    if (!second.isEmpty())
        TMaj::AddRowDetail(row, second);
    return 1;
}

// Writes the same lines as a warning but gives 0, for a situation worth telling that must not mark
// the step, such as a register that is there already.
quint8 ReportInfo(int row, const QString& first, const QString& second) {
    ReportWarning(row, first, second);
    return 0;
}

// No failed flag is passed, so 0 covers an absent family and a failed read alike. AddLabels does
// not come through here: it reads its families in one statement.
int GetLabelFamilyId(const TRunConnexion& run, const QString& code) {
    return lookupKey(run, QStringLiteral("EC_FAM_LIB"), QStringLiteral("ID_FAM"),
                     QStringLiteral("CODE"), code);
}

// An aggregate without GROUP BY gives one row even over an empty table, so "INSERT ... SELECT
// <this>, values FROM table" writes exactly one row: key 1 when the table is empty, 42 when the
// highest is 41. Access has no COALESCE, hence the IIF form. A WHERE added next to it would change
// what MAX sees, not whether a row comes out; the statements that add conditionally wrap it in a
// sub-select for that reason.
QString NextKeyExpression(ado::TTypeBase kind, const QString& key) {
    if (kind == ado::tbAccess)
        return QStringLiteral("IIF(MAX(%1) IS NULL, 0, MAX(%1)) + 1").arg(key);
    return QStringLiteral("COALESCE(MAX(%1), 0) + 1").arg(key);
}

// ---- labels ----

quint8 AddLabelFamily(TMaj& self, const QString& code, const QString& title, int sslib, bool system,
                      bool hidden) {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Ajout d'une famille de libellés : ") + title);
    quint8 result = 0;
    // A family found is a success, so that a step can be run again. Its title and flags are left
    // as they are in the table, even when they differ from the ones given.
    if (GetLabelFamilyId(self.RunConnexion(), code) > 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Famille déjà existante"));
    } else if (!self.Execute(QStringLiteral("INSERT INTO EC_FAM_LIB (ID_FAM, CODE, TITRE, SSLIB, "
                                            "SYSTEM, HIDE) SELECT ") +
                                 NextKeyExpression(self.Kind(), QStringLiteral("ID_FAM")) +
                                 QStringLiteral(", :pParam0, :pParam1, :pParam2, :pParam3, "
                                                ":pParam4 FROM EC_FAM_LIB"),
                             {code, title, sslib, flag(system), flag(hidden)})) {
        result = ReportError(row, QStringLiteral("Erreur lors de la création de la famille de "
                                                 "libellés."));
    }
    return finish(row, result);
}

namespace {

// The ten places follow the column list after ID_LIB: family, code, label, complement, order,
// sub-title, colour, system, hide, site. AddLabel and AddLabels each build a list of values in
// that order, so a column added here has to be added to both.
QString labelInsert(ado::TTypeBase kind) {
    return QStringLiteral(
               "INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, COMPLMT, NUM_ORD, "
               "TITRE_SSLIB, COULEUR, SYSTEM, HIDE, ID_SITE) SELECT ") +
           NextKeyExpression(kind, QStringLiteral("ID_LIB")) +
           QStringLiteral(", :pParam0, :pParam1, :pParam2, :pParam3, :pParam4, :pParam5, "
                          ":pParam6, :pParam7, :pParam8, :pParam9 FROM EC_LIB");
}

} // namespace

// What makes a label the same is its code, family and site together: one code may exist under two
// families, or for two sites of one family. Text, order and colour are not compared, and an
// existing label keeps its own.
quint8 AddLabel(TMaj& self, const QString& familyCode, const QString& code, const QVariant& libelle,
                const QVariant& complement, int order, const QVariant& subTitle, int colour,
                int system, bool hidden, int site) {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Ajout d'un libellé : ") + libelle.toString());
    // The highest key is taken in a sub-select of its own because the outer FROM reads the
    // families. The statement writes one label for a family row of that code, and nothing when the
    // family is still missing at the time the script runs.
    if (self.IsScriptOnly()) {
        // The family may be created earlier in the same script: found by its code there.
        self.Execute(QStringLiteral("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, "
                                    "COMPLMT, NUM_ORD, TITRE_SSLIB, COULEUR, SYSTEM, HIDE, "
                                    "ID_SITE) SELECT (SELECT ") +
                         NextKeyExpression(self.Kind(), QStringLiteral("ID_LIB")) +
                         QStringLiteral(" FROM EC_LIB), ID_FAM, :pParam0, :pParam1, :pParam2, "
                                        ":pParam3, :pParam4, :pParam5, :pParam6, :pParam7, "
                                        ":pParam8 FROM EC_FAM_LIB WHERE CODE = :pParam9"),
                     {code, libelle, complement, order, subTitle, colour, system, flag(hidden),
                      site, familyCode});
        return finish(row, 0);
    }
    const int family = GetLabelFamilyId(self.RunConnexion(), familyCode);
    if (family == 0)
        return finish(row, ReportError(row, QStringLiteral("La famille du libellé n'a pas été "
                                                           "trouvée.")));
    const int found = self.CountRows(QStringLiteral("SELECT * FROM EC_LIB WHERE CODE = :pParam0 "
                                                    "and ID_FAMILLE = :pParam1 AND ID_SITE = "
                                                    ":pParam2"),
                                     {code, family, site});
    if (found > 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Libellé déjà existant"));
        return finish(row, 0);
    }
    quint8 result = 0;
    if (!self.Execute(labelInsert(self.Kind()), {family, code, libelle, complement, order, subTitle,
                                                 colour, system, flag(hidden), site}))
        result = ReportError(row, QStringLiteral("Erreur lors de la création du libellé."));
    return finish(row, result);
}

// Works in three stages: read the families and their labels, decide in memory what each label
// needs, then write. The status rows are opened after the writes, in the order of the list. A
// fallback taken before that has opened no row yet, so oneByOne cannot produce a second line for
// the same label.
quint8 AddLabels(TMaj& self, const std::vector<TLabel>& labels) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TLabel& l : labels)
            result = TMaj::CombineResults(result, AddLabel(self, l.FamilyCode, l.Code, l.Libelle,
                                                           l.Complement, l.Order, l.SubTitle,
                                                           l.Colour, l.System, l.Hidden, l.Site));
        return result;
    };
    // A failed batch is undone only under the step's transaction: elsewhere one by one.
    if (labels.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre ||
        !self.RunConnexion().Data || !self.RunConnexion().Data->ADOCnx.inTransaction())
        return oneByOne();
    // The families and their labels, each in one read; the first family of a code answers.
    std::map<QString, int> families;
    QStringList places;
    Params params;
    for (const TLabel& l : labels)
        if (families.insert({l.FamilyCode, 0}).second) {
            // Reached for a code met for the first time, as insert() says whether it was new:
            // fifty labels of one family take a single place. The 0 stored with the code is what
            // remains if the read below does not find the family.
            places << QStringLiteral(":pParam") + QString::number(params.size());
            // mid(1) drops the colon: ":pParam0" in the text is bound under the name "pParam0".
            params.push_back({places.back().mid(1), l.FamilyCode});
        }
    Rows found;
    // Used after a failed read and after a failed write. The held messages go first, so that what
    // the single adds report is about their own statements.
    const auto quietFailure = [&] {
        TStatementMessages::Take();
        TakeLastStatementError();
        return oneByOne();
    };
    if (!readRows(self.RunConnexion(),
                  QStringLiteral("SELECT CODE, ID_FAM FROM EC_FAM_LIB WHERE CODE IN (") +
                      places.join(QStringLiteral(", ")) + u')',
                  params, found))
        return quietFailure();
    // A code on two family rows keeps the key of the first row read, as a lookup by code does when
    // it takes the first row of its result.
    std::set<QString> seen;
    for (const QVariantList& r : found)
        if (seen.insert(r.value(0).toString()).second)
            families[r.value(0).toString()] = toInt(r.value(1));
    // Both lists start again, so the places of the second read begin at :pParam0. Families without
    // a key are left out; when none has one the read is skipped, as an empty IN list is not valid
    // SQL.
    places.clear();
    params.clear();
    for (const auto& [code, key] : families)
        if (key != 0) {
            places << QStringLiteral(":pParam") + QString::number(params.size());
            params.push_back({places.back().mid(1), key});
        }
    std::set<std::tuple<QString, int, int>> existing;
    if (!places.isEmpty()) {
        if (!readRows(self.RunConnexion(),
                      QStringLiteral("SELECT CODE, ID_FAMILLE, ID_SITE FROM EC_LIB WHERE "
                                     "ID_FAMILLE IN (") +
                          places.join(QStringLiteral(", ")) + u')',
                      params, found))
            return quietFailure();
        // The three columns are the ones AddLabel counts on. A row with a null code or site is
        // left out because "=" would not match it in that count either.
        for (const QVariantList& r : found)
            if (!r.value(0).isNull() && !r.value(2).isNull())
                existing.insert({r.value(0).toString(), toInt(r.value(1)), toInt(r.value(2))});
    }
    // What each label does: 1 added, 0 there already, -1 its family missing.
    std::vector<int> outcome;
    std::vector<QVariantList> inserts;
    for (const TLabel& l : labels) {
        // The code is in the map, since the first loop entered the code of every label. insert()
        // on existing both tests and records: a label listed twice is added once and its second
        // entry gets 0, just as AddLabel would find the row written a moment before.
        const int family = families[l.FamilyCode];
        if (family == 0) {
            outcome.push_back(-1);
        } else if (!existing.insert({l.Code, family, l.Site}).second) {
            outcome.push_back(0);
        } else {
            outcome.push_back(1);
            inserts.push_back({family, l.Code, l.Libelle, l.Complement, l.Order, l.SubTitle,
                               l.Colour, l.System, flag(l.Hidden), l.Site});
        }
    }
    // The keys follow one another as the inserts one by one take them.
    if (inserts.size() == 1  ? !self.Execute(labelInsert(self.Kind()), inserts.front())
        : inserts.size() > 1 ? self.ExecuteRowsCounted(labelInsert(self.Kind()), inserts) < 0
                             : false)
        return quietFailure(); // undone with the step's savepoint: each as alone
    // The writes are over, so what is left is telling. outcome has one entry for each label in the
    // list's order, which is why the index pairs them. A label whose family is missing gets its
    // error here, while the labels around it have been written.
    quint8 result = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout d'un libellé : ") +
                                           labels[i].Libelle.toString());
        quint8 r = 0;
        if (outcome[i] < 0)
            r = ReportError(row, QStringLiteral("La famille du libellé n'a pas été trouvée."));
        else if (outcome[i] == 0)
            TMaj::AddRowDetail(row, QStringLiteral("Libellé déjà existant"));
        result = TMaj::CombineResults(result, finish(row, r));
    }
    return result;
}

// An AddLabel with the system value set to 5 and the label not hidden. The site moves the check as
// well as the row: the same code may be added again for another site.
quint8 AddSiteLabel(TMaj& self, const QString& familyCode, const QString& code,
                    const QVariant& libelle, const QVariant& complement, int order,
                    const QVariant& subTitle, int colour, int site) {
    return AddLabel(self, familyCode, code, libelle, complement, order, subTitle, colour, 5, false,
                    site);
}

// An absent family returns before a status row is opened, so a rerun shows nothing for it.
// Otherwise the labels go before the family they point to.
quint8 DeleteLabelFamily(TMaj& self, const QString& code) {
    const int family = GetLabelFamilyId(self.RunConnexion(), code);
    if (family <= 0)
        return 0;
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Suppression d'une famille de libellés : ") + code);
    // One savepoint inside the step's transaction, or a transaction of its own.
    jorvanev4::TTransaction tx(self.RunConnexion());
    const bool labels = self.ExecuteSql(QStringLiteral("delete from EC_LIB where ID_FAMILLE = ") +
                                        QString::number(family));
    const bool families = self.ExecuteSql(QStringLiteral("delete from EC_FAM_LIB where ID_FAM = ") +
                                          QString::number(family));
    // Both deletes have run by now, even if the first one failed; one failure is enough for 2. The
    // transaction is ended with this value before the row is closed, so the two deletes are
    // settled together.
    const quint8 result = labels && families ? 0 : 2;
    tx.End(result);
    return finish(row, result);
}

// ---- editions ----

namespace {

// The keys of a table by one column, kept while a step runs: its operations look the same few
// hundred editions and scenarios up again and again. The table is read whole once; a value
// found on several rows, or on none where the engine may match it otherwise, is looked up alone
// each time, as a lookup of it would, and one found alone is kept. Nothing is kept outside a step,
// nor over a part of it undone.
class TKeyCache {
public:
    // The names go into the SQL as they are. The table's name also spots writes, as a whole word
    // and in either case: an underscore is a word character, so EC_SCENARIO is not seen inside a
    // longer name that continues with one.
    TKeyCache(const char* table, const char* field, const char* column)
        : table_(QString::fromLatin1(table)), field_(QString::fromLatin1(field)),
          column_(QString::fromLatin1(column)) {
        // Any statement other than a read that names the table (a code renamed, an edition added
        // or deleted, by whoever) sends the keys to be read again.
        const QRegularExpression naming(QStringLiteral("\\b") + table_ + QStringLiteral("\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
        // The callback holds this, so a cache has to last as long as statements are watched; the
        // two built below are function statics. ~0 is a serial that the counter does not reach in
        // practice, so the next Key finds the cache out of date and loads again.
        WatchWrites([this, naming](const QString& sql) {
            if (sql.contains(naming))
                serial_ = ~quint64(0);
        });
    }

    // The key: 0 when absent, -1 on an error.
    int Key(const TRunConnexion& run, const QString& value) {
        // Without a running step, or without connection data, nothing is read from or put into the
        // cache and the call is a plain lookup. Inside a step, two things make the cache out of
        // date: the state serial has moved, or the connection is another object than the one read.
        const bool live = StepsRunning > 0 && run.Data;
        if (live && (serial_ != TMaj::StateSerial || connection_ != &run.Data->ADOCnx))
            load(run);
        // Three answers are tried in turn. A key kept is returned as it is; a value missing from a
        // table that was read, on an engine comparing exactly, is 0 without a query; the rest goes
        // to the single lookup. That last case covers a failed load, a value on several rows, and
        // an engine that may match a different spelling.
        if (live) {
            if (const auto it = keys_.find(value); it != keys_.end())
                return it->second;
            // Where the engine compares the values as written, one the table read lacks is not
            // there: no lookup alone tells more.
            if (loaded_ && exact_ && !shared_.count(value))
                return 0;
        }
        bool failed = false;
        const int key = lookupKey(run, table_, field_, column_, value, &failed);
        // The error is not remembered: the next call for the same value asks the engine again.
        if (failed)
            return -1;
        // A 0 is not kept, as the map holds real keys, and neither is the key of a value on
        // several rows, for which the row that answers is up to the engine.
        if (live && key > 0 && !shared_.count(value))
            keys_[value] = key;
        return key;
    }

    // The table read again when what was read is no longer the table, for NextKey to answer.
    void Refresh(const TRunConnexion& run) {
        // The same test of being out of date as in Key. NextKey does not load by itself, so a
        // batch that may not have looked up a key yet calls this first.
        if (StepsRunning > 0 && run.Data &&
            (serial_ != TMaj::StateSerial || connection_ != &run.Data->ADOCnx))
            load(run);
    }

    // The key one past the highest ("COALESCE(MAX(key), 0) + 1") when the table read is the
    // table now, for a row about to be written with it; 0 otherwise.
    int NextKey(const TRunConnexion& run) {
        // pending_ links NextKey to the Added or AddedAll that follows. It is cleared at once so
        // that a refusal below cannot leave an older promise standing, and set again just when a
        // key is returned.
        pending_ = false;
        if (!(StepsRunning > 0 && run.Data) || !loaded_ || serial_ != TMaj::StateSerial ||
            connection_ != &run.Data->ADOCnx)
            return 0;
        // A highest key of 41 gives 42 and a table without keys gives 1. The sum is made in 64
        // bits, so a key at the end of the int range is seen and refused instead of wrapping; 0
        // tells the caller to do without a known key.
        const qlonglong next = highest_ ? *highest_ + 1 : 1;
        if (next <= 0 || next >= std::numeric_limits<int>::max())
            return 0;
        pending_ = true;
        pendingSerial_ = serial_;
        return int(next);
    }
    // The row of a new value written with the key NextKey gave, by the one statement since:
    // the keys read stay the table's, that one with them.
    void Added(const TRunConnexion& run, const QString& value, int key) {
        // The insert names the table, so the write watcher has just put serial_ out of date.
        // pendingSerial_ still holds the serial NextKey worked under: if that is the current one,
        // on the same connection, the new pair is the sole change and the cache can be declared
        // valid again. Otherwise nothing is kept and the next Key reads the table. A key of 0,
        // from a refused NextKey, ends here too.
        const bool kept = pending_ && key > 0 && TMaj::StateSerial == pendingSerial_ && run.Data &&
                          connection_ == &run.Data->ADOCnx && !keys_.count(value) &&
                          !shared_.count(value);
        pending_ = false;
        if (!kept)
            return;
        keys_[value] = key;
        highest_ = key;
        serial_ = TMaj::StateSerial;
    }

    // The rows of new values written in order with the keys from NextKey's on, by the one
    // batch since.
    void AddedAll(const TRunConnexion& run, const std::vector<QString>& values, int first) {
        // The caller must have seen as many rows added as there are values, or the keys would be
        // dealt to the wrong ones. With first at 42, three values get 42, 43 and 44, and the
        // highest becomes 44. One value already known makes the whole list refused, since the
        // numbering can then not be trusted.
        bool kept = pending_ && first > 0 && TMaj::StateSerial == pendingSerial_ && run.Data &&
                    connection_ == &run.Data->ADOCnx;
        pending_ = false;
        for (const QString& v : values)
            kept = kept && !keys_.count(v) && !shared_.count(v);
        if (!kept)
            return;
        for (size_t i = 0; i < values.size(); ++i)
            keys_[values[i]] = first + int(i);
        highest_ = first + int(values.size()) - 1;
        serial_ = TMaj::StateSerial;
    }

private:
    // run.Data must not be null; Key and Refresh both test it before they come here.
    void load(const TRunConnexion& run) {
        keys_.clear();
        shared_.clear();
        loaded_ = false;
        pending_ = false;
        highest_.reset();
        // Serial and connection are set before the read, on purpose for the failing case: the
        // cache then counts as up to date but empty, loaded_ stays false, and values are looked up
        // singly without the whole table being tried again at each call.
        serial_ = TMaj::StateSerial;
        connection_ = &run.Data->ADOCnx;
        Rows rows;
        if (!readRows(run,
                      QStringLiteral("SELECT ") + column_ + QStringLiteral(", ") + field_ +
                          QStringLiteral(" FROM ") + table_,
                      {}, rows))
            return; // each value looked up alone
        loaded_ = true;
        // PostgreSQL's text columns compare byte for byte; padded ones (a blank at the end) do
        // not, nor do other engines' collations.
        exact_ = TMaj::Kind(run) == ado::tbPostGre;
        std::map<QString, int> seen;
        for (const QVariantList& r : rows) {
            // Counted before the value is looked at: a row with a null code still holds a key, and
            // the MAX of an insert sees it. Leaving it out would make NextKey promise a key that
            // the statement does not give.
            if (!r.value(1).isNull()) {
                const qlonglong k = qlonglong(r.value(1).toString().toDouble());
                highest_ = highest_ ? std::max(*highest_, k) : k;
            }
            if (r.value(0).isNull())
                continue;
            const QString v = r.value(0).toString();
            // A single value ending with a blank gives up the exact rule for the whole table,
            // since a padded column may match a value that lacks the blanks. Key then goes back to
            // lookups for what it does not find.
            exact_ = exact_ && !v.endsWith(u' ');
            if (!seen.emplace(v, toInt(r.value(1))).second)
                shared_.insert(v);
        }
        // A value on several rows is in seen with its first key, but shared_ keeps it out of the
        // map, and a key of 0 or less stays out as well. This has to wait for the end of the loop
        // above: a second row may turn up last.
        for (const auto& [v, key] : seen)
            if (key > 0 && !shared_.count(v))
                keys_[v] = key;
    }

    QString table_, field_, column_;
    // The TMaj::StateSerial that the keys were read under, or ~0 after a write that names the
    // table.
    quint64 serial_ = 0;
    // The serial at the time of NextKey; unlike serial_ it is not touched by the write watcher,
    // which is what lets Added recognise its own insert.
    quint64 pendingSerial_ = 0;
    // An address to compare with, not to go through: it may outlive the connection it came from.
    const void* connection_ = nullptr;
    std::map<QString, int> keys_;
    // Values found on two rows or more; no key is kept for them and each call asks the engine.
    std::set<QString> shared_;
    bool loaded_ = false;
    // True while a value absent from keys_ can be answered with 0 without asking the engine.
    bool exact_ = false;
    bool pending_ = false;
    // Empty when no row has a key. It is filled from the rows read, then moved on by Added and
    // AddedAll.
    std::optional<qlonglong> highest_;
};

// One cache for the whole process, built at first use, and its write watcher is registered at that
// moment. Writes made before that need no notice, as nothing had been read.
TKeyCache& editionKeys() {
    static TKeyCache cache("EC_EDITIONS", "ID_EDT", "CODE");
    return cache;
}

TKeyCache& scenarioKeys() {
    static TKeyCache cache("EC_SCENARIO", "ID_SCN", "NOM");
    return cache;
}

// The key of an edition by its code: 0 when absent, -1 on an error.
int editionKey(const TRunConnexion& run, const QString& code) {
    return editionKeys().Key(run, code);
}

// Scenarios have no code here and are found by NOM; the answers are those of editionKey: 0 when
// absent, -1 on an error.
int scenarioKey(const TRunConnexion& run, const QString& name) {
    return scenarioKeys().Key(run, name);
}

// A statement that does at once what a row-by-row path does: the rows it changed, or -1 when
// it failed, its engine message then dropped so that the path run after it reports as it
// always did.
int atOnce(TMaj& self, const QString& sql, const QVariantList& values) {
    // 0 is a success that changed nothing, typically a NOT EXISTS that found the row there.
    // Callers test for 1 or for more than 0 and let the path one by one handle both 0 and -1,
    // because that path can tell the reason and report it.
    int rows = -1;
    if (self.Execute(sql, values, &rows))
        return rows;
    TStatementMessages::Take();
    TakeLastStatementError();
    return -1;
}

// atOnce for each row of values, in one batch on PostgreSQL: the rows changed in all; -1 when
// they cannot go so or one failed (all undone), the paths one by one then to run.
int togetherAtOnce(TMaj& self, const QString& sql, const std::vector<QVariantList>& rows) {
    // A list of one row, or none, is refused as well. A caller whose list has shrunk to a single
    // row therefore gets -1 with nothing written, and has to send that row some other way.
    if (rows.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return -1;
    const int n = self.ExecuteRowsCounted(sql, rows);
    // -2 is the batch that ran and failed, and it left messages to drop. Callers see -1 for it as
    // for a batch that could not go, since both mean that nothing has been written.
    if (n == -2) {
        TStatementMessages::Take();
        TakeLastStatementError();
    }
    return std::max(n, -1);
}

// Statements with their values (":pParam<i>"), in order, in one round trip on PostgreSQL under
// the step's transaction, each as the literal text its script line holds and under its own
// statement savepoint: how many were dealt with (all, or up to and with the one that failed,
// *failing then its place and its error noted as a statement's alone); 0 when they cannot go
// so, nothing sent.
size_t inOneRoundTrip(TMaj& self, const std::vector<std::pair<QString, QVariantList>>& writes,
                      qsizetype* failing) {
    *failing = -1;
    // The transaction is required because a failure must leave the writes before it in place and
    // undo the failing one alone, which takes savepoints inside a transaction. Fewer than two
    // writes gain nothing from sharing a round trip.
    if (writes.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre ||
        !self.RunConnexion().Data || !self.RunConnexion().Data->ADOCnx.inTransaction())
        return 0;
    // group holds bare pointers into owned, so the owners have to last until ExecuteGroup has
    // returned.
    std::vector<std::unique_ptr<TRequete>> owned;
    std::vector<database::TRequete*> group;
    for (const auto& [sql, values] : writes) {
        // This object is not executed. It serves to put the values into the text: GetTraceText
        // gives the statement with its literals, and that text is what the object sent to the
        // engine receives.
        TRequete bound(self.RunConnexion());
        bound.SetSql(sql);
        // One value a place, in the order of the places, as the positional engine takes them.
        static const QRegularExpression places(QStringLiteral(":(pParam(\\d+))\\b"));
        // The number in a place picks the value, wherever the place stands in the text. In the
        // sub-type insert :pParam8 comes before :pParam3 and still takes the ninth value. A number
        // beyond the list gives an invalid variant.
        for (auto it = places.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bound.SetParam(m.captured(1), values.value(m.captured(2).toInt()), false);
        }
        owned.push_back(std::make_unique<TRequete>(self.RunConnexion()));
        owned.back()->SetSqlRaw(bound.GetTraceText());
        owned.back()->ShowErrors = false;
        owned.back()->ScriptFile = self.ScriptFile;
        owned.back()->StatementNumber = self.StatementNumber;
        group.push_back(owned.back().get());
    }
    return TRequete::ExecuteGroup(group, QStringLiteral("maj_statement"), failing);
}

// The value a stream of TMaj::VariantToStream binds, for a batch that takes values only: none
// when the stream is empty.
QVariant streamValue(const QVariant& v) {
    const QString text = v.isValid() && !v.isNull() ? v.toString() : QString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Reads the act types (and sub-types) that a domain names; 2 or 1 reported on the row.
bool domainTargets(const TRunConnexion& run, int row, const QString& registerType,
                   const QString& actTypeCode, const QString& subTypeCode, Rows& targets,
                   quint8& result) {
    // The sub-type code sets the shape of the read. Empty reads the act types alone, with NULL as
    // second column; "*" reads the act types with their sub-types; another code reads that
    // sub-type only. A row is thus an act type and a sub-type or null in the three cases. When
    // false comes back, result has been set and the row already tells why.
    QString sql;
    Params params;
    params.reserve(3);
    params.push_back({QStringLiteral("pRegType"), registerType});
    if (subTypeCode.isEmpty()) {
        sql = QStringLiteral("SELECT ID_TACTE, NULL FROM EC_TYPE_ACTE WHERE TREG = :pRegType");
    } else {
        sql = QStringLiteral("SELECT ID_TACTE, ID_STYPE FROM EC_TYPE_ACTE, EC_SSTYPE WHERE "
                             "EC_TYPE_ACTE.ID_TACTE = EC_SSTYPE.ID_TYPE_ACTE AND TREG = "
                             ":pRegType");
    }
    if (!actTypeCode.isEmpty()) {
        sql += QStringLiteral(" AND EC_TYPE_ACTE.CODE = :pCodeType");
        params.push_back({QStringLiteral("pCodeType"), actTypeCode});
    }
    if (!subTypeCode.isEmpty() && subTypeCode != QStringLiteral("*")) {
        sql += QStringLiteral(" AND EC_SSTYPE.CODE = :pCodeSsType");
        params.push_back({QStringLiteral("pCodeSsType"), subTypeCode});
    }
    // ID_STYPE can be named here just when EC_SSTYPE is in the FROM, that is with a sub-type code.
    // The order makes the links be written in the order of the keys.
    sql += subTypeCode.isEmpty() ? QStringLiteral(" ORDER BY ID_TACTE")
                                 : QStringLiteral(" ORDER BY ID_TACTE, ID_STYPE");
    if (!readRows(run, sql, params, targets)) {
        result = ReportError(row, QStringLiteral("Erreur lors de la récupération des types et "
                                                 "sous-types d'actes."));
        return false;
    }
    if (targets.empty()) {
        result = ReportWarning(row, QStringLiteral("Les types et sous-types d'acte n'ont pas été "
                                                   "récupérés."));
        return false;
    }
    return true;
}

// A part left out takes its dash with it: register N with act type A and no sub-type reads "N-A".
// With a sub-type but no act type the two remaining parts follow each other directly.
QString domainCaption(const QString& registerType, const QString& actTypeCode,
                      const QString& subTypeCode) {
    return QStringLiteral(" Ajout du domaine ") + registerType +
           optional(QStringLiteral("-"), actTypeCode) + optional(QStringLiteral("-"), subTypeCode);
}

// The links of an edition or a scenario to the act types of a domain.
struct TLinkTable {
    QString Table;      // EC_EDT_TACTE_SSTYPE or EC_SCN_TACTE_SSTYPE
    QString Owner;      // ID_EDITION or ID_SCENARIO
    QString Source;     // the script-only key source: EC_EDITIONS / EC_SCENARIO
    QString SourceKey;  // ID_EDT / ID_SCN
    QString SourceName; // CODE / NOM
    // What the status row says when the owner's links cannot be read, and when one cannot be
    // written.
    QString CheckError, InsertError;
};

// The act type and sub-type codes that narrow a domain, as numbered places after values.
void domainCodes(QString& sql, QVariantList& values, const QString& actTypeCode,
                 const QString& subTypeCode) {
    // The place takes the number of values already in the list, then the value is added: after two
    // values the first code becomes :pParam2 and the next :pParam3. The callers' texts must have
    // used exactly the values in the list so far, or the numbers drift apart. "*" adds no
    // condition, as it stands for any sub-type.
    if (!actTypeCode.isEmpty()) {
        sql += QStringLiteral(" AND EC_TYPE_ACTE.CODE = :pParam") + QString::number(values.size());
        values << actTypeCode;
    }
    if (!subTypeCode.isEmpty() && subTypeCode != QStringLiteral("*")) {
        sql += QStringLiteral(" AND EC_SSTYPE.CODE = :pParam") + QString::number(values.size());
        values << subTypeCode;
    }
}

// A script cannot see the act types, sub-types and owners that earlier scripts add: one
// statement finds them by their codes when it runs, and leaves the links already there.
quint8 scriptDomain(TMaj& self, int row, const QString& ownerName, const TLinkTable& t,
                    const QString& registerType, const QString& actTypeCode,
                    const QString& subTypeCode, quint8 result) {
    // Without a sub-type code the sub-type column is left out of the insert altogether, instead of
    // being given a NULL. Owner and act types are joined without a condition between them: the
    // owner is narrowed by its name and the act types by their register and codes, so each pair
    // left is one link to write.
    const bool bySubType = !subTypeCode.isEmpty();
    QString sql = QStringLiteral("INSERT INTO ") + t.Table + QStringLiteral(" (ID_TYPE_ACTE, ") +
                  t.Owner + (bySubType ? QStringLiteral(", ID_SSTYPE_ACTE") : QString()) +
                  QStringLiteral(") SELECT EC_TYPE_ACTE.ID_TACTE, ") + t.Source +
                  QStringLiteral(".") + t.SourceKey +
                  (bySubType ? QStringLiteral(", EC_SSTYPE.ID_STYPE") : QString()) +
                  QStringLiteral(" FROM EC_TYPE_ACTE, ") +
                  (bySubType ? QStringLiteral("EC_SSTYPE, ") : QString()) + t.Source +
                  QStringLiteral(" WHERE ") + t.Source + QStringLiteral(".") + t.SourceName +
                  QStringLiteral(" = :pParam0 AND EC_TYPE_ACTE.TREG = :pParam1");
    QVariantList values{ownerName, registerType};
    if (bySubType)
        sql += QStringLiteral(" AND EC_SSTYPE.ID_TYPE_ACTE = EC_TYPE_ACTE.ID_TACTE");
    domainCodes(sql, values, actTypeCode, subTypeCode);
    // A sub-type of 0 stands for none, as in a live run.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT * FROM ") + t.Table +
           QStringLiteral(" L WHERE L.") + t.Owner + QStringLiteral(" = ") + t.Source +
           QStringLiteral(".") + t.SourceKey +
           QStringLiteral(" AND L.ID_TYPE_ACTE = EC_TYPE_ACTE.ID_TACTE AND ") +
           (bySubType ? QStringLiteral("L.ID_SSTYPE_ACTE = EC_SSTYPE.ID_STYPE)")
                      : QStringLiteral("(L.ID_SSTYPE_ACTE IS NULL OR L.ID_SSTYPE_ACTE = 0))"));
    if (!self.Execute(sql, values))
        result = ReportError(row, t.InsertError);
    return result;
}

// The links that the reads and inserts below would add, in one statement: the rows it added,
// -1 when it failed. None added leaves the reports (no act type, all linked) to those reads.
int liveDomain(TMaj& self, int owner, const TLinkTable& t, const QString& registerType,
               const QString& actTypeCode, const QString& subTypeCode) {
    const bool bySubType = !subTypeCode.isEmpty();
    // The owner's key is bound twice, as :pParam0 in the select list and in the last place inside
    // NOT EXISTS. That last number is 2, 3 or 4, depending on how many codes domainCodes adds,
    // which is why the second key joins the list after its place has been written.
    QVariantList values{owner, registerType};
    // The CASE has no ELSE, so a sub-type key of 0 or less is written as NULL, which is also what
    // domainOneByOne binds for it. Act types with a key of 0 or less are skipped there too.
    QString sql = QStringLiteral("INSERT INTO ") + t.Table + QStringLiteral(" (ID_TYPE_ACTE, ") +
                  t.Owner +
                  QStringLiteral(", ID_SSTYPE_ACTE) SELECT EC_TYPE_ACTE.ID_TACTE, :pParam0, ") +
                  (bySubType ? QStringLiteral("CASE WHEN EC_SSTYPE.ID_STYPE > 0 THEN "
                                              "EC_SSTYPE.ID_STYPE END FROM EC_TYPE_ACTE, "
                                              "EC_SSTYPE WHERE EC_TYPE_ACTE.ID_TACTE = "
                                              "EC_SSTYPE.ID_TYPE_ACTE AND")
                             : QStringLiteral("NULL FROM EC_TYPE_ACTE WHERE")) +
                  QStringLiteral(" EC_TYPE_ACTE.TREG = :pParam1 AND EC_TYPE_ACTE.ID_TACTE > 0");
    domainCodes(sql, values, actTypeCode, subTypeCode);
    // A sub-type of 0 or less stands for none, as the reads below take it.
    const QString none = QStringLiteral("(L.ID_SSTYPE_ACTE IS NULL OR L.ID_SSTYPE_ACTE <= 0)");
    sql += QStringLiteral(" AND NOT EXISTS (SELECT * FROM ") + t.Table +
           QStringLiteral(" L WHERE L.") + t.Owner + QStringLiteral(" = :pParam") +
           QString::number(values.size()) +
           QStringLiteral(" AND L.ID_TYPE_ACTE = EC_TYPE_ACTE.ID_TACTE AND ") +
           (bySubType ? QStringLiteral("(EC_SSTYPE.ID_STYPE > 0 AND L.ID_SSTYPE_ACTE = "
                                       "EC_SSTYPE.ID_STYPE OR EC_SSTYPE.ID_STYPE <= 0 AND ") +
                            none + QStringLiteral(")")
                      : none) +
           QStringLiteral(")") +
           (bySubType ? QStringLiteral(" ORDER BY EC_TYPE_ACTE.ID_TACTE, EC_SSTYPE.ID_STYPE")
                      : QStringLiteral(" ORDER BY EC_TYPE_ACTE.ID_TACTE"));
    values << owner;
    return atOnce(self, sql, values);
}

quint8 domainOneByOne(TMaj& self, int row, int owner, const TLinkTable& t,
                      const QString& registerType, const QString& actTypeCode,
                      const QString& subTypeCode, quint8 result);

// ownerName serves the script, which finds the owner when it runs, and owner serves the live
// paths; in script-only mode the key may well be 0. result is the value to hand back if nothing
// goes wrong.
quint8 linkDomain(TMaj& self, int row, int owner, const QString& ownerName, const TLinkTable& t,
                  const QString& registerType, const QString& actTypeCode,
                  const QString& subTypeCode, quint8 result) {
    if (self.IsScriptOnly())
        return scriptDomain(self, row, ownerName, t, registerType, actTypeCode, subTypeCode,
                            result);
    // More than 0 means that the missing links are in and there is nothing to say. 0 may mean no
    // act type in the domain or links all there already, and -1 a failure; the path one by one
    // works out which and reports it.
    if (liveDomain(self, owner, t, registerType, actTypeCode, subTypeCode) > 0)
        return result;
    return domainOneByOne(self, row, owner, t, registerType, actTypeCode, subTypeCode, result);
}

// What a domain's link does when its statement at once added nothing: the reads and inserts
// that report as they always did.
quint8 domainOneByOne(TMaj& self, int row, int owner, const TLinkTable& t,
                      const QString& registerType, const QString& actTypeCode,
                      const QString& subTypeCode, quint8 result) {
    // Act types first, then the owner's links: a domain that names nothing ends with its warning
    // before the link table is read.
    Rows targets;
    if (!domainTargets(self.RunConnexion(), row, registerType, actTypeCode, subTypeCode, targets,
                       result))
        return result;
    // The owner's links, read once for the whole domain (a sub-type of 0 stands for none).
    Rows existing;
    if (!readRows(self.RunConnexion(),
                  QStringLiteral("SELECT ID_TYPE_ACTE, ID_SSTYPE_ACTE FROM ") + t.Table +
                      QStringLiteral(" WHERE ") + t.Owner + QStringLiteral(" = :pOwner"),
                  {{QStringLiteral("pOwner"), owner}}, existing))
        return ReportError(row, t.CheckError);
    // Null, 0 and negative sub-types become 0 here and in the test below, so a link stored with
    // NULL matches a target without a sub-type. Without this the same link would be written again
    // at each run.
    std::set<std::pair<int, int>> linked;
    for (const QVariantList& e : existing)
        linked.insert({toInt(e.value(0)), std::max(0, toInt(e.value(1)))});
    for (const QVariantList& target : targets) {
        const int actType = toInt(target.value(0));
        if (actType <= 0)
            continue;
        const int subType = toInt(target.value(1));
        if (linked.count({actType, std::max(0, subType)}))
            continue;
        const QVariant sub = subType > 0 ? QVariant(subType) : QVariant();
        // A refused link sets the result to the error and the loop goes on, so that the other act
        // types still get theirs.
        if (!self.Execute(QStringLiteral("INSERT INTO ") + t.Table +
                              QStringLiteral(" (ID_TYPE_ACTE, ") + t.Owner +
                              QStringLiteral(", ID_SSTYPE_ACTE) VALUES (:pParam0, :pParam1, "
                                             ":pParam2)"),
                          {actType, owner, sub})) {
            result = ReportError(row, t.InsertError);
        }
    }
    return result;
}

// A domain's act types (and sub-types) in one text for every kind of domain, so that a list
// goes in one batch: the places numbered from first take domainValues in turn (a domain by
// sub-type, its register, a domain by sub-type, one act type and its code, one sub-type and its
// code, then when adding: the owner, a domain by sub-type twice). Adding keeps the act types of
// a key above 0 that the owner lacks, as liveDomain does.
QString anyDomain(const TLinkTable& t, bool adding, int first) {
    // n counts within this text and first shifts it, so that one text can follow other values or
    // stand several times in a UNION without its places colliding: with first at 14, place(0) is
    // :pParam14.
    const auto place = [&](int n) {
        return QStringLiteral(":pParam") + QString::number(first + n);
    };
    // The switches are bound as 1 or 0 rather than changing the text, which must be identical for
    // the rows of a batch. With place(0) at 0 the LEFT JOIN matches nothing and an act type gives
    // one row with a null sub-type. With 1 it gives a row for each sub-type, and place(2) drops
    // the act types that have none.
    QString sql = QStringLiteral(" FROM EC_TYPE_ACTE A LEFT JOIN EC_SSTYPE S ON S.ID_TYPE_ACTE = "
                                 "A.ID_TACTE AND ") +
                  place(0) + QStringLiteral(" = 1 WHERE A.TREG = ") + place(1) +
                  QStringLiteral(" AND (") + place(2) +
                  QStringLiteral(" = 0 OR S.ID_TYPE_ACTE IS NOT NULL) AND (") + place(3) +
                  QStringLiteral(" = 0 OR A.CODE = ") + place(4) + QStringLiteral(") AND (") +
                  place(5) + QStringLiteral(" = 0 OR S.CODE = ") + place(6) + QStringLiteral(")");
    if (!adding)
        return sql;
    const QString none = QStringLiteral("(L.ID_SSTYPE_ACTE IS NULL OR L.ID_SSTYPE_ACTE <= 0)");
    // The test depends on the kind of domain, hence place(8) and place(9), which carry the same
    // switch. By sub-type, a positive key must match itself and a key of 0 or less matches a link
    // without sub-type; for act types alone, just a link without sub-type counts as there.
    return sql + QStringLiteral(" AND A.ID_TACTE > 0 AND NOT EXISTS (SELECT * FROM ") + t.Table +
           QStringLiteral(" L WHERE L.") + t.Owner + QStringLiteral(" = ") + place(7) +
           QStringLiteral(" AND L.ID_TYPE_ACTE = A.ID_TACTE AND (") + place(8) +
           QStringLiteral(" = 1 AND (S.ID_STYPE > 0 AND L.ID_SSTYPE_ACTE = S.ID_STYPE OR "
                          "S.ID_STYPE <= 0 AND ") +
           none + QStringLiteral(") OR ") + place(9) + QStringLiteral(" = 0 AND ") + none +
           QStringLiteral("))");
}

// Seven values, or ten with an owner. Register R alone gives 0, R, 0, 0, "", 0, "". Register R
// with act type A and "*" gives 1, R, 1, 1, A, 0, "*". A code behind a switch at 0 is still bound,
// because its place is in the text, but the switch already makes the condition true.
QVariantList domainValues(const QString& registerType, const QString& actTypeCode,
                          const QString& subTypeCode, std::optional<int> owner) {
    const int bySubType = subTypeCode.isEmpty() ? 0 : 1;
    const int oneSubType = bySubType && subTypeCode != QStringLiteral("*") ? 1 : 0;
    QVariantList values{bySubType,   registerType, bySubType,  actTypeCode.isEmpty() ? 0 : 1,
                        actTypeCode, oneSubType,   subTypeCode};
    if (owner)
        values << *owner << bySubType << bySubType;
    return values;
}

// anyDomain's insert, the owner its first value.
QString anyDomainAtOnce(const TLinkTable& t) {
    // A row of values for this text is the owner's key followed by domainValues given the same
    // owner: eleven values, :pParam0 to :pParam10. The 1 passed to anyDomain leaves :pParam0 to
    // the select list.
    return QStringLiteral("INSERT INTO ") + t.Table + QStringLiteral(" (ID_TYPE_ACTE, ") + t.Owner +
           QStringLiteral(", ID_SSTYPE_ACTE) SELECT A.ID_TACTE, :pParam0, CASE WHEN S.ID_STYPE > "
                          "0 THEN S.ID_STYPE END") +
           anyDomain(t, true, 1) + QStringLiteral(" ORDER BY A.ID_TACTE, S.ID_STYPE");
}

// The statement that links an owner to every site it lacks, the owner's key in both places.
QString allSitesAtOnce(const QString& table, const QString& ownerColumn) {
    // The IS NOT NULL in the sub-select matters: with one null in the list, NOT IN is no longer
    // true for a site that is not linked, and no site would be added. The sub-select depends on
    // the owner and not on the site, so it can be computed once.
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID_COMMUNE, ") + ownerColumn +
           QStringLiteral(") SELECT S.ID_SITE, :pParam0 FROM VQ_SITE S WHERE S.ID_SITE "
                          "NOT IN (SELECT L.ID_COMMUNE FROM ") +
           table + QStringLiteral(" L WHERE L.") + ownerColumn +
           QStringLiteral(" = :pParam1 AND L.ID_COMMUNE IS NOT NULL)");
}

// The links of an edition or a scenario to every site.
quint8 linkSites(TMaj& self, int row, int owner, const QString& ownerName, const QString& table,
                 const QString& ownerColumn, const QString& source, const QString& sourceKey,
                 const QString& sourceName, const QString& noSiteLine, const QString& insertError,
                 quint8 result) {
    // The key is of no use in a script, where the owner may not exist yet. The product of owner
    // and sites gives a row for each site, less those that NOT EXISTS finds linked.
    if (self.IsScriptOnly()) {
        // The owner may come from an earlier script: found by its name with every site.
        if (!self.Execute(
                QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + ownerColumn +
                    QStringLiteral(", ID_COMMUNE) SELECT ") + source + QStringLiteral(".") +
                    sourceKey + QStringLiteral(", VQ_SITE.ID_SITE FROM ") + source +
                    QStringLiteral(", VQ_SITE WHERE ") + source + QStringLiteral(".") + sourceName +
                    QStringLiteral(" = :pParam0 AND NOT EXISTS (SELECT * "
                                   "FROM ") +
                    table + QStringLiteral(" L WHERE L.") + ownerColumn + QStringLiteral(" = ") +
                    source + QStringLiteral(".") + sourceKey +
                    QStringLiteral(" AND L.ID_COMMUNE = VQ_SITE.ID_SITE)"),
                {ownerName}))
            result = ReportError(row, insertError);
        return result;
    }
    // Every site not linked yet, in one statement; when it adds none (no site, all linked) or
    // fails, the reads and inserts below report as they always did. The owner's links are read
    // once: the link tables have no index, so a test per site would read them all each time.
    if (atOnce(self, allSitesAtOnce(table, ownerColumn), {owner, owner}) > 0)
        return result;
    // Reached when the single statement added nothing or failed, so the sites are read again to
    // learn which of the two it was.
    Rows sites;
    if (!readRows(self.RunConnexion(), QStringLiteral("SELECT ID_SITE FROM VQ_SITE"), {}, sites))
        return ReportError(row, QStringLiteral("Erreur lors de la récupération des sites."));
    // No site at all is a warning with two lines, the second one saying what could not be done for
    // this kind of owner.
    if (sites.empty())
        return ReportWarning(row, QStringLiteral("Les sites n'ont pas été récupérés."), noSiteLine);
    // The sites the owner already has, read once.
    Rows existing;
    if (!readRows(self.RunConnexion(),
                  QStringLiteral("SELECT ID_COMMUNE FROM ") + table + QStringLiteral(" WHERE ") +
                      ownerColumn + QStringLiteral(" = :pOwner"),
                  {{QStringLiteral("pOwner"), owner}}, existing))
        return ReportError(row, QStringLiteral("Erreur lors de la récupération des sites."));
    std::set<int> linked;
    for (const QVariantList& e : existing)
        linked.insert(toInt(e.value(0)));
    // When each site is linked already the loop writes nothing and result comes back unchanged: a
    // rerun ends as a success without a message. A refused site does not stop the others.
    for (const QVariantList& s : sites) {
        const int site = toInt(s.value(0));
        if (linked.count(site))
            continue;
        if (!self.Execute(QStringLiteral("INSERT INTO ") + table +
                              QStringLiteral(" (ID_COMMUNE, ") + ownerColumn +
                              QStringLiteral(") VALUES ( :pParam0, :pParam1)"),
                          {site, owner})) {
            result = ReportError(row, insertError);
        }
    }
    return result;
}

} // namespace

// Sets the values that document editions have in common and takes the six that vary. IsDocument
// has no column of its own: editionInsert reads it to choose the printer and tray of documents
// over those of acts.
TEdition DocumentEdition(const QVariant& code, const QVariant& name, const QVariant& etaName,
                         const QVariant& useLogo, const QVariant& statut, const QVariant& system) {
    TEdition e;
    e.Code = code;
    e.Name = name;
    e.Descr = QVariant();
    e.Nbr = 1;
    e.EtaName = etaName;
    e.UseLogo = useLogo;
    e.ModeDft = 1;
    e.Statut = statut;
    e.TypeDoc = QStringLiteral("D");
    e.UseSuivi = 2;
    e.NxtNumSuivi = 0;
    e.BlkReplace = 2;
    e.BlkCaract = QVariant();
    e.TadrCourrier = 0;
    e.UseCourrier = 2;
    e.System = system;
    e.IsDocument = true;
    return e;
}

namespace {

// An edition's insert: its columns, places and values, and the statement that adds it at once
// when its code is new (the code its last value).
struct TEditionInsert {
    // Columns begins with ID_EDT, for which Places has nothing, as the statement supplies the key.
    // Places begins with a comma so that it can be put straight after the key, whichever way that
    // key is expressed.
    QString Columns, Places, AtOnce;
    QVariantList Values;
};

TEditionInsert editionInsert(TMaj& self, const TEdition& e) {
    const QString printer = e.IsDocument ? QStringLiteral("Imprimante des documents")
                                         : QStringLiteral("Imprimante des actes");
    const QString tray =
        e.IsDocument ? QStringLiteral("Bac des documents") : QStringLiteral("Bac des actes");
    TEditionInsert out;
    out.Columns = QStringLiteral("ID_EDT, CODE, NOM, DESCR, IMPR_DFT, BAC_DFT, NBR, ETA_NAME, "
                                 "USE_LOGO, MODE_DFT, STATUT, TYPE_DOC, USE_SUIVI, "
                                 "NXT_NUMSUIVI, BLK_REPLACE, BLK_CARACT, TADR_COURRIER, "
                                 "USE_COURRIER");
    // One value for each column after ID_EDT, in the same order: seventeen, thus :pParam0 to
    // :pParam16. SYSTEM, when the table has it, becomes :pParam17. A column added above needs its
    // value at the same position here.
    out.Values = {e.Code,         e.Name,       e.Descr,       printer,      tray,
                  e.Nbr,          e.EtaName,    e.UseLogo,     e.ModeDft,    e.Statut,
                  e.TypeDoc,      e.UseSuivi,   e.NxtNumSuivi, e.BlkReplace, e.BlkCaract,
                  e.TadrCourrier, e.UseCourrier};
    // The cached table list (read again after every step) answers without a catalogue query:
    // no step of an edition's run adds that column.
    const bool hasSystem =
        self.RunConnexion().Connexion && self.RunConnexion().Connexion->Tables
            ? self.RunConnexion().Connexion->Tables->ColumnExists(QStringLiteral("EC_EDITIONS"),
                                                                  QStringLiteral("SYSTEM"))
            : self.ColumnExists(QStringLiteral("EC_EDITIONS"), QStringLiteral("SYSTEM"));
    if (hasSystem) {
        // PostgreSQL keeps unquoted names in lower case: the quoted name must match it.
        const QString name =
            self.Kind() == ado::tbPostGre ? QStringLiteral("system") : QStringLiteral("SYSTEM");
        out.Columns += QStringLiteral(", ") + cFonctionsSql::QuoteIdentifierFor(self.Kind(), name);
        out.Values << e.System;
    }
    // Numbered once the optional column is settled, so that the places match the values in both
    // cases.
    for (int i = 0; i < out.Values.size(); ++i)
        out.Places += QStringLiteral(", :pParam") + QString::number(i);
    // The next key comes from a derived table N of one row, so that WHERE NOT EXISTS can remove
    // that row when the code is there. Put next to the MAX itself, the condition would filter what
    // MAX sees and a row would still come out. The code is bound again in the last place:
    // :pParam17 without SYSTEM, :pParam18 with it. Values does not hold that second code; the
    // callers append it.
    out.AtOnce = QStringLiteral("INSERT INTO EC_EDITIONS (") + out.Columns +
                 QStringLiteral(") SELECT N.ID_EDT") + out.Places +
                 QStringLiteral(" FROM (SELECT ") +
                 NextKeyExpression(self.Kind(), QStringLiteral("ID_EDT")) +
                 QStringLiteral(" AS ID_EDT FROM EC_EDITIONS) N WHERE NOT EXISTS (SELECT * "
                                "FROM EC_EDITIONS WHERE CODE = :pParam") +
                 QString::number(out.Values.size()) + QStringLiteral(")");
    return out;
}

// What an edition's add does when its insert at once added nothing: reports as it always did.
quint8 addEditionOneByOne(TMaj& self, int row, const TEdition& e, const TEditionInsert& in) {
    quint8 result = 0;
    const int found =
        self.CountRows(QStringLiteral("SELECT * FROM EC_EDITIONS WHERE CODE = :pParam0"), {e.Code});
    if (found < 0)
        result = ReportError(row, QStringLiteral("Erreur lors de la vérification de l'existence de "
                                                 "l'édition."));
    // An edition already there is a success with a line of detail. Its row is not brought in line
    // with the values given.
    if (found > 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Edition déjà existante"));
        return finish(row, 0);
    }
    if (!self.Execute(QStringLiteral("INSERT INTO EC_EDITIONS (") + in.Columns +
                          QStringLiteral(") SELECT ") +
                          NextKeyExpression(self.Kind(), QStringLiteral("ID_EDT")) + in.Places +
                          QStringLiteral(" FROM EC_EDITIONS"),
                      in.Values))
        result = ReportError(row, QStringLiteral("Erreur lors de la création de l'édition."));
    return finish(row, result);
}

// Shared by the single add and the batch, so that both open the same line in the report.
int addEditionRow(const TEdition& e) {
    return TMaj::AddStatusRow(QStringLiteral(" Ajout d'une édition : ") + e.Name.toString());
}

int attachEditionRow(const QString& name) {
    return TMaj::AddStatusRow(QStringLiteral(" Rattachement à chaque site de l'édition : ") + name);
}

} // namespace

// Two ways to the same row: the conditional insert at once, then, if it added nothing, the count
// and the plain insert with their messages. A script goes to the second way directly, since atOnce
// is told by the number of rows changed.
quint8 AddEdition(TMaj& self, const TEdition& e) {
    const int row = addEditionRow(e);
    const TEditionInsert in = editionInsert(self, e);
    // Added at once when the code is new; otherwise the count below reports as it always did.
    // The key the statement gives is known when the cached keys are the table's.
    const int next =
        self.IsScriptOnly() || e.Code.isNull() ? 0 : editionKeys().NextKey(self.RunConnexion());
    // The order of the calls matters. NextKey has to come before the insert, which puts the cached
    // keys out of date, and Added right after it, with no other write between. Exactly 1 is
    // expected: 0 says that the code was there and -1 that the statement failed.
    if (!self.IsScriptOnly() && atOnce(self, in.AtOnce, QVariantList(in.Values) << e.Code) == 1) {
        editionKeys().Added(self.RunConnexion(), e.Code.toString(), next);
        return finish(row, 0);
    }
    return addEditionOneByOne(self, row, e, in);
}

// The code finds the edition and the name is for the report only. The key comes from the cache, so
// attaching an edition that was just added usually costs no lookup.
quint8 AttachEditionToAllSites(TMaj& self, const QString& code, const QString& name) {
    const int row = attachEditionRow(name);
    const int key = editionKey(self.RunConnexion(), code);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence de l'édition.")));
    // In a script a key of 0 is normal, as the edition may come from a script that has not run.
    // linkSites then finds it by its code; in a live run the same 0 is a warning.
    if (key == 0 && !self.IsScriptOnly())
        return finish(row, ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée."),
                                         QStringLiteral("Impossible de la rattacher aux sites.")));
    return finish(row, linkSites(self, row, key, code, QStringLiteral("EC_COM_EDT"),
                                 QStringLiteral("ID_EDITION"), QStringLiteral("EC_EDITIONS"),
                                 QStringLiteral("ID_EDT"), QStringLiteral("CODE"),
                                 QStringLiteral("Impossible de rattacher l'édition à chaque site."),
                                 QStringLiteral("Erreur lors du rattachement de l'édition à un "
                                                "des sites."),
                                 0));
}

// The owner comes first in both indexes, as the link statements search the tables by owner and
// then look at the site. The pairs match the two tables that linkSites is called with, one for
// editions and one for scenarios.
TSiteLinkIndexes::TSiteLinkIndexes(TMaj& self)
    : TWorkIndexes(self,
                   {{"IDX_ECW_COM_EDT", "EC_COM_EDT", "ID_EDITION, ID_COMMUNE"},
                    {"IDX_ECW_COM_SCN", "EC_COM_SCN", "ID_SCENARIO, ID_COMMUNE"}},
                   {.OnlyExistingTables = true}) {}

quint8 AddEditionToAllSites(TMaj& self, const TEdition& e) {
    // Held in a variable because the order in which arguments are evaluated is not fixed, and the
    // link needs the edition to be there. The link is made whatever the add gave, so that running
    // the step again completes the sites of an edition that already existed.
    const quint8 added = AddEdition(self, e);
    return TMaj::CombineResults(
        added, AttachEditionToAllSites(self, e.Code.toString(), e.Name.toString()));
}

// Adds the editions in one batch, links the new ones to the sites in a second one, and writes the
// status rows last, two for each edition as the single path does. Until the first batch has gone
// through, falling back costs nothing; after it, an edition that the batches did not settle goes
// through the single functions on its own.
quint8 AddEditionsToAllSites(TMaj& self, const std::vector<TEdition>& editions) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TEdition& e : editions)
            result = TMaj::CombineResults(result, AddEditionToAllSites(self, e));
        return result;
    };
    if (editions.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne();
    std::vector<TEditionInsert> inserts;
    std::vector<QVariantList> rows;
    std::vector<QString> codes;
    for (const TEdition& e : editions) {
        // A null code is matched by no "=": neither the NOT EXISTS nor the cache could tell
        // whether it is there, so the whole list goes one by one.
        if (e.Code.isNull())
            return oneByOne();
        inserts.push_back(editionInsert(self, e));
        // A batch runs one text for its rows. Should the column list differ between two editions,
        // their statements cannot share it.
        if (inserts.back().AtOnce != inserts.front().AtOnce)
            return oneByOne();
        rows.push_back(QVariantList(inserts.back().Values) << e.Code);
        codes.push_back(e.Code.toString());
    }
    // Each insert at once in order, in one batch: the keys they take follow the highest read.
    editionKeys().Refresh(self.RunConnexion());
    const int first = editionKeys().NextKey(self.RunConnexion());
    // Without a key known beforehand there would be no telling afterwards which rows the batch
    // wrote, so it is not tried.
    if (first <= 0)
        return oneByOne();
    const int added = togetherAtOnce(self, inserts.front().AtOnce, rows);
    if (added < 0)
        return oneByOne(); // undone: each as alone
    // Which editions the batch added: all, or those whose code now has a key it gave.
    const size_t n = editions.size();
    std::vector<int> keys(n, 0);
    // When all went in, the keys follow one another in the order of the list: with first at 42,
    // three editions have 42, 43 and 44, and the cache learns them without reading the table.
    if (added == int(n)) {
        editionKeys().AddedAll(self.RunConnexion(), codes, first);
        for (size_t i = 0; i < n; ++i)
            keys[i] = first + int(i);
    } else {
        // Some codes were there already. The batch has put the cache out of date, so editionKey
        // reads the table again; a key of first or above was given by this batch, and a lower one
        // belongs to an edition that existed before. seen lets the first entry of a repeated code
        // claim the key, so the second is reported as existing.
        std::set<QString> seen;
        for (size_t i = 0; i < n; ++i)
            if (seen.insert(codes[i]).second)
                if (const int k = editionKey(self.RunConnexion(), codes[i]); k >= first)
                    keys[i] = k;
    }
    // The new editions linked to every site in one batch; where it links none (no site, or
    // links left over under their keys) each goes as alone.
    std::vector<QVariantList> links;
    for (const int k : keys)
        if (k > 0)
            links.push_back({k, k});
    // The key stands twice in a row of values because the statement has it in two places. A single
    // new edition goes through atOnce, as togetherAtOnce refuses one row. With no new edition the
    // list is empty, the answer is -1 and linked is false.
    const bool linked =
        links.size() == 1
            ? atOnce(self,
                     allSitesAtOnce(QStringLiteral("EC_COM_EDT"), QStringLiteral("ID_EDITION")),
                     links.front()) > 0
            : togetherAtOnce(
                  self, allSitesAtOnce(QStringLiteral("EC_COM_EDT"), QStringLiteral("ID_EDITION")),
                  links) > 0;
    // The rows of each edition in order, as alone.
    quint8 result = 0;
    for (size_t i = 0; i < n; ++i) {
        const TEdition& e = editions[i];
        const int row = addEditionRow(e);
        // An edition without a key here was not added by the batch: the count in
        // addEditionOneByOne finds it and says so. Its sites are then completed by the single
        // function, which opens its own status row.
        const quint8 add =
            keys[i] > 0 ? finish(row, 0) : addEditionOneByOne(self, row, e, inserts[i]);
        const quint8 attach = keys[i] > 0 && linked
                                  ? finish(attachEditionRow(e.Name.toString()), 0)
                                  : AttachEditionToAllSites(self, codes[i], e.Name.toString());
        result = TMaj::CombineResults(result, TMaj::CombineResults(add, attach));
    }
    return result;
}

namespace {

// Built once and shared by the single operation and the batch. The values follow the order of
// TLinkTable's fields.
const TLinkTable& editionLinks() {
    static const TLinkTable t{
        QStringLiteral("EC_EDT_TACTE_SSTYPE"),
        QStringLiteral("ID_EDITION"),
        QStringLiteral("EC_EDITIONS"),
        QStringLiteral("ID_EDT"),
        QStringLiteral("CODE"),
        QStringLiteral("Erreur lors de la récupération des éditions et leurs "
                       "types d'actes."),
        QStringLiteral("Erreur lors du rattachement de l'édition aux types et "
                       "sous-types d'actes.")};
    return t;
}

int actTypesRow(const TActTypeLink& l) {
    return TMaj::AddStatusRow(domainCaption(l.RegisterType, l.ActTypeCode, l.SubTypeCode) +
                              QStringLiteral(" de l'édition : ") + l.Name);
}

} // namespace

// The edition is found by its code; the other three texts describe the domain, with an empty act
// type or sub-type meaning no restriction. An edition not found in a live run is a warning and
// nothing is written.
quint8 AttachEditionToActTypes(TMaj& self, const QString& code, const QString& name,
                               const QString& registerType, const QString& actTypeCode,
                               const QString& subTypeCode) {
    const int row = actTypesRow({code, name, registerType, actTypeCode, subTypeCode});
    const int key = editionKey(self.RunConnexion(), code);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence de l'édition.")));
    if (key == 0 && !self.IsScriptOnly())
        return finish(row, ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée.")));
    return finish(row, linkDomain(self, row, key, code, editionLinks(), registerType, actTypeCode,
                                  subTypeCode, 0));
}

// anyDomain is used twice: to count the act types that each domain names, and to write the missing
// links in one batch. The count decides the message. A domain that names no act type is a warning,
// and one that names some is a success whether links were added or were there already.
quint8 AttachEditionsToActTypes(TMaj& self, const std::vector<TActTypeLink>& links) {
    const auto alone = [&](const TActTypeLink& l) {
        return AttachEditionToActTypes(self, l.Code, l.Name, l.RegisterType, l.ActTypeCode,
                                       l.SubTypeCode);
    };
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TActTypeLink& l : links)
            result = TMaj::CombineResults(result, alone(l));
        return result;
    };
    if (links.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne();
    const TLinkTable& t = editionLinks();
    // The act types each found edition's domain names, read once for all: the outcome of each
    // as alone (a domain without act types warns; any other adds what it lacks, or has it all).
    std::vector<int> keys;
    std::vector<QVariantList> rows;
    QStringList reads;
    Params params;
    for (const TActTypeLink& l : links) {
        keys.push_back(editionKey(self.RunConnexion(), l.Code));
        if (keys.back() <= 0)
            continue;
        // The insert's values: the key for the select list, then the ten of domainValues with the
        // owner. A link whose edition is missing keeps its place in keys but adds no row and no
        // read.
        rows.push_back(QVariantList{keys.back()} +
                       domainValues(l.RegisterType, l.ActTypeCode, l.SubTypeCode, keys.back()));
        // Where the places of this read start. Each read takes seven values, so the third one
        // begins at :pParam14. It is taken before the values go in, and anyDomain then counts from
        // it.
        const int first = int(params.size());
        for (const QVariant& v : domainValues(l.RegisterType, l.ActTypeCode, l.SubTypeCode, {}))
            params.push_back({QStringLiteral("pParam") + QString::number(params.size()), v});
        reads << QStringLiteral("SELECT ") + QString::number(reads.size()) +
                     QStringLiteral(", (SELECT COUNT(*)") + anyDomain(t, false, first) +
                     QStringLiteral(")");
    }
    Rows counts;
    // Each read gives one row, so the counts must be as many as the editions found; another number
    // means that rows and counts could not be paired. With fewer than two editions found the batch
    // would be refused in any case.
    if (rows.size() < 2 ||
        !readRows(self.RunConnexion(),
                  reads.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1"), params,
                  counts) ||
        counts.size() != rows.size())
        return oneByOne();
    if (togetherAtOnce(self, anyDomainAtOnce(t), rows) < 0)
        return oneByOne(); // undone: each as alone
    quint8 result = 0;
    // Two counters, because counts has rows for the editions found only: i walks the links, and
    // found moves on when a link with a key takes its count.
    for (size_t i = 0, found = 0; i < links.size(); ++i) {
        const TActTypeLink& l = links[i];
        const int row = actTypesRow(l);
        quint8 r = 0;
        // An edition not found says so as alone, without looking it up again.
        if (keys[i] < 0)
            r = ReportError(row, QStringLiteral("Erreur lors de la vérification de l'existence "
                                                "de l'édition."));
        else if (keys[i] == 0)
            r = ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée."));
        else if (toInt(counts[found++].value(1)) == 0)
            r = ReportWarning(row, QStringLiteral("Les types et sous-types d'acte n'ont pas été "
                                                  "récupérés."));
        result = TMaj::CombineResults(result, finish(row, r));
    }
    return result;
}

namespace {

// An edition's condition added when absent; an empty second key matches no "=": a rerun would
// add the condition again.
QString conditionAtOnce(ado::TTypeBase kind, bool noKeyB) {
    // Places 0 to 7 make the new row, 8 to 10 repeat the edition, the first key and the comparison
    // for the test, and 11 is the second key when there is one. The key of the new row comes from
    // a derived table of one row, so that the condition can remove it.
    return QStringLiteral("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, KEY_A, KEY_B, "
                          "OP_COMPARAISON, ORD, OP_RELATION, TYPEKEY_B, EMPTYKEY_B) SELECT "
                          "N.ID_COND, :pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                          ":pParam5, :pParam6, :pParam7 FROM (SELECT ") +
           NextKeyExpression(kind, QStringLiteral("ID_COND")) +
           QStringLiteral(" AS ID_COND FROM EC_EDT_CONDITION) N WHERE NOT EXISTS "
                          "(SELECT * FROM EC_EDT_CONDITION C WHERE C.ID_EDITION = "
                          ":pParam8 AND C.KEY_A = :pParam9 AND C.OP_COMPARAISON = "
                          ":pParam10 AND ") +
           (noKeyB ? QStringLiteral("C.KEY_B IS NULL)") : QStringLiteral("C.KEY_B = :pParam11)"));
}

// Eleven values, or twelve with a second key. The first eight are the new row and the others the
// test, in the order of the places of conditionAtOnce; the edition's key, the first key and the
// comparison are therefore there twice.
QVariantList conditionValues(int key, const QVariant& keyA, const QVariant& keyB,
                             const QVariant& comparison, const QVariant& order,
                             const QVariant& relation, const QVariant& typeKeyB,
                             const QVariant& emptyKeyB) {
    QVariantList values{key,      keyA,      keyB, comparison, order,     relation,
                        typeKeyB, emptyKeyB, key,  keyA,       comparison};
    // Must follow the same test as the choice of text: the IS NULL form has no :pParam11 and the
    // other form needs it.
    if (!keyB.isNull())
        values << keyB;
    return values;
}

int conditionRow(const QString& name) {
    return TMaj::AddStatusRow(QStringLiteral(" Ajout d'une condition sur l'édition : ") + name);
}

quint8 conditionOneByOne(TMaj& self, int row, int key, const QVariant& keyA, const QVariant& keyB,
                         const QVariant& comparison, const QVariant& order,
                         const QVariant& relation, const QVariant& typeKeyB,
                         const QVariant& emptyKeyB);

} // namespace

// A condition is the same when the edition, both keys and the comparison agree. Order, relation
// and the two settings of the second key are not compared, so a condition that differs in those
// alone is not added a second time.
quint8 AddEditionCondition(TMaj& self, const QString& code, const QString& name,
                           const QVariant& keyA, const QVariant& keyB, const QVariant& comparison,
                           const QVariant& order, const QVariant& relation,
                           const QVariant& typeKeyB, const QVariant& emptyKeyB) {
    const int row = conditionRow(name);
    if (self.IsScriptOnly()) {
        // The edition may come from an earlier script: found by its code, the condition
        // written only when absent.
        const QString sameKeyB = keyB.isNull() ? QStringLiteral("C.KEY_B IS NULL")
                                               : QStringLiteral("C.KEY_B = :pParam10");
        // The numbering differs from the live statement's, as no edition key is bound: seven
        // values of the new row, the edition's code as :pParam7, three repeated for the test, and
        // the second key, if there is one, as :pParam10.
        QVariantList values{keyA,     keyB,      comparison, order, relation,
                            typeKeyB, emptyKeyB, code,       keyA,  comparison};
        if (!keyB.isNull())
            values << keyB;
        quint8 result = 0;
        if (!self.Execute(
                QStringLiteral("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, KEY_A, "
                               "KEY_B, OP_COMPARAISON, ORD, OP_RELATION, TYPEKEY_B, "
                               "EMPTYKEY_B) SELECT (SELECT ") +
                    NextKeyExpression(self.Kind(), QStringLiteral("ID_COND")) +
                    QStringLiteral(" FROM EC_EDT_CONDITION), EC_EDITIONS.ID_EDT, "
                                   ":pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                                   ":pParam5, :pParam6 FROM EC_EDITIONS WHERE "
                                   "EC_EDITIONS.CODE = :pParam7 AND NOT EXISTS (SELECT "
                                   "* FROM EC_EDT_CONDITION C WHERE C.ID_EDITION = "
                                   "EC_EDITIONS.ID_EDT AND C.KEY_A = :pParam8 AND "
                                   "C.OP_COMPARAISON = :pParam9 AND ") +
                    sameKeyB + QStringLiteral(")"),
                values))
            result = ReportError(row, QStringLiteral("Erreur lors de l'ajout de la condition à "
                                                     "l'édition."));
        return finish(row, result);
    }
    // From here on the run is live. An edition that cannot be found is a warning and one that
    // cannot be looked up an error; in both cases no condition is written.
    const int key = editionKey(self.RunConnexion(), code);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence de l'édition.")));
    if (key == 0)
        return finish(row, ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée.")));
    // Added at once when absent; otherwise the count below reports as it always did.
    if (atOnce(self, conditionAtOnce(self.Kind(), keyB.isNull()),
               conditionValues(key, keyA, keyB, comparison, order, relation, typeKeyB,
                               emptyKeyB)) == 1)
        return finish(row, 0);
    return conditionOneByOne(self, row, key, keyA, keyB, comparison, order, relation, typeKeyB,
                             emptyKeyB);
}

namespace {

quint8 conditionOneByOne(TMaj& self, int row, int key, const QVariant& keyA, const QVariant& keyB,
                         const QVariant& comparison, const QVariant& order,
                         const QVariant& relation, const QVariant& typeKeyB,
                         const QVariant& emptyKeyB) {
    // The count decides: below 0 it failed, none leads to the insert, one is a silent success and
    // several a warning. A null second key needs its own text, as "KEY_B = NULL" is not true for a
    // row.
    const int n =
        keyB.isNull()
            ? self.CountRows(QStringLiteral("SELECT * FROM EC_EDT_CONDITION WHERE ID_EDITION = "
                                            ":pParam0 AND KEY_A = :pParam1 AND KEY_B IS NULL AND "
                                            "OP_COMPARAISON = :pParam2"),
                             {key, keyA, comparison})
            : self.CountRows(QStringLiteral("SELECT * FROM EC_EDT_CONDITION WHERE ID_EDITION = "
                                            ":pParam0 AND KEY_A = :pParam1 AND KEY_B = "
                                            ":pParam2 AND OP_COMPARAISON = :pParam3"),
                             {key, keyA, keyB, comparison});
    if (n < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la récupération des "
                                                           "conditions.")));
    if (n > 1)
        return finish(row, ReportWarning(row, QStringLiteral("La condition existe déjà.")));
    if (n == 1)
        return finish(row, 0);
    quint8 result = 0;
    if (!self.Execute(QStringLiteral("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, KEY_A, "
                                     "KEY_B, OP_COMPARAISON, ORD, OP_RELATION, TYPEKEY_B, "
                                     "EMPTYKEY_B) SELECT ") +
                          NextKeyExpression(self.Kind(), QStringLiteral("ID_COND")) +
                          QStringLiteral(", :pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                                         ":pParam5, :pParam6, :pParam7 FROM EC_EDT_CONDITION"),
                      {key, keyA, keyB, comparison, order, relation, typeKeyB, emptyKeyB}))
        result = ReportError(row, QStringLiteral("Erreur lors de l'ajout de la condition à "
                                                 "l'édition."));
    return finish(row, result);
}

} // namespace

// The found editions' conditions go in one batch and the rest through the single function. The
// loop at the end walks the whole list in order, so the report reads as if each condition had been
// added in turn.
quint8 AddEditionConditions(TMaj& self, const std::vector<TEditionCondition>& conditions) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TEditionCondition& c : conditions)
            result = TMaj::CombineResults(
                result, AddEditionCondition(self, c.Code, c.Name, c.KeyA, c.KeyB, c.Comparison,
                                            c.Order, c.Relation, c.TypeKeyB, c.EmptyKeyB));
        return result;
    };
    if (conditions.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne();
    // The conditions of editions found go in one batch, in order (their keys follow one
    // another as alone); the others say so alone.
    std::vector<int> keys;
    std::vector<QVariantList> rows;
    for (const TEditionCondition& c : conditions) {
        // A null second key and a given one need different texts, and a batch has one text for its
        // rows, so a mixed list goes one by one.
        if (c.KeyB.isNull() != conditions.front().KeyB.isNull())
            return oneByOne();
        // A failed lookup is turned from -1 into 0 like a missing edition. That loses nothing:
        // AddEditionCondition is called for it below, looks again and reports the case it finds.
        keys.push_back(std::max(editionKey(self.RunConnexion(), c.Code), 0));
        if (keys.back() > 0)
            rows.push_back(conditionValues(keys.back(), c.KeyA, c.KeyB, c.Comparison, c.Order,
                                           c.Relation, c.TypeKeyB, c.EmptyKeyB));
    }
    const int added =
        togetherAtOnce(self, conditionAtOnce(self.Kind(), conditions.front().KeyB.isNull()), rows);
    // This also catches a list with fewer than two editions found, which the batch refuses without
    // writing.
    if (added < 0)
        return oneByOne();
    quint8 result = 0;
    for (size_t i = 0; i < conditions.size(); ++i) {
        const TEditionCondition& c = conditions[i];
        if (keys[i] <= 0) {
            result = TMaj::CombineResults(
                result, AddEditionCondition(self, c.Code, c.Name, c.KeyA, c.KeyB, c.Comparison,
                                            c.Order, c.Relation, c.TypeKeyB, c.EmptyKeyB));
            continue;
        }
        // When fewer rows went in than were sent, at least one condition was there already, and
        // the number alone does not say which. Each is then counted: a row just written gives one
        // and stays silent, and a condition on several rows gives its warning.
        const int row = conditionRow(c.Name);
        // All added: each its own; otherwise the count tells each as it always did.
        result = TMaj::CombineResults(
            result, added == int(rows.size())
                        ? finish(row, 0)
                        : conditionOneByOne(self, row, keys[i], c.KeyA, c.KeyB, c.Comparison,
                                            c.Order, c.Relation, c.TypeKeyB, c.EmptyKeyB));
    }
    return result;
}

// The caller's text is the whole caption. A failure marks the row with 2 and adds no line of
// detail here, unlike the operations that go through ReportError.
quint8 ExecuteUnderStatusRow(TMaj& self, const QString& text, const QString& sql,
                             const QVariantList& values) {
    const int row = TMaj::AddStatusRow(text);
    const quint8 result = self.Execute(sql, values) ? 0 : 2;
    TMaj::SetRowResult(row, result);
    return result;
}

// The name is what identifies a scenario here. One found under that name is left as it is, its
// description included, and the step goes on with a result of 0.
quint8 AddScenario(TMaj& self, const QString& name, const QVariant& description) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Création du scénario : ") + name);
    // Looked up first, so that a step run again adds no second scenario of that name.
    const int existing = scenarioKey(self.RunConnexion(), name);
    if (existing > 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Scénario déjà existant"));
        return finish(row, 0);
    }
    // The key is fetched before the insert and bound as a value, where the edition's insert
    // computes its own. NextId is used when the Fonctions service is there; otherwise the highest
    // key plus one is read, which gives 1 for an empty table.
    const int key =
        MajServices().Fonctions
            ? MajServices().Fonctions->NextId(QStringLiteral("EC_SCENARIO"),
                                              QStringLiteral("ID_SCN"))
            : toInt(readValue(self.RunConnexion(),
                              QStringLiteral("SELECT ") +
                                  NextKeyExpression(self.Kind(), QStringLiteral("ID_SCN")) +
                                  QStringLiteral(" FROM EC_SCENARIO"),
                              {}));
    quint8 result = 0;
    if (!self.Execute(QStringLiteral("insert into EC_SCENARIO (ID_SCN, NOM, DESCR) values "
                                     "(:pParam0, :pParam1, :pParam2)"),
                      {key, name, description}))
        result = ReportError(row, QStringLiteral("Erreur lors de la création du scénario."));
    return finish(row, result);
}

// Follows the path of AttachEditionToActTypes with the scenario's tables. The scenario is found by
// its name, both here through the cache and inside the script's statement.
quint8 AttachScenarioToActTypes(TMaj& self, const QString& scenario, const QString& registerType,
                                const QString& actTypeCode, const QString& subTypeCode) {
    const int row = TMaj::AddStatusRow(domainCaption(registerType, actTypeCode, subTypeCode) +
                                       QStringLiteral(" du scénario : ") + scenario);
    const int key = scenarioKey(self.RunConnexion(), scenario);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence du scénario.")));
    if (key == 0 && !self.IsScriptOnly())
        return finish(row, ReportWarning(row, QStringLiteral("Le scénario n'a pas été retrouvé."),
                                         QStringLiteral("Impossible de la rattacher au domaine.")));
    // In the order of TLinkTable's fields: link table, owner column, the owner's table with its
    // key and its name column, then the two messages.
    const TLinkTable t{QStringLiteral("EC_SCN_TACTE_SSTYPE"),
                       QStringLiteral("ID_SCENARIO"),
                       QStringLiteral("EC_SCENARIO"),
                       QStringLiteral("ID_SCN"),
                       QStringLiteral("NOM"),
                       QStringLiteral("Erreur lors de la récupération des scénarios et leurs "
                                      "types d'actes."),
                       QStringLiteral("Erreur lors du rattachement du scénario aux types et "
                                      "sous-types d'actes.")};
    return finish(
        row, linkDomain(self, row, key, scenario, t, registerType, actTypeCode, subTypeCode, 0));
}

namespace {

// A SELECT without a FROM gives one row, and the WHERE keeps or removes it, so the statement adds
// one link or none. The scenario and edition keys are bound twice, as places 0 and 1 for the row
// and 6 and 7 for the test.
QString scenarioLinkAtOnce() {
    return QStringLiteral("INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION, IMPR, BAC, MODE_DFT, "
                          "NBR) SELECT :pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                          ":pParam5 WHERE NOT EXISTS (SELECT * FROM EC_EDT_SCN WHERE "
                          "ID_SCENARIO = :pParam6 AND ID_EDITION = :pParam7)");
}

int scenarioLinkRow(const QString& name, const QString& scenario) {
    return TMaj::AddStatusRow(QStringLiteral(" Rattachement de l'édition ") + name +
                              QStringLiteral(" au scénario : ") + scenario);
}

// What a link of an edition to a scenario does when its insert at once added nothing.
quint8 scenarioLinkOneByOne(TMaj& self, int row, int key, int edition, const QVariant& printer,
                            const QVariant& tray, const QVariant& mode, const QVariant& count) {
    // One link found is a success without a message and several a warning. Printer, tray, mode and
    // count of an existing link are not compared or updated.
    const int n = self.CountRows(QStringLiteral("SELECT * FROM EC_EDT_SCN WHERE ID_SCENARIO = "
                                                ":pParam0 AND ID_EDITION = :pParam1"),
                                 {key, edition});
    if (n < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence du rattachement au "
                                                           "scénario.")));
    if (n > 1)
        return finish(row, ReportWarning(row, QStringLiteral("L'édition est déjà rattachée au "
                                                             "scénario.")));
    if (n == 1)
        return finish(row, 0);
    quint8 result = 0;
    if (!self.Execute(QStringLiteral("INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION, IMPR, BAC, "
                                     "MODE_DFT, NBR) VALUES (:pParam0, :pParam1, :pParam2, "
                                     ":pParam3, :pParam4, :pParam5)"),
                      {key, edition, printer, tray, mode, count}))
        result = ReportError(row, QStringLiteral("Erreur lors du rattachement de l'édition au "
                                                 "scénario."));
    return finish(row, result);
}

} // namespace

// A link is identified by its scenario and edition together; printer, tray, mode and count merely
// fill the row. The edition is looked up first, so with both missing the report speaks of the
// edition alone.
quint8 AttachEditionToScenario(TMaj& self, const QString& code, const QString& name,
                               const QString& scenario, const QVariant& printer,
                               const QVariant& tray, const QVariant& mode, const QVariant& count) {
    const int row = scenarioLinkRow(name, scenario);
    if (self.IsScriptOnly()) {
        // Both may come from earlier scripts: found by code and name, linked only once.
        quint8 result = 0;
        // When the script runs and the scenario or the edition is missing, the product of the two
        // tables is empty and no row is written. The four settings come first in the values
        // because their places stand first in the text.
        if (!self.Execute(QStringLiteral("INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION, IMPR, "
                                         "BAC, MODE_DFT, NBR) SELECT EC_SCENARIO.ID_SCN, "
                                         "EC_EDITIONS.ID_EDT, :pParam0, :pParam1, :pParam2, "
                                         ":pParam3 FROM EC_SCENARIO, EC_EDITIONS WHERE "
                                         "EC_SCENARIO.NOM = :pParam4 AND EC_EDITIONS.CODE = "
                                         ":pParam5 AND NOT EXISTS (SELECT * FROM EC_EDT_SCN L "
                                         "WHERE L.ID_SCENARIO = EC_SCENARIO.ID_SCN AND "
                                         "L.ID_EDITION = EC_EDITIONS.ID_EDT)"),
                          {printer, tray, mode, count, scenario, code}))
            result = ReportError(row, QStringLiteral("Erreur lors du rattachement de l'édition au "
                                                     "scénario."));
        return finish(row, result);
    }
    const int edition = editionKey(self.RunConnexion(), code);
    if (edition < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence de l'édition.")));
    if (edition == 0)
        return finish(row, ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée."),
                                         QStringLiteral("Impossible de la rattacher au "
                                                        "scénario.")));
    const int key = scenarioKey(self.RunConnexion(), scenario);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence du scénario.")));
    if (key == 0)
        return finish(row, ReportWarning(row, QStringLiteral("Le scénario n'a pas été retrouvé.")));
    // Linked at once when not yet; otherwise the count below reports as it always did.
    if (atOnce(self, scenarioLinkAtOnce(),
               {key, edition, printer, tray, mode, count, key, edition}) == 1)
        return finish(row, 0);
    return scenarioLinkOneByOne(self, row, key, edition, printer, tray, mode, count);
}

// The links that have both keys go in one batch and the others through the single function, which
// looks them up again and words their message.
quint8 AttachEditionsToScenarios(TMaj& self, const std::vector<TScenarioLink>& links) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TScenarioLink& l : links) {
            result = TMaj::CombineResults(result, AttachEditionToScenario(self, l.Code, l.Name,
                                                                          l.Scenario, l.Printer,
                                                                          l.Tray, l.Mode, l.Count));
        }
        return result;
    };
    if (links.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne();
    // The links whose edition and scenario are found go in one batch; the others say so alone.
    std::vector<std::pair<int, int>> keys;
    std::vector<QVariantList> rows;
    for (const TScenarioLink& l : links) {
        const int edition = editionKey(self.RunConnexion(), l.Code);
        // The scenario is not looked up when the edition is missing, as in the single function. A
        // failed or empty scenario lookup leaves 0 in the pair, and the call made for that link
        // below tells the two cases apart.
        const int key = edition > 0 ? scenarioKey(self.RunConnexion(), l.Scenario) : 0;
        keys.push_back({key > 0 ? key : 0, edition});
        if (key > 0)
            rows.push_back({key, edition, l.Printer, l.Tray, l.Mode, l.Count, key, edition});
    }
    // Fewer than two links with both keys give -1 too, and the list then goes one by one.
    const int added = togetherAtOnce(self, scenarioLinkAtOnce(), rows);
    if (added < 0)
        return oneByOne();
    quint8 result = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        const TScenarioLink& l = links[i];
        const auto [key, edition] = keys[i];
        if (key <= 0) {
            result = TMaj::CombineResults(result, AttachEditionToScenario(self, l.Code, l.Name,
                                                                          l.Scenario, l.Printer,
                                                                          l.Tray, l.Mode, l.Count));
            continue;
        }
        // As with the conditions, a smaller number of rows than sent means that some link existed.
        // The count then finds the links just written once each, which is a silent success.
        const int row = scenarioLinkRow(l.Name, l.Scenario);
        // All added: each its own; otherwise the count tells each as it always did.
        result = TMaj::CombineResults(result,
                                      added == int(rows.size())
                                          ? finish(row, 0)
                                          : scenarioLinkOneByOne(self, row, key, edition, l.Printer,
                                                                 l.Tray, l.Mode, l.Count));
    }
    return result;
}

// The edition's path with EC_COM_SCN as link table. The name takes the place of the code, in the
// cache as in a script.
quint8 AttachScenarioToAllSites(TMaj& self, const QString& scenario) {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Rattachement à chaque site du scénario : ") + scenario);
    const int key = scenarioKey(self.RunConnexion(), scenario);
    if (key < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la vérification de "
                                                           "l'existence du scénario.")));
    if (key == 0 && !self.IsScriptOnly())
        return finish(row, ReportWarning(row, QStringLiteral("Le scénario n'a pas été retrouvé."),
                                         QStringLiteral("Impossible de le rattacher aux sites.")));
    return finish(row, linkSites(self, row, key, scenario, QStringLiteral("EC_COM_SCN"),
                                 QStringLiteral("ID_SCENARIO"), QStringLiteral("EC_SCENARIO"),
                                 QStringLiteral("ID_SCN"), QStringLiteral("NOM"),
                                 QStringLiteral("Impossible de rattacher le scénario à chaque "
                                                "site."),
                                 QStringLiteral("Erreur lors du rattachement du scénario à un "
                                                "des sites."),
                                 0));
}

namespace {

int deleteRow(const QString& name) {
    return TMaj::AddStatusRow(QStringLiteral(" Suppression d'une édition : ") + name);
}

// A found edition's deletes, in order, each with what its failure says: the last one (the
// edition itself) only informs.
std::vector<std::pair<QString, QString>> editionDeletes(int key) {
    // The key is a number written into the text, so these statements have no values to bind. The
    // edition itself comes last: if a delete before it fails, the edition can still be found by
    // its code and a rerun can finish the work.
    const QString k = QString::number(key);
    return {{QStringLiteral("DELETE FROM EC_EDT_SCN WHERE ID_EDITION = ") + k,
             QStringLiteral("Erreur lors de la suppression du rattachement au scénario.")},
            {QStringLiteral("DELETE FROM EC_EDT_CONDITION WHERE ID_EDITION = ") + k,
             QStringLiteral("Erreur lors de la suppression des conditions de l'édition.")},
            {QStringLiteral("DELETE FROM EC_COM_EDT WHERE ID_EDITION = ") + k,
             QStringLiteral("Erreur lors de la suppression du rattachement au(x) site(s).")},
            {QStringLiteral("DELETE FROM EC_EDT_TACTE_SSTYPE WHERE ID_EDITION = ") + k,
             QStringLiteral("Erreur lors de la suppression des domaines de l'édition.")},
            {QStringLiteral("DELETE FROM EC_EDITIONS WHERE ID_EDT = ") + k,
             QStringLiteral("Erreur lors de la suppression de l'édition.")}};
}

// The list for key 0 is built for its length alone. Places 0 to 3, the links and conditions, give
// a warning; place 4, the edition itself, gives its message with a result of 0.
quint8 editionDeleteFailed(int row, size_t place, const QString& message) {
    return place + 1 < editionDeletes(0).size() ? ReportWarning(row, message)
                                                : ReportInfo(row, message);
}

// For a key of 0 or less: below 0 the lookup failed, which is an error, and 0 is a missing
// edition, which is a warning. The row is left for the caller to close.
quint8 editionKeyResult(int row, int key) {
    if (key < 0)
        return ReportError(row, QStringLiteral("Erreur lors de la vérification de l'existence de "
                                               "l'édition."));
    return ReportWarning(row, QStringLiteral("L'édition n'a pas été retrouvée."));
}

} // namespace

quint8 DeleteEdition(TMaj& self, const QString& code, const QString& name) {
    const int row = deleteRow(name);
    if (self.IsScriptOnly()) {
        // The edition may come from an earlier script: its links and itself found by its code
        // when the script runs.
        const QString edition =
            QStringLiteral(" WHERE ID_EDITION IN (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                           ":pParam0)");
        quint8 result = 0;
        // The edition's row has to be there until the last statement, as these find the edition's
        // key through it. After a first failure the result is no longer 0, so the remaining
        // deletes, that of the edition included, are skipped.
        for (const char* table :
             {"EC_EDT_SCN", "EC_EDT_CONDITION", "EC_COM_EDT", "EC_EDT_TACTE_SSTYPE"})
            if (result == 0 &&
                !self.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) + edition,
                              {code}))
                result = ReportWarning(row, QStringLiteral("Erreur lors de la suppression des "
                                                           "rattachements de l'édition."));
        if (result == 0 &&
            !self.Execute(QStringLiteral("DELETE FROM EC_EDITIONS WHERE CODE = :pParam0"), {code}))
            result = ReportInfo(row, QStringLiteral("Erreur lors de la suppression de l'édition."));
        return finish(row, result);
    }
    const int key = editionKey(self.RunConnexion(), code);
    if (key <= 0)
        return finish(row, editionKeyResult(row, key));
    const auto deletes = editionDeletes(key);
    // The first delete that fails ends the call: what went before it stays deleted and what
    // follows is not tried.
    for (size_t i = 0; i < deletes.size(); ++i)
        if (!self.ExecuteSql(deletes[i].first))
            return finish(row, editionDeleteFailed(row, i, deletes[i].second));
    return finish(row, 0);
}

// Sends the deletes of the editions found in one round trip. After a failure it reports up to and
// with the edition that stopped, then handles the editions behind it singly, so the outcome is
// that of separate calls in order.
quint8 DeleteEditions(TMaj& self, const std::vector<TEditionDelete>& editions) {
    const auto oneByOne = [&](size_t from) {
        quint8 result = 0;
        for (size_t i = from; i < editions.size(); ++i)
            result = TMaj::CombineResults(result,
                                          DeleteEdition(self, editions[i].Code, editions[i].Name));
        return result;
    };
    std::set<QString> codes;
    for (const TEditionDelete& e : editions)
        codes.insert(e.Code);
    // A code given twice is found again only after the first delete: one by one.
    if (editions.size() < 2 || codes.size() != editions.size() || self.IsScriptOnly() ||
        self.Kind() != ado::tbPostGre)
        return oneByOne(0);
    // The keys read once (the codes differ: a delete moves no other's), then every delete of
    // the found editions in the order one by one sends them.
    std::vector<int> keys;
    std::vector<std::pair<QString, QVariantList>> writes;
    // For write w, the edition's place in the list and which of its five deletes it is. With the
    // first two editions found, write 7 is {1, 2}: the second edition, its third delete. This
    // turns the place of a failure into an edition and a message.
    std::vector<std::pair<size_t, size_t>> places; // edition, its delete
    for (size_t i = 0; i < editions.size(); ++i) {
        // A key of 0 or less stays in the list, so that keys and editions keep the same index;
        // such an edition sends nothing and gets its message below.
        keys.push_back(editionKey(self.RunConnexion(), editions[i].Code));
        if (keys.back() <= 0)
            continue;
        const auto deletes = editionDeletes(keys.back());
        for (size_t d = 0; d < deletes.size(); ++d) {
            writes.push_back({deletes[d].first, {}});
            places.push_back({i, d});
        }
    }
    qsizetype failing = -1;
    if (inOneRoundTrip(self, writes, &failing) == 0)
        return oneByOne(0); // nothing sent
    // Up to the failing delete all went as one by one; the editions after it go so.
    const size_t stop = failing >= 0 ? places[size_t(failing)].first : editions.size();
    quint8 result = 0;
    // stop is the edition whose delete failed, or the size of the list when none did, and no index
    // then equals it. With four editions and a failure in the third, rows 0 to 2 are written here
    // and the fourth goes through oneByOne(3).
    for (size_t i = 0; i < std::min(stop + 1, editions.size()); ++i) {
        const int row = deleteRow(editions[i].Name);
        quint8 r = 0;
        if (keys[i] <= 0)
            r = editionKeyResult(row, keys[i]);
        else if (i == stop) {
            // Not reached without a failure, so failing is a valid place in places here.
            const size_t d = places[size_t(failing)].second;
            r = editionDeleteFailed(row, d, editionDeletes(keys[i])[d].second);
        }
        result = TMaj::CombineResults(result, finish(row, r));
    }
    return stop < editions.size() ? TMaj::CombineResults(result, oneByOne(stop + 1)) : result;
}

// ---- act types, sub-types, officers, registers ----

quint8 AttachActTypesToOfficers(TMaj& self, const QString& existingRegisterType,
                                const QString& existingActTypeCode, const QString& newRegisterType,
                                const QString& newActTypeCode, int status) {
    // Officers who hold an act type of the existing domain receive one act type of the new domain,
    // not the whole of it. Empty act type codes widen either domain to its register, and the
    // caption leaves them out.
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout du domaine ") + newRegisterType +
                                       optional(QStringLiteral("-"), newActTypeCode) +
                                       QStringLiteral(" aux OEC étant dans le domaine : ") +
                                       existingRegisterType +
                                       optional(QStringLiteral("-"), existingActTypeCode));
    if (self.IsScriptOnly()) {
        // The act types may come from earlier scripts: each officer of the status holding the
        // existing domain gets the first act type of the new one, once.
        QString sql = QStringLiteral("INSERT INTO EC_OEC_TACTE (ID_OEC, ID_TACTE) SELECT "
                                     "EC_OEC.ID_OEC, EC_TYPE_ACTE.ID_TACTE FROM EC_OEC, "
                                     "EC_TYPE_ACTE WHERE EC_OEC.STATUT = ") +
                      QString::number(status) +
                      QStringLiteral(" AND EC_TYPE_ACTE.ID_TACTE = (SELECT MIN(N.ID_TACTE) FROM "
                                     "EC_TYPE_ACTE N WHERE N.TREG = :pParam0");
        QVariantList values{newRegisterType};
        if (!newActTypeCode.isEmpty()) {
            sql += QStringLiteral(" AND N.CODE = :pParam1");
            values << newActTypeCode;
        }
        // The number depends on whether a new act type code was given: the existing register is
        // :pParam1 without it and :pParam2 with it. That is why the place takes the size of the
        // list before the value is appended.
        sql += QStringLiteral(") AND EXISTS (SELECT * FROM EC_OEC_TACTE H, EC_TYPE_ACTE HT WHERE "
                              "H.ID_OEC = EC_OEC.ID_OEC AND HT.ID_TACTE = H.ID_TACTE AND HT.TREG "
                              "= :pParam") +
               QString::number(values.size());
        values << existingRegisterType;
        if (!existingActTypeCode.isEmpty()) {
            sql += QStringLiteral(" AND HT.CODE = :pParam") + QString::number(values.size());
            values << existingActTypeCode;
        }
        // Keeps the script repeatable: an officer who has the act type already is left out. In a
        // live run the count before the insert does this.
        sql += QStringLiteral(") AND NOT EXISTS (SELECT * FROM EC_OEC_TACTE L WHERE L.ID_OEC = "
                              "EC_OEC.ID_OEC AND L.ID_TACTE = EC_TYPE_ACTE.ID_TACTE)");
        quint8 result = 0;
        if (!self.Execute(sql, values))
            result = ReportError(row, QString());
        return finish(row, result);
    }
    Rows officers;
    if (!readRows(self.RunConnexion(),
                  QStringLiteral("SELECT ID_OEC FROM EC_OEC WHERE STATUT = ") +
                      QString::number(status) + QStringLiteral(" ORDER BY ID_OEC"),
                  {}, officers))
        return finish(row, ReportError(row, QStringLiteral("Erreur lors de la récupération des "
                                                           "O.E.C")));
    if (officers.empty())
        return finish(row, ReportWarning(row, QStringLiteral("Les O.E.C n'ont pas été "
                                                             "récupérés.")));
    quint8 result = 0;
    // Asks in turn for each officer whether he holds the existing domain, which act type comes
    // first in the new one, and whether he has it already. A failure or an empty new domain sets
    // the result and moves on to the next officer, so one officer's trouble does not keep the
    // others from theirs.
    for (const QVariantList& o : officers) {
        const QString officer = QString::number(toInt(o.value(0)));
        Params domain;
        domain.reserve(3);
        domain.push_back({QStringLiteral("pRegType"), existingRegisterType});
        QString sql = QStringLiteral("SELECT DISTINCT(TREG) FROM EC_TYPE_ACTE WHERE ID_TACTE in "
                                     "(SELECT ID_TACTE FROM EC_OEC_TACTE WHERE ID_OEC = ") +
                      officer + QStringLiteral(") AND TREG = :pRegType");
        if (!existingActTypeCode.isEmpty()) {
            sql += QStringLiteral(" AND EC_TYPE_ACTE.CODE = :pCodeType");
            domain.push_back({QStringLiteral("pCodeType"), existingActTypeCode});
        }
        Rows held;
        if (!readRows(self.RunConnexion(), sql, domain, held)) {
            result = ReportError(row, QStringLiteral("Erreur lors de la récupération des O.E.C"));
            continue;
        }
        // The register was a condition of the read, so its value is known; what counts is whether
        // a row came back. An officer without the existing domain is passed over without a
        // message.
        if (held.empty())
            continue;
        Params wanted;
        wanted.reserve(3);
        wanted.push_back({QStringLiteral("pRegType"), newRegisterType});
        QString next = QStringLiteral("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE TREG = :pRegType");
        if (!newActTypeCode.isEmpty()) {
            next += QStringLiteral(" AND EC_TYPE_ACTE.CODE = :pCodeType");
            wanted.push_back({QStringLiteral("pCodeType"), newActTypeCode});
        }
        // Puts the smallest key first, and front() below takes it. The script's statement picks
        // the same act type with MIN.
        next += QStringLiteral(" ORDER BY ID_TACTE");
        Rows types;
        if (!readRows(self.RunConnexion(), next, wanted, types)) {
            result = ReportError(row, QStringLiteral("Erreur lors de la récupération des types "
                                                     "d'actes."));
            continue;
        }
        if (types.empty()) {
            result = ReportWarning(row, QStringLiteral("Les types d'acte n'ont pas été "
                                                       "récupérés."));
            continue;
        }
        const int type = toInt(types.front().value(0));
        const int n =
            self.CountRowsSql(QStringLiteral("SELECT * FROM EC_OEC_TACTE WHERE ID_OEC = ") +
                              officer + QStringLiteral(" AND ID_TACTE = ") + QString::number(type));
        // Inserts just when the count is exactly 0. The error that follows has no message of its
        // own, so the row gets the database's message and the pointer to the error file.
        if (n == 0 && !self.Execute(QStringLiteral("INSERT INTO EC_OEC_TACTE ( ID_OEC, ID_TACTE ) "
                                                   "VALUES ( :pParam0, :pParam1 ) "),
                                    {officer.toInt(), type}))
            result = ReportError(row, QString());
    }
    return finish(row, result);
}

namespace {

int actTypeRow(const QVariant& type) {
    return TMaj::AddStatusRow(QStringLiteral(" Ajout du type d'acte/document/mention : ") +
                              type.toString());
}

int actTypeOrderRow(const QString& code) {
    return TMaj::AddStatusRow(QStringLiteral(" Modification du numéro d'ordre du type d'acte : ") +
                              code);
}

// These texts are functions so that the single operations and ChangeActTypes report in the same
// words; a change here shows in both.
const QString& actTypeCheckFailed() {
    static const QString text = QStringLiteral("Erreur lors de la vérification d'un "
                                               "acte/document/mention.");
    return text;
}

const QString& actTypeFailed() {
    static const QString text = QStringLiteral("Erreur lors de la création de "
                                               "l'acte/document/mention.");
    return text;
}

const QString& actTypeOrderFailed() {
    static const QString text = QStringLiteral("Erreur lors de la modification du numéro "
                                               "d'ordre du type d'acte.");
    return text;
}

// The new act type, its template in the place given.
QString actTypeInsert(ado::TTypeBase kind, const QString& template_) {
    // template_ is a place, not the template. It is :pStreamParam0 when the text travels as a
    // stream, and :pParam6 when ChangeActTypes appends it as a seventh value. The other places
    // keep the numbers 0 to 5 in both cases.
    return QStringLiteral("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, TRAME_TXT, "
                          "NUM_ORD, AUTO, IGEC) SELECT ") +
           NextKeyExpression(kind, QStringLiteral("ID_TACTE")) +
           QStringLiteral(", :pParam0, "
                          ":pParam1, "
                          ":pParam2, ") +
           template_ + QStringLiteral(", :pParam3, :pParam4, :pParam5 FROM EC_TYPE_ACTE ");
}

// No key is read first: register and code pick the rows, so an act type added by an earlier
// statement of the same round trip is found when this one runs.
QString actTypeOrderUpdate() {
    return QStringLiteral("UPDATE EC_TYPE_ACTE SET NUM_ORD = :pParam0 WHERE TREG = :pParam1 AND "
                          "CODE = :pParam2 ");
}

} // namespace

// Presence is decided by the code alone, whatever the register. An act type that is there keeps
// its template, order and flags, and the result is 0.
quint8 AddActType(TMaj& self, const QString& code, const QVariant& type, const QVariant& treg,
                  const QVariant& template_, const QVariant& order, const QVariant& autoFlag,
                  const QVariant& igec) {
    const int row = actTypeRow(type);
    quint8 result = 0;
    const int n =
        self.CountRows(QStringLiteral("SELECT * FROM EC_TYPE_ACTE WHERE CODE = :pParam0"), {code});
    if (n < 0)
        result = ReportError(row, actTypeCheckFailed());
    if (n > 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Acte/Document/Mention déjà existant"));
        return finish(row, 0);
    }
    // The template goes apart from the numbered values, as a stream bound to :pStreamParam0. The
    // list of streams is moved into the call, so it must not be used afterwards.
    TMaj::TStreams streams;
    streams.push_back(TMaj::VariantToStream(template_));
    if (!self.ExecuteParams(actTypeInsert(self.Kind(), QStringLiteral(":pStreamParam0")),
                            {type, treg, code, order, autoFlag, igec}, std::move(streams)))
        result = ReportError(row, actTypeFailed());
    return finish(row, result);
}

namespace {

int subTypeRow(const TSubType& s) {
    return TMaj::AddStatusRow(QStringLiteral(" Ajout du sous-type d'acte/document/mention : ") +
                              s.Label.toString());
}

const QString& subTypeThere() {
    static const QString text = QStringLiteral("Sous-type d'acte/document/mention déjà existant");
    return text;
}

const QString& subTypeFailed() {
    static const QString text = QStringLiteral("Erreur lors de la création du sous-type "
                                               "d'acte/document/mention.");
    return text;
}

// The sub-types under the parent from the order on move down one (the last place, 99, stays).
QString subTypeShift(const QString& parent) {
    // parent holds :pParam0, alone or inside a look-up by code, and the order is :pParam1. Adding
    // at 2 among orders 1, 2, 3 and 99 gives 1, 3, 4 and 99, and leaves 2 free. With a null order
    // the comparison is not true and nothing moves.
    return QStringLiteral("UPDATE EC_SSTYPE SET NUM_ORD = NUM_ORD+1 WHERE ID_TYPE_ACTE = ") +
           parent + QStringLiteral(" AND NUM_ORD >= :pParam1 AND NUM_ORD <> 99");
}

// The new sub-type under the parent, its template in the place given.
QString subTypeInsert(ado::TTypeBase kind, const QString& parent, const QString& template_) {
    // parent and template_ are pieces of SQL that contain places. parent must use :pParam0, as the
    // numbered places after it start at 1.
    return QStringLiteral("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, "
                          "TRAME_TXT, NUM_ORD, AUTO, CD_IGEC, CD_INSEE, CD_PFECD) SELECT ") +
           NextKeyExpression(kind, QStringLiteral("ID_STYPE")) + QStringLiteral(", ") + parent +
           QStringLiteral(", :pParam1, :pParam2, ") + template_ +
           QStringLiteral(", :pParam3, :pParam4, :pParam5, :pParam6, :pParam7 FROM EC_SSTYPE ");
}

// Eight values for :pParam0 to :pParam7. The parent is the act type's key, or its code when the
// statement looks the key up itself.
QVariantList subTypeValues(const QVariant& parent, const QString& code, const TSubType& s) {
    return {parent, code, s.Label, s.Order, s.Auto, s.Igec, s.Insee, s.Pfecd};
}

} // namespace

quint8 AddActSubType(TMaj& self, const QString& actTypeCode, const QString& code,
                     const TSubType& s) {
    const int row = subTypeRow(s);
    quint8 result = 0;
    // The code's presence, the act type's key and the sub-types to move down in one read.
    Rows found;
    // D is a table of one row, so the LEFT JOIN gives a row even when the act type is missing.
    // ID_TACTE is then null, and COALESCE counts the sub-types under 0, the parent that a live run
    // would use. The parameters are listed in the order of their places in the text: code, order,
    // act type.
    const bool read =
        readRows(self.RunConnexion(),
                 QStringLiteral("SELECT (SELECT COUNT(*) FROM EC_SSTYPE WHERE CODE = :pCODE), "
                                "T.ID_TACTE, (SELECT COUNT(*) FROM EC_SSTYPE S WHERE "
                                "S.ID_TYPE_ACTE = COALESCE(T.ID_TACTE, 0) AND S.NUM_ORD >= "
                                ":pORDER AND S.NUM_ORD <> 99) FROM (SELECT 1 AS ONE) D LEFT JOIN "
                                "EC_TYPE_ACTE T ON T.CODE = :pTYPE"),
                 {{QStringLiteral("pCODE"), code},
                  {QStringLiteral("pORDER"), s.Order},
                  {QStringLiteral("pTYPE"), actTypeCode}},
                 found) &&
        !found.empty() && found.front().size() == 3;
    if (!read) {
        result = ReportError(row, QStringLiteral("Erreur lors de la vérification d'un sous-type "
                                                 "d'acte/document/mention."));
    } else if (toInt(found.front().front()) > 0) {
        TMaj::AddRowDetail(row, subTypeThere());
    } else {
        const int actType = toInt(found.front().at(1));
        // A live run skips a shift that moves nothing; a script cannot tell, so it keeps it.
        const bool shift = self.IsScriptOnly() || toInt(found.front().at(2)) > 0;
        // A script cannot see the act type that an earlier statement adds: it looks it up.
        const bool byCode = actType == 0 && self.IsScriptOnly();
        // MAX makes the sub-select give exactly one value, null if the act type is still missing
        // when the script runs.
        const QString parent =
            byCode
                ? QStringLiteral("(SELECT MAX(ID_TACTE) FROM EC_TYPE_ACTE WHERE CODE = :pParam0)")
                : QStringLiteral(":pParam0");
        const QVariant parentValue = byCode ? QVariant(actTypeCode) : QVariant(actType);
        // The shift has to come first: after the insert it would move the new sub-type as well,
        // whose order equals the limit. If the shift fails the insert is not tried, so no two
        // sub-types share the place.
        if (shift && !self.Execute(subTypeShift(parent), {parentValue, s.Order})) {
            result = ReportError(row, subTypeFailed());
        } else {
            TMaj::TStreams streams;
            streams.push_back(TMaj::VariantToStream(s.Template));
            if (!self.ExecuteParams(
                    subTypeInsert(self.Kind(), parent, QStringLiteral(":pStreamParam0")),
                    subTypeValues(parentValue, code, s), std::move(streams)))
                result = ReportError(row, subTypeFailed());
        }
    }
    // The row is closed before the rebuild, and the rebuild runs whether the sub-type was added,
    // was there already or failed. Its result counts in the value returned, not in this row.
    TMaj::SetRowResult(row, result);
    if (s.RebuildEditableValues)
        result = TMaj::CombineResults(result, SetMentionEditableValues(self, code));
    return result;
}

namespace {

// AddActSubTypes for adds of which only the last may rebuild editable values (a rebuild between
// two adds would report before a later add's failure could).
quint8 addSubTypesTogether(TMaj& self, const std::vector<TSubTypeAdd>& adds) {
    // Works out in memory what the single adds would send, from one read of the codes and orders,
    // then sends the shifts and inserts together. oneByOne takes a starting place because it
    // serves both as the fallback for the whole list and as the path for the adds behind a
    // failure.
    const auto oneByOne = [&](size_t from) {
        quint8 result = 0;
        for (size_t i = from; i < adds.size(); ++i)
            result = TMaj::CombineResults(
                result, AddActSubType(self, adds[i].ActTypeCode, adds[i].Code, adds[i].Values));
        return result;
    };
    if (adds.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne(0);
    // Each code's presence and each act type's key, then the orders under those act types (and
    // under none, where a missing one's sub-types go), in one read.
    QStringList reads, types;
    Params params;
    const auto place = [&](const QVariant& v) { return placeOf(params, v); };
    // The read of an add gives four columns: its number, how many sub-types have the code, how
    // many act types have theirs, and the lowest key among those.
    for (const TSubTypeAdd& a : adds) {
        QString read = QStringLiteral("SELECT ") + QString::number(reads.size());
        // One place for each appended piece: the operands of a "+" are evaluated in no fixed
        // order, while the places have to be numbered in the order of the text.
        read += QStringLiteral(", (SELECT COUNT(*) FROM EC_SSTYPE WHERE CODE = ") + place(a.Code);
        read += QStringLiteral("), (SELECT COUNT(*) FROM EC_TYPE_ACTE WHERE CODE = ") +
                place(a.ActTypeCode);
        read += QStringLiteral("), (SELECT MIN(ID_TACTE) FROM EC_TYPE_ACTE WHERE CODE = ") +
                place(a.ActTypeCode) + QStringLiteral(")");
        reads << read;
    }
    // The places in the order of the text, as the reads bind them.
    for (const TSubTypeAdd& a : adds)
        types << place(a.ActTypeCode);
    // The -1 sorts these rows ahead of the adds' own, which are numbered from 0. The 0 fills the
    // second column so that the reads line up; act type and order then stand in the third and
    // fourth.
    reads << QStringLiteral("SELECT -1, 0, ID_TYPE_ACTE, NUM_ORD FROM EC_SSTYPE WHERE "
                            "NUM_ORD IS NOT NULL AND (ID_TYPE_ACTE = 0 OR ID_TYPE_ACTE IN "
                            "(SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE IN (") +
                 types.join(QStringLiteral(", ")) + QStringLiteral(")))");
    Rows found;
    if (!readNumbered(self.RunConnexion(), reads, params, adds.size(), found))
        return oneByOne(0);
    // An add gives one row, so the last ones belong to the adds: with 12 rows and 3 adds, first is
    // 9 and row 9 is the first add's. readNumbered has made sure that there are at least that
    // many, so the subtraction cannot go below 0.
    const size_t first = found.size() - adds.size(); // the orders come first
    std::map<int, std::vector<double>> orders;
    for (size_t r = 0; r < first; ++r)
        orders[toInt(found[r].value(2))].push_back(found[r].value(3).toString().toDouble());
    // Each new one's shift when it moves something, as the engine would count it then (the
    // adds before it moved and added orders), and its insert, in order.
    std::set<QString> there;
    std::vector<std::pair<QString, QVariantList>> writes;
    std::vector<size_t> owners; // the add of each write
    for (size_t i = 0; i < adds.size(); ++i) {
        const TSubTypeAdd& a = adds[i];
        const QVariantList& f = found[first + i];
        // An act type's code on two rows: the first row the join reads decides, one by one.
        if (toInt(f.value(2)) > 1)
            return oneByOne(0);
        // A code in the table, or given by an earlier add of this list, sends nothing; the single
        // add would find it by then and leave the orders alone.
        if (toInt(f.value(1)) > 0 || there.count(a.Code))
            continue;
        there.insert(a.Code);
        // An act type not found gives a null MIN and so 0, and its sub-types go under 0 with their
        // own orders, as in a live AddActSubType.
        const int parent = toInt(f.value(3));
        std::vector<double>& under = orders[parent];
        const QVariant& o = a.Values.Order;
        bool number = o.isValid() && !o.isNull();
        const double order = number ? o.toString().toDouble(&number) : 0;
        if (!number && o.isValid() && !o.isNull())
            return oneByOne(0); // an order the engine alone compares
        bool moves = false;
        // Does to the orders in memory what the shift does to the table, so that a later add under
        // the same act type is judged on the moved orders. With 1 and 2 there, an add at 2 makes
        // them 1 and 3, and then enters its own 2. If nothing moves the shift is not sent.
        for (double& x : under)
            if (number && x >= order && x != 99) {
                x += 1;
                moves = true;
            }
        if (moves) {
            writes.push_back({subTypeShift(QStringLiteral(":pParam0")), {parent, o}});
            owners.push_back(i);
        }
        // A null order moves nothing and is not entered, just as the read left the null orders
        // out.
        if (number)
            under.push_back(order);
        // The template is the ninth value, :pParam8, though its place stands in the middle of the
        // text: inOneRoundTrip picks values by number, not by position.
        writes.push_back(
            {subTypeInsert(self.Kind(), QStringLiteral(":pParam0"), QStringLiteral(":pParam8")),
             subTypeValues(parent, a.Code, a.Values) << streamValue(a.Values.Template)});
        owners.push_back(i);
    }
    qsizetype failing = -1;
    // One write alone goes the ordinary way, as a round trip is shared by two or more. Nothing has
    // been written or reported up to here, so starting over from the first add is sound.
    if (writes.size() < 2 || inOneRoundTrip(self, writes, &failing) == 0)
        return oneByOne(0); // nothing sent
    // Up to the failing write all went as one by one; the adds after it go so.
    const size_t stop = failing >= 0 ? owners[size_t(failing)] : adds.size();
    quint8 result = 0;
    std::set<QString> seen;
    // Runs up to and with the add that failed, or over the whole list when stop is its size. The
    // outcome of an add is taken from the read and the place of the failure; no statement is
    // repeated.
    for (size_t i = 0; i < std::min(stop + 1, adds.size()); ++i) {
        const int row = subTypeRow(adds[i].Values);
        quint8 r = 0;
        // seen repeats the rule of the first loop: the first add of a new code did the writing,
        // and a second one with the same code is told that it is there. Either write of the
        // stopped add, shift or insert, gives the same message.
        if (toInt(found[first + i].value(1)) > 0 || !seen.insert(adds[i].Code).second)
            TMaj::AddRowDetail(row, subTypeThere());
        else if (i == stop)
            r = ReportError(row, subTypeFailed());
        result = TMaj::CombineResults(result, finish(row, r));
        // By the way the list is cut, this can be the last add alone, so the adds' writes are done
        // when the rebuild reads them.
        if (adds[i].Values.RebuildEditableValues)
            result = TMaj::CombineResults(result, SetMentionEditableValues(self, adds[i].Code));
    }
    return stop < adds.size() ? TMaj::CombineResults(result, oneByOne(stop + 1)) : result;
}

} // namespace

// Cuts the list behind each add that asks for a rebuild. With six adds and rebuilds on the second
// and the fifth, the groups are 1 to 2, 3 to 5, and 6.
quint8 AddActSubTypes(TMaj& self, const std::vector<TSubTypeAdd>& adds) {
    quint8 result = 0;
    for (auto from = adds.begin(); from != adds.end();) {
        auto to = std::find_if(from, adds.end(),
                               [](const TSubTypeAdd& a) { return a.Values.RebuildEditableValues; });
        // Takes the add that rebuilds into its group, as the last one. Without such an add, to is
        // the end and must not be moved past it.
        to = to == adds.end() ? to : to + 1;
        result = TMaj::CombineResults(result, addSubTypesTogether(self, {from, to}));
        from = to;
    }
    return result;
}

namespace {

int updateRow(const TSubType& s) {
    return TMaj::AddStatusRow(
        QStringLiteral(" Modification du sous-type d'acte/document/mention : ") +
        s.Label.toString());
}

// The update of a sub-type found, its template in the place given.
QString subTypeUpdate(const QString& template_) {
    // As for the inserts, template_ is a place: a stream for one update, :pParam8 in a batch. The
    // sub-type is picked by its key and its code is not written.
    return QStringLiteral("UPDATE EC_SSTYPE SET ID_TYPE_ACTE = :pParam0, SSTYPE = :pParam1, "
                          "TRAME_TXT = ") +
           template_ +
           QStringLiteral(", NUM_ORD = :pParam2, AUTO = :pParam3, CD_IGEC = :pParam4, CD_INSEE = "
                          ":pParam5, CD_PFECD = :pParam6 WHERE ID_STYPE = :pParam7 ");
}

// Eight values with the sub-type's key last, as :pParam7. The batch appends the template's text
// behind it.
QVariantList subTypeUpdateValues(int actTypeId, const TSubType& s, int key) {
    return {actTypeId, s.Label, s.Order, s.Auto, s.Igec, s.Insee, s.Pfecd, key};
}

} // namespace

// The sub-type is found by its code alone, whichever act type it is under, and actTypeId becomes
// its act type. The fields of s are all written, so a field the caller leaves empty overwrites
// what the table had.
quint8 UpdateActSubType(TMaj& self, const QString& code, int actTypeId, const TSubType& s) {
    const int row = updateRow(s);
    quint8 result = 0;
    const int key = lookupKey(self.RunConnexion(), QStringLiteral("EC_SSTYPE"),
                              QStringLiteral("ID_STYPE"), QStringLiteral("CODE"), code);
    // A sub-type that is not there adds a line of detail and leaves the result at 0, so an update
    // for a missing sub-type does not mark the step.
    if (key == 0) {
        TMaj::AddRowDetail(row, QStringLiteral("Sous-type d'acte/document/mention non trouvé"));
    } else {
        TMaj::TStreams streams;
        streams.push_back(TMaj::VariantToStream(s.Template));
        if (!self.ExecuteParams(subTypeUpdate(QStringLiteral(":pStreamParam0")),
                                subTypeUpdateValues(actTypeId, s, key), std::move(streams)))
            result = ReportError(row, QStringLiteral("Erreur lors de la mise à jour du sous-type "
                                                     "d'acte/document/mention."));
    }
    // As in AddActSubType, the row is closed first and the rebuild's result is combined into the
    // value returned.
    TMaj::SetRowResult(row, result);
    if (s.RebuildEditableValues)
        result = TMaj::CombineResults(result, SetMentionEditableValues(self, code));
    return result;
}

quint8 UpdateActSubTypeByCode(TMaj& self, const QString& code, const QString& actTypeCode,
                              const TSubType& s) {
    const int actType = lookupKey(self.RunConnexion(), QStringLiteral("EC_TYPE_ACTE"),
                                  QStringLiteral("ID_TACTE"), QStringLiteral("CODE"), actTypeCode);
    return UpdateActSubType(self, code, actType, s);
}

// Finds the keys of the whole list in one read, then updates the sub-types in one batch. A code
// found on several rows, a rebuild asked for, or too few sub-types found sends the list to the
// single function.
quint8 UpdateActSubTypesByCode(TMaj& self, const std::vector<TSubTypeUpdate>& updates) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TSubTypeUpdate& u : updates)
            result = TMaj::CombineResults(
                result, UpdateActSubTypeByCode(self, u.Code, u.ActTypeCode, u.Values));
        return result;
    };
    // A rebuild reports between two updates, so one in the list is enough for the updates to go
    // one by one.
    const bool rebuilds = std::any_of(updates.begin(), updates.end(), [](const TSubTypeUpdate& u) {
        return u.Values.RebuildEditableValues;
    });
    // A failed batch is undone only under the step's transaction: elsewhere one by one.
    if (updates.size() < 2 || rebuilds || self.IsScriptOnly() || self.Kind() != ado::tbPostGre ||
        !self.RunConnexion().Data || !self.RunConnexion().Data->ADOCnx.inTransaction())
        return oneByOne();
    // Each act type's key and each sub-type's, with how many rows hold their codes, in one read
    // (an update changes neither code); a code on two rows leaves the first row read to decide.
    QStringList reads;
    Params params;
    const auto place = [&](const QVariant& v) { return placeOf(params, v); };
    // The read of an update gives five columns: its number, the rows and the lowest key for the
    // act type's code, then the same two for the sub-type's. The loop below reads them as 1 to 4.
    for (const TSubTypeUpdate& u : updates) {
        QString read = QStringLiteral("SELECT ") + QString::number(reads.size());
        for (const auto& [table, key, value] :
             {std::tuple{"EC_TYPE_ACTE", "ID_TACTE", u.ActTypeCode},
              std::tuple{"EC_SSTYPE", "ID_STYPE", u.Code}}) {
            const QString from = QStringLiteral(" FROM ") + QString::fromLatin1(table) +
                                 QStringLiteral(" WHERE CODE = ");
            read += QStringLiteral(", (SELECT COUNT(*)") + from + place(value) +
                    QStringLiteral("), (SELECT MIN(") + QString::fromLatin1(key) +
                    QStringLiteral(")") + from + place(value) + QStringLiteral(")");
        }
        reads << read;
    }
    Rows found;
    if (!readNumbered(self.RunConnexion(), reads, params, updates.size(), found))
        return oneByOne();
    std::vector<int> keys;
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < updates.size(); ++i) {
        const QVariantList& f = found[i];
        if (toInt(f.value(1)) > 1 || toInt(f.value(3)) > 1)
            return oneByOne();
        // A sub-type not found keeps a 0 at its index, so that keys and updates stay aligned, and
        // gives the batch no row.
        keys.push_back(toInt(f.value(4)));
        if (keys.back() != 0)
            rows.push_back(subTypeUpdateValues(toInt(f.value(2)), updates[i].Values, keys.back())
                           << streamValue(updates[i].Values.Template));
    }
    // The templates as text, in order, in one batch: the text the stream of one alone holds.
    if (togetherAtOnce(self, subTypeUpdate(QStringLiteral(":pParam8")), rows) < 0)
        return oneByOne(); // undone, or fewer than two: each as alone
    quint8 result = 0;
    // The batch has gone through, so the one thing left to tell is a missing sub-type. Each row
    // closes with 0, as a missing sub-type does in the single function.
    for (size_t i = 0; i < updates.size(); ++i) {
        const int row = updateRow(updates[i].Values);
        if (keys[i] == 0)
            TMaj::AddRowDetail(row, QStringLiteral("Sous-type d'acte/document/mention non trouvé"));
        result = TMaj::CombineResults(result, finish(row, 0));
    }
    return result;
}

namespace {

// The sub-type of a code under an act type's code, 0 when either is absent.
int subTypeUnder(const TRunConnexion& run, const QString& code, const QString& actTypeCode) {
    // Two lookups, because one sub-type code may stand under several act types: the key of the act
    // type narrows the second read. UpdateActSubType differs there, as it searches by the code
    // alone.
    const int actType = lookupKey(run, QStringLiteral("EC_TYPE_ACTE"), QStringLiteral("ID_TACTE"),
                                  QStringLiteral("CODE"), actTypeCode);
    if (actType < 1)
        return 0;
    return toInt(readValue(run,
                           QStringLiteral("SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = :pCode and "
                                          "ID_TYPE_ACTE = :pType"),
                           {{QStringLiteral("pCode"), code}, {QStringLiteral("pType"), actType}}));
}

} // namespace

// Writes the label and nothing else, for the sub-type under the act type given.
quint8 RenameActSubType(TMaj& self, const QString& code, const QString& actTypeCode,
                        const QString& label) {
    const int row = TMaj::AddStatusRow(
        QStringLiteral(" Renommage du sous-type d'acte/document/mention : ") + label);
    const int key = subTypeUnder(self.RunConnexion(), code, actTypeCode);
    // A sub-type that is not there is information with a result of 0: there is nothing to rename,
    // and the step goes on.
    if (key == 0)
        return finish(row, ReportInfo(row, QStringLiteral("Sous-type d'acte/document/mention non "
                                                          "trouvé")));
    quint8 result = 0;
    if (!self.Execute(QStringLiteral("UPDATE EC_SSTYPE SET SSTYPE = :pParam0 WHERE ID_STYPE = "
                                     ":pParam1 "),
                      {label, key}))
        result = ReportError(row, QStringLiteral("Erreur lors de la mise à jour du sous-type "
                                                 "d'acte/document/mention."));
    return finish(row, result);
}

namespace {

int templateRow(const QString& code) {
    return TMaj::AddStatusRow(
        QStringLiteral(" Modification de la trame du sous-type d'acte/document/mention : ") + code);
}

// Closes the row itself, so its callers return or combine the value without another finish.
quint8 templateNotFound(int row) {
    return finish(row, ReportInfo(row, QStringLiteral("Sous-type d'acte/document/mention non "
                                                      "trouvé")));
}

} // namespace

// Changes the template and leaves the sub-type's other columns. The key is the one numbered value,
// as the template goes as a stream.
quint8 SetActSubTypeTemplate(TMaj& self, const QString& code, const QString& actTypeCode,
                             const QVariant& template_) {
    const int row = templateRow(code);
    const int key = subTypeUnder(self.RunConnexion(), code, actTypeCode);
    if (key == 0)
        return templateNotFound(row);
    TMaj::TStreams streams;
    streams.push_back(TMaj::VariantToStream(template_));
    quint8 result = 0;
    if (!self.ExecuteParams(QStringLiteral("UPDATE EC_SSTYPE SET TRAME_TXT = :pStreamParam0 WHERE "
                                           "ID_STYPE = :pParam0 "),
                            {key}, std::move(streams)))
        result = ReportError(row, QStringLiteral("Erreur lors de la mise à jour du sous-type "
                                                 "d'acte/document/mention."));
    return finish(row, result);
}

// Reads the key of each sub-type under its act type in one statement, then writes the templates in
// one batch. The status rows follow in the order of the list.
quint8 SetActSubTypeTemplates(TMaj& self, const std::vector<TSubTypeTemplate>& templates) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TSubTypeTemplate& t : templates)
            result = TMaj::CombineResults(
                result, SetActSubTypeTemplate(self, t.Code, t.ActTypeCode, t.Template));
        return result;
    };
    if (templates.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre)
        return oneByOne();
    // Each sub-type's key under its act type in one read: how many rows each code finds, and
    // the key when one alone (otherwise the first row the lookups read decides: one by one).
    QStringList reads;
    Params params;
    // The sub-queries are built anew for each use because each call takes places of its own. A
    // template needs six values, the act type's code four times and the sub-type's twice, so the
    // places of the second one start at :pParam6.
    for (const TSubTypeTemplate& t : templates) {
        // Each place once, in the order of the text.
        const auto place = [&](const QVariant& v) {
            params.push_back({QStringLiteral("pParam") + QString::number(params.size()), v});
            return QStringLiteral(":") + params.back().first;
        };
        const auto actType = [&] {
            return QStringLiteral("FROM EC_TYPE_ACTE T WHERE T.CODE = ") + place(t.ActTypeCode);
        };
        const auto under = [&] {
            return QStringLiteral("(SELECT MIN(T.ID_TACTE) ") + actType() + QStringLiteral(")");
        };
        const auto subType = [&] {
            // Two steps on purpose: the place of the code must be numbered before under() takes
            // the next one, as it stands first in the text.
            QString sql = QStringLiteral("FROM EC_SSTYPE S WHERE S.CODE = ") + place(t.Code);
            return sql + QStringLiteral(" AND S.ID_TYPE_ACTE = ") + under();
        };
        QString read = QStringLiteral("SELECT ") + QString::number(reads.size());
        read += QStringLiteral(", (SELECT COUNT(*) ") + actType() + QStringLiteral(")");
        read += QStringLiteral(", ") + under();
        read += QStringLiteral(", (SELECT COUNT(*) ") + subType() + QStringLiteral(")");
        read += QStringLiteral(", (SELECT MIN(S.ID_STYPE) ") + subType() + QStringLiteral(")");
        reads << read;
    }
    Rows found;
    if (!readRows(self.RunConnexion(),
                  reads.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1"), params,
                  found) ||
        found.size() != templates.size())
        return oneByOne();
    std::vector<int> keys;
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < templates.size(); ++i) {
        const QVariantList& f = found[i];
        // A code on two rows gives a lowest key that may not be the row a lookup would return, so
        // the whole list goes to the lookups.
        if (toInt(f.value(1)) > 1 || toInt(f.value(3)) > 1)
            return oneByOne();
        // Column 2 is the act type's key and column 4 the sub-type's. An act type key below 1
        // counts as not found, the rule subTypeUnder applies.
        keys.push_back(toInt(f.value(2)) < 1 ? 0 : toInt(f.value(4)));
        if (keys.back() != 0)
            rows.push_back({streamValue(templates[i].Template), keys.back()});
    }
    // The templates as text in one batch, in order: the text the stream of one alone holds.
    if (rows.size() > 1 &&
        togetherAtOnce(self,
                       QStringLiteral("UPDATE EC_SSTYPE SET TRAME_TXT = :pParam0 WHERE ID_STYPE = "
                                      ":pParam1 "),
                       rows) < 0)
        return oneByOne(); // undone: each as alone
    quint8 result = 0;
    for (size_t i = 0; i < templates.size(); ++i) {
        // One sub-type found makes no batch, and none has run in that case: it goes through the
        // single function, at its turn, so that the rows keep the order of the list. The others
        // were settled by the read.
        if (rows.size() < 2 && keys[i] != 0) {
            result = TMaj::CombineResults(result, SetActSubTypeTemplate(self, templates[i].Code,
                                                                        templates[i].ActTypeCode,
                                                                        templates[i].Template));
            continue;
        }
        const int row = templateRow(templates[i].Code);
        result =
            TMaj::CombineResults(result, keys[i] == 0 ? templateNotFound(row) : finish(row, 0));
    }
    return result;
}

// An act type that is not there adds a line of detail with a result of 0. The update then picks
// the rows by register and code together.
quint8 SetActTypeOrder(TMaj& self, const QString& code, const QString& treg,
                       const QVariant& order) {
    const int row = actTypeOrderRow(code);
    quint8 result = 0;
    const int n =
        self.CountRows(QStringLiteral("SELECT * FROM EC_TYPE_ACTE WHERE CODE = :pParam0"), {code});
    if (n < 0)
        result = ReportError(row, actTypeCheckFailed());
    if (n > 0) {
        if (!self.Execute(actTypeOrderUpdate(), {order, treg, code}))
            result = ReportError(row, actTypeOrderFailed());
    } else {
        TMaj::AddRowDetail(row, QStringLiteral("Acte/Document/Mention non existant"));
    }
    return finish(row, result);
}

// The list mixes adds and order changes, told apart by IsOrder. Their sequence matters, since an
// order may be set for an act type that the list adds just before; the writes are therefore sent
// in the order of the list.
quint8 ChangeActTypes(TMaj& self, const std::vector<TActTypeChange>& changes) {
    const auto alone = [&](const TActTypeChange& c) {
        return c.IsOrder
                   ? SetActTypeOrder(self, c.Code, c.Treg.toString(), c.Order)
                   : AddActType(self, c.Code, c.Type, c.Treg, c.Template, c.Order, c.Auto, c.Igec);
    };
    const auto oneByOne = [&](size_t from) {
        quint8 result = 0;
        for (size_t i = from; i < changes.size(); ++i)
            result = TMaj::CombineResults(result, alone(changes[i]));
        return result;
    };
    if (changes.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre ||
        !self.RunConnexion().Data || !self.RunConnexion().Data->ADOCnx.inTransaction())
        return oneByOne(0);
    // Each code's presence in one read; an add makes its code there for the changes after it.
    QStringList reads;
    Params params;
    for (const TActTypeChange& c : changes)
        reads << QStringLiteral("SELECT ") + QString::number(reads.size()) +
                     QStringLiteral(", (SELECT COUNT(*) FROM EC_TYPE_ACTE WHERE CODE = ") +
                     placeOf(params, c.Code) + QStringLiteral(")");
    Rows found;
    if (!readNumbered(self.RunConnexion(), reads, params, changes.size(), found))
        return oneByOne(0);
    std::set<QString> added;
    std::vector<bool> there;
    std::vector<std::pair<QString, QVariantList>> writes;
    std::vector<size_t> owners; // the change of each write
    for (size_t i = 0; i < changes.size(); ++i) {
        const TActTypeChange& c = changes[i];
        // The state just before change i: in the table at the time of the read, or added by an
        // earlier change. An add followed by an order for the same new code gives two writes; two
        // adds of that code give one, and the second is told that it exists.
        there.push_back(toInt(found[i].value(1)) > 0 || added.count(c.Code) > 0);
        if (c.IsOrder && there.back())
            writes.push_back({actTypeOrderUpdate(), {c.Order, c.Treg.toString(), c.Code}});
        else if (!c.IsOrder && !there.back())
            writes.push_back(
                {actTypeInsert(self.Kind(), QStringLiteral(":pParam6")),
                 {c.Type, c.Treg, c.Code, c.Order, c.Auto, c.Igec, streamValue(c.Template)}});
        else
            continue;
        owners.push_back(i);
        // Noted while planning, before the add has run. If that add fails, the changes behind it
        // are not judged by this: they go one by one and look at the table again.
        if (!c.IsOrder)
            added.insert(c.Code);
    }
    qsizetype failing = -1;
    // With one write or none the read tells the others: the one that writes goes alone.
    const bool few = writes.size() < 2;
    if (!few && inOneRoundTrip(self, writes, &failing) == 0)
        return oneByOne(0); // nothing sent
    // Up to the failing write all went as one by one; the changes after it go so.
    const size_t stop = failing >= 0 ? owners[size_t(failing)] : changes.size();
    quint8 result = 0;
    // With no failure stop is the size of the list, and no index equals it; with one, the loop
    // ends on the change that failed and oneByOne takes the rest.
    for (size_t i = 0; i < std::min(stop + 1, changes.size()); ++i) {
        const TActTypeChange& c = changes[i];
        // The one change that writes is run at its own turn, so that its row falls in the right
        // place in the report. owners is empty when the read showed that nothing needs writing.
        if (few && !owners.empty() && owners.front() == i) {
            result = TMaj::CombineResults(result, alone(c));
            continue;
        }
        const int row = c.IsOrder ? actTypeOrderRow(c.Code) : actTypeRow(c.Type);
        quint8 r = 0;
        if (i == stop)
            r = ReportError(row, c.IsOrder ? actTypeOrderFailed() : actTypeFailed());
        else if (c.IsOrder && !there[i])
            TMaj::AddRowDetail(row, QStringLiteral("Acte/Document/Mention non existant"));
        else if (!c.IsOrder && there[i])
            TMaj::AddRowDetail(row, QStringLiteral("Acte/Document/Mention déjà existant"));
        result = TMaj::CombineResults(result, finish(row, r));
    }
    return stop < changes.size() ? TMaj::CombineResults(result, oneByOne(stop + 1)) : result;
}

// Gives the key, 0 when no register matches, and -1 when the read fails. Without a number the
// search goes by commune, register and year, and the first row returned answers.
int GetRegisterId(const TRunConnexion& run, int commune, const QString& treg, const QString& annee,
                  const QString& numero) {
    QString sql = QStringLiteral("SELECT ID_REG FROM EC_REGISTRE WHERE ID_COMMUNE = :pIdCommune "
                                 "AND TREG = :pTReg AND ANNEE = :pAnnee");
    Params params;
    params.reserve(4);
    params.push_back({QStringLiteral("pIdCommune"), commune});
    params.push_back({QStringLiteral("pTReg"), treg});
    params.push_back({QStringLiteral("pAnnee"), annee});
    // The condition and its parameter are added together, last in both, which keeps the parameters
    // in the order of the text.
    if (!numero.isEmpty()) {
        sql += QStringLiteral(" AND NUMERO = :pNumero");
        params.push_back({QStringLiteral("pNumero"), numero});
    }
    bool failed = false;
    const QVariant v = readValue(run, sql, params, &failed);
    return failed ? -1 : toInt(v);
}

// The outcome comes back in Treg: "ERROR" for a failed read and "NOTFOUND" for an unknown key. The
// other fields then keep what the caller had in them, so Treg must be looked at before they are
// used.
void GetRegisterInfo(const TRunConnexion& run, int id, TRegister& out) {
    Rows rows;
    if (!readRows(run,
                  QStringLiteral("SELECT ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, TYPE_NUM, "
                                 "NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN, DT_OUVERT_PV, DT_CLOT_PV, "
                                 "NOM_SECTION_INSEE, IDENTIFIANT_INSEE FROM EC_REGISTRE WHERE "
                                 "ID_REG = :pIdReg"),
                  {{QStringLiteral("pIdReg"), id}}, rows)) {
        out.Treg = QStringLiteral("ERROR");
        return;
    }
    if (rows.empty()) {
        out.Treg = QStringLiteral("NOTFOUND");
        return;
    }
    const QVariantList& r = rows.front();
    // The index is the column's place in the SELECT, 0 to 12, so a column inserted in the list
    // shifts the numbers below. Null becomes an empty text.
    auto text = [&](int i) {
        const QVariant v = r.value(i);
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    };
    out.IdCommune = toInt(r.value(0));
    out.Treg = text(1);
    out.DtCreation = text(2);
    out.Annee = text(3);
    out.Numero = text(4);
    out.TypeNum = toInt(r.value(5));
    out.NumSuivant = text(6);
    out.FormatActes = toInt(r.value(7));
    out.RegCommun = toInt(r.value(8));
    out.DtOuvertPv = text(9);
    out.DtClotPv = text(10);
    out.NomSectionInsee = text(11);
    out.IdentifiantInsee = text(12);
}

// A register is the same when commune, register, year and number agree, the number being left
// aside when empty. id is set when an insert is made; if the register is there already, or the
// check fails, it keeps the caller's value.
quint8 AddRegister(TMaj& self, const TRegister& r, int& id) {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Ajout du registre : ") + r.Treg + u'/' + r.Numero);
    const int existing = GetRegisterId(self.RunConnexion(), r.IdCommune, r.Treg, r.Annee, r.Numero);
    if (existing < 0)
        return finish(row, ReportError(row, QStringLiteral("Erreur lors du contrôle du "
                                                           "registre.")));
    if (existing > 0)
        return finish(row, ReportInfo(row, QStringLiteral("Registre déjà existant")));
    // The key has to be known here rather than computed by the insert, because it goes back to the
    // caller through id.
    const int key =
        MajServices().Fonctions
            ? MajServices().Fonctions->NextId(QStringLiteral("EC_REGISTRE"),
                                              QStringLiteral("ID_REG"))
            : toInt(readValue(self.RunConnexion(),
                              QStringLiteral("SELECT ") +
                                  NextKeyExpression(self.Kind(), QStringLiteral("ID_REG")) +
                                  QStringLiteral(" FROM EC_REGISTRE"),
                              {}));
    // For the four optional texts: empty is stored as NULL, so that GetRegisterInfo, which turns
    // NULL into an empty text, gives back the same register.
    auto orNull = [](const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    quint8 result = 0;
    if (!self.Execute(QStringLiteral("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, "
                                     "DT_CREATION, ANNEE, NUMERO, TYPE_NUM, NUM_SUIVANT, "
                                     "FORMAT_ACTES, REG_COMMUN, DT_OUVERT_PV, DT_CLOT_PV, "
                                     "NOM_SECTION_INSEE, IDENTIFIANT_INSEE) VALUES (:pParam0, "
                                     ":pParam1, :pParam2, :pParam3, :pParam4, :pParam5, "
                                     ":pParam6, :pParam7, :pParam8, :pParam9, :pParam10, "
                                     ":pParam11, :pParam12, :pParam13)"),
                      {key, r.IdCommune, r.Treg, r.DtCreation, r.Annee, r.Numero, r.TypeNum,
                       r.NumSuivant, r.FormatActes, r.RegCommun, orNull(r.DtOuvertPv),
                       orNull(r.DtClotPv), orNull(r.NomSectionInsee), orNull(r.IdentifiantInsee)}))
        result = ReportError(row, QStringLiteral("Erreur lors de la création du registre."));
    id = key;
    return finish(row, result);
}

// ---- regions, departments, communes ----

namespace {

// Names the values by position: named({a, b}) serves a text with :pParam0 and :pParam1. The
// position in the list must therefore be the number in the text.
Params named(std::initializer_list<QVariant> values) {
    Params p;
    p.reserve(values.size());
    int i = 0;
    for (const QVariant& v : values)
        p.push_back({QStringLiteral("pParam") + QString::number(i++), v});
    return p;
}

// The largest key of a table plus one; failed on an error.
int nextGeographyKey(const TRunConnexion& run, const QString& sql, bool& failed) {
    // MAX over an empty table is null, read as 0, so the first key is 1. A failed read gives 1 as
    // well, which is why callers have to look at failed before they use the key.
    return toInt(readValue(run, sql, {}, &failed)) + 1;
}

} // namespace

// cdReg receives the key of the region, found or new, for the departments to be attached to. On a
// failure it keeps the caller's value, and the row closes with 2 without a line of detail.
quint8 AddRegion(TMaj& self, const QString& code, const QString& chefLieu, int tncc,
                 const QString& ncc, const QString& nccenr, const QString& cha, int& cdReg) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout de la région ") + nccenr);
    bool failed = false;
    const int existing =
        toInt(readValue(self.RunConnexion(),
                        QStringLiteral("select CD_REG from INS_REGION where CODE_REG = :pParam0"),
                        named({code}), &failed));
    if (failed)
        return finish(row, 2);
    // A region found by its code is taken as it is: its names and chief town are not updated.
    if (existing >= 1) {
        cdReg = existing;
        return finish(row, 0);
    }
    const int key =
        nextGeographyKey(self.RunConnexion(),
                         QStringLiteral("select max(CD_REG) as codeReg from INS_REGION"), failed);
    if (failed)
        return finish(row, 2);
    if (!runScripted(self.RunConnexion(),
                     QStringLiteral("insert into INS_REGION (CD_REG, CODE_REG, CHEFLIEU_REG, "
                                    "TNCC_REG, NCC_REG, NCCENR_REG, CHA_REG) values (:pParam0, "
                                    ":pParam1, :pParam2, :pParam3, :pParam4, :pParam5, :pParam6)"),
                     named({key, code, chefLieu, tncc, ncc, nccenr, cha})))
        return finish(row, 2);
    cdReg = key;
    return finish(row, 0);
}

// cdReg is the key that AddRegion gave. The department is looked up by its code alone, so one that
// is there already keeps its own region, and cdDep still receives its key.
quint8 AddDepartment(TMaj& self, int cdReg, const QString& code, int actual,
                     const QString& chefLieu, int tncc, const QString& ncc, const QString& nccenr,
                     const QString& cha, int& cdDep) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout du département ") + nccenr);
    bool failed = false;
    const int existing =
        toInt(readValue(self.RunConnexion(),
                        QStringLiteral("select CD_DEP as codeDep from "
                                       "INS_DEPARTEMENT where CODE_DEP = :pParam0"),
                        named({code}), &failed));
    if (failed)
        return finish(row, 2);
    if (existing >= 1) {
        cdDep = existing;
        return finish(row, 0);
    }
    const int key = nextGeographyKey(
        self.RunConnexion(), QStringLiteral("select max(CD_DEP) as codeDep from INS_DEPARTEMENT"),
        failed);
    if (failed)
        return finish(row, 2);
    if (!runScripted(self.RunConnexion(),
                     QStringLiteral("insert into INS_DEPARTEMENT (CD_DEP, CD_REG, CODE_DEP, "
                                    "ACTUAL_DEP, CHEFLIEU_DEP, TNCC_DEP, NCC_DEP, NCCENR_DEP, "
                                    "CHA_DEP) values (:pParam0, :pParam1, :pParam2, :pParam3, "
                                    ":pParam4, :pParam5, :pParam6, :pParam7, :pParam8)"),
                     named({key, cdReg, code, actual, chefLieu, tncc, ncc, nccenr, cha})))
        return finish(row, 2);
    cdDep = key;
    return finish(row, 0);
}

namespace {

// Shared by the single add and the batch. The sixteen places are in the order of the columns, the
// key first.
const QString& communeInsert() {
    static const QString sql = QStringLiteral(
        "insert into INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, CHEFLIEU_CO, CDC_CO, RANG_CO, "
        "POLE_CO, TNCC_CO, NCC_CO, NCCENR_CO, ART_CO, CHA_CO, DT_DEBUT_CO, DT_FIN_CO, ID_POLE_CO) "
        "values (:pParam0, :pParam1, :pParam2, :pParam3, :pParam4, :pParam5, :pParam6, :pParam7, "
        ":pParam8, :pParam9, :pParam10, :pParam11, :pParam12, :pParam13, :pParam14, :pParam15)");
    return sql;
}

// Sixteen values in the order of communeInsert's columns. A pole key of 0 or less is written as
// NULL, so that it does not point to a commune that is not there.
QVariantList communeValues(int key, const TCommune& c) {
    return {
        key,          c.ComCo,     c.CdDep,    c.ActualCo,
        c.ChefLieuCo, c.CdcCo,     c.RangCo,   c.PoleCo,
        c.TnccCo,     c.NccCo,     c.NccenrCo, c.ArtCo,
        c.ChaCo,      c.DtDebutCo, c.DtFinCo,  c.IdPoleCo > 0 ? QVariant(c.IdPoleCo) : QVariant()};
}

// The same names as named gives, for a list put together at run time; it lets communeValues serve
// a single insert and a row of a batch.
Params numbered(const QVariantList& values) {
    Params p;
    for (qsizetype i = 0; i < values.size(); ++i)
        p.push_back({QStringLiteral("pParam") + QString::number(i), values[i]});
    return p;
}

int communeRow(const TCommune& c) {
    return TMaj::AddStatusRow(QStringLiteral(" Ajout de la commune ") + c.NccenrCo);
}

const QString& postalInsert() {
    static const QString sql = QStringLiteral(
        "insert into COMMUNE_PTT(COM_PTT, CD_DEP, CODE_PTT) values (:pParam0, :pParam1, "
        ":pParam2)");
    return sql;
}

} // namespace

// A commune is the same when its department and NCC_CO agree. One already there gives its key back
// and its postal codes are left as they are: the codes given are written for a new commune only.
quint8 AddCommune(TMaj& self, const TCommune& c, const QStringList& postalCodes, int& cdCo) {
    const int row = communeRow(c);
    bool failed = false;
    const int existing =
        toInt(readValue(self.RunConnexion(),
                        QStringLiteral("select CD_CO as codeCom from INS_COMMUNE where CD_DEP = "
                                       ":pParam0 and NCC_CO = :pParam1"),
                        named({c.CdDep, c.NccCo}), &failed));
    if (failed)
        return finish(row, 2);
    if (existing >= 1) {
        cdCo = existing;
        return finish(row, 0);
    }
    const int key =
        nextGeographyKey(self.RunConnexion(),
                         QStringLiteral("select max(CD_CO) as codeCom from INS_COMMUNE"), failed);
    if (failed)
        return finish(row, 2);
    if (!runScripted(self.RunConnexion(), communeInsert(), numbered(communeValues(key, c))))
        return finish(row, 2);
    // Set before the postal codes, since the commune is in the table from here on whatever becomes
    // of them.
    cdCo = key;
    quint8 result = 0;
    // A refused postal code sets the result to 2 and the others are still tried; the commune
    // stays.
    for (const QString& code : postalCodes)
        if (!runScripted(self.RunConnexion(), postalInsert(), named({key, c.CdDep, code})))
            result = 2;
    return finish(row, result);
}

// Works out the keys in memory from one read, writes the new communes in one batch, then their
// postal codes. The keys are not handed back to the caller, unlike AddCommune's cdCo, and oneByOne
// drops them likewise.
quint8 AddCommunes(TMaj& self, const std::vector<TCommuneAdd>& communes) {
    const auto oneByOne = [&] {
        quint8 result = 0;
        for (const TCommuneAdd& a : communes) {
            int key = 0;
            result = TMaj::CombineResults(result, AddCommune(self, a.Commune, a.PostalCodes, key));
        }
        return result;
    };
    // A failed batch is undone only under the step's transaction: elsewhere one by one.
    if (communes.size() < 2 || self.IsScriptOnly() || self.Kind() != ado::tbPostGre ||
        !self.RunConnexion().Data || !self.RunConnexion().Data->ADOCnx.inTransaction())
        return oneByOne();
    // The departments' communes and the highest key, in one read.
    std::set<int> departments;
    for (const TCommuneAdd& a : communes)
        departments.insert(a.Commune.CdDep);
    QStringList places;
    Params params;
    for (const int d : departments) {
        places << QStringLiteral(":pParam") + QString::number(params.size());
        params.push_back({places.back().mid(1), d});
    }
    Rows found;
    // The first column tells the two parts apart: 0 for a commune and 1 for the single row with
    // the highest key. The loop below works whichever comes first, so no ORDER BY is needed. The
    // highest key is that of the whole table, not of the departments read.
    if (!readRows(self.RunConnexion(),
                  QStringLiteral("select 0, CD_CO, CD_DEP, NCC_CO from INS_COMMUNE where CD_DEP in "
                                 "(") +
                      places.join(QStringLiteral(", ")) +
                      QStringLiteral(") union all select 1, max(CD_CO), null, null from "
                                     "INS_COMMUNE"),
                  params, found)) {
        TStatementMessages::Take();
        TakeLastStatementError();
        return oneByOne();
    }
    // The first row of a department and name answers, as the lookup one by one.
    std::map<std::pair<int, QString>, int> keys;
    int highest = 0;
    for (const QVariantList& r : found) {
        if (toInt(r.value(0)) == 1)
            highest = toInt(r.value(1));
        else if (!r.value(3).isNull())
            keys.insert({{toInt(r.value(2)), r.value(3).toString()}, toInt(r.value(1))});
    }
    std::vector<QVariantList> inserts;
    std::vector<QVariantList> postal;
    std::vector<size_t> postalOwner;
    for (size_t i = 0; i < communes.size(); ++i) {
        const TCommune& c = communes[i].Commune;
        // A reference into the map: the new key is stored for the pair as it is given, so a second
        // entry with the same department and name finds it and writes nothing. With a highest key
        // of 500, two new communes take 501 and 502.
        int& key = keys[{c.CdDep, c.NccCo}];
        if (key < 1) {
            key = ++highest;
            inserts.push_back(communeValues(key, c));
            for (const QString& code : communes[i].PostalCodes) {
                postal.push_back({key, c.CdDep, code});
                postalOwner.push_back(i);
            }
        }
    }
    // Three cases: one new commune goes alone, as togetherAtOnce refuses a list of one; several go
    // in a batch; with none there is nothing to write and nothing can fail.
    if (inserts.size() == 1
            ? !runScripted(self.RunConnexion(), communeInsert(), numbered(inserts.front()))
        : inserts.size() > 1 ? togetherAtOnce(self, communeInsert(), inserts) < 0
                             : false) {
        // Undone with the step's savepoint: each as alone.
        if (inserts.size() == 1) {
            // Needed for the single insert only, as togetherAtOnce drops the messages of its own
            // failure.
            TStatementMessages::Take();
            TakeLastStatementError();
        }
        return oneByOne();
    }
    // The rows are opened together, ahead of the postal codes, and closed below once it is known
    // which codes were refused.
    std::vector<int> rows;
    for (const TCommuneAdd& a : communes)
        rows.push_back(communeRow(a.Commune));
    // The postal codes of the new communes; a refused one fails its commune only.
    std::vector<quint8> results(communes.size(), 0);
    // The callback receives the place of a refused row in postal, and postalOwner turns it into
    // the commune's place. With two codes for the first commune and one for the second,
    // postalOwner is 0, 0, 1, so a refusal at 2 marks the second commune.
    self.ExecuteEachRow(postalInsert(), postal, [&](size_t i) { results[postalOwner[i]] = 2; });
    quint8 result = 0;
    for (size_t i = 0; i < communes.size(); ++i)
        result = TMaj::CombineResults(result, finish(rows[i], results[i]));
    return result;
}

// Opens no status row: the caller gets the result alone. A commune not found gives 0, as there is
// nothing to set. Otherwise the one code given replaces whatever codes the commune had, and 1400
// is written as "01400".
quint8 SetCommunePostalCode(TMaj& self, int comCo, int cdDep, int postalCode) {
    bool failed = false;
    const int key = toInt(readValue(self.RunConnexion(),
                                    QStringLiteral("select CD_CO from INS_COMMUNE where COM_CO = "
                                                   ":pParam0 and CD_DEP = :pParam1"),
                                    named({comCo, cdDep}), &failed));
    if (failed)
        return 2;
    if (key == 0)
        return 0;
    // Old codes go before the new one comes in, since the delete takes the commune's rows without
    // looking at the code and would remove the new one too. The insert is tried even if the delete
    // failed, and either failure gives 2.
    const bool deleted = runScripted(
        self.RunConnexion(), QStringLiteral("delete from COMMUNE_PTT where COM_PTT = :pParam0"),
        named({key}));
    // Postal codes are texts of five digits: a leading zero is kept.
    const bool inserted = runScripted(
        self.RunConnexion(),
        QStringLiteral("insert into COMMUNE_PTT (CD_DEP, CODE_PTT, COM_PTT) values (:pParam0, "
                       ":pParam1, :pParam2)"),
        named({cdDep, QStringLiteral("%1").arg(postalCode, 5, 10, QLatin1Char('0')), key}));
    return deleted && inserted ? 0 : 2;
}

// The commune is found by POLE_CO and both of its names are replaced. No status row is opened
// here; an unknown commune gives 0 and a failed read or update 2.
quint8 RenameCommune(TMaj& self, const QString& poleCo, const QString& ncc, const QString& nccenr) {
    bool failed = false;
    const int key =
        toInt(readValue(self.RunConnexion(),
                        QStringLiteral("select CD_CO from INS_COMMUNE where POLE_CO = :pParam0"),
                        named({poleCo}), &failed));
    if (failed)
        return 2;
    if (key < 1)
        return 0;
    return runScripted(self.RunConnexion(),
                       QStringLiteral("update INS_COMMUNE set NCC_CO = :pParam0, NCCENR_CO = "
                                      ":pParam1 where CD_CO = :pParam2"),
                       named({ncc, nccenr, key}))
               ? 0
               : 2;
}

} // namespace dbupgrade::jorvane
