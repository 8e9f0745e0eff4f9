/*
 * Creates, upgrades and drops the VQ_ tables that hold applications, sites, groups, users, rights
 * and the journal, along with the four views that read them. UpdateAccessRightsTables is the main
 * path: it reads the stored version, then either builds everything from the table layouts or runs
 * the upgrade steps one after the other. The steps work on one updater kept in a file-level
 * pointer, which has to be set before they are called. Results travel as numbers: 0 for success, 1
 * for a warning that lets the work go on, 2 for an error that ends a step before its version is
 * written.
 */
#include "UMajAccessRights.h"

#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"
#include "UTableSpec.h"

#include <functional>
#include <vector>

namespace dbupgrade {

using ado::tbAccess;
using ado::tbOracle;

namespace {

// Not owned here. The two entry points that take a TMaj set it, and it stays set after they
// return, so the updater must outlive later calls or be replaced through SetSharedRightsUpdater.
TMaj* shared = nullptr;
// The run of the updater the routines work for; none without one.
const TRunConnexion& sharedRun() {
    // The empty run has no Connexion, which is why code that reaches through sharedRun().Connexion
    // tests it first.
    static const TRunConnexion none;
    return shared ? shared->RunConnexion() : none;
}

// The password column is quoted where PASSWORD is a reserved word; PostgreSQL does not reserve
// it, and a quoted name there would be a capitals-only name that plain reads never find.
QString passwordColumn() {
    if (TMaj::Kind(sharedRun()) == ado::tbPostGre)
        return QStringLiteral("PASSWORD");
    return cFonctionsSql::QuoteIdentifierFor(TMaj::Kind(sharedRun()), QStringLiteral("PASSWORD"));
}

// Order matters: a table comes after those its foreign keys name, for example VQ_GROUPES and
// VQ_SITE before VQ_UTILIS, because CreateAccessRightsTables creates them in this sequence. A
// column added here reaches only tables that are still to be created; a base that already has the
// table needs an AddColumn in an upgrade step as well. VQ_JOURNAL has neither a primary key nor
// foreign keys.
const std::vector<TTableSpec>& accessRightsTables() {
    static const std::vector<TTableSpec> tables = {
        {"VQ_APPLI",
         {{"ID_APPLI", 'N', 10, true},
          {"CODE", 'V', 30, false},
          {"NOM", 'V', 80, false},
          {"PROG", 'V', 20, false},
          {"VERSION_PRG", 'V', 8, false},
          {"VERSION_BD", 'V', 2, false}},
         "ID_APPLI",
         {},
         {},
         "64K",
         "1M"},
        {"VQ_SITE",
         {{"ID_SITE", 'N', 10, true},
          {"CODE", 'V', 30, false},
          {"NOM_COM", 'V', 80, false},
          {"TXT_COM", 'V', 255, false},
          {"CP_COM", 'V', 5, false},
          {"CD_INSEE_COM", 'V', 5, false},
          {"CD_DEPART", 'V', 3, false},
          {"NOM_DEPART", 'V', 30, false},
          {"NOM_MAIRE", 'V', 80, false},
          {"PRENOM_MAIRE", 'V', 80, false},
          {"CIVIL_MAIRE", 'N', 10, false},
          {"QUAL_MAIRE", 'V', 255, false},
          {"SEXE_MAIRE", 'N', 1, false},
          {"TEL_MAIRIE", 'V', 20, false},
          {"FAX_MAIRIE", 'V', 20, false},
          {"MAIL_MAIRIE", 'V', 100, false},
          {"TXT_BAS_PAGE", 'V', 250, false},
          {"TXT_HORAIRE", 'V', 250, false},
          {"LOGO", 'V', 255, false},
          {"LOGO_L1", 'N', 4, false},
          {"LOGO_L2", 'N', 4, false},
          {"LOGO_C1", 'N', 4, false},
          {"LOGO_C2", 'N', 4, false},
          {"CD_RUE_MAIRIE", 'V', 6, false},
          {"NUM_RUE_MAIRIE", 'V', 50, false},
          {"CPLT_NUMRUE_MAIRIE", 'V', 10, false},
          {"NIV_CPLT_NUMRUE_MAIRIE", 'N', 2, false},
          {"RUE_MAIRIE", 'V', 80, false},
          {"CPLT_RUE", 'V', 80, false},
          {"BP_MAIRIE", 'V', 20, false},
          {"CP_MAIRIE", 'V', 10, false},
          {"CEDEX_MAIRIE", 'V', 10, false},
          {"TYPE_RUE_MAIRIE", 'V', 255, false},
          {"VILLE_MAIRIE", 'V', 80, false}},
         "ID_SITE",
         {},
         {{"IDX_SITE_CD", "CODE"}},
         "1M",
         "1M"},
        {"VQ_HISTO_SITE",
         {{"ID_HISTO_SITE", 'N', 10, true},
          {"ID_SITE", 'N', 10, false},
          {"DT_DEBUT", 'C', 8, false},
          {"NOM_COM", 'V', 80, false},
          {"TXT_COM", 'V', 255, false},
          {"CD_INSEE_COM", 'V', 5, false},
          {"ART_COM", 'V', 10, false},
          {"CHA_COM", 'V', 10, false},
          {"CD_DEPART", 'V', 3, false},
          {"NOM_DEPART", 'V', 30, false},
          {"CHA_DEPART", 'V', 10, false}},
         "ID_HISTO_SITE",
         {},
         {},
         "1M",
         "1M"},
        {"VQ_GROUPES",
         {{"ID_GROUP", 'N', 10, true}, {"NOM", 'V', 80, false}, {"CODE", 'V', 30, false}},
         "ID_GROUP",
         {},
         {},
         "64K",
         "1M"},
        {"VQ_UTILIS",
         {{"ID_UTILIS", 'N', 10, true},
          {"ID_GROUP", 'N', 10, false},
          {"ID_SITE", 'N', 10, false},
          {"CODE", 'V', 30, false},
          {"NOM", 'V', 80, false},
          {"PRENOM", 'V', 80, false},
          {"PASSWORD", 'V', 40, false},
          {"DROIT_CACHE", 'N', 1, false},
          {"ID_PROFIL", 'N', 10, false},
          {"URN", 'V', 100, false}},
         "ID_UTILIS",
         {{"FK_UTILIS_GROUP", "ID_GROUP", "VQ_GROUPES"}, {"FK_UT_SITE", "ID_SITE", "VQ_SITE"}},
         {{"IDX_UTILIS_CD", "CODE"}, {"IDX_UTILIS_URN", "URN"}},
         "4M",
         "1M"},
        {"VQ_ELEMENTS",
         {{"ID_ELEMENT", 'N', 10, true},
          {"ID_APPLI", 'N', 10, true},
          {"NOM", 'V', 80, false},
          {"TYPE", 'C', 2, false},
          {"CODE", 'V', 30, false},
          {"FONCTION", 'V', 250, false}},
         "ID_ELEMENT",
         {{"FK_ELMT_APPLI", "ID_APPLI", "VQ_APPLI"}},
         {},
         "64K",
         "1M"},
        {"VQ_DRT_GROUPES",
         {{"ID_GROUP", 'N', 10, true}, {"ID_ELEMENT", 'N', 10, true}},
         "ID_GROUP,ID_ELEMENT",
         {{"FK_DRT_GROUPES", "ID_GROUP", "VQ_GROUPES"},
          {"FK_DRT_GRP_ELMT", "ID_ELEMENT", "VQ_ELEMENTS"}},
         {},
         "64K",
         "1M"},
        {"VQ_DRT_UTILIS",
         {{"ID_UTILIS", 'N', 10, true}, {"ID_ELEMENT", 'N', 10, true}},
         "ID_UTILIS,ID_ELEMENT",
         {{"FK_DRT_UTILIS", "ID_UTILIS", "VQ_UTILIS"},
          {"FK_DRT_UT_ELMT", "ID_ELEMENT", "VQ_ELEMENTS"}},
         {},
         "64K",
         "1M"},
        {"VQ_JOURNAL",
         {{"ID_UTILIS", 'N', 10, false},
          {"ID_APPLI", 'N', 10, false},
          {"ID_SITE", 'N', 10, false},
          {"MACHINE", 'V', 30, false},
          {"DT_ACTION", 'C', 8, false},
          {"HR_ACTION", 'C', 6, false},
          {"TYPE_ACTION", 'V', 30, false},
          {"DOSSIER", 'V', 30, false},
          {"DESCR", 'L', 0, false},
          {"LBL_AVT", 'V', 255, false},
          {"LBL_APR", 'V', 255, false},
          {"TYPE_JRN", 'V', 50, false},
          {"OWNER_ID", 'V', 50, false}},
         nullptr,
         {},
         {{"IDX_DOSSIER_JOURNAL", "DOSSIER"},
          {"IDX_UTILIS_JOURNAL", "ID_UTILIS"},
          {"IDX_MACHINE_JOURNAL", "MACHINE"},
          {"IDX_TYPE_ACTION_JOURNAL", "TYPE_ACTION"},
          {"IDX_DT_ACTION_JOURNAL", "DT_ACTION"}},
         "50M",
         "10M"},
    };
    return tables;
}

// A reserved word on some kinds.
QString accessColumnName(const QString& name) {
    // Handed to CreateSpecTable as the column naming rule, so that the table is created with the
    // same spelling of the password column that usersView later selects.
    return name == QLatin1String("PASSWORD") ? passwordColumn() : name;
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out << QLatin1String(n);
    return out;
}

// These are the column names of the SITES view, and also its select list except for the second
// entry, which sitesView swaps. Every other name must therefore exist as it stands in VQ_SITE, and
// CODE_SITE must stay second.
const QStringList& siteColumns() {
    static const QStringList columns = names({"ID_SITE",
                                              "CODE_SITE",
                                              "NOM_COM",
                                              "TXT_COM",
                                              "CP_COM",
                                              "CD_INSEE_COM",
                                              "CD_DEPART",
                                              "NOM_DEPART",
                                              "NOM_MAIRE",
                                              "PRENOM_MAIRE",
                                              "CIVIL_MAIRE",
                                              "QUAL_MAIRE",
                                              "SEXE_MAIRE",
                                              "CD_RUE_MAIRIE",
                                              "NUM_RUE_MAIRIE",
                                              "CPLT_NUMRUE_MAIRIE",
                                              "NIV_CPLT_NUMRUE_MAIRIE",
                                              "TYPE_RUE_MAIRIE",
                                              "RUE_MAIRIE",
                                              "CPLT_RUE",
                                              "BP_MAIRIE",
                                              "CP_MAIRIE",
                                              "VILLE_MAIRIE",
                                              "CEDEX_MAIRIE",
                                              "TEL_MAIRIE",
                                              "FAX_MAIRIE",
                                              "MAIL_MAIRIE",
                                              "TXT_BAS_PAGE",
                                              "TXT_HORAIRE",
                                              "LOGO",
                                              "LOGO_L1",
                                              "LOGO_L2",
                                              "LOGO_C1",
                                              "LOGO_C2"});
    return columns;
}

TView sitesView() {
    TView v(QStringLiteral("SITES"));
    v.AddColumns(siteColumns());
    QStringList select = siteColumns();
    // Index 1 is CODE_SITE in the view but plain CODE in VQ_SITE. Inserting a name ahead of it in
    // siteColumns would replace the wrong column here.
    select[1] = QStringLiteral("CODE");
    v.SetSelect(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM VQ_SITE"));
    return v;
}

// Lists the rights of each user from two sources joined by a UNION: those given to the user
// directly, marked UTILIS, and those that come through the user's group, marked GROUPE. As the
// mark is part of the row, a right held both ways shows up twice, once per origin. A user without
// a matching site has no rows, since both halves join VQ_SITE.
TView rightsView() {
    TView v(QStringLiteral("DROITS"));
    v.AddColumns(
        names({"ORIGINE", "ID_UTILIS", "CODE_UTILIS", "ID_ELEMENT", "NOM", "TYPE", "CODE_ELEMENT",
               "FONCTION", "ID_APPLI", "CODE_APPLI", "ID_SITE", "CODE_SITE"}));
    // Shared by both halves of the UNION, whose columns must agree in number and order. Together
    // with the leading origin mark it has to follow the AddColumns list above, because the select
    // gives no aliases: A.CODE, for instance, becomes CODE_APPLI by position alone.
    const QString fields =
        QStringLiteral(" U.ID_UTILIS, U.CODE, E.ID_ELEMENT, E.NOM, E.TYPE, E.CODE, E.FONCTION, "
                       "A.ID_APPLI, A.CODE, S.ID_SITE, S.CODE ");
    if (TMaj::Kind(sharedRun()) == tbOracle) {
        // The outer join marks (+) add no rows here: the next condition compares the optional side
        // with E.ID_ELEMENT, which a null never satisfies. The result matches the inner joins of
        // the other branch.
        v.SetSelect(QStringLiteral("SELECT 'UTILIS',") + fields +
                    QStringLiteral("FROM VQ_UTILIS U, VQ_DRT_UTILIS D, VQ_ELEMENTS E, VQ_APPLI A, "
                                   "VQ_SITE S WHERE U.ID_UTILIS = D.ID_UTILIS(+) "
                                   "AND D.ID_ELEMENT = E.ID_ELEMENT AND E.ID_APPLI = A.ID_APPLI "
                                   "AND U.ID_SITE = S.ID_SITE "
                                   "UNION SELECT 'GROUPE',") +
                    fields +
                    QStringLiteral("FROM VQ_UTILIS U, VQ_GROUPES G, VQ_DRT_GROUPES DG, VQ_ELEMENTS "
                                   "E, VQ_APPLI A, VQ_SITE S WHERE U.ID_GROUP = G.ID_GROUP "
                                   "AND G.ID_GROUP = DG.ID_GROUP(+) "
                                   "AND DG.ID_ELEMENT = E.ID_ELEMENT AND E.ID_APPLI = A.ID_APPLI "
                                   "AND U.ID_SITE = S.ID_SITE"));
    } else {
        // The nested parentheses are needed by Access, which accepts more than one join only when
        // each is wrapped inside the next; the other kinds read them without trouble.
        v.SetSelect(
            QStringLiteral("SELECT 'UTILIS',") + fields +
            QStringLiteral("FROM (((VQ_DRT_UTILIS D INNER JOIN VQ_UTILIS U ON D.ID_UTILIS = "
                           "U.ID_UTILIS) INNER JOIN VQ_ELEMENTS E ON D.ID_ELEMENT = E.ID_ELEMENT) "
                           "INNER JOIN VQ_APPLI A ON E.ID_APPLI = A.ID_APPLI) "
                           "INNER JOIN VQ_SITE S ON U.ID_SITE = S.ID_SITE "
                           "UNION SELECT 'GROUPE',") +
            fields +
            QStringLiteral("FROM ((((VQ_UTILIS U INNER JOIN VQ_GROUPES G ON U.ID_GROUP = "
                           "G.ID_GROUP) INNER JOIN VQ_DRT_GROUPES DG ON G.ID_GROUP = DG.ID_GROUP) "
                           "INNER JOIN VQ_ELEMENTS E ON DG.ID_ELEMENT = E.ID_ELEMENT) "
                           "INNER JOIN VQ_APPLI A ON E.ID_APPLI = A.ID_APPLI) "
                           "INNER JOIN VQ_SITE S ON U.ID_SITE = S.ID_SITE"));
    }
    return v;
}

// Makes the journal readable by replacing its ids with names. The joins are inner ones, so an
// entry whose user, application or site is null or no longer present is left out of the view,
// although VQ_JOURNAL itself still holds it.
TView journalView() {
    TView v(QStringLiteral("V_JOURNAL"));
    v.AddColumns(
        names({"APPLI", "UTILISATEUR", "SITE", "POSTE", "DATES", "HEURES", "ACTION", "ERREUR",
               "RUBRIQUE", "LIBAVANT", "LIBAPRES", "DOSSIER", "TYPE_JRN", "OWNER_ID"}));
    // HR_ACTION holds six characters and the view keeps the first four, so 143025 is shown as
    // 1430. The substring call differs between database kinds, hence the helper.
    v.SetSelect(QStringLiteral("SELECT A.NOM AS APPLI, U.NOM AS UTILISATEUR, S.NOM_COM AS SITE, "
                               "J.MACHINE AS POSTE, J.DT_ACTION AS DATES, ") +
                cFonctionsSql::SqlSubstringFor(TMaj::Kind(sharedRun()),
                                               QStringLiteral("J.HR_ACTION"), 1, 4) +
                QStringLiteral(" AS HEURES, J.TYPE_ACTION AS ACTION, "
                               "'' AS ERREUR, J.DESCR AS RUBRIQUE, J.LBL_AVT AS LIBAVANT, "
                               "J.LBL_APR AS LIBAPRES, J.DOSSIER, J.TYPE_JRN, J.OWNER_ID "
                               "FROM VQ_JOURNAL J, VQ_APPLI A, VQ_UTILIS U, VQ_SITE S "
                               "WHERE J.ID_UTILIS = U.ID_UTILIS "
                               "AND J.ID_APPLI = A.ID_APPLI "
                               "AND J.ID_SITE = S.ID_SITE "));
    return v;
}

// Joins users to their groups and keeps users who have none. ID_GROUP is taken from the group
// side, so it is null for them, just like CODE_GR and NOM_GR. The view reads URN, which must be in
// VQ_UTILIS before the view is created.
TView usersView() {
    TView v(QStringLiteral("UTILISATEUR"));
    v.AddColumns(names({"ID_UTILIS", "ID_GROUP", "ID_SITE", "CODE_UT", "NOM_UT", "PRENOM_UT",
                        "MDP_UT", "DRT_CACHE_UT", "CODE_GR", "NOM_GR", "URN_UT"}));
    const QString password = passwordColumn();
    QString select =
        QStringLiteral("SELECT U.ID_UTILIS, G.ID_GROUP, U.ID_SITE, U.CODE AS CODE_UT, U.NOM AS "
                       "NOM_UT, U.PRENOM AS PRENOM_UT, U.") +
        password +
        QStringLiteral(" AS MDP_UT, U.DROIT_CACHE AS DRT_CACHE_UT, G.CODE AS CODE_GR, G.NOM AS "
                       "NOM_GR, U.URN AS URN_UT ");
    // Oracle does not accept AS before a table alias, so it gets its own FROM clause with the (+)
    // form of the same left join. Only this branch sorts by name; on the other kinds a reader that
    // needs an order has to ask for it.
    if (TMaj::Kind(sharedRun()) == tbOracle)
        select += QStringLiteral("FROM VQ_UTILIS U, VQ_GROUPES G ") +
                  QStringLiteral("WHERE U.ID_GROUP = G.ID_GROUP(+) ") +
                  QStringLiteral("ORDER BY U.NOM");
    else
        select += QStringLiteral(
            "FROM VQ_UTILIS AS U LEFT JOIN VQ_GROUPES AS G ON U.ID_GROUP = G.ID_GROUP ");
    v.SetSelect(select);
    return v;
}

// Answers for views as well as tables: the view routines below pass view names to it. Without a
// connection the answer is false, which GetAccessRightsVersion then reports as a base still to be
// created.
bool cachedTableExists(const TRunConnexion& run, const QString& name) {
    return run.Connexion && run.Connexion->TableExists(name);
}

// Uses the shared updater without testing it, so callers check it first. Both texts go straight
// between quotes and must be literals without an apostrophe. They also have to fit the columns:
// 02.01.00 fills the 8 characters of VERSION_PRG and 05 the 2 of VERSION_BD.
quint8 writeVersion(const char* programVersion, const char* dbVersion) {
    return shared->ExecuteSql(QStringLiteral("UPDATE VQ_APPLI SET VERSION_PRG = '") +
                              QLatin1String(programVersion) + QStringLiteral("', VERSION_BD = '") +
                              QLatin1String(dbVersion) + QStringLiteral("' WHERE CODE = 'GDA' "))
               ? 0
               : 2;
}

// The two plain steps that only write the version row.
quint8 versionOnlyStep(const QString& caption, const char* programVersion, const char* dbVersion) {
    if (!shared)
        return 2;
    const int row = TMaj::AddStatusRow(caption);
    shared->SetRowProgress(row, 0);
    // On an error the function leaves here, before the row is set to 100 and given a result of 0.
    if (writeVersion(programVersion, dbVersion) == 2)
        return 2;
    shared->SetRowProgress(row, 100);
    TMaj::SetRowResult(row, 0);
    return 0;
}

} // namespace

// Only stores the pointer. Passing null is allowed and detaches the routines, most of which then
// return 2 at once.
void SetSharedRightsUpdater(TMaj* updater) {
    shared = updater;
}
TMaj* SharedRightsUpdater() {
    return shared;
}

// Adds the message, a pointer to the error file and the engine's own message to the row, in that
// order. It returns the error code 2 so that a caller can log and leave in one statement.
quint8 LogErrorWithHint(int row, const QString& message) {
    TMaj::AddRowDetail(row, message);
    TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + TMaj::ErrorFile() +
                                QStringLiteral(" pour plus d'informations"));
    TMaj::AddEngineMessage(row);
    return 2;
}

// Counterpart of LogErrorWithHint for problems that should not stop the work: the returned 1
// passes the tests against 2, so the step goes on and still records its version. An empty second
// message adds no line.
quint8 LogWarning(int row, const QString& message, const QString& second) {
    TMaj::AddRowDetail(row, message);
    if (!second.isEmpty())
        TMaj::AddRowDetail(row, second);
    return 1;
}

// Creates just the tables that are missing, so a run that stopped halfway can be repeated. One
// failure does not end the loop: the remaining tables are still tried and the results are
// combined.
quint8 CreateAccessRightsTables() {
    if (!shared)
        return 2;
    quint8 result = 0;
    for (const TTableSpec& t : accessRightsTables())
        if (!TMaj::TableExists(sharedRun(), QLatin1String(t.name)))
            result = TMaj::CombineResults(result, CreateSpecTable(*shared, t, accessColumnName));
    // VILLES is not one of the VQ_ tables and is not created here; it only receives an extra
    // column, even when a table above has failed.
    return TMaj::CombineResults(result, shared->AddColumn(QStringLiteral("VILLES"),
                                                          QStringLiteral("NM_DEP_MIN"),
                                                          TdbType(&sharedRun()).VarCharType(100)));
}

// Replaces each view instead of altering it, so it can be run again at any time. The tables must
// already have the columns the views read, such as VILLE_MAIRIE, URN, TYPE_JRN and OWNER_ID, which
// is why the upgrade routines call it after their column changes.
quint8 CreateAccessRightsViews() {
    if (!shared)
        return 2;
    quint8 result = 0;
    for (const TView& view : {sitesView(), rightsView(), journalView(), usersView()}) {
        // On Access the view is dropped without looking it up first; the other kinds drop it only
        // when the connection knows it.
        if (TMaj::Kind(sharedRun()) == tbAccess) {
            shared->DropView(view.Name, false);
        } else if (cachedTableExists(sharedRun(), view.Name)) {
            result = TMaj::CombineResults(result, shared->DropView(view.Name, true));
        }
        result = TMaj::CombineResults(result, shared->CreateView(view));
    }
    return result;
}

// PostgreSQL refuses a new type for a column that a view reads: the steps that change types
// drop the four views first and make them again after.
quint8 DropAccessRightsViews() {
    if (!shared)
        return 2;
    // One failed drop is enough for a result of 2, yet the loop still goes through the other
    // views.
    quint8 result = 0;
    for (const TView& view : {sitesView(), rightsView(), journalView(), usersView()}) {
        // A script may hold views that the live base does not have yet.
        if (shared->IsScriptOnly()) {
            // When only a script is produced, the statement is written to the updater's script
            // file and numbered with its shared counter. IF EXISTS replaces the lookup, because
            // the live base says nothing about what the script will have created by then.
            TRequete q(sharedRun());
            q.SetSqlRaw(QStringLiteral("DROP VIEW IF EXISTS ") + view.Name);
            q.ExecuteScript(false, shared->ScriptFile, shared->StatementNumber);
        } else if (cachedTableExists(sharedRun(), view.Name) &&
                   shared->DropView(view.Name, true) != 0) {
            result = 2;
        }
    }
    // The views just dropped must leave the connection's list, as CreateAccessRightsViews consults
    // it to decide whether there is something to drop.
    if (sharedRun().Connexion)
        sharedRun().Connexion->RefreshTables();
    return result;
}

// Brings the password column from the 40 characters of the table layout to 100. A missing updater
// or table counts as nothing to do and gives 0, where most other routines return 2 without an
// updater.
quint8 WidenPasswordColumn() {
    // SQLite reserves no PASSWORD, and its table rebuild looks the column up by its bare name.
    if (shared && TMaj::TableExists(sharedRun(), QStringLiteral("VQ_UTILIS")))
        shared->ModifyColumnType(QStringLiteral("VQ_UTILIS"),
                                 TMaj::Kind(sharedRun()) == ado::tbSQLite
                                     ? QStringLiteral("PASSWORD")
                                     : passwordColumn(),
                                 TdbType(&sharedRun()).VarCharType(100));
    return 0;
}

// Adds VILLE_MAIRIE to VQ_SITE, fills it once, and widens BP_MAIRIE from 20 to 255 characters. The
// widening is requested on each call, whether or not the town column was already there.
quint8 AddMayorTownColumn() {
    if (!shared)
        return 2;
    quint8 result = 0;
    // The filling depends on this test too: it happens only when the column is new, so a second
    // run does not overwrite towns that have been entered since.
    if (!TMaj::ColumnExists(sharedRun(), QStringLiteral("VQ_SITE"),
                            QStringLiteral("VILLE_MAIRIE"))) {
        result = shared->AddColumn(QStringLiteral("VQ_SITE"), QStringLiteral("VILLE_MAIRIE"),
                                   TdbType(&sharedRun()).VarCharType(80));
        if (result != 2) {
            const int row = TMaj::AddStatusRow(QStringLiteral(" Initialisation de VILLE_MAIRIE."));
            quint8 init = 0;
            // The commune name serves as the first value for the town. If the update fails the
            // column exists but is not filled, which counts as a warning, 1, and not as an error.
            if (!shared->ExecuteSql(QStringLiteral("UPDATE VQ_SITE SET VILLE_MAIRIE = NOM_COM")))
                init = LogWarning(row, QStringLiteral("La ville n'a pas été correctement "
                                                      "initialisée dans l'adresse de la mairie."));
            TMaj::SetRowResult(row, init);
            result = TMaj::CombineResults(result, init);
        }
    }
    return TMaj::CombineResults(
        result, shared->ModifyColumnType(QStringLiteral("VQ_SITE"), QStringLiteral("BP_MAIRIE"),
                                         TdbType(&sharedRun()).VarCharType(255)));
}

quint8 DropNextVersionColumns() {
    // No updater or no VQ_APPLI means there are no columns to remove, so this is a success and the
    // calling step carries on.
    if (!shared || !TMaj::TableExists(sharedRun(), QStringLiteral("VQ_APPLI")))
        return 0;
    quint8 result = 0;
    for (const char* column :
         {"NEXT_PRG_VERS", "NEXT_BD_VERS", "NEXT_SETUP", "NEXT_STATUS", "NEXT_PRG_BD"})
        result = shared->DropColumn(QStringLiteral("VQ_APPLI"), QLatin1String(column));
    return result;
}

// Takes the tables from version 04 to 05. Each part runs only while no error has occurred, and the
// version is written last. After a failure on PostgreSQL the views may be missing, but the base
// still says 04, so the next run repeats the step and creates them again. The parts must therefore
// stay repeatable.
quint8 UpgradeAccessRightsStep5() {
    if (!shared)
        return 2;
    const int row = TMaj::AddStatusRow(QStringLiteral(" Mise à niveau des tables VQ"));
    shared->SetRowProgress(row, 0);
    // PostgreSQL refuses a new type for a column that a view reads: the four views are made
    // again once the columns have changed.
    const bool views = TMaj::Kind(sharedRun()) == ado::tbPostGre;
    quint8 result = 0;
    if (views)
        result = DropAccessRightsViews();
    if (result != 2)
        result = TMaj::CombineResults(result, WidenPasswordColumn());
    if (result != 2)
        result = TMaj::CombineResults(result, AddMayorTownColumn());
    if (result != 2)
        result = TMaj::CombineResults(result, DropNextVersionColumns());
    if (views && result != 2)
        result = TMaj::CombineResults(result, CreateAccessRightsViews());
    // A failed step records no version, so that the next run tries it again.
    if (result != 2 && writeVersion("02.01.00", "05") == 2)
        result = 2;
    // A warning also arrives here: with a result of 1 the row is completed, shows the warning, and
    // the version has already been written.
    if (result != 2) {
        shared->SetRowProgress(row, 100);
        TMaj::SetRowResult(row, result);
    }
    return result;
}

// Takes the tables from version 05 to 06 by adding three columns to VQ_HISTO_SITE. None of the
// four views reads that table, so they can stay in place, even on PostgreSQL.
quint8 UpgradeAccessRightsStep6() {
    if (!shared)
        return 2;
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Mise à jour Droits d'Accès vers version 06"));
    shared->SetRowProgress(row, 0);
    quint8 result = 0;
    // The widths repeat those of NOM_COM, ART_COM and CHA_COM in the same table: 80, 10 and 10.
    const std::pair<const char*, int> columns[] = {
        {"NOM_COMDLG", 80}, {"ART_COMDLG", 10}, {"CHA_COMDLG", 10}};
    for (const auto& [name, size] : columns) {
        // Tested at the top of the loop, so after an error on the first column the other two are
        // not attempted.
        if (result == 2)
            break;
        result = TMaj::CombineResults(
            result, shared->AddColumn(QStringLiteral("VQ_HISTO_SITE"), QLatin1String(name),
                                      TdbType(&sharedRun()).VarCharType(size)));
    }
    // A failed step records no version, so that the next run tries it again.
    if (result != 2 && writeVersion("02.02.00", "06") == 2)
        result = 2;
    if (result != 2) {
        shared->SetRowProgress(row, 100);
        TMaj::SetRowResult(row, result);
    }
    return result;
}

quint8 UpgradeAccessRightsStep7() {
    return versionOnlyStep(QStringLiteral(" Mise à jour Droits d'Accès vers version 07"),
                           "02.03.00", "07");
}

quint8 UpgradeAccessRightsStep8() {
    return versionOnlyStep(QStringLiteral(" Mise à jour Droits d'Accès vers version 08"),
                           "02.04.00", "08");
}

// A separate way to version 05 that does more than UpgradeAccessRightsStep5: it also adds the URN,
// TYPE_JRN and OWNER_ID columns, indexes URN, converts the journal text to a LOB and rebuilds the
// views on every kind of database. It sets the shared updater first because the helpers it calls
// work through that pointer and not through the parameter.
quint8 UpgradeAccessRightsTablesToVersion5(TMaj& updater) {
    SetSharedRightsUpdater(&updater);
    const int row = TMaj::AddStatusRow(QStringLiteral(" Mise à niveau des tables VQ"));
    updater.SetRowProgress(row, 0);
    quint8 result = 0;
    // Held as a list so that one loop can combine the results and stop at the first error. The
    // lambdas capture the updater by reference, which is fine because they run before this
    // function returns.
    const std::function<quint8()> parts[] = {
        [] { return DropNextVersionColumns(); },
        [] { return AddMayorTownColumn(); },
        [&] {
            return updater.AddColumn(QStringLiteral("VQ_UTILIS"), QStringLiteral("URN"),
                                     updater.VarCharType(100));
        },
        [&] {
            return updater.AddColumn(QStringLiteral("VQ_JOURNAL"), QStringLiteral("TYPE_JRN"),
                                     updater.VarCharType(50));
        },
        [&] {
            return updater.AddColumn(QStringLiteral("VQ_JOURNAL"), QStringLiteral("OWNER_ID"),
                                     updater.VarCharType(50));
        },
    };
    // PostgreSQL changes no column type that a view reads: the views over these tables go
    // first (they are made again below), so that a second run can widen the columns too.
    if (updater.Kind() == ado::tbPostGre)
        result = DropAccessRightsViews();
    else if (updater.RunConnexion().Connexion)
        updater.RunConnexion().Connexion->RefreshTables();
    for (const auto& part : parts) {
        result = TMaj::CombineResults(result, part());
        if (result == 2)
            return 2;
    }
    // Has to wait for the loop above, which adds the URN column being indexed.
    updater.CreateIndex(QStringLiteral("IDX_UTILIS_URN"), QStringLiteral("VQ_UTILIS"),
                        QStringLiteral("URN"));
    result = TMaj::CombineResults(result, WidenPasswordColumn());
    // V_JOURNAL reads DESCR, so this type change also relies on the views having been dropped on
    // PostgreSQL.
    result = TMaj::CombineResults(result,
                                  updater.ConvertColumnToLob(QStringLiteral("VQ_JOURNAL"),
                                                             QStringLiteral("DESCR"), true, true));
    if (result == 2)
        return 2;
    // Must follow the column changes: UTILISATEUR reads URN and V_JOURNAL reads TYPE_JRN and
    // OWNER_ID, all added above.
    result = TMaj::CombineResults(result, CreateAccessRightsViews());
    // A failed step records no version, so that the next run tries it again.
    if (result != 2 && writeVersion("02.01.00", "05") == 2)
        result = 2;
    if (result != 2) {
        updater.SetRowProgress(row, 100);
        TMaj::SetRowResult(row, result);
    }
    return result;
}

// Gives the stored version as trimmed text, or ToBeCreated when VQ_APPLI is not found. That case
// returns 0, since a base without the tables is a normal starting point. A failed query or a
// missing GDA row is logged on the given row and returns 2, with the version left empty.
quint8 GetAccessRightsVersion(const TRunConnexion& run, int row, QString& version) {
    version.clear();
    if (!cachedTableExists(run, QStringLiteral("VQ_APPLI"))) {
        version = QStringLiteral("ToBeCreated");
        return 0;
    }
    TRequete q(run);
    q.SetSql(QStringLiteral("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'GDA'"));
    if (!q.ExecuteShowErrors(false))
        return LogErrorWithHint(row,
                                QStringLiteral("Erreur lors de la récupération de la version."));
    if (q.Eof())
        return LogErrorWithHint(
            row,
            QStringLiteral("L'aplication Veriva.exe n'est pas gérée dans cette base de données."));
    // A null version becomes an empty text and still returns 0. UpdateAccessRightsTables cannot
    // read a number from it and so runs no step.
    const QVariant v = q.FieldValue(QStringLiteral("VERSION_BD"));
    version = v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    return 0;
}

// Creates the tables or upgrades them up to the target version; a target of 0 or less sets no
// limit. Example: with 04 stored and a target of 6, n starts at 4, steps 5 and 6 run, n reaches 6
// and the loop ends. With a target of 0, steps 7 and 8 follow, and the loop ends at 8 because no
// step starts from there. The target plays no part when the tables are created.
quint8 UpdateAccessRightsTables(TMaj& updater, const QString& productCode, int target) {
    SetSharedRightsUpdater(&updater);
    // A row of its own: the caller's last row keeps its own result and details.
    const int row = TMaj::AddStatusRow(QStringLiteral(" Mise à jour des tables des droits"));
    QString version;
    quint8 result = GetAccessRightsVersion(updater.RunConnexion(), row, version);
    if (result != 2) {
        // Only VQ_APPLI is known to be missing at this point; other VQ_ tables may exist, and
        // CreateAccessRightsTables skips those. The views come last because they read the tables.
        if (version == QLatin1String("ToBeCreated")) {
            NoteSharedTablesBeforeCreation();
            result = TMaj::CombineResults(result, CreateAccessRightsTables());
            if (result != 2)
                result = TMaj::CombineResults(result, ConvertOldAccessRights(productCode));
            if (result != 2)
                result = TMaj::CombineResults(result, CreateAccessRightsViews());
        } else {
            bool ok = false;
            // Leading zeros do no harm: 04 gives 4. Text that is not a number leaves ok false, so
            // the loop is skipped and the result stays 0.
            int n = version.toInt(&ok);
            while (ok) {
                if (target >= 1 && n >= target)
                    break;
                quint8 (*upgrade)() = nullptr;
                // The case is the version the base has now, and the step chosen leads to the next
                // one. To add a version, write its step and a case for the number before it.
                switch (n) {
                case 4:
                    upgrade = &UpgradeAccessRightsStep5;
                    break;
                case 5:
                    upgrade = &UpgradeAccessRightsStep6;
                    break;
                case 6:
                    upgrade = &UpgradeAccessRightsStep7;
                    break;
                case 7:
                    upgrade = &UpgradeAccessRightsStep8;
                    break;
                default:
                    break;
                }
                if (!upgrade)
                    break;
                result = TMaj::CombineResults(result, upgrade());
                // Going on after an error would let a later step write its version over the failed
                // one, and the failed step would never be tried again.
                if (result == 2)
                    break;
                // Counted here and not read back from the base, so each step must raise the
                // version by exactly one.
                ++n;
            }
        }
    }
    if (row >= 0)
        TMaj::SetRowResult(row, result);
    TMaj::AddEndRow(result);
    TMaj::AddLogRow(4, QString());
    return result;
}

quint8 UpdateAccessRightsTablesAll(TMaj& updater, const QString& productCode) {
    return UpdateAccessRightsTables(updater, productCode, 0);
}

// Drops tables in an order that respects the foreign keys: the rights tables first, then VQ_UTILIS
// before VQ_GROUPES and VQ_SITE, and VQ_ELEMENTS before VQ_APPLI. A new table that refers to one
// of these must be placed ahead of it.
quint8 DropSharedTables() {
    if (!shared)
        return 2;
    const int row = TMaj::AddStatusRow(QStringLiteral(" Suppression des tables VQ_xxx."));
    quint8 result = 0;
    for (const char* table :
         {"VQ_DRT_GROUPES", "VQ_DRT_UTILIS", "VQ_UTILIS", "VQ_GROUPES", "VQ_ELEMENTS", "VQ_JOURNAL",
          "VQ_APPLI", "VQ_HISTO_SITE", "VQ_SITE"}) {
        // An error ends the loop, since tables further down may still be referenced by the one
        // that remains. It is reported to the caller as a warning, 1, so this function returns 2
        // only when there is no updater.
        if (shared->DropTable(QLatin1String(table)) == 2) {
            result = 1;
            break;
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Removes the four tables without the VQ_ prefix, plus GPM_PARAM for two product codes. Unlike
// DropSharedTables, it passes an error on as 2.
quint8 DropObsoleteTables(const QString& productCode) {
    if (!shared)
        return 2;
    const int row = TMaj::AddStatusRow(QStringLiteral(" Suppression des tables obsolètes."));
    QStringList tables = names({"APPLI", "ELEMENTS", "GROUPES", "UTILIS"});
    // Upper case makes the comparison ignore how the code was typed: gpm and GPM both add
    // GPM_PARAM to the list.
    const QString code = productCode.toUpper();
    if (code == QLatin1String("GPM") || code == QLatin1String("CHW"))
        tables << QStringLiteral("GPM_PARAM");
    quint8 result = 0;
    // After an error the remaining names are passed over, but the row below still receives its
    // result.
    for (const QString& t : tables)
        if (result != 2)
            result = TMaj::CombineResults(result, shared->DropTable(t));
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade
