/*
 * Brings the census database from version 11 to 22, one version at a time. RunUpdate gives the
 * loop a function that turns the current version into the step leading to the next one, and a
 * product to reinstall at 17. Each step shown opens with BeginStep, folds the results of its
 * schema calls into one value, and closes with EndStep, which receives that value, a program
 * version and the new number. A result of 2 is a failure, and several steps then hold back their
 * later writes. The steps build on each other through the database: step 12 creates the site key
 * ID_COM that SetOwnVersion filters on, and step 22 widens a column added by step 17.
 */
#include "UMajMarvost.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UMajQNT.h"
#include "UStepTransaction.h"
#include "UTable.h"

namespace dbupgrade {

using namespace ado;

// The texts are shown in French, keyed by the version they belong to, and start at 15. Versions 16
// and 17 both list the tools menu right because both steps call AddToolRights.
void TMajMarvost::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{15, {"Mise en place de la gestion des pièces jointes"}},
         {16, {"Ajout de droit d'accès pour le menu outils."}},
         {17,
          {"Ajout de droit d'accès pour le menu outils.", "Ajout d'informations sur le recensé."}},
         {18, {"Mise en place d'un indicateur pour définir l'origine de la demande."}},
         {19,
          {"Agrandissement des login et mot de passe pour base état civil.",
           "Suppression des doubles espaces dans les noms de villes."}},
         {20, {"Gestion des identifiants avec QNT"}},
         {21,
          {"Mise en place du journal d'activités", "Mise en place du découpage géographique",
           "Mise en place de l'outil querydesk", "Mise en place du bureau d'accueil",
           "Ajout de droits d'accès", "Mise à niveau des communes nouvelles",
           "Mise à niveau des codes postaux", "Ajout de dossiers de suivi"}},
         {22, {"Ajout de colonnes", "Initialisation des colonnes"}}});
}

// A step is chosen by the version the database has now, not by the one it reaches: 11 selects
// UpdateToVersion12 and 21 selects UpdateToVersion22. Any other version gives an empty TStep. A
// new version needs a new case here as well as its method.
quint8 TMajMarvost::RunUpdate() {
    TLoop loop;
    loop.StepFor = [this](int current) -> TStep {
        quint8 (TMajMarvost::*step)() = nullptr;
        switch (current) {
        case 11:
            step = &TMajMarvost::UpdateToVersion12;
            break;
        case 12:
            step = &TMajMarvost::UpdateToVersion13;
            break;
        case 13:
            step = &TMajMarvost::UpdateToVersion14;
            break;
        case 14:
            step = &TMajMarvost::UpdateToVersion15;
            break;
        case 15:
            step = &TMajMarvost::UpdateToVersion16;
            break;
        case 16:
            step = &TMajMarvost::UpdateToVersion17;
            break;
        case 17:
            step = &TMajMarvost::UpdateToVersion18;
            break;
        case 18:
            step = &TMajMarvost::UpdateToVersion19;
            break;
        case 19:
            step = &TMajMarvost::UpdateToVersion20;
            break;
        case 20:
            step = &TMajMarvost::UpdateToVersion21;
            break;
        case 21:
            step = &TMajMarvost::UpdateToVersion22;
            break;
        default:
            return {};
        }
        // The member pointer is captured by value because it is a local of StepFor, which has
        // returned by the time the step runs.
        return [this, step] { return (this->*step)(); };
    };
    // At 17 the online-services product goes and comes back from its first version; it goes
    // only when this pass reinstalls it, so that a site keeps the one it has.
    loop.DependentAt = 17;
    loop.Dependent = [this] {
        if (!RegisteredAtStart(TMajQNT::Product().Code))
            DeleteApplication(TMajQNT::Product().Code);
        return TMajQNT::InstallIfAbsent(RunConnexion());
    };
    return RunLoop(loop);
}

namespace {

QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}

// Every ID_COM column takes its type from here, since the foreign keys of step 12 tie them to
// RM_PARAM.ID_COM and the two ends must match.
QString N4(const TdbType& types) {
    return types.NumberType(4);
}

