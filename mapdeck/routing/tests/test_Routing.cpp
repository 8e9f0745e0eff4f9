// The kiosk's way to a location along the path network: arc filters and costs by transport
// mode, one-way and closed arcs, the retry without an end arc that cannot be reached, and the
// points handed to the host.
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "URouting.h"
#include "URoutingWorkManager.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace mapdeck;
using gis::TGIS_Point;

namespace {

// Kiosk K (100,50) on arc a; the location L (119..121, 89..91) at the end of d; b climbs to d,
// c and e go round by the west.
//
//   (90,80) --e-- (120,80)
//      |            |  d up to (120,88), then L
//      c            b
//      |            |
//   (90,50) --a-- (120,50)        K = (100,50) on a
struct Cemetery {
    gis::TGIS_LayerVector routes, places;
    TRouting routing;
    Cemetery() {
        routes.AddField("ID_ROUTE", gis::gisFieldTypeString, 10);
        routes.AddField("PRATIC", gis::gisFieldTypeNumber, 4);
        routes.AddField("SENS", gis::gisFieldTypeNumber, 2);
        arc("a", {{90, 50}, {120, 50}});
        arc("b", {{120, 50}, {120, 80}});
        arc("c", {{90, 50}, {90, 80}});
        arc("e", {{90, 80}, {120, 80}});
        arc("d", {{120, 80}, {120, 88}});
        places.AddField("ID_CARTO", gis::gisFieldTypeString, 20);
        gis::TGIS_Shape* l = places.CreateShape(gis::gisShapeTypePolygon);
        l->AddPart();
        for (auto p : {TGIS_Point{119, 89}, {119, 91}, {121, 91}, {121, 89}, {119, 89}})
            l->AddPoint(p);
        l->SetField("ID_CARTO", QStringLiteral("CIM1/A/1"));
        routing.initRouting(nullptr, {100, 50}, &routes, &places, "ID_CARTO", "ID_ROUTE", 3, "PRATIC", "SENS");
    }
    gis::TGIS_Shape* arc(const char* id, std::vector<TGIS_Point> pts) {
        gis::TGIS_Shape* s = routes.CreateShape(gis::gisShapeTypeArc);
        s->AddPart();
        for (const auto& p : pts)
            s->AddPoint(p);
        s->SetField("ID_ROUTE", QString::fromLatin1(id));
        s->SetField("PRATIC", 0);
        s->SetField("SENS", 0);
        return s;
    }
    gis::TGIS_Shape* find(const char* id) {
        return routes.FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_ROUTE = '%1'").arg(QLatin1String(id)));
    }
    std::vector<TGIS_Point> way(int mode, bool oneWay, int nbType = 4) {
        if (!routing.calculateRoute(mode, "CIM1/A/1", oneWay, nbType, false))
            return {};
        return routing.routePoints();
    }
};

} // namespace

