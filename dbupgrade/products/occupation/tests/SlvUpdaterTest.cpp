// The first-generation occupation updater from its base at 04: tables, revenue keys, applicant
// columns, report rows from one key read, invoice numbers kept through their change to text,
// rights and the commune view; a second run and a failed conversion.
#include "AdoConnection.h"
#include "ProductFixture.h"
#include "UMajSLV.h"

using namespace dbupgrade;

class SlvUpdater : public ProductFixture {
protected:
    void site() {
        ASSERT_TRUE(open());
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        detect();
    }
};

TEST_P(SlvUpdater, BaseAtFourReachesFive) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    EXPECT_EQ(versions("SLV"), "01.06.00/04");
    EXPECT_EQ(run("SLV"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("SLV"), "01.07.00/05");
    for (const char* t : {"OC_DOCUMENT", "OC_TARIFDROIT", "OC_DETAIL_TARIF", "OC_DROIT",
                          "RG_BORDEREAU", "RG_PAIEMENT", "RG_ZUZOV", "RG_BALANCE", "RG_SERVICE",
                          "RG_MODE_REGLT", "RG_TYPE", "RG_BALANCE_DETAIL", "RQ_ETA", "RQ_FIC"})
        EXPECT_TRUE(hasTable(t)) << t;
    // Three consecutive keys after the highest one.
    EXPECT_EQ(number("SELECT NUM_ED FROM GPM_ETATS WHERE CODE = 'SLV_DROIT'"), 8);
    EXPECT_EQ(number("SELECT NUM_ED FROM GPM_ETATS WHERE CODE = 'SLV_LDROIT'"), 9);
    EXPECT_EQ(number("SELECT NUM_ED FROM GPM_ETATS WHERE CODE = 'SLV_CR'"), 10);
    EXPECT_EQ(text("SELECT NM_IMP FROM GPM_ETATS WHERE CODE = 'SLV_CR'"), "Imprimante par défaut");
    EXPECT_EQ(text("SELECT TYPE FROM GPM_ETATS WHERE CODE = 'SLV_FACT'"), "DOCUMENT");
    EXPECT_EQ(text("SELECT APPLI FROM GPM_ETATS WHERE CODE = 'SLV_FACT'"), "SLV");
    // Applicants: defaults, the company of quality 4.
    EXPECT_EQ(count("OC_DEMANDEUR", "ABONNE_CLI = 0 AND SYNCHR_CLI = 0"), 2);
    EXPECT_EQ(text("SELECT ENTREPRISE_CLI FROM OC_DEMANDEUR WHERE IDENT_CLI = 2"), "Entreprise");
    EXPECT_EQ(number("SELECT QUALITE_CLI FROM OC_DEMANDEUR WHERE IDENT_CLI = 2"), 0);
    EXPECT_EQ(number("SELECT ID_CODE FROM OC_CODE WHERE CODE = 'KBIS'"), 2);
    // The invoice numbers survive as text, TMP gone.
    EXPECT_EQ(text("SELECT NUM_FACT FROM OC_FACTURE WHERE ID_FACT = 2"), "20250002");
    EXPECT_EQ(count("OC_FACTURE", "NUM_FACT = '20250001'"), 1);
    EXPECT_FALSE(hasColumn("OC_FACTURE", "TMP"));
    EXPECT_TRUE(hasColumn("OC_FACTURE", "NM_MOTIF_ANNUL"));
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'SLV_03%'"), 33);
    EXPECT_EQ(text("SELECT COMMUNE_V FROM RG_VUE"), "Valbrune");
    // At 05 nothing runs.
    detect();
    const int rows = log.Count();
    EXPECT_EQ(run("SLV"), 0);
    EXPECT_EQ(headings(rows).size(), 1);
    EXPECT_EQ(count("GPM_ETATS"), 4);
}

