// The work of the step from 38 to 39 on a site brought to 33, through the work of 38, plus the
// tables the steps from 34 to 37 bring that it reads: the choice of a name from filiation with its
// act types, mentions, labels and printing data, the officers' domains, columns, INS_ME_MA, the
// desk profile; a second run adds nothing.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

using namespace dbupgrade::jorvanev4;

// Templates 1 to 5 carry the sentence on the recorded change of name; 6 must not contain even its
// key word.
TEST(EcVersion39Rules, Templates) {
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(NameChoiceTemplate(n).contains(
            "Changement de nom consign\\'e9 par l'officier de l'\\'e9tat civil [Instructions"))
            << n;
    EXPECT_FALSE(NameChoiceTemplate(6).contains("consign"));
    // The profile is made of lines parted by CR LF, with none after the last. The database test
    // compares the stored text with it in full, so a stray line end would matter there.
    EXPECT_TRUE(AdministratorProfile39().startsWith("IconSize=3\r\nActes de l'Etat civil="));
    EXPECT_FALSE(AdministratorProfile39().endsWith("\r\n"));
}

namespace {
class Ec39Body : public EcLater {};
} // namespace

// Runs the work of 38 and then of 39 by direct calls, so the log and return values are checked but
// no recorded version.
TEST_P(Ec39Body, WorkOfTheStepAndASecondRun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    chainFrom25(*maj, 32);
    EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion33(); }), 2);
    cnx->RefreshTables();
    // Steps 34 to 37 are not run here, so the tables they would bring are made by hand, with only
    // a column or two each.
    exec("CREATE TABLE IF NOT EXISTS EC_ESV_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
    exec("CREATE TABLE EC_OPP_RECO (ID_EC_ACTE NUMERIC(10) NOT NULL)");
    // The site may already have INS_RE; creating it again without this check would fail.
    if (!hasTable("INS_RE"))
        exec("CREATE TABLE INS_RE (CLE VARCHAR(20), ID_ACTE NUMERIC(10))");
    cnx->RefreshTables();
    // Has to come before 39, whose work is tested on top of it. Warnings are accepted, a failure
    // is not.
    EXPECT_NE(Version38Body(*maj), 2) << failedRows().join("\n").toStdString();
    cnx->RefreshTables();
    const int first = log.Count();
    // The result is kept rather than fixed in advance: only 2 is refused, and the second run has
    // to return the same value.
    const quint8 r = Version39Body(*maj);
    EXPECT_NE(r, 2) << failedRows(first).join("\n").toStdString();
    // The project PN5 and the act N13 get the same three cases, so two types give six rows.
    EXPECT_EQ(rows("SELECT T.CODE, S.CODE FROM EC_TYPE_ACTE T, EC_SSTYPE S WHERE S.ID_TYPE_ACTE = "
                   "T.ID_TACTE AND T.CODE IN ('PN5', 'N13') ORDER BY T.CODE, S.CODE"),
              QStringList({"N13|N13_MAJ", "N13|N13_MIN_MOINS_TR", "N13|N13_MIN_PLUS_TR",
                           "PN5|PN5_MAJ", "PN5|PN5_MIN_MOINS_TR", "PN5|PN5_MIN_PLUS_TR"}));
    EXPECT_EQ(rows("SELECT CODE, CD_IGEC, CD_PFECD, NUM_ORD FROM EC_SSTYPE WHERE CODE IN "
                   "('MN_NP_NM_FIL', 'MR_NP_NM_FIL', 'MD_NP_NM_PRN') ORDER BY CODE"),
              QStringList({"MD_NP_NM_PRN|||1", "MN_NP_NM_FIL|14-2|406|10", "MR_NP_NM_FIL|||3"}));
    EXPECT_EQ(count("EC_LIB L, EC_FAM_LIB F",
                    "L.ID_FAMILLE = F.ID_FAM AND F.CODE = 'TYPE_PIECES_JUSTIF_CHGTNM_FIL'"),
              13);
    // An underscore matches any character in LIKE, so each is escaped to be taken literally; the
    // C++ string needs the backslash doubled.
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'N\\_AVCGT\\_NM\\_FIL\\_RECO\\_ENF%' ESCAPE '\\'"),
              20);
    EXPECT_EQ(count("EC_EDITIONS", "CODE IN ('N13_CREATE', 'PN5_CREATE', 'MD_NP_NM_PRN_CREATE')"),
              3);
    EXPECT_TRUE(hasTable("INS_ME_MA"));
    EXPECT_TRUE(hasColumn("INS_TR", "SITUATP"));
    // The flag written by the work of 38 stays single after 39.
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);
    EXPECT_EQ(
        scalar("SELECT CONTENT FROM MENU_PROFILS WHERE CAPTION = 'Administrateur'").toString(),
        AdministratorProfile39());

    // Row counts after the first run, keyed by table name so that a failed comparison can print
    // which table grew.
    std::map<std::string, int> before;
    for (const char* t :
         {"EC_TYPE_ACTE", "EC_SSTYPE", "EC_EDITIONS", "EC_LIB", "EC_EDT_TACTE_SSTYPE",
          "EC_EDT_CONDITION", "EC_EDT_SCN", "EC_SCENARIO", "EC_INFOGENE", "EC_OEC_TACTE"})
        before[t] = count(t);
    // Marks the log again, so failures are looked for in the second run alone.
    const int second = log.Count();
    EXPECT_EQ(Version39Body(*maj), r);
    EXPECT_EQ(failedRows(second), QStringList());
    for (const auto& [t, n] : before)
        EXPECT_EQ(count(QString::fromStdString(t)), n) << t;
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec39Body, KALMORA_ENGINES);
