// The step to 20: one key a census record, case files for the requests of the online services
// and for the census exports, the nationalities' INSEE codes.
#include "UMajMarvost.h"

#include "../UStatementMessages.h"

#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UStepTransaction.h"
#include "UTable.h"
#include "UWorkIndexes.h"

#include <set>

namespace dbupgrade {

using namespace ado;

namespace {

// Only a value that is missing or null counts; an empty text is a value like any other here.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Reads a key through its text and a double, so that a number given as text or with decimals, such
// as 12.0, still yields 12. A null or unreadable value yields 0, the same as a real 0, so callers
// for whom the difference matters test isNull first. A double holds the ten-digit keys of these
// tables exactly.
qlonglong key(const QVariant& v) {
    return qlonglong(v.toString().toDouble());
}

// The columns of DOSSIER_REC in the order the table is created with. UpdateToVersion20 derives
// each type from the name, so a column added here gets its type from its prefix, or else falls to
// the 256-character text.
const char* const caseColumns[] = {"ID_DOSSIER", "ID_RECENSE",  "TYPE_DOSSIER", "DESCR_DOSSIER",
                                   "DT_DOSSIER", "REF_INTERNE", "REF_EXTERNE",  "DT_ENREG",
                                   "HR_ENREG",   "WHO_ENREG",   "OBS_ENREG",    "DT_MODIF",
                                   "HR_MODIF",   "WHO_MODIF",   "OBS_MODIF",    "DT_CLOTURE",
                                   "HR_CLOTURE", "WHO_CLOTURE", "OBS_CLOTURE"};

} // namespace

// Copies the whole result into memory, so that callers can update the very table they read without
// an open query on it. The list is cleared before the query runs: after a failure it is empty, and
// a loop over it does nothing.
bool TMajMarvost::ReadRows(int row, const QString& sql, int columns,
                           std::vector<QVariantList>& rows) {
    rows.clear();
    TRequete q(RunConnexion());
    q.ShowErrors = false;
    q.SetSql(sql);
    // The guard learns the outcome before anything else happens, on success and on failure alike.
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok) {
        AddErrorDetails(row);
        return false;
    }
    for (; !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.FieldValueAt(i);
        rows.push_back(r);
    }
    return true;
}

