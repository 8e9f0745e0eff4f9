// The manager's vault view: a computed building shown in the panel, its events relayed and its
// export passed on.
#include "BuildingChecks.h"
#include "GisViewerWnd.h"
#include "UFrmColumbarium.h"
#include "UPanelEnfeu.h"
#include "ULabelContent.h"
#include "ULayerCarto.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mapdeck;

TEST(BuildingViews, AVaultBuildingShowsItsCellsAndExportsThroughThePanel) {
    building_checks::Site s;
    QWidget container;
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.calculateBuildings(nullptr);
    // Buildings are computed but none is displayed yet, so there is no wall to export.
    EXPECT_FALSE(s.manager.ExportToFile(s.dir.filePath("none.jpg"), 400, 0));

    QStringList selected;
    s.manager.OnItemsSelected = [&](BuildingManager*, const QStringList& ids) { selected = ids; };
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    ASSERT_TRUE(s.manager.isBuildingDisplay());
    TPanelEnfeu* panel = s.manager.panel();
    QStringList shown;
    // A side holds lines and a line holds items. Items with Exist false are empty places without a
    // location, so they are left out; the list is sorted because the walk follows the wall's
    // layout, not the ids.
    for (const auto& side : panel->sides())
        for (const auto& line : side->Lines)
            for (const TEnfeuItem& i : line->Items)
                if (i.Exist)
                    shown << i.ID;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"B1/1", "B1/2", "B1/3"}));
    EXPECT_DOUBLE_EQ(panel->Zoom(), 0.5);
    // The higher cell of the two stacked ones is on the upper line.
    EXPECT_LT(panel->itemForId("B1/3")->BoundsRect.top(), panel->itemForId("B1/1")->BoundsRect.top());

    // BoundsRect is in the panel's own coordinates, so its centre can serve directly as the click
    // position.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->itemForId("B1/2")->BoundsRect.center());
    EXPECT_EQ(selected, QStringList{"B1/2"});

    EXPECT_TRUE(s.manager.ExportToFile(s.dir.filePath("mur.jpg"), 600, 0));
    EXPECT_EQ(QImage(s.dir.filePath("mur.jpg")).width(), 600);
    // The wall export refuses the .png ending and must leave no file behind, while the face
    // window's export in the next test accepts .png and refuses .tif.
    EXPECT_FALSE(s.manager.ExportToFile(s.dir.filePath("mur.png"), 600, 0));
    EXPECT_FALSE(QFile::exists(s.dir.filePath("mur.png")));

    s.manager.hideManager();
    EXPECT_FALSE(s.manager.isBuildingDisplay());
}

TEST(BuildingViews, AColumbariumOpensItsFaceWindowAndAVaultTheWallPanel) {
    building_checks::Site s;
    s.buildings.AddField("OBJECT_TYP", gis::gisFieldTypeString, 50);
    // The value decides which view opens. The field is there but empty, and that gives the face
    // window; in the test above the layer has no such field and the wall opens.
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "");
    s.manager.calculateBuildings(nullptr);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_TRUE(s.manager.isColumbariumShown());
    // The wall panel is not created until a vault is shown, so a null pointer is the expected
    // answer here.
    EXPECT_EQ(s.manager.panel(), nullptr);
    EXPECT_TRUE(s.manager.ExportColumbariumToFile(s.dir.filePath("col.png"), 300, 200));
    EXPECT_FALSE(s.manager.ExportColumbariumToFile(s.dir.filePath("col.tif"), 300, 200));
    s.manager.hideManager();
    EXPECT_FALSE(s.manager.isBuildingDisplay());
    // The same shape is switched to a vault after the first view was hidden, so displayBuilding
    // has to read the type again at each call.
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "GESTION_3d");
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_TRUE(s.manager.isBuildingDisplay());
}