// Gives the two tables created below, UTILIS2 and RM_FICHIERS, the same storage settings.
void storage(TTable& t) {
    t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
}

} // namespace

// Returns nothing, so a constraint that was already gone does not weigh on the step's result. A
// live SQLite database goes through DropConstraint, because ALTER TABLE with DROP CONSTRAINT is
// not something SQLite traditionally offers; the other engines get the plain statement.
void TMajMarvost::DropConstraintQuietly(const QString& table, const QString& name) {
    if (Kind() == tbSQLite && !IsScriptOnly()) {
        if (ConstraintExists(table, name))
            DropConstraint(table, name);
        return;
    }
    // An absent constraint is not dropped, so that the step's script replays without error.
    if (!IsScriptOnly() && !ConstraintExists(table, name))
        return;
    // In script-only mode neither existence test is made, so the statement is issued
    // unconditionally.
    ExecuteSql(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + name);
}

// Writes the version the product keeps in its own settings, apart from the number given to
// EndStep. It relies on step 12 having numbered the settings row 1; with an empty RM_PARAM it
// changes nothing. The outcome is not returned, so callers decide beforehand whether the version
// may be written.
void TMajMarvost::SetOwnVersion(int n) {
    ExecuteSql(QStringLiteral("UPDATE RM_PARAM SET VERSIONBD = ") + QString::number(n) +
               QStringLiteral(" WHERE ID_COM = 1"));
}

