// The binary-storage readers: grid and unit formulas (halves to even), the one-run blob, the
// statements against the grid index and the SQL Server envelope (golden text), registry column
// kinds, WKB through the GIS layer and the layer's coordinate system.

#include "GisCoordinateSystem.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "USDEBinaryLayer.h"
#include "USQLServerSDEBinary.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Same principle as in the Oracle tests: statements in order, and answers chosen by the first
// matching prefix.
struct Script {
    QStringList sent;
    QList<QPair<QString, QList<OracleRow>>> answers;
};

class FakeCatalogue : public OracleCatalogue {
public:
    explicit FakeCatalogue(Script& s) : s_(s) {}
    QList<OracleRow> open(const QString& sql) override {
        s_.sent << sql;
        for (const auto& a : s_.answers)
            if (sql.startsWith(a.first))
                return a.second;
        return {};
    }

private:
    Script& s_;
};

// The returned factory keeps a reference to the Script, which must outlive the reader. It has no
// failing case, so the error argument stays unused.
OracleLayerDOA::CatalogueFactory factoryOf(Script& s) {
    return [&s](const QString&, QString*) -> std::unique_ptr<OracleCatalogue> {
        return std::make_unique<FakeCatalogue>(s);
    };
}

OracleRow row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    OracleRow r;
    for (const auto& v : values)
        r.values.insert(QString::fromLatin1(v.first).toUpper(), v.second);
    return r;
}

// Builds the 21 bytes of a WKB point: one for the byte order (1 is little endian), four for the
// type (1 is a point) and eight each for X and Y.
QByteArray wkbPoint(double x, double y) {
    QByteArray b(21, '\0');
    b[0] = 1;
    qToLittleEndian<quint32>(1, b.data() + 1);
    qToLittleEndian<double>(x, b.data() + 5);
    qToLittleEndian<double>(y, b.data() + 13);
    return b;
}

// The closing AUTHORITY entry carries the code 2154 that the layer's coordinate system is expected
// to report.
const char* kLambert = "PROJCS[\"RGF93 / Lambert-93\",GEOGCS[\"RGF93\",DATUM[\"Reseau_Geodesique_Francais_1993\","
                       "SPHEROID[\"GRS 1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT["
                       "\"degree\",0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic_2SP\"],"
                       "PARAMETER[\"standard_parallel_1\",49],PARAMETER[\"standard_parallel_2\",44],"
                       "PARAMETER[\"latitude_of_origin\",46.5],PARAMETER[\"central_meridian\",3],"
                       "PARAMETER[\"false_easting\",700000],PARAMETER[\"false_northing\",6600000],"
                       "UNIT[\"metre\",1],AUTHORITY[\"EPSG\",\"2154\"]]";

} // namespace

TEST(SdeBinaryFormulas, GridCellsAndSystemUnits) {
    // Exact halves go to the even neighbour: 1000 / 250 - 0.5 = 3.5 gives 4, but 750 / 250 - 0.5 =
    // 2.5 gives 2. On the negative side -0.5 gives 0 and -1.5 gives -2.
    const struct {
        double value;
        qint64 cell;
    } cells[] = {{1000.0 / 250 - 0.5, 4}, {1125.0 / 250 - 0.5, 4}, {750.0 / 250 - 0.5, 2},
                 {-0.5, 0},            {-1.5, -2},             {2.6, 3}};
    for (const auto& c : cells)
        EXPECT_EQ(sdeGridCell(c.value), c.cell) << c.value;
    // Value less offset, times units: (2.25 + 100) * 4 = 409. The next line lands on 409.5 and
    // goes to the even 410, and a value equal to the offset gives 0.
    EXPECT_EQ(sdeSystemUnits(2.25, -100, 4), 409);
    EXPECT_EQ(sdeSystemUnits(2.375, -100, 4), 410);
    EXPECT_EQ(sdeSystemUnits(-100, -100, 4), 0);
}

