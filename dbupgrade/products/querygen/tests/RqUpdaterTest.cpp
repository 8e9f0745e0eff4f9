// The query generator's updater: its install from 00, the clean-up of the entries of kind 'G',
// a LOB conversion that fails keeping the product below version 3, and the keys of version 4.
#include "ProductFixture.h"
#include "UMajQuerydesk.h"

using namespace dbupgrade;

// Most tests here drive the steps one by one through step(), whose last argument is the result
// expected from the step, so they can alter the tables between two versions.
class RqUpdater : public ProductFixture {
protected:
    // Detection runs before the record is fetched. Both versions are then forced to zero whatever
    // was detected; a test that starts later overwrites DbVersion afterwards.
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
    EXPECT_EQ(TMajQuerydesk::InstallIfAbsent(globals->run()), 0)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
    EXPECT_EQ(headings(),
              QStringList({"querydeskV2", "Initialisation du querydesk version 1",
                           "Mise à jour vers la version 2", "Mise à jour vers la version 3",
                           "Mise à jour vers la version 4"}));
    // Each step leaves its own numbered script, from querydeskV2_1.sql to querydeskV2_4.sql.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(scriptExists(QString("querydeskV2_%1.sql").arg(n))) << n;
    EXPECT_TRUE(hasColumn("RQ_FIC", "CONCEPTION_ENT"));
    // The second insert of number 1 has to be refused, which shows that the key of step 4 is
    // really in the table and not just logged.
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 1)");
    EXPECT_ANY_THROW(exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 1)"));
    // Present now: a second call of the run does nothing.
    const int rows = log.Count();
    EXPECT_EQ(TMajQuerydesk::InstallIfAbsent(globals->run()), 0);
    EXPECT_EQ(log.Count(), rows);
}

// The numbers go in as 9, 5, 12, so keeping the first row inserted would leave 9 and fail; the
// smallest, 5, is expected. The R entries 20 and 21 lie above 5 and would vanish too if the kind
// were not tested.
TEST_P(RqUpdater, StepTwoKeepsTheFirstEntryOfKindG) {
    OPEN_SITE(OlderRightsLayout);
    auto rq = atVersion0();
    step(*rq, 1, &TMajQuerydesk::UpdateToVersion1);
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 9);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 5);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 12);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 20);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 21)");
    // The entries that go are named: a warning.
    step(*rq, 2, &TMajQuerydesk::UpdateToVersion2, 1);
    EXPECT_EQ(count("RQ_FIC", "TYP_ENT = 'G'"), 1);
    EXPECT_EQ(number("SELECT ID_ENT FROM RQ_FIC WHERE TYP_ENT = 'G'"), 5);
    EXPECT_EQ(count("RQ_FIC", "TYP_ENT = 'R'"), 2);
    step(*rq, 3, &TMajQuerydesk::UpdateToVersion3);
    step(*rq, 4, &TMajQuerydesk::UpdateToVersion4);
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
}