TEST(BuildingViews, TheFaceWindowTalksWithTheMapBothWays) {
    building_checks::Site s;
    s.buildings.AddField("OBJECT_TYP", gis::gisFieldTypeString, 50);
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "columbarium");
    QDir().mkpath(s.dir.filePath("Columbarium"));
    // The name carries the building's id: the window for B1 reads colomb_B1.json.
    QFile f(s.dir.filePath("Columbarium/colomb_B1.json"));
    f.open(QIODevice::WriteOnly);
    // The geometry is JSON text inside a JSON string, hence the doubled escapes. It is a square
    // from (0,0) to (10,10), the only box of the face.
    f.write("{\"id\":\"B1\",\"name\":\"\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\",\"name\":\"Nord\","
            "\"path_image\":\"\",\"boxes\":[{\"id_carto\":\"B1/1\",\"num_empl\":\"1\",\"object_typ\":\"c\","
            "\"geometry\":\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[0,0],[10,0],[10,10],[0,10],[0,0]]]}\"}]}]}");
    // QFile buffers its writes, so the file must be closed before displayBuilding reads it.
    f.close();
    QStringList selected, hints;
    s.manager.OnItemsSelected = [&](BuildingManager*, const QStringList& ids) { selected = ids; };
    s.manager.OnItemHint = [&](BuildingManager*, const QString& id) { hints << id; };
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    TFrmColumbarium* form = s.manager.columbariumForm();
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form)); // its size is the server's on a display
    // The middle of the box in map units. It is converted after the window is exposed, because the
    // result depends on the viewer's final size.
    const QPoint c = form->viewer()->MapToScreen({5, 5});
    // The hover comes before the click and at the same point. The click must not announce the box
    // again, as hints is expected to hold a single entry.
    kalmora::test::MovePointer(form->viewer(), c);
    QTest::mouseClick(form->viewer(), Qt::LeftButton, {}, c);
    EXPECT_EQ(hints, QStringList{"B1/1"});
    EXPECT_EQ(selected, QStringList{"B1/1"});
    s.manager.lockFormEnfeu(true);
    // (30,30) lies outside the only box, so the click falls on empty ground.
    QTest::mouseClick(form->viewer(), Qt::LeftButton, {}, form->viewer()->MapToScreen({30, 30}));
    EXPECT_EQ(form->getSelection(), "B1/1") << "a locked window keeps its selection";
    int printed = 0, closed = 0;
    s.manager.OnPrintForm = [&](BuildingManager*) { ++printed; };
    s.manager.OnCloseForm = [&](BuildingManager*) { ++closed; };
    // findChild without a name returns the first button it meets, so this relies on that one being
    // the print button.
    QTest::mouseClick(form->findChild<QPushButton*>(), Qt::LeftButton);
    form->close();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(closed, 1);
}

TEST(BuildingViews, TheWallRemembersItsSizePerMapSizeAndOpensAtTheModesZoom) {
    QWidget container; // the map panel outlives the manager and its views
    building_checks::Site s;
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.calculateBuildings(nullptr);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    ASSERT_TRUE(s.manager.isBuildingDisplay());
    // The key is the container's height, then its width: 1000 by 800 gives "800-1000".
    ASSERT_TRUE(s.manager.panelSizes().contains("800-1000"));
    EXPECT_EQ(s.manager.panel()->y(), 40);
    ASSERT_TRUE(s.manager.waitingBar());
    EXPECT_FALSE(s.manager.waitingBar()->isVisible()) << "the waiting bar goes once the wall is shown";
    // The user makes the wall smaller; hidden and shown again it comes back at that size.
    s.manager.panel()->resize(700, 420);
    s.manager.hideManager();
    // The size is read after hiding, while no wall is shown, so the manager must have kept it
    // apart from the visible panel.
    EXPECT_EQ(s.manager.panelSizes().value("800-1000").width, 700);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_EQ(s.manager.panel()->size(), QSize(700, 420));
    // Another map size is another key; mode 5 opens at full zoom.
    s.manager.hideManager();
    container.resize(1200, 900);
    // Under a window manager a shown window takes its new size later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return container.size() == QSize(1200, 900); }, 5000));
    // The mode is set before the building is displayed, since the zoom is chosen on opening.
    // Without it the first test sees 0.5.
    s.manager.setDisplayCodeMode(5);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_TRUE(s.manager.panelSizes().contains("900-1200"));
    // The new key does not inherit the 700 of the other map size; it starts at ten less than the
    // container's 1200.
    EXPECT_EQ(s.manager.panelSizes().value("900-1200").width, 1190);
    EXPECT_DOUBLE_EQ(s.manager.panel()->Zoom(), 1.0);
}

