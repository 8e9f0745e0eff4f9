// Rights, groups and application rows of the updater base class.
#include "UMaj.h"
#include "UMajReports.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMajInternal_p.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <QRegularExpression>
#include <QSet>
#include <map>
#include <set>

namespace dbupgrade {

using namespace ado;

namespace {

// How a right of the older ELEMENTS table is written: a new code inserted, a known one given its
// label, and its description when one is given.
struct TRightWrite {
    // Values go with the parameter numbers, not with the places in the text: Values[i] belongs to
    // :pParam<i>.
    QString Sql;
    QVariantList Values;
};

// Gives one of three statements. In the longer update the description stands second in the text
// but is :pParam2, because the code is :pParam1 in both updates; its values are therefore label,
// code, description. The insert takes code, label, description. AddOrUpdateRights compares the
// texts to find rights it can send together, so equal cases must give equal texts.
TRightWrite rightWrite(bool known, const QVariant& code, const QVariant& label,
                       const QVariant& description) {
    if (!known)
        return {QStringLiteral("INSERT INTO ELEMENTS (APPLI_NI, DES_NI,DESC_NI) VALUES "
                               "(:pParam0, :pParam1, :pParam2)"),
                {code, label, description}};
    // A null or invalid description leaves the stored one alone. An empty text that is not null
    // counts as given and overwrites it.
    if (!description.isNull() && description.isValid())
        return {QStringLiteral("Update ELEMENTS set DES_NI= :pParam0 ,DESC_NI= :pParam2 "
                               "WHERE APPLI_NI = :pParam1"),
                {label, code, description}};
    return {QStringLiteral("Update ELEMENTS set DES_NI= :pParam0 WHERE APPLI_NI = :pParam1"),
            {label, code}};
}
// Without a connection the answer is false, which sends the callers to their branch for the older
// tables.
bool has(const TRunConnexion& run, const char* table) {
    return run.Connexion && run.Connexion->TableExists(QLatin1String(table));
}
// Requires MajServices().Fonctions to be set before a method here looks up or takes a key.
cFonctionsSql& fonctions() {
    return *MajServices().Fonctions;
}
// Opens a transaction when none is open; closes it at the end by the result.
class OwnTransaction {
public:
    // Stays passive when a transaction is already open. DeleteRight can thus run alone, with a
    // transaction of its own, or under DeleteApplication, whose object then decides for all the
    // rights at once. A closed database and script-only mode also leave it passive. own_ is read
    // back after the begin, so a begin that did not take effect is not ended later.
    explicit OwnTransaction(const TRunConnexion& run) : connexion_(run.Connexion) {
        if (connexion_ && run.Data && run.Data->ADOCnx.isOpen() && !connexion_->InTransaction() &&
            !Services().ScriptOnly()) {
            connexion_->BeginTransaction();
            own_ = connexion_->InTransaction();
        }
    }
    // Result 2 rolls back, other values commit. Ownership is given up afterwards, so a second call
    // or the destructor does nothing more.
    void End(quint8 result) {
        if (!own_)
            return;
        if (result == 2)
            connexion_->RollbackTransaction();
        else
            connexion_->CommitTransaction();
        own_ = false;
    }
    // own_ is still set here only when End was not reached, as after an exception or an early
    // return; the work is then undone.
    ~OwnTransaction() {
        if (own_)
            connexion_->RollbackTransaction();
    }
    // A copy would end the same transaction a second time.
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;

private:
    cConnexion* connexion_;
    bool own_ = false;
};
} // namespace

// Makes a code literal inside a LIKE pattern; the caller adds its own "%" afterwards, which must
// not pass through here. The code A_B becomes A[_]B on Access and A\_B elsewhere, so "_" no longer
// stands for an arbitrary character. The second form needs LikeEscapeClause behind the pattern.
QString TMaj::LikePrefix(TTypeBase kind, const QString& code) {
    QString c = code;
    if (kind == tbAccess) {
        // The opening bracket goes first. Done after "_", it would also change the brackets just
        // added and turn [_] into [[]_].
        c.replace(u'[', QLatin1String("[[]"));
        c.replace(u'_', QLatin1String("[_]"));
        c.replace(u'%', QLatin1String("[%]"));
        return c;
    }
    // The escape character goes first for the same reason: later it would double the backslashes
    // put before "_" and "%".
    c.replace(u'\\', QLatin1String("\\\\"));
    c.replace(u'_', QLatin1String("\\_"));
    c.replace(u'%', QLatin1String("\\%"));
    return c;
}

QString TMaj::LikeEscapeClause(TTypeBase kind) {
    // Matches the escaping of LikePrefix. Access needs no clause because it uses brackets. MySQL
    // reads a backslash inside a string literal as an escape, so its clause holds two of them in
    // the SQL, the others' only one.
    switch (kind) {
    case tbAccess:
        return {};
    case tbMySql:
        return QStringLiteral(" ESCAPE '\\\\'");
    default:
        return QStringLiteral(" ESCAPE '\\'");
    }
}

// Other engines get the condition back unchanged. For SQLite a GLOB on the same pattern is joined
// to it: a positive test needs both to match, a negated one is true as soon as either fails, hence
// AND in one case and OR in the other. The outer brackets keep the pair whole when the caller adds
// further conditions with AND.
QString TMaj::CaseSensitiveLike(TTypeBase kind, const QString& like, const QString& column,
                                const QString& pattern, bool negated) {
    if (kind != tbSQLite)
        return like;
    // SQLite's LIKE ignores ASCII case and its GLOB does not: the same pattern as a GLOB too.
    QString glob;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        // The LIKE pattern is translated character by character. AB\_C% becomes AB_C*: the
        // backslash is dropped and the next character taken as text, while a bare "%" turns into
        // "*" and a bare "_" into "?". A backslash at the very end has nothing to escape and stays
        // as text.
        if (c == u'\\' && i + 1 < pattern.size())
            c = pattern.at(++i);
        else if (c == u'%' || c == u'_') {
            glob += c == u'%' ? u'*' : u'?';
            continue;
        }
        // These three are plain characters to LIKE but special to GLOB. In brackets they stand for
        // themselves: X*Y gives X[*]Y.
        if (c == u'*' || c == u'?' || c == u'[')
            glob += u'[' + QString(c) + u']';
        else
            glob += c;
    }
    // The GLOB text is a quoted literal in the statement, so the caller has no second parameter to
    // bind.
    const QString quoted = cFonctionsSql::QuotedSqlFor(tbSQLite, glob);
    return negated ? u'(' + like + QStringLiteral(" OR ") + column + QStringLiteral(" NOT GLOB ") +
                         quoted + u')'
                   : u'(' + like + QStringLiteral(" AND ") + column + QStringLiteral(" GLOB ") +
                         quoted + u')';
}

// The pattern is used twice: here for the GLOB text and by the caller as the value of the
// parameter. Both must be the same string, otherwise SQLite would test two different patterns and
// want both to match.
QString TMaj::CaseSensitiveLikeParam(TTypeBase kind, const QString& column, const QString& param,
                                     const QString& pattern) {
    return CaseSensitiveLike(
        kind, column + QStringLiteral(" LIKE :") + param + LikeEscapeClause(kind), column, pattern);
}

// Puts the pattern into the statement as a literal instead of a parameter. An operator that begins
// with "not", in whatever letter case, selects the negated form with OR.
QString TMaj::CaseSensitiveLikeText(TTypeBase kind, const QString& column, const QString& op,
                                    const QString& pattern) {
    return CaseSensitiveLike(
        kind, column + u' ' + op + u' ' + cFonctionsSql::QuotedSqlFor(kind, pattern), column,
        pattern, op.startsWith(QLatin1String("not"), Qt::CaseInsensitive));
}

// ---- application rows ----

namespace {
// The products' keys found while a step runs: its rights look the same product up again and
// again. Forgotten when a step begins or ends, when part of one is undone and when a statement
// other than a read names the products' table.
struct TApplicationIds {
    std::map<QString, int> Ids;
    // The StateSerial under which the keys were read; a different value makes GetApplicationId
    // start afresh.
    quint64 Serial = 0;
    // Only compared with the address of the current connection, not followed.
    const void* Connection = nullptr;
    TApplicationIds() {
        // The watcher keeps the address of this object, which holds because the one instance is
        // the static in applicationIds. The test looks at the text alone, so an update that merely
        // names VQ_APPLI in a subquery, like RightNameUpdate, empties the map as well. That costs
        // one more lookup and cannot leave an outdated key behind.
        database::WatchWrites([this](const QString& sql) {
            if (sql.contains(QLatin1String("VQ_APPLI"), Qt::CaseInsensitive))
                Ids.clear();
        });
    }
};
// Built at the first call, so the watcher is in place before a first key is kept.
TApplicationIds& applicationIds() {
    static TApplicationIds ids;
    return ids;
}
} // namespace

