// The step from 37 to 38 through the version loop on a site brought there by the earlier steps:
// heading, script and versions; the assisted-procreation mentions, the single parents' sub-type
// and its documents, the sheet table with the opening details copied (and without any detail);
// a failure injected, then the rerun; a second run that adds nothing.
#include "EcAt37Fixture.h"

namespace {
// Adds nothing to the base; it gives these tests a suite name of their own, which TEST_P and the
// instantiation below need.
class Ec38 : public EcAt37 {};
} // namespace

TEST_P(Ec38, To38ThroughTheLoop) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    // The returned updater is not kept, because this test goes through runTo() and the version
    // loop instead of calling the step on it.
    siteAt37();
    // Seeded under a shortened name to follow two effects on one row: the document gets linked to
    // the new sub-type, and its name is replaced by the full one.
    exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (9801, 'N_RECO_P', "
         "'Recommandé', 1, 'D')");
    const int first = log.Count();
    // The documents of the sample site's birth acts that it lacks give warnings.
    EXPECT_EQ(runTo(38), 1) << failedRows(first).join("\n").toStdString();
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(versions("EC"), "04.36.00/38");
    // The loop writes the product's heading before the step's own.
    EXPECT_EQ(headings(first), QStringList({"Jorvane", "Mise à jour vers la version 38"}));
    EXPECT_TRUE(scriptExists("Jorvane_38.sql"));
    // The empty fields are part of the check: MM_FIL_AMP has no CD_PFECD, and N1_NAT_MM has no
    // IGEC code, no CD_PFECD and no order number.
    EXPECT_EQ(rows("SELECT T.CODE, T.NUM_ORD, S.CODE, S.CD_IGEC, S.CD_PFECD, S.NUM_ORD FROM "
                   "EC_TYPE_ACTE T JOIN EC_SSTYPE S ON S.ID_TYPE_ACTE = T.ID_TACTE WHERE S.CODE "
                   "IN ('MM_FIL_AMP', 'MN_REC_CJTE_AMP', 'MN_REC_CJTE_AMP_ETR', 'N1_NAT_MM') "
                   "ORDER BY S.CODE"),
              QStringList({"MM_6|5|MM_FIL_AMP|42-1||1", "MN_3|3|MN_REC_CJTE_AMP|8-1|301|7",
                           "MN_3|3|MN_REC_CJTE_AMP_ETR|8-2|301|8", "N1|1|N1_NAT_MM|||"}));
    // Every document of the birth acts the site holds is offered for the new sub-type.
    EXPECT_GT(count("EC_EDT_TACTE_SSTYPE", "ID_SSTYPE_ACTE = (SELECT ID_STYPE FROM EC_SSTYPE "
                                           "WHERE CODE = 'N1_NAT_MM')"),
              0);
    // Exactly one link: the seeded document is picked up, and not twice.
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE L JOIN EC_EDITIONS E ON E.ID_EDT = L.ID_EDITION",
                    "L.ID_SSTYPE_ACTE = (SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = "
                    "'N1_NAT_MM') AND E.CODE = 'N_RECO_P'"),
              1);
    EXPECT_EQ(text("SELECT NOM FROM EC_EDITIONS WHERE CODE = 'N_RECO_P'"),
              "Recommandé POUR avis de reconnaissance au père/à la mère");
    // Compared with the number of sites rather than a fixed figure, since the new document needs
    // one row for each site in VQ_SITE.
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'MN_REC_CJTE_AMP_CREATE')"),
              count("VQ_SITE"));
    // LF_9 takes first place, so the others have to stand after it: LF_1 at 2 and LF_8 at 9.
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD FROM EC_TYPE_ACTE WHERE TREG = 'LF' AND CODE IN "
                   "('LF_1', 'LF_8', 'LF_9') ORDER BY NUM_ORD"),
              QStringList({"LF_9|1", "LF_1|2", "LF_8|9"}));
    EXPECT_EQ(text("SELECT SSTYPE FROM EC_SSTYPE WHERE CODE = 'MM_LMAT_CHGMT_NOT'"),
              "Changement ou modification de régime matrimonial devant notaire");
    // One column for each of five tables, as a sample of the columns the step has to leave in
    // place.
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"EC_TNAISS_ACTE", "NUM_OFFICE_REC_MERE"},
                                                          {"EC_ESV_ACTE", "AFF_NOM"},
                                                          {"EC_DECLARANT", "EXERCANT_A"},
                                                          {"EC_CHGT_PNM_ACTE", "REF_DECISION"},
                                                          {"EC_PV_OUVERT_DETAIL", "NOM_EX"}})
        EXPECT_TRUE(hasColumn(table, column)) << column;
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601' AND TYPE_PARA = 'FIX' AND FAM_PARA = "
                                   "'FLAG'"),
              1);
    // Each opening detail is its own first sheet range; the key refuses a second one.
    EXPECT_EQ(sheets(), copied);
    // The row is found by its exact label, including the blank at each end, so a change to the
    // label in the step has to be made here too. The ASSERT comes before Status is read because
    // the pointer may be null.
    const TMajRow* transfer =
        findRow(" Transfert des détails des feuillets dans la nouvelle table ");
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->Status, 1);
    // Range 1 of detail 9001 was written by the transfer, so the same pair has to be refused.
    EXPECT_ANY_THROW(exec("INSERT INTO EC_PV_OUVERT_DETAIL_FEUILLET (ID_EC_PV_OUVERT_DETAIL, "
                          "NUM_ORD) VALUES (9001, 1)"));
    // The same detail with number 2 is accepted, which shows that the key covers both columns and
    // that a detail can have several ranges.
    exec("INSERT INTO EC_PV_OUVERT_DETAIL_FEUILLET (ID_EC_PV_OUVERT_DETAIL, NUM_ORD) VALUES "
         "(9001, 2)");
}