// Reads the records whose number is shared, sorted by number, leaves the first of each group its
// number and gives the others new ones above the highest. With numbers 5, 5, 5, 8, 8 and a highest
// of 20, the first 5 and the first 8 stay and the other three become 21, 22 and 23. A record
// without a number never satisfies the IN and is not touched. Returns 0, or 2 on failure.
quint8 TMajMarvost::SplitSharedKeys(bool together) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des identifiants multiples"));
    // Each further record of a key is updated by itself alone, so that nulls and records
    // equal in every column are renumbered too.
    QString identity;
    // The condition that finds a record again from its identity. Its value is :pParam1 because
    // :pParam0 is the new number in every update below. A PostgreSQL ctid changes when its record
    // is updated; each record is updated once at most, so the ones read at the start stay valid
    // for the records still to come.
    QString match;
    switch (Kind()) {
    case tbSQLite:
        identity = QStringLiteral("rowid");
        match = QStringLiteral("rowid = :pParam1");
        break;
    case tbPostGre:
        identity = QStringLiteral("CAST(ctid AS TEXT)");
        match = QStringLiteral("ctid = CAST(:pParam1 AS tid)");
        break;
    case tbOracle:
        identity = QStringLiteral("ROWIDTOCHAR(ROWID)");
        match = QStringLiteral("ROWID = CHARTOROWID(:pParam1)");
        break;
    // Other servers leave the identity empty: the read then has five columns instead of six, and
    // records are found again by their values.
    default:
        break;
    }
    std::vector<QVariantList> rows;
    const QString select =
        QStringLiteral("SELECT CL_R, NM_R, PN_R, DTN_R, ID_COM") +
        (identity.isEmpty() ? QString() : QStringLiteral(", ") + identity) +
        QStringLiteral(" FROM RECENSE WHERE CL_R IN (SELECT CL_R FROM RECENSE GROUP BY CL_R "
                       "HAVING COUNT(*) >1) ORDER BY CL_R, DTN_R DESC") +
        // The latest birth date keeps the key; SQLite already puts nulls last.
        (Kind() == tbPostGre || Kind() == tbOracle ? QStringLiteral(" NULLS LAST") : QString());
    quint8 result = 0;
    // After a failed read the list is empty, so no update is built or sent and only the row's
    // result is set.
    if (!ReadRows(row, select, identity.isEmpty() ? 5 : 6, rows))
        result = 2;
    // A record whose site is unique under its number is updated by number and site (a script
    // that replays on a copy); the physical row only for records alike in both.
    auto siteIsUnique = [&](const QVariantList& r) {
        // An equality with a null site would match no record, so such a record is never updated by
        // site.
        if (isNull(r.at(4)))
            return false;
        // The count includes the record itself, hence the test for exactly 1. The record that
        // keeps the number is among the rows too, so an update by number and site cannot reach it.
        // With number 7 at sites 3, 3 and 4, the record of site 4 can go by site, while the second
        // one of site 3 needs its row identity.
        int same = 0;
        for (const QVariantList& o : rows)
            same +=
                key(o.at(0)) == key(r.at(0)) && !isNull(o.at(4)) && key(o.at(4)) == key(r.at(4));
        return same == 1;
    };
    // Each further record's update, its new number (the first value) set when it is sent.
    std::vector<TWrite> updates;
    // The number of the current group; invalid until the first record, which therefore always
    // starts a group.
    QVariant previous;
    for (const QVariantList& r : rows) {
        if (result == 2)
            break;
        // The first record of each number keeps it, and the sort of the read decides which one
        // that is.
        if (!previous.isValid() || key(previous) != key(r.at(0))) {
            previous = r.at(0);
            continue;
        }
        // The first value of each update stays empty here. It is filled in when the update is
        // sent, because the new number depends on the updates before it.
        if (siteIsUnique(r)) {
            updates.push_back({QStringLiteral("UPDATE RECENSE SET CL_R = :pParam0 WHERE CL_R = "
                                              ":pParam1 AND ID_COM = :pParam2"),
                               {QVariant(), r.at(0), r.at(4)}});
        } else if (!identity.isEmpty()) {
            updates.push_back({QStringLiteral("UPDATE RECENSE SET CL_R = :pParam0 WHERE ") + match,
                               {QVariant(), r.at(5)}});
        } else {
            // Without a row identity: the four values, a null matching a null.
            QString where = QStringLiteral(" WHERE CL_R = :pParam1");
            QVariantList values{QVariant(), r.at(0)};
            const char* const names[] = {"NM_R", "PN_R", "DTN_R"};
            // The placeholder's number is the size of the list before the value is added, so that
            // a null column leaves no gap. When PN_R is null, NM_R takes :pParam2 and DTN_R takes
            // :pParam3.
            for (int i = 0; i < 3; ++i) {
                if (isNull(r.at(i + 1))) {
                    where += QStringLiteral(" AND ") + QString::fromLatin1(names[i]) +
                             QStringLiteral(" IS NULL");
                } else {
                    where += QStringLiteral(" AND ") + QString::fromLatin1(names[i]) +
                             QStringLiteral(" = :pParam") + QString::number(values.size());
                    values << r.at(i + 1);
                }
            }
            updates.push_back(
                {QStringLiteral("UPDATE RECENSE SET CL_R = :pParam0") + where, values});
        }
    }
    // From `from` on, each record's next number read just before its update; the first failure
    // stops them.
    auto oneByOne = [&](size_t from) {
        // The next number has to be read again for each record, since the update just made has
        // raised the highest one. The values are copied, so the prepared list itself stays without
        // numbers.
        for (size_t i = from; i < updates.size(); ++i) {
            QVariantList values = updates[i].Values;
            values[0] = NextKey(QStringLiteral("RECENSE"), QStringLiteral("CL_R"));
            if (!Execute(updates[i].Sql, values)) {
                AddErrorDetails(row);
                result = 2;
                return;
            }
        }
    };
    // With fewer than two updates there is nothing to group, and with none at all no number is
    // read.
    if (!together || Kind() != tbPostGre || IsScriptOnly() || updates.size() < 2) {
        oneByOne(0);
    } else {
        // Each update takes one record to one past the highest number: the numbers follow on
        // from the first one read.
        const int first = NextKey(QStringLiteral("RECENSE"), QStringLiteral("CL_R"));
        size_t last = 0; // the last update whose number one by one would have read
        // Sends each run of neighbouring updates with the same statement text as one batch. The
        // order of the list is kept: statements A, A, B, A make three batches, not two.
        for (size_t at = 0; at < updates.size() && result != 2;) {
            size_t end = at;
            std::vector<QVariantList> batch;
            for (; end < updates.size() && updates[end].Sql == updates[at].Sql; ++end) {
                batch.push_back(updates[end].Values);
                // The number follows from the place in the whole list, not in the batch. With a
                // first number of 101 and batches of two and one, the records get 101, 102 and
                // 103.
                batch.back()[0] = first + int(end);
            }
            // Two answers need more work: -2 starts again one by one with fresh numbers, and -1
            // sends each update by itself with the number it already has. With any other the batch
            // is done.
            const int sent = ExecuteRowsCounted(updates[at].Sql, batch);
            if (sent == -2) {
                // Undone: one by one again from the group's first record, as without groups,
                // the group's error left out of the report.
                TStatementMessages::Take();
                TakeLastStatementError();
                oneByOne(at);
                // A value past the list means that the one-by-one updates have read their own
                // numbers, so the counter is left alone below.
                last = updates.size();
                break;
            }
            // On a failure the end of the group is moved to just after the failing record. This
            // stops the loop and lets `last` point at the last update tried.
            for (size_t i = at; sent == -1 && i < end; ++i)
                if (!Execute(updates[i].Sql, batch[i - at])) {
                    AddErrorDetails(row);
                    result = 2;
                    end = i + 1;
                }
            // With a first number of 101 and three updates, `last` ends at 2 and the counter is
            // set to 102, the highest number before the third record took 103.
            last = end - 1;
            at = end;
        }
        // The key counter as the last record's own reading leaves it.
        if (last < updates.size() && MajServices().Fonctions)
            MajServices().Fonctions->SetKeyCounter(QStringLiteral("RECENSE"),
                                                   first + int(last) - 1);
    }
    SetRowResult(row, result);
    return result;
}

