// The building manager on a database of the throw-away PostgreSQL server.
#include "BuildingChecks.h"
#include "KalmoraTestSupport.h"
#include "MapdeckPostgresDb.h"

using PgDb = mapdeck::test::PostgresFixture;

TEST(BuildingManagerPostgres, ComputesBuildingsAndLinksOnlyWhatWasComputed) {
    KALMORA_REQUIRE_POSTGRES(server);
    // The macro above supplies the name server used here. Each test builds its own fixture, so
    // rows and triggers are not carried from one check to the next.
    PgDb pg(server, "bati", false);
    building_checks::checkComputationAndLinks(pg.db, pg.connection());
}

TEST(BuildingManagerPostgres, WritesFiveHundredIdsAStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server, "bati", false);
    building_checks::checkSlices(pg.db, pg.connection());
}

TEST(BuildingManagerPostgres, AFailedUpdateRollsBackAndAnswersFalse) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server, "bati", false);
    // The function comes first because the trigger names it. RETURN NEW lets the other updates
    // through, while a row set to B2 raises an error, after which PostgreSQL accepts nothing more
    // in that transaction until it is rolled back.
    building_checks::checkFailureRollsBack(
        pg.db, pg.connection(),
        {"CREATE FUNCTION refuse_b2() RETURNS trigger AS $$ BEGIN IF NEW.ID_BATI = 'B2' THEN "
         "RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
         "CREATE TRIGGER refuse_b2 BEFORE UPDATE ON KM_CARTO_EMPL FOR EACH ROW EXECUTE FUNCTION refuse_b2()"});
}
