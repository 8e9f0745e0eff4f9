// The work of the step from 37 to 38 on a site brought to 33 plus the statistics table a step
// from 34 to 37 brings: assisted-procreation mentions, the single parents' sub-type, templates,
// the family-booklet order, the sheet table and its transfer; a failed transfer, then the rerun.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

using namespace dbupgrade::jorvanev4;

// Needs no database: the templates come from a plain function of the number, valid from 1 to 8.
TEST(EcVersion38Rules, Templates) {
    for (int n = 1; n <= 8; ++n) {
        const QString t = Version38Template(n);
        EXPECT_TRUE(t.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << n;
        // A question mark is what a conversion to an 8-bit code page often leaves for a character
        // it cannot hold. Accented letters have to be RTF escapes instead, such as \'e9 for é in
        // template 7.
        EXPECT_FALSE(t.contains('?')) << n;
    }
    EXPECT_TRUE(Version38Template(3).contains("2021-1017"));
    EXPECT_TRUE(Version38Template(2).contains("n\\'b0N\\cf1\\b0 <Code CRPCEN>"));
    EXPECT_TRUE(Version38Template(7).contains("<Num\\'e9ro de l\\rquote inscription"));
    // A number past the last template gives an empty string, not an error.
    EXPECT_EQ(Version38Template(9), QString());
}

namespace {
// These tests call Version38Body directly, without the frame that records versions, so they judge
// it by its return value and the rows it leaves.
class Ec38Body : public EcLater {
protected:
    std::unique_ptr<TMajJorvaneV4> at37() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion33(); }), 2);
        cnx->RefreshTables();
        exec("CREATE TABLE IF NOT EXISTS EC_ESV_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
        // Takes place 5 among the marriage mentions, the place the step gives to MM_6. The step
        // therefore has to move this row to 6.
        exec("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) VALUES (9501, "
             "'Autres', 'MM', 'MM_5', 5, 1)");
        // Two opening details.
        exec("INSERT INTO EC_PV_OUVERT_DETAIL (ID_PV_OUVERT, NB_FEUILLETS, PREM_NUM_EX, "
             "DERN_NUM_EX, FEUIL_MANQU_EX) VALUES (9001, 50, 'A1', 'A50', '12')");
        // Only the sheet count is given. The transfer has to accept the missing numbers, and the
        // expected range is 9002|1|20|| with its last two fields empty.
        exec("INSERT INTO EC_PV_OUVERT_DETAIL (ID_PV_OUVERT, NB_FEUILLETS) VALUES (9002, 20)");
        cnx->RefreshTables();
        return maj;
    }
};
} // namespace

