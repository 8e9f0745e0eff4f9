// The work of the step from 40 to 41 on a site brought to 33, through the work of 40, plus the
// tables the steps from 34 to 39 bring that these two read (civil unions, stillbirth statistics,
// act texts, marriages): the reference tables and data files from the program's folder, the
// counter, options, court labels, desk and posthumous notices; an injected failure, then the
// rerun, and a second run that adds nothing.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

#include <QDir>

using namespace dbupgrade::jorvanev4;

namespace {
class Ec41Body : public EcLater {
protected:
    std::unique_ptr<TMajJorvaneV4> at40() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion33(); }), 2);
        cnx->RefreshTables();
        exec("CREATE TABLE EC_PACS (ID_EC_ACTE NUMERIC(10) NOT NULL, ID_PARTENAIRE1 NUMERIC(10), "
             "ID_PARTENAIRE2 NUMERIC(10))");
        exec("CREATE TABLE IF NOT EXISTS EC_ESV_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS EC_ACTE_TXT (ID_ACTE NUMERIC(10) NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS EC_MARIAGE_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
        // The sites' codes.
        exec("UPDATE VQ_SITE SET CODE = 'SITE' || CAST(ID_SITE AS VARCHAR(10))");
        cnx->RefreshTables();
        EXPECT_NE(Version40Body(*maj), 2);
        cnx->RefreshTables();
        // The data files beside the program, as shipped.
        const QString program = dir.path() + "/";
        QDir().mkpath(program + "Datas");
        for (const char* name :
             {"EC_TYPE_MENTION.sql", "EC_MENT_PARAMETRES.sql", "EC_TYPE_ACTE.sql", "EC_SSTYPE.sql"})
            QFile::copy(QString(EC_DATAS_DIR) + "/" + name, program + "Datas/" + name);
        return maj;
    }
    std::map<std::string, int> counts() {
        std::map<std::string, int> c;
        for (const char* t :
             {"VQ_PK_TABLE", "EC_INFOGENE", "EC_LIB", "EC_EDITIONS", "EC_EDT_CONDITION",
              "EC_EDT_TACTE_SSTYPE", "EC_COM_EDT", "VQ_ELEMENTS", "VQ_DRT_GROUPES", "MENU_ITEMS"})
            c[t] = count(t);
        return c;
    }
};
} // namespace

