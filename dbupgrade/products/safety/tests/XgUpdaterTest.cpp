// The safety-and-prevention updater from its base at 02: the families and labels, the axes of
// the actions, the meetings' titles and types, the text columns turned into LOBs, the stored
// queries of this product only, and a rerun of a failed step that adds nothing twice.
#include "AdoConnection.h"
#include "ProductFixture.h"
#include "UMajIxtaval.h"

using namespace dbupgrade;

class XgUpdater : public ProductFixture {
protected:
    void site() {
        ASSERT_TRUE(open());
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajIxtaval::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        detect();
    }
};

TEST(XgAxes, PositionsHoldingOne) {
    const std::pair<QString, std::vector<int>> cases[] = {
        {"10100", {1, 3}}, {"00000", {}}, {"", {}}, {"11", {1, 2}}, {"1111111", {1, 2, 3, 4, 5}},
    };
    for (const auto& [text, axes] : cases)
        EXPECT_EQ(TMajIxtaval::AxesOf(text), axes) << text.toStdString();
}

TEST_P(XgUpdater, BaseAtTwoReachesSix) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    // The package is not shipped here: a warning.
    EXPECT_EQ(run("XG"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("XG"), "01.06.00/06");
    EXPECT_EQ(text("SELECT TITRE_FAM FROM XG_FAM_LIB WHERE ID_FAM = 1"), "Actions : Diplômes");
    EXPECT_EQ(number("SELECT SYS_FAM FROM XG_FAM_LIB WHERE ID_FAM = 2"), 1);
    EXPECT_EQ(number("SELECT SSLIB_FAM FROM XG_FAM_LIB WHERE ID_FAM = 3"), 1);
    // Axes: labels 2 to 6 are AXE1 to AXE5.
    EXPECT_EQ(number("SELECT ID_LIB FROM XG_LIB WHERE CODE_LIB = 'AXE3'"), 4);
    EXPECT_EQ(count("XG_ACT_AXE", "CD_AC = 1"), 2);
    EXPECT_EQ(count("XG_ACT_AXE", "CD_AC = 1 AND ID_AXE = 4"), 1);
    EXPECT_EQ(count("XG_ACT_AXE", "CD_AC IN (2, 3, 4)"), 0);
    EXPECT_EQ(count("XG_ACT_AXE", "CD_AC = 5 AND ID_AXE IN (2, 3)"), 2);
    // Meetings.
    EXPECT_EQ(text("SELECT INTITULE_R FROM XG_REUNION WHERE CD_R = 1"), "Réunion n°12");
    EXPECT_EQ(number("SELECT CD_TYPE_REU_R FROM XG_REUNION WHERE CD_R = 1"),
              number("SELECT ID_LIB FROM XG_LIB WHERE CODE_LIB = 'INC'"));
    EXPECT_EQ(count("XG_INFOGENE", "NBRE_PARA = 1"), 2);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI IN ('XG_1120', 'XG_2122')"), 2);
    EXPECT_TRUE(hasColumn("XG_INCIDENT", "DEST_I"));
    EXPECT_EQ(text("SELECT DESC_I FROM XG_INCIDENT WHERE CD_I = 1"),
              "Dégradation du mobilier urbain place de la Halle");
    // Only this product's stored queries went.
    EXPECT_EQ(count("RQ_FIC"), 1);
    EXPECT_EQ(text("SELECT BDD_ENT FROM RQ_FIC"), "GPM");
    EXPECT_EQ(count("RQ_ETA"), 1);
    // The pairs copied keep their key: one cannot go in twice.
    EXPECT_THROW(exec("INSERT INTO XG_ACT_AXE (CD_AC, ID_AXE) VALUES (1, 4)"), ado::Error);
}

TEST_P(XgUpdater, RerunOfAFailedStepAddsNothingTwice) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    auto xg = std::make_unique<TMajIxtaval>(record("XG"));
    // Without the engine's rollback (the step alone), the first rows stay behind.
    failOn("Réunion : Présences");
    EXPECT_EQ(xg->UpdateToVersion3(), 2);
    cnx->RefreshTables();
    failOn({});
    step(*xg, 3, &TMajIxtaval::UpdateToVersion3);
    EXPECT_EQ(count("XG_FAM_LIB", "CODE_FAM = 'ACT_AXES'"), 1);
    EXPECT_EQ(count("XG_LIB", "CODE_LIB LIKE 'AXE%'"), 5);
    EXPECT_EQ(count("XG_ACT_AXE"), 4);
    step(*xg, 4, &TMajIxtaval::UpdateToVersion4);
    EXPECT_EQ(count("XG_LIB"), 11);
}

TEST_P(XgUpdater, FailedLobConversionOnlyWarns) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    exec("UPDATE APPLI SET VERSION_PRG = '01.05.00', VERSION_BD = '05' WHERE APPLI_AP = 'XG'");
    exec("ALTER TABLE XG_INCIDENT ADD CD_SSTYPEINC NUMERIC(10)");
    detect();
    auto xg = std::make_unique<TMajIxtaval>(record("XG"));
    exec("DROP TABLE XG_R_ODJ");
    step(*xg, 6, &TMajIxtaval::UpdateToVersion6, 1);
    EXPECT_EQ(versions("XG"), "01.06.00/06");
}

INSTANTIATE_TEST_SUITE_P(Engines, XgUpdater, KALMORA_ENGINES);
