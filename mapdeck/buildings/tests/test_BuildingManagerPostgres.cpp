// The building manager on a database of the throw-away PostgreSQL server.
#include "BuildingChecks.h"
#include "KalmoraTestSupport.h"

#include <QUuid>

namespace {

struct PgDb {
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    kalmora::test::ServerSettings s;
    explicit PgDb(const kalmora::test::ServerSettings& server)
        : s(kalmora::test::createPostgresDatabase(server, "bati")) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        db.open();
        mapdeck::fixture::createTables(db, "postgres", false);
    }
    ~PgDb() {
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(name);
    }
    QString connection() const {
        return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3;"
                              "User ID=%4;Password=%5")
            .arg(s.host, s.database)
            .arg(s.port)
            .arg(s.user, s.password);
    }
};

} // namespace

TEST(BuildingManagerPostgres, ComputesBuildingsAndLinksOnlyWhatWasComputed) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server);
    building_checks::checkComputationAndLinks(pg.db, pg.connection());
}

TEST(BuildingManagerPostgres, WritesFiveHundredIdsAStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server);
    building_checks::checkSlices(pg.db, pg.connection());
}

TEST(BuildingManagerPostgres, AFailedUpdateRollsBackAndAnswersFalse) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server);
    building_checks::checkFailureRollsBack(
        pg.db, pg.connection(),
        {"CREATE FUNCTION refuse_b2() RETURNS trigger AS $$ BEGIN IF NEW.ID_BATI = 'B2' THEN "
         "RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
         "CREATE TRIGGER refuse_b2 BEFORE UPDATE ON KM_CARTO_EMPL FOR EACH ROW EXECUTE FUNCTION refuse_b2()"});
}
