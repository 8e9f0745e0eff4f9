// The parking-cards updater from its base at 05: office limits, the tariff group, the card
// notes of the payments with card sales (others untouched, several groups of notes), rights,
// and a site at 06 that still gets step 7.
#include "AdoConnection.h"
#include "ProductFixture.h"
#include "UMajBrevantis.h"

using namespace dbupgrade;

class ZuUpdater : public ProductFixture {
protected:
    // Brings a site to 05 from the base script. It returns void because gtest's ASSERT macros
    // can't be used in a function that returns a value. The table list is refreshed once the
    // script has created the tables, and detect() comes last because the tests call record() and
    // run() only after it.
    void site() {
        ASSERT_TRUE(open());
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajBrevantis::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        detect();
    }
};

// Each card ends with its own carriage return, the last one too, and an empty list gives an empty
// note rather than a lone separator.
TEST(ZuCardNote, LotSlashCardAndCarriageReturn) {
    const std::pair<std::vector<std::pair<QString, QString>>, QString> cases[] = {
        {{}, ""},
        {{{"L2024", "0001"}}, "L2024 / 0001\r"},
        {{{"L2024", "0001"}, {"L2024", "0002"}}, "L2024 / 0001\rL2024 / 0002\r"},
    };
    for (const auto& [cards, note] : cases)
        EXPECT_EQ(TMajBrevantis::CardNote(cards), note);
}

TEST_P(ZuUpdater, BaseAtFiveReachesSeven) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    EXPECT_EQ(record("ZU").TargetDbVersion, "07");
    EXPECT_EQ(run("ZU"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("ZU"), "01.04.00/07");
    EXPECT_TRUE(hasColumn("RG_ZUZOV", "MAXBORD_CHQ_R"));
    // Reading back 300.25 shows that the new column keeps decimals; a whole-number column on
    // PostgreSQL would give 300.
    exec("UPDATE RG_ZUZOV SET MAXENC_ESP_R = 300.25, MAXNB_CHQ_R = 12");
    EXPECT_DOUBLE_EQ(scalar("SELECT MAXENC_ESP_R FROM RG_ZUZOV").toDouble(), 300.25);
    EXPECT_EQ(count("ZU_LIBELLE", "FAM_LIB = 'GROUPE' AND LIB = 'CARTE' AND ID_LIB = 2"), 1);
    EXPECT_EQ(count("ZU_TARIF", "CD_GROUPE = 2"), 2);
    EXPECT_EQ(text("SELECT OBS_P FROM RG_PAIEMENT WHERE ID_P = 1"),
              "L2024 / 0001\rL2024 / 0002");
    // scalar() shows the carriage return that CardNote puts after the last card; the strings
    // compared through text() end without it.
    EXPECT_EQ(scalar("SELECT OBS_P FROM RG_PAIEMENT WHERE ID_P = 2").toString(), "L2025 / 0107\r");
    // Another product's payment keeps its note.
    EXPECT_EQ(text("SELECT OBS_P FROM RG_PAIEMENT WHERE ID_P = 3"),
              "Droit de place, marché du jeudi");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI IN ('ZU_0201', 'ZU_0210', 'ZU_0211', 'ZU_0212')"), 4);
}

TEST_P(ZuUpdater, SiteAtSixGetsStepSevenAndASecondRunAddsNothing) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    auto zu = std::make_unique<TMajBrevantis>(record("ZU"));
    step(*zu, 6, &TMajBrevantis::UpdateToVersion6);
    // Step 6 once more, as after a version lost on the way.
    exec("UPDATE APPLI SET VERSION_BD = '05' WHERE APPLI_AP = 'ZU'");
    // The UPDATE changes only the table, so the version held by the object is set back as well.
    zu->DbVersion = "05";
    step(*zu, 6, &TMajBrevantis::UpdateToVersion6);
    // Still one label after two passes: step 6 doesn't insert the group again.
    EXPECT_EQ(count("ZU_LIBELLE", "FAM_LIB = 'GROUPE'"), 1);
    // Detection is repeated so that run() starts from the stored 06, with step 7 left to do.
    detect();
    EXPECT_EQ(run("ZU"), 0);
    EXPECT_EQ(versions("ZU"), "01.04.00/07");
}

TEST_P(ZuUpdater, FailedNotesWarnAndTheVersionStands) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    auto zu = std::make_unique<TMajBrevantis>(record("ZU"));
    failOn("SET OBS_P");
    step(*zu, 6, &TMajBrevantis::UpdateToVersion6, 1);
    const TMajRow* row = findRow("Report des cartes vendues");
    ASSERT_NE(row, nullptr);
    // Payments 1 and 2 of the base have cards sold, so the warning must count both.
    EXPECT_TRUE(row->Details.join(" ").contains("2 paiement(s)"));
}

TEST_P(ZuUpdater, NotesOfManyGroupsReachTheirOwnPaymentsOnly) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    // Payments 10 to 12009; the odd ones have a card sold, 6,000 notes in several groups on
    // every engine, with the even payments between them keeping their note.
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 12009) ";
    // A WITH clause covers one statement, so each INSERT repeats it. Numbers 10 to 12009 make
    // 12,000 payments, half of them odd, hence the two counts of 6,000 below.
    exec("INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P, OBS_P) " + numbers +
         "SELECT i, 15, 'garde' FROM n;"
         "INSERT INTO ZU_VENTE_CARTE (CD_VE, CD_PAIEMENT) " + numbers +
         "SELECT i, i FROM n WHERE i % 2 = 1;"
         "INSERT INTO ZU_CARTE (CD_CA, NUM_CA, CD_LO) " + numbers +
         "SELECT i, 'C' || CAST(i AS VARCHAR(10)), 1 FROM n WHERE i % 2 = 1;"
         "INSERT INTO ZU_CARTE_IMMAT (CD_VE, CD_CA) " + numbers +
         "SELECT i, i FROM n WHERE i % 2 = 1");
    auto zu = std::make_unique<TMajBrevantis>(record("ZU"));
    step(*zu, 6, &TMajBrevantis::UpdateToVersion6);
    // The pattern is built from the payment's own ID_P, so a note written to the wrong payment
    // isn't counted: payment 11 needs 'L2024 / C11' and one more character, the closing carriage
    // return, which the underscore matches.
    EXPECT_EQ(count("RG_PAIEMENT", "ID_P >= 10 AND OBS_P LIKE ('L2024 / C' || CAST(ID_P AS "
                                   "VARCHAR(10)) || '_')"),
              6000);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_P >= 10 AND OBS_P = 'garde'"), 6000);
    EXPECT_EQ(text("SELECT OBS_P FROM RG_PAIEMENT WHERE ID_P = 12009"), "L2024 / C12009");
    EXPECT_EQ(text("SELECT OBS_P FROM RG_PAIEMENT WHERE ID_P = 3"),
              "Droit de place, marché du jeudi");
}

INSTANTIATE_TEST_SUITE_P(Engines, ZuUpdater, KALMORA_ENGINES);
