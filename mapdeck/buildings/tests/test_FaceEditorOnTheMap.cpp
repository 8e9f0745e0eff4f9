// The face editor as the map editor opens it on a loaded map, with the module's own face window:
// a palette niche dragged onto the face takes a map id of the editor's pool, a click on it shows
// it in the palette, a drag leaving the face clears it, and the face is saved with it; leaving
// edit mode asks about the face first.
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

namespace {

void addFaceFile(const QString& project) {
    addColumbarium(project);
    const QDir dir = QFileInfo(project).absoluteDir();
    QDir().mkpath(dir.filePath("Columbarium"));
    QFile f(dir.filePath("Columbarium/colomb_COL9.json"));
    f.open(QIODevice::WriteOnly);
    f.write("{\"id\":\"COL9\",\"name\":\"Columbarium du midi\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\","
            "\"name\":\"Est\",\"path_image\":\"\",\"boxes\":[]}]}");
}

// The editor loaded in the control with the face window open on COL9 in edit mode.
TFrmColumbarium* openFaceEditor(LoadedMap& m, CartoEditor*& editor) {
    installBuildingServices();
    auto owned = std::make_unique<CartoEditor>(nullptr, m.control);
    editor = owned.get();
    EXPECT_TRUE(editor->initFromJSON(writeCaseTools(m.work.file("ParamCarto"))));
    EXPECT_TRUE(editor->loadProblems().isEmpty()) << editor->loadProblems().join('|').toStdString();
    editor->loadToolsSelector();
    m.control.setCartoEditor(std::move(owned));
    QVLayerCarto* bati = m.control.getLayerByType(50);
    if (!bati)
        return nullptr;
    gis::TGIS_Shape* building = bati->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "COL9"));
    if (!building)
        return nullptr;
    editor->selectObjectForXY(building->Centroid(), Qt::NoModifier);
    editor->loadFaceEditor();
    return dynamic_cast<TFrmColumbarium*>(editor->faceEditor());
}

} // namespace

TEST(FaceEditorOnTheMap, ANicheDroppedOnTheFaceGetsAMapIdAndIsSaved) {
    LoadedMap m({}, addFaceFile);
    ASSERT_TRUE(m.loaded);
    CartoEditor* editor = nullptr;
    auto* form = openFaceEditor(m, editor);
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

    // A drag leaving the face drops the palette's choice.
    QDragLeaveEvent leave;
    QApplication::sendEvent(form->viewer(), &leave);
    EXPECT_EQ(editor->palette()->shownShape(), nullptr);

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

TEST(FaceEditorOnTheMap, AnsweringCancelAboutTheFaceKeepsEditMode) {
    installBuildingServices(); // the map's own building manager, which reads the reloaded layers
    LoadedMap m({}, addFaceFile);
    ASSERT_TRUE(m.loaded);
    m.control.setControl(8, true);
    CartoEditor* editor = nullptr;
    auto* form = openFaceEditor(m, editor);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isVisible());
    form->setModified(true);
    const QString hint = m.control.controlWidget(8)->toolTip();

    // "Annuler": the face and its changes stay, the editor stays loaded, the host hears nothing.
    m.boxes.push(dialogs::mrCancel);
    m.control.editingMode(false);
    ASSERT_EQ(m.control.cartoEditor(), editor);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(m.of(7031).isEmpty());
    EXPECT_EQ(m.control.controlWidget(8)->toolTip(), hint);

    // "Non": the face closes unsaved and edit mode ends.
    m.boxes.push(dialogs::mrNo);
    m.control.editingMode(false);
    EXPECT_EQ(m.control.cartoEditor(), nullptr);
    EXPECT_EQ(m.of(7031).size(), 1);
    EXPECT_EQ(m.control.controlWidget(8)->toolTip(), "Mise à jour de la carte");
}
