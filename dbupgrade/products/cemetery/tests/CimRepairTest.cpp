// The burial and exhumation repair on crafted broken records; a second run adds nothing.
#include "CimFixture.h"
#include "UKalmoraTraiteInhAndExh.h"

using namespace dbupgrade;

namespace {
// Burial 12 lies in concession 7, while 40 and 41 name each other through CD_I_DEST and CD_I_ORIG.
// Exhumations 1 and 2 agree on burial, type and date, but the values 1 lacks are held by 2 or by
// the rows that refer to 2. Exhumation 3 has a destination text but no destination code, and 4 is
// a type 9 whose burial has no destination. Changing a number here means changing the checks of
// both tests that load it.
const char* broken = R"(INSERT INTO KM_CO (CD_C, TYPE_CO) VALUES (7, 'T');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (12, 7, 0, 0, 4, 'P', '1', 0, '11', '2', 'A', '20000101', '20100101');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (40, 0, 0, 41, 0, 'C', '0', 1, '00', '3', 'B', '19990101', '19990105');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (41, 0, 40, 0, 0, 'J', '1', 0, '00', '1', 'B', '20050101', '20050101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (1, 12, 7, 1, '20050505', NULL, '0');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (2, 12, 7, 1, '20050505', 'X', '1');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (0, 2, 'note');
INSERT INTO KM_SUIVI (CD_S, REF_DOSSIER_S, REF_TYPE_S) VALUES (1, 2, 'E');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P) VALUES (1, 1, 'EXH', 0);
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (2, 2, 'EXH', 12.5, 'ag');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DEST_E, DEST_TXT_E, DT_EXH_E) VALUES (3, 40, 0, 2, NULL, 'Jardin', '19980101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES (4, 41, 0, 9, '20060101'))";
}

class CimRepair : public CimFixture {
protected:
    // The fixed table order lets two results be compared as vectors, position by position. The
    // concessions are left out of the count.
    std::vector<int> counts() {
        std::vector<int> c;
        for (const char* t : {"KM_INH", "KM_EXH", "RG_PAIEMENT", "KM_OBS_ADM", "KM_SUIVI"})
            c.push_back(count(t));
        return c;
    }
};