// Moves the keys in two passes, since new and old keys may overlap. For the pairs (1, 2) and (2,
// 1) with a next key of 3, the first pass turns 2 into 3 and 1 into 4, the second 3 into 1 and 4
// into 2. Rows outside the pairs stay where they are: a caller must see to it that none of them
// holds a new key. In a table where a key occurs on several rows, all of them move together.
bool TMajMarvost::Renumber(const QString& table, const QString& column,
                           const std::vector<std::pair<qlonglong, qlonglong>>& keys) {
    if (keys.empty())
        return true;
    // The temporary keys start above the highest key of the column and above every old and new key
    // of the pairs, so that they meet none of them.
    qlonglong top = NextKey(table, column);
    for (const auto& [to, from] : keys)
        top = std::max({top, to + 1, from + 1});
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                        QStringLiteral(" = :pParam0 WHERE ") + column +
                        QStringLiteral(" = :pParam1");
    if (Kind() == tbPostGre && !(Services().ScriptOnly && Services().ScriptOnly())) {
        // One pass over the table each way, the keys joined from a list, in place of a search
        // of the unindexed column per key. The keys are numbers of ours, written as such.
        constexpr std::size_t perStatement = 1000;
        // The first pass must be through for all the keys before the second begins; otherwise a
        // new key could meet an old one from a later list that has not moved yet. With 2500 keys,
        // each pass takes three statements.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t at = 0; at < keys.size(); at += perStatement) {
                QStringList pairs;
                for (std::size_t i = at; i < std::min(keys.size(), at + perStatement); ++i) {
                    // The place in the list gives the temporary key, so both passes find the same
                    // one for a pair without storing it.
                    const qlonglong from = pass == 0 ? keys[i].second : top + qlonglong(i);
                    const qlonglong to = pass == 0 ? top + qlonglong(i) : keys[i].first;
                    pairs << u'(' + QString::number(from) + u',' + QString::number(to) + u')';
                }
                if (!ExecuteSql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                column + QStringLiteral(" = M.N FROM (VALUES ") + pairs.join(u',') +
                                QStringLiteral(") AS M(O, N) WHERE ") + column +
                                QStringLiteral(" = M.O")))
                    return false;
            }
        return true;
    }
    // The same two passes with one update a key: all the keys go up first, and only then does each
    // come down to its new value.
    std::vector<QVariantList> away, back;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        away.push_back({top + qlonglong(i), keys[i].second});
        back.push_back({keys[i].first, top + qlonglong(i)});
    }
    return ExecuteRows(sql, away) && ExecuteRows(sql, back);
}

