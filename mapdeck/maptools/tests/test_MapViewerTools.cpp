// The interactions that every mode shares, over a bare viewer: the wheel's zoom, the popup menu
// a right press opens, the store of a work zone moved by a drag and the storeys of a bay.
#include "SilentMapHost.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "UCartoServices.h"
#include "UExternalLayer.h"
#include "UMapBayStoreys.h"
#include "UMapModes.h"
#include "UMapParams.h"
#include "UMapPopupMenu.h"
#include "UMapToolMoveZone.h"
#include "UWorkManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

using namespace mapdeck;

namespace {

// A square polygon from (x, y), side 10, with the fields given.
gis::TGIS_Shape* square(gis::TGIS_LayerVector& layer, double x, double y) {
    // The ring is closed by giving the first corner again as the fifth point. No field is set
    // here: callers add the fields to the layer, then set them on the shape that comes back.
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    s->AddPart();
    for (const gis::TGIS_Point& p :
         {gis::GisPoint(x, y), gis::GisPoint(x, y + 10), gis::GisPoint(x + 10, y + 10),
          gis::GisPoint(x + 10, y), gis::GisPoint(x, y)})
        s->AddPoint(p);
    return s;
}

// A wrapper of the given type over a memory layer shown on the host's viewer, 400 x 300 pixels
// framing (0, 0) - (100, 100).
std::shared_ptr<gis::TGIS_LayerVector> addLayer(SilentHost& host, int type, const QString& word,
                                                std::shared_ptr<qvcarto::ExternalLayer> store = {},
                                                const TParamDict& params = {}) {
    // The layer is shared by the viewer, the wrapper put in host.carto and the caller, while the
    // wrapper itself belongs to the host. A test can therefore go on adding fields and shapes
    // through the returned pointer after the wrapper is built.
    auto layer = std::make_shared<gis::TGIS_LayerVector>();
    layer->Name = word;
    host.view.Add(layer);
    host.view.resize(400, 300);
    host.view.SetVisibleExtent(gis::GisExtent(0, 0, 100, 100));
    auto w = std::make_unique<QVLayerCarto>();
    w->initLayer(type, word, layer, params, false, std::move(store), nullptr);
    host.carto.push_back(std::move(w));
    return layer;
}

double distance(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    // In map units, so a limit given in pixels must first be divided by the viewer's zoom.
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The store of the works layer: what each write was given.
class RecordingStore : public qvcarto::ExternalLayer {
public:
    // Apart from modifyEntity, the overrides are fixed answers with no effect, so a test that
    // fails on writes can only have been failed by what modifyEntity noted.
    bool initLayer(const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString&, qvcarto::TUserContext*, qvcarto::TWaitingBar*, bool) override {
        return true;
    }
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent&, gis::TGIS_ViewerWnd*,
                                                    const QString&) override {
        return {};
    }
    QString getLayerName() override { return {}; }
    QString getErrorMessage() override { return {}; }
    void setFldAltitude(const QString&) override {}
    void setFldHauteur(const QString&) override {}
    void close() override {}
    QStringList createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override {
        return {};
    }
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& shapes,
                             const QStringList& fields) override {
        // One line per shape, with XMIN as it stands at the moment of the call: "30
        // XMIN,YMIN,XMAX,YMAX" shows that the field was brought up to date before the store was
        // called, and which fields were to be written.
        for (gis::TGIS_Shape* s : shapes)
            writes << QStringLiteral("%1 %2")
                          .arg(s->GetField(QStringLiteral("XMIN")).toDouble())
                          .arg(fields.join(u','));
        return {};
    }
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override { return true; }
    QStringList writes;
};

// An editor reduced to four flags, which a test sets directly before asking the menu for its
// states.
class HeldEditor : public TCartoEditor {
public:
    bool initFromJSON(const QString&) override { return true; }
    bool unLoadEditor() override { return true; }
    bool isSelectedObject() const override { return selected; }
    gis::TGIS_Point selectedObjectCentroid() const override { return {}; }
    bool isBatiObject() const override { return building; }
    bool isOldBatiObject() const override { return oldBuilding; }
    bool containsObjectToPaste() const override { return paste; }
    bool selected = false, building = false, oldBuilding = false, paste = false;
};

