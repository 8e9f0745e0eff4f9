// The way from the kiosk on a map with a path network, as the host asks for it: the route made by
// the load from the project's paths and the kiosk position, the works that close an alley and
// their no-entry sign, the kiosk sign, the point list for the host, a turned map, clearing.
#include "MapInteractionFixture.h"

#include "GisLayerSHP.h"
#include "URouting.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace mapdeck;
using namespace mapdeck::test;
using gis::TGIS_Point;

namespace {

constexpr double X0 = 652000, Y0 = 6862000;
const QString A5 = QStringLiteral("CIM1/A/5");

// The alleys round the two divisions and the central one; the bottom-left arc is digitised from
// the entrance (BM) westwards.
//   TL ---- TM ---- TR        y = 16.7
//   |       |        |
//   BL ---- BM ---- BR        y = 1.5      x = 1.5, 21.8, 42.1
void addPaths(const QString& project) {
    const QDir dir = QFileInfo(project).absoluteDir();
    gis::TGIS_LayerSHP paths;
    paths.Build(dir.filePath(QStringLiteral("allees.shp")), gis::GisExtent(X0, Y0, X0 + 43.6, Y0 + 18.2),
                gis::gisShapeTypeArc, gis::gisDimensionXY);
    paths.AddField(QStringLiteral("ID_ROUTE"), gis::gisFieldTypeString, 10);
    paths.AddField(QStringLiteral("PRATIC"), gis::gisFieldTypeNumber, 4);
    paths.AddField(QStringLiteral("SENS"), gis::gisFieldTypeNumber, 2);
    const TGIS_Point BL{1.5, 1.5}, BM{21.8, 1.5}, BR{42.1, 1.5}, TL{1.5, 16.7}, TM{21.8, 16.7}, TR{42.1, 16.7};
    const std::pair<const char*, std::pair<TGIS_Point, TGIS_Point>> arcs[] = {
        {"bas_o", {BM, BL}}, {"bas_e", {BM, BR}}, {"allee", {BM, TM}}, {"haut_o", {TL, TM}},
        {"haut_e", {TM, TR}}, {"ouest", {BL, TL}}, {"est", {BR, TR}}};
    for (const auto& [id, ends] : arcs) {
        gis::TGIS_Shape* s = paths.CreateShape(gis::gisShapeTypeArc);
        s->AddPart();
        s->AddPoint({X0 + ends.first.X, Y0 + ends.first.Y});
        s->AddPoint({X0 + ends.second.X, Y0 + ends.second.Y});
        s->SetField(QStringLiteral("ID_ROUTE"), QString::fromLatin1(id));
        s->SetField(QStringLiteral("PRATIC"), 0);
        s->SetField(QStringLiteral("SENS"), 0);
    }
    paths.SaveData();
    gis::GisIniFile ini(project);
    int n = 1;
    while (ini.sectionExists(gis::TGIS_Project::LayerSection(n)))
        ++n;
    const QString section = gis::TGIS_Project::LayerSection(n);
    ini.writeString(section, QStringLiteral("Path"), QStringLiteral("allees.shp"));
    ini.writeString(section, QStringLiteral("Name"), QStringLiteral("Allees"));
    ini.writeString(section, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
    ini.saveToFile(project);
}

const QString kPathKeys = QStringLiteral(
    "NAME_ITINERAIRE=Allees\nFLD_ITINERAIRE_ID_CARTO=ID_ROUTE\nFLD_ITINERAIRE_PRATICABLE=PRATIC\n"
    "FLD_ITINERAIRE_SENS=SENS");

// The kiosk stands just south of the bottom-left arc, near the entrance.
QString withKiosk(const QString& params) {
    return params + QStringLiteral(";ZAZ_BORNE_X=%1;ZAZ_BORNE_Y=%2")
                        .arg(QString::number(X0 + 21.0, 'f', 1).replace('.', ','))
                        .arg(QString::number(Y0 + 0.5, 'f', 1));
}

std::vector<TGIS_Point> local(const std::vector<TGIS_Point>& pts) {
    std::vector<TGIS_Point> out;
    for (const TGIS_Point& p : pts)
        out.push_back({std::round((p.X - X0) * 10) / 10, std::round((p.Y - Y0) * 10) / 10});
    return out;
}

int liveShapes(const gis::TGIS_LayerVector& layer) {
    int n = 0;
    for (const auto& s : layer.Items())
        n += s->IsDeleted() ? 0 : 1;
    return n;
}

// Work 7, running from yesterday to tomorrow, in the site database.
void recordWork(const QString& dbPath) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE KM_TRAV (CD_T NUMERIC(10), DT_DEB_T VARCHAR(8), HR_DEB_T VARCHAR(4), "
            "DT_DEB_PREV_T VARCHAR(8), HR_DEB_PREV_T VARCHAR(4), DT_FIN_T VARCHAR(8), HR_FIN_T VARCHAR(4), "
            "DT_FIN_PREV_T VARCHAR(8), HR_FIN_PREV_T VARCHAR(4))")));
        q.prepare(QStringLiteral("INSERT INTO KM_TRAV (CD_T, DT_DEB_T, HR_DEB_T, DT_FIN_PREV_T, HR_FIN_PREV_T) "
                                 "VALUES (7, ?, '0800', ?, '1800')"));
        q.addBindValue(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd")));
        q.addBindValue(QDate::currentDate().addDays(1).toString(QStringLiteral("yyyyMMdd")));
        ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TEST(MapRoute, TheKioskFindsItsWayAlongThePathsOfTheMap) {
    LoadedMap m(kPathKeys, addPaths);
    ASSERT_TRUE(m.loaded);
    ASSERT_TRUE(m.control.getLayerByType(40)) << "the path network is loaded";
    // Without a kiosk position there is nothing to route from.
    EXPECT_FALSE(m.control.routing());
    EXPECT_FALSE(m.control.calculateRoute(1, A5, true, 4));
    ASSERT_FALSE(m.boxes.texts().isEmpty());
    EXPECT_EQ(m.boxes.texts().last(), QStringLiteral("Module de recherche d'itinéraire non paramétré"));
    EXPECT_EQ(m.control.getlistPointsFromPath(0), QString());

    ASSERT_TRUE(m.control.ChargeCarto(withKiosk(m.params)));
    auto* routing = dynamic_cast<TRouting*>(m.control.routing());
    ASSERT_TRUE(routing) << "made by the load";
    EXPECT_EQ(m.control.getlistPointsFromPath(0), QString()) << "no route yet";
    ASSERT_TRUE(m.control.calculateRoute(1, A5, true, 4));
    // From the kiosk's foot on the bottom arc to the entrance, up the central alley, then west
    // along the top to the point above A-5.
    const std::vector<TGIS_Point> straight{{21.0, 1.5}, {21.8, 1.5}, {21.8, 16.7}, {17.8, 16.7}};
    EXPECT_EQ(local(routing->routePoints()), straight);
    EXPECT_GT(liveShapes(*routing->routeLayer()), 0);
    EXPECT_GT(liveShapes(*routing->routeHighlight()), 0);
    auto symbols = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(m.viewer()->Get(QStringLiteral("Symbologie")));
    ASSERT_TRUE(symbols);
    EXPECT_EQ(liveShapes(*symbols), 2) << "the kiosk sign: its text and its symbol, no closure";

    // The host's points: window = the cemetery (43.6 x 18.2) made square; the kiosk end first.
    const QString points = m.control.getlistPointsFromPath(0);
    const QStringList values = points.split(',');
    ASSERT_EQ(values.size(), 8) << points.toStdString();
    EXPECT_EQ(values.mid(0, 2), (QStringList{"-173", "123"}));

    // A turned map: the same way, the points in the unturned window, the angle given back.
    m.viewer()->SetRotationAngle(0.4);
    ASSERT_TRUE(m.control.calculateRoute(1, A5, true, 4));
    EXPECT_EQ(local(routing->routePoints()), straight);
    const QString turned = m.control.getlistPointsFromPath(0);
    EXPECT_DOUBLE_EQ(m.viewer()->RotationAngle(), 0.4);
    m.viewer()->SetRotationAngle(0);
    EXPECT_EQ(turned, routing->getlistPointsFromPath(0, m.viewer()->VisibleExtent()));
    EXPECT_EQ(local(routing->routePoints()), straight);

    // Clearing leaves only the kiosk sign.
    m.control.clearRoute();
    EXPECT_EQ(liveShapes(*routing->routeLayer()), 0);
    EXPECT_EQ(liveShapes(*routing->routeHighlight()), 0);
    EXPECT_EQ(liveShapes(*symbols), 2);
}

TEST(MapRoute, WorksCloseTheCentralAlleyOnFoot) {
    LoadedMap m(kPathKeys, addPaths);
    ASSERT_TRUE(m.loaded);
    recordWork(m.work.file(QStringLiteral("cim.db")));
    ASSERT_TRUE(m.control.ChargeCarto(withKiosk(m.params)));
    auto* routing = dynamic_cast<TRouting*>(m.control.routing());
    ASSERT_TRUE(routing);
    // The zone of work 7 lies across the central alley and closes it on foot (mask 1).
    QVLayerCarto* works = m.control.getLayerByType(80);
    ASSERT_TRUE(works && works->getOriginalLayer());
    gis::TGIS_Shape* zone = works->getOriginalLayer()->CreateShape(gis::gisShapeTypePolygon);
    zone->AddPart();
    for (const TGIS_Point& p : {TGIS_Point{21, 6}, {21, 10}, {22.6, 10}, {22.6, 6}, {21, 6}})
        zone->AddPoint({X0 + p.X, Y0 + p.Y});
    zone->SetField(QStringLiteral("CD_T"), 7);
    zone->SetField(QStringLiteral("PRATICABLE"), 1);

    struct Case {
        int mode;
        std::vector<TGIS_Point> way;
        int signs; // shapes of the symbol layer: the kiosk's two, and a no-entry sign per closed arc
    } cases[] = {
        // West along the bottom arc the kiosk stands on, up the west side, east along the top.
        {1, {{21.0, 1.5}, {1.5, 1.5}, {1.5, 16.7}, {17.8, 16.7}}, 3},
        {2, {{21.0, 1.5}, {21.8, 1.5}, {21.8, 16.7}, {17.8, 16.7}}, 2},
    };
    auto symbols = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(m.viewer()->Get(QStringLiteral("Symbologie")));
    ASSERT_TRUE(symbols);
    for (const Case& k : cases) {
        ASSERT_TRUE(m.control.calculateRoute(k.mode, A5, true, 4)) << k.mode;
        EXPECT_EQ(local(routing->routePoints()), k.way) << k.mode;
        EXPECT_EQ(liveShapes(*symbols), k.signs) << k.mode;
    }
    ASSERT_EQ(routing->getDUidAccessArc().size(), 1);
    // The no-entry sign stands in the middle of the closed alley.
    ASSERT_TRUE(m.control.calculateRoute(1, A5, true, 4));
    bool signOnAlley = false;
    for (const auto& s : symbols->Items())
        if (!s->IsDeleted() && std::abs(s->Centroid().X - (X0 + 21.8)) < 1e-6 &&
            std::abs(s->Centroid().Y - (Y0 + 9.1)) < 1e-6)
            signOnAlley = true;
    EXPECT_TRUE(signOnAlley);
}