TEST_P(Ec41Body, WorkOfTheStepAndASecondRun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at40();
    const int sites = count("VQ_SITE");
    const int first = log.Count();
    // The per-site lookups go through indexes of the step, gone with it.
    QStringList work;
    dbupgrade::Services().FailStatement = [&](const QString& sql) {
        if (sql.contains("IDX_EC41_", Qt::CaseInsensitive))
            work << sql.section(' ', 0, 2).toUpper();
        return false;
    };
    // The sample site has none of the act sub-types the posthumous notices name: warnings.
    EXPECT_EQ(Version41Body(*maj), 1)
        << failedRows(first).join("\n").toStdString() << errors.join("\n").toStdString();
    dbupgrade::Services().FailStatement = nullptr;
    EXPECT_EQ(work, QStringList(
                        {"CREATE INDEX IDX_EC41_LIB_SITE", "CREATE INDEX IDX_EC41_INFOGENE_SITE",
                         "CREATE INDEX IDX_EC41_COM_EDT", "CREATE INDEX IDX_EC41_EDITIONS_CODE",
                         "CREATE INDEX IDX_EC41_FAM_LIB_CODE", "DROP INDEX IDX_EC41_LIB_SITE",
                         "DROP INDEX IDX_EC41_INFOGENE_SITE", "DROP INDEX IDX_EC41_COM_EDT",
                         "DROP INDEX IDX_EC41_EDITIONS_CODE", "DROP INDEX IDX_EC41_FAM_LIB_CODE"}));
    for (const auto& [table, index] : {std::pair{"EC_LIB", "IDX_EC41_LIB_SITE"},
                                       {"EC_INFOGENE", "IDX_EC41_INFOGENE_SITE"},
                                       {"EC_COM_EDT", "IDX_EC41_COM_EDT"},
                                       {"EC_EDITIONS", "IDX_EC41_EDITIONS_CODE"},
                                       {"EC_FAM_LIB", "IDX_EC41_FAM_LIB_CODE"}})
        EXPECT_FALSE(dbupgrade::TMaj::IndexExists(globals->run(), table, index)) << index;
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'ID_UNIQUE_COMEDEC'"),
              "1000");
    for (const char* t : {"EC_TYPE_MENTION", "EC_ECD_AVIS_MENTION", "EC_MENT_PARAMETRES"})
        EXPECT_TRUE(hasTable(t)) << t;
    const auto* load = findRow(" Chargement du fichier " + dir.path() + "/Datas/EC_SSTYPE.sql");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->Status, 1);
    // Options: six per site, the two set through the parameter routine at 1.
    EXPECT_EQ(count("EC_INFOGENE", "TYPE_PARA = 'ECD'"), 6 * sites);
    EXPECT_EQ(count("EC_INFOGENE", "TYPE_PARA = 'ECD' AND CLE_PARA IN ('COMEDECLINK_V3', "
                                   "'DMDR_ACTIVATED') AND NBRE_PARA = 1"),
              2 * sites);
    EXPECT_EQ(rows("SELECT DISTINCT L.LIBELLE, L.NOUVELLE_MENTION, L.SYSTEM FROM EC_LIB L, "
                   "EC_FAM_LIB F WHERE L.ID_FAMILLE = F.ID_FAM AND F.CODE = 'TRIBUNAL' AND "
                   "L.CODE LIKE '\\_%' ESCAPE '\\' ORDER BY L.LIBELLE"),
              QStringList({"cour d'appel|1|1", "tribunal de proximit\u00e9|2|1",
                           "tribunal judiciaire|1|1"}));
    EXPECT_EQ(count("EC_LIB", "CODE = '_TRIBJUD'"), sites);
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0549'"), 1);
    EXPECT_EQ(count("MENU_ITEMS", "ID IN (514, 515)"), 2);
    EXPECT_EQ(
        scalar("SELECT CONTENT FROM MENU_PROFILS WHERE CAPTION = 'Administrateur'").toString(),
        AdministratorProfile41());
    EXPECT_EQ(rows("SELECT E.CODE, E.TADR_COURRIER, C.KEY_A FROM EC_EDITIONS E, EC_EDT_CONDITION "
                   "C WHERE C.ID_EDITION = E.ID_EDT AND E.CODE LIKE 'M_AVIS_POST_%' ORDER BY "
                   "E.CODE"),
              QStringList({"M_AVIS_POST_EPSE|34|03 - Dossier:Mariage posthume (O/N)",
                           "M_AVIS_POST_EPX|33|03 - Dossier:Mariage posthume (O/N)"}));
    EXPECT_EQ(count("EC_COM_EDT C, EC_EDITIONS E",
                    "C.ID_EDITION = E.ID_EDT AND E.CODE LIKE 'M_AVIS_POST_%'"),
              2 * sites);
    EXPECT_TRUE(hasColumn("EC_MENTIONS", "USURPATION_IDENTITE"));
    EXPECT_TRUE(hasColumn("EC_RECO_ACTE", "ID_ENFANT_AVANT"));

    // Again: everything is found, nothing is added.
    const auto before = counts();
    const int second = log.Count();
    EXPECT_EQ(Version41Body(*maj), 1);
    EXPECT_EQ(failedRows(second), QStringList());
    EXPECT_EQ(counts(), before);
}

TEST_P(Ec41Body, AFailureInThePosthumousNoticesThenTheRerun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at40();
    failOn("INSERT INTO (\\w+\\.)?ec_com_edt");
    EXPECT_EQ(Version41Body(*maj), 2);
    failOn("");
    // The notices' transaction went back whole.
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'M_AVIS_POST_%'"), 0);
    EXPECT_EQ(count("EC_EDT_CONDITION", "KEY_A = '03 - Dossier:Mariage posthume (O/N)'"), 0);
    // The rerun completes and writes each row once.
    EXPECT_EQ(Version41Body(*maj), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'M_AVIS_POST_%'"), 2);
    EXPECT_EQ(count("VQ_PK_TABLE", "TABLENAME = 'ID_UNIQUE_COMEDEC'"), 1);
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'WEBSERVICE_V2_ACTIVE'"), count("VQ_SITE"));
    EXPECT_EQ(count("EC_LIB", "CODE = '_TRIBPROX'"), count("VQ_SITE"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec41Body, KALMORA_ENGINES);