// Both repairs run on the same open database, so the second one meets exactly the rows that the
// first one left.
TEST_F(CimRepair, MendsBrokenRecordsAndASecondRunAddsNothing) {
    openSqlite();
    exec(broken);
    TKalmoraTraiteInhAndExh repair(maj.get());
    // An assertion that stops the test: after a failed repair the checks below would only report
    // consequences, and the collected errors are the useful message.
    ASSERT_EQ(repair.Run(5, 95), 0) << errors.join("\n").toStdString();
    // Duplicates of burial 12 on one date: 1 kept with the other's values, its payment filled.
    EXPECT_EQ(count("KM_EXH", "CD_I = 12"), 1);
    // Exhumation 1 had a null name and 2 had 'X': the lower number is kept and its empty field is
    // filled from the row that goes away.
    EXPECT_EQ(text("SELECT DEM_NOM_E FROM KM_EXH WHERE NUM_EXH_E = 1"), "X");
    // The flag goes from '0' to '1' because the note moves too; with the old flag, exhumation 1
    // would own an observation that its own row denies.
    EXPECT_EQ(text("SELECT CD_OBS_ADM_E FROM KM_EXH WHERE NUM_EXH_E = 1"), "1");
    // The only note was written under number 2. Left there, it would point to an exhumation that
    // is no longer in the table.
    EXPECT_EQ(number("SELECT NUM_EXH_E FROM KM_OBS_ADM"), 1);
    // The follow-up of type 'E' also referred to 2 and has to be moved before that row can go; the
    // next test blocks this very update.
    EXPECT_EQ(number("SELECT REF_DOSSIER_S FROM KM_SUIVI"), 1);
    // Payment 1 (amount 0, no agent) and payment 2 (12.5, 'ag') become one row that keeps the
    // number 1 and takes both values of the other.
    EXPECT_EQ(count("RG_PAIEMENT"), 1);
    EXPECT_EQ(text("SELECT AGENT_P FROM RG_PAIEMENT WHERE ID_P = 1"), "ag");
    EXPECT_DOUBLE_EQ(scalar("SELECT MONTANT_P FROM RG_PAIEMENT WHERE ID_P = 1").toDouble(), 12.5);
    // The cremation of 40 went to a garden (its following burial 41 is 'J').
    EXPECT_EQ(number("SELECT DEST_E FROM KM_EXH WHERE NUM_EXH_E = 3"), 1);
    // The place text of 41 is copied from DEST_TXT_E of exhumation 3, which belongs to the burial
    // before it, 40.
    EXPECT_EQ(text("SELECT CLE_EMPL_TXT FROM KM_INH WHERE CD_I = 41"), "Jardin");
    // Burial 12 of a ground concession becomes 'T'; exhumation 1 (type 1) clears its destination
    // and, dated before the burial, its burial date.
    EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 12"), "T");
    // Exhumed on 20050505 but buried on 20100101: the two dates contradict each other, and it is
    // the burial date that is given up.
    EXPECT_TRUE(scalar("SELECT DT_INH_I FROM KM_INH WHERE CD_I = 12").isNull());
    // Type 9 of 41 with no destination: a new burial 42 is created, 41 gets container '2'.
    EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 41"), 42);
    // It held '1' before. Type 9 with an origin container '1' is also a row of the table in
    // StatementsByExhumationType, where the plan is the same change to '2'.
    EXPECT_EQ(text("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 41"), "2");
    // The new burial is at 'J' like 41 itself, and its container '4' is the one the type 9 plan
    // writes on the destination.
    EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 42"), "J");
    EXPECT_EQ(text("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 42"), "4");

    // Taken after the first repair and not before it, since that run removes exhumation 2 and
    // payment 2 and adds burial 42.
    const auto after = counts();
    // A new repair object, so nothing the first one may have kept in memory can help: what is
    // already mended has to be recognised from the rows.
    TKalmoraTraiteInhAndExh again(maj.get());
    ASSERT_EQ(again.Run(5, 95), 0);
    // If the link from 41 to 42 were not recognised, the second run would create one more burial
    // and the KM_INH count would differ.
    EXPECT_EQ(counts(), after);
}

// Follow-up 1 refers to exhumation 2, so merging 2 into 1 needs an update of KM_SUIVI, which the
// trigger aborts. The inserts of the script are not affected because the trigger fires on updates
// only. Its RAISE syntax belongs to SQLite.
TEST_F(CimRepair, FailedDeletionOfADuplicateKeepsIt) {
    openSqlite();
    exec(broken);
    // The follow-up move fails: the duplicate stays after the rollback.
    exec("CREATE TRIGGER no_move BEFORE UPDATE ON KM_SUIVI BEGIN SELECT RAISE(ABORT, 'refused'); "
         "END");
    TKalmoraTraiteInhAndExh repair(maj.get());
    // The result is 2 here, against 0 for the full repair of the same rows: the refusal is
    // reported to the caller and not swallowed.
    EXPECT_EQ(repair.Run(0, 100), 2);
    EXPECT_EQ(count("KM_EXH", "CD_I = 12"), 2);
    // The payment of the duplicate is still there as well. Had the merge of payments outlived the
    // rollback, exhumation 2 would stay without its payment of 12.5.
    EXPECT_EQ(count("RG_PAIEMENT"), 2);
}

// The two code functions are static and take plain values, so this test needs neither the fixture
// nor a database.
TEST(CimRepairCodes, DestinationCodesFromThePlaceLetter) {
    struct Case {
        const char* letter;
        // In these cases the flag matters for 'C' alone: true gives 2 and 2, false gives 3 and 3.
        // The other letters are tried with false.
        bool same;
        int cremation, reduction;
    };
    // 'J' gives 1 for a cremation, the code the first test finds on exhumation 3. The two
    // functions differ on 'J', 'R' and 'O': 'O' has a code for a reduction (4) but none for a
    // cremation. An unknown letter and an empty text both give 0.
    for (const Case& c : {Case{"C", true, 2, 2}, Case{"C", false, 3, 3}, Case{"P", false, 2, 2},
                          Case{"T", false, 2, 2}, Case{"J", false, 1, 0}, Case{"R", false, 4, 0},
                          Case{"O", false, 0, 4}, Case{"Z", false, 0, 0}, Case{"", false, 0, 0}}) {
        // The letter is streamed into the message since the line number is the same for all the
        // cases of the loop.
        EXPECT_EQ(TKalmoraTraiteInhAndExh::CremationCode(c.letter, c.same), c.cremation)
            << c.letter;
        EXPECT_EQ(TKalmoraTraiteInhAndExh::ReductionCode(c.letter, c.same), c.reduction)
            << c.letter;
    }
}