// True with `off` still false means that there was nothing to take off: another server, a script
// run, or no such constraint. RecordLinkOn then has nothing to put back.
bool TMajMarvost::RecordLinkOff(int row, bool& off) {
    off = false;
    if (Kind() != tbPostGre || IsScriptOnly() ||
        !ConstraintExists(QStringLiteral("DOSSIER_REC"), QStringLiteral("FK_DOSSIER_RECENSE")))
        return true;
    if (!ExecuteSql(QStringLiteral("ALTER TABLE DOSSIER_REC DROP CONSTRAINT FK_DOSSIER_RECENSE"))) {
        if (row >= 0)
            AddErrorDetails(row);
        return false;
    }
    off = true;
    return true;
}

// Making the constraint checks every case file already in the table: one whose ID_RECENSE has no
// census record makes it fail, while one with a null ID_RECENSE passes. A link that was not taken
// off counts as success.
bool TMajMarvost::RecordLinkOn(int row, bool off) {
    if (!off || ExecuteSql(QStringLiteral("ALTER TABLE DOSSIER_REC ADD CONSTRAINT "
                                          "FK_DOSSIER_RECENSE FOREIGN KEY (ID_RECENSE) REFERENCES "
                                          "RECENSE (CL_R)")))
        return true;
    if (row >= 0)
        AddErrorDetails(row);
    return false;
}

// The old key of a pair is matched with the record number CL_R, which stays as it is; only
// ID_DOSSIER is written. All the files of a record get the same case file.
bool TMajMarvost::LinkFiles(const std::vector<std::pair<qlonglong, qlonglong>>& keys) {
    std::vector<QVariantList> links;
    for (const auto& [to, old] : keys)
        links.push_back({to, old});
    return ExecuteRows(
        QStringLiteral("UPDATE RM_FICHIERS SET ID_DOSSIER = :pParam0 WHERE CL_R = :pParam1"),
        links);
}

