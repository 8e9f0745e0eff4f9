// The manager's vault view: a computed building shown in the panel, its events relayed and its
// export passed on.
#include "BuildingChecks.h"
#include "GisViewerWnd.h"
#include "UFrmColumbarium.h"
#include "UPanelEnfeu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace mapdeck;

TEST(BuildingViews, AVaultBuildingShowsItsCellsAndExportsThroughThePanel) {
    building_checks::Site s;
    QWidget container;
    container.resize(1000, 800);
    container.show();
    s.manager.setView(&container, nullptr, nullptr, nullptr);
    s.manager.calculateBuildings(nullptr);
    EXPECT_FALSE(s.manager.ExportToFile(s.dir.filePath("none.jpg"), 400, 0));

    QStringList selected;
    s.manager.OnItemsSelected = [&](BuildingManager*, const QStringList& ids) { selected = ids; };
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    ASSERT_TRUE(s.manager.isBuildingDisplay());
    TPanelEnfeu* panel = s.manager.panel();
    QStringList shown;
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

    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->itemForId("B1/2")->BoundsRect.center());
    EXPECT_EQ(selected, QStringList{"B1/2"});

    EXPECT_TRUE(s.manager.ExportToFile(s.dir.filePath("mur.jpg"), 600, 0));
    EXPECT_EQ(QImage(s.dir.filePath("mur.jpg")).width(), 600);
    EXPECT_FALSE(s.manager.ExportToFile(s.dir.filePath("mur.png"), 600, 0));
    EXPECT_FALSE(QFile::exists(s.dir.filePath("mur.png")));

    s.manager.hideManager();
    EXPECT_FALSE(s.manager.isBuildingDisplay());
}

TEST(BuildingViews, AColumbariumOpensItsFaceWindowAndAVaultTheWallPanel) {
    building_checks::Site s;
    s.buildings.AddField("OBJECT_TYP", gis::gisFieldTypeString, 50);
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "");
    s.manager.calculateBuildings(nullptr);
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_TRUE(s.manager.isColumbariumShown());
    EXPECT_EQ(s.manager.panel(), nullptr);
    EXPECT_TRUE(s.manager.ExportColumbariumToFile(s.dir.filePath("col.png"), 300, 200));
    EXPECT_FALSE(s.manager.ExportColumbariumToFile(s.dir.filePath("col.tif"), 300, 200));
    s.manager.hideManager();
    EXPECT_FALSE(s.manager.isBuildingDisplay());
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "GESTION_3d");
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    EXPECT_TRUE(s.manager.isBuildingDisplay());
}

TEST(BuildingViews, TheFaceWindowTalksWithTheMapBothWays) {
    building_checks::Site s;
    s.buildings.AddField("OBJECT_TYP", gis::gisFieldTypeString, 50);
    s.buildings.Items()[0]->SetField("OBJECT_TYP", "columbarium");
    QDir().mkpath(s.dir.filePath("Columbarium"));
    QFile f(s.dir.filePath("Columbarium/colomb_B1.json"));
    f.open(QIODevice::WriteOnly);
    f.write("{\"id\":\"B1\",\"name\":\"\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\",\"name\":\"Nord\","
            "\"path_image\":\"\",\"boxes\":[{\"id_carto\":\"B1/1\",\"num_empl\":\"1\",\"object_typ\":\"c\","
            "\"geometry\":\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[0,0],[10,0],[10,10],[0,10],[0,0]]]}\"}]}]}");
    f.close();
    QStringList selected, hints;
    s.manager.OnItemsSelected = [&](BuildingManager*, const QStringList& ids) { selected = ids; };
    s.manager.OnItemHint = [&](BuildingManager*, const QString& id) { hints << id; };
    s.manager.displayBuilding(s.buildings.Items()[0].get(), -1, false, {}, false);
    TFrmColumbarium* form = s.manager.columbariumForm();
    ASSERT_TRUE(form && form->isVisible());
    const QPoint c = form->viewer()->MapToScreen({5, 5});
    QTest::mouseMove(form->viewer(), c);
    QTest::mouseClick(form->viewer(), Qt::LeftButton, {}, c);
    EXPECT_EQ(hints, QStringList{"B1/1"});
    EXPECT_EQ(selected, QStringList{"B1/1"});
    s.manager.lockFormEnfeu(true);
    QTest::mouseClick(form->viewer(), Qt::LeftButton, {}, form->viewer()->MapToScreen({30, 30}));
    EXPECT_EQ(form->getSelection(), "B1/1") << "a locked window keeps its selection";
    int printed = 0, closed = 0;
    s.manager.OnPrintForm = [&](BuildingManager*) { ++printed; };
    s.manager.OnCloseForm = [&](BuildingManager*) { ++closed; };
    QTest::mouseClick(form->findChild<QPushButton*>(), Qt::LeftButton);
    form->close();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(closed, 1);
}
