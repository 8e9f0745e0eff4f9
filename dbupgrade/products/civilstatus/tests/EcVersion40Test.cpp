// The last two steps through the version loop on a site brought to 39: the run goes 39, 40, 41
// and a run at 41 does nothing; the notices of updated acts read back through their views, the
// mention exchange's tables, options, labels, desk and notices; an injected failure in each step
// with its rerun, and a second run that adds nothing.
#include "EcAt39Fixture.h"

using namespace dbupgrade;

namespace {

class Ec4041 : public EcAt39 {
protected:
    // Two act updates: one whose holder has names.
    // Two sites with their codes, the third without one.
    void siteCodes() {
        exec("UPDATE VQ_SITE SET CODE = 'S' || CAST(ID_SITE AS VARCHAR(10)) WHERE ID_SITE < 3");
    }
    void addNotices() {
        exec("UPDATE EC_PERS_ACTE SET NOM1_MAJ = 'TITULAIRE', PRENOMS_MAJ = 'Jeanne' WHERE "
             "ID_PERS = 2");
        exec("INSERT INTO EC_ACTES_MAJ (ID_ACTE_MAJ, ID_EC_ACTE, ID_PERS) VALUES (9001, 1, 2)");
        exec("INSERT INTO EC_ACTES_MAJ (ID_ACTE_MAJ, ID_EC_ACTE, ID_PERS) VALUES (9002, 1, 3)");
    }
    std::map<std::string, int> counts(const std::vector<const char*>& tables) {
        std::map<std::string, int> c;
        for (const char* t : tables)
            c[t] = count(t);
        return c;
    }
};

} // namespace