TEST(Routing, FiltersAndCostsFollowTheTransportMode) {
    Cemetery c;
    struct Case {
        int nbType, mode;
        QString filter;
    } filters[] = {
        {4, 1, "PRATIC IN (0,2,4,6,8,10,12,14)"},
        {2, 3, "PRATIC IN (0,1,2)"},
        {4, 0, ""},
        {0, 3, "PRATIC IN (0,3,11,10,9,2)"},
        {101, 3, "PRATIC IN (0,3,11,10,9,2)"}, // above 100: the built-in modes
        {0, 2, "PRATIC IN (12,0,13,9)"},
        {0, 7, ""},
    };
    for (const Case& f : filters) {
        c.routing.setTransport(f.mode, f.nbType, false);
        EXPECT_EQ(c.routing.arcFilter(f.mode), f.filter) << f.nbType << "/" << f.mode;
    }
    // With the built-in modes a one-way arc (1) is one-way in modes 3 and 4 only; mask bit 2
    // closes it in mode 2; a work closes it in mode 1.
    gis::TGIS_Shape* b = c.find("b");
    b->SetField("SENS", 1);
    b->SetField("PRATIC", 2);
    struct Cost {
        int mode;
        double cost, reverse;
    } costs[] = {{1, 30, 30}, {2, -1, -1}, {3, 30, -1}, {4, 30, -1}, {5, 30, 30}};
    for (const Cost& k : costs) {
        c.routing.setTransport(k.mode, 0, false);
        double cost = 0, reverse = 0;
        c.routing.linkCost(*b, cost, reverse);
        EXPECT_EQ(cost, k.cost) << k.mode;
        EXPECT_EQ(reverse, k.reverse) << k.mode;
    }
    c.routing.setArcsInWork({{QString::number(b->Uid()), 1}});
    c.routing.setTransport(1, 0, false);
    double cost = 0, reverse = 0;
    c.routing.linkCost(*b, cost, reverse);
    EXPECT_EQ(cost, -1);
    // Bit masks: closed when the arc's mask holds every bit of the mode; mode 0 only by works.
    c.routing.setArcsInWork({});
    b->SetField("PRATIC", 6);
    for (auto [mode, closed] : {std::pair{2, true}, {6, true}, {1, false}, {3, false}, {0, false}}) {
        c.routing.setTransport(mode, 4, false);
        c.routing.linkCost(*b, cost, reverse);
        EXPECT_EQ(cost == -1, closed) << mode;
    }
}

TEST(Routing, OneWayAndClosedArcsAndTheRetry) {
    Cemetery c;
    // The direct way: the kiosk's access (K to a's end), b, then d up to the foot below L.
    const std::vector<TGIS_Point> direct{{100, 50}, {120, 50}, {120, 80}, {120, 88}};
    EXPECT_EQ(c.way(1, true), direct);
    EXPECT_EQ(c.routing.routeLayer()->GetShapeCount(), 4) << "the arc b, d's part, the access and the end mark";
    // b may only be walked down: round by the west when one-way rules apply.
    c.find("b")->SetField("SENS", 2);
    const std::vector<TGIS_Point> round{{100, 50}, {90, 50}, {90, 80}, {120, 80}, {120, 88}};
    EXPECT_EQ(c.way(1, true), round);
    EXPECT_EQ(c.way(1, false), direct);
    // Closed to pushchairs (mask 2) while open on foot.
    c.find("b")->SetField("SENS", 0);
    c.find("b")->SetField("PRATIC", 2);
    EXPECT_EQ(c.way(2, true), round);
    EXPECT_EQ(c.way(1, true), direct);
    const gis::TGIS_Extent e = c.routing.getRouteExtent();
    EXPECT_EQ(e.XMin, 100);
    EXPECT_EQ(e.YMax, 88);

    // An island right beside L is the nearest arc: it cannot be reached, so the route is tried
    // once more without it.
    c.find("b")->SetField("PRATIC", 0);
    c.arc("i", {{121.5, 89}, {121.5, 91}});
    EXPECT_EQ(c.way(1, true), direct);
    // Without d, the retry finds no arc near L.
    c.routes.Delete(c.find("d")->Uid());
    EXPECT_TRUE(c.way(1, true).empty());
    EXPECT_FALSE(c.routing.calculateRoute(1, "CIM1/Z/9", true, 4, false)) << "no such place";
}

// Two arcs near L: t above it (0.8 away) and d below (about 1.4). The nearer wins unless the
// way from it to L's centre crosses another location and the next one crosses fewer.
TEST(Routing, TheEndArcAvoidsCrossingOtherLocations) {
    struct Case {
        bool blocker;
        TGIS_Point end;
    } cases[] = {{false, {120, 91.8}}, {true, {120, 88}}};
    for (const Case& k : cases) {
        Cemetery c;
        c.arc("u", {{120, 80}, {123, 80}, {123, 91.8}});
        c.arc("t", {{117, 91.8}, {123, 91.8}});
        if (k.blocker) {
            gis::TGIS_Shape* b = c.places.CreateShape(gis::gisShapeTypePolygon);
            b->AddPart();
            for (auto p : {TGIS_Point{119.8, 91.2}, {119.8, 91.6}, {120.2, 91.6}, {120.2, 91.2}, {119.8, 91.2}})
                b->AddPoint(p);
            b->SetField("ID_CARTO", QStringLiteral("CIM1/A/2"));
        }
        const auto way = c.way(1, true);
        ASSERT_FALSE(way.empty()) << k.blocker;
        EXPECT_NEAR(way.back().X, k.end.X, 1e-9) << k.blocker;
        EXPECT_NEAR(way.back().Y, k.end.Y, 1e-9) << k.blocker;
    }
}

