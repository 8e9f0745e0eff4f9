/*
 * Writes the desk of the main menu: the tables MENU_ITEMS and MENU_PROFILS, a profile column on
 * the user table, and the rows of both tables. A caller builds an updater, which opens or reuses
 * the day's script, then calls CreateDeskTables before adding rows. Single writes look the id up
 * and go through runScripted; the list methods read the existing ids in one query and send the
 * writes in groups through writeRows, or fall back to the single methods when presentIds gives no
 * answer. The set of opened scripts is shared by the updaters of the process until NewRun empties
 * it. Result codes are 0 for success and 2 for failure, merged with CombineResults.
 */
#include "UMajMainMenu.h"

#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QDate>
#include <QDir>
#include <QSet>
#include <optional>
#include <set>

namespace dbupgrade {

namespace {
// Holds the full paths of the scripts opened since the last NewRun. Being a local static, it is
// built at first use and outlives the updaters, which is how a later one knows that the file
// already belongs to this run.
QSet<QString>& openedScripts() {
    static QSet<QString> opened;
    return opened;
}

const QString menuItems = QStringLiteral("MENU_ITEMS");
const QString menuProfiles = QStringLiteral("MENU_PROFILS");
} // namespace

// The date is read at each call, so an updater built after midnight gets a new name and opens a
// second script instead of continuing the first.
QString TMajMainMenu::ScriptName() {
    return QStringLiteral("homepanel_") +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".sql");
}

// Once the set is empty, the next updater finds no remembered path and goes through
// CreateScriptFile again, which starts the day's file afresh.
void TMajMainMenu::NewRun() {
    openedScripts().clear();
}

TMajMainMenu::TMajMainMenu(TDbupgradeApplication& record) : TMaj(record) {
    const QString name = ScriptName();
    const QString path = ScriptFolder() + name;
    // Reuse needs both a remembered path and a folder that still exists; if the folder has gone
    // since, the script is created again. Taking the path over without CreateScriptFile is what
    // keeps the statements of earlier desks in the file.
    if (openedScripts().contains(path) && QDir().exists(ScriptFolder())) {
        ScriptFile = path;
        return;
    }
    CreateScriptFile(name);
    // An empty ScriptFile means that no script could be made. The path is then not remembered, so
    // the next updater tries again.
    if (!ScriptFile.isEmpty())
        openedScripts().insert(path);
}

