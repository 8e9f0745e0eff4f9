// The compressed point blob: number assembly, absolute then relative pairs, parts on the false
// origin, rings closed by their first point, Z and M values read past, damaged blobs.

#include "GisShape.h"
#include "USDEDirectSql.h"
#include "USDEPointBlob.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Writes one number as the reader expects it: six bits in the first byte, whose bit 0x40 is the
// sign, then seven bits per byte, lowest first. Bit 0x80 says that another byte follows. For 197
// the first byte holds 5 with 0x80 set, so 85, and the second holds 3.
void putNumber(QByteArray& out, qint64 value) {
    quint64 m = quint64(value < 0 ? -value : value);
    quint8 b = quint8(m & 0x3F) | (value < 0 ? 0x40 : 0);
    m >>= 6;
    while (true) {
        // Set only while bits remain, so zero still takes one byte and the last byte is the one
        // without the mark.
        if (m)
            b |= 0x80;
        out.append(char(b));
        if (!m)
            break;
        b = quint8(m & 0x7F);
        m >>= 7;
    }
}

// A blob of rings given in coordinates; each extra value list follows its ring (Z or M).
struct BlobBuilder {
    SdeCoordRef ref{-5000000, -5000000, 1000};
    // Eight leading bytes come before the numbers. Only byte 5 is filled, with flags: 0x01 for Z
    // values, 0x02 for M values.
    QByteArray bytes = QByteArray(8, '\0');
    double px = 0, py = 0;
    bool first = true;
    explicit BlobBuilder(quint8 flags = 0) { bytes[5] = char(flags); }
    // The first pair is measured from the false origin, the later ones from the point before. With
    // this reference x = 0 is stored as 5000000 * 1000, and a following step of 10 as 10000.
    void point(double x, double y) {
        if (first) {
            putNumber(bytes, std::llround((x - ref.falsex) * ref.xyunits));
            putNumber(bytes, std::llround((y - ref.falsey) * ref.xyunits));
            first = false;
        } else {
            putNumber(bytes, std::llround((x - px) * ref.xyunits));
            putNumber(bytes, std::llround((y - py) * ref.xyunits));
        }
        px = x;
        py = y;
    }
    // No closing point is added; a closed ring must repeat its first point in the list.
    void ring(std::initializer_list<gis::TGIS_Point> pts) {
        for (const auto& p : pts)
            point(p.X, p.Y);
    }
    // What the numbers say does not matter, only that the reader skips the right count. Read as
    // coordinates they would shift the points that follow.
    void values(int count) {
        for (int i = 0; i < count; ++i)
            putNumber(bytes, 12345 + i);
    }
};

} // namespace

TEST(SdePointBlob, Numbers) {
    const struct {
        QByteArray bytes;
        quint64 magnitude;
        bool negative;
        int length;
    } cases[] = {
        {QByteArray("\x85\x03", 2), 197, false, 2},
        {QByteArray("\x45", 1), 5, true, 1},
        {QByteArray("\xBF\xFF\x01", 3), 63 + (127 << 6) + (1 << 13), false, 3},
        {QByteArray("\x85", 1), 0, false, 0}, // ends inside the number
    };
    for (const auto& c : cases) {
        const SdeBlobNumber n = readSdeBlobNumber(c.bytes, 0);
        EXPECT_EQ(n.length, c.length) << c.bytes.toHex().constData();
        // A length of 0 means that no number could be read, so the other members are not compared.
        if (c.length) {
            EXPECT_EQ(n.magnitude, c.magnitude) << c.bytes.toHex().constData();
            EXPECT_EQ(n.negative, c.negative) << c.bytes.toHex().constData();
        }
    }
}

TEST(SdePointBlob, FirstPairIsAbsolute) {
    QByteArray blob(8, '\0');
    putNumber(blob, 5500000000LL);
    putNumber(blob, 6000000000LL);
    putNumber(blob, -1000); // -1 metre in x
    putNumber(blob, 2000);
    gis::TGIS_Shape shape(gis::gisShapeTypeArc);
    EXPECT_EQ(decodeSdePointBlob(blob, 2, {-5000000, -5000000, 1000}, shape), 2);
    ASSERT_EQ(shape.GetPartSize(0), 2);
    // 5500000000 / 1000 - 5000000 gives 500000. The next pair is added to this point without the
    // origin: -1000 / 1000 makes 499999.
    EXPECT_EQ(shape.GetPoint(0, 0), (gis::TGIS_Point{500000, 1000000}));
    EXPECT_EQ(shape.GetPoint(0, 1), (gis::TGIS_Point{499999, 1000002}));
}

