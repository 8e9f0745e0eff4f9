// The columbarium requests on a database of the throw-away PostgreSQL server.
#include "KalmoraTestSupport.h"
#include "RequestColumbChecks.h"
#include "MapdeckPostgresDb.h"

using PgDb = mapdeck::test::PostgresFixture;

TEST(RequestColumbPostgres, ClassesZonesWorksAndRepeatedIds) {
    // The macro comes first because it provides the server that the fixture is built on.
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server, "colomb", true);
    // The same checks run as on SQLite, so both databases must give the same answers.
    columbarium_checks::checkClassesZonesAndWorks(pg.db, pg.connection());
}

TEST(RequestColumbPostgres, IdsGoOutFiveHundredAStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server, "colomb", true);
    columbarium_checks::checkSlices(pg.db, pg.connection());
}