// PlanState returns the assignments of two updates as text, one for the origin burial and one for
// the destination. An empty text means that this burial has nothing to change.
TEST(CimExhState, StatementsByExhumationType) {
    struct Case {
        // These feed TYPE_EXH_E, DEST_E and SUITE_RED_E of the exhumation.
        int type, dest, follow;
        // tcO and tcD are the containers the two burials have beforehand; origin and destination
        // are the texts expected from the plan.
        const char *tcO, *tcD, *origin, *destination;
    };
    // The two type 2 cases show that the result depends on more than the type: with destination 1
    // and container '3' the origin is left alone and the place text is a parameter, with
    // destination 4 and container '2' the origin becomes '5' and the place text is set to null.
    // Type 11 plans nothing.
    const Case cases[] = {
        {1, 0, 0, "4", "0", "TYPE_CONT_I = '5', CD_I_DEST = 0", ""},
        {2, 1, 0, "3", "0", "",
         "TYPE_CONT_I = '4', CD_C = 0, CLE_EMPL_I = 0, CLE_EMPL_TXT = :pCLE_EMPL_TXT, LIEU_INH_I = "
         "'J'"},
        {2, 4, 0, "2", "1", "TYPE_CONT_I = '5'",
         "TYPE_CONT_I = '5', CD_C = 0, CLE_EMPL_I = 0, CLE_EMPL_TXT = null, LIEU_INH_I = 'R'"},
        {5, 0, 1, "2", "0", "TYPE_CONT_I = '5', CD_I_DEST = 0", ""},
        {9, 0, 0, "1", "0", "TYPE_CONT_I = '2'",
         "TYPE_CONT_I = '4', CD_C = 0, CLE_EMPL_I = 0, CLE_EMPL_TXT = :pCLE_EMPL_TXT, LIEU_INH_I = "
         "'J'"},
        {11, 0, 0, "4", "4", "", ""}};
    for (const Case& c : cases) {
        TExh e(dbupgrade::TRunConnexion{}); // no database: the plan is text only
        // Numbers are given as text, as the other fields are. "Jardin" is set for every case, yet
        // in the plan it shows only as the parameter :pCLE_EMPL_TXT, so the value has to be bound
        // when the statement is sent.
        e.Lines = {{"TYPE_EXH_E", QString::number(c.type)},
                   {"DEST_E", QString::number(c.dest)},
                   {"SUITE_RED_E", QString::number(c.follow)},
                   {"DEST_TXT_E", "Jardin"}};
        e.Origin.TypeContI = c.tcO;
        e.Destination.TypeContI = c.tcD;
        const auto plan = e.PlanState();
        // The whole text is compared, so the order of the assignments and their spacing count as
        // much as their values.
        EXPECT_EQ(plan.Origin, c.origin) << c.type;
        EXPECT_EQ(plan.Destination, c.destination) << c.type;
    }
}