namespace {

// The bays the map shows: one bay of a "BT" building, shown at its second storey of three.
struct OneBay : TManageBay {
    // Shared so that bayInfo can hand the outline out without giving up its own hold on it.
    std::shared_ptr<gis::TGIS_Shape> reference;
    // The test needs nothing but bayInfo, so the other overrides do nothing.
    void init(qvcarto::TUserContext*, const TParamDict*, QVLayerCarto*, gis::TGIS_ViewerWnd*) override {}
    void calculateEmpl() override {}
    void Close() override {}
    // The key is the bay's id without the storey digit: CIM/BT01/N is asked for as CIM/BT0/N. For
    // another key the answer is false and out is left as it was.
    bool bayInfo(const QString& key, BayInfo& out) const override {
        if (key != "CIM/BT0/N")
            return false;
        out = {reference, "2", "3"};
        return true;
    }
};

} // namespace

TEST(BuildingViews, ABayShowsItsStoreyWithCellsByThreeAndTheNextStoreyEmpty) {
    QWidget container;
    building_checks::Site s;
    // The locator lays a wall's cells along the outline's west side.
    gis::TGIS_Shape* bay = building_checks::rect(s.buildings, "CIM/BT01/N", 60, 0, 64, 12);
    // Six unit squares stacked along y inside the 12 high outline: the first spans 0.5 to 1.5, the
    // sixth 10.5 to 11.5.
    for (int i = 0; i < 6; ++i)
        building_checks::rect(s.locations, QStringLiteral("CIM/BT01/N/%1").arg(i + 1), 60.5, 0.5 + 2 * i, 61.5, 1.5 + 2 * i);
    OneBay bays;
    // The copy gets its own owner. The layer already owns bay, and a shared_ptr on that same
    // pointer would delete it a second time.
    bays.reference = std::shared_ptr<gis::TGIS_Shape>(bay->CreateCopy());
    s.manager.setBayManager(&bays);
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.calculateBuildings(nullptr);
    s.manager.displayBuilding(bay, -1, false, {}, false);
    ASSERT_TRUE(s.manager.isBuildingDisplay());
    EXPECT_EQ(s.manager.bayId(), "CIM/BT01/N");
    // The label puts the storey from bayInfo where the digit was: BT0 and "2" give BT02, while
    // bayId keeps the map's own id.
    EXPECT_EQ(s.manager.bayLibelle(), "CIM/BT02/N");
    TPanelEnfeu* panel = s.manager.panel();
    ASSERT_EQ(panel->sides().size(), 1u);
    const TEnfeuSide& side = *panel->sides()[0];
    EXPECT_EQ(side.Caption, "N") << "the bay's face names the side";
    // Storey "2" is not the ground: its cells are on line 1, the next storey's empty line on 2.
    QMap<int, QStringList> lines;
    // Gathers the items by level as number and caption. The fourth part of CIM/BT01/N/4 is 4, so
    // with its caption it becomes "4:4"; an empty place becomes "-".
    for (const auto& line : side.Lines)
        for (const TEnfeuItem& i : line->Items)
            lines[line->Level] << (i.Exist ? i.ID.section('/', 3) + ":" + i.Caption : QStringLiteral("-"));
    // Captions: the bay's location number, or the map's label where it has one.
    EXPECT_EQ(lines.value(1), (QStringList{"1:1", "2:2", "3:3", "-", "4:4", "5:5", "6:6"}));
    // Seven places, as on the line below: three cells, a gap and three cells.
    EXPECT_EQ(lines.value(2), QStringList(7, "-"));
    EXPECT_FALSE(lines.contains(0));
}