TEST(Routing, ThePointsForTheHostFitA256Square) {
    Cemetery c;
    EXPECT_EQ(c.routing.getlistPointsFromPath(0, gis::GisExtent(0, 0, 200, 100)), QString()) << "before a route";
    ASSERT_FALSE(c.way(1, true).empty());
    // The window (0,0)-(200,100) becomes the square (0,-50)-(200,150): K (100,50) is "-128,128".
    const QStringList values = c.routing.getlistPointsFromPath(0, gis::GisExtent(0, 0, 200, 100)).split(',');
    ASSERT_EQ(values.size(), 8);
    EXPECT_EQ(values.mid(0, 2), (QStringList{"-128", "128"}));
    EXPECT_EQ(values.mid(6, 2), (QStringList{"-79", "154"})); // (120,88)
    // A long winding end arc is simplified down to the asked number of points.
    Cemetery w;
    std::vector<TGIS_Point> wiggle{{120, 50}};
    for (int i = 1; i < 250; ++i)
        wiggle.push_back({120 + (i % 2 ? 0.3 : -0.3), 50 + i * 0.15});
    w.routes.Delete(w.find("b")->Uid());
    w.routes.Delete(w.find("d")->Uid());
    w.arc("wiggle", wiggle);
    ASSERT_FALSE(w.way(1, true).empty());
    EXPECT_GT(w.routing.routePoints().size(), 100u);
    const QStringList simplified = w.routing.getlistPointsFromPath(0, gis::GisExtent(0, 0, 200, 100)).split(',');
    EXPECT_LE(simplified.size(), 200);
    EXPECT_GE(simplified.size(), 4);
}

// ---------------------------------------------------------------- works on the path network

namespace {

double days(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d)) + 0.5; // noon
}

// Works 1 (since yesterday, planned to end tomorrow), 2 (ended last week), 3 (no end, starts
// next month) and their locations, in a SQLite base.
struct WorksBase {
    QTemporaryDir dir;
    QString connection;
    WorksBase() {
        const QString path = dir.filePath("travaux.db");
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec("CREATE TABLE KM_TRAV (CD_T NUMERIC(10), DT_DEB_T VARCHAR(8), HR_DEB_T VARCHAR(4), "
                               "DT_DEB_PREV_T VARCHAR(8), HR_DEB_PREV_T VARCHAR(4), DT_FIN_T VARCHAR(8), "
                               "HR_FIN_T VARCHAR(4), DT_FIN_PREV_T VARCHAR(8), HR_FIN_PREV_T VARCHAR(4))"));
            EXPECT_TRUE(q.exec("CREATE TABLE KM_CARTO_TRAV (CD_T NUMERIC(10), ID_CARTO_EMPL VARCHAR(150), "
                               "IMPACTE_TRAV CHAR(1))"));
            const QDate today = QDate::currentDate();
            auto d = [&](int offset) { return today.addDays(offset).toString("yyyyMMdd"); };
            const QVariant none;
            struct Row {
                int code;
                QVariant start, end, plannedEnd;
            } rows[] = {{1, d(-1), none, d(1)}, {2, d(-20), d(-7), none}, {3, none, none, none}};
            for (const Row& r : rows) {
                q.prepare("INSERT INTO KM_TRAV (CD_T, DT_DEB_T, HR_DEB_T, DT_DEB_PREV_T, DT_FIN_T, HR_FIN_T, "
                          "DT_FIN_PREV_T, HR_FIN_PREV_T) VALUES (?, ?, '0800', ?, ?, '1800', ?, '1800')");
                for (const QVariant& v : {QVariant(r.code), r.start, r.code == 3 ? QVariant(d(30)) : none, r.end,
                                          r.plannedEnd})
                    q.addBindValue(v);
                EXPECT_TRUE(q.exec());
            }
            for (auto [code, id, impact] : {std::tuple{1, "CIM1/A/1", "1"}, {2, "CIM1/A/9", "1"},
                                            {3, "CIM1/A/2", "1"}, {1, "CIM1/A/3", "0"}}) {
                q.prepare("INSERT INTO KM_CARTO_TRAV VALUES (?, ?, ?)");
                q.addBindValue(code);
                q.addBindValue(QString::fromLatin1(id));
                q.addBindValue(QString::fromLatin1(impact));
                EXPECT_TRUE(q.exec());
            }
        }
        QSqlDatabase::removeDatabase(name);
        connection = "Provider=SQLite;Data Source=" + path;
    }
};

} // namespace

