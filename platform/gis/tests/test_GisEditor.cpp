// The shape editor: new points after the active one, deleting the point after it, reverting a
// created or an edited shape; the union of many shapes at once.
#include "GisEditor.h"
#include "GisLayerVector.h"
#include "GisTopology.h"

#include <gtest/gtest.h>

using namespace gis;

TEST(GisEditor, PointsGoAfterTheActiveOneAndRevertRestores) {
    TGIS_LayerVector layer;
    TGIS_Editor e;
    e.Mode = gisEditorModeAfterActivePoint;
    TGIS_Shape* s = e.CreateShape(layer, GisPoint(0, 0), gisShapeTypePolygon);
    e.AddPoint(GisPoint(0, 10));
    e.AddPoint(GisPoint(10, 10));
    e.SetActivePoint(0);
    e.AddPoint(GisPoint(-5, 5)); // between the first and the second
    EXPECT_EQ(e.PointCount(), 4);
    EXPECT_EQ(s->GetPoint(0, 1), GisPoint(-5, 5));
    EXPECT_EQ(s->GetPoint(0, 4), GisPoint(0, 0)); // the ring stays closed
    e.DeletePoint();                              // the one after the active point
    EXPECT_EQ(e.PointCount(), 3);
    EXPECT_EQ(s->GetPoint(0, 2), GisPoint(10, 10));
    // A created shape goes away on revert; an edited one gets its outline back, in 2D.
    const qint64 uid = s->Uid();
    e.RevertShape();
    EXPECT_TRUE(!layer.GetShape(uid) || layer.GetShape(uid)->IsDeleted());
    EXPECT_EQ(layer.GetShapeCount(), 0);
    TGIS_Shape* t = layer.CreateShape(gisShapeTypePolygon);
    t->AddPart();
    for (const TGIS_Point3D& p :
         {TGIS_Point3D{0, 0, 3, 0}, {0, 4, 3, 0}, {4, 4, 3, 0}, {0, 0, 3, 0}})
        t->AddPoint3D(p);
    e.ShowPoints3D = false;
    e.EditShape(*t);
    EXPECT_EQ(t->GetPoint3D(0, 1).Z, 0);
    e.MovePoint(GisPoint(8, 8));
    e.RevertShape();
    EXPECT_EQ(t->GetPoint3D(0, 2).X, 4);
    EXPECT_EQ(t->GetPoint3D(0, 2).Z, 3);
    EXPECT_FALSE(e.InEdit());
}

TEST(GisTopology, UnionAllMergesTouchingAndKeepsApartShapes) {
    auto square = [](double x, double y) {
        auto s = std::make_unique<TGIS_Shape>(gisShapeTypePolygon);
        s->AddPart();
        for (const TGIS_Point& p : {GisPoint(x, y), GisPoint(x, y + 1), GisPoint(x + 1, y + 1),
                                    GisPoint(x + 1, y), GisPoint(x, y)})
            s->AddPoint(p);
        return s;
    };
    const auto a = square(0, 0), b = square(1, 0), c = square(5, 5);
    const TGIS_Topology t;
    const auto ab = t.UnionAll({a.get(), b.get()});
    ASSERT_TRUE(ab);
    EXPECT_NEAR(ab->Area(), 2, 1e-9);
    EXPECT_EQ(ab->GetNumParts(), 1);
    const auto apart = t.UnionAll({a.get(), c.get()});
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->GetNumParts(), 2);
    EXPECT_EQ(t.UnionAll({}), nullptr);
}