// Burial 50 was cremated into 51 (same place), 51 moved on into 52, 52 returned: each exhumation
// sees what the ones before it wrote (51's container '2', its place), as row by row.
namespace {
// The exhumation numbers 10, 11 and 12 follow the chain from 50 to 52. Exhumation 11 (20010101)
// comes after the burial of 51 (20000101), whereas 12 (19990101) comes before the burial of 52
// (20020101), which gives one date to keep and one to clear. Burial 60, named as destination of
// 52, has no row.
const char* chained =
    R"(INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, CLE_EMPL_TXT, LIEU_INH_I, TYPE_CONT_I, DT_INH_I) VALUES (50, 7, 0, 51, 4, 'A1', 'C', '1', '19900101');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, CLE_EMPL_TXT, LIEU_INH_I, TYPE_CONT_I, DT_INH_I) VALUES (51, 0, 50, 52, 0, NULL, 'J', '1', '20000101');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, CLE_EMPL_TXT, LIEU_INH_I, TYPE_CONT_I, DT_INH_I, HR_INH_I) VALUES (52, 0, 51, 60, 0, NULL, 'J', '1', '20020101', '1000');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DEST_E, DT_EXH_E) VALUES (10, 50, 7, 2, 2, '20000101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES (11, 51, 0, 3, '20010101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES (12, 52, 0, 1, '19990101'))";
}

// One body serves both engines; each test opens its own database first and then calls it.
class CimRepairChain : public CimFixture {
protected:
    // It returns void because the fatal assertions of GoogleTest can only be used in such
    // functions. A failure there ends this helper, not the test that called it.
    void laterExhumationsSeeEarlierWrites() {
        exec(chained);
        TKalmoraTraiteInhAndExh repair(maj.get());
        // This pass is called by itself instead of through Run, so what is checked below comes
        // from it alone.
        ASSERT_TRUE(repair.CleanInhInExh()) << errors.join("\n").toStdString();
        EXPECT_EQ(text("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 50"), "1");
        // The script gives '1'. Exhumation 10 turns it into '2', and exhumation 11 then finds '2'
        // and writes '5'. A pass that planned 11 from the rows as first read would start from '1'
        // and end elsewhere.
        EXPECT_EQ(text("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 51"), "5");
        // 51 had concession 0 and now has the 7 of burial 50, the first link of the chain.
        EXPECT_EQ(number("SELECT CD_C FROM KM_INH WHERE CD_I = 51"), 7);
        EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 51"), "C");
        // 52 takes 51's place as exhumation 10 left it, and its container from 51's new one.
        EXPECT_EQ(text("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 52"), "5");
        EXPECT_EQ(number("SELECT CD_C FROM KM_INH WHERE CD_I = 52"), 7);
        // The 4 belongs to burial 50 and reaches 52 through 51, whose own value in the script was
        // 0: two writes in the right order are needed.
        EXPECT_EQ(number("SELECT CLE_EMPL_I FROM KM_INH WHERE CD_I = 52"), 4);
        EXPECT_EQ(text("SELECT CLE_EMPL_TXT FROM KM_INH WHERE CD_I = 52"), "A1");
        EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 52"), "C");
        // The return of 52, dated before its burial, clears its destination and burial time.
        EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 52"), 0);
        // 19990101 is before 20020101, so the date goes, and the time '1000' goes with it, having
        // no meaning without a day.
        EXPECT_TRUE(scalar("SELECT DT_INH_I FROM KM_INH WHERE CD_I = 52").isNull());
        EXPECT_TRUE(scalar("SELECT HR_INH_I FROM KM_INH WHERE CD_I = 52").isNull());
        // The counterpart: 51 was exhumed a year after its burial, so its date stays.
        EXPECT_EQ(text("SELECT DT_INH_I FROM KM_INH WHERE CD_I = 51"), "20000101");
    }
};

TEST_F(CimRepairChain, SqliteLaterExhumationsSeeEarlierWrites) {
    openSqlite();
    laterExhumationsSeeEarlierWrites();
}

TEST_F(CimRepairChain, PostgresLaterExhumationsSeeEarlierWrites) {
    // The macro declares pg. It is not passed on here, and the cast to void keeps the compiler
    // from warning about an unused variable.
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    laterExhumationsSeeEarlierWrites();
}