TEST_P(Ec4041, TheRunGoesFrom39To41AndStopsThere) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    siteCodes();
    addNotices();
    const int births = count("V_RECH_NAIS");
    const int sites = count("VQ_SITE");
    const int before = log.Count();
    // Each step links its editions to the sites through indexes of its pass, dropped before it
    // records its version.
    QStringList pass;
    Services().FailStatement = [&](const QString& sql) {
        // The server's statements name the schema.
        const QString s = sql.simplified().toUpper().remove('"');
        QString what = s.startsWith("INSERT") && s.contains("EC_COM_EDT")   ? "lien"
                       : s.startsWith("UPDATE") && s.contains("VERSION_BD") ? "version"
                       : s.contains("IDX_ECW_")                             ? s.section(' ', 0, 2)
                                                                            : QString();
        if (!what.isEmpty() && (pass.isEmpty() || pass.last() != what))
            pass << what;
        return false;
    };
    // The sample site has none of the sub-types the posthumous notices name: a warning.
    EXPECT_EQ(run("EC"), 1) << failedRows(before).join("\n").toStdString()
                            << errors.join("\n").toStdString();
    Services().FailStatement = nullptr;
    EXPECT_EQ(failedRows(before), QStringList());
    // 41 reads its links by site, through indexes of its own.
    EXPECT_EQ(pass, QStringList({"CREATE INDEX IDX_ECW_COM_EDT", "CREATE INDEX IDX_ECW_COM_SCN",
                                 "lien", "DROP INDEX IDX_ECW_COM_EDT", "DROP INDEX IDX_ECW_COM_SCN",
                                 "version", "lien", "version"}));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "EC_COM_EDT", "IDX_ECW_COM_EDT"));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "EC_COM_SCN", "IDX_ECW_COM_SCN"));
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(headings(before), QStringList({"Jorvane", "Mise à jour vers la version 40",
                                             "Mise à jour vers la version 41"}));
    EXPECT_TRUE(scriptExists("Jorvane_40.sql"));
    EXPECT_TRUE(scriptExists("Jorvane_41.sql"));

    // 40: the holder's names copied onto the act updates; a holder without them leaves them empty.
    EXPECT_EQ(rows("SELECT ID_ACTE_MAJ, TIT_NOM1_MAJ, TIT_PRENOMS_MAJ FROM EC_ACTES_MAJ ORDER BY "
                   "ID_ACTE_MAJ"),
              QStringList({"9001|TITULAIRE|Jeanne", "9002||"}));
    // The notices name the act update they report; the death view never shows one.
    exec("UPDATE EC_AVIS SET ID_ACTE_MAJ = 9001 WHERE ID_AVIS IN (1, 3)");
    EXPECT_EQ(rows("SELECT ID_SUIVI, NUM_DOSSIER, N_ENF_NOM, N_ENF_PREN, NM_EXPEDIT, NM_DEST, "
                   "ACTMAJ_TIT_NOM, ACTMAJ_TIT_PREN FROM V_AVIS_NAIS"),
              QStringList({"1|1/1|MARTIN|Léa|MAIRIE DE NAISSANCE||TITULAIRE|Jeanne"}));
    EXPECT_EQ(rows("SELECT ID_SUIVI, M_EPX_NOM, M_EPSE_PREN, NM_EXPEDIT, ACTMAJ_TIT_NOM FROM "
                   "V_AVIS_MAR"),
              QStringList({"2|DUBOIS|Julie||"}));
    EXPECT_EQ(rows("SELECT ID_SUIVI, D_DFT_NOM, D_DFT_PREN, ACTMAJ_TIT_NOM FROM V_AVIS_DECES"),
              QStringList({"3|PETIT|Louis|"}));
    EXPECT_EQ(count("V_AVIS_RECO"), 0);
    EXPECT_EQ(count("V_AVIS_PACS"), 0);
    // The views over the retyped marital state came back with their rows.
    EXPECT_EQ(count("V_RECH_NAIS"), births);
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE = 'AUTTRANSFERT' AND TREG = 'DF'"), 1);
    EXPECT_EQ(count("EC_COM_EDT C, EC_EDITIONS E",
                    "C.ID_EDITION = E.ID_EDT AND E.CODE = 'DF_AUTTRANSFERT'"),
              sites);

    // 41: the counter, the three tables, options, labels, right, desk, notices.
    EXPECT_EQ(text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'ID_UNIQUE_COMEDEC'"),
              "1000");
    for (const char* t : {"EC_TYPE_MENTION", "EC_ECD_AVIS_MENTION", "EC_MENT_PARAMETRES"})
        EXPECT_TRUE(hasTable(t)) << t;
    exec("INSERT INTO EC_ECD_AVIS_MENTION (ID_EC_SUIVI_ACTE, CATEGORIE_MENTION) VALUES (1, "
         "'M1')");
    EXPECT_ANY_THROW(exec("INSERT INTO EC_ECD_AVIS_MENTION (ID_EC_SUIVI_ACTE) VALUES (1)"));
    // A site without a code has its options under the empty code.
    EXPECT_EQ(rows("SELECT SITE_PARA, COUNT(*) FROM EC_INFOGENE WHERE TYPE_PARA = 'ECD' GROUP BY "
                   "SITE_PARA ORDER BY SITE_PARA"),
              QStringList({"|6", "S1|6", "S2|6"}));
    EXPECT_EQ(count("EC_INFOGENE", "TYPE_PARA = 'ECD' AND CLE_PARA = 'ECHANGE_MENTION_ACTIVE' AND "
                                   "NBRE_PARA = 0"),
              sites);
    EXPECT_EQ(rows("SELECT L.CODE, COUNT(*) FROM EC_LIB L, EC_FAM_LIB F WHERE L.ID_FAMILLE = "
                   "F.ID_FAM AND F.CODE = 'TRIBUNAL' AND L.CODE IN ('_TRIBJUD', '_COURAPPEL', "
                   "'_TRIBPROX') GROUP BY L.CODE ORDER BY L.CODE"),
              QStringList({QString("_COURAPPEL|%1").arg(sites), QString("_TRIBJUD|%1").arg(sites),
                           QString("_TRIBPROX|%1").arg(sites)}));
    EXPECT_EQ(
        count("VQ_DRT_GROUPES D, VQ_ELEMENTS E", "D.ID_ELEMENT = E.ID_ELEMENT AND E.CODE = '0549'"),
        count("VQ_GROUPES"));
    EXPECT_EQ(rows("SELECT ID, RESOURCENAME FROM MENU_ITEMS WHERE ID IN (514, 515) ORDER BY ID"),
              QStringList({"514|SECUREEXPORT", "515|SECUREIMPORT"}));
    EXPECT_EQ(
        scalar("SELECT CONTENT FROM MENU_PROFILS WHERE CAPTION = 'Administrateur'").toString(),
        jorvanev4::AdministratorProfile41());
    EXPECT_EQ(count("EC_COM_EDT C, EC_EDITIONS E",
                    "C.ID_EDITION = E.ID_EDT AND E.CODE IN ('M_AVIS_POST_EPSE', "
                    "'M_AVIS_POST_EPX')"),
              2 * sites);
    for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
             {"EC_ACTE_TXT", "TEXTE_ALTERNATIF"},
             {"EC_SUIVI_ACTE", "OBS_AVIS_MENTION_REFUS"},
             {"EC_DECES_ACTE", "DATE_DECES_APPARENTE"},
             {"EC_TR_TDECES", "DEP_DEM"},
             {"EC_MARIAGE_ACTE", "MAR_POSTHUME"}})
        EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;

    // At 41 the run has nothing to do.
    const int last = log.Count();
    detect();
    EXPECT_EQ(run("EC"), 0) << failedRows(last).join("\n").toStdString();
    EXPECT_EQ(headings(last), QStringList({"Jorvane"}));
    EXPECT_EQ(findRow("Mise à jour vers la version 42"), nullptr);
    EXPECT_EQ(log.Rows[size_t(log.Count() - 2)].Text, "Mise à jour terminée avec succès");
    EXPECT_EQ(versions("EC"), "04.39.00/41");
}