TEST(SdeBinaryLayer, StatementsAndOneRunOfPoints) {
    Script s;
    // LAYER_ID 7 names the tables F7 and S7. Offset -100 and 4 units explain the envelope limits
    // expected below: (1000 + 100) * 4 = 4400 and, with XMax cut to 2000, (2000 + 100) * 4 = 8400.
    // In Y, 750 and 1125 give 3400 and 4900.
    s.answers = {
        {"select L.", {row({{"SPATIAL_COLUMN", "SHAPE"}, {"OWNER", "SIG"}, {"LAYER_ID", 7},
                            {"MINX", 0}, {"MINY", 0}, {"MAXX", 2000}, {"MAXY", 2000},
                            {"GSIZE1", 250}, {"X_OFFSET", -100}, {"Y_OFFSET", -100}, {"XYUNITS", 4}})}},
        {"select GEOMETRY_TYPE", {row({{"TYPE", 9}})}},
    };
    SDEBinaryLayer r(factoryOf(s));
    // The schema argument has no effect here: the owner in the registry row, SIG, becomes the
    // prefix.
    ASSERT_TRUE(r.initLayer("", "G", "", "PLOTS", "NUM", "ignored", nullptr, nullptr, false));
    EXPECT_TRUE(s.sent.value(0).endsWith("sde.ST_SPATIAL_REFERENCES R where L.TABLE_NAME='PLOTS' AND L.SRID=R.SRID"));
    EXPECT_EQ(r.getGeomType(), 2);
    EXPECT_EQ(r.getSchemaOwner(), "SIG.");
    // The whole world needs no spatial filter, so the grid index table is left out and the
    // features join the geometry table directly.
    EXPECT_EQ(r.selectStatement(gis::GisWholeWorld()),
              "SELECT FEA.NUM NUM ,(GEO.POINTS) AS POINTS FROM SIG.PLOTS FEA, SIG.F7 GEO WHERE "
              "(GEO.FID=FEA.FID)");
    // Cut to the envelope (XMax 3000 -> 2000), never widened.
    EXPECT_EQ(r.selectStatement({1000, 750, 3000, 1125}),
              "SELECT FEA.NUM NUM ,(GEO.POINTS) AS POINTS FROM SIG.PLOTS FEA, SIG.F7 GEO, (SELECT "
              "DISTINCT SP_FID FROM SIG.S7 IDX WHERE (GX>=4 AND GX<=8 AND GY>=2 AND GY<=5) AND "
              "EMAXX>=4400 AND EMINX<=8400 AND EMAXY>=3400 AND EMINY<=4900) IDX WHERE "
              "(GEO.FID=IDX.SP_FID) AND (GEO.FID=FEA.FID)");

    // Three pairs, flags claiming Z: every number is a coordinate, one part.
    QByteArray blob(8, '\0');
    // Set in the eight-byte header that precedes the packed numbers. The reader must not let this
    // flag split the coordinates into X, Y and Z.
    blob[5] = 1;
    for (quint8 b : {0x90, 0x03, 0xA0, 0x06, 0x04, 0x44, 0x08, 0x01})
        blob.append(char(b));
    s.answers.append({QStringLiteral("SELECT FEA."), QList<OracleRow>{row({{"POINTS", blob}, {"NUM", 12}})}});
    gis::TGIS_ViewerWnd viewer;
    auto layer = r.getLayer(gis::GisWholeWorld(), &viewer, "PLOTS");
    ASSERT_EQ(layer->GetShapeCount(), 1);
    const gis::TGIS_Shape& line = *layer->Items()[0];
    EXPECT_EQ(line.ShapeType(), gis::gisShapeTypeArc);
    // The row holds the number 12 and the shape gives it back as text.
    EXPECT_EQ(line.GetField("NUM").toString(), "12");
    ASSERT_EQ(line.GetNumParts(), 1);
    ASSERT_EQ(line.GetPartSize(0), 3);
    // (208 / 4 - 100, 416 / 4 - 100), then +1, -1, then +2, +0.25.
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 0).X, -48);
    // The offset applies to the first pair only. Later pairs are differences added to the point
    // before, so X runs -48, -48 + 1 = -47, -47 + 2 = -45.
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 0).Y, 4);
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 1).X, -47);
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 1).Y, 3);
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 2).X, -45);
    EXPECT_DOUBLE_EQ(line.GetPoint(0, 2).Y, 3.25);
    // Writing is refused without an exception: the list is empty and the reason is left in the
    // error message.
    EXPECT_EQ(r.createEntity({}, {}), QStringList());
    EXPECT_EQ(r.getErrorMessage(), "Create entity not Supported");
}