// Two burials exhumed without reburial, with letters, an invoice, works, a payment and
// observations: the pass sent by groups ends as the pass run statement by statement.
namespace {
// The dates of the links fall between those of the exhumations of 70 (20000101 and 20050101):
// follow-up 6 is from 1992, follow-up 5 from 2003 and invoice 9 from 2006, so they cannot all
// belong to the same burial once 70 has been moved twice. The works row names two burials in one
// text, '70;80', of which each part may have to change.
const char* linked =
    R"(INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I, CD_OBS_ADM_I, CD_OBS_TECH_I) VALUES (70, 0, 0, 0, 0, 'C', '1', 0, '11', '1', 'L', '19900101', '19900105', '1', '1');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (80, 0, 0, 0, 0, 'C', '1', 0, '12', '2', 'M', '19950101', '19950105');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DT_DEM_E, DEB_NOM_E, DT_INH_E) VALUES (20, 70, 0, 3, '20000101', '19991201', 'X', '20000102');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DT_DEM_E, DEB_NOM_E, DT_INH_E) VALUES (21, 70, 0, 7, '20050101', '20041201', 'Y', '20050102');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DT_DEM_E, DEST_TXT_E) VALUES (22, 80, 0, 2, '20010101', '20001201', 'Jardin');
INSERT INTO KM_SUIVI (CD_S, REF_DOSSIER_S, REF_TYPE_S, DT_IMPR_S) VALUES (5, 70, 'I', '20030101');
INSERT INTO KM_SUIVI (CD_S, REF_DOSSIER_S, REF_TYPE_S, DT_IMPR_S) VALUES (6, 70, 'I', '19920101');
INSERT INTO KM_FACT (CD_F, CD_I, DT_ENREG_F) VALUES (9, 70, '20060101');
INSERT INTO KM_FACT (CD_F, CD_I, DT_ENREG_F) VALUES (10, 80, '20020101');
INSERT INTO KM_TRAV (CD_T, CD_I, DT_DEB_T) VALUES (3, '70;80', '20020101');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P) VALUES (8, 70, 'INH', 40);
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (70, 0, 'adm');
INSERT INTO KM_OBS_TECH (CD_I, OBS_TECH) VALUES (70, 'tech'))";

// Duplicates of two burials on one date each: one kept without a payment of its own, one whose
// duplicate has two, observations and a follow-up to move, a payment of another kind left alone.
const char* doubled =
    R"(INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (90, 7, 0, 0, 4, 'P', '1', 0, '11', '2', 'A', '20000101', '20010101');
INSERT INTO KM_INH (CD_I, CD_C, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, DT_DEM_I, DT_INH_I) VALUES (91, 7, 0, 0, 5, 'P', '1', 0, '12', '2', 'B', '20000101', '20010101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (30, 90, 7, 1, '20050505', NULL, '0');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (31, 90, 7, 1, '20050505', 'X', '1');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_PREN_E, CD_OBS_ADM_E) VALUES (32, 90, 7, 1, '20050505', 'P', '0');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (33, 91, 7, 1, '20060606', NULL, '1');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E, CD_OBS_ADM_E) VALUES (34, 91, 7, 1, '20060606', 'Y', '1');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (0, 31, 'a');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (0, 33, 'b');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (0, 34, 'c');
INSERT INTO KM_SUIVI (CD_S, REF_DOSSIER_S, REF_TYPE_S) VALUES (1, 32, 'E');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (20, 31, 'EXH', 3, 'a');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (21, 31, 'EXH', 4, NULL);
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P) VALUES (22, 32, 'EXH', 6);
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P) VALUES (23, 33, 'EXH', 0);
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (24, 34, 'EXH', 5, 'b');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (25, 33, 'INH', 7, 'i');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P, AGENT_P) VALUES (26, 34, 'EXH', 9, 'z'))";
}