// Builds one list of moves and applies it to the three tables alike, so that statuses and
// addresses keep pointing at their message. It opens no transaction: the callers hold one, which
// covers a failure between two tables.
bool TMajMarvost::RenumberMessages(const std::vector<std::pair<qlonglong, qlonglong>>& keys) {
    if (keys.empty())
        return true;
    // A message left out of the renumbering whose key falls among the new ones moves above
    // every key first, with its statuses and addresses, so that no two messages share a key.
    qlonglong low = keys.front().first, high = low, top = 0;
    std::set<qlonglong> renumbered;
    // The range from `low` to `high` covers the new keys only, and the set holds the old ones.
    // Both callers number without gaps, so each key in the range really is a new one.
    for (const auto& [to, from] : keys) {
        low = std::min(low, to);
        high = std::max(high, to);
        top = std::max({top, to + 1, from + 1});
        renumbered.insert(from);
    }
    const struct {
        const char* Table;
        const char* Column;
    } tables[] = {
        {"QNT_MESSAGE", "QNT_ID"}, {"QNT_STATUT", "IDREC_QNTST"}, {"QNT_ADRESSE", "IDMESSAGE"}};
    // A set, because the same key may turn up in all three tables and must get a single new one.
    std::set<qlonglong> inTheWay;
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.Table), column = QString::fromLatin1(t.Column);
        // Raised over the highest key of each table before any key is handed out, since a status
        // or an address may have a higher key than any message.
        top = std::max<qlonglong>(top, NextKey(table, column));
        std::vector<QVariantList> found;
        if (!ReadRows(-1,
                      QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") +
                          table + QStringLiteral(" WHERE ") + column +
                          QStringLiteral(" BETWEEN %1 AND %2").arg(low).arg(high),
                      1, found))
            return false;
        for (const QVariantList& r : found)
            if (!renumbered.count(key(r.at(0))))
                inTheWay.insert(key(r.at(0)));
    }
    std::vector<std::pair<qlonglong, qlonglong>> all = keys;
    // For the pairs (1, 40) and (2, 41), a message outside the list with key 2 stands in the way;
    // with 50 as the highest key of the three tables it moves to 51, as the pair (51, 2).
    for (const qlonglong k : inTheWay)
        all.emplace_back(top++, k);
    for (const auto& t : tables)
        if (!Renumber(QString::fromLatin1(t.Table), QString::fromLatin1(t.Column), all))
            return false;
    return true;
}

