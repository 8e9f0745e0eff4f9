/*
 * Creates and fills the desk tables of the main menu panel. The constructor prepares the day's
 * script file, and the row methods hand its path to run, which executes a statement under a guard.
 * Each row method opens a status row, executes its statements, adds the error details on a failure
 * and closes the row with 0 or 2. CreateDeskTables has to come before the row methods on a
 * database without the two tables, since they read and write those tables directly.
 */
#include "UMajMainMenu.h"

#include "UDbType.h"
#include "UPrivateFile.h"
#include "URequete.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QDir>
#include <QFileInfo>

namespace dbupgrade {

namespace {

// Serves both reads and writes: the existence reads pass an empty scriptFile, the writes pass
// ScriptFile. The guard is told the outcome before it goes out of scope, so an added return must
// keep that call.
bool run(TRequete& q, bool showErrors, const QString& scriptFile) {
    StatementGuard guard;
    const bool ok = q.ExecuteScript(showErrors, scriptFile, 0);
    guard.Done(ok);
    return ok;
}

} // namespace

// Month and day take two digits each, so the names sort in date order.
QString TMajMainMenu::ScriptName(const QDate& day) {
    return QStringLiteral("homepanel_") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".sql");
}

// ScriptFile is assigned last. When the folder cannot be made or a new file cannot be created, the
// constructor returns early and leaves the member as the base class set it.
TMajMainMenu::TMajMainMenu(TDbupgradeApplication& record) : TMaj(record) {
    // Appended to, never emptied: every desk step of the day keeps its statements.
    const QString folder = ScriptFolder();
    // Folder and name are joined without a separator, so ScriptFolder has to end with one.
    const QString path = folder + ScriptName(QDate::currentDate());
    if (!QDir().mkpath(folder))
        return;
    // A file already there is kept as it is, which lets a second updater of the same day go on
    // with it.
    if (!QFileInfo::exists(path) && !CreatePrivateFile(path))
        return;
    ScriptFile = path;
}