class CimRepairGrouped : public CimFixture {
protected:
    // The first two columns give a fixed order; without it two equal tables could be listed
    // differently by the engine and compare as different.
    QStringList rows(const QString& table) {
        ado::Query q(data->ADOCnx);
        q.setSql("SELECT * FROM " + table + " ORDER BY 1, 2");
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.field(i).value();
                // A null is written as a word so that it differs from an empty text, and the trim
                // removes the padding of fixed-width columns.
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString().trimmed());
            }
            out << values.join('|');
        }
        return out;
    }
    // The tables after the whole repair, sent by groups or statement by statement.
    QStringList pass(bool postgres, bool grouped, const char* site = linked) {
        // The database is reopened for each pass; run on rows already repaired, the second pass
        // would have nothing left to prove.
        reopen(postgres);
        exec(site);
        // The first argument selects the way of working: with the updater the writes go by groups,
        // with null they go one by one over the given run.
        TKalmoraTraiteInhAndExh repair(grouped ? maj.get() : nullptr, globals->run());
        // Not a fatal assertion, because this function returns a value.
        EXPECT_EQ(repair.Run(0, 100), 0) << errors.join("\n").toStdString();
        QStringList all;
        // Each table name is put before its rows, so a difference can be placed, and a row that
        // moved to another table cannot pass for the same result.
        for (const char* t : {"KM_INH", "KM_EXH", "KM_SUIVI", "KM_FACT", "KM_TRAV", "RG_PAIEMENT",
                              "KM_OBS_ADM", "KM_OBS_TECH"})
            all << t << rows(t);
        return all;
    }
    void groupedEndsAsRowByRow(bool postgres) {
        // The pass by rows comes first on purpose: the queries further down read the database that
        // the last pass, the grouped one, left open.
        const QStringList byRow = pass(postgres, false);
        const QStringList grouped = pass(postgres, true);
        EXPECT_EQ(grouped, byRow);
        // The reburial of a move (type 3) takes the origin's place and container, each in its
        // own column on every engine.
        EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 81"), "C");
        EXPECT_TRUE(scalar("SELECT TYPE_CONT_I FROM KM_INH WHERE CD_I = 81").isNull());
        // Not a pass that did nothing: new burials, and links moved to them.
        EXPECT_GT(count("KM_INH"), 3);
        // The invoice is dated 20060101, after the second exhumation of 70 on 20050101, so it has
        // to follow the remains to a later burial.
        EXPECT_NE(number("SELECT CD_I FROM KM_FACT WHERE CD_F = 9"), 70);
        // Burial 70 starts with the flag '1' and one note. Any new burial that takes over the flag
        // needs its own copy of the note, otherwise the two counts part.
        EXPECT_EQ(count("KM_OBS_ADM"), count("KM_INH", "CD_OBS_ADM_I = '1'"));
    }
    // The duplicates read at once end as read group by group.
    void doublesEndAsByGroup(bool postgres) {
        // Five exhumations for two burials: 30, 31 and 32 belong to 90, while 33 and 34 belong to
        // 91. The lowest number of each set is the one kept.
        const QStringList byGroup = pass(postgres, false, doubled);
        EXPECT_EQ(pass(postgres, true, doubled), byGroup);
        EXPECT_EQ(count("KM_EXH"), 2);
        // 30 had no name; the 'X' comes from 31.
        EXPECT_EQ(text("SELECT DEM_NOM_E FROM KM_EXH WHERE NUM_EXH_E = 30"), "X");
        // 30 had no payment, so there is none to fill and the payments of the duplicates are moved
        // as they are: 20 and 21 from 31, and 22 from 32.
        EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 30"), 3);
        // Here 33 has a payment of its own, 23, with amount 0 and no agent. It is filled from
        // payment 24 of exhumation 34.
        EXPECT_EQ(text("SELECT AGENT_P FROM RG_PAIEMENT WHERE ID_P = 23"), "b");
        // These are 23 and 25. Payments 24 and 26 of the duplicate do not come to stand beside 23.
        EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 33"), 2);
        // Payment 25 has the same number 33 but the type 'INH', so it does not refer to exhumation
        // 33. Matching on the number alone would alter it.
        EXPECT_EQ(text("SELECT AGENT_P FROM RG_PAIEMENT WHERE ID_P = 25"), "i");
    }
};

TEST_F(CimRepairGrouped, SqliteEndsAsRowByRow) {
    groupedEndsAsRowByRow(false);
}

TEST_F(CimRepairGrouped, PostgresEndsAsRowByRow) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    groupedEndsAsRowByRow(true);
}

TEST_F(CimRepairGrouped, SqliteDoublesReadAtOnceEndAsByGroup) {
    doublesEndAsByGroup(false);
}

TEST_F(CimRepairGrouped, PostgresDoublesReadAtOnceEndAsByGroup) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    doublesEndAsByGroup(true);
}