// Opens a case file for each row read with status 14, closes those with status 100, then renumbers
// the messages to their case file numbers. `listed` returns the number of case files, which is
// also the highest number given; it stays 0 when an earlier run has done the work.
quint8 TMajMarvost::RequestCaseFiles(int& listed) {
    listed = 0;
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des dossiers QNT"));
    const int done = CountRowsSql(
        QStringLiteral("SELECT * FROM RM_DIV WHERE CODE = '_DBUPGRADE20_DOSSIERSRCO'"));
    // The flag row in RM_DIV keeps a second run from emptying the table and renumbering messages
    // that already have their new keys.
    if (done > 0) {
        SetRowResult(row, 0);
        return 0;
    }
    // The case files, the renumbering and the flag row take effect together.
    TStepTransaction transaction(RunConnexion(), QStringLiteral("rc20_tx_"));
    quint8 result = 0;
    // Emptied first because the numbers below start at 1 and would meet the ones already there.
    if (TableExists(QStringLiteral("DOSSIER_REC")))
        result = TruncateTable(QStringLiteral("DOSSIER_REC"));
    // Both forms are outer joins, but the condition on ETAT_QNTST that follows leaves out the
    // messages without a status.
    const QString from =
        Kind() == tbOracle
            ? QStringLiteral(
                  " FROM QNT_MESSAGE M, QNT_STATUT S WHERE M.QNT_ID = S.IDREC_QNTST(+) AND")
            : QStringLiteral(" FROM QNT_MESSAGE M LEFT JOIN QNT_STATUT S ON M.QNT_ID = "
                             "S.IDREC_QNTST WHERE");
    std::vector<QVariantList> opened;
    if (result != 2 &&
        !ReadRows(row,
                  QStringLiteral("SELECT M.QNT_ID, M.FLOWTYPE, M.DTENREG, M.NUMEROTELEDEMARCHE, "
                                 "S.DTETAT_QNTST, M.MESSAGEID") +
                      from +
                      QStringLiteral(" S.ETAT_QNTST = 14 ORDER BY M.DTENREG, S.DTETAT_QNTST"),
                  6, opened))
        result = 2;
    std::vector<std::pair<qlonglong, qlonglong>> keys;
    std::vector<QVariantList> files;
    // The sort by registration date gives the oldest request number 1. The message's key is
    // written as the case file's record, so the old keys in `keys` are census record numbers as
    // well.
    for (const QVariantList& r : opened) {
        const qlonglong number = qlonglong(keys.size()) + 1;
        keys.emplace_back(number, key(r.at(0)));
        files.push_back({number, key(r.at(0)), 1,
                         QStringLiteral("Dossier QNT - ") + r.at(1).toString(), r.at(2), r.at(5),
                         r.at(3), r.at(4), QStringLiteral("QNT")});
    }
    if (result != 2 &&
        !ExecuteRows(
            QStringLiteral("INSERT INTO DOSSIER_REC (ID_DOSSIER, ID_RECENSE, TYPE_DOSSIER, "
                           "DESCR_DOSSIER, DT_DOSSIER, REF_INTERNE, REF_EXTERNE, DT_ENREG, "
                           "WHO_ENREG) VALUES (:pParam0, :pParam1, :pParam2, :pParam3, "
                           ":pParam4, :pParam5, :pParam6, :pParam7, :pParam8)"),
            files)) {
        AddErrorDetails(row);
        result = 2;
    }
    listed = int(opened.size());
    // Read before the renumbering, while QNT_ID still equals the ID_RECENSE just written;
    // afterwards the closings would look for the wrong records.
    std::vector<QVariantList> closed;
    if (result != 2 &&
        !ReadRows(row,
                  QStringLiteral("SELECT M.QNT_ID, M.FLOWTYPE, M.NUMEROTELEDEMARCHE, "
                                 "S.DTETAT_QNTST") +
                      from + QStringLiteral(" S.ETAT_QNTST = 100"),
                  4, closed))
        result = 2;
    std::vector<QVariantList> closings;
    // The description is put together exactly as for the opening, since the update compares it. A
    // message without a NUMEROTELEDEMARCHE closes nothing, as an equality with null is never true.
    for (const QVariantList& r : closed)
        closings.push_back({r.at(3), QStringLiteral("QNT"), key(r.at(0)),
                            QStringLiteral("Dossier QNT - ") + r.at(1).toString(), r.at(2)});
    if (result != 2 &&
        !ExecuteRows(QStringLiteral("UPDATE DOSSIER_REC SET DT_CLOTURE = :pParam0, WHO_CLOTURE = "
                                    ":pParam1 WHERE ID_RECENSE = :pParam2 AND DESCR_DOSSIER = "
                                    ":pParam3 AND REF_EXTERNE = :pParam4"),
                     closings)) {
        AddErrorDetails(row);
        result = 2;
    }
    if (result != 2) {
        // Each part runs only if the one before it succeeded, so the flag row is written last and
        // only for complete work.
        bool ok = RenumberMessages(keys) && LinkFiles(keys);
        ok = ok && ExecuteSql(QStringLiteral("INSERT INTO RM_DIV (CODE, VALEUR) VALUES "
                                             "('_DBUPGRADE20_DOSSIERSRCO', 1)"));
        if (!ok) {
            AddErrorDetails(row);
            result = 2;
        }
    }
    transaction.End(result);
    SetRowResult(row, result);
    return result;
}

