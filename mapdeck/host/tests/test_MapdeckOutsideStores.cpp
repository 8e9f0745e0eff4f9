// Layers of outside stores named by layer-set files: a store that fails (its catalogue request
// refused by the engine, no Oracle client to log on) leaves its layer out of the map, with the
// reason in the control's log, and the rest of the map loads.
#include "MapdeckHost.h"
#include "MapdeckTestDb.h"

#include "GisIniFile.h"
#include "GisProject.h"

#include <QDir>
#include <QFile>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

QString logsOf(const QString& folder) {
    QString all;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

} // namespace

TEST(MapdeckOutsideStores, AStoreThatFailsLeavesItsLayerOutAndTheMapLoads) {
    WorkDir work;
    const QString connection = sqliteFixture(work.file(QStringLiteral("cim.db")));
    fixture::Options o;
    o.productExtra = QStringLiteral("NAME_ITINERAIRE=chemins\nFLD_ITINERAIRE_ID_CARTO=ID");
    const QString project = fixture::writeProject(work.file(QStringLiteral("projet")), o);
    {
        // An Oracle table on a database that is no Oracle one: its catalogue request fails.
        QFile f(work.file(QStringLiteral("projet/chemins.ttkls")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[TatukGIS Layer]\r\nStorage=OracleSpatial\r\nLayer=chemins\r\nGeometryColumn=GEOM\r\n"
                 "IndexColumn=ID\r\nADO=" + connection + "\r\n")
                    .toUtf8());
    }
    gis::GisIniFile ini(project);
    ini.writeString(gis::TGIS_Project::LayerSection(4), QStringLiteral("Path"), QStringLiteral("chemins.ttkls"));
    ini.saveToFile(project);

    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(project, connection))) << host.error().toStdString();
    EXPECT_EQ(host.count(7026), 0);
    const QStringList layers = host.list("getLayerList").split(QLatin1Char(','));
    EXPECT_FALSE(layers.contains(QStringLiteral("chemins")));
    EXPECT_TRUE(layers.contains(QStringLiteral("Emplacements")));
    EXPECT_TRUE(logsOf(work.file(QStringLiteral("CartoLogs")))
                    .contains(QStringLiteral("<ChargeCarto> Problème lors de l'ouverture de la couche chemins:")));
}