// Ties the existing data to site 1. The order matters: the settings row is checked, numbered and
// given its primary key first, because the foreign keys added later to RECENSE and seven other
// tables need a key to point to. VERSIONBD is not written by this step.
quint8 TMajMarvost::UpdateToVersion12() {
    const int head = BeginStep(heading(12), 12);
    quint8 result = 0;
    const QString param = QStringLiteral("RM_PARAM");
    // Every settings row becomes site 1, the key the site's tables point to: two rows would
    // share it, and nothing tells which one holds the site's settings. They are named, and the
    // step changes nothing.
    {
        const int row = AddStatusRow(QStringLiteral(" Contrôle des paramètres du site"));
        // The lines have no key before this step: each is named by the site's key where an
        // earlier run left one, and by the values that tell the lines apart, never the login.
        // A column without value is not shown.
        QStringList columns;
        // Columns are tested one by one because naming an absent one would make the whole SELECT
        // fail. ID_COM, for instance, is there only if an earlier run got as far as adding it.
        for (const char* c : {"ID_COM", "NM_COM_PA", "CP_COM_PA", "CD_DEP_PA", "NM_V_PA",
                              "CP_MA_PA", "TEL_PA", "VERSIONBD"})
            if (ColumnExists(param, QString::fromLatin1(c)))
                columns << QString::fromLatin1(c);
        std::vector<QVariantList> settings;
        // If the rows cannot be read, nothing proves that there is only one, so the step stops
        // with 2 before any change. EndStep is still called, as on every way out, to close what
        // BeginStep opened.
        if (!ReadRows(row,
                      QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM RM_PARAM ORDER BY NM_COM_PA"),
                      int(columns.size()), settings)) {
            SetRowResult(row, 2);
            return EndStep(head, 2, QStringLiteral("03.14.12"), 12);
        }
        // No row or one row goes on. With two rows the report has a heading that counts 2, then
        // one line for each, ending in "ligne 1 sur 2" and "ligne 2 sur 2".
        if (settings.size() > 1) {
            AddRowDetail(row, QString::number(settings.size()) +
                                  QStringLiteral(" ligne(s) à corriger par l'administrateur avant "
                                                 "de relancer la mise à jour (une seule ligne de "
                                                 "paramètres devient le site 1) :"));
            int line = 0;
            for (const QVariantList& r : settings) {
                QStringList values;
                for (int i = 0; i < columns.size(); ++i) {
                    // A null value converts to an empty string, so nulls and values made only of
                    // blanks are both left out.
                    const QString v = r.at(i).toString().trimmed();
                    if (!v.isEmpty())
                        values << columns.at(i) + QStringLiteral(" = ") + v;
                }
                // A row with nothing to show still gets its line, so that the number of lines
                // agrees with the count in the heading.
                if (values.isEmpty())
                    values << QStringLiteral("aucune valeur");
                AddRowDetail(row, QStringLiteral("RM_PARAM (ligne de paramètres en double) : ") +
                                      values.join(QStringLiteral(", ")) +
                                      QStringLiteral(" (ligne ") + QString::number(++line) +
                                      QStringLiteral(" sur ") + QString::number(settings.size()) +
                                      u')');
            }
            SetRowResult(row, 2);
            return EndStep(head, 2, QStringLiteral("03.14.12"), 12);
        }
        SetRowResult(row, 0);
    }
    Combine(result, AddColumn(param, QStringLiteral("ID_COM"), N4(*this)));
    // The new column is null in the existing row and a primary key refuses nulls, so the value has
    // to be written before the key is added. The check above makes the constant 1 unique.
    ExecuteSql(QStringLiteral("UPDATE RM_PARAM SET ID_COM = 1"));
    Combine(result,
            AddPrimaryKey(param, QStringLiteral("ID_COM"), QStringLiteral("ID_PK_RM_PARAM")));

    TTable users(QStringLiteral("UTILIS2"));
    storage(users);
    users.AddColumn(QStringLiteral("N_UT"), TdbType::VarCharType(50));
    users.AddColumn(QStringLiteral("ID_COM"), N4(*this));
    Combine(result, CreateTable(users));
    // Each distinct n_ut gets a row attached to site 1. The trim that follows works on the copy,
    // so utilis keeps its values as they were.
    ExecuteSql(
        QStringLiteral("INSERT INTO UTILIS2(N_UT, ID_COM) select distinct n_ut,1 from utilis"));
    ExecuteSql(QStringLiteral("UPDATE UTILIS2 SET N_UT = RTRIM(N_UT)"));

    Combine(result, AddColumn(QStringLiteral("RECENSE"), QStringLiteral("ID_COM"), N4(*this)));
    ExecuteSql(QStringLiteral("UPDATE RECENSE SET ID_COM = 1"));
    // A table has one primary key, so the old one goes before the wider one is added, and ID_COM
    // is already filled because key columns cannot be null. The same CL_R can then exist under two
    // sites. The new key has another name, so a replay that drops PK_RECENSE does not touch
    // PK_RECENSE2.
    DropConstraintQuietly(QStringLiteral("RECENSE"), QStringLiteral("PK_RECENSE"));
    Combine(result, AddPrimaryKey(QStringLiteral("RECENSE"), QStringLiteral("CL_R, ID_COM"),
                                  QStringLiteral("PK_RECENSE2")));
    Combine(result,
            AddForeignKey(QStringLiteral("RECENSE"), QStringLiteral("ID_COM"),
                          QStringLiteral("FK_RECENSE_RM_PARAM"), param, QStringLiteral("ID_COM")));
    // Same order for each table: column, value, then foreign key. Rows still null would belong to
    // no site, and rows set to 1 need the settings row 1 to exist when the key is checked. The key
    // is named after the table, as in FK_RM_DOC_RM_PARAM.
    for (const char* name :
         {"RM_DOC", "RM_ETATS", "PERIODE", "RM_ERREUR", "RM_RAPPORT", "RM_DIV", "RUES"}) {
        const QString table = QString::fromLatin1(name);
        Combine(result, AddColumn(table, QStringLiteral("ID_COM"), N4(*this)));
        ExecuteSql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ID_COM = 1"));
        Combine(result, AddForeignKey(table, QStringLiteral("ID_COM"),
                                      QStringLiteral("FK_") + table + QStringLiteral("_RM_PARAM"),
                                      param, QStringLiteral("ID_COM")));
    }
    AddProgress(50);

    static const char* const rights[][2] = {
        {"RC_0609", "Chercher une fiche tous sites"},
        {"RC_0112", "Gestion des rues tous sites"},
        {"RC_0411", "Paramètres de tous les sites"},
        {"RC_0605", "Imprimer les listes tous sites"},
        {"RC_0204", "Importer de l'Etat Civil tous sites"},
        {"RC_0412", "Gestion des sites de rattachement"},
        {"RC_0309", "Statistiques tous sites"},
        {"RC_0610", "Modifier une personne non recensée tous sites"},
        {"RC_0611", "Modifier une personne hors non recensés tous sites"},
        {"RC_0113", "Supprimer des périodes tous sites"},
        {"RC_0413", "Emplacement des éditions - site par défaut"},
        {"RC_0414", "Emplacement des éditions - tous sites"}};
    // All the rights are created before the second loop grants them. The labels go through
    // fromUtf8 because they hold accents, which fromLatin1 would split into two characters each;
    // the codes are plain ASCII.
    for (const auto& r : rights)
        Combine(result, AddRight(QString::fromLatin1(r[0]), QString::fromUtf8(r[1])));
    for (const auto& r : rights)
        Combine(result, AddRightToOwnGroups(QStringLiteral("RC_ADMIN"), QString::fromLatin1(r[0])));

    static const char* const indexes[][2] = {{"IDX_CDN_D_R", "CDN_D_R"},
                                             {"IDX_CDN_V_R", "CDN_V_R"},
                                             {"IDX_CD_D_LEG_R", "CD_D_LEG_R"},
                                             {"IDX_CD_V_LEG_R", "CD_V_LEG_R"}};
    for (const auto& i : indexes)
        Combine(result, CreateIndex(QString::fromLatin1(i[0]), QStringLiteral("RECENSE"),
                                    QString::fromLatin1(i[1])));
    return EndStep(head, result, QStringLiteral("03.14.12"), 12);
}