TEST(RoutingWorks, WorksInProgressCloseTheirArcsAndLocations) {
    WorksBase base;
    RoutingWorkManager works;
    works.initRoutingWorkManager(base.connection, "", true);
    const double now = days(QDate::currentDate());
    QStringList codes = works.getListAvailableCode(now, 30);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"1", "3"}));

    // The zone of work 1 lies over arc b and closes it on foot (mask 1); work 2's zone is over.
    Cemetery c;
    gis::TGIS_LayerVector zones;
    zones.AddField("CD_T", gis::gisFieldTypeNumber, 10);
    zones.AddField("PRATICABLE", gis::gisFieldTypeNumber, 4);
    for (auto [code, x] : {std::pair{1, 118.0}, {2, 88.0}}) {
        gis::TGIS_Shape* z = zones.CreateShape(gis::gisShapeTypePolygon);
        z->AddPart();
        for (auto p : {TGIS_Point{x, 60}, {x, 70}, {x + 4, 70}, {x + 4, 60}, {x, 60}})
            z->AddPoint(p);
        z->SetField("CD_T", code);
        z->SetField("PRATICABLE", 1);
    }
    const TMaskDict arcs = works.getListArcInWork(c.routes, zones, codes);
    ASSERT_EQ(arcs.size(), 1);
    EXPECT_EQ(arcs.firstKey(), QString::number(c.find("b")->Uid()));
    EXPECT_EQ(arcs.first()->getValue(), 1);
    const TMaskDict places = works.getListEmplInWork(zones, codes);
    EXPECT_EQ(places.keys(), (QStringList{"CIM1/A/1", "CIM1/A/2"}));
    ASSERT_TRUE(places.value("CIM1/A/1"));
    EXPECT_EQ(places.value("CIM1/A/1")->getValue(), 1);
    EXPECT_FALSE(places.value("CIM1/A/2")) << "no zone of work 3";
    EXPECT_TRUE(works.getListArcInWork(c.routes, zones, {}).isEmpty());

    // The route on foot goes round the work; by car (mode 2) the work does not close b.
    TRouting routing;
    routing.initRoutingWithWork(nullptr, {100, 50}, &c.routes, &c.places, "ID_CARTO", "ID_ROUTE", 3, "PRATIC",
                                "SENS", &zones, 30, base.connection, "");
    routing.clock = [now] { return now; };
    ASSERT_TRUE(routing.calculateRoute(1, "CIM1/A/1", true, 4, true));
    EXPECT_EQ(routing.routePoints(), (std::vector<TGIS_Point>{{100, 50}, {90, 50}, {90, 80}, {120, 80}, {120, 88}}));
    EXPECT_TRUE(routing.getDIdCartoAccess().contains("CIM1/A/1"));
    ASSERT_TRUE(routing.calculateRoute(2, "CIM1/A/1", true, 4, true));
    EXPECT_EQ(routing.routePoints().size(), 4u);
}

