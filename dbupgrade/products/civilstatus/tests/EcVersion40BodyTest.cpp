// The work of the step from 39 to 40 on a site brought to 33 plus the two tables the steps from
// 34 to 39 bring that it reads (civil unions, statistics of stillbirths): the titles of updated
// acts, the five notice views, commune names and states, the name-change consents removed, the
// body-transfer document; an injected failure, then a second run.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

using namespace dbupgrade::jorvanev4;

// A plain TEST because it needs no site: the functions are called directly and their text
// compared. The index picks the column, 0 for NOM1_MAJ and 2 for PRENOMS_MAJ, and the engine picks
// the form, a joined UPDATE for Access and a correlated subquery for Oracle.
TEST(EcVersion40Rules, TitleStatementsPerKind) {
    EXPECT_EQ(UpdatedActTitleStatements(ado::tbAccess).value(0),
              "UPDATE EC_ACTES_MAJ INNER JOIN EC_PERS_ACTE ON EC_ACTES_MAJ.ID_PERS = "
              "EC_PERS_ACTE.ID_PERS SET EC_ACTES_MAJ.TIT_NOM1_MAJ = EC_PERS_ACTE.NOM1_MAJ");
    EXPECT_EQ(UpdatedActTitleStatements(ado::tbOracle).value(2),
              "UPDATE EC_ACTES_MAJ SET EC_ACTES_MAJ.TIT_PRENOMS_MAJ = (SELECT "
              "EC_PERS_ACTE.PRENOMS_MAJ FROM EC_PERS_ACTE WHERE EC_ACTES_MAJ.ID_PERS = "
              "EC_PERS_ACTE.ID_PERS)");
    // The template is RTF: \cf1 and \cf2 refer to entries of its colour table, and \'b0 and \'e9
    // are the degree sign and the e acute. An escaped brace would print as text instead of opening
    // a group, so none may appear.
    const QString t = SpouseNameChangeTemplate();
    EXPECT_TRUE(t.contains("\\red128\\green0\\blue0;\\red0\\green0\\blue0;}"));
    EXPECT_TRUE(t.contains("\\cf2 n\\'b0\\cf0  \\cf1\\b0 <N\\'b0 de la d\\'e9cision>"))
        << t.toStdString();
    EXPECT_FALSE(t.contains("\\{"));
}

namespace {
class Ec40Body : public EcLater {
protected:
    // Brings the site to 33 through the real steps, then adds by hand what the work of 40 reads.
    // The rows added here are the ones the tests look up later by their keys: 9001, 99001 and
    // 99002.
    std::unique_ptr<TMajJorvaneV4> at39() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        // The sample site lacks some documents 33 links: warnings there.
        EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion33(); }), 2);
        cnx->RefreshTables();
        exec("CREATE TABLE EC_PACS (ID_EC_ACTE NUMERIC(10) NOT NULL, ID_PARTENAIRE1 NUMERIC(10), "
             "ID_PARTENAIRE2 NUMERIC(10))");
        exec("CREATE TABLE IF NOT EXISTS EC_ESV_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
        // The same MIN(ID_PERS) is used here and in the insert below, so act update 9001 points at
        // the person who has names to copy.
        exec("UPDATE EC_PERS_ACTE SET NOM1_MAJ = 'TITULAIRE', PRENOMS_MAJ = 'Jeanne' WHERE "
             "ID_PERS = (SELECT MIN(ID_PERS) FROM EC_PERS_ACTE)");
        exec("INSERT INTO EC_ACTES_MAJ (ID_ACTE_MAJ, ID_EC_ACTE, ID_PERS) SELECT 9001, "
             "MIN(ID_ACTE), (SELECT MIN(ID_PERS) FROM EC_PERS_ACTE) FROM EC_ACTE");
        // Each commune exercises one rule. 99001 (commune 4 of department 60) should get its
        // hyphens and stay at ACTUAL_CO 1; 99002 (commune 187 of department 1) should keep its
        // name X and go from 1 to 3.
        exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO) "
             "VALUES (99001, 4, 60, 1, 'AIX EN PEVELE', 'Aix en Pévèle')");
        exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO) "
             "VALUES (99002, 187, 1, 1, 'X', 'X')");
        // Three of the twenty consents the choice of name had.
        for (int k = 1; k <= 3; ++k)
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (%1, "
                         "'N_CONSENT_CGT_NM_FIL_ENF%2', 'c', 1, 'D')")
                     .arg(99000 + k)
                     .arg(k));
        // Gives one consent a link to a site, so the test can see that the link goes with the
        // document.
        exec("INSERT INTO EC_COM_EDT (ID_COMMUNE, ID_EDITION) VALUES (1, 99001)");
        cnx->RefreshTables();
        return maj;
    }
};
} // namespace