// Does for the PECOTO messages what RequestCaseFiles does for the requests, under a flag of its
// own, so that either part can be done without the other. These case files have type 2 and no
// ID_RECENSE, which leaves them outside the link to the census records.
quint8 TMajMarvost::ExportCaseFiles(int listed) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des dossiers QNT"));
    const int done = CountRowsSql(
        QStringLiteral("SELECT * FROM RM_DIV WHERE CODE = '_DBUPGRADE20_DOSSIERSPECOTO'"));
    if (done > 0) {
        SetRowResult(row, 0);
        return 0;
    }
    TStepTransaction transaction(RunConnexion(), QStringLiteral("rc20p_tx_"));
    quint8 result = 0;
    std::vector<QVariantList> rows;
    if (!ReadRows(row,
                  QStringLiteral("SELECT M.QNT_ID, M.FLOWTYPE, M.DTENREG, M.MESSAGEID FROM "
                                 "QNT_MESSAGE M WHERE M.FLOWTYPE = 'PECOTO' ORDER BY DTENREG, "
                                 "MESSAGEID"),
                  4, rows))
        result = 2;
    // After the case files of the requests, also when these were made by an earlier run.
    const qlonglong first = std::max<qlonglong>(
        listed, NextKey(QStringLiteral("DOSSIER_REC"), QStringLiteral("ID_DOSSIER")) - 1);
    std::vector<std::pair<qlonglong, qlonglong>> keys;
    std::vector<QVariantList> files;
    for (const QVariantList& r : rows) {
        const qlonglong number = first + qlonglong(keys.size()) + 1;
        keys.emplace_back(number, key(r.at(0)));
        // Registered when the message came in: the export gives no other date.
        files.push_back({number, 2, QStringLiteral("Dossier QNT - ") + r.at(1).toString(), r.at(2),
                         r.at(3), r.at(2), QStringLiteral("QNT")});
    }
    if (result != 2 &&
        !ExecuteRows(QStringLiteral("INSERT INTO DOSSIER_REC (ID_DOSSIER, TYPE_DOSSIER, "
                                    "DESCR_DOSSIER, DT_DOSSIER, REF_INTERNE, DT_ENREG, WHO_ENREG) "
                                    "VALUES (:pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                                    ":pParam5, :pParam6)"),
                     files)) {
        AddErrorDetails(row);
        result = 2;
    }
    if (result != 2) {
        // The statuses and addresses follow their message.
        bool ok = RenumberMessages(keys) && LinkFiles(keys);
        ok = ok && ExecuteSql(QStringLiteral("INSERT INTO RM_DIV (CODE, VALEUR) VALUES "
                                             "('_DBUPGRADE20_DOSSIERSPECOTO', 1)"));
        if (!ok) {
            AddErrorDetails(row);
            result = 2;
        }
    }
    transaction.End(result);
    SetRowResult(row, result);
    return result;
}

