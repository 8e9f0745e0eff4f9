// The step to 21: the activity journal, districts and sections of streets, the desk, the query
// generator, the case-file and division views, rights and the reference-data refreshes.
#include "UMajMarvost.h"

#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajCommunes.h"
#include "UMajMainMenu.h"
#include "UMajQuerydesk.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"

namespace dbupgrade {

using namespace ado;

namespace {

// The value goes through text and a double, so "12" and "12.0" both give 12 whatever type the
// driver returned. A null or non-numeric value gives 0, which callers therefore can't tell from a
// real 0. Whole numbers are exact up to 2^53.
qlonglong key(const QVariant& v) {
    return qlonglong(v.toString().toDouble());
}

// The text stops after the equals sign: CreateViews appends the type number, 0, 1 or 2, to make
// three complete selects. The column order has to stay that of caseColumns there, because a view
// matches its names to the select by position.
const char* const caseSelect =
    "SELECT ID_DOSSIER, ID_RECENSE, TYPE_DOSSIER, DESCR_DOSSIER, DT_DOSSIER, REF_INTERNE, "
    "REF_EXTERNE, DT_ENREG, HR_ENREG, WHO_ENREG, OBS_ENREG, DT_MODIF, HR_MODIF, WHO_MODIF, "
    "OBS_MODIF, DT_CLOTURE, HR_CLOTURE, WHO_CLOTURE, OBS_CLOTURE FROM DOSSIER_REC WHERE "
    "TYPE_DOSSIER = ";

// The first column of the list is created NOT NULL and the rest accept nulls. Callers put the
// column of their primary key first, as CD_QUAR for IG_QUARTIER and CD_D for IG_DECOUP; moving it
// down the list would leave the key on a nullable column.
TTable newTable(const QString& name,
                std::initializer_list<std::pair<const char*, QString>> columns) {
    TTable t(name);
    t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    bool first = true;
    for (const auto& [c, type] : columns) {
        if (first)
            t.AddColumnConstraint(QString::fromLatin1(c), type, QStringLiteral("NOT NULL"));
        else
            t.AddColumn(QString::fromLatin1(c), type);
        first = false;
    }
    return t;
}

// Progress messages go through the LogError hook with an empty second argument. When no hook is
// set the text is dropped.
void trace(const QString& text) {
    if (Services().LogError)
        Services().LogError(text, {});
}

} // namespace

// Gives RUES.ID_RUE the numbers 1 to n in the order of site, then code. It checks the data first,
// then numbers either in one statement or row by row, depending on the engine. It returns 0 on
// success and 2 on failure, the value that makes UpdateToVersion21 skip its later steps. ID_RUE
// must already exist as a column.
quint8 TMajMarvost::StreetKeys() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des identifiants des rues"));
    std::vector<QVariantList> streets;
    quint8 result = 0;
    // A street is found again by its site and code: one without a code would keep no key, two
    // under one code would share theirs. They are named, and the step changes nothing.
    std::vector<QVariantList> uncoded, doubled;
    // Both lists are read before anything is written, so a single run can name the streets without
    // a code together with the codes used twice in one site. The same code in two different sites
    // is accepted, since the grouping is on the pair.
    if (!ReadRows(row,
                  QStringLiteral("SELECT ID_COM, NM_U FROM RUES WHERE CL_U IS NULL ORDER BY "
                                 "ID_COM, NM_U"),
                  2, uncoded) ||
        !ReadRows(row,
                  QStringLiteral("SELECT ID_COM, CL_U, COUNT(*) FROM RUES WHERE CL_U IS NOT "
                                 "NULL GROUP BY ID_COM, CL_U HAVING COUNT(*) > 1 ORDER BY "
                                 "ID_COM, CL_U"),
                  3, doubled)) {
        SetRowResult(row, 2);
        return 2;
    }
    // The figure counts reported lines, not streets: two streets without a code plus one code
    // shared by three streets gives 2 + 1 = 3, and the shared code's line shows its own count of
    // 3.
    if (!uncoded.empty() || !doubled.empty()) {
        AddRowDetail(row, QString::number(uncoded.size() + doubled.size()) +
                              QStringLiteral(" ligne(s) à corriger par l'administrateur avant de "
                                             "relancer la mise à jour :"));
        for (const QVariantList& r : uncoded)
            AddRowDetail(row, QStringLiteral("RUES (rue sans code) : ID_COM = ") +
                                  r.at(0).toString() + QStringLiteral(", NM_U = ") +
                                  r.at(1).toString().trimmed());
        for (const QVariantList& r : doubled)
            AddRowDetail(row, QStringLiteral("RUES (code de rue en double) : ID_COM = ") +
                                  r.at(0).toString() + QStringLiteral(", CL_U = ") +
                                  r.at(1).toString() + QStringLiteral(" (") + r.at(2).toString() +
                                  QStringLiteral(" rues)"));
        SetRowResult(row, 2);
        return 2;
    }
    // ROW_NUMBER starts at 1 and follows the same ORDER BY as the row-by-row path below. The join
    // on ID_COM and CL_U finds one numbered row per street because the checks above have ruled out
    // null codes and repeated pairs.
    if (Kind() == tbPostGre || Kind() == tbSQLite) {
        // The same numbers in one statement: the streets' order, counted by the engine.
        if (!ExecuteSql(QStringLiteral(
                "UPDATE RUES SET ID_RUE = N.K FROM (SELECT ID_COM, CL_U, ROW_NUMBER() OVER "
                "(ORDER BY ID_COM, CL_U) AS K FROM RUES) N WHERE N.ID_COM = RUES.ID_COM AND "
                "N.CL_U = RUES.CL_U"))) {
            AddErrorDetails(row);
            result = 2;
        }
        if (result != 2)
            SetRowProgress(row, 100);
        SetRowResult(row, result);
        return result;
    }
    if (!ReadRows(row, QStringLiteral("SELECT ID_COM, CL_U FROM RUES ORDER BY ID_COM, CL_U"), 2,
                  streets))
        result = 2;
    std::vector<QVariantList> keys;
    // k is the key itself, hence the start at 1 and the k - 1 index. With streets (1, 10), (1, 20)
    // and (2, 10), the rows bound are {1, 1, 10}, {2, 1, 20} and {3, 2, 10}, in the order of
    // :pParam0 to :pParam2.
    for (std::size_t k = 1; k <= streets.size(); ++k)
        keys.push_back({qlonglong(k), streets[k - 1].at(0), streets[k - 1].at(1)});
    if (result != 2 &&
        !ExecuteRows(QStringLiteral("UPDATE RUES SET ID_RUE = :pParam0 WHERE ID_COM = :pParam1 AND "
                                    "CL_U = :pParam2"),
                     keys)) {
        AddErrorDetails(row);
        result = 2;
    }
    if (result != 2 && !streets.empty())
        SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Creates the desk tables, then fills them with menu items and three profiles. The item numbers
// are the link between the two lists: a profile names its items by Id, so renumbering an item
// means changing the profile lines too.
quint8 TMajMarvost::CreateDesk() {
    TMajMainMenu desk(*Application);
    quint8 result = desk.CreateDeskTables();
    const struct {
        int Id;
        const char* Caption;
        const char* Icon;
    } items[] = {{1, "Recensement", "TEENWYOUGM"},
                 {2, "Listes", "PRINTEDLIST"},
                 {3, "Export BSN", "RFEXPORT"},
                 {4, "Courriers", "ENVELOPPE"},
                 {11, "Demandes issues du portail", "WEBSYNC"},
                 {12, "Import Jorvane", "ACTSIMPORT"},
                 {13, "Autres traitements", "PROCESS"},
                 {14, "Import Corsalis", "QUORVELIMPORT"},
                 {15, "Autres documents", "DOCUMENTS"},
                 {16, "Gestion des périodes", "PERIODS"},
                 {21, "Paramètres géographiques", "GEOLAYERS"},
                 {22, "Paramètres", "GEARS"},
                 {31, "Changer le mot de passe", "PASSWORD"},
                 {32, "Droits d'accès", "ACCESSRIGHTS"},
                 {33, "Exécution de script SQL", "SQLEXEC"},
                 {34, "Statistiques", "STATS"},
                 {35, "Production de documents", "REPORT"},
                 {36, "querydesk", "DBSEARCH"}};
    // Captions are decoded as UTF-8 because several carry accents, while the icon names are plain
    // ASCII.
    for (const auto& i : items)
        Combine(result, desk.AddOrUpdateItem(i.Id, QString::fromUtf8(i.Caption),
                                             QString::fromLatin1(i.Icon)));
    // After IconSize, a line is a heading followed by the Ids it shows, so "Outils=31,35" puts
    // items 31 and 35 under Outils. Items 21, 22, 32, 33, 34 and 36 appear in the first profile
    // alone.
    const struct {
        int Id;
        const char* Caption;
        std::initializer_list<const char*> Lines;
    } profiles[] = {
        {1,
         "Administrateur",
         {"IconSize=3", "Recensement=1,2,3,4", "Traitements=11,12,13,14,15,16", "Paramètres=21,22",
          "Outils=31,32,33,34,35,36"}},
        {2,
         "Agent",
         {"IconSize=3", "Recensement=1,2,3,4", "Traitements=11,12,13,14,15,16", "Outils=31,35"}},
        {3, "Accueil", {"IconSize=3", "Recensement=1", "Traitements=15", "Outils=31"}}};
    for (const auto& p : profiles) {
        QStringList lines;
        for (const char* l : p.Lines)
            lines << QString::fromUtf8(l);
        // The profile's lines are stored as one text separated by CR LF. Its caption is read as
        // Latin-1, which suits the three ASCII captions here; an accented one would need fromUtf8,
        // as the lines above use.
        Combine(result, desk.AddOrUpdateProfile(p.Id, QString::fromLatin1(p.Caption),
                                                QStringLiteral("QUORVEL"), 1,
                                                lines.join(QStringLiteral("\r\n"))));
    }
    return result;
}

// Builds six views over tables that must exist by then: DOSSIER_REC, IG_QUARTIER, IG_DECOUP and
// RUES with its ID_RUE column. FollowUpCaseFiles later reads DOSSIER_SUIVI on some engines, so the
// views have to come before the case files.
quint8 TMajMarvost::CreateViews() {
    const QString rec = QString::fromLatin1(caseSelect);
    const QStringList caseColumns{"ID_DOSSIER", "ID_RECENSE",  "TYPE_DOSSIER", "DESCR_DOSSIER",
                                  "DT_DOSSIER", "REF_INTERNE", "REF_EXTERNE",  "DT_ENREG",
                                  "HR_ENREG",   "WHO_ENREG",   "OBS_ENREG",    "DT_MODIF",
                                  "HR_MODIF",   "WHO_MODIF",   "OBS_MODIF",    "DT_CLOTURE",
                                  "HR_CLOTURE", "WHO_CLOTURE", "OBS_CLOTURE"};
    // Names and select columns are paired by position, and some differ on purpose. IG_QUARTIER
    // holds both levels: a row without a parent is shown by QUARTIER, a row with one by SECTION,
    // where CD_QUAR becomes CD_SEC and CD_PARENT_QUAR becomes CD_QUAR. DECOUP likewise shows
    // D.CD_QUAR as CD_SEC, and its join leaves out stretches whose ID_RUE matches no street.
    const struct {
        const char* Name;
        QStringList Columns;
        QString Select;
    } views[] = {
        {"DOSSIER_SUIVI", caseColumns, rec + QStringLiteral("0")},
        {"DOSSIER_RCO", caseColumns, rec + QStringLiteral("1")},
        {"DOSSIER_BSN_PECOTO", caseColumns, rec + QStringLiteral("2")},
        {"QUARTIER",
         {"CD_QUAR", "NM_QUAR", "TYPE_DEC_QUAR", "ID_COM_PA", "ID_CARTO"},
         QStringLiteral("SELECT CD_QUAR, NM_QUAR, TYPE_DEC_QUAR, ID_COM_PA, ID_CARTO FROM "
                        "IG_QUARTIER WHERE CD_PARENT_QUAR is null")},
        {"SECTION",
         {"CD_SEC", "NM_SEC", "CD_QUAR", "ID_CARTO"},
         QStringLiteral("SELECT CD_QUAR, NM_QUAR, CD_PARENT_QUAR, ID_CARTO FROM IG_QUARTIER WHERE "
                        "CD_PARENT_QUAR is not null")},
        {"DECOUP",
         {"CD_D", "N_DEB_D", "L_DEB_D", "NIV_DEB", "N_FIN_D", "L_FIN_D", "NIV_FIN", "PAIR_D",
          "ID_RUE", "CD_SEC", "ID_CARTE_D", "TYPE_D", "CL_U", "ID_COM"},
         QStringLiteral("SELECT D.CD_D, D.N_DEB_D, D.L_DEB_D, D.NIV_DEB, D.N_FIN_D, D.L_FIN_D, "
                        "D.NIV_FIN, D.PAIR_D, D.ID_RUE, D.CD_QUAR, D.ID_CARTE_D, D.TYPE_D, R.CL_U, "
                        "R.ID_COM FROM IG_DECOUP D, RUES R WHERE D.ID_RUE = R.ID_RUE")}};
    quint8 result = 0;
    for (const auto& v : views) {
        // After a failure the remaining views are left as they are, neither dropped nor created.
        if (result == 2)
            break;
        const QString name = QString::fromLatin1(v.Name);
        // On Access the drop is tried without asking whether the view exists, and its outcome does
        // not count. Elsewhere the connection is asked first, so a drop that fails there concerns
        // a view that was reported present and is kept in the result.
        if (Kind() == tbAccess)
            DropView(name, false);
        else if (RunConnexion().Connexion && RunConnexion().Connexion->TableExists(name))
            Combine(result, DropView(name, true));
        TView view(name);
        view.AddColumns(v.Columns);
        view.SetSelect(v.Select);
        Combine(result, CreateView(view));
    }
    return result;
}

// Registers the JA application, its two rights and the users who receive it. It can be run again:
// the application row is inserted when none is found, and the user update skips the entries it has
// already extended.
quint8 TMajMarvost::JournalApplication() {
    const int row = AddStatusRow(
        QStringLiteral(" Ajout et initialisation de l'application Journal d'activités"));
    quint8 result = 0;
    if (CountRowsSql(QStringLiteral("SELECT * FROM APPLI WHERE APPLI_AP = 'JA'")) <= 0 &&
        !ExecuteSql(QStringLiteral("INSERT INTO APPLI(APPLI_AP, DESAPPLI_AP, NOM_EXE) VALUES "
                                   "('JA', 'Journal d''activité', 'Tosvane.exe')"))) {
        AddErrorDetails(row);
        result = 2;
    }
    if (result != 2) {
        const std::pair<const char*, const char*> rights[] = {{"JA_0100", "Journal - Ouverture"},
                                                              {"JA_0101", "Journal - Fermeture"}};
        for (const auto& [code, label] : rights) {
            Combine(result, AddRight(QString::fromLatin1(code), QString::fromLatin1(label)));
            Combine(result,
                    AddRightToOwnGroups(QStringLiteral("JA_ADMIN"), QString::fromLatin1(code)));
        }
    }
    // Appends ",JA=ADMIN" to the rights text of users who have ADMIN somewhere in it: "RC=ADMIN"
    // becomes "RC=ADMIN,JA=ADMIN". The trim keeps the padding of a fixed-width value from landing
    // before the comma. In a LIKE pattern the underscore stands for one character of any kind, so
    // %JA_ADMIN% also matches "JA=ADMIN" and a second run does not append it twice.
    if (result != 2 &&
        !ExecuteSql(QStringLiteral("UPDATE UTILIS SET DR_UT = ") +
                    SqlConcat(SqlTrim(QStringLiteral("DR_UT")), QStringLiteral("',JA=ADMIN'")) +
                    QStringLiteral(" WHERE ") +
                    CaseSensitiveLikeText(QStringLiteral("DR_UT"), QStringLiteral("like"),
                                          QStringLiteral("%ADMIN%")) +
                    QStringLiteral(" AND ") +
                    CaseSensitiveLikeText(QStringLiteral("DR_UT"), QStringLiteral("not like"),
                                          QStringLiteral("%JA_ADMIN%")))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Copies NATION into RM_LIBELLES under the type 'NATION'; the source table keeps its rows. The
// copy is all or nothing by its test: a single label of that type already present means no row is
// added.
quint8 TMajMarvost::NationalityLabels() {
    const int row = AddStatusRow(QStringLiteral(" Déplacement des nationalités dans les libellés"));
    quint8 result = 0;
    std::vector<QVariantList> n;
    if (!ReadRows(row, QStringLiteral("SELECT COUNT(*) FROM RM_LIBELLES WHERE TYPE_LIB = 'NATION'"),
                  1, n))
        result = 2;
    else if ((n.empty() || key(n.front().at(0)) <= 0) &&
             !ExecuteSql(QStringLiteral(
                 "INSERT INTO RM_LIBELLES (TYPE_LIB, CODE_LIB, CHAMP1_LIB, CHAMP2_LIB) SELECT "
                 "'NATION', CL_P, RTRIM(NM_NAT), CL_NAT FROM NATION ORDER BY CL_P"))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Adds two options when their code is missing, and leaves a value already stored unchanged. A
// failure on the first does not stop the second from being tried, but the result stays 2.
quint8 TMajMarvost::DefaultOptions() {
    const int row = AddStatusRow(QStringLiteral(" Options par défaut"));
    quint8 result = 0;
    // This option gets one row per row of RM_PARAM, with the value 1 and that row's ID_COM. The
    // test looks at the code alone, so one site having the option is enough for no other to be
    // added.
    if (CountRowsSql(QStringLiteral("SELECT * FROM RM_DIV WHERE CODE = 'PECOTO_NON_RECENSES'")) <=
            0 &&
        !ExecuteSql(QStringLiteral("INSERT INTO RM_DIV(CODE, VALEUR, ID_COM) SELECT "
                                   "'PECOTO_NON_RECENSES', 1, ID_COM FROM RM_PARAM"))) {
        AddErrorDetails(row);
        result = 2;
    }
    // Unlike the option above, this one is a single row with no ID_COM, set to 0.
    if (CountRowsSql(QStringLiteral("SELECT * FROM RM_DIV WHERE CODE = 'PECOTO_FICHIER_UNIQUE'")) <=
            0 &&
        !ExecuteSql(QStringLiteral(
            "INSERT INTO RM_DIV(CODE, VALEUR) VALUES ('PECOTO_FICHIER_UNIQUE', 0)"))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Creates a case file of type 0 for the records of RECENSE that have none. PostgreSQL and SQLite
// do it in one statement; the other engines work in ranges of 1000 keys, numbering the files in
// code. Both ways must give the same numbers, dates and texts, so a change to one belongs in the
// other.
quint8 TMajMarvost::FollowUpCaseFiles() {
    const int row = AddStatusRow(QStringLiteral(" Ajout des dossiers de suivi"));
    if (Kind() == tbPostGre || Kind() == tbSQLite)
        return FollowUpCaseFilesAtOnce(row);
    std::vector<QVariantList> rows;
    if (!ReadRows(row,
                  QStringLiteral("SELECT COUNT(*), MAX(CL_R), MIN(CL_R) FROM RECENSE WHERE CL_R "
                                 "NOT IN (SELECT ID_RECENSE FROM DOSSIER_SUIVI)"),
                  3, rows) ||
        rows.empty()) {
        SetRowResult(row, 2);
        return 2;
    }
    quint8 result = 0;
    // When no record lacks a file, COUNT is 0 and MAX and MIN are null, which key turns into 0.
    // The loop then does not start, and the step ends with the result 0.
    const qlonglong missing = key(rows.front().at(0));
    const qlonglong top = key(rows.front().at(1));
    // The batches start at the lowest key: a record numbered 0 (or below) has its file too.
    const qlonglong low = std::min<qlonglong>(1, key(rows.front().at(2)));
    // Ranges cover key values, not numbers of records, so some may be empty. With keys from 1 to
    // 2500 they are 1-1000, 1001-2000 and 2001-3000; with a lowest key of 0 they are 0-999,
    // 1000-1999 and 2000-2999.
    for (qlonglong b = low; missing > 0 && b <= top; b += 1000) {
        std::vector<QVariantList> batch;
        std::vector<QVariantList> next;
        // The next file number is read again for every range, after the previous range has been
        // inserted, so numbering carries on without overlap. It assumes nothing else adds to
        // DOSSIER_REC meanwhile.
        if (!ReadRows(row,
                      QStringLiteral("SELECT CL_R, PER_R, AN_R FROM RECENSE WHERE CL_R NOT IN "
                                     "(SELECT ID_RECENSE FROM DOSSIER_REC WHERE TYPE_DOSSIER = 0) "
                                     "AND CL_R BETWEEN ") +
                          QString::number(b) + QStringLiteral(" AND ") + QString::number(b + 999) +
                          // The files follow the records' order on every engine.
                          QStringLiteral(" ORDER BY CL_R"),
                      3, batch) ||
            !ReadRows(row, QStringLiteral("SELECT MAX(ID_DOSSIER)+1 FROM DOSSIER_REC"), 1, next)) {
            // A failed read marks the step as failed, yet the following ranges are still tried.
            // Files already created are filtered out by the NOT IN, so a later run takes up just
            // the missing ones.
            result = 2;
            continue;
        }
        // An empty table gives no number: the first file then takes 0.
        const qlonglong first = next.empty() ? 0 : key(next.front().at(0));
        std::vector<QVariantList> files;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const QVariantList& r = batch[i];
            const int period = int(key(r.at(1)));
            // The period is a quarter and gives its first month; a null or any value other than 2,
            // 3 and 4 counts as the first. Year 2004 with period 3 gives "20040701".
            const char* month = period == 2 ? "04" : period == 3 ? "07" : period == 4 ? "10" : "01";
            const QString date =
                r.at(2).toString().trimmed() + QString::fromLatin1(month) + QStringLiteral("01");
            // The values follow :pParam0 to :pParam3, the same date serving for DT_DOSSIER and
            // DT_ENREG. If first is 501, the third record of the range gets file 503.
            files.push_back({first + qlonglong(i), key(r.at(0)), date, date});
        }
        if (!ExecuteRows(QStringLiteral("INSERT INTO DOSSIER_REC (ID_DOSSIER, ID_RECENSE, "
                                        "TYPE_DOSSIER, DESCR_DOSSIER, DT_DOSSIER, DT_ENREG, "
                                        "HR_ENREG, WHO_ENREG, OBS_ENREG) VALUES (:pParam0, "
                                        ":pParam1, 0, 'Dossier de suivi général', :pParam2, "
                                        ":pParam3, '0000', 'dbupgrade', 'Création automatique "
                                        "des dossiers existants')"),
                         files)) {
            AddErrorDetails(row);
            result = 2;
        }
        // Progress is measured on keys: with a top of 2500 the ranges show 40, 80, then 120 cut to
        // 100. A top of 0 or below goes straight to 100, which also avoids dividing by zero.
        SetRowProgress(row, top > 0 ? int(std::min<qlonglong>(100, (b + 999) * 100 / top)) : 100);
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajMarvost::FollowUpCaseFilesAtOnce(int row) {
    // Every record without its file at once, numbered on from the highest file in the records'
    // order, as the batches of the other engines number them; one statement that a site's size
    // does not turn into one per batch, nor into a scan of the files per batch.
    const QString month = QStringLiteral(
        "CASE R.PER_R WHEN 2 THEN '04' WHEN 3 THEN '07' WHEN 4 THEN '10' ELSE '01' END");
    // Builds the same year, month and "01" text as the batch path. Without COALESCE a null year
    // would make the whole date null in SQL; with it, period 3 and no year give "0701", as the
    // other path does.
    const QString date = SqlConcat(
        SqlConcat(SqlTrim(QStringLiteral("COALESCE(R.AN_R, '')")), month), QStringLiteral("'01'"));
    bool off = false;
    // The flag is filled here and handed to RecordLinkOn after the insert, so the two calls belong
    // together. If this one fails, the method ends before any file is added.
    if (!RecordLinkOff(row, off)) {
        SetRowResult(row, 2);
        return 2;
    }
    quint8 result = 0;
    // ROW_NUMBER starts at 1, hence the - 1: with a highest file of 500, the first new one is 501
    // + 1 - 1 = 501. On an empty table COALESCE gives 0 and the first file is number 0.
    if (!ExecuteSql(
            QStringLiteral("INSERT INTO DOSSIER_REC (ID_DOSSIER, ID_RECENSE, TYPE_DOSSIER, "
                           "DESCR_DOSSIER, DT_DOSSIER, DT_ENREG, HR_ENREG, WHO_ENREG, OBS_ENREG) "
                           "SELECT (SELECT COALESCE(MAX(ID_DOSSIER) + 1, 0) FROM DOSSIER_REC) + "
                           "ROW_NUMBER() OVER (ORDER BY R.CL_R, R.ID_COM) - 1, R.CL_R, 0, "
                           "'Dossier de suivi général', ") +
            date + QStringLiteral(", ") + date +
            QStringLiteral(", '0000', 'dbupgrade', 'Création automatique des dossiers "
                           "existants' FROM RECENSE R WHERE R.CL_R NOT IN (SELECT ID_RECENSE FROM "
                           "DOSSIER_REC WHERE TYPE_DOSSIER = 0)"))) {
        AddErrorDetails(row);
        result = 2;
    }
    if (result != 2 && !RecordLinkOn(row, off))
        result = 2;
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Runs the step in order of dependency: tables, street keys, desk, views, rights, reference data,
// then case files. Result 2 makes the later guarded blocks pass without acting, while the progress
// still moves to 100 and EndStep is reached with the result.
quint8 TMajMarvost::UpdateToVersion21() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 21"), 21);
    quint8 result = 0;
    // JOURNAL's column names are quoted for the engine. Its indexes go through the same function,
    // so that table and index spell a column identically.
    auto q = [this](const char* name) {
        return cFonctionsSql::QuoteIdentifierFor(Kind(), QString::fromLatin1(name));
    };
    {
        // This table is built by hand rather than with newTable: a journal line has no key, and
        // none of its columns is NOT NULL.
        TTable journal(QStringLiteral("JOURNAL"));
        journal.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        const std::pair<const char*, QString> columns[] = {
            {"APPLI", TdbType::CharType(5)},         {"UTILISATEUR", TdbType::CharType(20)},
            {"POSTE", TdbType::CharType(30)},        {"DATES", TdbType::CharType(8)},
            {"HEURES", TdbType::CharType(6)},        {"ACTION", TdbType::VarCharType(30)},
            {"ERREUR", TdbType::VarCharType(10)},    {"LIBAVANT", TdbType::VarCharType(255)},
            {"LIBAPRES", TdbType::VarCharType(255)}, {"DOSSIER", TdbType::VarCharType(30)},
            {"RUBRIQUE", TdbType::ClobType()}};
        for (const auto& [c, type] : columns)
            journal.AddColumn(q(c), type);
        Combine(result, CreateTable(journal));
        CreateIndex(QStringLiteral("IDX_DATES"), QStringLiteral("JOURNAL"), q("DATES"));
        CreateIndex(QStringLiteral("IDX_HEURES"), QStringLiteral("JOURNAL"), q("HEURES"));
        CreateIndex(QStringLiteral("IDX_DOSSIER"), QStringLiteral("JOURNAL"), q("DOSSIER"));
    }
    SetProgress(10);
    const QString n10 = TdbType::NumberType(10);
    if (result != 2) {
        TTable districts =
            newTable(QStringLiteral("IG_QUARTIER"), {{"CD_QUAR", n10},
                                                     {"NM_QUAR", TdbType::VarCharType(40)},
                                                     {"TYPE_DEC_QUAR", TdbType::NumberType(1)},
                                                     {"ID_COM_PA", TdbType::NumberType(4)},
                                                     {"ID_CARTO", TdbType::VarCharType(50)},
                                                     {"CD_PARENT_QUAR", n10}});
        Combine(result, CreateTable(districts));
        AddPrimaryKey(QStringLiteral("IG_QUARTIER"), QStringLiteral("CD_QUAR"),
                      QStringLiteral("PK_QUARTIER"));
    }
    if (result != 2) {
        // ID_RUE ties a stretch to the number StreetKeys gives its street, and CD_QUAR to a row of
        // IG_QUARTIER. The DECOUP view relies on both meanings.
        TTable stretches =
            newTable(QStringLiteral("IG_DECOUP"), {{"CD_D", n10},
                                                   {"N_DEB_D", n10},
                                                   {"L_DEB_D", TdbType::VarCharType(10)},
                                                   {"NIV_DEB", TdbType::NumberType(2)},
                                                   {"N_FIN_D", n10},
                                                   {"L_FIN_D", TdbType::VarCharType(10)},
                                                   {"NIV_FIN", TdbType::NumberType(2)},
                                                   {"PAIR_D", TdbType::VarCharType(1)},
                                                   {"ID_RUE", n10},
                                                   {"CD_QUAR", n10},
                                                   {"ID_CARTE_D", TdbType::VarCharType(16)},
                                                   {"TYPE_D", TdbType::NumberType(1)}});
        Combine(result, CreateTable(stretches));
        AddPrimaryKey(QStringLiteral("IG_DECOUP"), QStringLiteral("CD_D"),
                      QStringLiteral("PK_DECOUP"));
        // ID_RUE leads the index, so it serves lookups by street as well as those that add the
        // columns after it. An index that started with another column would not help the first
        // kind.
        CreateIndexObject(
            std::make_unique<TTableIndex>(QStringLiteral("IDX_DECOUP"), QStringLiteral("IG_DECOUP"),
                                          QStringLiteral("ID_RUE, PAIR_D, N_DEB_D, NIV_DEB")));
    }
    SetProgress(20);
    if (result != 2) {
        const QString streets = QStringLiteral("RUES");
        // SQL Server refuses a NOT NULL column added to a table that holds rows: the column is
        // added empty, filled, then made NOT NULL, before the key.
        Combine(result, AddColumn(streets, QStringLiteral("ID_RUE"), n10));
        if (result != 2)
            Combine(result, StreetKeys());
        // SQL Server does not accept a primary key on a nullable column, so this has to follow
        // StreetKeys, once no street is left without a number, and precede AddPrimaryKey.
        if (result != 2 && Kind() == tbSQLServer)
            Combine(result, ModifyColumn(streets, QStringLiteral("ID_RUE"), n10,
                                         QStringLiteral("NOT NULL")));
        // A table can have one primary key, so the former one makes room before ID_RUE takes its
        // place.
        DropConstraintQuietly(streets, QStringLiteral("PrimaryKey"));
        AddPrimaryKey(streets, QStringLiteral("ID_RUE"), QStringLiteral("PK_RUE"));
        for (const char* c : {"ID_RUE_LEG_R", "CD_DECOUP_LEG_R", "ID_RUE_RES_R", "CD_DECOUP_RES_R"})
            Combine(result, AddColumn(QStringLiteral("RECENSE"), QString::fromLatin1(c), n10));
        DropConstraintQuietly(QStringLiteral("RM_LIBELLES"), QStringLiteral("PrimaryKey"));
    }
    SetProgress(40);
    if (result != 2)
        Combine(result, CreateDesk());
    SetProgress(50);
    if (result != 2)
        Combine(result, TMajQuerydesk::InstallIfAbsent(RunConnexion()));
    if (result != 2)
        Combine(result, CreateViews());
    SetProgress(60);
    if (result != 2) {
        // Labels here contain accents and are therefore decoded as UTF-8 in the loop, unlike those
        // of JournalApplication. Every code listed is also passed on for RC_ADMIN.
        const std::pair<const char*, const char*> rights[] = {
            {"RC_0513", "Modification du site en cours"},
            {"RC_0712", "Recensé - Rectification restreinte"},
            {"RC_0713", "Recensé - Ouvrir/Clore le dossier"},
            {"RC_1601", "Menu Principal - Changer profil"},
            {"RC_1602", "Menu Principal - Ajouter profil"},
            {"RC_1604", "Menu Principal - Modifier profil"},
            {"RC_1608", "Menu Principal - Copier profil"},
            {"RC_1616", "Menu Principal - Supprimer profil"},
            {"RC_1632", "Menu Principal - Ajouter catégorie"},
            {"RC_1664", "Menu Principal - Administrateur"},
            {"RC_1640", "Menu Principal - Créer des icônes personnalisées"},
            {"RC_1648", "Menu Principal - Administration des profils"},
            {"RC_0710", "Recensé - Statut"},
            {"RC_0711", "Recensé - Débloquer un dossier"},
            {"RC_0206", "Synchroniser avec Sondrel"},
            {"RC_0207", "Extraire de Corsalis"},
            {"RC_0208", "Synchroniser avec le portail local"},
            {"RC_2061", "Portail WEB - Ecran d'accueil"}};
        for (const auto& [code, label] : rights) {
            Combine(result, AddRight(QString::fromLatin1(code), QString::fromUtf8(label)));
            Combine(result,
                    AddRightToOwnGroups(QStringLiteral("RC_ADMIN"), QString::fromLatin1(code)));
        }
    }
    SetProgress(70);
    if (result != 2)
        Combine(result, JournalApplication());
    if (result != 2)
        Combine(result, NationalityLabels());
    if (result != 2)
        Combine(result, DefaultOptions());
    if (result != 2)
        Combine(result,
                InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Marvost_040300.maj")));
    // The program ships one list of every merger to date.
    if (result != 2)
        Combine(result, UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")));
    if (result != 2)
        Combine(result, UpdatePostalCodes(*this));
    SetProgress(80);
    // The two messages bracket this call in the log, so the time spent creating the case files can
    // be read there. The call needs the DOSSIER_SUIVI view made by CreateViews.
    if (result != 2) {
        trace(QStringLiteral("Début ajout dossiers de suivi général"));
        Combine(result, FollowUpCaseFiles());
        trace(QStringLiteral("Fin ajout dossiers de suivi général"));
    }
    if (result != 2)
        Combine(result, AddDepartments(*this, QStringLiteral("976"), QStringLiteral("MAYOTTE"),
                                       QStringLiteral("Mayotte"), QString(), QStringLiteral("de")));
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.03.00"), 21);
}

} // namespace dbupgrade
