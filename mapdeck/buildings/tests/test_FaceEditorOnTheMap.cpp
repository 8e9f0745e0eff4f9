// The face editor as the map editor opens it on a loaded map, with the module's own face window:
// a palette niche dragged onto the face takes a map id of the editor's pool, a click on it shows
// it in the palette, and the face is saved with it.
#include "FaceEditingFixture.h"
#include "MapInteractionFixture.h"

#include "FormObjectSelector.h"
#include "UBuildingServices.h"
#include "UCartoEditor.h"
#include "UColumbariumFile.h"
#include "UFrmColumbarium.h"
#include "ULayerCarto.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QTest>

using namespace mapdeck;
using namespace mapdeck::test;

TEST(FaceEditorOnTheMap, ANicheDroppedOnTheFaceGetsAMapIdAndIsSaved) {
    installBuildingServices();
    LoadedMap m({}, [](const QString& project) {
        addColumbarium(project);
        const QDir dir = QFileInfo(project).absoluteDir();
        QDir().mkpath(dir.filePath("Columbarium"));
        QFile f(dir.filePath("Columbarium/colomb_COL9.json"));
        f.open(QIODevice::WriteOnly);
        f.write("{\"id\":\"COL9\",\"name\":\"Columbarium du midi\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\","
                "\"name\":\"Est\",\"path_image\":\"\",\"boxes\":[]}]}");
    });
    ASSERT_TRUE(m.loaded);
    auto owned = std::make_unique<CartoEditor>(nullptr, m.control);
    CartoEditor* editor = owned.get();
    ASSERT_TRUE(editor->initFromJSON(writeCaseTools(m.work.file("ParamCarto"))));
    EXPECT_TRUE(editor->loadProblems().isEmpty()) << editor->loadProblems().join('|').toStdString();
    editor->loadToolsSelector();
    m.control.setCartoEditor(std::move(owned));
    QVLayerCarto* bati = m.control.getLayerByType(50);
    ASSERT_TRUE(bati);
    gis::TGIS_Shape* building = bati->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "COL9"));
    ASSERT_TRUE(building);
    editor->selectObjectForXY(building->Centroid(), Qt::NoModifier);
    editor->loadFaceEditor();
    auto* form = dynamic_cast<TFrmColumbarium*>(editor->faceEditor());
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEditMode());
    EXPECT_EQ(form->faceNamesInOrder(), QStringList{"Est"});

    // The drag of the palette's niche over the face.
    editor->palette()->chooseEntry("Case rectangulaire");
    QMimeData data;
    data.setText("outil");
    const QPoint at = form->viewer()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->viewer(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->viewer(), &move);
    ASSERT_EQ(form->layerCaseColumb()->GetShapeCount(), 1);
    gis::TGIS_Shape* niche = form->layerCaseColumb()->Items()[0].get();
    const QString id = niche->GetField("ID_CARTO").toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(m.control.idCartoKalmora().contains(id));
    EXPECT_EQ(niche->GetField("OBJECT_TYP").toString(), "case_rectangulaire_col");
    editor->deleteTools();

    // A click on it shows it in the palette.
    QTest::mouseClick(form->viewer(), Qt::LeftButton, {}, form->viewer()->MapToScreen(niche->Centroid()));
    EXPECT_EQ(form->currentObject(), niche);
    EXPECT_EQ(editor->palette()->shownShape(), niche);

    ASSERT_TRUE(form->btnSaveClick());
    const auto saved = columbarium::loadColombFile(
        QFileInfo(m.project).absoluteDir().filePath("Columbarium/colomb_COL9.json"));
    ASSERT_TRUE(saved.face("1"));
    ASSERT_EQ(saved.face("1")->boxes.size(), 1);
    EXPECT_EQ(saved.face("1")->boxes[0].idCarto, id);
    form->setModified(false);
    form->close();
    EXPECT_EQ(editor->editorTool(), nullptr);
}