// The order matters: shared numbers are split before the primary key, which needs them unique; the
// key comes before the link from DOSSIER_REC, which refers to it; and the requests come before the
// exports, which number after them. A result of 2 makes the later parts be skipped, but the step
// is still closed by EndStep.
quint8 TMajMarvost::UpdateToVersion20() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 20"), 20);
    const QString rec = QStringLiteral("RECENSE");
    quint8 result = SplitSharedKeys();
    if (result == 0) {
        // The old key may exist under either name, so both are dropped before the new one is
        // added.
        DropConstraint(rec, QStringLiteral("PK_RECENSE"));
        DropConstraint(rec, QStringLiteral("PK_RECENSE2"));
        // Done between the old key and the new one, because SQL Server does not let a column's
        // type change while a primary key holds it.
        if (Kind() == tbSQLServer)
            Combine(result, ModifyColumnType(rec, QStringLiteral("CL_R"), TdbType::NumberType(10)));
        // Combined: a failed change stays a failure.
        Combine(result, AddPrimaryKey(rec, QStringLiteral("CL_R"), QStringLiteral("PK_REC")));
    }
    if (result != 2) {
        TTable t(QStringLiteral("DOSSIER_REC"));
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        // Dates and times are texts of 8 characters. What no test catches, that is the
        // description, the references and the remarks, gets 256. Only ID_DOSSIER is made NOT NULL,
        // as the primary key requires; ID_RECENSE has to accept null for the export case files.
        for (const char* c : caseColumns) {
            const QString name = QString::fromLatin1(c);
            QString type;
            if (name == u"ID_DOSSIER" || name == u"ID_RECENSE")
                type = TdbType::NumberType(10);
            else if (name == u"TYPE_DOSSIER")
                type = TdbType::NumberType(4);
            else if (name.startsWith(u"DT_") || name.startsWith(u"HR_"))
                type = TdbType::VarCharType(8);
            else if (name.startsWith(u"WHO_"))
                type = TdbType::VarCharType(100);
            else
                type = TdbType::VarCharType(256);
            if (name == u"ID_DOSSIER")
                t.AddColumnConstraint(name, type, QStringLiteral("NOT NULL"));
            else
                t.AddColumn(name, type);
        }
        Combine(result, CreateTable(t));
        AddPrimaryKey(QStringLiteral("DOSSIER_REC"), QStringLiteral("ID_DOSSIER"),
                      QStringLiteral("PK_DOSSIER_REC"));
        AddForeignKey(QStringLiteral("DOSSIER_REC"), QStringLiteral("ID_RECENSE"),
                      QStringLiteral("FK_DOSSIER_RECENSE"), rec, QStringLiteral("CL_R"));
    }
    SetProgress(30);
    if (result != 2)
        Combine(result, AddColumn(QStringLiteral("RM_FICHIERS"), QStringLiteral("ID_DOSSIER"),
                                  TdbType::NumberType(10)));
    if (result != 2) {
        // The messages are renumbered before their addresses, so for a while addresses point at
        // keys that no longer exist. The constraint would refuse this and is made again once both
        // have moved.
        DropConstraint(QStringLiteral("QNT_ADRESSE"), QStringLiteral("FK_QNT_ID"));
        // The renumbering and the closings look rows up one key at a time by columns a site
        // keeps no index on: an index each for the run keeps the step linear in its rows.
        const bool runIndexes = Kind() == tbSQLite || Kind() == tbPostGre;
        struct RunIndex {
            const char* Name;
            const char* Table;
            const char* Column;
        };
        static const RunIndex runIndex[] = {{"IDX_RC20_QNT_STATUT", "QNT_STATUT", "IDREC_QNTST"},
                                            {"IDX_RC20_QNT_ADRESSE", "QNT_ADRESSE", "IDMESSAGE"},
                                            {"IDX_RC20_DOSSIER_REC", "DOSSIER_REC", "ID_RECENSE"},
                                            {"IDX_RC20_RM_FICHIERS", "RM_FICHIERS", "CL_R"}};
        TWorkIndexes work(*this, TWorkIndexOptions{.OnlyExistingTables = true});
        // On PostgreSQL the statistics are refreshed after each index that was really added, so
        // that the planner can weigh it for the updates that follow.
        if (runIndexes)
            for (const RunIndex& i : runIndex)
                if (work.Add(QLatin1String(i.Name), QLatin1String(i.Table),
                             QLatin1String(i.Column)) &&
                    Kind() == tbPostGre)
                    ExecuteSql(QStringLiteral("ANALYZE ") + QLatin1String(i.Table));
        int listed = 0;
        bool off = false;
        // Taken off before the first case file goes in and put back after the last, so that both
        // parts share a single check. Details of a failure go under the step's head row.
        if (!RecordLinkOff(head, off))
            Combine(result, 2);
        if (result != 2)
            Combine(result, RequestCaseFiles(listed));
        if (result != 2)
            Combine(result, ExportCaseFiles(listed));
        if (result != 2 && !RecordLinkOn(head, off))
            Combine(result, 2);
        // From here to the end of the block nothing depends on the result: the work indexes go and
        // the addresses' constraint is made again after a failure too.
        work.Drop();
        AddForeignKey(QStringLiteral("QNT_ADRESSE"), QStringLiteral("IDMESSAGE"),
                      QStringLiteral("FK_QNT_ID"), QStringLiteral("QNT_MESSAGE"),
                      QStringLiteral("QNT_ID"));
    }
    SetProgress(80);
    if (result != 2) {
        const int row = AddStatusRow(QStringLiteral(" Copie codes INSEE des nationalités"));
        quint8 r = 0;
        // Copies CL_P up to 424 and for 501 and 502: 424 is copied, while 425 to 500, 503 and
        // above, and a null CL_P keep the CL_NAT they have.
        if (!ExecuteSql(QStringLiteral(
                "UPDATE NATION SET CL_NAT = CL_P WHERE CL_P <= 424 OR CL_P in (501,502)"))) {
            AddErrorDetails(row);
            r = 2;
        }
        SetRowResult(row, r);
        Combine(result, r);
    }
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.02.00"), 20);
}

} // namespace dbupgrade