// Bays whose storeys are given by key; what the holder was told is written down.
class HeldBays : public TManageBay {
public:
    void init(qvcarto::TUserContext*, const TParamDict*, QVLayerCarto*,
              gis::TGIS_ViewerWnd*) override {}
    void calculateEmpl() override {}
    void Close() override {}
    // The map goes out by value, so a test fills the bays member and later calls see what it holds
    // then.
    QMap<QString, Bay> getDictBays() const override { return bays; }
    // Both setters write into one list, so the order of the two calls can be checked as well as
    // their values.
    void setLevelMax(const QString& level) override { told << "max " + level; }
    void setCurrentLevel(const QString& level) override { told << "level " + level; }
    QMap<QString, Bay> bays;
    QStringList told;
};

// With held false this is a press or a release of the left button; with held true it is a move
// during a drag, where Qt names no button as the cause and the held state is carried apart. The
// pixel position comes from the viewer's current extent, so an event should be built after the
// extent is set.
MapMouseEvent at(SilentHost& host, const gis::TGIS_Point& p, bool held = false) {
    MapMouseEvent e;
    e.button = held ? Qt::NoButton : Qt::LeftButton;
    e.map = p;
    e.pos = host.view.MapToScreen(p);
    e.leftHeld = e.pressed = held;
    return e;
}

} // namespace

TEST(MapToolWheel, EachModeZoomsAboutThePointUnderTheCursorAndEndsAPan) {
    SilentHost host;
    TMapModes modes(host);
    // Off the centre (200, 150) of the 400 x 300 view, so a zoom about the centre instead of the
    // cursor would shift the point under it and be noticed.
    const QPoint cursor(300, 80);
    for (const auto& tool : modes.tools()) {
        SCOPED_TRACE(tool->name().toStdString());
        EXPECT_FALSE(tool->wheel(true, cursor)) << "an empty viewer is left to itself";
    }
    auto layer = addLayer(host, 1, QStringLiteral("EMPL"));
    // The tools refused the wheel on the empty viewer, so a layer with a shape comes before the
    // second round.
    square(*layer, 0, 0);
    for (const auto& tool : modes.tools()) {
        SCOPED_TRACE(tool->name().toStdString());
        // The tool before left the view zoomed out, so each one starts again from the same frame.
        host.view.SetVisibleExtent(gis::GisExtent(0, 0, 100, 100));
        const double zoom = host.view.Zoom();
        const gis::TGIS_Point under = host.view.ScreenToMap(cursor);
        // Set by hand as if a pan were under way; the wheel has to clear it.
        host.pan = true;
        ASSERT_TRUE(tool->wheel(true, cursor));
        // One step in multiplies the zoom by 1.25 and one step out by 0.8, so the two cancel: 1.25
        // x 0.8 = 1.
        EXPECT_DOUBLE_EQ(host.view.Zoom(), zoom * 1.25);
        // Half a pixel turned into map units, which leaves room for the rounding of the cursor and
        // the view to whole pixels.
        EXPECT_LT(distance(host.view.ScreenToMap(cursor), under), 0.5 / host.view.Zoom());
        EXPECT_FALSE(host.pan);
        ASSERT_TRUE(tool->wheel(false, cursor));
        // A second step out takes the zoom below its start, to 0.8 of it; after one step alone, a
        // wheel that merely restored the first view would pass too.
        ASSERT_TRUE(tool->wheel(false, cursor));
        EXPECT_DOUBLE_EQ(host.view.Zoom(), zoom * 1.25 * 0.8 * 0.8);
        EXPECT_LT(distance(host.view.ScreenToMap(cursor), under), 0.5 / host.view.Zoom());
    }
}