// Can be called again on a finished desk: a table that exists is skipped together with its key,
// and the profile column already there is reported in the log without changing the result. The
// whole creation is summed up in the status row opened first.
quint8 TMajMainMenu::CreateDeskTables() {
    const int row = AddStatusRow(QStringLiteral("Création du bureau."));
    quint8 r = 0;
    const QString notNull = QStringLiteral(" NOT NULL");
    // Missing a moment ago, a table made has no key yet.
    auto addKey = [this](const QString& table, const QString& name, quint8 made) {
        // The shortcut for new tables applies only if the creation returned 0; after any other
        // code the general AddPrimaryKey is used.
        return made == 0 ? AddKeyAndIndexesToNewTable(table, QStringLiteral("ID"), name, {})
                         : AddPrimaryKey(table, QStringLiteral("ID"), name);
    };
    if (!TableExists(menuItems)) {
        TTable t(menuItems);
        t.AddColumnConstraint(QStringLiteral("ID"), TdbType::NumberType(6), notNull);
        t.AddColumn(QStringLiteral("CAPTION"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("RESOURCENAME"), TdbType::VarCharType(50));
        // These sizes appear only for kinds that have storage clauses: Oracle gets INITIAL 64K
        // NEXT 32K PCTINCREASE 0, while SQL Server and Access get none.
        t.SetStorage(QStringLiteral("64K"), QStringLiteral("32K"), QStringLiteral("0"));
        r = CreateTable(t);
        r = CombineResults(r, addKey(menuItems, QStringLiteral("PK_MENU_ITEMS"), r));
    }
    if (!TableExists(menuProfiles)) {
        TTable t(menuProfiles);
        t.AddColumnConstraint(QStringLiteral("ID"), TdbType::NumberType(6), notNull);
        t.AddColumn(QStringLiteral("CAPTION"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("OWNER"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("SHARED"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("CONTENT"), TdbType::ClobType());
        t.SetStorage(QStringLiteral("64K"), QStringLiteral("32K"), QStringLiteral("0"));
        // Kept apart from r, because the choice of key method must follow this table's own
        // creation. With r already 2 from the first table and made equal to 0, the shortcut is
        // still the right one.
        const quint8 made = CreateTable(t);
        r = CombineResults(r, made);
        r = CombineResults(r, addKey(menuProfiles, QStringLiteral("PK_MENU_PROFILS"), made));
    }
    // The presence of VQ_UTILIS tells which user table the site has, and the column's name changes
    // with it: ID_PROFIL there, PROFIL_UT on UTILIS.
    if (TableExists(QStringLiteral("VQ_UTILIS")))
        r = CombineResults(r, AddColumn(QStringLiteral("VQ_UTILIS"), QStringLiteral("ID_PROFIL"),
                                        TdbType::NumberType(10)));
    else
        r = CombineResults(r, AddColumn(QStringLiteral("UTILIS"), QStringLiteral("PROFIL_UT"),
                                        TdbType::NumberType(10)));
    SetRowResult(row, r);
    return r;
}

// Runs one statement with its named values and writes it to the desk script; in script-only mode
// the database is left unchanged. The row serves for the error details only: the caller sets its
// result, because it may have an earlier code to combine with this one.
quint8 TMajMainMenu::runScripted(int row, const QString& sql,
                                 const std::vector<std::pair<QString, QVariant>>& params) {
    TRequete q(RunConnexion());
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    // The guard is created before the statement runs and told the outcome straight after, ahead of
    // the error details.
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteScript(false, ScriptFile, 0);
    guard.Done(ok);
    if (!ok)
        AddErrorDetails(row);
    return ok ? 0 : 2;
}

namespace {
// The existence test reads the database in every mode; nullopt when it failed.
std::optional<bool> rowExists(const TRunConnexion& run, const QString& sql, int id) {
    TRequete q(run);
    q.SetSql(sql);
    // The SQL given must call its single parameter :pID, as both callers do.
    q.SetParam(QStringLiteral("pID"), id);
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok)
        return std::nullopt;
    return !q.Eof();
}
} // namespace

// Looks the id up, then inserts or updates. A failed lookup sets r to 2 and the write is still
// attempted; its own 0 is combined with that 2, so the row does not end as a success.
quint8 TMajMainMenu::AddOrUpdateItem(int id, const QString& caption, const QString& resourceName) {
    const int row =
        AddStatusRow(QStringLiteral(" Ajout/modification de l'élément : ") + caption +
                     QStringLiteral(" ( ") + QString::number(id) + QStringLiteral(" )"));
    quint8 r = 0;
    const std::optional<bool> exists = rowExists(
        RunConnexion(),
        QStringLiteral("SELECT ID, CAPTION, RESOURCENAME FROM MENU_ITEMS WHERE ID = :pID"), id);
    if (!exists) {
        AddErrorDetails(row);
        r = 2;
    }
    // A failed test counts as an existing item: the UPDATE changes nothing that is not there.
    const bool isNew = exists && !*exists;
    // Three cases: no row found gives INSERT, a row found gives UPDATE, and a failed lookup gives
    // UPDATE too. Both statements use the same three parameter names, so one list of values serves
    // either.
    r = CombineResults(
        r, runScripted(row,
                       isNew ? QStringLiteral("INSERT INTO MENU_ITEMS (CAPTION, RESOURCENAME, ID) "
                                              "VALUES (:pCAPTION, :pRESOURCENAME, :pID)")
                             : QStringLiteral("UPDATE MENU_ITEMS SET CAPTION = :pCAPTION, "
                                              "RESOURCENAME = :pRESOURCENAME WHERE ID = :pID"),
                       {{QStringLiteral("pCAPTION"), caption},
                        {QStringLiteral("pRESOURCENAME"), resourceName},
                        {QStringLiteral("pID"), id}}));
    SetRowResult(row, r);
    return r;
}

namespace {
// The ids of the list already in the table, in one read; none in script-only mode, when the read
// fails, or when an id is listed twice (its second write waits on the first one).
std::optional<std::set<int>> presentIds(TMaj& m, const QString& table,
                                        const std::vector<int>& ids) {
    // Fewer than two ids gain nothing from a shared read. Ids 4, 7, 4 make a set of two against a
    // list of three, so they are refused: the second 4 must see the row written by the first.
    if (ids.size() < 2 || std::set<int>(ids.begin(), ids.end()).size() != ids.size() ||
        m.IsScriptOnly())
        return std::nullopt;
    QStringList places;
    // Three ids give :pParam0,:pParam1,:pParam2 inside the IN list; the second loop below binds
    // them under the same numbers.
    for (size_t k = 0; k < ids.size(); ++k)
        places << QStringLiteral(":pParam") + QString::number(k);
    TRequete q(m.RunConnexion());
    q.SetSql(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ID IN (") +
             places.join(u',') + u')');
    for (size_t k = 0; k < ids.size(); ++k)
        q.SetParam(QStringLiteral("pParam") + QString::number(k), ids[k]);
    StatementGuard guard(m.RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok) {
        TakeLastStatementError(); // each row's own lookup says it
        return std::nullopt;
    }
    std::set<int> present;
    // Converting through text and double accepts a key given as 5 or as 5.0. The ID columns hold
    // at most six digits, which both double and int represent exactly.
    for (; !q.Eof(); q.Next())
        present.insert(q.FieldValueAt(0).toString().trimmed().toDouble());
    return present;
}

// Each row's statement with its values, runs of the same statement sent together, in the order
// of the list; the rows' results set and combined.
quint8 writeRows(TMaj& m, const std::vector<int>& rows,
                 const std::vector<const QString*>& statements,
                 const std::vector<QVariantList>& values) {
    // Rows, statements and values are parallel lists: entry k of each describes the same log row.
    // An outcome starts at 0 and becomes 2 only when the callback reports that entry.
    std::vector<quint8> outcome(rows.size(), 0);
    for (size_t first = 0; first < rows.size();) {
        // Statements are compared by address, not by text, so callers must store pointers to the
        // same two strings. Insert, insert, update, insert makes three groups, entries 0-1, 2 and
        // 3, which keeps the writes in list order.
        size_t end = first;
        std::vector<QVariantList> run;
        for (; end < rows.size() && statements[end] == statements[first]; ++end)
            run.push_back(values[end]);
        // The callback's k counts from the start of the group. In a group that begins at entry 3,
        // k = 0 is entry 3 of the lists, hence first + k.
        m.ExecuteEachRow(*statements[first], run, [&](size_t k) {
            TMaj::AddErrorDetails(rows[first + k]);
            outcome[first + k] = 2;
        });
        first = end;
    }
    quint8 result = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        TMaj::SetRowResult(rows[k], outcome[k]);
        result = TMaj::CombineResults(result, outcome[k]);
    }
    return result;
}
} // namespace

// Without an answer from presentIds, the items go one by one through AddOrUpdateItem, and an empty
// list returns 0. Otherwise the log rows are added first, in list order, and the statements
// follow.
quint8 TMajMainMenu::AddOrUpdateItems(const std::vector<TItem>& items) {
    std::vector<int> ids;
    for (const TItem& i : items)
        ids.push_back(i.Id);
    const std::optional<std::set<int>> present = presentIds(*this, menuItems, ids);
    if (!present) {
        quint8 result = 0;
        for (const TItem& i : items)
            result = CombineResults(result, AddOrUpdateItem(i.Id, i.Caption, i.ResourceName));
        return result;
    }
    // Both statements number their parameters in the same order, caption, resource, id, so the
    // values are built alike whichever one is chosen. The two strings must live until writeRows
    // returns, since the list holds their addresses.
    const QString insert = QStringLiteral("INSERT INTO MENU_ITEMS (CAPTION, RESOURCENAME, ID) "
                                          "VALUES (:pParam0, :pParam1, :pParam2)");
    const QString update = QStringLiteral("UPDATE MENU_ITEMS SET CAPTION = :pParam0, "
                                          "RESOURCENAME = :pParam1 WHERE ID = :pParam2");
    std::vector<int> rows;
    std::vector<const QString*> statements;
    std::vector<QVariantList> values;
    for (const TItem& i : items) {
        rows.push_back(AddStatusRow(QStringLiteral(" Ajout/modification de l'élément : ") +
                                    i.Caption + QStringLiteral(" ( ") + QString::number(i.Id) +
                                    QStringLiteral(" )")));
        statements.push_back(present->count(i.Id) ? &update : &insert);
        values.push_back({i.Caption, i.ResourceName, i.Id});
    }
    return writeRows(*this, rows, statements, values);
}

// Same course as AddOrUpdateItems, on MENU_PROFILS with five values; the id comes last, as
// :pParam4, in both statements.
quint8 TMajMainMenu::AddOrUpdateProfiles(const std::vector<TProfile>& profiles) {
    std::vector<int> ids;
    for (const TProfile& p : profiles)
        ids.push_back(p.Id);
    const std::optional<std::set<int>> present = presentIds(*this, menuProfiles, ids);
    if (!present) {
        quint8 result = 0;
        for (const TProfile& p : profiles)
            result = CombineResults(
                result, AddOrUpdateProfile(p.Id, p.Caption, p.Owner, p.Shared, p.Content));
        return result;
    }
    const QString insert = QStringLiteral("INSERT INTO MENU_PROFILS (CAPTION, OWNER, SHARED, "
                                          "CONTENT, ID) VALUES (:pParam0, :pParam1, :pParam2, "
                                          ":pParam3, :pParam4)");
    const QString update = QStringLiteral("UPDATE MENU_PROFILS SET CAPTION = :pParam0, OWNER = "
                                          ":pParam1, SHARED = :pParam2, CONTENT = :pParam3 WHERE "
                                          "ID = :pParam4");
    std::vector<int> rows;
    std::vector<const QString*> statements;
    std::vector<QVariantList> values;
    for (const TProfile& p : profiles) {
        rows.push_back(AddStatusRow(QStringLiteral(" Ajout/modification du profil : ") + p.Caption +
                                    QStringLiteral(" ( ") + QString::number(p.Id) +
                                    QStringLiteral(" )")));
        statements.push_back(present->count(p.Id) ? &update : &insert);
        values.push_back({p.Caption, p.Owner, p.Shared, p.Content, p.Id});
    }
    return writeRows(*this, rows, statements, values);
}

// No lookup is made first: in SQL a DELETE that matches no row is still a success, so removing an
// absent item gives 0.
quint8 TMajMainMenu::DeleteItem(int id) {
    const int row =
        AddStatusRow(QStringLiteral(" Suppression de l'élément : ") + QString::number(id));
    const quint8 r = runScripted(row, QStringLiteral("DELETE FROM MENU_ITEMS WHERE ID = :pID"),
                                 {{QStringLiteral("pID"), id}});
    SetRowResult(row, r);
    return r;
}

// Follows AddOrUpdateItem on the profile table: a failed lookup leaves a 2 in r, and the UPDATE is
// then tried instead of the INSERT.
quint8 TMajMainMenu::AddOrUpdateProfile(int id, const QString& caption, const QString& owner,
                                        int shared, const QString& content) {
    const int row =
        AddStatusRow(QStringLiteral(" Ajout/modification du profil : ") + caption +
                     QStringLiteral(" ( ") + QString::number(id) + QStringLiteral(" )"));
    quint8 r = 0;
    const std::optional<bool> exists = rowExists(
        RunConnexion(), QStringLiteral("SELECT ID FROM MENU_PROFILS WHERE ID = :pID"), id);
    if (!exists) {
        AddErrorDetails(row);
        r = 2;
    }
    const bool isNew = exists && !*exists;
    r = CombineResults(
        r, runScripted(row,
                       isNew ? QStringLiteral("INSERT INTO MENU_PROFILS (CAPTION, OWNER, SHARED, "
                                              "CONTENT, ID) VALUES (:pCaption, :pOwner, "
                                              ":pShared, :pContent, :pID)")
                             : QStringLiteral("UPDATE MENU_PROFILS SET CAPTION = :pCaption, "
                                              "OWNER = :pOwner, SHARED = :pShared, CONTENT = "
                                              ":pContent WHERE ID = :pID"),
                       {{QStringLiteral("pCaption"), caption},
                        {QStringLiteral("pOwner"), owner},
                        {QStringLiteral("pShared"), shared},
                        {QStringLiteral("pContent"), content},
                        {QStringLiteral("pID"), id}}));
    SetRowResult(row, r);
    return r;
}

} // namespace dbupgrade
