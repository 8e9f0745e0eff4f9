// mapdeck.so loading the fixture project on a PostgreSQL database of the throw-away server.
#include "KalmoraTestSupport.h"
#include "MapdeckHost.h"

#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include "MapdeckTestDb.h"

#include "GisIniFile.h"
#include "GisProject.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Writes the settings in the OLE DB style that mapParams receives, with the database name under
// Location and not under Data Source. Each multi-argument arg call fills its places in one pass
// and the password goes in last, so a percent sign followed by a digit in the password is not
// taken for a place to fill.
QString pgConnection(const kalmora::test::ServerSettings& s) {
    return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3;"
                          "User ID=%4;Password=%5")
        .arg(s.host, s.database)
        .arg(s.port)
        .arg(s.user, s.password);
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. With withWorks false
// the works table is not created, which is the state MissingWorksTableIsReported needs.
void fill(const kalmora::test::ServerSettings& s, bool withWorks) {
    const QString name = QUuid::createUuid().toString();
    {
        // The handle lives in its own block: QSqlDatabase::removeDatabase expects no QSqlDatabase
        // object to refer to the connection any more. The UUID name keeps this connection apart
        // from those opened by the loaded project.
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

// Gathers text for a failure message only. It keeps the lines that speak of layer-set files, layer
// names or errors; "rreur" matches both "Erreur" and "erreur". A missing folder lists no files and
// gives an empty text.
QString readLogs(const QString& folder) {
    QString all;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("ttkls")) || line.contains(QLatin1String("LayerName")) ||
                line.contains(QLatin1String("ERROR")) || line.contains(QLatin1String("rreur")))
                all += line + QLatin1Char('\n');
    }
    return all;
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
    // This count stays at 0 after a good load and is expected to reach 1 when the load is refused,
    // as in MissingWorksTableIsReported.
    EXPECT_EQ(host.count(7026), 0);
    EXPECT_EQ(host.list("getCemeteryList"), QStringLiteral("CIM1"));
    EXPECT_TRUE(host.list("getLayerList").split(QLatin1Char(',')).contains(QStringLiteral("KM_COUCHE_TRAV")));
    // The join on this engine: the plots come out in their occupation colours.
    QCoreApplication::processEvents();
    const QImage shot = host.window.grab().toImage();
    QSet<QRgb> colours;
    // Reading one pixel in two both ways visits a quarter of the image and still touches every 2
    // by 2 block, so a filled plot cannot slip between the samples.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    // qRgb sets the alpha byte, so the mask is needed on both sides: 0xFF00FF80 becomes 0x00FF80,
    // the form stored in the set. The match is exact, with no tolerance for blended edge pixels.
    EXPECT_TRUE(colours.contains(qRgb(0x00, 0xFF, 0x80) & 0xFFFFFF)) << "free plots";
    EXPECT_TRUE(colours.contains(qRgb(0xDD, 0x00, 0x00) & 0xFFFFFF)) << "occupied plots";
    EXPECT_TRUE(colours.contains(qRgb(0xF5, 0x9F, 0x00) & 0xFFFFFF)) << "locked plots";
}

TEST(MapdeckPostgres, MissingWorksTableIsReported) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapdeck"));
    fill(db, false);
    WorkDir work;
    const QString project = fixture::writeProject(work.file(QStringLiteral("projet")));
    Host host;
    ASSERT_TRUE(host.create());
    // Unlike the layer of an outside store, which is left out of the map, the works layer stops
    // the whole load when its table is absent.
    EXPECT_FALSE(host.load(mapParams(project, pgConnection(db))));
    EXPECT_EQ(host.count(7026), 1);
    EXPECT_TRUE(host.error().startsWith(QStringLiteral("Problème lors de l'ouverture de la couche KM_COUCHE_TRAV :")))
        << host.error().toStdString();
}

TEST(MapdeckPostgres, LayerSetFileListedTwiceGivesOneLayer) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server, QStringLiteral("mapdeck"));
    fill(db, true);
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            sql.setHostName(db.host);
            sql.setPort(db.port);
            sql.setUserName(db.user);
            sql.setPassword(db.password);
            sql.setDatabaseName(db.database);
            ASSERT_TRUE(sql.open());
            QSqlQuery q(sql);
            // Creating the extension can fail on a server without the PostGIS packages. That skips
            // the test on a developer's machine but fails it under CI, where the gap would
            // otherwise go unnoticed.
            if (!q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS postgis"))) {
                if (kalmora::test::underCi())
                    FAIL() << "PostGIS missing under CI";
                GTEST_SKIP() << "PostGIS missing";
            }
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE chemins (id serial PRIMARY KEY, id_carto varchar(20), "
                                              "geom geometry(LineString, 2154))")));
            // The SRID given here has to equal the 2154 of the column's type, or PostGIS rejects
            // the row.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO chemins (id_carto, geom) VALUES ('C1', "
                                              "ST_GeomFromText('LINESTRING(652001 6862001, 652030 6862010)', 2154))")));
            sql.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    WorkDir work;
    fixture::Options o;
    o.productExtra = QStringLiteral("NAME_ITINERAIRE=chemins\nFLD_ITINERAIRE_ID_CARTO=id_carto");
    const QString project = fixture::writeProject(work.file(QStringLiteral("projet")), o);
    {
        // Written after writeProject because QFile creates no folders: projet must already exist.
        QFile f(work.file(QStringLiteral("projet/chemins.ttkls")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[TatukGIS Layer]\r\nStorage=PostGIS\r\nLayer=chemins;public\r\nGeometryColumn=geom\r\n"
                 "IndexColumn=id\r\nADO=" + pgConnection(db) + "\r\n")
                    .toUtf8());
    }
    gis::GisIniFile ini(project);
    // Both layer sections point to the same layer-set file, which is the duplicate under test.
    for (int n : {4, 5})
        ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"), QStringLiteral("chemins.ttkls"));
    ini.saveToFile(project);

    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(project, pgConnection(db)))) << host.error().toStdString();
    // Exactly one is wanted: 0 would mean that the PostGIS store did not load, 2 that the second
    // section added the layer again. The filtered log helps to tell why.
    EXPECT_EQ(host.list("getLayerList").split(QLatin1Char(',')).count(QStringLiteral("chemins")), 1)
        << host.list("getLayerList").toStdString() << readLogs(work.file(QStringLiteral("CartoLogs"))).toStdString();
}