TEST(BuildingViews, CellsAreCaptionedWithTheMapsLabels) {
    QWidget container;
    building_checks::Site s;
    QVLayerCarto cellsWrapper;
    TLabelContent label;
    label.setLabelString("Famille Roux");
    // Labels are keyed by location id. B1/2 alone has one, so B1/1 shows the case without a label.
    cellsWrapper.setDicoLabels({{"B1/2", label}});
    TBuildingManager::Layers layers;
    layers.buildings = &s.buildings;
    layers.buildingJoin = "ID_CARTO";
    layers.locations = &s.locations;
    layers.locationJoin = "ID_CARTO";
    layers.cells = &s.cells;
    layers.cellsWrapper = &cellsWrapper;
    layers.dataPath = s.dir.path();
    // Replaces the whole set given by Site, so the layers are all named again although only
    // cellsWrapper is new. It comes before the calculation and the display that use it.
    s.manager.setLayers(layers);
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.calculateBuildings(nullptr);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    ASSERT_TRUE(s.manager.panel());
    EXPECT_EQ(s.manager.panel()->itemForId("B1/2")->Caption, "Famille Roux");
    EXPECT_EQ(s.manager.panel()->itemForId("B1/1")->Caption, "") << "no label, no bays: no caption";
}

TEST(BuildingViews, LocationsGivenByTheHostOpenTheBuildingThatHoldsThem) {
    QWidget container;
    building_checks::Site s;
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    QDir().mkpath(s.dir.filePath("Columbarium"));
    QFile f(s.dir.filePath("Columbarium/colomb_COL7.json"));
    f.open(QIODevice::WriteOnly);
    f.write("{\"id\":\"COL7\",\"name\":\"Sept\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\",\"name\":\"Nord\","
            "\"path_image\":\"\",\"boxes\":[{\"id_carto\":\"COL7/1\",\"num_empl\":\"1\",\"object_typ\":\"c\","
            "\"geometry\":\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[0,0],[10,0],[10,10],[0,10],[0,0]]]}\"}]}]}");
    f.close();
    s.manager.calculateBuildings(nullptr);
    // The location layer has no COL7/1. This call is what ties the case to COL7, so it must come
    // before the ids are looked up.
    s.manager.loadAllColumbarium();

    s.manager.displayBuildingFromIds({"B1/2"}, -1, "B1/2", false);
    ASSERT_TRUE(s.manager.panel() && s.manager.panel()->isVisible());
    // The id was passed both in the list and as the third argument, and its cell comes back with
    // the alert border.
    EXPECT_EQ(s.manager.panel()->itemForId("B1/2")->BorderType, btAlert);
    s.manager.displayBuildingFromIds({"NOWHERE"}, -1, {}, false);
    EXPECT_TRUE(s.manager.panel()->isVisible()) << "ids of no building change nothing";

    s.manager.displayBuildingFromIds({"COL7/1"}, -1, {}, false);
    // Opening the columbarium must take the wall off the screen; a panel that is gone and one that
    // is merely hidden both pass.
    EXPECT_FALSE(s.manager.panel() && s.manager.panel()->isVisible());
    ASSERT_TRUE(s.manager.isColumbariumShown());
    EXPECT_EQ(s.manager.shownColumbariumId(), "COL7");
    EXPECT_EQ(s.manager.columbariumForm()->getSelection(), "COL7/1");
}

TEST(BuildingViews, TheMapsHoverIsDetachedWhileTheWallIsBuilt) {
    QWidget container;
    // Declared after its parent, so it is destroyed first and takes itself off the container's
    // list of children before the container deletes what is left there.
    gis::TGIS_ViewerWnd viewer(&container); // the map outlives the manager
    building_checks::Site s;
    container.resize(1000, 800);
    container.show();
    viewer.resize(1000, 800);
    int hovers = 0;
    viewer.OnMouseMove = [&](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, int, int) { ++hovers; };
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.setViewer(&viewer);
    s.manager.calculateBuildings(nullptr);
    // Runs while the waiting bar lets the messages through.
    bool attachedDuringBuild = true;
    // Converting the std::function to bool tells whether a handler is attached. The flag starts as
    // true, so a timer that never fired during the build fails the check as well.
    QTimer::singleShot(0, [&] { attachedDuringBuild = bool(viewer.OnMouseMove); });
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    ASSERT_TRUE(s.manager.isBuildingDisplay());
    EXPECT_FALSE(attachedDuringBuild);
    ASSERT_TRUE(viewer.OnMouseMove);
    // Calling the handler shows that it is the test's own one that was put back, not merely that
    // some handler is attached.
    viewer.OnMouseMove(&viewer, {}, 1, 1);
    EXPECT_EQ(hovers, 1);
}