TEST_P(Ec40Body, WorkOfTheStep) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at39();
    // Counted before the step, so that the view can be compared with itself afterwards.
    const int searchable = count("V_RECH_NAIS");
    // The seventeen missing consents are warnings.
    EXPECT_EQ(Version40Body(*maj), 1)
        << failedRows().join("\n").toStdString() << errors.join("\n").toStdString();
    EXPECT_EQ(failedRows(), QStringList());
    // The birth search view reads the marital state whose type changed: still there.
    const int births = count("V_RECH_NAIS");
    // Without this check, an empty view before and after would pass the equality below.
    EXPECT_GT(births, 0);
    EXPECT_EQ(births, searchable);
    EXPECT_TRUE(hasColumn("V_RECH_NAIS", "PERE_ETAT_MATR") ||
                hasColumn("V_RECH_NAIS", "MERE_ETAT_MATR"));
    EXPECT_EQ(rows("SELECT TIT_NOM1_MAJ, TIT_PRENOMS_MAJ FROM EC_ACTES_MAJ WHERE ID_ACTE_MAJ = "
                   "9001"),
              QStringList({"TITULAIRE|Jeanne"}));
    for (const char* v :
         {"V_AVIS_NAIS", "V_AVIS_RECO", "V_AVIS_MAR", "V_AVIS_DECES", "V_AVIS_PACS"}) {
        EXPECT_TRUE(hasTable(v)) << v;
        EXPECT_TRUE(hasColumn(v, "ACTMAJ_TIT_PREN")) << v;
    }
    EXPECT_EQ(rows("SELECT NCC_CO, NCCENR_CO, ACTUAL_CO FROM INS_COMMUNE WHERE CD_CO IN (99001, "
                   "99002) ORDER BY CD_CO"),
              QStringList({QString::fromUtf8("AIX-EN-PEVELE|Aix-en-Pévèle|1"), "X|X|3"}));
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'N_CONSENT_CGT_NM_FIL_ENF%'"), 0);
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = 99001"), 0);
    // The join goes from the act type through its link to the document, so the single expected row
    // also shows that the link was written once.
    EXPECT_EQ(rows("SELECT T.TREG, T.TRAME_TXT, E.ETA_NAME, E.STATUT FROM EC_TYPE_ACTE T, "
                   "EC_EDT_TACTE_SSTYPE L, EC_EDITIONS E WHERE T.CODE = 'AUTTRANSFERT' AND "
                   "L.ID_TYPE_ACTE = T.ID_TACTE AND L.ID_EDITION = E.ID_EDT"),
              QStringList({"DF|[default_directory]AutTransfert.xml|[default_directory]_exploit\\"
                           "D_Transfert.eta|2"}));
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"INS_SV", "SITCONJ"},
                                                          {"INS_TR", "DTRECM"},
                                                          {"EC_ESV_ACTE", "DT_RECO"},
                                                          {"EC_MENTIONS", "ACTE_TRANSCRIT"},
                                                          {"EC_CHGT_PNM_ACTE", "DT_CONFIRMATION"}})
        EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;

    // A second run: columns found, nothing deleted or added twice.
    const int editions = count("EC_EDITIONS"), types = count("EC_TYPE_ACTE"),
              links = count("EC_EDT_TACTE_SSTYPE");
    // Rows logged from here on belong to the second run. It still returns 1, since the first run
    // left none of the consents to find.
    const int first = log.Count();
    EXPECT_EQ(Version40Body(*maj), 1);
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(count("EC_EDITIONS"), editions);
    EXPECT_EQ(count("EC_TYPE_ACTE"), types);
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE"), links);
}

// Calls the body directly, outside the version loop, so the effect of the later statements can
// still be read after a result of 2.
TEST_P(Ec40Body, AFailedRenameSkipsTheCommuneMergers) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at39();
    // The optional prefix lets the pattern match statements with or without a schema name.
    failOn("UPDATE (\\w+\\.)?INS_COMMUNE set NCC_CO = 'CHAMPDENIERS'");
    const int first = log.Count();
    EXPECT_EQ(Version40Body(*maj), 2);
    failOn("");
    for (int i = first; i < log.Count(); ++i)
        EXPECT_FALSE(log.Rows[size_t(i)].Text.contains("communes nouvelles")) << i;
    // The statements after the failed one still ran.
    EXPECT_EQ(text("SELECT ACTUAL_CO FROM INS_COMMUNE WHERE CD_CO = 99002"), "3");
}

// Runs the TEST_P cases once per engine in KALMORA_ENGINES; the rules test above is not
// parameterised and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, Ec40Body, KALMORA_ENGINES);