// Works from the table given by Step13Widths: each entry names a table, its columns with their new
// widths, and the columns to trim. Types change before the trim, since a column that was still
// fixed-length CHAR would have its blanks padded back.
quint8 TMajMarvost::UpdateToVersion13() {
    const int head = BeginStep(heading(13), 13);
    quint8 result = 0;
    const auto& widths = Step13Widths();
    int done = 0;
    for (const TWidths& t : widths) {
        QStringList columns, types;
        // The two lists run in parallel: the type at a given index belongs to the column at the
        // same index.
        for (const auto& [column, width] : t.Columns) {
            columns << QString::fromLatin1(column);
            types << TdbType::VarCharType(width);
        }
        const QString table = QString::fromLatin1(t.Table);
        Combine(result, ModifyColumnTypes(table, columns, types));
        if (!t.Trims.empty()) {
            // One pass over the table for all its trims. Where the comparison sees trailing
            // blanks (SQLite, PostgreSQL) only the rows that change are written: rewriting a
            // wide table's every row costs more than its type change.
            QStringList sets, changed;
            for (const char* trim : t.Trims) {
                const QString c = QString::fromLatin1(trim);
                sets << c + QStringLiteral(" = RTRIM(") + c + u')';
                changed << c + QStringLiteral(" <> RTRIM(") + c + u')';
            }
            QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", "));
            // The tests are joined with OR, so one column with trailing blanks is enough to select
            // the row, and then all the listed columns are written. A null column gives a null
            // test and selects nothing by itself. On other engines 'AB ' may equal 'AB', which
            // would hide rows from this filter, so there the update covers the whole table.
            if (Kind() == tbSQLite || Kind() == tbPostGre)
                sql += QStringLiteral(" WHERE ") + changed.join(QStringLiteral(" OR "));
            ExecuteSql(sql);
        }
        // Progress counts tables, not rows: with four entries it goes 25, 50, 75, 100. The counter
        // is raised first so that the last table reaches 100.
        SetProgress(int(++done * 100 / widths.size()));
    }
    SetOwnVersion(13);
    return EndStep(head, result, QStringLiteral("03.15.13"), 13);
}