TEST_P(SlvUpdater, AllTablesPresentCreatesNothingAndAddsNoRightTwice) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    auto slv = std::make_unique<TMajSLV>(record("SLV"));
    step(*slv, 5, &TMajSLV::UpdateToVersion5);
    // Back to 04 with every table there: the keys fail on their own rows, the result stays 0.
    exec("UPDATE APPLI SET VERSION_BD = '04' WHERE APPLI_AP = 'SLV'");
    slv->DbVersion = "04";
    step(*slv, 5, &TMajSLV::UpdateToVersion5);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'SLV_03%'"), 33);
    EXPECT_EQ(text("SELECT NUM_FACT FROM OC_FACTURE WHERE ID_FACT = 1"), "20250001");
}

TEST_P(SlvUpdater, FailedCopyBackKeepsTheNumbersInTmpAndFails) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    auto slv = std::make_unique<TMajSLV>(record("SLV"));
    failOn("set NUM_FACT=TMP");
    // Through the step runner the engine rolls the whole step back.
    step(*slv, 5, &TMajSLV::UpdateToVersion5, 2);
    EXPECT_EQ(versions("SLV"), "01.06.00/04");
    EXPECT_FALSE(hasColumn("OC_FACTURE", "TMP"));
    EXPECT_EQ(number("SELECT NUM_FACT FROM OC_FACTURE WHERE ID_FACT = 1"), 20250001);
    // Where nothing rolls back (the step on its own), the numbers stay in TMP.
    EXPECT_EQ(slv->UpdateToVersion5(), 2);
    cnx->RefreshTables();
    ASSERT_TRUE(hasColumn("OC_FACTURE", "TMP")) << failedRows().join("\n").toStdString();
    EXPECT_EQ(text("SELECT TMP FROM OC_FACTURE WHERE ID_FACT = 1"), "20250001");
    EXPECT_EQ(count("OC_FACTURE", "NUM_FACT IS NULL"), 2);
    // The rerun takes the numbers from TMP, not from the emptied NUM_FACT.
    failOn({});
    step(*slv, 5, &TMajSLV::UpdateToVersion5);
    EXPECT_EQ(text("SELECT NUM_FACT FROM OC_FACTURE WHERE ID_FACT = 1"), "20250001");
    EXPECT_EQ(text("SELECT NUM_FACT FROM OC_FACTURE WHERE ID_FACT = 2"), "20250002");
    EXPECT_FALSE(hasColumn("OC_FACTURE", "TMP"));
}

TEST_P(SlvUpdater, OtherVersionsAreLeftAlone) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    site();
    exec("UPDATE APPLI SET VERSION_BD = '03' WHERE APPLI_AP = 'SLV'");
    detect();
    EXPECT_EQ(run("SLV"), 0);
    EXPECT_FALSE(hasTable("OC_DROIT"));
}

// The script of a run seen as Oracle keeps that engine's own texts; SQLite gets its forms.
TEST_P(SlvUpdater, OracleTextsAsWritten) {
    if (postgres())
        return; // the script's texts depend on the kind seen, not on the server
    for (const auto kind : {ado::tbOracle, ado::tbSQLite}) {
        SCOPED_TRACE(kind == ado::tbOracle ? "Oracle" : "SQLite");
        ASSERT_TRUE(open(QString(), kind));
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV::BaseSchema(), error));
        cnx->RefreshTables();
        detect();
        scriptOnly = true;
        TMajSLV slv(record("SLV"));
        slv.UpdateToVersion5();
        scriptOnly = false;
        const QString sql = script("Occupation du dommaine publique_5.sql");
        const bool oracle = kind == ado::tbOracle;
        EXPECT_EQ(sql.contains("ALTER TABLE OC_FACTURE MODIFY (NUM_FACT NULL)"), oracle);
        EXPECT_EQ(sql.contains("GPM_ETATS.TYPE='DOCUMENT'"), oracle);
        EXPECT_TRUE(
            sql.contains("Create view RG_VUE as  select NM_V_PA as COMMUNE_V from gpm_param"));
        EXPECT_TRUE(sql.contains("update OC_FACTURE set NUM_FACT=TMP", Qt::CaseInsensitive));
        EXPECT_TRUE(QFile::remove(TMaj::ScriptFolder() + "Occupation du dommaine publique_5.sql"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SlvUpdater, KALMORA_ENGINES);
