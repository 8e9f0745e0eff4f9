// The second-generation occupation updater from a former first-generation site at 01: the
// rights moved to its code, other products' leftovers removed only when the site lost them,
// the streets, query-generator and revenue products installed inside step 2, and the chain to
// 09; a rerun of a failed step 2; the engine forms of the step 2 statements.
#include "AdoConnection.h"
#include "ProductFixture.h"
#include "UMajSLV_V2.h"

using namespace dbupgrade;

class TrmUpdater : public ProductFixture {
protected:
    void site(const QString& extra = {}) {
        ASSERT_TRUE(open());
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV_V2::BaseSchema(), error))
            << error.toStdString();
        exec(extra);
        cnx->RefreshTables();
        detect();
    }
};

TEST_P(TrmUpdater, FormerFirstGenerationSiteReachesNineWithItsDependents) {
    for (const bool police : {false, true}) {
        SCOPED_TRACE(police ? "police on the site" : "no police");
        if (postgres()) {
            KALMORA_REQUIRE_POSTGRES(pg_);
            (void)pg_;
        }
        site(police ? "CREATE TABLE GPM_AFFAIRE (ID_AF NUMERIC(10) NOT NULL);"
                      "CREATE TABLE MJ_NOM (ID_NOM NUMERIC(10) NOT NULL)"
                    : QString());
        log.Rows.clear();
        // No package ships here: each package step warns and goes on.
        EXPECT_EQ(run("TRM"), 1) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("TRM"), "02.09.00/09");
        EXPECT_EQ(versions("VQO"), "01.00.00/01");
        EXPECT_EQ(versions("RQ").right(2), "04");
        EXPECT_EQ(versions("REG"), "02.04.00/06");
        EXPECT_EQ(count("GEO_CPLNUMBER"), 13);
        // The first generation's rights carry the new code.
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI IN ('TRM_0320', 'TRM_0321')"), 2);
        EXPECT_EQ(count("GROUPES", "GR_GR = 'TRM_ADMIN' AND EL_GR LIKE 'TRM_03%'"), 2);
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'SLV%'"), 0);
        EXPECT_TRUE(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'AGENT'")
                        .startsWith("TRM=ADMIN,GPM=ADMIN"));
        // Police and scheduling rows stay while their tables are there.
        EXPECT_EQ(count("APPLI", "APPLI_AP IN ('GPM', 'MJ')"), police ? 2 : 0);
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI IN ('GPM_0100', 'MJ_0100')"), police ? 2 : 0);
        EXPECT_EQ(count("GROUPES", "GR_GR IN ('GPM_ADMIN', 'MJ_ADMIN')"), police ? 2 : 0);
        EXPECT_EQ(number("SELECT MODE_CALCUL FROM OC_ITEM WHERE ID_ITEM = 1"), 1);
        EXPECT_EQ(number("SELECT ID_UNITE_PROG FROM OC_ARTICLE WHERE ID_ARTICLE = 1"), -1);
        EXPECT_TRUE(hasColumn("GPM_PERS", "DATE_REPLICATION"));
        EXPECT_TRUE(hasColumn("OC_RESERVE", "NUM_ID_RESERVE"));
        EXPECT_TRUE(hasTable("OC_ANCIENNETE"));
        EXPECT_FALSE(hasColumn("OC_DEMANDEUR", "DATE_ANCIENNETE"));
        EXPECT_TRUE(hasTable("OC_TYPE_VENTE_ARRETE"));
        EXPECT_TRUE(hasColumn("OC_VENTE", "EMPLACEMENT_VEHICULE"));
        const TMajRow* warned = findRow("Mise à jour du querydesk");
        ASSERT_NE(warned, nullptr);
        EXPECT_EQ(warned->Status, 2);
        // At 09 nothing runs.
        detect();
        const int rows = log.Count();
        EXPECT_EQ(run("TRM"), 0);
        EXPECT_EQ(headings(rows).size(), 1);
    }
}

TEST_P(TrmUpdater, FailedStepTwoRollsBackAndItsRerunGivesTheSameSite) {
    OPEN_SITE();
    QString error;
    ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV_V2::BaseSchema(), error));
    cnx->RefreshTables();
    detect();
    auto trm = std::make_unique<TMajSLV_V2>(record("TRM"));
    failOn("SLV=");
    step(*trm, 2, &TMajSLV_V2::UpdateToVersion2, 2);
    EXPECT_EQ(versions("TRM"), "02.00.00/01");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'SLV_%'"), 2);
    failOn({});
    detect();
    trm = std::make_unique<TMajSLV_V2>(record("TRM"));
    // The police and scheduling rights it removes are named: a warning.
    step(*trm, 2, &TMajSLV_V2::UpdateToVersion2, 1);
    EXPECT_EQ(versions("TRM"), "02.01.00/02");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'TRM_%'"), 2);
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'AGENT'").left(9), "TRM=ADMIN");
    EXPECT_EQ(versions("VQO"), "01.00.00/01");
}

TEST_P(TrmUpdater, OrdersWithoutTheReportsTableStillReachSeven) {
    OPEN_SITE();
    QString error;
    ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV_V2::BaseSchema(), error));
    exec("DROP TABLE GPM_ETATS");
    exec("UPDATE APPLI SET VERSION_PRG = '02.06.00', VERSION_BD = '06' WHERE APPLI_AP = 'TRM'");
    detect();
    auto trm = std::make_unique<TMajSLV_V2>(record("TRM"));
    step(*trm, 7, &TMajSLV_V2::UpdateToVersion7);
    EXPECT_TRUE(hasTable("OC_ARRETE"));
    const TMajRow* key = findRow("FK_NUM_ED");
    if (postgres()) {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Status, 2); // a warning on its own row
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TrmUpdater, KALMORA_ENGINES);

TEST(TrmStatements, EachEngineItsForm) {
    const QStringList oracle = TMajSLV_V2::RightsMoveStatements(ado::tbOracle);
    EXPECT_EQ(oracle[0], "update groupes set GR_GR = replace(rtrim(GR_GR, ' '), 'SLV_', "
                         "'TRM_')where GR_GR like 'SLV_%'");
    EXPECT_EQ(oracle[2], "update utilis set dr_ut = replace(rtrim(dr_ut, ' '), 'SLV=', "
                         "'TRM=')where dr_ut like '%SLV=%'");
    EXPECT_EQ(oracle[4], "update oc_article set oc_article.MODE_CALCUL=1 , "
                         "oc_article.ID_UNITE_PROG=-1");
    const QStringList access = TMajSLV_V2::RightsMoveStatements(ado::tbAccess);
    EXPECT_EQ(access[3], "update elements set APPLI_NI = replace(rtrim(APPLI_NI), 'SLV_', "
                         "'TRM_')where APPLI_NI like 'SLV_%'");
    EXPECT_EQ(access[5], "update oc_item set MODE_CALCUL=1 , ID_UNITE_PROG=-1");
    EXPECT_EQ(TMajSLV_V2::RightsMoveStatements(ado::tbMySql)[1],
              "update groupes set EL_GR = replace(rtrim(EL_GR), 'SLV_', 'TRM_')where EL_GR "
              "like 'SLV_%'");
}