TEST(SqlServerSdeLayer, RegistryKindsWkbAndEnvelopeRule) {
    Script s;
    // The registry lists the geometry column as "shape" while the layer row says SHAPE, and it
    // must still be dropped from the fields. The last query answers with one good point, one null
    // geometry and one unreadable one.
    s.answers = {
        {"select L.", {row({{"SPATIAL_COLUMN", "SHAPE"}, {"OWNER", "dbo"}, {"SRTEXT", kLambert}})}},
        {"select distinct column_name",
         {row({{"COLUMN_NAME", "shape"}, {"SDE_TYPE", 8}}),
          row({{"COLUMN_NAME", "NUM"}, {"SDE_TYPE", 12}, {"COLUMN_SIZE", 10}}),
          row({{"COLUMN_NAME", "SURF"}, {"SDE_TYPE", 4}, {"COLUMN_SIZE", 12}, {"DECIMAL_DIGITS", 3}}),
          row({{"COLUMN_NAME", "NOM"}, {"SDE_TYPE", 5}, {"COLUMN_SIZE", 60}})}},
        {"SELECT SHAPE.STAsBinary()",
         {row({{"SHAPE", wkbPoint(700010, 6600020)}, {"NUM", 3}, {"SURF", 1.25}, {"NOM", "A1"}}),
          row({{"SHAPE", QVariant()}, {"NUM", 4}}), row({{"SHAPE", QByteArray("broken")}, {"NUM", 5}})}},
    };
    SQLServerSDEBinary r(factoryOf(s));
    ASSERT_TRUE(r.initLayer("", "G", "", "PLOTS", "", "", nullptr, nullptr, true));
    // Four registry columns less the geometry column. The loop below relies on this count.
    ASSERT_EQ(r.getFields().size(), 3);
    const gis::TGIS_FieldType kinds[] = {gis::gisFieldTypeNumber, gis::gisFieldTypeFloat,
                                         gis::gisFieldTypeString};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.getFields()[i].getFieldType(), kinds[i]) << i;
    EXPECT_EQ(r.getFields()[1].getFieldDecimal(), 3);
    // Point 1 of the envelope is its lower left corner and point 3 its upper right. A row matches
    // when its minimum is not beyond the window's maximum and its maximum not before the window's
    // minimum, so boxes that only touch are included.
    EXPECT_EQ(r.selectStatement({1.5, 2, 30, 40}),
              "SELECT SHAPE.STAsBinary() AS SHAPE, NUM,SURF,NOM FROM dbo.PLOTS t WHERE "
              "(t.SHAPE.STEnvelope().STPointN(1).STX <= 30) AND (t.SHAPE.STEnvelope().STPointN(1).STY "
              "<= 40) AND (t.SHAPE.STEnvelope().STPointN(3).STX >= 1.5) AND "
              "(t.SHAPE.STEnvelope().STPointN(3).STY >= 2)");

    gis::TGIS_ViewerWnd viewer;
    auto layer = r.getLayer(gis::GisWholeWorld(), &viewer, "PLOTS");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->CS().EPSG(), 2154);
    // Unreadable or null geometries still give a shape with the row's attributes.
    ASSERT_EQ(layer->GetShapeCount(), 3);
    const gis::TGIS_Shape& p = *layer->Items()[0];
    EXPECT_EQ(p.ShapeType(), gis::gisShapeTypePoint);
    EXPECT_DOUBLE_EQ(p.GetPoint(0, 0).X, 700010);
    EXPECT_DOUBLE_EQ(p.GetField("SURF").toDouble(), 1.25);
    // The shapes keep the order of the rows, so the third one belongs to the unreadable geometry.
    // Its NUM is filled although it has no part.
    EXPECT_EQ(layer->Items()[2]->GetField("NUM").toLongLong(), 5);
    EXPECT_EQ(layer->Items()[2]->GetNumParts(), 0);

    s.sent.clear();
    auto again = r.getLayer({0, 0, 1, 1}, &viewer, "PLOTS");
    EXPECT_TRUE(s.sent.isEmpty());
    // Answered from the kept layer: the point at 700010, 6600020 lies outside the window, and the
    // two shapes without geometry are left out as well.
    EXPECT_EQ(again->GetShapeCount(), 0);
}