// A kiosk away from the main database reads the kiosk-side copies: codes in ID_T, locations in
// ID_CARTO_E and IMPACTE_E, an empty end date meaning none.
TEST(RoutingWorks, AKioskOnItsOwnReadsItsCopies) {
    QTemporaryDir dir;
    const QString path = dir.filePath("borne.db");
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE BI_TRAV (ID_T NUMERIC(10), DT_DEB_T VARCHAR(8), HR_DEB_T VARCHAR(4), "
                           "DT_DEB_PREV_T VARCHAR(8), HR_DEB_PREV_T VARCHAR(4), DT_FIN_T VARCHAR(8), "
                           "HR_FIN_T VARCHAR(4), DT_FIN_PREV_T VARCHAR(8), HR_FIN_PREV_T VARCHAR(4))"));
        ASSERT_TRUE(q.exec("CREATE TABLE BI_CARTO_TRAV (ID_T NUMERIC(10), ID_CARTO_E VARCHAR(150), IMPACTE_E CHAR(1))"));
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
        const QString lastWeek = QDate::currentDate().addDays(-7).toString("yyyyMMdd");
        // 5: started yesterday, no end (empty texts); 6: ended last week.
        for (auto [code, end] : {std::pair{5, QString("")}, {6, lastWeek}}) {
            q.prepare("INSERT INTO BI_TRAV VALUES (?, ?, '0800', '', '', ?, '1800', '', '')");
            q.addBindValue(code);
            q.addBindValue(yesterday);
            q.addBindValue(end);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(q.exec("INSERT INTO BI_CARTO_TRAV VALUES (5, 'CIM1/A/1', '1'), (5, 'CIM1/A/2', '0'), "
                           "(6, 'CIM1/A/3', '1')"));
    }
    QSqlDatabase::removeDatabase(name);
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder scope{&boxes};
    RoutingWorkManager works;
    works.initRoutingWorkManager("Provider=SQLite;Data Source=" + path, "", false);
    const QStringList codes = works.getListAvailableCode(days(QDate::currentDate()), 30);
    EXPECT_EQ(codes, QStringList{"5"});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    Cemetery c;
    gis::TGIS_LayerVector zones;
    zones.AddField("ID_T", gis::gisFieldTypeNumber, 10);
    zones.AddField("PRATICABLE", gis::gisFieldTypeNumber, 4);
    gis::TGIS_Shape* z = zones.CreateShape(gis::gisShapeTypePolygon);
    z->AddPart();
    for (auto p : {TGIS_Point{118, 60}, {118, 70}, {122, 70}, {122, 60}, {118, 60}})
        z->AddPoint(p);
    z->SetField("ID_T", 5);
    z->SetField("PRATICABLE", 3);
    const TMaskDict arcs = works.getListArcInWork(c.routes, zones, codes);
    ASSERT_EQ(arcs.size(), 1);
    EXPECT_EQ(arcs.firstKey(), QString::number(c.find("b")->Uid()));
    const TMaskDict places = works.getListEmplInWork(zones, codes);
    EXPECT_EQ(places.keys(), QStringList{"CIM1/A/1"});
    ASSERT_TRUE(places.value("CIM1/A/1"));
    EXPECT_EQ(places.value("CIM1/A/1")->getValue(), 3);
}

TEST(RoutingWorks, TheSchemaIsAPlainNameOrNothingRuns) {
    struct Case {
        const char* given;
        const char* used;
    } cases[] = {{"", ""}, {"kalmora", "kalmora."}, {"base.kalmora", "base.kalmora"}};
    for (const Case& k : cases) {
        RoutingWorkManager w;
        w.initRoutingWorkManager("Provider=SQLite;Data Source=:memory:", k.given, true);
        EXPECT_EQ(w.schemaPrefix(), QString::fromLatin1(k.used));
    }
    WorksBase base;
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder scope{&boxes};
    RoutingWorkManager hostile;
    hostile.initRoutingWorkManager(base.connection, "x; DROP TABLE KM_TRAV; --", true);
    EXPECT_TRUE(hostile.getListAvailableCode(days(QDate::currentDate()), 30).isEmpty());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith("Une erreur est survenue dans la requête"));
    RoutingWorkManager plain;
    plain.initRoutingWorkManager(base.connection, "", true);
    EXPECT_EQ(plain.getListAvailableCode(days(QDate::currentDate()), 30).size(), 2) << "the table is still there";
}
