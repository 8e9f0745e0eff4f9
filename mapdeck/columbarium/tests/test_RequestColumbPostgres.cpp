// The columbarium requests on a database of the throw-away PostgreSQL server.
#include "KalmoraTestSupport.h"
#include "RequestColumbChecks.h"

#include <QUuid>

namespace {

struct PgDb {
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    kalmora::test::ServerSettings s;
    explicit PgDb(const kalmora::test::ServerSettings& server)
        : s(kalmora::test::createPostgresDatabase(server, "colomb")) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        db.open();
        mapdeck::fixture::createTables(db, "postgres", true);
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

TEST(RequestColumbPostgres, ClassesZonesWorksAndRepeatedIds) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server);
    columbarium_checks::checkClassesZonesAndWorks(pg.db, pg.connection());
}

TEST(RequestColumbPostgres, IdsGoOutFiveHundredAStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    PgDb pg(server);
    columbarium_checks::checkSlices(pg.db, pg.connection());
}