// Covers a site with nothing to transfer: the table still has to be created.
TEST_P(Ec38, WithoutOpeningDetailsTheSheetTableStaysEmpty) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = siteAt37(false);
    // Confirms the starting point; with a detail present, the empty table expected below would
    // mean something else.
    ASSERT_EQ(count("EC_PV_OUVERT_DETAIL"), 0);
    step(*maj, 38, &TMajJorvaneV4::UpdateToVersion38, 1);
    EXPECT_TRUE(hasTable("EC_PV_OUVERT_DETAIL_FEUILLET"));
    EXPECT_EQ(count("EC_PV_OUVERT_DETAIL_FEUILLET"), 0);
    const TMajRow* transfer =
        findRow(" Transfert des détails des feuillets dans la nouvelle table ");
    ASSERT_NE(transfer, nullptr);
    // The same status as a transfer that copied rows: an empty source is not a failure.
    EXPECT_EQ(transfer->Status, 1);
}

// A failure that makes the step end with 2: nothing recorded, the work undone, the rerun reaches
// 38 with the details copied once.
TEST_P(Ec38, AFailureEndsTheStepAndTheRerunReaches38) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    // Name appears in the trace of a failed check; Fail is the pattern of the statement to refuse.
    struct Case {
        const char* Name;
        const char* Fail;
    };
    // Breaks the step in three different places, each of which has to end it with 2. The flag
    // pattern spells out the column list, so inserts into EC_INFOGENE with other columns get
    // through.
    for (const Case& c :
         {Case{"sheet table", "CREATE TABLE EC_PV_OUVERT_DETAIL_FEUILLET"},
          Case{"flag row", "INSERT INTO (\\w+\\.)?EC_INFOGENE \\(CLE_PARA, TYPE_PARA, FAM_PARA\\)"},
          Case{"sheet transfer", "INSERT INTO (\\w+\\.)?EC_PV_OUVERT_DETAIL_FEUILLET"}}) {
        SCOPED_TRACE(c.Name);
        // Each case clears the log and opens the site again, so the rerun of the case before,
        // which reached 38, does not carry over.
        log.Clear();
        ASSERT_TRUE(openSite());
        auto maj = siteAt37();
        failOn(QString::fromLatin1(c.Fail));
        step(*maj, 38, &TMajJorvaneV4::UpdateToVersion38, 2);
        // Lifted before the checks and the rerun, which needs the refused statement to succeed.
        failOn({});
        EXPECT_EQ(versions("EC"), "04.35.00/37");
        // In the transfer case the table had already been created when the failure came, so its
        // absence shows that the rollback covers table creation too.
        EXPECT_FALSE(hasTable("EC_PV_OUVERT_DETAIL_FEUILLET"));
        EXPECT_EQ(count("EC_TYPE_ACTE", "CODE = 'MM_6'"), 0);
        EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 0);
        // The recorded version is still 37, so a fresh updater can simply run the step again.
        auto again = updater();
        step(*again, 38, &TMajJorvaneV4::UpdateToVersion38, 1);
        EXPECT_EQ(versions("EC"), "04.36.00/38");
        // The details are there once, with no remains of the failed attempt beside them.
        EXPECT_EQ(sheets(), copied);
        EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);
    }
}

TEST_P(Ec38, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = siteAt37();
    step(*maj, 38, &TMajJorvaneV4::UpdateToVersion38, 1);
    // Tables where a step that inserts without looking first would leave duplicates. Only row
    // counts are kept.
    const QStringList tables = {"EC_TYPE_ACTE",
                                "EC_SSTYPE",
                                "EC_EDITIONS",
                                "EC_COM_EDT",
                                "EC_EDT_TACTE_SSTYPE",
                                "EC_INFOGENE",
                                "EC_PV_OUVERT_DETAIL_FEUILLET",
                                "EC_MENT_CDEF",
                                "INS_COMMUNE",
                                "COMMUNE_PTT"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // The first run recorded 38; the site is set back to 37 so that the step applies to data it
    // has already converted.
    atVersion(37);
    auto again = updater();
    const int first = log.Count();
    step(*again, 38, &TMajJorvaneV4::UpdateToVersion38, 1);
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(versions("EC"), "04.36.00/38");
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    // Counts alone would miss a range rewritten with other values, so the sheet table is also
    // compared by content.
    EXPECT_EQ(sheets(), copied);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec38, KALMORA_ENGINES);