// Each table is tested on its own, so a run that got no further than MENU_ITEMS creates only
// MENU_PROFILS the next time. A primary key is added only together with its table; a table that
// already exists gets none here.
quint8 TMajMainMenu::CreateDeskTables() {
    const int row = AddStatusRow(QStringLiteral("Création du bureau."));
    quint8 r = 0;
    if (!TableExists(QStringLiteral("MENU_ITEMS"))) {
        TTable t(QStringLiteral("MENU_ITEMS"));
        t.AddColumnConstraint(QStringLiteral("ID"), TdbType::NumberType(6),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("CAPTION"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("RESOURCENAME"), TdbType::VarCharType(50));
        t.SetStorage(QStringLiteral("64K"), QStringLiteral("32K"), QStringLiteral("0"));
        r = CombineResults(r, CreateTable(t));
        r = CombineResults(r, AddPrimaryKey(QStringLiteral("MENU_ITEMS"), QStringLiteral("ID"),
                                            QStringLiteral("PK_MENU_ITEMS")));
    }
    if (!TableExists(QStringLiteral("MENU_PROFILS"))) {
        TTable t(QStringLiteral("MENU_PROFILS"));
        t.AddColumnConstraint(QStringLiteral("ID"), TdbType::NumberType(6),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("CAPTION"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("OWNER"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("SHARED"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("CONTENT"), TdbType::ClobType());
        t.SetStorage(QStringLiteral("64K"), QStringLiteral("32K"), QStringLiteral("0"));
        r = CombineResults(r, CreateTable(t));
        r = CombineResults(r, AddPrimaryKey(QStringLiteral("MENU_PROFILS"), QStringLiteral("ID"),
                                            QStringLiteral("PK_MENU_PROFILS")));
    }
    // The user table decides the column: ID_PROFIL on VQ_UTILIS, PROFIL_UT on the older UTILIS.
    if (TableExists(QStringLiteral("VQ_UTILIS")))
        r = CombineResults(r, AddColumn(QStringLiteral("VQ_UTILIS"), QStringLiteral("ID_PROFIL"),
                                        TdbType::NumberType(10)));
    else
        r = CombineResults(r, AddColumn(QStringLiteral("UTILIS"), QStringLiteral("PROFIL_UT"),
                                        TdbType::NumberType(10)));
    SetRowResult(row, r);
    return r;
}

// Reads the row by its ID, then inserts at Eof or updates otherwise.
quint8 TMajMainMenu::AddOrUpdateItem(int id, const QString& caption, const QString& resourceName) {
    const int row = AddStatusRow(QStringLiteral(" Ajout/modification de l'élément : ") + caption +
                                 QStringLiteral(" ( ") + QString::number(id) +
                                 QStringLiteral(" )"));
    // The existence test reads the database in every mode; the write goes to the script.
    TRequete q;
    q.SetSql(QStringLiteral("SELECT ID,CAPTION,RESOURCENAME FROM MENU_ITEMS WHERE ID = :pID"));
    q.SetParam(QStringLiteral("pID"), id);
    bool ok = run(q, false, {});
    if (ok) {
        TRequete w;
        // Both texts use the same three parameters in the same order, so one set of bindings
        // serves either. A new column has to go into both.
        w.SetSql(q.Eof() ? QStringLiteral("INSERT INTO MENU_ITEMS (CAPTION, RESOURCENAME, ID ) "
                                          "VALUES ( :pCAPTION, :pRESOURCENAME , :pID)")
                         : QStringLiteral("UPDATE MENU_ITEMS SET CAPTION=:pCAPTION, "
                                          "RESOURCENAME=:pRESOURCENAME WHERE ID=:pID"));
        w.SetParam(QStringLiteral("pCAPTION"), caption);
        w.SetParam(QStringLiteral("pRESOURCENAME"), resourceName);
        w.SetParam(QStringLiteral("pID"), id);
        ok = run(w, false, ScriptFile);
    }
    // A failed existence read ends here too: ok is still false and no write was tried.
    if (!ok)
        AddErrorDetails(row);
    SetRowResult(row, ok ? 0 : 2);
    return ok ? 0 : 2;
}

// A DELETE that matches no row is not an SQL error, so an unknown id also ends with 0.
quint8 TMajMainMenu::DeleteItem(int id) {
    const int row = AddStatusRow(QStringLiteral(" Suppression de l'élément : ") +
                                 QString::number(id));
    TRequete w;
    w.SetSql(QStringLiteral("DELETE FROM MENU_ITEMS WHERE ID = :pID"));
    w.SetParam(QStringLiteral("pID"), id);
    const bool ok = run(w, false, ScriptFile);
    if (!ok)
        AddErrorDetails(row);
    SetRowResult(row, ok ? 0 : 2);
    return ok ? 0 : 2;
}

// Works as AddOrUpdateItem does, on MENU_PROFILS. An update rewrites caption, owner, shared flag
// and content together, so the caller has to pass the full set even to change one of them.
quint8 TMajMainMenu::AddOrUpdateProfile(int id, const QString& caption, const QString& owner,
                                        int shared, const QString& content) {
    const int row = AddStatusRow(QStringLiteral(" Ajout/modification du profil : ") + caption +
                                 QStringLiteral(" ( ") + QString::number(id) +
                                 QStringLiteral(" )"));
    TRequete q;
    q.SetSql(QStringLiteral("SELECT ID FROM MENU_PROFILS WHERE ID = :pID"));
    q.SetParam(QStringLiteral("pID"), id);
    bool ok = run(q, false, {});
    if (ok) {
        TRequete w;
        w.SetSql(q.Eof() ? QStringLiteral("INSERT INTO MENU_PROFILS ( CAPTION, OWNER, SHARED, "
                                          "CONTENT , ID ) VALUES ( :pCaption, :pOwner, "
                                          ":pShared, :pContent , :pID )")
                         : QStringLiteral("UPDATE MENU_PROFILS SET CAPTION=:pCaption, "
                                          "OWNER=:pOwner, SHARED=:pShared, CONTENT=:pContent "
                                          "WHERE ID=:pID"));
        w.SetParam(QStringLiteral("pCaption"), caption);
        w.SetParam(QStringLiteral("pOwner"), owner);
        w.SetParam(QStringLiteral("pShared"), shared);
        w.SetParam(QStringLiteral("pContent"), content);
        w.SetParam(QStringLiteral("pID"), id);
        ok = run(w, false, ScriptFile);
    }
    if (!ok)
        AddErrorDetails(row);
    SetRowResult(row, ok ? 0 : 2);
    return ok ? 0 : 2;
}

} // namespace dbupgrade
