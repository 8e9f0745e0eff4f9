// The shape editor: new points after the active one, deleting the point after it, reverting a
// created or an edited shape, point-level undo and redo, snapping, hidden 3D points, the hook of
// finished edits; the union of many shapes at once.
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
    // A created shape goes away on revert; an edited one gets its outline back.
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
    e.MovePoint(GisPoint(8, 8));
    e.RevertShape();
    EXPECT_EQ(t->GetPoint3D(0, 2).X, 4);
    EXPECT_EQ(t->GetPoint3D(0, 2).Z, 3);
    EXPECT_FALSE(e.InEdit());
}

namespace {
TGIS_Shape* addRing(TGIS_LayerVector& layer, TGIS_ShapeType type,
                    std::initializer_list<TGIS_Point3D> pts) {
    TGIS_Shape* s = layer.CreateShape(type);
    s->AddPart();
    for (const TGIS_Point3D& p : pts)
        s->AddPoint3D(p);
    return s;
}
std::vector<TGIS_Point> xy(const TGIS_Shape& s) {
    std::vector<TGIS_Point> out;
    for (const TGIS_Point3D& p : s.Parts().front())
        out.push_back(GisPoint(p.X, p.Y));
    return out;
}
} // namespace

TEST(GisEditor, UndoAndRedoWalkEveryPointChangeOfANewLine) {
    TGIS_LayerVector layer;
    TGIS_Editor e;
    TGIS_Shape* line = e.CreateShape(layer, GisPoint(0, 0), gisShapeTypeArc);
    EXPECT_FALSE(e.CanUndo());
    e.AddPoint(GisPoint(10, 0));
    e.AddPoint(GisPoint(20, 0));
    e.InsertPoint(1, GisPoint(5, 5));
    e.SetActivePoint(3);
    e.MovePoint(GisPoint(20, 8));
    e.DeletePointAt(0);
    const std::vector<TGIS_Point> last{GisPoint(5, 5), GisPoint(10, 0), GisPoint(20, 8)};
    EXPECT_EQ(xy(*line), last);
    EXPECT_EQ(e.ActivePoint(), 2); // still on the moved vertex
    // Each step back gives the previous outline; a line is never closed.
    const std::vector<std::vector<TGIS_Point>> back{
        {GisPoint(0, 0), GisPoint(5, 5), GisPoint(10, 0), GisPoint(20, 8)},
        {GisPoint(0, 0), GisPoint(5, 5), GisPoint(10, 0), GisPoint(20, 0)},
        {GisPoint(0, 0), GisPoint(10, 0), GisPoint(20, 0)},
        {GisPoint(0, 0), GisPoint(10, 0)},
        {GisPoint(0, 0)},
    };
    for (const auto& want : back) {
        ASSERT_TRUE(e.CanUndo());
        e.Undo();
        EXPECT_EQ(xy(*line), want);
    }
    EXPECT_FALSE(e.CanUndo());
    e.Redo();
    e.Redo();
    EXPECT_EQ(xy(*line), back[2]);
    // A new change drops what could still be redone.
    e.AddPoint(GisPoint(30, 0));
    EXPECT_FALSE(e.CanRedo());
    e.EndEdit();
    EXPECT_FALSE(e.CanUndo());
    EXPECT_EQ(layer.GetShapeCount(), 1);
}

TEST(GisEditor, SnapsToVerticesThenSegmentsWithinThePixelMargin) {
    TGIS_LayerVector target;
    target.UseRTree = true;
    addRing(target, gisShapeTypePolygon, {{0, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, 0, 0},
                                          {100, 0, 0, 0}, {0, 0, 0, 0}});
    for (int i = 0; i < 50; ++i) // far shapes, so that the index has cells to skip
        addRing(target, gisShapeTypeArc, {{1000. + i * 10, 1000, 0, 0}, {1005. + i * 10, 1005, 0, 0}});
    struct Case {
        TGIS_EditorSnapType type;
        double zoom, margin;
        TGIS_Point in, out;
    } cases[] = {
        {gisSnapTypePoint, 1, -10, GisPoint(96, 104), GisPoint(100, 100)}, // vertex within 10 px
        {gisSnapTypePoint, 1, -10, GisPoint(50, 104), GisPoint(50, 104)},  // only a segment near
        {gisSnapTypeLine, 1, -10, GisPoint(50, 104), GisPoint(50, 100)},   // foot on the segment
        {gisSnapTypeLine, 1, -10, GisPoint(92, 103), GisPoint(100, 100)},  // vertex wins over segment
        {gisSnapTypeLine, 2, -10, GisPoint(50, 106), GisPoint(50, 106)},   // 6 units = 12 px: too far
        {gisSnapTypeLine, 2, 8, GisPoint(50, 106), GisPoint(50, 100)},     // margin in map units
        {gisSnapTypeLine, 1, -10, GisPoint(500, 500), GisPoint(500, 500)}, // nothing near
    };
    for (const Case& c : cases) {
        TGIS_Editor e;
        e.SnapLayer = &target;
        e.SnapType = c.type;
        e.Zoom = c.zoom;
        e.SnapMargin = c.margin;
        const TGIS_Point got = e.SnapPoint(c.in);
        EXPECT_NEAR(got.X, c.out.X, 1e-9) << c.in.X << "," << c.in.Y;
        EXPECT_NEAR(got.Y, c.out.Y, 1e-9) << c.in.X << "," << c.in.Y;
    }
    // Added and moved points snap; the edited shape itself is no target.
    TGIS_Editor e;
    e.SnapLayer = &target;
    e.SnapType = gisSnapTypeLine;
    TGIS_Shape* own = e.CreateShape(target, GisPoint(-3, 52), gisShapeTypeArc);
    e.AddPoint(GisPoint(200, 200));
    e.MovePoint(GisPoint(103, 97));
    EXPECT_NEAR(own->GetPoint(0, 0).X, 0, 1e-9);
    EXPECT_NEAR(own->GetPoint(0, 0).Y, 52, 1e-9);
    EXPECT_EQ(own->GetPoint(0, 1), GisPoint(100, 100));
    e.AddPoint(GisPoint(-2, 55)); // its own first vertex is nearer than the square's corner
    EXPECT_NEAR(own->GetPoint(0, 2).X, 0, 1e-9);
    EXPECT_NEAR(own->GetPoint(0, 2).Y, 55, 1e-9);
}

