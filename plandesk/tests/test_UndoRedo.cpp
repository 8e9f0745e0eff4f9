/*
 * Tests the undo history on in-memory layers, then the menu states and the selection layer.
 * TUndoRedo is given the plan's layers and records each action with a kind name, which it uses to
 * find the layer again on undo and redo. In these tests action 1 is a creation and 2 a
 * modification. Shapes are read back through their layer after an undo or redo, because the
 * pointer held before may no longer be the shape in place.
 */
#include "PlanFixture.h"
#include "UError.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "UShapeSelector.h"
#include "UUndoRedo.h"
#include "GisViewerWnd.h"

#include <gtest/gtest.h>

using namespace plantest;

namespace {

gis::TGIS_Shape* addPlot(gis::TGIS_LayerVector& l, double x, const char* id) {
    gis::TGIS_Shape* s = rect(l, x, 0, 2, 1);
    s->SetField(QStringLiteral("ID_CARTO"), QString::fromLatin1(id));
    s->SetField(QStringLiteral("NOM_EMPL"), QString::fromLatin1(id));
    return s;
}

int live(gis::TGIS_LayerVector& l) {
    return l.GetShapeCount();
}

} // namespace

TEST(UndoRedo, BoundedHistory) {
    auto p = Plan::standard();
    gis::TGIS_Shape* s = addPlot(*p->layer(QStringLiteral("EMPLACEMENT")), 0, "1");
    // The bound is the highest index kept, not the number of actions: 30 keeps 31 of 40, 0 keeps
    // one, and -1 turns the history off. With fewer actions than the bound allows, as in the last
    // row, all are kept.
    const struct {
        int bound, recorded, kept;
    } cases[] = {{30, 40, 31}, {0, 5, 1}, {-1, 5, 0}, {3, 2, 2}};
    for (const auto& c : cases) {
        TUndoRedo u;
        u.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, nullptr, c.bound);
        // The same unchanged shape serves as before and after, since only the length of the
        // history matters here.
        for (int i = 0; i < c.recorded; ++i)
            u.addNewAction(2, s, s, QStringLiteral("EMPLACEMENT"));
        EXPECT_EQ(u.count(), c.kept) << c.bound;
        // The index points at the last action recorded, so an empty history gives -1.
        EXPECT_EQ(u.getCurrentIndex(), c.kept - 1);
        int undos = 0;
        while (u.canUndo()) {
            u.undo();
            ++undos;
        }
        EXPECT_EQ(undos, c.kept);
    }
}

TEST(UndoRedo, CreateModifyUndoTwiceRedoTwice) {
    auto p = Plan::standard();
    gis::TGIS_LayerVector& layer = *p->layer(QStringLiteral("EMPLACEMENT"));
    Errors errors;
    TUndoRedo u;
    u.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, &errors, 30);
    gis::TGIS_Shape* s = addPlot(layer, 0, "5");
    u.addNewAction(1, s, s, QStringLiteral("EMPLACEMENT"));
    TPlace place;
    // The place receives the history, so savePlace records the modification itself; that is why
    // the count reaches 2 after a single explicit addNewAction.
    ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, &u));
    // Only the name changes; the sizes and orientation are passed back as the place reports them.
    place.setAttributes(QStringLiteral("5bis"), QString(), {}, 0, 0, place.getPlotLength(), place.getPlotWidth(),
                        place.getOrientation());
    ASSERT_TRUE(place.savePlace(false));
    ASSERT_EQ(u.count(), 2);
    u.undo();
    EXPECT_EQ(layer.Loop().first()->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("5"));
    u.undo();
    EXPECT_EQ(live(layer), 0);
    EXPECT_FALSE(u.canUndo());
    // The first redo creates the plot again and the second must find that new plot to apply "5bis"
    // to it.
    u.redo();
    u.redo();
    ASSERT_EQ(live(layer), 1);
    EXPECT_EQ(layer.Loop().first()->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("5bis"));
    EXPECT_FALSE(u.canRedo());

    u.undo();
    u.addNewAction(3, layer.Loop().first(), layer.Loop().first(), QStringLiteral("EMPLACEMENT"));
    EXPECT_FALSE(u.canRedo()) << "a new action drops what was undone";
}