TEST(MapPopupMenu, TheItemsFollowTheSelectionTheWorkModeAndTheEditor) {
    SilentHost host;
    QMenu menu;
    // The order matters twice: the expected texts below list names in this order, and the items
    // from index 3 on are the editing ones whose visibility is compared.
    const QStringList items = {"deselect_all",  "open_entity", "zoom_to_entity", "edit_entity",
                               "edit_face_col", "copy_entity", "paste_entity",   "delete_entity"};
    for (const QString& name : items)
        menu.addAction(name)->setObjectName(name);
    TMapPopupMenu popup(host);
    popup.setMenu(&menu);
    HeldEditor editor;
    // The mode: "" display, "work" the work mode, "edit" edit mode, "edit+col" with the columbarium
    // module; the editor holds: s a selected object, b a building, o an old building, p a paste.
    struct Case {
        // One row sets up the host and the editor, then gives the names expected, parted by spaces
        // in the order of the items list. In the "sop" row a paste is held and an object selected,
        // yet the old building leaves delete_entity alone; in the "sb" row nothing is held to
        // paste, so paste_entity is shown but not enabled.
        const char* name;
        int selected;
        QString mode, held;
        QString enabled, shown; // shown: the editing items visible
    } cases[] = {
        {"nothing selected", 0, "", "", "", ""},
        {"one location", 1, "", "", "deselect_all open_entity zoom_to_entity", ""},
        {"two locations", 2, "", "", "deselect_all zoom_to_entity", ""},
        {"one location in the work mode", 1, "work", "", "deselect_all zoom_to_entity", ""},
        {"an object in edit mode", 0, "edit", "s", "edit_entity copy_entity delete_entity",
         "edit_entity copy_entity paste_entity delete_entity"},
        {"an object to paste", 0, "edit", "p", "paste_entity",
         "edit_entity copy_entity paste_entity delete_entity"},
        {"an old building", 0, "edit", "sop", "delete_entity", "delete_entity"},
        {"a building with the columbarium module", 0, "edit+col", "sb",
         "edit_entity edit_face_col copy_entity delete_entity",
         "edit_entity edit_face_col copy_entity paste_entity delete_entity"},
    };
    // The services are shared by the whole process, so the face editor is kept here and put back
    // after the loop; otherwise later tests would see the one set by the last row.
    const auto faceEditor = cartoServices().faceEditor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.selected = c.selected;
        host.drawingWork = c.mode == "work";
        editor.selected = c.held.contains(u's');
        editor.building = c.held.contains(u'b');
        editor.oldBuilding = c.held.contains(u'o');
        editor.paste = c.held.contains(u'p');
        // The prefix takes in both "edit" and "edit+col". In the other rows the host has no editor
        // at all, so the flags just set have no way to the menu.
        host.mapObjectEditor = c.mode.startsWith("edit") ? &editor : nullptr;
        // Cleared for each row, so that the module counts as present only where the row asks for
        // it.
        cartoServices().faceEditor = nullptr;
        if (c.mode == "edit+col")
            cartoServices().faceEditor = [](QWidget*) {
                // It makes no editor: for the menu states it is enough that a factory is set.
                return std::unique_ptr<ColumbariumFaceEditor>();
            };
        popup.states(QPoint(10, 10));
        QStringList enabled, shown;
        for (const QString& name : items) {
            QAction* a = popup.findItem(name);
            if (a->isEnabled())
                enabled << name;
            // The first three items are left out of the comparison, so their visibility is not
            // pinned by this test. An action's own visible property is read, which does not need
            // the menu to be open.
            if (a->isVisible() && items.indexOf(name) >= 3)
                shown << name;
        }
        EXPECT_EQ(enabled.join(u' '), c.enabled);
        EXPECT_EQ(shown.join(u' '), c.shown);
    }
    cartoServices().faceEditor = faceEditor;
}

