// The work of the step from 40 to 41 on a site brought to 33, through the work of 40, plus the
// tables the steps from 34 to 39 bring that these two read (civil unions, stillbirth statistics,
// act texts, marriages): the reference tables and data files from the program's folder, the
// counter, options, court labels, desk and posthumous notices; an injected failure, then the
// rerun, and a second run that adds nothing.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

#include <QDir>
#include <QRegularExpression>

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

// The sites' options, court labels and notices' links found in one read each, against the reads
// row by row (the reads together made to fail): two sites of one code, an option, a label and a
// link already there, a sub-type under another act type, and an option or link the server
// refuses (or every link refused).
TEST_P(Ec41Body, ReadsTogetherAsRowByRow) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at40();
    exec("UPDATE VQ_SITE SET CODE = 'SITE1' WHERE ID_SITE = 2");
    if (!hasColumn("EC_LIB", "NOUVELLE_MENTION")) // the step's body adds it before the labels
        exec("ALTER TABLE EC_LIB ADD NOUVELLE_MENTION NUMERIC(1)");
    exec("INSERT INTO EC_INFOGENE (SITE_PARA, FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA) VALUES "
         "('SITE1', 'PARAM', 'ECD', 'WEBSERVICE_V2_ACTIVE', 5)");
    exec("INSERT INTO EC_INFOGENE (SITE_PARA, FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA) VALUES "
         "('SITE3', 'PARAM', 'ECD', 'DMDR_ACTIVATED', 0)");
    exec("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, ID_SITE) SELECT 9500, ID_FAM, "
         "'_ESSAI', 'Essai', 2 FROM EC_FAM_LIB WHERE CODE = 'TRIBUNAL'");
    exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE) VALUES (64, 7, 'ESSAI_A', "
         "'Essai')");
    exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE) VALUES (65, 8, 'ESSAI_B', "
         "'Essai')");
    exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (9500, 'M_AVIS_POST_EPX', 'Avis')");
    exec("INSERT INTO EC_COM_EDT (ID_COMMUNE, ID_EDITION) VALUES (2, 9500)");
    const QString apart = "SELECT SITE_PARA, CLE_PARA|SELECT L.ID_SITE, L.ID_LIB|SELECT "
                          "S.ID_STYPE, S.ID_TYPE_ACTE|SELECT ID_EDITION, ID_COMMUNE";
    const TRefusal refusal{"INSERT", "EC_INFOGENE", "CLE_PARA", "COMEDECLINK_V3"};
    for (const TRefusalCase& c : refusalCases("INTO (public\\.)?ec_com_edt")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        int reads[2] = {0, 0};
        const auto outcome = [&](bool together) {
            QString failing = together ? QString() : apart;
            if (*c.Failing)
                failing += (failing.isEmpty() ? "" : "|") + QString(c.Failing);
            return outcomeOf(
                c.Refused ? &refusal : nullptr, failing.toUtf8().constData(), reads[together],
                [&] {
                    quint8 r = CreateSiteOptions(*maj);
                    r = TMaj::CombineResults(r, AddCourtLabel(*maj, "Essai", "_ESSAI", 1));
                    return TMaj::CombineResults(r, CreatePosthumousMarriageEditions(*maj));
                },
                "SELECT 'O', SITE_PARA, CLE_PARA, NBRE_PARA FROM EC_INFOGENE WHERE TYPE_PARA = "
                "'ECD' UNION ALL SELECT 'L', CAST(ID_SITE AS VARCHAR(10)), CODE, ID_LIB FROM "
                "EC_LIB WHERE CODE = '_ESSAI' UNION ALL SELECT 'E', E.CODE, CAST(T.ID_TYPE_ACTE "
                "AS VARCHAR(10)), T.ID_SSTYPE_ACTE FROM EC_EDT_TACTE_SSTYPE T, EC_EDITIONS E "
                "WHERE E.ID_EDT = T.ID_EDITION AND E.CODE LIKE 'M_AVIS_POST_%' UNION ALL SELECT "
                "'S', E.CODE, '', C.ID_COMMUNE FROM EC_COM_EDT C, EC_EDITIONS E WHERE E.ID_EDT = "
                "C.ID_EDITION AND E.CODE LIKE 'M_AVIS_POST_%' ORDER BY 1, 2, 3, 4");
        };
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        if (!c.Refused && !*c.Failing) {
            // The first site of the code added the options the second one then found.
            EXPECT_EQ(alone.filter(QRegularExpression("^O\\|SITE1\\|WEBSERVICE_V2_ACTIVE\\|")),
                      QStringList({"O|SITE1|WEBSERVICE_V2_ACTIVE|5"}));
            EXPECT_TRUE(alone.contains("O|SITE3|DMDR_ACTIVATED|1"));
            EXPECT_EQ(alone.filter(QRegularExpression("^L\\|")).size(), count("VQ_SITE"));
            EXPECT_TRUE(alone.contains("E|M_AVIS_POST_EPX|7|64"));
            EXPECT_FALSE(alone.contains("E|M_AVIS_POST_EPX|7|65"));
            EXPECT_EQ(alone.filter(QRegularExpression("^S\\|M_AVIS_POST_EPX\\|")).size(),
                      count("VQ_SITE"));
            EXPECT_LT(reads[true], reads[false] - 20);
        } else {
            EXPECT_EQ(alone.first(), "2");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec41Body, KALMORA_ENGINES);