TEST(UndoRedo, LinkedPairAndGeometryAloneAndUnloadedKind) {
    auto p = std::make_unique<Plan>();
    auto constructions = memLayer(QStringLiteral("construction"), {"B"});
    auto buildings = memLayer(QStringLiteral("bati"), {"X"});
    p->add(QStringLiteral("CONSTRUCTION"), constructions, fieldMap({}));
    p->add(QStringLiteral("BATI"), buildings, fieldMap({}));
    TUndoRedo u;
    u.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, nullptr, 30);
    gis::TGIS_Shape* c = rect(*constructions, 0, 0, 5, 5);
    u.addNewAction(1, c, c, QStringLiteral("CONSTRUCTION"));
    gis::TGIS_Shape* b = rect(*buildings, 0, 0, 5, 5);
    // The final true ties this action to the one before it, so one undo removes both shapes and
    // one redo brings both back.
    u.addNewAction(1, b, b, QStringLiteral("BATI"), true);
    u.undo();
    EXPECT_EQ(constructions->GetShapeCount(), 0) << "found by geometry alone";
    EXPECT_EQ(buildings->GetShapeCount(), 0);
    EXPECT_FALSE(u.canUndo());
    u.redo();
    EXPECT_EQ(constructions->GetShapeCount(), 1);
    EXPECT_EQ(buildings->GetShapeCount(), 1);

    int selections = 0;
    // Counts only calls that pass a shape; calls with null are ignored.
    u.onSelect = [&](gis::TGIS_Shape* s, gis::TGIS_LayerVector*) { selections += s ? 1 : 0; };
    gis::TGIS_Shape* live = constructions->Loop().first();
    // The action is recorded before the field changes, so the old state is captured.
    // updateLastAction then adds the new state, with null for the old one, and the undo below
    // still restores the empty field.
    u.addNewAction(2, live, live, QStringLiteral("CONSTRUCTION"));
    live->SetField(QStringLiteral("B"), QStringLiteral("changé"));
    u.updateLastAction(2, nullptr, live, QStringLiteral("CONSTRUCTION"));
    u.undo();
    EXPECT_EQ(constructions->Loop().first()->GetField(QStringLiteral("B")).toString(), QString());
    EXPECT_EQ(selections, 0) << "a construction put back is not selected";
    u.redo();

    gis::TGIS_Shape* other = rect(*buildings, 10, 0, 5, 5);
    // This kind was not added to the plan, so no layer answers to it and the building must stay.
    u.addNewAction(1, other, other, QStringLiteral("DECOUP4"));
    u.undo();
    // The linked pair holds indexes 0 and 1, the modification 2 and this action 3. The undo steps
    // back to 2 even though it changed nothing, so the history does not get stuck.
    EXPECT_EQ(u.getCurrentIndex(), 2) << "consumed without effect";
    EXPECT_EQ(buildings->GetShapeCount(), 2);
}

TEST(MenuManager, StatesAndMessages) {
    int messages = 0;
    const HWND sink = winmsg::RegisterSink([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        messages += msg == kMsgMenuOff;
        return 0;
    });
    TMenuManager m(sink);
    for (int n = 1; n <= 11; ++n) {
        EXPECT_TRUE(m.isMenuEnabled(n));
        EXPECT_FALSE(m.isMenuChecked(n));
    }
    // Menus run from 1 to 11; a number outside that range answers false.
    EXPECT_FALSE(m.isMenuEnabled(12));
    EXPECT_EQ(m.getLastMenuOff(), 0);
    m.setMenuChecked(1, false);
    EXPECT_EQ(messages, 1) << "sent even when already unchecked";
    EXPECT_EQ(m.getLastMenuOff(), 1);
    // Disabling a menu also makes it the last one switched off, but unlike unchecking it sends no
    // message.
    m.setMenuEnabled(9, false);
    EXPECT_EQ(m.getLastMenuOff(), 9);
    EXPECT_EQ(messages, 1);
    m.setMenuChecked(7, true);
    EXPECT_TRUE(m.isMenuChecked(7));
    winmsg::UnregisterWindow(sink);
}

TEST(ShapeSelector, CopiesOutlinedInTheirLayersColour) {
    auto p = Plan::standard();
    gis::TGIS_LayerVector& plots = *p->layer(QStringLiteral("EMPLACEMENT"));
    plots.Params().Area.OutlineColor = QColor(10, 20, 30);
    gis::TGIS_ViewerWnd viewer;
    auto sel = std::make_shared<gis::TGIS_LayerVector>();
    sel->Name = QStringLiteral("SelectionLayer");
    // The selector is not handed this layer directly and reaches it through the viewer, so it is
    // added before initSelector.
    viewer.Add(sel);
    TShapeSelector s;
    s.initSelector(nullptr, &p->layers, &viewer, nullptr, nullptr, nullptr);
    s.clearSelection();
    gis::TGIS_Shape* a = addPlot(plots, 0, "1");
    gis::TGIS_Shape* b = addPlot(plots, 3, "2");
    s.showSelection({a, b}, plots);
    EXPECT_EQ(sel->GetShapeCount(), 2);
    // The outline colour comes from the layer of the selected shapes, and the clear pattern leaves
    // the copies unfilled.
    EXPECT_EQ(sel->Params().Area.OutlineColor, QColor(10, 20, 30));
    EXPECT_EQ(sel->Params().Area.OutlineWidth, -10);
    EXPECT_EQ(sel->Params().Area.Pattern, gis::gisBsClear);
    s.clearSelection();
    EXPECT_EQ(sel->GetShapeCount(), 0);
}
