// The host's locations and a restricted user's map on a PostgreSQL site database of the
// throw-away server.
#include "DivisionCountersCheck.h"
#include "KalmoraTestSupport.h"
#include "RestrictedUserCheck.h"
#include "URoutingWorkManager.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QUuid>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Creates the fixture tables, fills them and returns an ADO-style connection string for the same
// database, which LoadedMap then opens by itself. The Qt connection used for filling gets a random
// UUID as its name, so it cannot clash with another one in the process.
QString filledDatabase(const kalmora::test::ServerSettings& s) {
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of db before removeDatabase is called. Qt warns that a
        // connection is still in use, and leaves it broken, if a QSqlDatabase copy outlives that
        // call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        EXPECT_TRUE(db.open());
        fixture::createTables(db, QStringLiteral("postgres"), true);
        fixture::fillRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // arg() fills the lowest numbered places first: host and database take %1 and %2, the port
    // takes %3, and user and password take %4 and %5. The order of the three calls therefore
    // matters.
    return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3;"
                          "User ID=%4;Password=%5")
        .arg(s.host, s.database)
        .arg(s.port)
        .arg(s.user, s.password);
}

} // namespace

// After the reload nothing of D1 may show, while D2 must still count one bad location. This second
// check proves that the restriction hides one division and has not simply emptied the map.
TEST(MapWorksPostgres, RestrictedUserSeesNothingOfHisZonesAfterAReload) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapworks"));
    LoadedMap m({}, {}, filledDatabase(db));
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    restrictToD1AndReload(m);
    expectNothingOfD1(m);
    EXPECT_EQ(m.control.getNbBadEmplInZone(QStringLiteral("D2"), QStringLiteral("D2")), 1);
}

// Runs the shared D1 counter checks against PostgreSQL, with no restriction placed on the user
// first.
TEST(MapWorksPostgres, EveryCounterOfADivisionCountsItsClassesOnly) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapworks"));
    LoadedMap m({}, {}, filledDatabase(db));
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    expectEveryCounterOfD1(m);
}

// Follows a selection and then a works zone through its whole life: drawn with the mouse, given a
// code, read back from the server over a separate connection, and deleted.
TEST(MapWorksPostgres, AffEmplAndAZoneStoredInTheSiteDatabase) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto settings = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapworks"));
    LoadedMap m({}, {}, filledDatabase(settings));
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    struct Case {
        const char* ids;
        bool result;
        int selected;
    };
    // The calls share one map, so the order counts: three known ids select 3 shapes, then the
    // empty list succeeds and leaves 0 selected. An unknown id gives false and selects nothing.
    for (const Case& c : {Case{"CIM1/A/1,CIM1/A/2,CIM1/B/3", true, 3}, Case{"", true, 0},
                          Case{"CIM1/Z/99", false, 0}}) {
        EXPECT_EQ(m.control.affEmpl(QString::fromLatin1(c.ids), QStringLiteral("0"), false, 0),
                  c.result);
        EXPECT_EQ(m.control.getLayerByType(0)->getSelectedIds().size(), c.selected) << c.ids;
    }
    // A zone given by the store's own layer: created, stamped, then dropped again.
    m.control.drawWorkMode(true, -1, 2, true);
    QVLayerCarto* works = m.control.getLayerByType(80);
    // The zone is drawn from the extent of one plot, so the test needs no fixed map coordinates.
    const gis::TGIS_Extent a1 =
        m.control.getLayerByType(0)->getdictUids().value(QStringLiteral("CIM1/A/1"))->Extent();
    m.control.toolBar()->tBtnCreate->click();
    // Three corners set 0.5 inside the plot's extent make a triangle that stays within it. That is
    // why the location list further down is expected to hold CIM1/A/1 alone.
    const QList<gis::TGIS_Point> points{gis::GisPoint(a1.XMin + 0.5, a1.YMin + 0.5),
                                        gis::GisPoint(a1.XMin + 0.5, a1.YMax - 0.5),
                                        gis::GisPoint(a1.XMax - 0.5, a1.YMax - 0.5)};
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p = m.viewer()->MapToScreen(points[i]);
        m.press(p);
        m.release(p);
        // The clock is moved by hand. Steps of 2000 keep the first points apart as single clicks;
        // after the last point it moves by 100 and the same spot is pressed again, which ends the
        // drawing.
        m.now += i + 1 < points.size() ? 2000 : 100;
        if (i + 1 == points.size()) {
            m.press(p);
            m.release(p);
        }
    }
    EXPECT_EQ(m.of(7037).size(), 1);
    // The new zone is still filed under -1, the code given to drawWorkMode. actualizeWorkCode
    // below replaces it by 21 and sets the value 4, which the first SQL count looks for.
    EXPECT_EQ(m.control.getNbWorkZoneForId(-1), 1);
    QString in, out;
    ASSERT_TRUE(m.control.getEmplForWorkZone(in, out));
    EXPECT_EQ(in, QStringLiteral("CIM1/A/1"));
    m.control.actualizeWorkCode(21, 4);
    // Counts rows through a fresh connection, so it sees what the server has really stored and not
    // what the map holds in memory. n stays -1 when the query gives no row, a value that none of
    // the expected counts can match.
    auto count = [&](const char* where) {
        const QString name = QUuid::createUuid().toString();
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setDatabaseName(settings.database);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT COUNT(*) FROM \"KM_COUCHE_TRAV\" WHERE ") +
                   QString::fromLatin1(where));
            if (q.next())
                n = q.value(0).toInt();
            else
                ADD_FAILURE() << q.lastError().text().toStdString()
                              << db.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
        return n;
    };
    EXPECT_EQ(count("\"CD_T\" = 21 AND \"PRATICABLE\" = 4"), 1);
    EXPECT_TRUE(m.control.deleteWorkZone(21));
    // The condition 1 = 1 matches any row, so the table must be empty. The next check asks the
    // same of the layer in memory.
    EXPECT_EQ(count("1 = 1"), 0);
    EXPECT_EQ(works->getOriginalLayer()->GetShapeCount(), 0);
}