TEST(GisEditor, HiddenPointsKeepHeightsAndTheHookGetsBeforeAndAfter) {
    TGIS_LayerVector layer;
    TGIS_Shape* s = addRing(layer, gisShapeTypePolygon,
                            {{0, 0, 3, 1}, {0, 4, 5, 1}, {4, 4, 7, 1}, {0, 0, 3, 1}});
    s->AddPart();
    for (const TGIS_Point3D& p : {TGIS_Point3D{10, 10, 9, 2}, {10, 12, 9, 2}, {12, 12, 9, 2},
                                  {10, 10, 9, 2}})
        s->AddPoint3D(p);
    std::vector<std::pair<std::unique_ptr<TGIS_Shape>, std::unique_ptr<TGIS_Shape>>> edits;
    TGIS_Editor e;
    e.ShowPoints3D = false;
    e.Mode = gisEditorModeAfterActivePoint;
    e.OnEditFinished = [&](const TGIS_Shape* before, const TGIS_Shape* after) {
        edits.emplace_back(before ? before->CreateCopy() : nullptr,
                           after ? after->CreateCopy() : nullptr);
    };
    e.EditShape(*s, 1);
    EXPECT_EQ(e.PointCount(), 3);
    e.SetActivePoint(0);
    e.MovePoint3D({11, 9, 100, 100}); // heights are not edited while hidden
    e.AddPoint(GisPoint(11, 11));
    EXPECT_EQ(s->GetPoint3D(1, 0).X, 11);
    EXPECT_EQ(s->GetPoint3D(1, 0).Z, 9);
    EXPECT_EQ(s->GetPoint3D(1, 1).Z, 9);
    EXPECT_EQ(s->GetPoint3D(1, 1).M, 2);
    EXPECT_EQ(s->GetPoint3D(1, 4).X, 11); // the edited ring stays closed
    EXPECT_EQ(s->GetPoint3D(0, 1).Z, 5);  // the other part is untouched
    e.EndEdit();
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(edits[0].first && edits[0].second);
    EXPECT_EQ(edits[0].first->GetPoint(1, 0), GisPoint(10, 10));
    EXPECT_EQ(edits[0].second->GetPoint(1, 0), GisPoint(11, 9));
    // Shown 3D points take the given height.
    e.ShowPoints3D = true;
    e.EditShape(*s, 0);
    e.SetActivePoint(1);
    e.MovePoint3D({0, 5, 42, 0});
    EXPECT_EQ(s->GetPoint3D(0, 1).Z, 42);
    e.Undo();
    EXPECT_EQ(s->GetPoint3D(0, 1).Z, 5);
    // An edit undone back to its start, a revert, and a created shape deleted again report nothing;
    // a new shape reports no before, a deleted one no after.
    e.EndEdit();
    e.EditShape(*s);
    e.MovePoint(GisPoint(1, 1));
    e.RevertShape();
    e.CreateShape(layer, GisPoint(50, 50), gisShapeTypeArc);
    e.DeleteShape();
    ASSERT_EQ(edits.size(), 1u);
    e.CreateShape(layer, GisPoint(50, 50), gisShapeTypeArc);
    e.AddPoint(GisPoint(60, 60));
    e.EndEdit();
    e.EditShape(*s);
    e.DeleteShape();
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_FALSE(edits[1].first);
    EXPECT_EQ(edits[1].second->GetNumPoints(), 2);
    EXPECT_TRUE(edits[2].first && !edits[2].second);
    EXPECT_TRUE(s->IsDeleted());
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