TEST_P(Ec38Body, WorkOfTheStepAndASecondRun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at37();
    const int first = log.Count();
    // Documents of the sample site's birth acts are missing: warnings.
    EXPECT_EQ(Version38Body(*maj), 1) << failedRows(first).join("\n").toStdString();
    EXPECT_EQ(failedRows(first), QStringList());
    // N1_NAT_MM has neither an IGEC code nor an order number; its row ends in two empty fields,
    // and a value appearing there would fail the test.
    EXPECT_EQ(rows("SELECT T.CODE, T.NUM_ORD, S.CODE, S.CD_IGEC, S.NUM_ORD FROM EC_TYPE_ACTE T, "
                   "EC_SSTYPE S WHERE S.ID_TYPE_ACTE = T.ID_TACTE AND S.CODE IN ('MM_FIL_AMP', "
                   "'MN_REC_CJTE_AMP', 'MN_REC_CJTE_AMP_ETR', 'N1_NAT_MM') ORDER BY S.CODE"),
              QStringList({"MM_6|5|MM_FIL_AMP|42-1|1", "MN_3|3|MN_REC_CJTE_AMP|8-1|7",
                           "MN_3|3|MN_REC_CJTE_AMP_ETR|8-2|8", "N1|1|N1_NAT_MM||"}));
    // Compares the whole text, so a template cut short or altered while being stored would show.
    EXPECT_EQ(scalar("SELECT TRAME_TXT FROM EC_SSTYPE WHERE CODE = 'MN_REC_CJTE_AMP'").toString(),
              Version38Template(2));
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_TYPE_ACTE WHERE CODE = 'MM_5'"), "6");
    // LF_9 is the site's already (the renamed duplicate), kept as it is.
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD FROM EC_TYPE_ACTE WHERE TREG = 'LF' AND CODE IN "
                   "('LF_1', 'LF_8') ORDER BY NUM_ORD"),
              QStringList({"LF_1|2", "LF_8|9"}));
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE = 'LF_9'"), 1);
    // One creation document for each of the three new mention sub-types; N1_NAT_MM does not start
    // with M and stays outside the pattern.
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'M%_AMP%_CREATE'"), 3);
    EXPECT_EQ(rows("SELECT ID_EC_PV_OUVERT_DETAIL, NUM_ORD, NB_FEUILLETS, PREM_NUM_EX, "
                   "FEUIL_MANQU_EX FROM EC_PV_OUVERT_DETAIL_FEUILLET ORDER BY 1"),
              QStringList({"9001|1|50|A1|12", "9002|1|20||"}));
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);

    // The second run works on its own result. It returns 1 again because the missing documents are
    // still missing, but it must not add another flag, sheet range or act type.
    const int second = log.Count();
    EXPECT_EQ(Version38Body(*maj), 1);
    EXPECT_EQ(failedRows(second), QStringList());
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);
    EXPECT_EQ(count("EC_PV_OUVERT_DETAIL_FEUILLET"), 2);
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE IN ('MM_6', 'LF_9')"), 2);
}

// The test undoes nothing between the two calls, so the rerun meets whatever the failed one left
// and has to finish from there.
TEST_P(Ec38Body, AFailedTransferCountsAndItsRerunCopiesTheRest) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at37();
    failOn("INSERT INTO (\\w+\\.)?EC_PV_OUVERT_DETAIL_FEUILLET");
    EXPECT_EQ(Version38Body(*maj), 2);
    failOn("");
    // Neither of the two details was copied, so the rerun still has both to do.
    EXPECT_EQ(count("EC_PV_OUVERT_DETAIL_FEUILLET"), 0);
    EXPECT_EQ(Version38Body(*maj), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(count("EC_PV_OUVERT_DETAIL_FEUILLET"), 2);
}

// Postal codes are a side task of the step: a refused insert is logged as a failure, yet the
// result stays 1 and does not become 2.
TEST_P(Ec38Body, CorsicanPostalCodesNeverChangeTheResult) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at37();
    // Starts without any postal code and should end with three: 20000, 20090 and 20167.
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (9501, 4, 20, 'AJACCIO')");
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (9502, 33, 21, 'BASTIA')");
    // Bastia already has one of its two codes. The step has to add 20600 and must not write 20200
    // a second time.
    exec("INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (9502, 21, '20200')");
    // Every postal-code insert of the step refused: the communes keep their codes.
    failOn("INSERT INTO (\\w+\\.)?COMMUNE_PTT \\(CD_DEP, CODE_PTT, COM_PTT\\) VALUES");
    const int first = log.Count();
    EXPECT_EQ(Version38Body(*maj), 1);
    failOn("");
    EXPECT_EQ(count("COMMUNE_PTT", "COM_PTT = 9501"), 0);
    EXPECT_EQ(rows("SELECT CODE_PTT FROM COMMUNE_PTT WHERE COM_PTT = 9502"),
              QStringList({"20200"}));
    // One failed row in the log, although four codes were due for these two communes: three for
    // 9501 and one for 9502.
    EXPECT_EQ(failedRows(first).size(), 1);
    // Then written, the result the same.
    EXPECT_EQ(Version38Body(*maj), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(rows("SELECT CODE_PTT FROM COMMUNE_PTT WHERE COM_PTT = 9501 ORDER BY CODE_PTT"),
              QStringList({"20000", "20090", "20167"}));
    EXPECT_EQ(rows("SELECT CODE_PTT FROM COMMUNE_PTT WHERE COM_PTT = 9502 ORDER BY CODE_PTT"),
              QStringList({"20200", "20600"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec38Body, KALMORA_ENGINES);
