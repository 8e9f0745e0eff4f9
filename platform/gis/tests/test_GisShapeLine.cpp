/*
 * Checks line geometry on TGIS_Shape: angles, points appended by bearing, positions along a line,
 * projection, distance, smoothing, simplification and GeoJSON in both directions. Shapes are built
 * in memory, arcs mostly through makeLine and polygons point by point, and the tests share no
 * state. Angles go in and out in radians, so the tests multiply degrees by kDeg. The coordinates
 * are simple enough for the expected values to be worked out by hand.
 */
#include "GisShape.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace gis;

namespace {
// The caller owns the shape. Tests that take a reference to it keep the unique_ptr in a variable
// beside it, since the reference dies with its owner.
std::unique_ptr<TGIS_Shape> makeLine(std::initializer_list<TGIS_Point> pts) {
    auto s = std::make_unique<TGIS_Shape>(gisShapeTypeArc);
    s->AddPart();
    for (const TGIS_Point& p : pts)
        s->AddPoint(p);
    return s;
}
constexpr double kDeg = M_PI / 180;
} // namespace

TEST(GisShapeLine, BearingsAreClockwiseFromNorth) {
    struct Case {
        TGIS_Point to;
        double degrees;
    } cases[] = {{{0, 10}, 0},    {{10, 10}, 45},  {{10, 0}, 90},
                 {{0, -10}, 180}, {{-10, 0}, 270}, {{-10, 10}, 315}};
    for (const Case& c : cases) {
        auto sOwner = makeLine({{0, 0}, c.to});
        const TGIS_Shape& s = *sOwner;
        // Angles run from 0 up to a full turn instead of going negative: a line to (-10, 0) must
        // give 270 degrees, where a plain atan2(dx, dy) would give -90.
        EXPECT_NEAR(s.GetAngle(), c.degrees * kDeg, 1e-12) << c.degrees;
    }
    EXPECT_EQ(makeLine({{0, 0}})->GetAngle(), 0); // no segment
    // The line has a single segment, so index 5 is out of range and gives 0 instead of throwing.
    EXPECT_EQ(makeLine({{0, 0}, {1, 1}})->GetAngle(0, 5), 0);
}

TEST(GisShapeLine, AddPointBearingRelativeToLastSegmentOrCompass) {
    auto sOwner = makeLine({{0, 0}, {0, 10}});
    TGIS_Shape& s = *sOwner;         // heading north
    // The angle is added to the heading of the last segment, so the result depends on the points
    // already there: from (0, 10), 5 units east end at (5, 10).
    s.AddPointBearing(90 * kDeg, 5); // a right turn: heading east
    EXPECT_NEAR(s.GetPoint(0, 2).X, 5, 1e-9);
    EXPECT_NEAR(s.GetPoint(0, 2).Y, 10, 1e-9);
    s.AddPointBearing(90 * kDeg, 5); // again a right turn: heading south
    EXPECT_NEAR(s.GetPoint(0, 3).X, 5, 1e-9);
    EXPECT_NEAR(s.GetPoint(0, 3).Y, 5, 1e-9);
    // The third argument drops the heading: from (5, 5) the point goes to (5, 7), although the
    // last segment ran south.
    s.AddPointBearing(0, 2, true); // compass: due north whatever the heading
    EXPECT_NEAR(s.GetPoint(0, 4).Y, 7, 1e-9);

    auto singleOwner = makeLine({{1, 1}});
    TGIS_Shape& single = *singleOwner;
    single.AddPointBearing(90 * kDeg, 3); // one point: from north
    EXPECT_NEAR(single.GetPoint(0, 1).X, 4, 1e-9);
    TGIS_Shape empty(gisShapeTypeArc);
    // Without a point there is nothing to measure from, hence an exception.
    EXPECT_THROW(empty.AddPointBearing(0, 1), EGIS_Exception);
}