quint8 TMajMarvost::UpdateToVersion14() {
    const int head = BeginStep(heading(14), 14);
    for (const char* sql :
         {"UPDATE ELEMENTS SET APPLI_NI = RTRIM(APPLI_NI)",
          "UPDATE ELEMENTS SET DES_NI = RTRIM(DES_NI)", "UPDATE RM_DOC SET CLE = RTRIM(CLE)",
          "UPDATE DEPART SET CD_INS_P = RTRIM(CD_INS_P)",
          "UPDATE VILLES SET NM_V = RTRIM(NM_V), NM_V_MIN = RTRIM(NM_V_MIN), CODE_DEP = "
          "RTRIM(CODE_DEP)"})
        ExecuteSql(QString::fromLatin1(sql));
    DropConstraintQuietly(QStringLiteral("VILLES"), QStringLiteral("IDX_CDEPART"));
    // The step's result is the one of this call; the plain statements around it do not enter into
    // it.
    const quint8 result = DropIndex(QStringLiteral("PK_LIBELLES"), QStringLiteral("RM_LIBELLES"));
    // The doubled quote is SQL's way of writing one apostrophe, so the stored name is
    // TERRITOIRES-D'OUTRE-MER. The test matches the exact spelling 'T. O. M.' and no other.
    for (const char* sql :
         {"DELETE FROM RM_ETATS WHERE NUM_ED = 5", "DELETE FROM RM_ETATS WHERE NUM_ED = 14",
          "UPDATE DEPART SET NM_P = 'TERRITOIRES-D''OUTRE-MER' WHERE NM_P = "
          "'T. O. M.'"})
        ExecuteSql(QString::fromLatin1(sql));
    SetOwnVersion(14);
    return EndStep(head, result, QStringLiteral("03.17.14"), 14);
}

quint8 TMajMarvost::UpdateToVersion15() {
    const int head = BeginStep(heading(15), 15);
    quint8 result = 0;
    TTable files(QStringLiteral("RM_FICHIERS"));
    storage(files);
    // ID_FICHIER is the one column that must be filled. This step declares neither a primary key
    // nor a foreign key, so CL_R, although named like the key column of RECENSE, is not checked
    // against it by the database.
    files.AddColumnConstraint(QStringLiteral("ID_FICHIER"), TdbType::IntegerType(),
                              QStringLiteral("NOT NULL"));
    files.AddColumn(QStringLiteral("CL_R"), TdbType::IntegerType());
    files.AddColumn(QStringLiteral("TYPE_FICHIER"), TdbType::VarCharType(50));
    files.AddColumn(QStringLiteral("INTITULE_FICHIER"), TdbType::VarCharType(256));
    files.AddColumn(QStringLiteral("NOM_FICHIER"), TdbType::VarCharType(256));
    files.AddColumn(QStringLiteral("DATE_FICHIER"), TdbType::VarCharType(8));
    files.AddColumn(QStringLiteral("DONNEES_FICHIER"), TdbType::BlobType());
    Combine(result, CreateTable(files));
    Combine(result, AddColumn(QStringLiteral("RECENSE"), QStringLiteral("EMAIL_R"),
                              TdbType::VarCharType(100)));
    // Step 14 renamed only 'T. O. M.'; the pattern also reaches forms such as 'T.O.M.'. The new
    // name begins with 'TE', so it does not match and a replay leaves it alone.
    ExecuteSql(QStringLiteral(
        "UPDATE DEPART SET NM_P = 'TERRITOIRES-D''OUTRE-MER' WHERE NM_P LIKE 'T.%'"));
    // After a failure VERSIONBD keeps its former value, so the settings do not announce a version
    // that was not reached. Steps 16 to 18 follow the same rule.
    if (result != 2)
        SetOwnVersion(15);
    return EndStep(head, result, QStringLiteral("03.21.15"), 15);
}

// Steps 16, 17 and 18 all call this, so a database going from 15 to 18 passes here three times,
// and the calls below must accept a right that is already present and already granted. Within one
// pass a right is created before it is given to the groups.
quint8 TMajMarvost::AddToolRights() {
    static const char* const rights[][2] = {{"RC_0510", "Outils - Droit d'accès"},
                                            {"RC_0511", "Outils - querydesk"},
                                            {"RC_0512", "Outils - Modification du mot de passe"}};
    quint8 result = 0;
    for (const auto& r : rights) {
        Combine(result, AddRight(QString::fromLatin1(r[0]), QString::fromUtf8(r[1])));
        Combine(result, AddRightToAllGroupsOfApplication(QString::fromLatin1(r[0])));
    }
    return result;
}

