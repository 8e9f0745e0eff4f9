// The query generator's updater: its install from 00, the clean-up of the entries of kind 'G',
// the LOB conversions that only warn, and the keys of version 4.
#include "ProductFixture.h"
#include "UMajQuerydesk.h"

using namespace dbupgrade;

class RqUpdater : public ProductFixture {
protected:
    std::unique_ptr<TMajQuerydesk> atVersion0() {
        detect();
        auto rq = std::make_unique<TMajQuerydesk>(record("RQ"));
        rq->ProgramVersion = "00.00.00";
        rq->DbVersion = "00";
        return rq;
    }
};

TEST_P(RqUpdater, InstallsFromNothingInOneCall) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    EXPECT_EQ(TMajQuerydesk::InstallIfAbsent(), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
    EXPECT_EQ(headings(), QStringList({"querydeskV2", "Initialisation du querydesk version 1",
                                       "Mise à jour vers la version 2",
                                       "Mise à jour vers la version 3",
                                       "Mise à jour vers la version 4"}));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(scriptExists(QString("querydeskV2_%1.sql").arg(n))) << n;
    EXPECT_TRUE(hasColumn("RQ_FIC", "CONCEPTION_ENT"));
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 1)");
    EXPECT_ANY_THROW(exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 1)"));
    // Present now: a second call of the run does nothing.
    const int rows = log.Count();
    EXPECT_EQ(TMajQuerydesk::InstallIfAbsent(), 0);
    EXPECT_EQ(log.Count(), rows);
}

TEST_P(RqUpdater, StepTwoKeepsTheFirstEntryOfKindG) {
    OPEN_SITE(OlderRightsLayout);
    auto rq = atVersion0();
    step(*rq, 1, &TMajQuerydesk::UpdateToVersion1);
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 9);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 5);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 12);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 20);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 21)");
    step(*rq, 2, &TMajQuerydesk::UpdateToVersion2);
    EXPECT_EQ(count("RQ_FIC", "TYP_ENT = 'G'"), 1);
    EXPECT_EQ(number("SELECT ID_ENT FROM RQ_FIC WHERE TYP_ENT = 'G'"), 5);
    EXPECT_EQ(count("RQ_FIC", "TYP_ENT = 'R'"), 2);
    step(*rq, 3, &TMajQuerydesk::UpdateToVersion3);
    step(*rq, 4, &TMajQuerydesk::UpdateToVersion4);
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
}

TEST_P(RqUpdater, FailuresOfCleanUpConversionsAndKeysOnlyWarn) {
    // A site whose report table lacks its report column and holds a duplicate entry number.
    OPEN_SITE(QString(OlderRightsLayout) +
              ";CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), "
              "STD_ETA NUMERIC(1))");
    auto rq = atVersion0();
    step(*rq, 1, &TMajQuerydesk::UpdateToVersion1);
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 3);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 3)");
    failOn("DELETE FROM .*RQ_FIC");
    step(*rq, 2, &TMajQuerydesk::UpdateToVersion2, 1);
    failOn({});
    step(*rq, 3, &TMajQuerydesk::UpdateToVersion3, 1);
    step(*rq, 4, &TMajQuerydesk::UpdateToVersion4, 1);
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
    EXPECT_EQ(count("RQ_FIC"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RqUpdater, KALMORA_ENGINES);