// Gives -1 when there is no connection, no VQ_APPLI table, no row for the code, or a key that is
// zero or not a number. Keys are remembered only while a step runs and only when found: a product
// that is missing now and inserted later in the same step is found by the next call.
int TMaj::GetApplicationId(const TRunConnexion& run, const QString& code) {
    if (!run.Connexion || !run.Connexion->TableExists(QStringLiteral("VQ_APPLI")))
        return -1;
    const bool live = database::StepsRunning > 0 && run.Data;
    TApplicationIds& known = applicationIds();
    if (live) {
        // The same code may have another key on another connection or after the state changed, so
        // the whole map goes, not just one entry.
        if (known.Serial != StateSerial || known.Connection != &run.Data->ADOCnx) {
            known.Ids.clear();
            known.Serial = StateSerial;
            known.Connection = &run.Data->ADOCnx;
        }
        if (const auto it = known.Ids.find(code); it != known.Ids.end())
            return it->second;
    }
    const QVariant v = fonctions().LookupValue(
        QStringLiteral("VQ_APPLI"), QStringLiteral("ID_APPLI"), QStringLiteral("CODE"), code);
    // A null lookup result does not convert, so a missing row and a stored zero both end as -1.
    bool ok = false;
    const int id = v.toInt(&ok);
    if (!ok || id == 0)
        return -1;
    if (live)
        known.Ids[code] = id;
    return id;
}

// Does nothing without VQ_APPLI, where IdAppli keeps its value. With the table, a product that has
// no row yet gets -1, which AddRightForApplicationId takes as a reason to ask again.
void TMaj::RefreshApplicationId(const QString& code) {
    if (has(RunConnexion(), "VQ_APPLI") && Application)
        Application->IdAppli = GetApplicationId(code);
}

// Works on a given run and given versions and returns no outcome; an error is shown by
// ExecuteShowErrors(true). The shared table needs a key from NextId, while the older APPLI is
// identified by the code itself.
void TMaj::InsertApplication(const TRunConnexion& run, const QString& code, const QString& name,
                             const QString& programVersion, const QString& dbVersion) {
    TRequete q(run);
    if (has(run, "VQ_APPLI")) {
        q.SetSql(QStringLiteral("INSERT INTO VQ_APPLI (ID_APPLI,CODE,NOM,PROG,VERSION_PRG,"
                                "VERSION_BD)  VALUES  (:pParam0, :pParam1, :pParam2, :pParam3, "
                                ":pParam4, :pParam5) "));
        q.SetParam(QStringLiteral("pParam0"),
                   fonctions().NextId(QStringLiteral("VQ_APPLI"), QStringLiteral("ID_APPLI")));
        q.SetParam(QStringLiteral("pParam1"), code);
        q.SetParam(QStringLiteral("pParam2"), name);
        q.SetParam(QStringLiteral("pParam3"), QString());
        q.SetParam(QStringLiteral("pParam4"), programVersion);
        q.SetParam(QStringLiteral("pParam5"), dbVersion);
    } else {
        q.SetSql(QStringLiteral("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, "
                                "VERSION_BD)  VALUES  (:pParam0, :pParam1, :pParam2, :pParam3) "));
        q.SetParam(QStringLiteral("pParam0"), code);
        q.SetParam(QStringLiteral("pParam1"), name);
        q.SetParam(QStringLiteral("pParam2"), programVersion);
        q.SetParam(QStringLiteral("pParam3"), dbVersion);
    }
    q.ExecuteShowErrors(true);
}

// Writes the same row as InsertApplication, but with this updater's ProgramVersion and DbVersion
// and through Execute, so the caller learns whether it worked.
bool TMaj::AddApplication(const QString& code, const QString& name) {
    if (has(RunConnexion(), "VQ_APPLI"))
        return Execute(
            QStringLiteral("INSERT INTO VQ_APPLI (ID_APPLI,CODE,NOM,PROG,VERSION_PRG,VERSION_BD)"
                           "  VALUES  (:pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                           ":pParam5) "),
            {fonctions().NextId(QStringLiteral("VQ_APPLI"), QStringLiteral("ID_APPLI")), code, name,
             QString(), ProgramVersion, DbVersion});
    return Execute(QStringLiteral("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, "
                                  "VERSION_BD)  VALUES  (:pParam0, :pParam1, :pParam2, :pParam3) "),
                   {code, name, ProgramVersion, DbVersion});
}

// True only when the product row itself was deleted. What depends on it goes first, for a
// practical reason too: the deletion of rights and journal on the shared tables finds its rows
// through the product's key, which is read from that very row. The row is tried only when all the
// earlier parts gave 0.
bool TMaj::DeleteApplication(const QString& code) {
    // Opened before the helper calls, so the transaction objects inside DeleteRight find one open
    // and leave the decision to this one.
    OwnTransaction transaction(RunConnexion());
    quint8 result = 0;
    bool deleted = false;
    bool attempted = false;
    if (has(RunConnexion(), "VQ_APPLI")) {
        const int id = GetApplicationId(code);
        // A product without a key has nothing to delete: no statement is sent and the answer is
        // false.
        if (id > 0) {
            result = CombineResults(result, DeleteApplicationRights(code));
            result = CombineResults(result, DeleteApplicationJournal(code));
            // Separates a product row that was tried and refused, which rolls everything back,
            // from one that was not tried because an earlier part failed; there the combined
            // result decides.
            attempted = result == 0;
            if (attempted)
                deleted = Execute(QStringLiteral("DELETE FROM VQ_APPLI WHERE ID_APPLI = :pParam0 "),
                                  {id});
        }
    } else {
        result = CombineResults(result, DeleteAllGroups(code));
        result = CombineResults(result, DeleteApplicationRights(code));
        result = CombineResults(result, DeleteAllGroupsFromUser(code));
        attempted = result == 0;
        if (attempted)
            deleted =
                Execute(QStringLiteral("DELETE FROM APPLI WHERE APPLI_AP = :pParam0 "), {code});
    }
    // A product row that could not be deleted keeps its rights and journal as well.
    transaction.End(attempted && !deleted ? 2 : result);
    return deleted;
}

// On the shared tables the rights go one by one through DeleteRight, so that their grants are
// removed with them. On the older table one DELETE takes all codes with the product's prefix: for
// AB the pattern is AB\_% on most engines, which matches AB_PRINT and leaves ABC_PRINT alone.
quint8 TMaj::DeleteApplicationRights(const QString& code) {
    const int row = AddStatusRow(QStringLiteral(" Suppression des éléments de l'application"));
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_ELEMENTS")) {
        const int id = GetApplicationId(code);
        if (id > 0) {
            TRequete q(RunConnexion());
            q.SetSql(QStringLiteral("SELECT CODE FROM VQ_ELEMENTS WHERE ID_APPLI = :pParam0"));
            q.SetParam(QStringLiteral("pParam0"), id);
            if (!q.ExecuteShowErrors(false)) {
                AddErrorDetails(row);
                result = 2;
            } else {
                // The codes are copied out and the query is closed before the first deletion,
                // because DeleteRight removes rows from the table being read here.
                QStringList codes;
                for (; !q.Query->eof(); q.Query->next())
                    codes << q.Query->field(0).asString();
                q.Close();
                for (const QString& c : codes)
                    result = CombineResults(result, DeleteRight(c, code));
            }
        }
    } else if (const QString pattern = LikePrefix(code + u'_') + u'%';
               !Execute(QStringLiteral("DELETE FROM ELEMENTS WHERE ") +
                            CaseSensitiveLikeParam(QStringLiteral("APPLI_NI"),
                                                   QStringLiteral("pParam0"), pattern),
                        {pattern})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// On the shared table a product without a key has no journal rows to find, so nothing is sent and
// the result stays 0. The older table is searched by the code directly and needs no key.
quint8 TMaj::DeleteApplicationJournal(const QString& code) {
    const int row = AddStatusRow(QStringLiteral(" Suppression du journal de l'application"));
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_JOURNAL")) {
        const int id = GetApplicationId(code);
        if (id > 0 &&
            !Execute(QStringLiteral("DELETE FROM VQ_JOURNAL WHERE ID_APPLI = :pParam0"), {id}))
            result = 2;
    } else if (!Execute(QStringLiteral("DELETE FROM JOURNAL WHERE APPLI = :pParam0"), {code})) {
        result = 2;
    }
    if (result == 2)
        AddErrorDetails(row);
    SetRowResult(row, result);
    return result;
}

