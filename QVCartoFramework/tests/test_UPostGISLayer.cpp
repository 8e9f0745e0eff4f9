/*
 * Runs the PostGIS reader, and the WKB scenarios shared through a fixture, against databases
 * created for each test on a real PostgreSQL server. A PostGIS test creates its database and
 * extension, fills a small plots table, opens it with initLayer and only then reads or writes
 * through the reader. Results of writes are checked by counting rows with separate SQL, not by
 * asking the reader again. One test goes through a layer set file instead, to check the in-memory
 * layer and that the password stays out of the logs.
 */
#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "KalmoraTestSupport.h"
#include "QVCartoTestHelpers.h"
#include "UPostGISLayer.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"
#include "WKBLayerFixture.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace qvcarto;
using namespace qvcarto::test;

namespace {

// The last arg call fills three places in a single pass, so a percent sign followed by a digit in
// the user name or password is not taken for another placeholder.
QString pgString(const kalmora::test::ServerSettings& db) {
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;"
                          "Password=%5")
        .arg(db.host)
        .arg(db.port)
        .arg(db.database, db.user, db.password);
}

// A fresh database with PostGIS; empty when the extension is not installed here.
QString postgisDatabase(const kalmora::test::ServerSettings& pg, QString* why) {
    const auto db = kalmora::test::createPostgresDatabase(pg, "qvpostgis");
    const QString cs = pgString(db);
    // A server without the extension raises an error here. It is turned into an empty string plus
    // a reason, which leaves the caller to decide between skipping and failing.
    try {
        execute(cs, "CREATE EXTENSION IF NOT EXISTS postgis");
    } catch (const ado::Error& e) {
        *why = e.message();
        return {};
    }
    return cs;
}

// Must stand directly in a test body, because FAIL and GTEST_SKIP leave the function they are
// written in. It also declares why_ and the connection string there, so it fits once per scope.
// Under CI a missing extension is a failure, so the tests cannot be skipped unnoticed.
#define REQUIRE_POSTGIS(cs)                                                                        \
    KALMORA_REQUIRE_POSTGRES(pg);                                                                  \
    QString why_;                                                                                  \
    const QString cs = postgisDatabase(pg, &why_);                                                 \
    if (cs.isEmpty()) {                                                                            \
        if (kalmora::test::underCi())                                                              \
            FAIL() << "PostGIS missing under CI: " << qPrintable(why_);                            \
        GTEST_SKIP() << "PostGIS missing: " << qPrintable(why_);                                   \
    }

// The two plots lie far apart, at 0 to 10 and 100 to 110, so that a window can catch one without
// the other. The default on maj sets a trap for the search of the identifier column.
void createPlots(const QString& cs, const QString& schema = "public") {
    if (schema != "public")
        execute(cs, "CREATE SCHEMA " + schema);
    execute(cs, "CREATE TABLE " + schema +
                    ".parcelles (id serial PRIMARY KEY, num varchar(10), occ int4, "
                    "surf numeric(8,2), note varchar, maj timestamp DEFAULT now(), "
                    "geom geometry(Polygon, 2154))");
    execute(cs, "INSERT INTO " + schema +
                    ".parcelles (num, occ, surf, note, geom) VALUES "
                    "('A1', 1, 12.5, 'x', ST_GeomFromText('POLYGON((0 0,0 10,10 10,10 0,0 0))', "
                    "2154)), "
                    "('A2', 2, 7.25, NULL, ST_GeomFromText('POLYGON((100 100,100 110,110 110,"
                    "110 100,100 100))', 2154))");
}