TEST(MapPopupMenu, ARightPressNamesTheLocationChecksTheMiniMapAndOpensUnlessTheMapTakesNoCommand) {
    SilentHost host;
    auto layer = addLayer(host, 0, QStringLiteral("EMPL"));
    layer->AddField(QStringLiteral("OCCUPATION"), gis::gisFieldTypeNumber, 5);
    // The two squares differ only in OCCUPATION: 1 gives the item the text "Ouvrir...", 0 gives
    // "Créer...".
    square(*layer, 10, 10)->SetField(QStringLiteral("OCCUPATION"), 1);
    square(*layer, 50, 50)->SetField(QStringLiteral("OCCUPATION"), 0);
    QMenu menu;
    menu.addAction(QStringLiteral("Ouvrir..."))->setObjectName(QStringLiteral("open_entity"));
    QAction* miniMap = menu.addAction(QStringLiteral("Mini carte"));
    miniMap->setObjectName(QStringLiteral("mini_map"));
    miniMap->setCheckable(true);
    TMapPopupMenu popup(host);
    // Before a menu is set, a lookup answers null and the right press below must simply return.
    EXPECT_EQ(popup.findItem(QStringLiteral("open_entity")), nullptr);
    popup.rightPress(QPoint(1, 1)); // without a menu: nothing
    popup.setMenu(&menu);
    // The middle of each square, clear of its edges, so that rounding to a pixel cannot miss the
    // shape.
    const QPoint occupied = host.view.MapToScreen(gis::GisPoint(15, 15));
    const QPoint free = host.view.MapToScreen(gis::GisPoint(55, 55));

    // With this mode active the menu stays closed, yet the item is still renamed for the free
    // location: the states are brought up to date before it is decided whether to open.
    host.active = 3;
    popup.rightPress(free);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Créer..."));
    EXPECT_FALSE(miniMap->isChecked());
    host.active = 0;
    host.miniMap = true;
    popup.rightPress(occupied);
    // The menu must still be open when rightPress returns, so it may not wait there for a choice;
    // a waiting menu would block the test.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(popup.openedAt(), occupied);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Ouvrir..."));
    EXPECT_TRUE(miniMap->isChecked()) << "the mini map shows";
    menu.hide();
}

TEST(MapToolMoveZone, ADragStoresTheZoneWhereItLiesAClickOrAnotherWorksZoneStoresNothing) {
    SilentHost host;
    auto store = std::make_shared<RecordingStore>();
    auto zones = addLayer(host, 80, QStringLiteral("TRAVAUX"), store);
    // CD_T says which work a zone belongs to and the four others hold its extent, the fields named
    // in the write checked below.
    for (const char* f : {"CD_T", "XMIN", "YMIN", "XMAX", "YMAX"})
        zones->AddField(QString::fromLatin1(f), gis::gisFieldTypeFloat, 20, 6);
    gis::TGIS_Shape* ours = square(*zones, 10, 10);
    // With the WorkManager as constructed, -1 is taken as the current work's own zone and 99 as
    // another's.
    ours->SetField(QStringLiteral("CD_T"), -1);
    gis::TGIS_Shape* theirs = square(*zones, 50, 50);
    theirs->SetField(QStringLiteral("CD_T"), 99);
    WorkManager work;
    host.works = &work;
    host.drawingWork = true;
    TMapToolMoveZone tool(host);

    // The answer is that of the press alone. The move and the release are sent even after a
    // refused press, so the test also shows that they then do nothing.
    auto drag = [&](gis::TGIS_Point from, gis::TGIS_Point to) {
        const bool kept = tool.press(at(host, from));
        tool.move(at(host, to, true));
        tool.release(at(host, to));
        return kept;
    };
    // The press takes hold of a selected zone, so each gesture below selects the one it is about
    // first.
    ours->SetIsSelected(true);
    EXPECT_TRUE(drag(gis::GisPoint(15, 15), gis::GisPoint(15, 15))) << "a click";
    EXPECT_TRUE(store->writes.isEmpty());
    EXPECT_TRUE(host.notices.isEmpty());

    // The drag goes 20 to the right, so the left edge goes from 10 to 30, both in the shape and in
    // the field written.
    EXPECT_TRUE(drag(gis::GisPoint(15, 15), gis::GisPoint(35, 15)));
    EXPECT_DOUBLE_EQ(ours->Extent().XMin, 30);
    EXPECT_EQ(store->writes, QStringList{"30 XMIN,YMIN,XMAX,YMAX"});
    EXPECT_EQ(host.notices, (QStringList{"7037", "moved"}));
    // Once the move is stored the tool forgets it, so a later release cannot store it again.
    EXPECT_FALSE(tool.zoneMoved());

    ours->SetIsSelected(false);
    theirs->SetIsSelected(true);
    // The recorders only append, so they are emptied before a gesture that must add nothing.
    store->writes.clear();
    host.notices.clear();
    EXPECT_FALSE(drag(gis::GisPoint(55, 55), gis::GisPoint(75, 55)))
        << "a press on another work's zone ends the gesture";
    EXPECT_DOUBLE_EQ(theirs->Extent().XMin, 50);
    EXPECT_TRUE(store->writes.isEmpty());
    EXPECT_TRUE(host.notices.isEmpty());

    // Outside the work mode the zones are shown, never grabbed.
    theirs->SetIsSelected(false);
    // The press starts at (35, 15), inside the zone where the first drag left it, 30 to 40. It
    // answers true although nothing is grabbed, unlike the press on another work's zone.
    ours->SetIsSelected(true);
    host.drawingWork = false;
    EXPECT_TRUE(drag(gis::GisPoint(35, 15), gis::GisPoint(55, 15)));
    EXPECT_DOUBLE_EQ(ours->Extent().XMin, 30);
    EXPECT_TRUE(store->writes.isEmpty());
}