quint8 TMajMarvost::UpdateToVersion16() {
    const int head = BeginStep(heading(16), 16);
    const quint8 result = AddToolRights();
    if (result != 2)
        SetOwnVersion(16);
    return EndStep(head, result, QStringLiteral("03.25.16"), 16);
}

quint8 TMajMarvost::UpdateToVersion17() {
    const int head = BeginStep(heading(17), 17);
    // Twenty characters hold a single number. Step 22 widens the column to 80 before it joins
    // TEL_R to it.
    quint8 result =
        AddColumn(QStringLiteral("RECENSE"), QStringLiteral("TelPort_R"), TdbType::VarCharType(20));
    Combine(result, AddToolRights());
    if (result != 2)
        SetOwnVersion(17);
    return EndStep(head, result, QStringLiteral("03.29.17"), 17);
}

// Two thresholds apply here. The new columns are filled only while the result is exactly 0,
// whereas the version is recorded for anything but 2, so a warning leaves them unfilled but still
// lets the version advance.
quint8 TMajMarvost::UpdateToVersion18() {
    const int head = BeginStep(heading(18), 18);
    quint8 result = 0;
    const QString rec = QStringLiteral("RECENSE");
    Combine(result, AddColumn(rec, QStringLiteral("DOUBLON"), TdbType::VarCharType(255)));
    Combine(result, AddColumn(rec, QStringLiteral("ORIGINE_DMD"), TdbType::IntegerType()));
    for (const char* c : {"PERE_INC_R", "MERE_INC_R", "CONVINT_ON_R"})
        Combine(result, AddColumn(rec, QString::fromLatin1(c), TdbType::NumberType(1)));
    const QString wide = TdbType::VarCharType(100);
    Combine(result, ModifyColumnTypes(rec,
                                      {QStringLiteral("NAT_P_R"), QStringLiteral("NAT_M_R"),
                                       QStringLiteral("NATBIS_R")},
                                      {wide, wide, wide}));
    SetProgress(33);
    // Only on a clean start: a warning above already skips the initialisation.
    // Where the engine has CASE, the same values in one pass over the records.
    if (result == 0 && (Kind() == tbPostGre || Kind() == tbSQLite))
        ExecuteSql(QStringLiteral("UPDATE RECENSE SET ORIGINE_DMD = 0, CONVINT_ON_R = CASE WHEN "
                                  "CONVINT_R <> '' AND CONVINT_R IS NOT NULL THEN 1 ELSE 0 END"));
    else if (result == 0)
        for (const char* sql :
             {"UPDATE RECENSE SET ORIGINE_DMD = 0", "UPDATE RECENSE SET CONVINT_ON_R = 0",
              "UPDATE RECENSE SET CONVINT_ON_R = 1 WHERE CONVINT_R <> '' AND CONVINT_R IS NOT "
              "NULL "})
            ExecuteSql(QString::fromLatin1(sql));
    Combine(result, AddColumn(QStringLiteral("RM_FICHIERS"), QStringLiteral("SAVE_LOCATION"),
                              TdbType::IntegerType()));
    // Files stored before this step would have a null SAVE_LOCATION; they all receive 1.
    if (result == 0)
        ExecuteSql(QStringLiteral("UPDATE RM_FICHIERS SET SAVE_LOCATION = 1"));
    SetProgress(66);
    Combine(result, AddToolRights());
    SetProgress(100);
    if (result != 2)
        SetOwnVersion(18);
    return EndStep(head, result, QStringLiteral("03.40.18"), 18);
}