// Joins the files in no guaranteed order and skips unreadable ones, so the result suits only
// searches for a piece of text. A missing folder gives an empty text.
QString logsOf(const QString& folder) {
    QString text;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace

TEST(PostGISLayer, ReadsTheCatalogueAndTheRows) {
    REQUIRE_POSTGIS(cs);
    ScopedWorkDir work;
    createPlots(cs);
    PostGISLayer reader;
    ASSERT_TRUE(
        reader.initLayer(cs, "", "id", "parcelles", "num", "public", nullptr, nullptr, false))
        << qPrintable(reader.getErrorMessage());
    EXPECT_EQ(reader.getGeomType(), 3);
    EXPECT_EQ(reader.getSRID(), "2154");
    EXPECT_EQ(reader.getGeomName(), "geom");
    // The file's identifier column wins over the later column with a time stamp default.
    EXPECT_EQ(reader.getFidName(), "id");
    // Each field is flattened to name:type:size:decimals, which makes a failed comparison readable
    // and independent of the column order.
    QStringList described;
    for (const TField& f : reader.getFields())
        described << QString("%1:%2:%3:%4")
                         .arg(f.getFieldName())
                         .arg(int(f.getFieldType()))
                         .arg(f.getFieldSize())
                         .arg(f.getFieldDecimal());
    // int4 reports its precision in bits; a varchar without length is still readable.
    EXPECT_TRUE(described.contains("id:1:32:0")) << qPrintable(described.join(' '));
    EXPECT_TRUE(described.contains("num:0:10:0"));
    // numeric(8,2) keeps its precision as size and its scale as decimals, with type 2 where
    // integers have 1 and text 0.
    EXPECT_TRUE(described.contains("surf:2:8:2"));
    EXPECT_TRUE(described.contains("note:0:50:0"));
    // The geometry column is described by getGeomName and must not come back as an attribute
    // field.
    EXPECT_FALSE(described.join(' ').contains("geom"));

    auto all = reader.getLayer(gis::GisWholeWorld(), nullptr, "PARCELLES");
    ASSERT_NE(all, nullptr) << qPrintable(reader.getErrorMessage());
    ASSERT_EQ(all->GetShapeCount(), 2);
    const gis::TGIS_Shape* first = all->Items().front().get();
    EXPECT_EQ(first->ShapeType(), gis::gisShapeTypePolygon);
    EXPECT_EQ(first->Extent(), gis::GisExtent(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(first->GetField("surf").toDouble(), 12.5);

    // The window ends at 50, so it holds plot A1 (0 to 10) and misses A2, which begins at 100.
    auto window = reader.getLayer(gis::GisExtent(-5, -5, 50, 50), nullptr, "PARCELLES");
    ASSERT_NE(window, nullptr) << qPrintable(reader.getErrorMessage());
    ASSERT_EQ(window->GetShapeCount(), 1);
    EXPECT_EQ(window->Items().front()->GetField("num").toString(), "A1");
    // The empty extent gives the window of the square (-1,-1)-(1,1).
    EXPECT_EQ(reader.getLayer(gis::GisNoWorld(), nullptr, "P")->GetShapeCount(), 1);
}

TEST(PostGISLayer, WritesShapesWithNewIdentifiers) {
    REQUIRE_POSTGIS(cs);
    ScopedWorkDir work;
    createPlots(cs);
    PostGISLayer reader;
    ASSERT_TRUE(
        reader.initLayer(cs, "geom", "id", "parcelles", "num", "public", nullptr, nullptr, false))
        << qPrintable(reader.getErrorMessage());
    auto layer = reader.getLayer(gis::GisWholeWorld(), nullptr, "PARCELLES");
    ASSERT_NE(layer, nullptr) << qPrintable(reader.getErrorMessage());
    // Created in the layer just read, so the shape already has the table's fields for the SetField
    // calls below.
    gis::TGIS_Shape* a = layer->CreateShape(gis::gisShapeTypePolygon);
    a->CopyGeometry(*square(200, 0, 5));
    a->SetField("num", "B'1");
    a->SetField("occ", 3);
    a->SetField("surf", 1.75);
    gis::TGIS_Shape* b = layer->CreateShape(gis::gisShapeTypePolygon);
    b->CopyGeometry(*square(300, 0, 5));
    b->SetField("num", "B2");
    // The identifier column is in the list on purpose: the new rows must still get identifiers of
    // their own.
    const QStringList fields{"num", "occ", "surf", "id"};
    const QStringList ids = reader.createEntity({a, b}, fields);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(countRows(cs, "parcelles"), 4);
    // Searching by the returned identifier proves that it is the one stored. The same filter
    // covers the doubled apostrophe, the reference system and the area, 5 x 5 = 25.
    EXPECT_EQ(countRows(cs, "parcelles",
                        "num = 'B''1' AND surf = 1.75 AND ST_SRID(geom) = 2154 "
                        "AND ST_Area(geom) = 25 AND id = " +
                            ids[0]),
              1);

    // Rewritten by its identifier; a missing row is inserted.
    a->SetField("id", ids[0].toLongLong());
    a->SetField("occ", 9);
    a->CopyGeometry(*square(200, 0, 6));
    // Empty because the row was found and updated. Occ 9 and an area of 6 x 6 = 36 then show that
    // attributes and geometry were both rewritten.
    EXPECT_TRUE(reader.modifyEntity({a}, fields).isEmpty());
    EXPECT_EQ(countRows(cs, "parcelles", "occ = 9 AND ST_Area(geom) = 36"), 1);
    // No row has identifier 999, so the update turns into an insert: one identifier comes back and
    // the count goes from 4 to 5.
    b->SetField("id", 999);
    const QStringList created = reader.modifyEntity({b}, fields);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(countRows(cs, "parcelles"), 5);

    EXPECT_TRUE(reader.deleteEntity({a}));
    EXPECT_EQ(countRows(cs, "parcelles"), 4);
    // An empty list counts as success, so callers need not test for it first.
    EXPECT_TRUE(reader.deleteEntity({}));
}

TEST(PostGISLayer, UnregisteredOrDottedSchemaAndMissingTable) {
    REQUIRE_POSTGIS(cs);
    ScopedWorkDir work;
    createPlots(cs, "carto");
    // The dotted schema qualifies the table but matches no catalogue row.
    PostGISLayer dotted;
    ASSERT_TRUE(
        dotted.initLayer(cs, "geom", "id", "parcelles", "", "carto.", nullptr, nullptr, false))
        << qPrintable(dotted.getErrorMessage());
    // Without a catalogue row the type is -1 and the reference system the text NULL, but initLayer
    // succeeds and the rows can still be read.
    EXPECT_EQ(dotted.getGeomType(), -1);
    EXPECT_EQ(dotted.getSRID(), "NULL");
    auto points = dotted.getLayer(gis::GisWholeWorld(), nullptr, "P");
    EXPECT_EQ(points->GetShapeCount(), 2);

    // A generic geometry column: the types the rows hold.
    execute(cs, "CREATE TABLE public.mixed (gid serial, geom geometry)");
    execute(cs, "INSERT INTO public.mixed (geom) VALUES "
                "(ST_GeomFromText('LINESTRING(0 0,5 5)'))");
    PostGISLayer generic;
    ASSERT_TRUE(generic.initLayer(cs, "geom", "", "mixed", "", "public", nullptr, nullptr, false));
    // The column declares no type, so the stored LINESTRING decides: 2 for lines, where the
    // polygon table gave 3.
    EXPECT_EQ(generic.getGeomType(), 2);

    PostGISLayer missing;
    // The name contains a double quote and a second statement. It has to fail as one unknown table
    // name, and the row count below shows that the other table was left alone.
    EXPECT_FALSE(missing.initLayer(cs, "geom", "id", "nothere\"; DROP TABLE carto.parcelles; --",
                                   "", "public", nullptr, nullptr, false));
    EXPECT_TRUE(missing.getErrorMessage().startsWith("Error was found :"));
    EXPECT_EQ(countRows(cs, "carto.parcelles"), 2);
}

TEST(PostGISLayer, LayerSetFileOpensTheTableWithoutLoggingThePassword) {
    REQUIRE_POSTGIS(cs);
    ScopedWorkDir work;
    createPlots(cs);
    const QString path = work.file("parcelles.ttkls");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The ADO line holds a whole connection string with its own semicolons and equal signs, so
        // its value must run to the end of the line. Layer gives table and schema, separated by a
        // semicolon.
        f.write(("[TatukGIS Layer]\r\nStorage=PostGIS\r\nLayer=parcelles;public\r\n"
                 "GeometryColumn=geom\r\nIndexColumn=id\r\nADO=" +
                 cs + "\r\nKEEP_IN_MEMORY=TRUE\r\n")
                    .toUtf8());
    }
    TUserContext ctx;
    // Logging has to be on, otherwise there would be no log text in which to look for the
    // password.
    ctx.setLoggerMode("ON");
    TTKLSReader reader;
    reader.initReader(nullptr, path, "", &ctx, nullptr);
    ASSERT_TRUE(reader.isExternalLayer());
    auto layer = reader.AddLayer("num");
    ASSERT_NE(layer, nullptr) << qPrintable(reader.getErrorMsg());
    EXPECT_EQ(layer->GetShapeCount(), 2);
    EXPECT_EQ(layer->Path, path);
    ASSERT_NE(reader.getExternalLayer(), nullptr);
    // Kept in memory: later reads filter the kept layer.
    execute(cs, "DELETE FROM parcelles");
    // The table is empty by now, so the one shape inside the window can only come from the kept
    // layer.
    auto again = reader.getExternalLayer()->getLayer(gis::GisExtent(-1, -1, 50, 50), nullptr, "P");
    EXPECT_EQ(again->GetShapeCount(), 1);

    const QString logs = logsOf(work.file("CartoLogs"));
    // Proves that the log was written and found. Without it the password check below would also
    // pass on an empty text.
    EXPECT_TRUE(logs.contains("Third Request : select count(*)"));
    const QString password = ado::ConnectionString::parse(cs).value("Password");
    // An empty search text is contained in any string, so the check below means something only
    // with a real password.
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(logs.contains(password));
}

TEST(WKBLayerPostgres, ReadsRowsWhoseBoxLiesInsideTheExtent) {
    KALMORA_REQUIRE_POSTGRES(pg);
    ScopedWorkDir work;
    const QString cs = pgString(kalmora::test::createPostgresDatabase(pg, "qvwkb"));
    // Column types and the identifier quote are passed in because the fixture's table is not tied
    // to one database. With the geometry in a BYTEA column, PostGIS is not required here.
    createWorksTable(cs, "DOUBLE PRECISION", "BYTEA", "\"");
    worksReadScenario(cs);
}

TEST(WKBLayerPostgres, WritesZonesAndReportsFailures) {
    KALMORA_REQUIRE_POSTGRES(pg);
    ScopedWorkDir work;
    const QString cs = pgString(kalmora::test::createPostgresDatabase(pg, "qvwkb"));
    createWorksTable(cs, "DOUBLE PRECISION", "BYTEA", "\"");
    dialogs::ScriptedResponder answers;
    // Declared after the responder it points to, so it is destroyed first and does not outlive it.
    dialogs::ScopedResponder scope(&answers);
    worksEditScenario(cs, answers);
}