// Only the older GROUPES table is handled. With VQ_GROUPES the call is refused with a message and
// result 2, and no statement is sent.
quint8 TMaj::DeleteAllGroups(const QString& code) {
    const int row = AddStatusRow(QStringLiteral(" Suppression des groupes de l'application"));
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_GROUPES")) {
        Services().ShowMessage(QStringLiteral("Function DeleteAllGroups interdite"), QString());
        result = 2;
    } else if (const QString pattern = LikePrefix(code + u'_') + u'%';
               !Execute(QStringLiteral("DELETE FROM GROUPES WHERE ") +
                            CaseSensitiveLikeParam(QStringLiteral("GR_GR"),
                                                   QStringLiteral("pParam0"), pattern),
                        {pattern})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// DR_UT holds a user's groups as a comma-separated list of product=group entries, so a product's
// groups are removed by rewriting the text. The SELECT only narrows down the users; the choice of
// entries is made in the loop. With the VQ_UTILIS table the call is refused with 2.
quint8 TMaj::DeleteAllGroupsFromUser(const QString& code) {
    const int row = AddStatusRow(
        QStringLiteral(" Suppression des groupes de l'application à l'ensemble des utilisateurs"));
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_UTILIS")) {
        Services().ShowMessage(QStringLiteral("Function DeleteAllGroupsFromUser interdite"),
                               QString());
        SetRowResult(row, 2);
        return 2;
    }
    TRequete q(RunConnexion());
    const QString pattern = u'%' + LikePrefix(code + u'=') + u'%';
    q.SetSql(QStringLiteral("SELECT N_UT, DR_UT FROM UTILIS WHERE ") +
             CaseSensitiveLikeParam(QStringLiteral("DR_UT"), QStringLiteral("pParam0"), pattern) +
             QStringLiteral(" AND N_UT <> '@SYS_USER'"));
    q.SetParam(QStringLiteral("pParam0"), pattern);
    if (!q.ExecuteShowErrors(false)) {
        AddErrorDetails(row);
        SetRowResult(row, 2);
        return 2;
    }
    // Rows are copied and the query closed first, since the loop updates the table they come from.
    QList<QPair<QString, QString>> users;
    for (; !q.Query->eof(); q.Query->next())
        users << qMakePair(q.Query->field(0).asString(), q.Query->field(1).asString());
    q.Close();
    // The "=" belongs to the comparison. For AB, the list "AB=1,XAB=2,CD=3" becomes "XAB=2,CD=3":
    // the SELECT's pattern %AB=% also fits XAB=2, but that entry does not start with "AB=". A user
    // found only through XAB has nothing removed, so the joined text equals the old one and no
    // update is sent.
    const QString mine = code + u'=';
    for (const auto& [user, rights] : users) {
        QStringList kept;
        // Only the entries of this product: another code ending with this one is not touched.
        for (const QString& entry : rights.split(u','))
            if (!entry.trimmed().startsWith(mine))
                kept << entry;
        const QString joined = kept.join(u',');
        if (!joined.isEmpty() && joined != rights &&
            !Execute(QStringLiteral("UPDATE UTILIS SET DR_UT = :pParam0 WHERE N_UT = :pParam1"),
                     {joined, user})) {
            AddErrorDetails(row);
            result = 2;
        }
    }
    SetRowResult(row, result);
    return result;
}

// ---- rights ----

