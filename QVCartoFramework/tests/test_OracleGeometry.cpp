// The spatial database's geometry object: type codes, element splitting with and without the
// dropped closing point, interpretations that give no points, and the statements as text.

#include "GisShape.h"
#include "GisTypes.h"
#include "UOracleGeometry.h"

#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Point i gets i*10 + d in dimension d, and x also gets a decimal comma: two points in 2D give
// "0,5", "1", "10,5", "11". The x value thus tells which source point ended up where.
QStringList ordinates(int points, int dims) {
    QStringList out;
    for (int i = 0; i < points; ++i)
        for (int d = 0; d < dims; ++d)
            out << QString::number(i * 10 + d) + (d == 0 ? QStringLiteral(",5") : QString());
    return out;
}

// Truncates the first x, so the sixth point's 50.5 shows as 50. An empty part has no first point
// to read and reports -1 instead.
QList<QList<int>> partSizesAndFirstX(const gis::TGIS_Shape& s) {
    QList<QList<int>> out;
    for (int p = 0; p < s.GetNumParts(); ++p)
        out << QList<int>{s.GetPartSize(p), s.GetPartSize(p) ? int(s.GetPoint(p, 0).X) : -1};
    return out;
}

} // namespace

TEST(OracleGeometry, TypeCodes) {
    // The last digit decides between point, line and polygon, whichever dimension digit leads; 7
    // counts as a polygon like 3. A code outside these, or an empty one, gives -1.
    const struct {
        const char* code;
        int type;
    } cases[] = {{"2001", 1}, {"3001", 1}, {"2002", 2}, {"3002", 2}, {"2003", 3},
                 {"2007", 3}, {"3003", 3}, {"3007", 3}, {"2005", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(oracleGeomTypeOfCode(QString::fromLatin1(c.code)), c.type) << c.code;
}

TEST(OracleGeometry, ElementsAndParts) {
    const struct {
        const char* name;
        SdoGeometry g;
        bool altitude;
        // Offsets in the element list are 1-based and count ordinates, not points. A second ring
        // after five points starts at 5*2+1 = 11 in 2D and at 5*3+1 = 16 in 3D, and its first x is
        // that of point 5, 50.5.
        QList<QList<int>> parts; // size and first X of each part
    } cases[] = {
        {"2007, two rings of 5", {"2007", {1, 1003, 1, 11, 1003, 1}, ordinates(10, 2)}, false,
         {{5, 0}, {5, 50}}},
        {"3007 drops each closing point", {"3007", {1, 1003, 1, 16, 1003, 1}, ordinates(10, 3)}, false,
         {{4, 0}, {4, 50}}},
        {"2007 with altitude drops too", {"2007", {1, 1003, 1, 11, 1003, 1}, ordinates(10, 2)}, true,
         {{4, 0}, {4, 50}}},
        {"2003 with a hole: one part", {"2003", {1, 1003, 1, 11, 2003, 1}, ordinates(10, 2)}, false,
         {{10, 0}}},
        {"arcs give no points", {"2003", {1, 1003, 2}, ordinates(5, 2)}, false, {{0, -1}}},
        {"rectangle gives no points", {"2003", {1, 1003, 3}, ordinates(2, 2)}, false, {{0, -1}}},
    };
    for (const auto& c : cases) {
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        // With the altitude flag set, even 2D rings lose their closing point, 5 points becoming 4.
        // Arcs and rectangles still open a part, but it stays empty.
        decodeSdoGeometry(c.g, s, c.altitude, 12, 3);
        EXPECT_EQ(partSizesAndFirstX(s), c.parts) << c.name;
    }
    // Ordinates with either decimal separator; Z from the altitude, M from the height.
    gis::TGIS_Shape s(gis::gisShapeTypePoint);
    decodeSdoGeometry({"2001", {1, 1, 1}, {"1,5", "2.25"}}, s, true, 12, 3);
    const gis::TGIS_Point3D p = s.GetPoint3D(0, 0);
    EXPECT_DOUBLE_EQ(p.X, 1.5);
    EXPECT_DOUBLE_EQ(p.Y, 2.25);
    EXPECT_DOUBLE_EQ(p.Z, 12);
    EXPECT_DOUBLE_EQ(p.M, 3);
}

TEST(OracleGeometry, Statements) {
    // The whole world needs no spatial filter, so the WHERE clause is dropped altogether.
    EXPECT_EQ(oracleSelectStatement("CARTO.", "ZONES", "GEOM", "2154", gis::GisWholeWorld()),
              "SELECT * FROM CARTO.ZONES");
    // The window is sent as a rectangle given by two corners, 1.5,2 and 3,4.25, written with
    // decimal points so that they do not mix with the commas of the list.
    EXPECT_EQ(oracleSelectStatement("", "ZONES", "GEOM", "2154", {1.5, 2, 3, 4.25}),
              "SELECT * FROM ZONES c WHERE sdo_filter(c.GEOM, SDO_geometry(2003,2154,NULL,"
              "SDO_elem_info_array(1,1003,3),SDO_ordinate_array(1.5,2,3,4.25))) = 'TRUE'");
    EXPECT_EQ(oracleDeleteStatement("CARTO.", "ZONES", "ID", {4, 7}), "DELETE FROM CARTO.ZONES WHERE ID IN (4,7)");
    // Without ids there is no statement at all, since "IN ()" would not be valid SQL. Callers must
    // expect the empty text.
    EXPECT_TRUE(oracleDeleteStatement("CARTO.", "ZONES", "ID", {}).isEmpty());

    gis::TGIS_Shape zone(gis::gisShapeTypePolygon);
    zone.AddPart();
    for (const gis::TGIS_Point& p : {gis::TGIS_Point{0.5, 0}, {0.5, 10}, {10, 10}, {0.5, 0}})
        zone.AddPoint(p);
    EXPECT_EQ(sdoGeometryConstructor(zone, "2154", false),
              "MDSYS.SDO_GEOMETRY(2003,2154,NULL,MDSYS.SDO_ELEM_INFO_ARRAY(1,1003,1),"
              "MDSYS.SDO_ORDINATE_ARRAY(0.5,0,0.5,10,10,10,0.5,0))");
    // A point with Z 3 turns type 2003 into 3003 and adds a third ordinate per point; M is not
    // written. The last argument set to true forces 2003 again.
    gis::TGIS_Shape raised(gis::gisShapeTypePolygon);
    raised.AddPart();
    raised.AddPoint3D(1, 2, 3, 0);
    EXPECT_EQ(sdoGeometryConstructor(raised, "2154", false),
              "MDSYS.SDO_GEOMETRY(3003,2154,NULL,MDSYS.SDO_ELEM_INFO_ARRAY(1,1003,1),"
              "MDSYS.SDO_ORDINATE_ARRAY(1,2,3))");
    EXPECT_TRUE(sdoGeometryConstructor(raised, "2154", true).startsWith("MDSYS.SDO_GEOMETRY(2003,"));
    // The text NULL is refused as a coordinate system instead of being written into the statement.
    EXPECT_THROW(sdoGeometryConstructor(zone, "NULL", false), EOracleGeometryError);
}