// ---------------------------------------------------------------- works on the path network

TEST(RoutingWorksPostgres, WorksInProgressAndTheirLocationsInASchema) {
    // Two works are stored in a schema of their own. Work 1 began yesterday and is planned to end
    // tomorrow; work 2 ended seven days ago and must not be listed.
    KALMORA_REQUIRE_POSTGRES(server);
    const auto s = kalmora::test::createPostgresDatabase(server, QStringLiteral("routeworks"));
    const QString name = QUuid::createUuid().toString();
    const QDate today = QDate::currentDate();
    // Dates are written relative to today as yyyyMMdd text, so the rows keep their meaning
    // whatever day the test runs.
    auto d = [&](int offset) { return today.addDays(offset).toString("yyyyMMdd"); };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql :
             {QStringLiteral("CREATE SCHEMA cim"),
              QStringLiteral("CREATE TABLE cim.KM_TRAV (CD_T NUMERIC(10), DT_DEB_T VARCHAR(8), HR_DEB_T VARCHAR(4), "
                             "DT_DEB_PREV_T VARCHAR(8), HR_DEB_PREV_T VARCHAR(4), DT_FIN_T VARCHAR(8), "
                             "HR_FIN_T VARCHAR(4), DT_FIN_PREV_T VARCHAR(8), HR_FIN_PREV_T VARCHAR(4))"),
              QStringLiteral("CREATE TABLE cim.KM_CARTO_TRAV (CD_T NUMERIC(10), ID_CARTO_EMPL VARCHAR(150), "
                             "IMPACTE_TRAV CHAR(1))"),
              QStringLiteral("INSERT INTO cim.KM_TRAV (CD_T, DT_DEB_T, HR_DEB_T, DT_FIN_PREV_T, HR_FIN_PREV_T) "
                             "VALUES (1, '%1', '0800', '%2', '1800')").arg(d(-1), d(1)),
              QStringLiteral("INSERT INTO cim.KM_TRAV (CD_T, DT_DEB_T, HR_DEB_T, DT_FIN_T, HR_FIN_T) "
                             "VALUES (2, '%1', '0800', '%2', '1800')").arg(d(-20), d(-7)),
              QStringLiteral("INSERT INTO cim.KM_CARTO_TRAV VALUES (1, 'CIM1/A/1', '1'), (1, 'CIM1/A/3', '0'), "
                             "(2, 'CIM1/A/9', '1')")})
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    const QString connection = QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                                              "Port=%3;User ID=%4;Password=%5")
                                   .arg(s.host, s.database)
                                   .arg(s.port)
                                   .arg(s.user, s.password);
    RoutingWorkManager works;
    works.initRoutingWorkManager(connection, QStringLiteral("cim"), true);
    // The time is a day count from 30 December 1899, the OLE automation date, and the added 0.5
    // makes it noon of today.
    const double now = double(QDate(1899, 12, 30).daysTo(today)) + 0.5;
    const QStringList codes = works.getListAvailableCode(now, 30);
    EXPECT_EQ(codes, QStringList{QStringLiteral("1")});
    gis::TGIS_LayerVector zones;
    zones.AddField(QStringLiteral("CD_T"), gis::gisFieldTypeNumber, 10);
    zones.AddField(QStringLiteral("PRATICABLE"), gis::gisFieldTypeNumber, 4);
    gis::TGIS_Shape* z = zones.CreateShape(gis::gisShapeTypePolygon);
    z->AddPart();
    // The first point is repeated at the end to close the unit square.
    for (auto p : {gis::TGIS_Point{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}})
        z->AddPoint(p);
    z->SetField(QStringLiteral("CD_T"), 1);
    z->SetField(QStringLiteral("PRATICABLE"), 5);
    // Of the three stored locations one remains: CIM1/A/3 carries the impact flag 0 and CIM1/A/9
    // belongs to work 2. Its value 5 comes from the PRATICABLE field of the zone with the same
    // work code.
    const TMaskDict places = works.getListEmplInWork(zones, codes);
    ASSERT_EQ(places.keys(), QStringList{QStringLiteral("CIM1/A/1")});
    ASSERT_TRUE(places.first());
    EXPECT_EQ(places.first()->getValue(), 5);
}
