/*
 * Runs plots against real databases to see where a plot's number is read and where it is saved.
 * The PostGIS test loads a project from disk, renames its one plot and looks in the table for the
 * new name; the SQLite test joins a plan in memory to a product table holding a different number.
 * In both, a TPlace is set up on a shape first and then saved, and the stored value is compared.
 */
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "GisViewerWnd.h"
#include "KalmoraTestSupport.h"
#include "PlanFixture.h"
#include "UBddRequest.h"
#include "UPlace.h"
#include "UUserContext.h"
#include "UcartoFileManagement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plantest;

namespace {

// Errors are left to the caller: the PostGIS test relies on ado::Error coming through to tell that
// the extension is missing.
void run(const QString& cs, const QString& sql) {
    ado::Connection c(cs);
    c.open();
    c.execute(sql);
}

// Reads over a connection of its own, so it sees what has been committed to the base and not what
// a layer holds in memory.
QString one(const QString& cs, const QString& sql) {
    ado::Connection c(cs);
    c.open();
    ado::Query q(c);
    q.setSql(sql);
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

} // namespace

// A plan whose plots live in a PostGIS table reached through a layer-set file: the plan reads
// them through its connector and writes a plot's changes back to the table.
TEST(DatabasePlan, PlotsInAPostgisTable) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "planpostgis");
    const QString cs = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;Password=%5")
                           .arg(db.host)
                           .arg(db.port)
                           .arg(db.database, db.user, db.password);
    try {
        run(cs, QStringLiteral("CREATE EXTENSION IF NOT EXISTS postgis"));
    } catch (const ado::Error& e) {
        // A missing extension fails the build under CI, where it is expected to be there, and only
        // skips the test elsewhere.
        if (kalmora::test::underCi())
            FAIL() << "PostGIS missing under CI: " << qPrintable(e.message());
        GTEST_SKIP() << "PostGIS missing";
    }
    // The column accepts only polygons with SRID 2154, so the insert below must give the same
    // number to ST_GeomFromText.
    run(cs, QStringLiteral("CREATE TABLE emplacements (id serial PRIMARY KEY, num varchar(10), idc varchar(10), "
                           "geom geometry(Polygon, 2154))"));
    run(cs, QStringLiteral("INSERT INTO emplacements (num, idc, geom) VALUES ('A1', '501', "
                           "ST_GeomFromText('POLYGON((0 0,0 2,1 2,1 0,0 0))', 2154))"));
    QTemporaryDir dir;
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        // The block closes the file, and so flushes it, before loadLayers reads it. The layer-set
        // file carries the connection string itself, which lets the layer reach its table without
        // a TBddRequest.
        QFile f(dir.filePath(QStringLiteral("emplacements.ttkls")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[" + gis::GisLayerSectionPrefix() + "]\r\nStorage=PostGIS\r\nLayer=emplacements;public\r\n"
                 "GeometryColumn=geom\r\nIndexColumn=id\r\nADO=" + cs + "\r\n").toUtf8());
    }
    {
        QFile f(dir.filePath(QStringLiteral("plan.ttkgp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[" + gis::TGIS_Project::LayerSection(1) + "]\nPath=emplacements.ttkls\n\n"
                 "[KALMORA]\nPATH_EMPLACEMENT=emplacements.ttkls\nALIAS_EMPLACEMENT=Emplacements\n"
                 "FLD_EMPLACEMENT_NOM_EMPL=num\nFLD_EMPLACEMENT_ID_CARTO=idc\nFLD_EMPLACEMENT_ID=id\n").toUtf8());
    }
    qvcarto::TUserContext ctx;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    // Database mode is on, with no request and no waiting bar. In this mode file layers get
    // working copies, which is what gives the check on the Edition folder its meaning.
    fm.initFileManagement(nullptr, nullptr, true);
    ASSERT_TRUE(fm.loadLayers(&viewer, dir.filePath(QStringLiteral("plan.ttkgp")), &layers, &ctx));
    TAppLayer* plots = layers.getItem(QStringLiteral("EMPLACEMENT"));
    ASSERT_NE(plots, nullptr);
    EXPECT_TRUE(plots->isExternal());
    ASSERT_NE(plots->getConnector(), nullptr);
    ASSERT_EQ(plots->getLayer()->GetShapeCount(), 1);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Edition"))).exists()) << "a database layer has no working copy";

    gis::TGIS_Shape* s = plots->getLayer()->Loop().first();
    Errors errors;
    TPlace place;
    // The request is null, so the name can only come from the layer's num column.
    ASSERT_TRUE(place.initPlace(s, &errors, &layers, nullptr, &ctx, 0, 0, nullptr));
    EXPECT_EQ(place.getName(), QStringLiteral("A1"));
    // Length, width and orientation go back in as they were read, so that the name is what
    // changes.
    place.setAttributes(QStringLiteral("A1bis"), QString(), {}, 0, 0, place.getPlotLength(), place.getPlotWidth(),
                        place.getOrientation());
    EXPECT_TRUE(place.savePlace(false)) << qPrintable(errors.getMessages().join(u' '));
    EXPECT_EQ(one(cs, QStringLiteral("SELECT num FROM emplacements WHERE idc = '501'")), QStringLiteral("A1bis"));

    // The bytes are taken before the save, and the comparison below is what counts: the result of
    // saveProjectParams is not looked at.
    const QByteArray projectBefore = [&] {
        QFile f(dir.filePath(QStringLiteral("plan.ttkgp")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    fm.saveProjectParams(&viewer, dir.filePath(QStringLiteral("plan.ttkgp")), &layers);
    QFile after(dir.filePath(QStringLiteral("plan.ttkgp")));
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), projectBefore) << "a plan in the database leaves its project file alone";
    QDir::setCurrent(cwd);
}

TEST(DatabasePlan, ProductNumberWinsAndIsNotWrittenBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + file;
    ado::Connection c(cs);
    c.open();
    c.execute(QStringLiteral("CREATE TABLE APPLI (APPLI_AP TEXT, VERSION_BD TEXT)"));
    c.execute(QStringLiteral("CREATE TABLE KM_CARTO_EMPL (ID_CARTO_EMPL TEXT, NUM_EMPL_COURT TEXT, ID_DECOUP1 TEXT, "
                             "ID_BATI TEXT)"));
    // ID_CARTO_EMPL 77 matches the ID_CARTO set on the shape below, while its number B-12 differs
    // from the plan's 12, so the name shows which source was used.
    c.execute(QStringLiteral("INSERT INTO KM_CARTO_EMPL VALUES ('77', 'B-12', 'CIM1', '')"));
    TBddRequest request;
    // The request works on this open connection through a pointer; c is declared first and so
    // outlives it.
    request.initWithConnection(&c, cs, QString());
    auto p = Plan::standard();
    gis::TGIS_Shape* s = rect(*p->layer(QStringLiteral("EMPLACEMENT")), 0, 0, 2, 1);
    s->SetField(QStringLiteral("NOM_EMPL"), QStringLiteral("12"));
    s->SetField(QStringLiteral("ID_CARTO"), QStringLiteral("77"));
    Errors errors;
    TPlace place;
    ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, &request, nullptr, 0, 0, nullptr));
    EXPECT_EQ(place.getName(), QStringLiteral("B-12"));
    EXPECT_TRUE(place.isNameFromDatabase());
    ASSERT_TRUE(place.savePlace(false));
    // Saving must leave the plan's own 12 in place even though the place is now called B-12.
    EXPECT_EQ(s->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("12"));
}
