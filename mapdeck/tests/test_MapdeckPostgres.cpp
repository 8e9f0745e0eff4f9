// mapdeck.so loading the fixture project on a PostgreSQL database of the throw-away server.
#include "KalmoraTestSupport.h"
#include "MapdeckHost.h"
#include "MapdeckTestDb.h"

#include <QSqlDatabase>
#include <QUuid>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Each arg call fills the lowest markers still left: host and database take %1 and %2, the port
// %3, user and password %4 and %5. Reordering the calls would put values under the wrong keys.
QString pgConnection(const kalmora::test::ServerSettings& s) {
    return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3;"
                          "User ID=%4;Password=%5")
        .arg(s.host, s.database)
        .arg(s.port)
        .arg(s.user, s.password);
}

void fill(const kalmora::test::ServerSettings& s, bool withWorks) {
    // A fresh UUID keeps this connection apart from others in Qt's process-wide registry. The
    // inner block destroys db before removeDatabase runs, which expects no handle still using the
    // name.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        ASSERT_TRUE(db.open());
        fixture::createTables(db, QStringLiteral("postgres"), withWorks);
        fixture::fillRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TEST(MapdeckPostgres, ChargeCartoLoadsTheFixture) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapdeck"));
    fill(db, true);
    WorkDir work;
    const QString project = fixture::writeProject(work.file(QStringLiteral("projet")));
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(project, pgConnection(db)))) << host.error().toStdString();
    EXPECT_EQ(host.count(7026), 0);
    EXPECT_EQ(host.list("getCemeteryList"), QStringLiteral("CIM1"));
    // Split on commas so that a whole entry must match, not a part of a longer layer name.
    EXPECT_TRUE(host.list("getLayerList").split(QLatin1Char(',')).contains(QStringLiteral("KM_COUCHE_TRAV")));
}

TEST(MapdeckPostgres, MissingWorksTableIsReported) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapdeck"));
    // Passing false here is the one difference in setup from the test above, so the failed load
    // and the 7026 count of 1 instead of 0 come from it.
    fill(db, false);
    WorkDir work;
    const QString project = fixture::writeProject(work.file(QStringLiteral("projet")));
    Host host;
    ASSERT_TRUE(host.create());
    EXPECT_FALSE(host.load(mapParams(project, pgConnection(db))));
    EXPECT_EQ(host.count(7026), 1);
    // Compares the start alone; the wording after the colon is left open.
    EXPECT_TRUE(host.error().startsWith(QStringLiteral("Problème lors de l'ouverture de la couche KM_COUCHE_TRAV :")))
        << host.error().toStdString();
}