TEST(GisShapeLine, PointsAlongAndProjectionOnALine) {
    auto sOwner = makeLine({{0, 0}, {10, 0}, {10, 10}});
    const TGIS_Shape& s = *sOwner;
    // Positions outside the line are clamped to its ends. 15 uses up the 10 units of the first
    // segment and goes 5 up the second.
    EXPECT_EQ(s.GetPointOnLine(-3), GisPoint(0, 0));
    EXPECT_EQ(s.GetPointOnLine(15), GisPoint(10, 5));
    EXPECT_EQ(s.GetPointOnLine(99), GisPoint(10, 10));

    GisLineProjection p = s.LocateOnLine({5, 2}); // left of the eastward first segment
    EXPECT_DOUBLE_EQ(p.distance, 2);
    EXPECT_DOUBLE_EQ(p.position, 5);
    EXPECT_EQ(p.side, -1);
    EXPECT_EQ(p.segment, 0);
    p = s.LocateOnLine({12, 4}); // right of the northward second segment
    EXPECT_DOUBLE_EQ(p.distance, 2);
    // Position counts from the start of the whole line: 10 for the first segment plus 4 on the
    // second.
    EXPECT_DOUBLE_EQ(p.position, 14);
    EXPECT_EQ(p.side, 1);
    p = s.LocateOnLine({13, -4}); // nearest the shared corner: the first segment wins
    EXPECT_EQ(p.segment, 0);
    EXPECT_DOUBLE_EQ(p.position, 10);
    EXPECT_EQ(s.LocateOnLine({3, 0}).side, 0);

    TGIS_Shape poly(gisShapeTypePolygon);
    poly.AddPart();
    for (const TGIS_Point& q : {GisPoint(0, 0), GisPoint(0, 10), GisPoint(10, 10), GisPoint(10, 0)})
        poly.AddPoint(q);
    EXPECT_EQ(poly.Distance({5, 5}), 0);
    // The ring is left open, so the edge from (10, 0) back to (0, 0) is implied. Without it the
    // nearest points would be those corners, about 5.83 away.
    EXPECT_DOUBLE_EQ(poly.Distance({5, -3}), 3); // the closing edge counts
    EXPECT_DOUBLE_EQ(s.Distance({5, 3}), 3);
}

TEST(GisShapeLine, SmoothingAndSimplification) {
    auto sOwner = makeLine({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    const TGIS_Shape& s = *sOwner;
    auto smooth = s.Smooth(5);
    ASSERT_TRUE(smooth);
    // Three segments of five steps each, plus the end point. Vertex k therefore sits at index k *
    // 5.
    EXPECT_EQ(smooth->GetNumPoints(), 3 * 5 + 1);
    // the curve runs through every vertex
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(smooth->GetPoint(0, k * 5), s.GetPoint(0, k));
    EXPECT_EQ(s.Smooth(1)->GetNumPoints(), 4);

    TGIS_Shape ring(gisShapeTypePolygon);
    ring.AddPart();
    for (const TGIS_Point& q : {GisPoint(0, 0), GisPoint(0, 10), GisPoint(10, 10), GisPoint(10, 0)})
        ring.AddPoint(q);
    auto round = ring.Smooth(5);
    EXPECT_EQ(round->GetPoint(0, 0), round->GetPoint(0, round->GetPartSize(0) - 1));
    EXPECT_GT(round->Area(), 100); // the curve bulges out between the corners
    EXPECT_LT(round->Area(), 150);

    auto wigglyOwner = makeLine({{0, 0}, {1, 0.01}, {2, -0.01}, {3, 0.01}, {4, 0}});
    const TGIS_Shape& wiggly = *wigglyOwner;
    auto simple = wiggly.Simplify(0.1);
    ASSERT_TRUE(simple);
    // No vertex strays more than about 0.01 from the line, so a tolerance of 0.1 keeps just the
    // two ends, while 0.001 keeps all five.
    EXPECT_EQ(simple->GetNumPoints(), 2);
    EXPECT_EQ(wiggly.Simplify(0.001)->GetNumPoints(), 5);
    EXPECT_FALSE(TGIS_Shape(gisShapeTypeArc).Simplify(1));
}

TEST(GisShapeLine, GeoJsonRoundTrip) {
    TGIS_Shape poly(gisShapeTypePolygon);
    poly.AddPart();
    for (const TGIS_Point& q :
         {GisPoint(0, 0), GisPoint(0, 10), GisPoint(10, 10), GisPoint(10, 0), GisPoint(0, 0)})
        poly.AddPoint(q);
    const QString json = poly.ExportToGeoJSON();
    const QJsonObject obj = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(obj.value(QLatin1String("type")).toString(), QStringLiteral("Polygon"));
    auto back = TGIS_Shape::CreateFromGeoJSON(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ShapeType(), gisShapeTypePolygon);
    // The ring is given clockwise; the area must come back as positive 100 whichever way the
    // exported ring runs.
    EXPECT_DOUBLE_EQ(back->Area(), 100);

    auto feature = TGIS_Shape::CreateFromGeoJSON(QStringLiteral(
        R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[3,4]]}})"));
    ASSERT_TRUE(feature);
    EXPECT_DOUBLE_EQ(feature->Length(), 5);
    // Unknown types and text that is not JSON both give a null pointer, so callers must test the
    // result.
    EXPECT_FALSE(TGIS_Shape::CreateFromGeoJSON(QStringLiteral("{\"type\":\"Nothing\"}")));
    EXPECT_FALSE(TGIS_Shape::CreateFromGeoJSON(QStringLiteral("not json")));
    EXPECT_TRUE(TGIS_Shape(gisShapeTypePoint).ExportToGeoJSON().isEmpty());
}