TEST_P(Ec4041, AFailedViewIn40RecordsNothingAndTheRerunGoesOn) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    failOn("CREATE VIEW V_AVIS_MAR");
    const int before = log.Count();
    EXPECT_EQ(run("EC"), 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.37.00/39");
    EXPECT_EQ(headings(before), QStringList({"Jorvane", "Mise à jour vers la version 40"}));
    const TMajRow* heading = findRow("Mise à jour vers la version 40");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Status, 3);
    // The step went back whole: no new column, no document type.
    EXPECT_FALSE(hasColumn("EC_AVIS", "ID_ACTE_MAJ"));
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE = 'AUTTRANSFERT'"), 0);
    detect();
    EXPECT_NE(run("EC"), 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_TRUE(hasColumn("V_AVIS_MAR", "ACTMAJ_TIT_PREN"));
}

TEST_P(Ec4041, AMissingDataFileStops41AndTheRerunReachesIt) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    QFile::remove(dir.path() + "/Datas/EC_MENT_PARAMETRES.sql");
    EXPECT_EQ(run("EC"), 2);
    // 40 is kept; 41 went back whole.
    EXPECT_EQ(versions("EC"), "04.38.00/40");
    const TMajRow* load =
        findRow(" Chargement du fichier " + dir.path() + "/Datas/EC_MENT_PARAMETRES.sql");
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->Details.contains("Le fichier n'existe pas ."));
    EXPECT_FALSE(hasTable("EC_TYPE_MENTION"));
    EXPECT_EQ(count("VQ_PK_TABLE", "TABLENAME = 'ID_UNIQUE_COMEDEC'"), 0);
    EXPECT_EQ(count("EC_INFOGENE", "TYPE_PARA = 'ECD'"), 0);
    datas();
    detect();
    const int before = log.Count();
    EXPECT_EQ(run("EC"), 1) << failedRows(before).join("\n").toStdString();
    EXPECT_EQ(headings(before), QStringList({"Jorvane", "Mise à jour vers la version 41"}));
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(count("VQ_PK_TABLE", "TABLENAME = 'ID_UNIQUE_COMEDEC'"), 1);
}

TEST_P(Ec4041, FailedIndexesAndKeysOf41ShowButDoNotStopIt) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    failOn("UNQ_EC_TYPE_MENTION|FK_MENTIONS_PARTENAIRE3");
    const int before = log.Count();
    EXPECT_EQ(run("EC"), 1);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(failedRows(before), QStringList());
    // Each shows on its own row as a warning.
    for (const char* row : {" Création d'un index : UNQ_EC_TYPE_MENTION",
                            " Ajout d'une clé étrangère : FK_MENTIONS_PARTENAIRE3"}) {
        const TMajRow* r = findRow(QString::fromUtf8(row));
        ASSERT_NE(r, nullptr) << row;
        EXPECT_EQ(r->Status, 2) << row;
    }
    EXPECT_TRUE(hasTable("EC_TYPE_MENTION"));
}