quint8 TMaj::AddRight(const QString& code, const QString& label) {
    // With the shared tables the right goes to this updater's own product, with an empty type. The
    // rest is for the older ELEMENTS table, which has no product column: there the product shows
    // only as the prefix of the code.
    if (has(RunConnexion(), "VQ_ELEMENTS"))
        return AddRightWithType(code, QString(), label);
    const int row = AddStatusRow(QStringLiteral(" Ajout du droit : ") + label +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    quint8 result = 0;
    const int n =
        CountRows(QStringLiteral("SELECT * FROM ELEMENTS WHERE APPLI_NI = :pParam0"), {code});
    // A negative count means that the read failed, and nothing is inserted then. A count above
    // zero leaves the existing row alone, its label included.
    if (n < 0) {
        AddErrorDetails(row);
        result = 2;
    } else if (n == 0 && !Execute(QStringLiteral("INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES "
                                                 "(:pParam0, :pParam1)"),
                                  {code, label})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Without an Application the id is -1, which AddRightForApplicationId answers with 2.
quint8 TMaj::AddRightWithType(const QString& code, const QString& type, const QString& label) {
    return AddRightForApplicationId(code, type, label, Application ? Application->IdAppli : -1);
}

quint8 TMaj::AddRightForApplication(const QString& code, const QString& type, const QString& label,
                                    const QString& productCode) {
    const int id = GetApplicationId(productCode);
    // An unknown product ends with 2 before a status row is opened, so the log shows no line for
    // it.
    if (id == -1)
        return 2;
    return AddRightForApplicationId(code, type, label, id);
}

// Does what AddRightForApplicationId would do for each right, with fewer statements: one read
// tells which codes exist, one NextId gives the first key, and the missing rows are sent together.
// It returns to the single calls for a lone right, for a list with a repeated code, when MatchKeys
// gives no answer, and when the rows could not be sent together. An empty list gives 0 even for an
// unknown product.
quint8 TMaj::AddRightsForApplication(const std::vector<TNewRight>& rights,
                                     const QString& productCode) {
    const int id = GetApplicationId(productCode);
    if (id == -1)
        return rights.empty() ? 0 : 2;
    std::vector<QVariantList> keys;
    QSet<QString> codes;
    for (const TNewRight& r : rights) {
        // The order has to follow the column list given to MatchKeys below, ID_APPLI then CODE.
        keys.push_back({id, r.Code});
        codes.insert(r.Code);
    }
    // A right given twice is added by its first call only: the calls one by one tell.
    const auto found = rights.size() > 1 && codes.size() == qsizetype(rights.size())
                           ? MatchKeys(QStringLiteral("VQ_ELEMENTS"),
                                       {QStringLiteral("ID_APPLI"), QStringLiteral("CODE")}, keys)
                           : std::nullopt;
    quint8 result = 0;
    if (!found) {
        for (const TNewRight& r : rights)
            result = CombineResults(result, AddRightForApplicationId(r.Code, r.Type, r.Label, id));
        return result;
    }
    // Only the missing rights go into values, and writer[w] is the place in rights that values[w]
    // came from. If the second of four rights exists already, writer is 0, 2, 3. The leading 0 of
    // each row holds the place of the key, filled in once it is known.
    std::vector<QVariantList> values;
    std::vector<size_t> writer;
    for (size_t k = 0; k < rights.size(); ++k)
        if ((*found)[k].Rows == 0) {
            values.push_back({0, id, rights[k].Label, rights[k].Type, rights[k].Code, QString()});
            writer.push_back(k);
        }
    // The keys follow the highest one, as each insert's own reading of it would find.
    const int next = values.empty() ? 0
                                    : fonctions().NextId(QStringLiteral("VQ_ELEMENTS"),
                                                         QStringLiteral("ID_ELEMENT"));
    // With next at 100 and three missing rights, the keys are 100, 101 and 102.
    for (size_t w = 0; w < values.size(); ++w)
        values[w][0] = next + int(w);
    const int sent = InsertRightsAtOnce(values);
    // The whole list is done again here, so -2 has to mean that no row was written.
    if (sent == -2) {
        for (const TNewRight& r : rights)
            result = CombineResults(result, AddRightForApplicationId(r.Code, r.Type, r.Label, id));
        return result;
    }
    std::vector<int> rows;
    // Status rows are opened only now, past the last point that falls back to the single calls,
    // because those open their own; a right would otherwise appear twice in the log. A right that
    // exists already gets its row too.
    for (const TNewRight& r : rights)
        rows.push_back(AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Label +
                                    QStringLiteral(" ( ") + r.Code + QStringLiteral(" )")));
    std::vector<quint8> outcome(rights.size(), 0);
    // The callback receives a place in values; writer turns it into the place of the right and so
    // of its status row.
    InsertRightsInTurn(values, sent, [&](size_t w) {
        AddErrorDetails(rows[writer[w]]);
        outcome[writer[w]] = 2;
    });
    for (size_t k = 0; k < rights.size(); ++k) {
        SetRowResult(rows[k], outcome[k]);
        result = CombineResults(result, outcome[k]);
    }
    return result;
}

namespace {
// One text for the joint insert and for the retries. Its values are key, product key, name, type,
// code and description, as AddRightsForApplication lays them out.
const QString& rightInsert() {
    static const QString sql = QStringLiteral(
        "INSERT INTO VQ_ELEMENTS  (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE, FONCTION)  VALUES "
        "(:pParam0, :pParam1, :pParam2, :pParam3, :pParam4, :pParam5)");
    return sql;
}
} // namespace

int TMaj::InsertRightsAtOnce(const std::vector<QVariantList>& rights) {
    const int sent = ExecuteRowsCounted(rightInsert(), rights);
    // The caller starts again with the single calls after -2, and each of those reports its own
    // error; the one kept from this attempt would otherwise turn up under a later row.
    if (sent == -2)
        TakeLastStatementError();
    return sent;
}

// Finishes what InsertRightsAtOnce began. With sent at 0 or more it inserts nothing further. A
// negative value makes it send each row by itself, and refused is called with the place of each
// row that fails. The caller's keys are changed in place.
void TMaj::InsertRightsInTurn(std::vector<QVariantList>& rights, int sent,
                              const std::function<void(size_t)>& refused) {
    if (rights.empty())
        return;
    if (sent < 0) {
        // A key moves on only after a successful insert. Starting from 100, if the second row is
        // refused with 101, the third is tried with 101 as well, so a refusal leaves no gap.
        int key = rights.front()[0].toInt();
        for (size_t i = 0; i < rights.size(); ++i) {
            rights[i][0] = key;
            if (Execute(rightInsert(), rights[i]))
                ++key;
            else
                refused(i);
        }
    }
    fonctions().SetKeyCounter(QStringLiteral("VQ_ELEMENTS"), rights.back()[0].toInt() - 1);
}

// A negative id makes it read the key of this updater's own product again, which finds a product
// row added since the last reading. If it is still negative the result is 2, with no status row.
quint8 TMaj::AddRightForApplicationId(const QString& code, const QString& type,
                                      const QString& label, int applicationId) {
    if (applicationId < 0 && Application) {
        RefreshApplicationId(Application->Code);
        applicationId = Application->IdAppli;
    }
    if (applicationId < 0)
        return 2;
    return AddRightWithId(code, type, label, QString(), applicationId);
}

// Adds the right only if the product does not hold the code yet. A right already there keeps its
// name, type and description.
quint8 TMaj::AddRightWithId(const QString& code, const QString& type, const QString& label,
                            const QString& description, int applicationId) {
    const int row = AddStatusRow(QStringLiteral(" Ajout du droit : ") + label +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    quint8 result = 0;
    const int n = CountRows(QStringLiteral("SELECT * FROM VQ_ELEMENTS WHERE ID_APPLI = :pParam0  "
                                           "AND CODE = :pParam1"),
                            {applicationId, code});
    if (n < 0) {
        AddErrorDetails(row);
        result = 2;
    } else if (n == 0 &&
               !Execute(
                   QStringLiteral("INSERT INTO VQ_ELEMENTS  (ID_ELEMENT, ID_APPLI, NOM, TYPE, "
                                  "CODE, FONCTION)  VALUES (:pParam0, :pParam1, :pParam2, "
                                  ":pParam3, :pParam4, :pParam5)"),
                   {fonctions().NextId(QStringLiteral("VQ_ELEMENTS"), QStringLiteral("ID_ELEMENT")),
                    applicationId, label, type, code, description})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

namespace {
QString productCode(const TMaj& m) {
    return m.Application ? m.Application->Code : QString();
}

// Sets one column of an existing right, on the shared table or the older per-product one.
// sharedUpdate binds (value, product, code), oldUpdate (value, code).
quint8 updateRightColumn(TMaj& m, int row, const QString& code, const QString& value,
                         const QString& sharedUpdate, const QString& oldUpdate, quint8 failure,
                         const std::optional<QStringList>& known = std::nullopt) {
    // The parameter failure is the result for a missing right as well as for a failed statement:
    // UpdateRightName passes 2, UpdateRightDescription 1.
    quint8 result = 0;
    const bool shared = has(m.RunConnexion(), "VQ_ELEMENTS");
    // A given list replaces the count, with contains giving 1 or 0. That comparison is exact,
    // letter case and blanks included, so the list should come from RightCodes, which declines
    // where the database would compare differently.
    const int n = known ? int(known->contains(code))
                  : shared
                      ? m.CountRows(QStringLiteral("SELECT * FROM VQ_ELEMENTS WHERE ID_APPLI =  "
                                                   "(SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = "
                                                   ":pParam0)  AND CODE = :pParam1"),
                                    {productCode(m), code})
                      : m.CountRows(QStringLiteral("SELECT * FROM ELEMENTS WHERE APPLI_NI = "
                                                   ":pParam0"),
                                    {code});
    if (n < 0) {
        TMaj::AddErrorDetails(row);
        result = failure;
    } else if (n == 0) {
        // No statement failed here, so the row gets a plain sentence instead of error details.
        TMaj::AddRowDetail(row, QStringLiteral("L'élément n'existe pas."));
        result = failure;
    } else {
        // The shared update finds the right by product and code and takes three values; the older
        // one has only the code to go by and takes two.
        const bool ok = shared ? m.Execute(sharedUpdate, {value, productCode(m), code})
                               : m.Execute(oldUpdate, {value, code});
        if (!ok) {
            TMaj::AddErrorDetails(row);
            result = failure;
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}
} // namespace

const QString& TMaj::RightNameUpdate() {
    static const QString sql = QStringLiteral("UPDATE VQ_ELEMENTS  SET NOM = :pParam0  WHERE  "
                                              "ID_APPLI =  (SELECT ID_APPLI FROM VQ_APPLI WHERE "
                                              "CODE = :pParam1)  AND CODE = :pParam2");
    return sql;
}

// Changes the label of an existing right and does not add a missing one: that ends with 2 and a
// note under the row.
quint8 TMaj::UpdateRightName(const QString& code, const QString& label) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour du droit : ") + label +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    return updateRightColumn(*this, row, code, label, RightNameUpdate(),
                             QStringLiteral("UPDATE ELEMENTS SET DES_NI = :pParam0 WHERE "
                                            "APPLI_NI = :pParam1"),
                             2);
}

// Passing the codes from RightCodes spares a count for each right when many descriptions are
// updated. An empty optional falls back to the count.
quint8 TMaj::UpdateRightDescription(const QString& code, const QString& description,
                                    const std::optional<QStringList>& known) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour de la description du droit : ( ") +
                                 code + QStringLiteral(" )"));
    return updateRightColumn(*this, row, code, description,
                             QStringLiteral("UPDATE VQ_ELEMENTS  SET FONCTION = :pParam0  WHERE  "
                                            "ID_APPLI =  (SELECT ID_APPLI FROM VQ_APPLI WHERE "
                                            "CODE = :pParam1)  AND CODE = :pParam2"),
                             QStringLiteral("UPDATE ELEMENTS  SET DESC_NI = :pParam0  WHERE "
                                            "APPLI_NI = :pParam1"),
                             1, known);
}

// Reads all the codes in one go for UpdateRightDescription. An empty optional means "not known",
// so that each right is counted by itself; an empty list means that no right exists. The two must
// not be confused.
std::optional<QStringList> TMaj::RightCodes() {
    // Elsewhere a text may equal another of other letter case or padding.
    if ((Kind() != tbPostGre && Kind() != tbSQLite) || !RunConnexion().Data)
        return std::nullopt;
    const bool shared = has(RunConnexion(), "VQ_ELEMENTS");
    const QString column = shared ? QStringLiteral("CODE") : QStringLiteral("APPLI_NI");
    // On PostgreSQL a fixed-length code equals the same code without its padding, and a
    // variable-length one only itself: the engine says which each value is.
    const QString trimmed = Kind() == tbPostGre ? QStringLiteral(", CASE WHEN ") + column +
                                                      QStringLiteral(" = RTRIM(") + column +
                                                      QStringLiteral(") THEN 1 ELSE 0 END")
                                                : QString();
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("SELECT ") + column + trimmed +
             (shared ? QStringLiteral(" FROM VQ_ELEMENTS WHERE ID_APPLI = (SELECT ID_APPLI FROM "
                                      "VQ_APPLI WHERE CODE = :pParam0)")
                     : QStringLiteral(" FROM ELEMENTS")));
    if (shared)
        q.SetParam(QStringLiteral("pParam0"), productCode(*this));
    // A failed read is kept quiet, because the caller still has the count for each right to fall
    // back on.
    q.ShowErrors = false;
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok)
        return std::nullopt;
    QStringList codes;
    for (; !q.Query->eof(); q.Query->next()) {
        const QVariant v = q.Query->field(0).value();
        // A null code equals nothing in SQL, so it could not match a count either.
        if (v.isNull())
            continue;
        QString code = v.toString();
        // The second field exists only in the PostgreSQL statement, so Kind is tested first. A
        // CHAR(4) value "AB  " equals its trimmed form, gives 1 and is shortened to "AB". The same
        // text in a VARCHAR column gives 0 and keeps its blanks, since there it differs from "AB".
        if (Kind() == tbPostGre && q.Query->field(1).asInteger() == 1)
            while (code.endsWith(u' '))
                code.chop(1);
        codes << code;
    }
    q.Close();
    return codes;
}

// On the shared tables the right is added when missing and then given its description; a right
// already there keeps its name, because AddRightWithType only inserts. On the older table
// rightWrite picks one statement, and a known right takes the new label too.
quint8 TMaj::AddOrUpdateRight(const QVariant& code, const QVariant& label,
                              const QVariant& description) {
    if (has(RunConnexion(), "VQ_ELEMENTS")) {
        quint8 result = AddRightWithType(code.toString(), QString(), label.toString());
        // The description is written by an update that needs the row to exist, so it is tried only
        // after the addition gave 0.
        if (result == 0)
            result = UpdateRightDescription(code.toString(), description.toString());
        return result;
    }
    const int row =
        AddStatusRow(QStringLiteral(" Ajout/Modification du droit : ") + label.toString() +
                     QStringLiteral(" ( ") + code.toString() + QStringLiteral(" )"));
    quint8 result = 0;
    const int n =
        CountRows(QStringLiteral("SELECT * FROM ELEMENTS WHERE APPLI_NI = :pParam0"), {code});
    // A failed count must not reach rightWrite, where a negative number would pass for an unknown
    // code and lead to an insert.
    bool ok = n >= 0;
    if (ok) {
        const TRightWrite w = rightWrite(n > 0, code, label, description);
        ok = Execute(w.Sql, w.Values);
    }
    if (!ok) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Groups the writes only on PostgreSQL with the older table and at least two rights. In other
// cases, and when the reading of known codes fails, AddOrUpdateRight is called for each right in
// turn.
quint8 TMaj::AddOrUpdateRights(const std::vector<TRightValues>& rights) {
    quint8 result = 0;
    auto oneByOne = [&] {
        for (const TRightValues& r : rights)
            result = CombineResults(result, AddOrUpdateRight(r.Code, r.Label, r.Description));
        return result;
    };
    if (Kind() != tbPostGre || rights.size() < 2 || !RunConnexion().Data ||
        has(RunConnexion(), "VQ_ELEMENTS"))
        return oneByOne();
    // The codes already there, read once; a code the list holds twice is there the second time.
    auto key = [](const QVariant& v) {
        // Trailing blanks are dropped both from the codes read and from those given, so a padded
        // code from a fixed-length column is found under its short form.
        QString k = v.toString();
        while (k.endsWith(u' '))
            k.chop(1);
        return k;
    };
    std::set<QString> present;
    {
        // One place for each entry, repeated codes included, so the number of places always equals
        // the number of values bound below.
        QStringList places;
        QVariantList codes;
        for (const TRightValues& r : rights) {
            places << QStringLiteral(":pParam") + QString::number(codes.size());
            codes << r.Code;
        }
        const QString sql = QStringLiteral("SELECT APPLI_NI FROM ELEMENTS WHERE APPLI_NI IN (") +
                            places.join(u',') + u')';
        TRequete q(RunConnexion());
        q.SetSql(sql);
        for (qsizetype i = 0; i < codes.size(); ++i)
            q.SetParam(QStringLiteral("pParam") + QString::number(i), codes.at(i));
        if (!RunQuietForgotten(q))
            return oneByOne(); // each right then reports a failing read itself
        for (q.First(); !q.Eof(); q.Next())
            present.insert(key(q.FieldValueAt(0)));
        q.Close();
    }
    // Runs of rights written by the same statement, in the order of the list, each sent once
    // the runs before it are written: a code whose addition failed is added again by a later
    // entry, as the calls one after the other do.
    for (size_t next = 0; next < rights.size();) {
        QString sql;
        std::vector<int> rows;
        std::vector<QVariantList> values;
        std::vector<QString> added; // the code a row adds, empty for an update
        for (; next < rights.size(); ++next) {
            const TRightValues& r = rights[next];
            const QString code = key(r.Code);
            // Asked for each entry as it is reached, because entries before it in the list may
            // have added the same code.
            const bool there = present.count(code) > 0;
            TRightWrite w = rightWrite(there, r.Code, r.Label, r.Description);
            // The entry that ends a run is not used up: next stays on it, and the following run
            // examines it again after the failures of this one are known. For new codes A, B, A
            // the first run inserts A and B, and the second A becomes an update. If the insert of
            // A failed, its code is taken out of present and the last entry becomes an insert
            // again.
            if (!rows.empty() && w.Sql != sql)
                break;
            sql = w.Sql;
            // Opened after the test for the end of the run, so an entry carried over to the next
            // one does not get two rows.
            rows.push_back(AddStatusRow(QStringLiteral(" Ajout/Modification du droit : ") +
                                        r.Label.toString() + QStringLiteral(" ( ") +
                                        r.Code.toString() + QStringLiteral(" )")));
            values.push_back(std::move(w.Values));
            added.push_back(there ? QString() : code);
            // Counted as present before it is written, which makes a repeat of the code an update
            // and so closes the run. A refusal corrects this further down.
            present.insert(code);
        }
        std::vector<bool> failed(rows.size(), false);
        ExecuteEachRow(sql, values, [&](size_t i) {
            AddErrorDetails(rows[i]);
            failed[i] = true;
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            SetRowResult(rows[i], failed[i] ? 2 : 0);
            if (failed[i]) {
                result = 2;
                // Only a code that this row was to add is taken out again. After a failed update
                // the right is still in the table.
                if (!added[i].isEmpty())
                    present.erase(added[i]);
            }
        }
    }
    return result;
}

// Deletes a right with its grants. An unknown product or a refused statement gives 1, a database
// without group tables gives 2. Called inside an open transaction, it leaves the ending to the
// caller.
quint8 TMaj::DeleteRight(const QString& code, const QString& product) {
    const int row = AddStatusRow(QStringLiteral(" Suppression du droit : ") + code);
    OwnTransaction transaction(RunConnexion());
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_GROUPES")) {
        const int id = GetApplicationId(product);
        if (id <= 0) {
            AddRowDetail(row, QStringLiteral("Erreur lors de la suppression du droit : "
                                             "Application non trouvée pour l'élément."));
            AddRowDetail(row, QStringLiteral("Consulter le fichier ") + ErrorFile() +
                                  QStringLiteral(" pour plus d'information"));
            result = 1;
        } else {
            // The two grant tables are emptied through this subquery, so the right itself has to
            // be deleted last; once it is gone, the subquery finds no key and the grants would
            // stay. All three statements take the same two values, code and product key.
            const QString sub = QStringLiteral("(select ID_ELEMENT from VQ_ELEMENTS where CODE = "
                                               ":pParam0 and ID_APPLI = :pParam1) ");
            for (const QString& sql :
                 // IN: a right held twice (scripts replayed after each other) goes too.
                 {QStringLiteral("delete from VQ_DRT_GROUPES where ID_ELEMENT IN ") + sub,
                  QStringLiteral("delete from VQ_DRT_UTILIS where ID_ELEMENT IN ") + sub,
                  QStringLiteral("delete from VQ_ELEMENTS where CODE = :pParam0 and ID_APPLI = "
                                 ":pParam1 ")})
                if (!Execute(sql, {code, id})) {
                    AddErrorDetails(row);
                    result = 1;
                }
        }
    } else if (has(RunConnexion(), "GROUPES")) {
        // GROUPES holds the grants of the older model, one row for a group and a right, and is
        // cleared before the right. No product is needed, since the code alone identifies the
        // right there.
        for (const QString& sql :
             {QStringLiteral("DELETE FROM GROUPES WHERE EL_GR = :pParam0"),
              QStringLiteral("DELETE FROM ELEMENTS WHERE APPLI_NI = :pParam0")})
            if (!Execute(sql, {code})) {
                AddErrorDetails(row);
                result = 1;
            }
    } else {
        AddRowDetail(
            row, QStringLiteral("La table de gestion des droits du groupe n'a pas été trouvée."));
        result = 2;
    }
    transaction.End(result);
    SetRowResult(row, result);
    return result;
}

quint8 TMaj::DeleteOwnRight(const QString& code) {
    return DeleteRight(code, productCode(*this));
}

// ---- grants of rights to groups ----

quint8 TMaj::AddRightToGroupList(const QString& groupCode, const QString& rightCode,
                                 int applicationId) {
    // On the shared tables groupCode is a prefix: AD gives the right to AD_1 and to ADMIN alike.
    // On the older table it is the exact group code. A grant already there is left as it is and
    // counts as success.
    const int row =
        AddStatusRow(QStringLiteral(" Ajout du droit : ") + rightCode +
                     QStringLiteral(" au(x) groupe(s) ") + groupCode + QStringLiteral("..."));
    const QString advice = QStringLiteral("Vous avez la possibilité de rajouter le droit au groupe "
                                          "depuis la gestion des droits d'accès.");
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_GROUPES")) {
        if (applicationId <= 0) {
            AddRowDetail(row,
                         QStringLiteral("Erreur - Identifiant de l'application non précisée."));
            SetRowResult(row, 2);
            return 2;
        }
        // The keys are collected first, and the query ends with its block before the inserts
        // start. After a failed read the list stays empty, so no grant is written and the result
        // is 1.
        QList<int> groups;
        {
            TRequete q(RunConnexion());
            const QString pattern = LikePrefix(groupCode) + u'%';
            q.SetSql(
                QStringLiteral("SELECT ID_GROUP FROM VQ_GROUPES WHERE ") +
                CaseSensitiveLikeParam(QStringLiteral("CODE"), QStringLiteral("pParam0"), pattern));
            q.SetParam(QStringLiteral("pParam0"), pattern);
            if (!q.ExecuteShowErrors(false)) {
                AddRowDetail(row, QStringLiteral("Erreur lors de la récupération de groupes."));
                result = 1;
            } else {
                for (; !q.Query->eof(); q.Query->next())
                    if (q.Query->field(0).asInteger() > 0)
                        groups << q.Query->field(0).asInteger();
            }
        }
        // Stays -1 when the read fails or the product does not hold the right. Both then end with
        // result 1 below, before a grant is tried.
        int element = -1;
        {
            TRequete q(RunConnexion());
            q.SetSql(QStringLiteral("SELECT ID_ELEMENT FROM VQ_ELEMENTS WHERE CODE = :pParam0 AND "
                                    "ID_APPLI = :pParam1"));
            q.SetParam(QStringLiteral("pParam0"), rightCode);
            q.SetParam(QStringLiteral("pParam1"), applicationId);
            if (!q.ExecuteShowErrors(false)) {
                AddRowDetail(row, QStringLiteral("Erreur lors de la récupération de "
                                                 "l'identifiant de l'élément."));
                result = 1;
            } else if (!q.Query->eof()) {
                element = q.Query->field(0).asInteger();
            }
        }
        if (element < 0) {
            AddRowDetail(row, QStringLiteral("Auncun identifiant trouvé correspondant à "
                                             "l'élément."));
            SetRowResult(row, 1);
            return 1;
        }
        for (int group : groups) {
            const int n = CountRows(QStringLiteral("SELECT * FROM VQ_DRT_GROUPES WHERE  ID_GROUP = "
                                                   ":pParam0  AND ID_ELEMENT = :pParam1"),
                                    {group, element});
            // A count above 0 means that the grant exists, 0 leads to the insert, and a negative
            // count makes ok false without an insert. A failure for one group does not stop the
            // loop, so the remaining groups still get the right.
            const bool ok =
                n > 0 || (n == 0 && Execute(QStringLiteral("INSERT INTO VQ_DRT_GROUPES  "
                                                           "(ID_ELEMENT, ID_GROUP)  VALUES "
                                                           "(:pParam0, :pParam1)"),
                                            {element, group}));
            if (!ok) {
                AddErrorDetails(row);
                AddRowDetail(row, advice);
                result = 1;
            }
        }
    } else if (has(RunConnexion(), "GROUPES")) {
        const int n = CountRows(QStringLiteral("SELECT * FROM GROUPES WHERE GR_GR = :pParam0 AND "
                                               "EL_GR = :pParam1 "),
                                {groupCode, rightCode});
        const bool ok = n > 0 || (n == 0 && Execute(QStringLiteral("INSERT INTO GROUPES  (GR_GR, "
                                                                   "EL_GR)  VALUES (:pParam0, "
                                                                   ":pParam1)"),
                                                    {groupCode, rightCode}));
        if (!ok) {
            AddErrorDetails(row);
            AddRowDetail(row, advice);
            result = 1;
        }
    } else {
        AddRowDetail(
            row, QStringLiteral("La table de gestion des droits du groupe n'a pas été trouvée."));
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

namespace {
// The same wording as in AddRightToGroupList, so the log reads alike whichever way the grants were
// written.
QString grantRowText(const QString& groupCode, const QString& rightCode) {
    return QStringLiteral(" Ajout du droit : ") + rightCode + QStringLiteral(" au(x) groupe(s) ") +
           groupCode + QStringLiteral("...");
}
const char* const grantAdvice = "Vous avez la possibilité de rajouter le droit au groupe depuis "
                                "la gestion des droits d'accès.";
} // namespace

// Does the work of AddRightToGroupList for a list of (group code, right code) pairs with a few
// reads and joint writes. An empty optional means that nothing was logged or written: each such
// return lies before the first status row, so the caller can start again with the single calls.
// Keep new checks above that point.
std::optional<quint8> TMaj::grantTogether(const std::vector<std::pair<QString, QString>>& grants,
                                          int applicationId) {
    // A single grant gains nothing from this way, and script-only mode is left to the single
    // calls.
    if (grants.size() < 2 || IsScriptOnly() || !RunConnexion().Data ||
        (Kind() != tbSQLite && Kind() != tbPostGre && Kind() != tbMySql))
        return std::nullopt;
    const bool shared = has(RunConnexion(), "VQ_GROUPES");
    if (!shared && !has(RunConnexion(), "GROUPES"))
        return std::nullopt;
    // What each grant finds: with the older tables whether its row is there; with the shared
    // ones the groups of its code and its right's key.
    std::vector<bool> there(grants.size(), false);
    std::vector<std::vector<qlonglong>> groups(grants.size());
    std::vector<qlonglong> elements(grants.size(), -1);
    std::set<std::pair<qlonglong, qlonglong>> granted;
    if (!shared) {
        std::vector<QVariantList> keys;
        // The older table needs no key for group or right, so one lookup of the exact pairs tells
        // which grants are there.
        for (const auto& [group, right] : grants)
            keys.push_back({group, right});
        const auto found = MatchKeys(QStringLiteral("GROUPES"),
                                     {QStringLiteral("GR_GR"), QStringLiteral("EL_GR")}, keys);
        if (!found)
            return std::nullopt;
        for (size_t k = 0; k < grants.size(); ++k)
            there[k] = (*found)[k].Rows > 0;
    } else {
        if (applicationId <= 0)
            return std::nullopt;
        // The groups of each code, in one read: one part per code, as its own lookup.
        QStringList codes;
        for (const auto& g : grants)
            if (!codes.contains(g.first))
                codes << g.first;
        const auto byCode = GroupsOfCodes(codes);
        if (!byCode)
            return std::nullopt;
        // GroupsOfCodes answers in the order of the distinct codes, and indexOf leads each grant
        // back to its code. Grants that share a group code get the same list.
        for (size_t k = 0; k < grants.size(); ++k)
            groups[k] = (*byCode)[size_t(codes.indexOf(grants[k].first))];
        QStringList rights;
        for (const auto& g : grants)
            if (!rights.contains(g.second))
                rights << g.second;
        // One key for each distinct right, in the order of rights, so the place found by indexOf
        // below is also the place in the answer.
        std::vector<QVariantList> keys;
        for (const QString& r : rights)
            keys.push_back({r, applicationId});
        const auto found = MatchKeys(QStringLiteral("VQ_ELEMENTS"),
                                     {QStringLiteral("CODE"), QStringLiteral("ID_APPLI")}, keys,
                                     QStringLiteral("ID_ELEMENT"));
        if (!found)
            return std::nullopt;
        QStringList ids;
        for (size_t k = 0; k < grants.size(); ++k) {
            const TKeyMatch& m = (*found)[size_t(rights.indexOf(grants[k].second))];
            // A right held twice is taken by the key its lookup meets first.
            if (m.Rows > 1)
                return std::nullopt;
            // The key is taken as text, trimmed and converted through a double, so 12 and 12.00
            // both give 12. A double holds whole numbers exactly up to 2 to the power 53.
            if (m.Rows == 1)
                elements[k] = qlonglong(m.Lowest.toString().trimmed().toDouble());
            if (elements[k] >= 0)
                ids << QString::number(elements[k]);
        }
        QStringList groupIds;
        for (const auto& g : groups)
            for (qlonglong id : g)
                groupIds << QString::number(id);
        const auto existing = GrantsThere(groupIds, ids);
        if (!existing)
            return std::nullopt;
        granted = *existing;
    }
    // The rows and writes in order; a grant written once is there for the next ones.
    std::vector<int> rows;
    std::vector<quint8> outcome(grants.size(), 0);
    std::vector<TWrite> writes;
    std::vector<TGrantTarget> targets;
    for (size_t k = 0; k < grants.size(); ++k) {
        const auto& [group, right] = grants[k];
        rows.push_back(AddStatusRow(grantRowText(group, right)));
        if (!shared) {
            if (!there[k])
                writes.push_back({QStringLiteral("INSERT INTO GROUPES  (GR_GR, EL_GR)  VALUES "
                                                 "(:pParam0, :pParam1)"),
                                  {group, right}});
            continue;
        }
        // A right the product does not hold gives result 1 for its own row and is left out of the
        // targets; the other grants go on.
        if (elements[k] < 0) {
            AddRowDetail(rows[k], QStringLiteral("Auncun identifiant trouvé correspondant à "
                                                 "l'élément."));
            outcome[k] = 1;
            continue;
        }
        // The target keeps a pointer into groups, so that vector must not change size until
        // WriteGrants has returned.
        targets.push_back({k, elements[k], &groups[k]});
    }
    const auto refused = [&](size_t k) {
        AddErrorDetails(rows[k]);
        AddRowDetail(rows[k], QString::fromUtf8(grantAdvice));
        outcome[k] = 1;
    };
    if (shared) {
        // Two steps lead back to the status row: t is a place in targets, Owner the place in
        // grants. If the right of the first grant is unknown, targets[0] has Owner 1.
        WriteGrants(targets, granted, [&](size_t t) { refused(targets[t].Owner); });
    } else {
        // Runs through the grants with the same test as the loop that filled writes, so writer[w]
        // is the grant behind writes[w]. A change to one of the tests has to be made in both.
        std::vector<size_t> writer;
        for (size_t k = 0; k < grants.size(); ++k)
            if (!there[k])
                writer.push_back(k);
        ExecuteWrites(writes, [&](size_t w) { refused(writer[w]); });
    }
    quint8 result = 0;
    for (size_t k = 0; k < grants.size(); ++k) {
        SetRowResult(rows[k], outcome[k]);
        result = CombineResults(result, outcome[k]);
    }
    return result;
}

// Joins one SELECT for each code with UNION ALL. The column N carries the place of the code, so
// the rows can be sorted back to it. A group that fits two codes comes once for each: with AD and
// ADM, the group ADM_1 appears under 0 and under 1, as two separate lookups would find it. The
// list must not be empty, which grantTogether ensures by asking for at least two grants.
std::optional<std::vector<std::vector<qlonglong>>> TMaj::GroupsOfCodes(const QStringList& codes) {
    QStringList parts;
    TRequete q(RunConnexion());
    for (qsizetype c = 0; c < codes.size(); ++c)
        parts << QStringLiteral("SELECT %1 AS N, ID_GROUP FROM VQ_GROUPES WHERE ").arg(c) +
                     CaseSensitiveLikeParam(QStringLiteral("CODE"),
                                            QStringLiteral("pGroup") + QString::number(c),
                                            LikePrefix(codes[c]) + u'%');
    q.SetSql(parts.join(QStringLiteral(" UNION ALL ")));
    // The value must be the pattern used to build the condition above, since SQLite tests that
    // text as a GLOB as well.
    for (qsizetype c = 0; c < codes.size(); ++c)
        q.SetParam(QStringLiteral("pGroup") + QString::number(c), LikePrefix(codes[c]) + u'%');
    if (!RunQuietForgotten(q))
        return std::nullopt;
    std::vector<std::vector<qlonglong>> byCode(size_t(codes.size()));
    for (; !q.Query->eof(); q.Query->next()) {
        const int c = q.Query->field(0).asInteger();
        if (c >= 0 && c < codes.size() && q.Query->field(1).asInteger() > 0)
            byCode[size_t(c)].push_back(q.Query->field(1).asInteger());
    }
    return byCode;
}

// An empty set means that none of the grants exists, an empty optional that the read failed. The
// lists come by value because they are stripped of duplicates here.
std::optional<std::set<std::pair<qlonglong, qlonglong>>> TMaj::GrantsThere(QStringList groupIds,
                                                                           QStringList ids) {
    std::set<std::pair<qlonglong, qlonglong>> there;
    // With no group or no right there can be no grant, and an IN with an empty list is not valid
    // on every engine.
    if (ids.isEmpty() || groupIds.isEmpty())
        return there;
    // Keys read from the database or following them, written as numbers.
    groupIds.removeDuplicates();
    ids.removeDuplicates();
    TRequete q(RunConnexion());
    // Asks for all the groups combined with all the rights, so the answer may hold pairs that no
    // grant wanted. That does no harm, since the set is only searched.
    q.SetSql(QStringLiteral("SELECT ID_GROUP, ID_ELEMENT FROM VQ_DRT_GROUPES WHERE ID_GROUP IN (") +
             groupIds.join(u',') + QStringLiteral(") AND ID_ELEMENT IN (") + ids.join(u',') + u')');
    if (!RunQuietForgotten(q))
        return std::nullopt;
    // The pairs are (group, right), the order in which WriteGrants looks them up.
    for (; !q.Query->eof(); q.Query->next())
        there.insert({qlonglong(q.Query->field(0).asString().trimmed().toDouble()),
                      qlonglong(q.Query->field(1).asString().trimmed().toDouble())});
    return there;
}

// Turns each target into one write for each of its groups that lacks the grant. Two targets can
// want the same pair: prefixes AD and ADM for one right both reach the group ADM_1. The first
// target then writes it and the second waits for the outcome, so the row is not inserted twice.
// The callback refused receives the place of the target, not of the write.
void TMaj::WriteGrants(const std::vector<TGrantTarget>& targets,
                       const std::set<std::pair<qlonglong, qlonglong>>& there,
                       const std::function<void(size_t)>& refused) {
    const QString insert = QStringLiteral("INSERT INTO VQ_DRT_GROUPES  (ID_ELEMENT, ID_GROUP)  "
                                          "VALUES (:pParam0, :pParam1)");
    std::vector<TWrite> writes;
    std::vector<size_t> writer;
    // A grant that an earlier target writes: (its place, that write's).
    std::vector<std::pair<size_t, size_t>> waiting;
    std::map<std::pair<qlonglong, qlonglong>, size_t> planned;
    for (size_t t = 0; t < targets.size(); ++t) {
        if (!targets[t].Groups)
            continue;
        for (qlonglong g : *targets[t].Groups) {
            // Here the group comes first, as in the set it is searched in, while the insert binds
            // the right first.
            const std::pair<qlonglong, qlonglong> pair{g, targets[t].Element};
            if (there.count(pair))
                continue;
            if (const auto p = planned.find(pair); p != planned.end()) {
                waiting.push_back({t, p->second});
                continue;
            }
            // Taken before the push_back, so the number is the place of the write about to be
            // added.
            planned[pair] = writes.size();
            writes.push_back({insert, {targets[t].Element, g}});
            writer.push_back(t);
        }
    }
    std::vector<bool> failedWrite(writes.size(), false);
    ExecuteWrites(writes, [&](size_t w) {
        failedWrite[w] = true;
        refused(writer[w]);
    });
    // A grant whose write failed for an earlier target is tried again for this one.
    for (const auto& [t, w] : waiting) {
        // The pair was written by the earlier target, so it is there for this one too and nothing
        // remains to do.
        if (!failedWrite[w])
            continue;
        // Success clears the mark, so a third target waiting for the same pair does not insert it
        // again. After a failure the mark stays and the next one tries for itself, as separate
        // calls would.
        if (Execute(insert, writes[w].Values))
            failedWrite[w] = false;
        else
            refused(t);
    }
}

quint8 TMaj::AddRightsToOwnGroups(const QString& groupCode, const QStringList& rightCodes) {
    return AddRightsToGroups(groupCode, rightCodes, productCode(*this));
}

// Tries the joint way first and grants one by one only when that gives no result. On the older
// tables the product key is not used, so an id of -1 does no harm there.
quint8 TMaj::AddRightsToGroups(const QString& groupCode, const QStringList& rightCodes,
                               const QString& product) {
    const int id = GetApplicationId(product);
    std::vector<std::pair<QString, QString>> grants;
    for (const QString& r : rightCodes)
        grants.push_back({groupCode, r});
    if (const std::optional<quint8> together = grantTogether(grants, id))
        return *together;
    quint8 result = 0;
    for (const QString& r : rightCodes)
        result = CombineResults(result, AddRightToGroupList(groupCode, r, id));
    return result;
}

quint8 TMaj::AddRightToGroups(const QString& groupCode, const QString& rightCode,
                              const QString& product) {
    return AddRightToGroupList(groupCode, rightCode, GetApplicationId(product));
}

quint8 TMaj::AddRightToOwnGroups(const QString& groupCode, const QString& rightCode) {
    return AddRightToGroups(groupCode, rightCode, productCode(*this));
}

quint8 TMaj::AddRightToAllGroupsOfApplication(const QString& rightCode) {
    return AddRightToAllGroupsOfApplicationCode(rightCode, productCode(*this));
}

quint8 TMaj::AddRightToAllGroupsOfApplicationCode(const QString& rightCode,
                                                  const QString& product) {
    return AddRightToAllGroupsOfApplicationId(rightCode, GetApplicationId(product));
}

// Finds the codes of the product's groups and grants the right to each. The row opened here
// carries the combined result; the grants add rows of their own below it.
quint8 TMaj::AddRightToAllGroupsOfApplicationId(const QString& rightCode, int applicationId) {
    const int row = AddStatusRow(QStringLiteral(" Ajout du droit : ") + rightCode +
                                 QStringLiteral(" à l'ensemble des groupes"));
    // The groups of this product only: "_" is the separator, not a wildcard.
    const QString pattern = LikePrefix(productCode(*this) + u'_') + u'%';
    quint8 result = 0;
    const bool shared = has(RunConnexion(), "VQ_GROUPES");
    // Without a group table there is no group to serve, so this counts as done and gives 0.
    if (!shared && !has(RunConnexion(), "GROUPES")) {
        SetRowResult(row, 0);
        return 0;
    }
    QStringList codes;
    {
        TRequete q(RunConnexion());
        const QString column = shared ? QStringLiteral("CODE") : QStringLiteral("GR_GR");
        // GROUPES has a row for each group and right, so a group code occurs many times there;
        // DISTINCT brings it once.
        q.SetSql((shared ? QStringLiteral("SELECT CODE FROM VQ_GROUPES WHERE ")
                         : QStringLiteral("SELECT DISTINCT GR_GR FROM GROUPES WHERE ")) +
                 CaseSensitiveLikeParam(column, QStringLiteral("pCodeAppli"), pattern));
        q.SetParam(QStringLiteral("pCodeAppli"), pattern);
        if (!q.ExecuteShowErrors(false)) {
            AddErrorDetails(row);
            SetRowResult(row, 1);
            return 1;
        }
        for (; !q.Query->eof(); q.Query->next())
            codes << q.Query->field(0).asString();
    }
    std::vector<std::pair<QString, QString>> grants;
    // Each code serves again as a prefix when it is granted on the shared tables. With the groups
    // AB_1 and AB_10, the first grant already reaches both and the second meets AB_10 again. The
    // waiting list in WriteGrants, or the count in AddRightToGroupList, keeps that to one row.
    for (const QString& c : codes)
        grants.push_back({c, rightCode});
    const std::optional<quint8> together = grantTogether(grants, applicationId);
    if (together)
        result = *together;
    else
        for (const QString& c : codes)
            result =
                CombineResults(result, shared ? AddRightToGroupList(c, rightCode, applicationId)
                                              : AddRightToOwnGroups(c, rightCode));
    SetRowResult(row, result);
    return result;
}

// Takes the exact group code, unlike AddRightToGroupList, which treats it as a prefix on the
// shared tables. A grant that does not exist is no error, since the DELETE then matches nothing. A
// refused statement gives 1, missing group tables give 2.
quint8 TMaj::DeleteRightFromGroup(const QString& groupCode, const QString& rightCode) {
    const int row = AddStatusRow(QStringLiteral(" Suppression du droit : ") + rightCode +
                                 QStringLiteral(" au groupe ") + groupCode);
    quint8 result = 0;
    bool ok = true;
    if (has(RunConnexion(), "VQ_GROUPES")) {
        // The right of this product: the same code may exist for another product.
        ok = Execute(QStringLiteral("DELETE FROM VQ_DRT_GROUPES WHERE  ID_GROUP IN (SELECT "
                                    "ID_GROUP FROM VQ_GROUPES WHERE CODE = :pParam0)  AND "
                                    "ID_ELEMENT IN (SELECT ID_ELEMENT FROM VQ_ELEMENTS WHERE CODE "
                                    "= :pParam1 AND ID_APPLI = :pParam2) "),
                     {groupCode, rightCode, Application ? Application->IdAppli : -1});
    } else if (has(RunConnexion(), "GROUPES")) {
        ok = Execute(QStringLiteral("DELETE FROM GROUPES  WHERE GR_GR = :pParam0 AND EL_GR = "
                                    ":pParam1"),
                     {groupCode, rightCode});
    } else {
        AddRowDetail(
            row, QStringLiteral("La table de gestion des droits du groupe n'a pas été trouvée."));
        SetRowResult(row, 2);
        return 2;
    }
    if (!ok) {
        AddErrorDetails(row);
        AddRowDetail(row, QStringLiteral("Vous avez la possibilité de supprimer le droit au groupe "
                                         "depuis la gestion des droits d'accès."));
        result = 1;
    }
    SetRowResult(row, result);
    return result;
}

// Appends an entry for the product to the DR_UT text of users who have none yet. For the product
// AB and the group G1, "CD=X" becomes "CD=X,AB=G1". With VQ_UTILIS the call is refused with 2, and
// with neither user table nothing is done and the result is 0.
quint8 TMaj::AddGroupeToAllUsers(const QString& product, const QString& groupCode) {
    const int row = AddStatusRow(QStringLiteral(" Ajout du groupe : ") + groupCode +
                                 QStringLiteral(" à l'ensemble des utilisateurs"));
    quint8 result = 0;
    if (has(RunConnexion(), "VQ_UTILIS")) {
        Services().ShowMessage(QStringLiteral("Function AddGroupeToAllUsers interdite"), QString());
        result = 2;
    } else if (has(RunConnexion(), "UTILIS")) {
        // Rtrim removes the padding of a fixed-length column, which would otherwise stand between
        // the old entries and the new one.
        const QString concat = MajServices().Fonctions->SqlConcat(QStringLiteral("Rtrim(DR_UT)"),
                                                                  QStringLiteral(":pParam0"));
        const QString pattern = u'%' + LikePrefix(product + u'=') + u'%';
        // The negated form is needed here: on SQLite a user whose list holds only "ab=" fails NOT
        // LIKE, which ignores case, but passes NOT GLOB, and so still gets the group of AB. The
        // first value is the text to append, the second the pattern.
        if (!Execute(QStringLiteral("UPDATE UTILIS set DR_UT = ") + concat +
                         QStringLiteral(" WHERE N_UT <> '@SYS_USER' AND ") +
                         CaseSensitiveLike(QStringLiteral("DR_UT not like :pParam1") +
                                               LikeEscapeClause(),
                                           QStringLiteral("DR_UT"), pattern, true),
                     {u',' + product + u'=' + groupCode, pattern})) {
            AddErrorDetails(row);
            result = 1;
        }
    }
    SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade
