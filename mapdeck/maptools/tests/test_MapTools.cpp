// Each map tool driven on its own over the fixture map: the tool is made on the loaded control
// (its host) and given the events directly, as the control hands them over; then which tool each
// mode of the control holds, and the gesture's double click.
#include "MapInteractionFixture.h"

#include "GisEditor.h"
#include "UCartoServices.h"
#include "UMapBand.h"
#include "UMapToolDisplay.h"
#include "UMapToolDrawZone.h"
#include "UMapToolEditor.h"
#include "UMapToolIndex.h"
#include "UMapToolSelectZones.h"
#include "UMapToolWorkZones.h"
#include "UWorkManager.h"

#include <QStringList>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Numbers of the control's notices; the tests filter the recorded ones by them.
const int kSelection = 7027, kHint = 7028, kOpen = 7029, kExclusion = 7036, kWorkZone = 7037;
const QString A1 = QStringLiteral("CIM1/A/1"), A2 = QStringLiteral("CIM1/A/2"),
              A3 = QStringLiteral("CIM1/A/3"), B1 = QStringLiteral("CIM1/B/1");

// An event at a screen point; a move with the left button held is part of a pressed gesture.
MapMouseEvent at(LoadedMap& m, QPoint p, Qt::KeyboardModifiers mods = {}, bool held = false,
                 Qt::MouseButton button = Qt::LeftButton) {
    // With held false the event names its button but has neither leftHeld nor pressed set, so the
    // same call serves for presses, releases and hover moves. With held true it is a drag's move,
    // which names no button.
    MapMouseEvent e;
    e.button = held ? Qt::NoButton : button;
    e.modifiers = mods;
    e.pos = p;
    // Taken from the view as it is at this call: after a zoom or a pan the same pixel gives
    // another map point.
    e.map = m.viewer()->ScreenToMap(p);
    e.leftHeld = e.pressed = held;
    return e;
}

// Calls the tool directly, so no gesture looks at the time or the distance between clicks: two
// quick clicks here do not become a double click.
void click(TMapTool& tool, LoadedMap& m, QPoint p, Qt::KeyboardModifiers mods = {}) {
    tool.press(at(m, p, mods));
    tool.release(at(m, p, mods));
}

// The result of the press is ignored: the moves and the release follow even when the tool has
// ended the gesture, so a tool that refuses a press must also leave these without effect.
void drag(TMapTool& tool, LoadedMap& m, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    tool.press(at(m, from, mods));
    // Quarter steps that end on the target: from x 10 to x 890 the moves fall at 230, 450, 670 and
    // 890. The multiplication comes before the division to keep the steps even.
    for (int i = 1; i <= 4; ++i)
        tool.move(at(m, from + (to - from) * i / 4, mods, true));
    tool.release(at(m, to, mods));
}

QPoint bareGround(LoadedMap& m) {
    // The offset to the left of A1 grows with the zoom, so it covers the same ground at each
    // scale: at zoom 10 it is 25 pixels.
    return m.at(A1) - QPoint(int(m.viewer()->Zoom() * 2.5), 0);
}

// Reads the last selection notice, not the selection itself, so it follows the latest change that
// was told. "CIM1/A/2;CIM1/A/1;" gives the two ids sorted, without the empty piece after the last
// semicolon.
QStringList selectedIds(LoadedMap& m) {
    QStringList ids = m.lastText(kSelection).split(u';', Qt::SkipEmptyParts);
    ids.sort();
    return ids;
}

gis::TGIS_LayerVector& worksLayer(LoadedMap& m) {
    return *m.control.getLayerByType(80)->getOriginalLayer();
}

// The layer's loop can still meet shapes marked as deleted, hence the filter.
QList<gis::TGIS_Shape*> liveZones(LoadedMap& m) {
    QList<gis::TGIS_Shape*> out;
    for (gis::TGIS_Shape* s : worksLayer(m).Loop())
        if (!s->IsDeleted())
            out << s;
    return out;
}

// Makes a rectangular zone over the extent of a plot. The plot must be in the dictionary of the
// layer of type 0, since the shape found there is used at once.
gis::TGIS_Shape* addZone(LoadedMap& m, const QString& plot, int work) {
    const gis::TGIS_Extent e = m.control.getLayerByType(0)->getdictUids().value(plot)->Extent();
    gis::TGIS_Shape* z = worksLayer(m).CreateShape(gis::gisShapeTypePolygon);
    z->AddPart();
    // Five points for four corners: the first is repeated to close the ring.
    for (const gis::TGIS_Point& p :
         {gis::GisPoint(e.XMin, e.YMin), gis::GisPoint(e.XMin, e.YMax),
          gis::GisPoint(e.XMax, e.YMax), gis::GisPoint(e.XMax, e.YMin),
          gis::GisPoint(e.XMin, e.YMin)})
        z->AddPoint(p);
    // The work number decides whose zone it is: the tests open work 12, so a zone with 7 is
    // another work's.
    z->SetField(QStringLiteral("CD_T"), work);
    return z;
}

// Writes each exclusion as the id and the former state, 0 or 1, such as "CIM1/A/1:0" for a
// location that was not selected. The list belongs to the test.
class RecordingWorks : public WorkManager {
public:
    explicit RecordingWorks(QStringList& s) : seen(s) {}
    void setExcludEmplSelect(const QString& id, bool wasSelected) override {
        seen << QStringLiteral("%1:%2").arg(id).arg(wasSelected);
    }
    QStringList& seen;
};

// An editor that accepts everything and records the order of the events. Only presses and releases
// update last, so a test can check their map point after a move has passed.
class PointEditor : public TCartoEditor {
public:
    explicit PointEditor(QStringList& log) : seen(log) {}
    bool initFromJSON(const QString&) override { return true; }
    bool unLoadEditor() override { return true; }
    bool isSelectedObject() const override { return false; }
    gis::TGIS_Point selectedObjectCentroid() const override { return {}; }
    void evtMouseDownClick(const gis::TGIS_Point& p, Qt::KeyboardModifiers) override {
        seen << "down";
        last = p;
    }
    void evtMouseUpClick(const gis::TGIS_Point& p, Qt::KeyboardModifiers) override {
        seen << "up";
        last = p;
    }
    void evtMouseMove(const gis::TGIS_Point&, Qt::KeyboardModifiers) override { seen << "move"; }
    void evtMouseDoubleClick(const gis::TGIS_Point&) override { seen << "double"; }
    bool containsObjectToPaste() const override { return false; }
    QStringList& seen;
    gis::TGIS_Point last;
};

} // namespace

TEST(MapToolSelect, AClickReplacesShiftTogglesABandTakesWhatItMeets) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    TMapToolSelect tool(m.control);
    click(tool, m, m.at(A1));
    EXPECT_EQ(m.lastText(kSelection), A1 + ";");
    click(tool, m, m.at(A2), Qt::ShiftModifier);
    EXPECT_EQ(selectedIds(m), (QStringList{A1, A2}));
    click(tool, m, m.at(A1), Qt::ShiftModifier);
    EXPECT_EQ(selectedIds(m), QStringList{A2});
    // The band is drawn once however often it moves, and erased at the release.
    const QPoint from = m.at(A1) - QPoint(3, 3), to = m.at(A2) + QPoint(3, 3);
    tool.press(at(m, from));
    tool.move(at(m, to, {}, true));
    tool.move(at(m, to + QPoint(1, 1), {}, true));
    MapToolHost& host = m.control;
    EXPECT_EQ(m.viewer()->XorCount(), 1);
    EXPECT_TRUE(host.band().drawn());
    tool.release(at(m, to + QPoint(1, 1)));
    EXPECT_EQ(m.viewer()->XorCount(), 0);
    // A cleared anchor reads as the origin.
    EXPECT_EQ(host.band().anchor(), QPoint(0, 0));
    // Tested with contains, since the band may meet other plots besides A1 and A2; B1 lies outside
    // it and must be gone, as a band without Shift replaces the selection.
    EXPECT_TRUE(selectedIds(m).contains(A1) && selectedIds(m).contains(A2));
    EXPECT_FALSE(selectedIds(m).contains(B1));
    // Bare ground clears; in modes 2 and 3 a click selects nothing.
    click(tool, m, bareGround(m));
    // The band had left plots selected, so zero here shows that the click cleared them, and the
    // zeros below start from an empty selection.
    EXPECT_EQ(m.control.getSelectedCount(), 0);
    for (int mode : {2, 3}) {
        m.control.setActive(mode);
        click(tool, m, m.at(A3));
        EXPECT_EQ(m.control.getSelectedCount(), 0) << mode;
    }
    EXPECT_TRUE(m.of(kOpen).isEmpty());
}

TEST(MapToolSelect, InTheExclusionModeEachClickTogglesAndTellsOnlyTheExclusion) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QStringList seen;
    m.control.setWorkManager(std::make_unique<RecordingWorks>(seen));
    m.control.setExclusionMode(true);
    TMapToolSelect tool(m.control);
    click(tool, m, m.at(A1));
    // A band changes nothing: the exclusion is one location at a time.
    drag(tool, m, m.at(A2) - QPoint(3, 3), m.at(A2) + QPoint(3, 3));
    // The six-pixel drag around A2 counts as one click, hence a single entry for it. Both end in 0
    // because neither location was selected before.
    EXPECT_EQ(seen, (QStringList{A1 + ":0", A2 + ":0"}));
    EXPECT_EQ(m.of(kExclusion).size(), 2);
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapToolPan, TheMapFollowsTheDragAndTheReleaseStaysInside) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // Zoomed in first, to give the view room to move within the map.
    for (int i = 0; i < 4; ++i)
        m.control.ZoomIn();
    TMapToolPan tool(m.control);
    MapToolHost& host = m.control;
    const gis::TGIS_Point before = m.viewer()->Center();
    tool.press(at(m, m.at(A3)));
    tool.move(at(m, m.at(A3) + QPoint(40, 0), {}, true));
    EXPECT_TRUE(host.modePanOn());
    // Dragging the ground 40 pixels to the right brings what lay further left to the centre, so
    // the centre's X falls.
    EXPECT_LT(m.viewer()->Center().X, before.X);
    tool.release(at(m, m.viewer()->MapToScreen(m.viewer()->Center())));
    EXPECT_FALSE(host.modePanOn());
    // A move without the button held does nothing.
    const gis::TGIS_Point still = m.viewer()->Center();
    tool.move(at(m, QPoint(300, 300)));
    EXPECT_EQ(m.viewer()->Center(), still);
    // Three drags of 880 pixels push the view 2640 pixels towards the map's left edge. The centre
    // must still not end beyond it.
    for (int i = 0; i < 3; ++i)
        drag(tool, m, QPoint(10, 300), QPoint(890, 300));
    const gis::TGIS_Extent full = m.viewer()->Extent();
    EXPECT_GE(m.viewer()->Center().X, full.XMin);
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapToolZoomRect, TheReleaseFramesTheBand) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TMapToolZoomRect tool(m.control);
    const double zoom = m.viewer()->Zoom();
    const QPoint from = m.at(A1) - QPoint(20, 20), to = m.at(A1) + QPoint(20, 20);
    tool.press(at(m, from));
    tool.move(at(m, to, {}, true));
    EXPECT_EQ(m.viewer()->XorCount(), 1);
    tool.release(at(m, to));
    EXPECT_EQ(m.viewer()->XorCount(), 0);
    // The band is a square of 40 pixels, a small part of the view, so framing it must raise the
    // zoom more than five times.
    EXPECT_GT(m.viewer()->Zoom(), zoom * 5);
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapToolOpen, ADoubleClickSelectsThenOpensTheLocationButNotInModesTwoAndThree) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TMapToolOpen tool(m.control);
    tool.doubleClick(at(m, m.at(A2)));
    // The order counts: the selection is told first, then the opening. The selection text ends
    // with a semicolon, the text of the opening is the bare id.
    ASSERT_EQ(m.notices.size(), 2);
    EXPECT_EQ(m.notices[0].msg, kSelection);
    EXPECT_EQ(m.notices[0].text, A2 + ";");
    EXPECT_EQ(m.notices[1].msg, kOpen);
    EXPECT_EQ(m.notices[1].text, A2);
    tool.doubleClick(at(m, bareGround(m)));
    EXPECT_EQ(m.notices.size(), 2) << "nothing to open";
    for (int mode : {2, 3}) {
        m.control.setActive(mode);
        tool.doubleClick(at(m, m.at(A1)));
        EXPECT_EQ(m.notices.size(), 2) << mode;
    }
}

TEST(MapToolDisplay, TheKeysChooseTheGestureInEitherLayout) {
    // The touch layout swaps the plain drag and the Alt drag; Shift adds and Alt with Shift zooms
    // in both layouts.
    enum Effect { Selects, Adds, Pans, Zooms };
    struct Case {
        const char* layout;
        Qt::KeyboardModifiers keys;
        Effect effect;
    } cases[] = {
        {"", Qt::NoModifier, Selects},
        {"", Qt::AltModifier, Pans},
        {"", Qt::ShiftModifier, Adds},
        {"", Qt::AltModifier | Qt::ShiftModifier, Zooms},
        {"TOUCHES_MODE=1", Qt::NoModifier, Pans},
        {"TOUCHES_MODE=1", Qt::AltModifier, Selects},
        {"TOUCHES_MODE=1", Qt::ShiftModifier, Adds},
        {"TOUCHES_MODE=1", Qt::AltModifier | Qt::ShiftModifier, Zooms},
    };
    // A fresh map for each case, so no selection, zoom or layout carries over.
    for (const Case& c : cases) {
        const std::string name = std::string(c.layout) + " keys " + std::to_string(int(c.keys));
        LoadedMap m(QString::fromLatin1(c.layout));
        ASSERT_TRUE(m.loaded) << name;
        for (int i = 0; i < 2; ++i)
            m.control.ZoomIn();
        TMapToolMoveZone moveZone(m.control);
        TMapToolDisplay tool(m.control, moveZone);
        // B1 selected first, with the keys that select a click in this layout.
        click(tool, m, m.at(B1), *c.layout ? Qt::AltModifier : Qt::NoModifier);
        ASSERT_EQ(selectedIds(m), QStringList{B1}) << name;
        // Dropped after B1 is selected, so that the pan and zoom cases can require that the drag
        // itself told no selection.
        m.notices.clear();
        const gis::TGIS_Point centre = m.viewer()->Center();
        const double zoom = m.viewer()->Zoom();
        drag(tool, m, m.at(A1) - QPoint(3, 3), m.at(A2) + QPoint(3, 3), c.keys);
        switch (c.effect) {
        case Selects:
            EXPECT_TRUE(selectedIds(m).contains(A1) && selectedIds(m).contains(A2)) << name;
            // B1 was selected before the drag and lies outside the band: its absence tells a
            // replacement from an addition.
            EXPECT_FALSE(selectedIds(m).contains(B1)) << name;
            break;
        case Adds:
            EXPECT_TRUE(selectedIds(m).contains(A1) && selectedIds(m).contains(A2) &&
                        selectedIds(m).contains(B1))
                << name;
            break;
        case Pans:
            EXPECT_NE(m.viewer()->Center(), centre) << name;
            EXPECT_TRUE(m.of(kSelection).isEmpty()) << name;
            break;
        case Zooms:
            EXPECT_GT(m.viewer()->Zoom(), zoom * 2) << name;
            EXPECT_TRUE(m.of(kSelection).isEmpty()) << name;
            break;
        }
        // Whichever tool the keys chose, no band may stay on the screen after the release.
        EXPECT_EQ(m.viewer()->XorCount(), 0) << name;
    }
}

TEST(MapToolDisplay, HoverHintsOnceADoubleClickWithAltZoomsIn) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TMapToolMoveZone moveZone(m.control);
    TMapToolDisplay tool(m.control, moveZone);
    tool.move(at(m, m.at(A1)));
    tool.move(at(m, m.at(A1) + QPoint(1, 0)));
    tool.move(at(m, bareGround(m)));
    // Three moves, two hints: the second move is still over A1 and repeats nothing, the third
    // leaves it and sends an empty text.
    ASSERT_EQ(m.of(kHint).size(), 2);
    EXPECT_EQ(m.of(kHint)[0].text, A1);
    EXPECT_EQ(m.of(kHint)[1].text, QString());
    const double zoom = m.viewer()->Zoom();
    tool.doubleClick(at(m, m.at(A2), Qt::AltModifier));
    EXPECT_NEAR(m.viewer()->Zoom(), zoom * 2, zoom * 1e-9);
    EXPECT_TRUE(m.of(kOpen).isEmpty());
}

TEST(MapToolIndex, AClickSelectsTheIndexedObjectAndShiftOnlyErasesTheBand) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TMapToolMoveZone moveZone(m.control);
    TMapToolIndex tool(m.control, moveZone);
    m.control.setIndexLayer(0);
    click(tool, m, m.at(B1));
    // The index selection tells more than the plot: its id is followed by two further ids.
    EXPECT_EQ(m.lastText(kSelection), B1 + ";CIM1;D2;");
    m.control.setIndexLayer(20);
    click(tool, m, m.at(A2));
    EXPECT_EQ(m.lastText(kSelection), QStringLiteral("D1"));
    m.notices.clear();
    // With Shift the band is drawn while dragging, but the release only erases it. The notices
    // were emptied just before, so any selection told by this drag would show.
    tool.press(at(m, m.at(A1), Qt::ShiftModifier));
    tool.move(at(m, m.at(A2), Qt::ShiftModifier, true));
    EXPECT_EQ(m.viewer()->XorCount(), 1);
    tool.release(at(m, m.at(A2), Qt::ShiftModifier));
    EXPECT_EQ(m.viewer()->XorCount(), 0);
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapToolWorkZones, ClicksSelectZonesADragMovesOnlyThisWorksZone) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // Both zones are made before the work mode opens work 12: the first belongs to work 7, the
    // second to the work being edited.
    gis::TGIS_Shape* other = addZone(m, A3, 7);
    gis::TGIS_Shape* own = addZone(m, A1, 12);
    m.control.drawWorkMode(true, 12, 0, true);
    m.notices.clear();
    TMapToolMoveZone moveZone(m.control);
    TMapToolWorkZones tool(m.control, moveZone);
    click(tool, m, m.at(A3));
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(own->IsSelected());
    // A press in another work's zone ends the gesture; the zone stays.
    EXPECT_FALSE(moveZone.press(at(m, m.at(A3))));
    const gis::TGIS_Extent before = other->Extent();
    drag(tool, m, m.at(A3), m.at(A3) + QPoint(60, 40));
    EXPECT_EQ(other->Extent(), before);
    EXPECT_TRUE(m.of(kWorkZone).isEmpty());
    // The work's own zone: selected, then carried and stored once.
    click(tool, m, m.at(A1));
    // A drag carries only a selected zone, so the rest of the test depends on this click.
    ASSERT_TRUE(own->IsSelected());
    const gis::TGIS_Extent start = own->Extent();
    drag(tool, m, m.at(A1), m.at(A1) + QPoint(0, 30));
    // The drag makes four moves but gives one notice.
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
    EXPECT_NE(own->Extent(), start);
    EXPECT_FALSE(moveZone.zoneMoved());
    // Locations are not selected in the work mode.
    EXPECT_EQ(m.control.getSelectedCount(), 0);
}

TEST(MapToolDrawZone, ClicksAddVerticesAndADoubleClickStoresTheZone) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.drawWorkMode(true, -1, 2, true);
    m.control.setViewerMode(true);
    m.notices.clear();
    TMapToolMoveZone moveZone(m.control);
    TMapToolDrawZone tool(m.control, moveZone);
    // Called by hand, because this tool is made by the test and no mode installs it.
    tool.activate();
    const gis::TGIS_Extent a = m.control.getLayerByType(0)->getdictUids().value(A1)->Extent(),
                           b = m.control.getLayerByType(0)->getdictUids().value(A2)->Extent();
    // The corners run from the middle of A1 to the middle of A2 and stay 0.8 map units inside A1's
    // lower and upper edges, so the zone covers part of both plots.
    const double y0 = a.YMin + 0.8, y1 = a.YMax - 0.8;
    const double x0 = (a.XMin + a.XMax) / 2, x1 = (b.XMin + b.XMax) / 2;
    const QList<gis::TGIS_Point> corners{gis::GisPoint(x0, y0), gis::GisPoint(x0, y1),
                                         gis::GisPoint(x1, y1), gis::GisPoint(x1, y0)};
    for (const gis::TGIS_Point& p : corners)
        click(tool, m, m.viewer()->MapToScreen(p));
    EXPECT_TRUE(m.control.editor().InEdit());
    // Each click added one vertex, and the shape is still open for editing until the double click.
    EXPECT_EQ(m.control.editor().PointCount(), 4);
    tool.doubleClick(at(m, m.viewer()->MapToScreen(corners.last())));
    EXPECT_FALSE(m.control.editor().InEdit());
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
    ASSERT_EQ(liveZones(m).size(), 1);
    // Once the zone is stored the viewer is back in its selection mode.
    EXPECT_EQ(m.viewer()->Mode, gis::gisSelect);
}

TEST(MapToolEditor, TheEditorGetsEachEventAtItsMapPointAndNeverARightPress) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QStringList seen;
    auto owned = std::make_unique<PointEditor>(seen);
    // The control takes ownership just below; this pointer stays usable as long as the control
    // keeps the editor.
    PointEditor* editor = owned.get();
    m.control.setCartoEditor(std::move(owned));
    TMapToolMoveZone moveZone(m.control);
    TMapToolEditor tool(m.control, moveZone);
    EXPECT_FALSE(tool.takesRightPress());
    const QPoint p = m.at(A1);
    tool.press(at(m, p));
    EXPECT_EQ(editor->last, m.viewer()->ScreenToMap(p));
    tool.move(at(m, p + QPoint(5, 0), {}, true));
    // Counted after the move, so that the increase checked below can come only from the release.
    const int rebuilds = m.control.rebuildCount();
    tool.release(at(m, p + QPoint(5, 0)));
    EXPECT_EQ(editor->last, m.viewer()->ScreenToMap(p + QPoint(5, 0)));
    // The held drag was the editor's pan: the view is rebuilt at the release.
    EXPECT_GT(m.control.rebuildCount(), rebuilds);
    tool.doubleClick(at(m, p));
    // The single doubleClick call gives the last two entries: the editor gets a press and then the
    // double click.
    EXPECT_EQ(seen, (QStringList{"down", "move", "up", "down", "double"}));
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapTools, EachModeHoldsItsTool) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // Asks the control again at each call, so it follows every mode change below.
    auto tool = [&] { return m.control.mapModes().tool().name(); };
    EXPECT_EQ(tool(), QStringLiteral("display"));
    m.control.setIndexLayer(0);
    EXPECT_EQ(tool(), QStringLiteral("index"));
    m.control.setIndexLayer(-1);
    m.control.drawWorkMode(true, -1, 2, true);
    EXPECT_EQ(tool(), QStringLiteral("workZones"));
    m.control.setViewerMode(true);
    EXPECT_EQ(tool(), QStringLiteral("drawZone"));
    // The drawing mode is left first, then the work mode, which brings the display tool back.
    m.control.setViewerMode(false);
    m.control.drawWorkMode(false, -1, 2, true);
    EXPECT_EQ(tool(), QStringLiteral("display"));
    QStringList seen;
    m.control.setCartoEditor(std::make_unique<PointEditor>(seen));
    EXPECT_EQ(tool(), QStringLiteral("editor"));
    // The viewer's events reach the current tool.
    m.click(m.at(A1));
    EXPECT_EQ(seen, (QStringList{"down", "up"}));
    // In the index mode the release is the index tool's whatever the mode: the editor gets the
    // press only, and the click selects.
    m.control.setIndexLayer(0);
    EXPECT_EQ(tool(), QStringLiteral("editor"));
    m.notices.clear();
    m.click(m.at(A1));
    EXPECT_EQ(seen, (QStringList{"down", "up", "down"}));
    EXPECT_EQ(m.lastText(kSelection), A1 + ";CIM1;D1;");
    // Removing the editor turns its mode off, and the index mode, on all along beneath it, takes
    // over.
    m.control.setCartoEditor(nullptr);
    EXPECT_EQ(tool(), QStringLiteral("index"));
    // The work mode keeps its presses, moves and double clicks in the index mode.
    m.control.drawWorkMode(true, -1, 2, true);
    EXPECT_EQ(tool(), QStringLiteral("workZones"));
    m.control.drawWorkMode(false, -1, 2, true);
    m.control.setIndexLayer(-1);
    EXPECT_EQ(tool(), QStringLiteral("display"));
}

TEST(MapToolEditor, APlainPressInTheSelectedWorkZoneGrabsItAsInTheDisplayMode) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    gis::TGIS_Shape* own = addZone(m, A1, 12);
    gis::TGIS_Shape* other = addZone(m, A3, 7);
    m.control.drawWorkMode(true, 12, 0, true);
    m.click(m.at(A1));
    ASSERT_TRUE(own->IsSelected());
    QStringList seen;
    m.control.setCartoEditor(std::make_unique<PointEditor>(seen));
    TMapToolMoveZone moveZone(m.control);
    TMapToolEditor tool(m.control, moveZone);
    // Fixed in map units before the presses, 30 pixels below A1's point, so both attempts aim at
    // the same place.
    const gis::TGIS_Point aside = m.viewer()->ScreenToMap(m.at(A1) + QPoint(0, 30));
    // The press goes on to the editor and returns true even though no zone is grabbed; only
    // moveWorkZone tells the two cases apart.
    EXPECT_TRUE(tool.press(at(m, m.at(A1), Qt::ShiftModifier)));
    EXPECT_FALSE(moveZone.moveWorkZone(aside)) << "Shift grabs nothing";
    EXPECT_TRUE(tool.press(at(m, m.at(A1))));
    EXPECT_TRUE(moveZone.moveWorkZone(aside)) << "the plain press grabbed the zone";
    // Another work's zone is never grabbed, and a press on it ends the gesture.
    own->SetIsSelected(false);
    other->SetIsSelected(true);
    EXPECT_FALSE(tool.press(at(m, m.at(A3))));
    // All three presses reached the editor, the refused one included.
    EXPECT_EQ(seen, (QStringList{"down", "down", "down"}));
}

// The gesture's double click, through the viewer of a loaded control.
TEST(MapGesture, DoubleClickRule) {
    // The limits: 999 ms and one pixel in both directions still make a double click, 1000 ms or
    // two pixels in one direction do not.
    struct Case {
        const char* name;
        qint64 gap;
        int dx, dy;
        bool twice;
    } cases[] = {
        {"500 ms, 1 px", 500, 1, 0, true}, {"999 ms, 1 px both", 999, 1, 1, true},
        {"1000 ms", 1000, 0, 0, false},    {"2 px across", 500, 2, 0, false},
        {"2 px down", 500, 0, 2, false},
    };
    for (const Case& c : cases) {
        LoadedMap m;
        ASSERT_TRUE(m.loaded);
        const QPoint p = m.at(A2);
        m.click(p, Qt::NoModifier, c.gap);
        // Emptied between the clicks, so only what the second one causes is counted.
        m.notices.clear();
        m.click(p + QPoint(c.dx, c.dy));
        EXPECT_EQ(m.of(kOpen).size(), c.twice ? 1 : 0) << c.name;
        if (c.twice) {
            // 7027 with the plot, then 7029 with its id.
            ASSERT_EQ(m.notices.size(), 2) << c.name;
            EXPECT_EQ(m.notices[0].msg, kSelection);
            EXPECT_EQ(m.notices[0].text, A2 + ";");
            EXPECT_EQ(m.notices[1].text, A2);
        }
    }
    // With Alt a double click zooms in twice as close.
    {
        LoadedMap z;
        const double before = z.viewer()->Zoom();
        z.click(z.at(A2), Qt::AltModifier, 100);
        z.click(z.at(A2), Qt::AltModifier);
        // Compared with a relative tolerance of 1e-9, as the zoom is a floating-point value.
        EXPECT_NEAR(z.viewer()->Zoom(), before * 2, before * 1e-9);
        EXPECT_TRUE(z.of(kOpen).isEmpty());
    }
    // A third quick press after a double click is a new first press.
    LoadedMap m;
    const QPoint p = m.at(A3);
    m.click(p, Qt::NoModifier, 100);
    m.click(p, Qt::NoModifier, 100);
    // The first two clicks have already opened A3. From here the third must give one selection and
    // no opening, though it comes only 100 ms later at the same point.
    m.notices.clear();
    m.click(p, Qt::NoModifier, 100);
    EXPECT_TRUE(m.of(kOpen).isEmpty());
    EXPECT_EQ(m.of(kSelection).size(), 1);
}