// Reduces runs of blanks inside one column of VILLES to a single blank, under its own status row,
// and returns 0 or 2.
quint8 TMajMarvost::SingleBlanks(const QString& column, const QString& caption) {
    const int row = AddStatusRow(caption);
    // Each pass halves every run of blanks; four nested replacements leave one blank of a run
    // of up to sixteen, and the statement runs again while a double blank is left.
    QString expr = column;
    // The calls are nested, each working on the output of the one inside it. A run of 16 blanks
    // goes 8, 4, 2, 1 in one statement; a run of 17 goes 9, 5, 3, 2 and needs a second pass.
    for (int i = 0; i < 4; ++i)
        expr = QStringLiteral("Replace(") + expr + QStringLiteral(",'  ',' ')");
    // The same condition picks the rows to rewrite and, in the count below, decides whether
    // another pass is needed, so the two cannot disagree. Null names never match it.
    const QString where = QStringLiteral(" Where ") + column + QStringLiteral(" like '%  %'");
    const QString sql =
        QStringLiteral("Update VILLES Set ") + column + QStringLiteral(" = ") + expr + where;
    quint8 result = 0;
    // The limit of eight keeps the loop finite even if some row went on matching. Two passes
    // already deal with runs far longer than 17 blanks.
    for (int pass = 0; pass < 8; ++pass) {
        if (!ExecuteSql(sql)) {
            AddErrorDetails(row);
            result = 2;
            break;
        }
        // A script has no rows to count, so the statement is issued once. On a live database the
        // loop ends when no double blank is left.
        if (IsScriptOnly() || CountRowsSql(QStringLiteral("SELECT * FROM VILLES") + where) <= 0)
            break;
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajMarvost::UpdateToVersion19() {
    const int head = BeginStep(heading(19), 19);
    const QString wide = TdbType::VarCharType(50);
    quint8 result =
        ModifyColumnTypes(QStringLiteral("RM_PARAM"),
                          {QStringLiteral("USER_EC"), QStringLiteral("PASSW_EC")}, {wide, wide});
    SetProgress(50);
    if (result == 0)
        Combine(result, SingleBlanks(QStringLiteral("NM_V"),
                                     QStringLiteral(" Suppression des doubles espaces (NOMS "
                                                    "MAJUSCULES)")));
    // Runs only if the widening and the first clean-up both gave 0, so a failure on NM_V leaves
    // NM_V_MIN untouched.
    if (result == 0)
        Combine(result, SingleBlanks(QStringLiteral("NM_V_MIN"),
                                     QStringLiteral(" Suppression des doubles espaces (Noms "
                                                    "minuscules)")));
    SetProgress(100);
    // From this step the product's own version is emptied instead of raised, and step 22 does not
    // write it either. The number given to EndStep is then the one that counts.
    if (result != 2)
        ExecuteSql(QStringLiteral("UPDATE RM_PARAM SET VERSIONBD = Null WHERE ID_COM = 1"));
    return EndStep(head, result, QStringLiteral("04.00.00"), 19);
}

// Fills SCOLARISE_R and ACTIVITE_PROF_R from existing columns and joins TEL_R to TELPORT_R. The
// first two columns must exist and TELPORT_R must be wide enough, which UpdateToVersion22 sees to
// before calling.
quint8 TMajMarvost::FillNewColumns() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des nouvelles colonnes"));
    // Joining cannot be repeated: '06/01' with a TEL_R of '01' would become '06/01/01'. A
    // half-finished fill must therefore not be kept and then run again.
    TStepTransaction transaction(RunConnexion(), QStringLiteral("rc_tx_"));
    const QString mobile = QStringLiteral("coalesce(TELPORT_R,'')");
    const QString fixedLine = QStringLiteral("coalesce(TEL_R    ,'')");
    // The coalesce calls keep one null number from making the whole result null. '06' and '01'
    // give '06/01', '06' alone gives '06/', '01' alone gives '/01', and two empty strings give
    // '/'.
    const QString joined =
        SqlTrim(SqlConcat(SqlConcat(SqlTrim(mobile), QStringLiteral("'/'")), SqlTrim(fixedLine)));
    // True as soon as either column is not null, even if it is an empty string. When both are
    // null, TELPORT_R stays null.
    const QString mobileSet = QStringLiteral("TELPORT_R <> '' OR TELPORT_R is not null OR TEL_R "
                                             "<> '' OR TEL_R is not null");
    // Cleans up after the join: '06/' becomes '06', '/01' becomes '01' and '/' becomes empty,
    // while '06/01' matches neither pattern and keeps its separator. The replace removes every
    // slash of a matching value, so '06/12/' becomes '0612'.
    const QString slashes =
        QStringLiteral("Update RECENSE            set TELPORT_R = replace( TELPORT_R , '/' , '' ) "
                       "         where TELPORT_R like '/%'             or TELPORT_R like '%/' ");
    // The same values in one pass over the records where the engine has CASE: each column is
    // set from columns that the pass leaves as they are, the slashes taken off the number it
    // joins (a second pass would write every record again).
    const QString number = QStringLiteral("(CASE WHEN ") + mobileSet + QStringLiteral(" THEN ") +
                           joined + QStringLiteral(" ELSE TELPORT_R END)");
    // In an UPDATE the right-hand sides read the row as it was before, so the single statement
    // cannot refer to the TELPORT_R it is setting and repeats the joined expression in each place.
    // The list for other engines depends on its order instead: defaults before exceptions, and the
    // join before the slashes are removed.
    const QStringList statements =
        Kind() == tbPostGre || Kind() == tbSQLite
            ? QStringList{QStringLiteral("Update RECENSE set SCOLARISE_R = CASE WHEN SIT_SCOL_R "
                                         "= '' OR SIT_SCOL_R IS NULL THEN '0' ELSE '1' END, "
                                         "ACTIVITE_PROF_R = CASE WHEN PROF_R <> '' and PROF_R "
                                         "is not null THEN '1' ELSE '0' END, TELPORT_R = CASE "
                                         "WHEN ") +
                          number + QStringLiteral(" like '/%' or ") + number +
                          QStringLiteral(" like '%/' THEN replace(") + number +
                          QStringLiteral(", '/', '') ELSE ") + number + QStringLiteral(" END")}
            : QStringList{
                  QStringLiteral("Update RECENSE set SCOLARISE_R= '1' "),
                  QStringLiteral(
                      "Update RECENSE set SCOLARISE_R = '0' WHERE SIT_SCOL_R = '' OR SIT_SCOL_R "
                      "IS NULL "),
                  QStringLiteral("Update RECENSE set ACTIVITE_PROF_R = '0' "),
                  // "and": an empty profession is no activity.
                  QStringLiteral(
                      "Update RECENSE set ACTIVITE_PROF_R = '1' where PROF_R <> '' and PROF_R "
                      "is not null "),
                  QStringLiteral("Update RECENSE            set TELPORT_R = ") + joined +
                      QStringLiteral("         where TELPORT_R <> '' ") +
                      QStringLiteral("            or TELPORT_R is not null ") +
                      QStringLiteral("            or TEL_R     <> '' ") +
                      QStringLiteral("            or TEL_R     is not null "),
                  slashes};
    quint8 result = 0;
    // Stops at the first failure, because the later statements assume that the earlier ones have
    // been applied.
    for (const QString& sql : statements)
        if (!ExecuteSql(sql)) {
            AddErrorDetails(row);
            result = 2;
            break;
        }
    // The transaction is closed with the final result, so it must come after the loop and before
    // the status row is settled.
    transaction.End(result);
    SetRowResult(row, result);
    return result;
}

// The columns are added and TELPORT_R is widened before the fill, since a joined pair of numbers
// may exceed the 20 characters set by step 17. Unlike step 18, a warning does not prevent the
// fill; only a result of 2 does.
quint8 TMajMarvost::UpdateToVersion22() {
    const int head = BeginStep(heading(22), 22);
    quint8 result = AddColumn(QStringLiteral("RECENSE"), QStringLiteral("SCOLARISE_R"),
                              TdbType::VarCharType(1));
    Combine(result, AddColumn(QStringLiteral("RECENSE"), QStringLiteral("ACTIVITE_PROF_R"),
                              TdbType::VarCharType(1)));
    SetProgress(25);
    Combine(result, ModifyColumnType(QStringLiteral("RECENSE"), QStringLiteral("TELPORT_R"),
                                     TdbType::VarCharType(80)));
    SetProgress(50);
    if (result != 2)
        Combine(result, FillNewColumns());
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.03.00"), 22);
}

} // namespace dbupgrade