TEST_P(Ec4041, ASecondRunFrom39AddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    siteCodes();
    ASSERT_NE(run("EC"), 2);
    const std::vector<const char*> tables = {
        "EC_TYPE_ACTE",     "EC_SSTYPE",  "EC_EDITIONS", "EC_COM_EDT",  "EC_EDT_TACTE_SSTYPE",
        "EC_EDT_CONDITION", "EC_LIB",     "EC_INFOGENE", "VQ_PK_TABLE", "VQ_ELEMENTS",
        "VQ_DRT_GROUPES",   "MENU_ITEMS", "INS_COMMUNE", "V_AVIS_NAIS"};
    const auto before = counts(tables);
    atVersion(39);
    const int second = log.Count();
    EXPECT_EQ(run("EC"), 1) << failedRows(second).join("\n").toStdString();
    EXPECT_EQ(failedRows(second), QStringList());
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(counts(tables), before);
}

TEST_P(Ec4041, AScriptOnlyRunChangesNothingAndItsScriptsReplay) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    siteCodes();
    const int editions = count("EC_EDITIONS");
    scriptOnly = true;
    const quint8 result = run("EC");
    scriptOnly = false;
    EXPECT_NE(result, 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("EC"), "04.37.00/39");
    EXPECT_EQ(count("EC_EDITIONS"), editions);
    EXPECT_FALSE(hasColumn("EC_AVIS", "ID_ACTE_MAJ"));
    EXPECT_FALSE(hasTable("EC_TYPE_MENTION"));
    // The step's work indexes are neither made nor written.
    EXPECT_FALSE(script("Jorvane_41.sql").contains("IDX_EC41_", Qt::CaseInsensitive));
    for (const char* name : {"Jorvane_40.sql", "Jorvane_41.sql"})
        EXPECT_FALSE(script(name).contains("IDX_ECW_", Qt::CaseInsensitive)) << name;
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "EC_COM_EDT", "IDX_ECW_COM_EDT"));
    for (const auto& [table, index] : {std::pair{"EC_LIB", "IDX_EC41_LIB_SITE"},
                                       {"EC_INFOGENE", "IDX_EC41_INFOGENE_SITE"},
                                       {"EC_COM_EDT", "IDX_EC41_COM_EDT"},
                                       {"EC_EDITIONS", "IDX_EC41_EDITIONS_CODE"},
                                       {"EC_FAM_LIB", "IDX_EC41_FAM_LIB_CODE"}})
        EXPECT_FALSE(TMaj::IndexExists(globals->run(), table, index)) << index;
    // SQLite scripts rebuild tables from their live layout: only the server's are replayed.
    if (!postgres())
        return;
    // The desk's script is the day's, earlier runs' items with it: its two items are read there.
    const QString desk = script(TMajMainMenu::ScriptName());
    EXPECT_TRUE(desk.contains("VALUES ('COMEDEC Demandeur Avis mention', 'SECUREEXPORT', '514')"))
        << desk.right(600).toStdString();
    for (const QString& name : {QString("Jorvane_40.sql"), QString("Jorvane_41.sql")}) {
        const QString s = script(name);
        ASSERT_FALSE(s.isEmpty()) << name.toStdString();
        for (const QString& st : scriptStatements(s))
            replayStatement(st, name.toStdString());
    }
    cnx->RefreshTables();
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(count("V_AVIS_NAIS"), 1);
    EXPECT_EQ(count("VQ_PK_TABLE", "TABLENAME = 'ID_UNIQUE_COMEDEC'"), 1);
    // The notices' keys follow the transfer document the script of 40 added.
    EXPECT_EQ(rows("SELECT CODE FROM EC_EDITIONS WHERE ID_EDT > (SELECT ID_EDT FROM EC_EDITIONS "
                   "WHERE CODE = 'DF_AUTTRANSFERT') ORDER BY ID_EDT"),
              QStringList({"M_AVIS_POST_EPSE", "M_AVIS_POST_EPX"}));
    EXPECT_EQ(count("EC_COM_EDT C, EC_EDITIONS E",
                    "C.ID_EDITION = E.ID_EDT AND E.CODE LIKE 'M_AVIS_POST_%'"),
              2 * count("VQ_SITE"));
    EXPECT_EQ(count("EC_INFOGENE", "TYPE_PARA = 'ECD'"), 18);
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE CAPTION = 'Administrateur'"),
              jorvanev4::AdministratorProfile41().trimmed());
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec4041, KALMORA_ENGINES);