TEST_P(RqUpdater, AFailedConversionIsNotRecordedAndFailedCleanUpAndKeysWarn) {
    // A site whose report table lacks its report column and holds a duplicate entry number.
    OPEN_SITE(QString(OlderRightsLayout) +
              ";CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), "
              "STD_ETA NUMERIC(1))");
    auto rq = atVersion0();
    // RQ_ETA exists already, so this step creates RQ_FIC alone and the missing ETA_ETA column
    // stays missing until step 3 needs it.
    step(*rq, 1, &TMajQuerydesk::UpdateToVersion1);
    exec("INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 3);"
         "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('R', 3)");
    // Makes the statements matching this pattern fail. It is lifted before step 3, so that the
    // error there comes from the missing column alone.
    failOn("DELETE FROM .*RQ_FIC");
    step(*rq, 2, &TMajQuerydesk::UpdateToVersion2, 1);
    failOn({});
    // The report column is missing: an error, and the product stays at version 2.
    step(*rq, 3, &TMajQuerydesk::UpdateToVersion3, 2);
    // Checked both on the updater object and in the recorded versions: neither may move past step
    // 2.
    EXPECT_EQ(rq->DbVersion, "02");
    EXPECT_EQ(versions("RQ"), "02.02.00/02");
    exec(postgres() ? "ALTER TABLE RQ_ETA ADD ETA_ETA BYTEA"
                    : "ALTER TABLE RQ_ETA ADD ETA_ETA BLOB");
    // The column was added by plain SQL, outside the updater, so the connection has to read its
    // tables again before the step is retried.
    cnx->RefreshTables();
    step(*rq, 3, &TMajQuerydesk::UpdateToVersion3);
    // The duplicate entry number keeps its key out: a warning.
    step(*rq, 4, &TMajQuerydesk::UpdateToVersion4, 1);
    EXPECT_EQ(versions("RQ"), "02.04.00/04");
    // The refused key costs no data: both rows numbered 3 are still there.
    EXPECT_EQ(count("RQ_FIC"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RqUpdater, KALMORA_ENGINES);

// The install's DDL on the kinds that keep storage clauses, from script-only mode.
class RqGolden : public RqUpdater {};

// The expected texts are matched character for character, doubled spaces included, so a change in
// how the statement is assembled shows up here even when the SQL means the same.
TEST_P(RqGolden, CreateStatementsOfEachKind) {
    struct Case {
        ado::TTypeBase Kind;
        const char* Reports;
    };
    const Case cases[] = {
        {ado::tbOracle, "CREATE TABLE RQ_ETA ( ID_ETAT NUMBER(10) NOT NULL,ID_REQ NUMBER(10) ,"
                        "DEF_ETA NUMBER(1) ,STD_ETA NUMBER(1) ,NOM_ETA VARCHAR2(100) ,IMP_ETA "
                        "VARCHAR2(50) ,BAC_ETA VARCHAR2(50) ,NBEX_ETA NUMBER(2) ,ETA_ETA BLOB  ) "
                        "TABLESPACE DATA  STORAGE (  INITIAL 10K NEXT 10K PCTINCREASE 0);"},
        {ado::tbSQLServer, "CREATE TABLE RQ_ETA ( ID_ETAT NUMERIC(10) NOT NULL,ID_REQ "
                           "NUMERIC(10) ,DEF_ETA NUMERIC(1) ,STD_ETA NUMERIC(1) ,NOM_ETA "
                           "VARCHAR(100) ,IMP_ETA VARCHAR(50) ,BAC_ETA VARCHAR(50) ,NBEX_ETA "
                           "NUMERIC(2) ,ETA_ETA IMAGE  );"},
        {ado::tbAccess, "CREATE TABLE RQ_ETA ( ID_ETAT DOUBLE NOT NULL,ID_REQ DOUBLE ,DEF_ETA "
                        "INTEGER ,STD_ETA INTEGER ,NOM_ETA TEXT(100) ,IMP_ETA TEXT(50) ,BAC_ETA "
                        "TEXT(50) ,NBEX_ETA INTEGER ,ETA_ETA IMAGE  );"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        ASSERT_TRUE(open(OlderRightsLayout, c.Kind));
        // Set for all three kinds, yet only the Oracle text carries TABLESPACE and STORAGE; the
        // other two expected texts end right after the columns.
        cnx->TableTablespace = "DATA";
        scriptOnly = true;
        auto rq = atVersion0();
        // The whole chain runs, but only the script of step 1, where RQ_ETA is created, is
        // compared.
        rq->RunUpdate();
        const QString s = script("querydeskV2_1.sql");
        EXPECT_TRUE(s.contains(c.Reports)) << s.toStdString();
        // Switched off again before the next kind opens its site.
        scriptOnly = false;
    }
}

// One engine is enough, since the kind is given to open() and only generated text is compared.
INSTANTIATE_TEST_SUITE_P(Text, RqGolden, ::testing::Values(Engine::SQLite), EngineName);

TEST_P(RqUpdater, StepFourFindsTheKeysASiteHasAlready) {
    // The tables as a site holds them: their keys and index are there.
    OPEN_SITE(QString(OlderRightsLayout) +
              ";CREATE TABLE RQ_FIC (TYP_ENT VARCHAR(1), ID_ENT NUMERIC(10) NOT NULL, "
              "CONSTRAINT PK_RQ_FIC PRIMARY KEY (ID_ENT));"
              "CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), "
              "CONSTRAINT PK_RQ_ETA PRIMARY KEY (ID_ETAT));"
              "CREATE INDEX IDX_ETA_ID_REQ ON RQ_ETA (ID_REQ)");
    auto rq = atVersion0();
    // Steps 1 to 3 are not run here, so the version just below step 4 is set by hand.
    rq->DbVersion = "03";
    step(*rq, 4, &TMajQuerydesk::UpdateToVersion4, 0);
    // The step returning 0 is not the whole check: no single log row may be an error either,
    // though a warning row is tolerated.
    for (const auto& r : log.Rows)
        EXPECT_LE(r.Status, 1) << r.Text.toStdString() << " "
                               << r.Details.join(" / ").toStdString();
}
