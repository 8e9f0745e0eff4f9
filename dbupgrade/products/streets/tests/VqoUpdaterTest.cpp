// The streets updater: install from nothing on both rights layouts, step 2 in test mode only,
// the number complements, and the drop of its tables on a site that does not host it, empty or
// holding a street register.
#include "ProductFixture.h"
#include "UMajUlvera.h"

using namespace dbupgrade;

// Adds nothing to ProductFixture; a suite name of its own lets the instantiation at the end run
// these tests on every engine of KALMORA_ENGINES.
class VqoUpdater : public ProductFixture {};

TEST_P(VqoUpdater, InstallsAtOneAndAtTwoInTestMode) {
    for (const bool test : {false, true}) {
        SCOPED_TRACE(test ? "test mode" : "normal");
        testMode = test;
        OPEN_SITE(OlderRightsLayout);
        detect();
        // Detection comes first and its rows are cleared, so row 0 and the headings checked below
        // belong to the installation.
        log.Rows.clear();
        EXPECT_EQ(TMajUlvera::InstallIfAbsent(globals->run()), 0)
            << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("VQO"), test ? "02.00.00/02" : "01.00.00/01");
        // This column comes with step 2, so it must be missing after a normal installation that
        // stops at 01.
        EXPECT_EQ(hasColumn("GEO_TPSTREET", "LIB_MAJU_TPSTR"), test);
        for (const QString& t : TMajUlvera::Tables())
            EXPECT_TRUE(hasTable(t)) << t.toStdString();
        // Two titles; the second carries the result.
        const QStringList h = headings();
        // An assertion, not an expectation: the indexes 0 to 2 read next would be out of range on
        // a shorter list.
        ASSERT_GE(h.size(), 3);
        EXPECT_EQ(h[0], h[1]);
        EXPECT_EQ(h[2], "Initialisation de Ulvera version 1");
        EXPECT_EQ(log.Rows[0].Status, 0);
        EXPECT_EQ(text("SELECT INT_NM_LAYER FROM GEO_LAYER WHERE ID_LAYER = 0"),
                  "TOUTES LES COUCHES");
        EXPECT_EQ(count("GEO_CPLNUMBER"), 13);
        EXPECT_EQ(text("SELECT LIB_CPLNUM FROM GEO_CPLNUMBER WHERE ID_CPLNUM = 1"), "bis");
        EXPECT_EQ(text("SELECT LIB_CPLNUM FROM GEO_CPLNUMBER WHERE ID_CPLNUM = 13"), "j");
        // Position and level count differently: 'a' sits at position 4, while 'j', identifier 13,
        // has level 10, its rank among the letters.
        EXPECT_EQ(number("SELECT POS_CPLNUM FROM GEO_CPLNUMBER WHERE LIB_CPLNUM = 'a'"), 4);
        EXPECT_EQ(number("SELECT NIV_CPLNUM FROM GEO_CPLNUMBER WHERE LIB_CPLNUM = 'j'"), 10);
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'VQO_01%'"), 9);
        EXPECT_EQ(count("GROUPES", "GR_GR = 'VQO_ADMIN'"), 9);
    }
}

TEST_P(VqoUpdater, SharedLayoutTakesTheBareCodes) {
    OPEN_SITE(SharedRightsLayout);
    // The group is there before the installation so that the rights have a holder; its ID_GROUP 2
    // is what the last count looks for.
    exec("INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (2, 'Rues', 'VQO_ADMIN')");
    detect();
    // A warning (1) is accepted here; only the failure code 2 is refused.
    EXPECT_NE(TMajUlvera::InstallIfAbsent(globals->run()), 2)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("VQO"), "01.00.00/01");
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0100', '0121')"), 2);
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE LIKE 'VQO_%'"), 0);
    EXPECT_EQ(count("VQ_DRT_GROUPES", "ID_GROUP = 2"), 9);
}

TEST_P(VqoUpdater, DropOnSitesWithoutTheProductKeepsFilledTables) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "empty");
        OPEN_SITE(OlderRightsLayout);
        detect();
        ASSERT_EQ(TMajUlvera::InstallIfAbsent(globals->run()), 0);
        if (filled)
            exec("INSERT INTO GEO_STREET (ID_STR, NM_STR) VALUES (1, 'Rue des Tilleuls')");
        // The site forgets the product; its tables stay behind.
        exec("DELETE FROM APPLI WHERE APPLI_AP = 'VQO'");
        // The product's row was deleted straight from the database, so the site is detected again
        // before the drop is requested.
        detect();
        const quint8 dropped = TMajUlvera::DropTablesIfAbsent(globals->run());
        // One street is enough to keep the whole set: the result becomes 1 and each table of
        // Tables() must still exist.
        EXPECT_EQ(dropped, filled ? 1 : 0) << failedRows().join("\n").toStdString();
        // The product's own rows (root layer, complements) do not keep a table.
        for (const QString& t : TMajUlvera::Tables())
            EXPECT_EQ(hasTable(t), filled) << t.toStdString();
        detect();
        // The next installation starts from no tables in the empty case and from kept ones in the
        // filled case. Both must end with 13 complements, so kept rows are not written twice.
        EXPECT_NE(TMajUlvera::InstallIfAbsent(globals->run()), 2)
            << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("VQO"), "01.00.00/01");
        EXPECT_EQ(count("GEO_CPLNUMBER"), 13);
        if (filled) {
            EXPECT_EQ(text("SELECT NM_STR FROM GEO_STREET WHERE ID_STR = 1"), "Rue des Tilleuls");
        }
    }
}

TEST_P(VqoUpdater, PresentProductIsLeftAlone) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    ASSERT_EQ(TMajUlvera::InstallIfAbsent(globals->run()), 0);
    detect();
    // Counted after the second detection, which sees the product installed; neither call below may
    // add a log row.
    const int rows = log.Count();
    EXPECT_EQ(TMajUlvera::DropTablesIfAbsent(globals->run()), 0);
    EXPECT_EQ(TMajUlvera::InstallIfAbsent(globals->run()), 0);
    EXPECT_EQ(log.Count(), rows);
    EXPECT_TRUE(hasTable("GEO_VIEW"));
}

INSTANTIATE_TEST_SUITE_P(Engines, VqoUpdater, KALMORA_ENGINES);
