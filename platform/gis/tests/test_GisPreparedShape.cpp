// A prepared shape against many others must agree with the plain relations it stands for.
#include "GisPreparedShape.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gis;

namespace {
// Builds an axis-aligned rectangle as one closed ring, the first corner repeated as the fifth
// point.
std::shared_ptr<TGIS_Shape> rect(double x0, double y0, double x1, double y1) {
    auto s = std::make_shared<TGIS_Shape>(gisShapeTypePolygon);
    s->AddPart();
    for (const auto& [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}})
        s->AddPoint({x, y});
    return s;
}
} // namespace

TEST(GisPreparedShape, AgreesWithTheRelationPatterns) {
    const auto outerShape = rect(0, 0, 10, 10);
    const TGIS_Shape& outer = *outerShape;
    const GisPreparedShape prepared(outer);
    const struct {
        const char* name;
        std::shared_ptr<TGIS_Shape> other;
        bool contains, interiorsMeet;
    } cases[] = {
        {"inside", rect(1, 1, 2, 2), true, true},
        {"inside, on the boundary", rect(0, 0, 2, 2), true, true},
        {"across the boundary", rect(9, 1, 11, 2), false, true},
        {"touching outside", rect(10, 1, 11, 2), false, false},
        {"apart", rect(20, 20, 21, 21), false, false},
        {"covering it", rect(-1, -1, 11, 11), false, true},
    };
    // Both answers are checked twice, against the table and against Relate. "T*****FF*" asks that
    // the interiors meet and that nothing of the other shape lies outside; a shared edge is
    // allowed, so the square from (0,0) to (2,2) is contained. The one starting at x = 10 shares
    // an edge alone, so the interiors do not meet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prepared.contains(*c.other), c.contains);
        EXPECT_EQ(prepared.contains(*c.other), outer.Relate(*c.other, "T*****FF*"));
        EXPECT_EQ(prepared.interiorsMeet(*c.other), c.interiorsMeet);
        EXPECT_EQ(prepared.interiorsMeet(*c.other), outer.Relate(*c.other, "T********"));
    }
    // A prepared polygon with no vertex answers false instead of failing.
    EXPECT_FALSE(GisPreparedShape(TGIS_Shape(gisShapeTypePolygon)).contains(outer));
}