TEST(MapBayStoreys, TheChosenStoreysLocationsReplaceThoseShownBeforeAndTheBuildingIsAnswered) {
    SilentHost host;
    TParamDict params;
    // These name the field that identifies a shape in each layer: the storeys' locations are read
    // back by ID_CARTO and the buildings are told apart by ID_BAIE.
    params.setValue(QStringLiteral("ZAZ_EMPL_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    params.setValue(QStringLiteral("ZAZ_BATI_NOM_JOINT_COUCHE"), QStringLiteral("ID_BAIE"));
    params.setValue(QStringLiteral("ZAZ_TRAVEE_NOM_JOINT_COUCHE"), QStringLiteral("ID_BAIE"));
    auto locations = addLayer(host, 0, QStringLiteral("EMPL"), {}, params);
    locations->AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeString, 30);
    auto buildings = addLayer(host, 50, QStringLiteral("BATI"), {}, params);
    buildings->AddField(QStringLiteral("ID_BAIE"), gis::gisFieldTypeString, 30);
    addLayer(host, 90, QStringLiteral("TRAVEE"), {}, params);
    gis::TGIS_Shape* stored = square(*buildings, 10, 10);
    stored->SetField(QStringLiteral("ID_BAIE"), QStringLiteral("CIM1-BT12-3"));
    // A copy, so that the pointers tell the two answers apart: without bays the very shape passed
    // in comes back, with bays the layer's own building of the same ID_BAIE.
    const auto clicked = stored->CreateCopy();
    gis::TGIS_Shape* other = square(*buildings, 50, 50);
    other->SetField(QStringLiteral("ID_BAIE"), QStringLiteral("CIM1-X-9"));

    TMapBayStoreys storeys(host);
    QStringList offered;
    QString answer;
    // Stands for the user's choice: it notes the storeys offered and where, then gives back the
    // current answer, captured by reference so that the test can change it between calls. An empty
    // answer is a cancelled choice.
    const auto choose = [&](const QStringList& levels, const QPoint& p) {
        offered << levels.join(u',') + QStringLiteral(" at %1,%2").arg(p.x()).arg(p.y());
        return answer;
    };
    const QString sep = QStringLiteral("-");
    EXPECT_EQ(storeys.updateEmplInTravee(clicked.get(), {}, {}, sep, nullptr, choose),
              clicked.get())
        << "without bays the building itself";
    EXPECT_EQ(storeys.updateEmplInTravee(nullptr, {}, {}, sep, nullptr, choose), nullptr);

    auto held = std::make_unique<HeldBays>();
    // Ownership goes to storeys further down, but the object itself does not move, so this
    // reference stays good as long as storeys keeps the manager.
    HeldBays& bays = *held;
    auto level = [](const QString& id, double x) {
        gis::TGIS_LayerVector scratch;
        // The scratch layer ends with this function, so the level holds a copy of the square
        // rather than the layer's shape.
        auto s = std::shared_ptr<gis::TGIS_Shape>(square(scratch, x, 0)->CreateCopy());
        return TManageBay::Level{id, s};
    };
    // The key takes the first three characters of a "BT" part, else four.
    bays.bays[QStringLiteral("CIM1/BT1/3")] = {
        {QStringLiteral("1"), {level("CIM1/1/a", 0), level("CIM1/1/b", 20)}},
        {QStringLiteral("2"), {level("CIM1/2/a", 40)}},
        {QStringLiteral("RDC"), {level("CIM1/0/a", 60)}}};
    // A bay that is known but has no storeys, unlike a key that is absent; the two cases are
    // answered differently at the end.
    bays.bays[QStringLiteral("CIM1/X/9")] = {};
    storeys.setManager(std::move(held));
    auto shownIds = [&] {
        QStringList ids;
        for (gis::TGIS_Shape* s : locations->Loop())
            if (!s->IsDeleted())
                ids << s->GetField(QStringLiteral("ID_CARTO")).toString();
        return ids;
    };

    answer = QStringLiteral("1");
    EXPECT_EQ(storeys.updateEmplInTravee(clicked.get(), {7, 8}, {}, sep, nullptr, choose), stored);
    EXPECT_EQ(offered, QStringList{"RDC,1,2 at 7,8"}) << "the ground floor first";
    // The maximum is the highest storey's name, 2, not the number of storeys, which is three. It
    // is told before the level chosen.
    EXPECT_EQ(bays.told, (QStringList{"max 2", "level 1"}));
    EXPECT_EQ(shownIds(), (QStringList{"CIM1/1/a", "CIM1/1/b"}));
    // The notices are counted from the start of the test, so this also shows that the calls made
    // without bays asked for no redraw.
    EXPECT_EQ(host.notices, QStringList{"redraw"});
    EXPECT_EQ(host.log.last(),
              QStringLiteral("<updateEmplInTravee> Load empl for Bay to display id=CIM1/BT1/3"));

    // A storey named is shown without asking; a cancelled choice shows none and answers none.
    offered.clear();
    EXPECT_EQ(
        storeys.updateEmplInTravee(clicked.get(), {}, QStringLiteral("RDC"), sep, nullptr, choose),
        stored);
    EXPECT_TRUE(offered.isEmpty());
    // Only the ground floor's location is left: the two of storey 1 were removed before it was
    // added.
    EXPECT_EQ(shownIds(), QStringList{"CIM1/0/a"});
    answer.clear();
    EXPECT_EQ(storeys.updateEmplInTravee(clicked.get(), {}, {}, sep, nullptr, choose), nullptr);
    EXPECT_TRUE(shownIds().isEmpty());

    // A bay without storeys answers none; a building of no bay is answered with no storey.
    const auto noStorey = other->CreateCopy();
    EXPECT_EQ(storeys.updateEmplInTravee(noStorey.get(), {}, {}, sep, nullptr, choose), nullptr);
    // The identifier is changed on both the copy and the layer's building, because the answer is
    // found by its value. No bay has the key CIM1/Y/9, so the building comes back and no storey is
    // loaded.
    noStorey->SetField(QStringLiteral("ID_BAIE"), QStringLiteral("CIM1-Y-9"));
    other->SetField(QStringLiteral("ID_BAIE"), QStringLiteral("CIM1-Y-9"));
    EXPECT_EQ(storeys.updateEmplInTravee(noStorey.get(), {}, {}, sep, nullptr, choose), other);
    EXPECT_TRUE(shownIds().isEmpty());
}
