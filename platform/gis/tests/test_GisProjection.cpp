/*
 * Checks conversion between two coordinate systems, for points and for extents, in both
 * directions. A transform is built from a source and a target system; forward and inverse then
 * convert, and change nothing when the transform is an identity. A point that cannot be converted
 * is reported as a failure, never as a wrong position.
 */
#include "GisCoordinateSystem.h"

#include <gtest/gtest.h>

using namespace gis;

TEST(GisProjection, TransformBetweenSystems) {
    const auto wgs = TGIS_CSCoordinateSystem::ByEPSG(4326);
    const auto lambert = TGIS_CSCoordinateSystem::ByEPSG(2154);
    const GisCSTransform t(wgs, lambert);
    ASSERT_FALSE(t.isIdentity());
    // Paris, Notre-Dame: longitude first whatever the system's axis order
    const TGIS_Point p = t.forward(GisPoint(2.3499, 48.8530));
    EXPECT_NEAR(p.X, 652470, 1000);
    EXPECT_NEAR(p.Y, 6861640, 1000);
    const TGIS_Point back = t.inverse(p);
    EXPECT_NEAR(back.X, 2.3499, 1e-8);
    EXPECT_NEAR(back.Y, 48.8530, 1e-8);

    // The four sides of a longitude/latitude box do not stay parallel to the axes once projected,
    // so the result has to be a box around the projected corners.
    const TGIS_Extent e = t.forward(GisExtent(2.3, 48.8, 2.4, 48.9));
    for (const TGIS_Point& corner : {GisPoint(2.3, 48.8), GisPoint(2.4, 48.9), GisPoint(2.3, 48.9)})
        EXPECT_TRUE(e.contains(t.forward(corner)));
    // The whole world and the empty extent are passed through as special values.
    EXPECT_EQ(t.forward(GisWholeWorld()), GisWholeWorld());
    EXPECT_TRUE(t.forward(GisNoWorld()).isEmpty());

    // the older point form goes through the same conversion
    const TGIS_Point q = wgs.ToCS(lambert, GisPoint(2.3499, 48.8530));
    EXPECT_NEAR(q.X, p.X, 1e-6);
}

TEST(GisProjection, IdentityWithoutTwoKnownSystems) {
    const auto lambert = TGIS_CSCoordinateSystem::ByEPSG(2154);
    for (const GisCSTransform& t :
         {GisCSTransform(), GisCSTransform(lambert, TGIS_CSUnknownCoordinateSystem()),
          GisCSTransform(TGIS_CSUnknownCoordinateSystem(), lambert),
          GisCSTransform(lambert, lambert)}) {
        // An unknown system on either side, or the same system twice, gives an identity, hence
        // exact equality below.
        EXPECT_TRUE(t.isIdentity());
        EXPECT_EQ(t.forward(GisPoint(1, 2)), GisPoint(1, 2));
        EXPECT_EQ(t.inverse(GisExtent(0, 0, 1, 1)), GisExtent(0, 0, 1, 1));
    }
    EXPECT_THROW(TGIS_CSCoordinateSystem::ByEPSG(999999), EGIS_Exception);
}

TEST(GisProjection, PointsOutsideTheSystemFail) {
    const GisCSTransform t(TGIS_CSCoordinateSystem::ByEPSG(4326),
                           TGIS_CSCoordinateSystem::ByEPSG(2154));
    TGIS_Point beyond{2, 100}; // no such latitude
    // The two forms differ in how they fail: tryForward returns false, forward throws.
    EXPECT_FALSE(t.tryForward(beyond));
    EXPECT_THROW(t.forward(GisPoint(2, 100)), EGIS_Exception);
}