TEST(SdePointBlob, RingsPartsAndZM) {
    const std::initializer_list<gis::TGIS_Point> outer = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const std::initializer_list<gis::TGIS_Point> hole1 = {{1, 1}, {2, 1}, {2, 2}, {1, 1}};
    const std::initializer_list<gis::TGIS_Point> hole2 = {{5, 5}, {6, 5}, {6, 6}, {5, 5}};
    QStringList log;
    {
        BlobBuilder b;
        b.ring(outer);
        b.ring(hole1);
        b.ring(hole2);
        b.point(7, 7); // after the NBPOINTS-th point: not read
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        // 13 is 5 + 4 + 4 points. A ring ends when its first point comes again, and the next point
        // opens a new part, logged for the two holes but not for the outer ring.
        EXPECT_EQ(decodeSdePointBlob(b.bytes, 13, b.ref, s, false, [&](const QString& l) { log << l; }), 13);
        ASSERT_EQ(s.GetNumParts(), 3);
        EXPECT_EQ(s.GetPartSize(0), 5);
        EXPECT_EQ(s.GetPartSize(1), 4);
        EXPECT_EQ(s.GetPoint(2, 1), (gis::TGIS_Point{6, 5}));
        EXPECT_EQ(log, QStringList({"New part hole", "New part hole"}));
    }
    {
        // Z values after the ring: as many numbers as the ring has points are skipped.
        BlobBuilder b(0x01);
        b.ring(outer);
        b.values(5);
        // Stored as a step from the ring's last point, 0,0, because the skipped values must not
        // move the running position.
        b.point(12, 12);
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        EXPECT_EQ(decodeSdePointBlob(b.bytes, 6, b.ref, s), 6);
        // With Z values the point after the ring stays in the same part, as its sixth point.
        ASSERT_EQ(s.GetNumParts(), 1);
        EXPECT_EQ(s.GetPoint(0, 5), (gis::TGIS_Point{12, 12}));
    }
    {
        // M values run to the end of the row.
        BlobBuilder b(0x02);
        b.ring(outer);
        // Nine values for five points: the reader must not rely on one value per point here.
        b.values(9);
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        EXPECT_EQ(decodeSdePointBlob(b.bytes, 5, b.ref, s), 5);
        EXPECT_EQ(s.GetNumPoints(), 5);
    }
    {
        // A point on the false origin separates two parts of a line.
        BlobBuilder b;
        b.ring({{3, 4}, {5, 6}, {-5000000, 7}, {8, 9}, {10, 11}});
        gis::TGIS_Shape s(gis::gisShapeTypeArc);
        // The separator counts among the five points but is not added to the shape. It still moves
        // the running position, since 8,9 is stored as a step from it.
        EXPECT_EQ(decodeSdePointBlob(b.bytes, 5, b.ref, s), 5);
        ASSERT_EQ(s.GetNumParts(), 2);
        EXPECT_EQ(s.GetPartSize(0), 2);
        EXPECT_EQ(s.GetPoint(1, 0), (gis::TGIS_Point{8, 9}));
    }
    {
        // The newer catalogue's readers close a ring at the point count.
        BlobBuilder b;
        b.ring({{0, 0}, {0, 10}, {10, 10}});
        b.point(20, 20);
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        EXPECT_EQ(decodeSdePointBlob(b.bytes, 3, b.ref, s, true), 3);
        // The ring stays open with its three points; no closing point is added, and the fourth
        // point in the blob is not read.
        EXPECT_EQ(s.GetNumPoints(), 3);
    }
}

TEST(SdePointBlob, ShortAndDamagedBlobs) {
    // An empty blob, one with the leading bytes only, and one where every byte announces another,
    // so that no number ever ends. Each must give no points rather than read past the end.
    for (const QByteArray& blob : {QByteArray(), QByteArray(8, '\x7F'), QByteArray(20, '\xFF')}) {
        gis::TGIS_Shape s(gis::gisShapeTypePolygon);
        EXPECT_EQ(decodeSdePointBlob(blob, 4, {0, 0, 1}, s), 0);
        EXPECT_EQ(s.GetNumPoints(), 0);
    }
}

TEST(SdeDirectSql, StatementPerExtentKind) {
    const gis::TGIS_Extent envelope{0, 0, 1000, 1000};
    const QString head = "SELECT t.SHAPE.POINTS AS SHAPE, t.SHAPE.NUMPTS AS NBPOINTS, NOM,NUM FROM SDE.TOMBES t";
    const struct {
        const char* name;
        gis::TGIS_Extent extent;
        bool cut;
        QString tail;
    } cases[] = {
        {"whole world", gis::GisWholeWorld(), true, ""},
        {"empty extent", gis::GisNoWorld(), true, " WHERE 1=0"},
        {"window cut to the envelope", {-10, 100.5, 200, 300}, true,
         " WHERE (t.SHAPE.MINX <= 205) AND (t.SHAPE.MINY <= 305) AND (t.SHAPE.MAXX >= 0) AND (t.SHAPE.MAXY >= 95.5)"},
        {"window not cut", {-10, 100.5, 200, 300}, false,
         " WHERE (t.SHAPE.MINX <= 205) AND (t.SHAPE.MINY <= 305) AND (t.SHAPE.MAXX >= -15) AND (t.SHAPE.MAXY >= 95.5)"},
    };
    // The whole world leaves out the WHERE clause, while an empty extent still gives a valid
    // statement that returns no rows.
    for (const auto& c : cases)
        EXPECT_EQ(sdeDirectSelectStatement("SHAPE", {"NOM", "NUM"}, "SDE.", "TOMBES", c.extent, envelope, c.cut),
                  head + c.tail)
            << c.name;
    // Without attribute fields no comma may remain before FROM.
    EXPECT_EQ(sdeDirectSelectStatement("SHAPE", {}, "", "T", gis::GisWholeWorld(), envelope, true),
              "SELECT t.SHAPE.POINTS AS SHAPE, t.SHAPE.NUMPTS AS NBPOINTS FROM T t");
}
