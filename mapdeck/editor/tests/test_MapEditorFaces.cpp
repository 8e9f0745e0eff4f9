// The map editor's side of the columbarium face editor: opened on a columbarium building, the
// palette turned to the cases, cases and labels dropped on the face drawn into the face's layers
// with map ids of the editor's pool, the face's selection shown in the palette, and the palette
// given back its category when the face window closes.

#include "FaceEditingFixture.h"
#include "MapInteractionFixture.h"

#include "FormObjectSelector.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisProject.h"
#include "UCartoEditor.h"
#include "ULayerCarto.h"
#include "URectangularEmpl.h"
#include "UWorkManager.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// A stand-in for the face window: its two layers and what the editor told it.
struct FakeFace : ColumbariumFaceEditor {
    // Copied rather than referenced, so the test can still read the fields long after
    // initForEditing has returned.
    Setup setup;
    int opened = 0, unselected = 0;
    QWidget window;
    // The fake owns both layers and hands out raw pointers to them, so a shape dropped on the face
    // stays readable only as long as this object lives.
    std::shared_ptr<gis::TGIS_LayerVector> cases = std::make_shared<gis::TGIS_LayerVector>();
    std::shared_ptr<gis::TGIS_LayerVector> labels = std::make_shared<gis::TGIS_LayerVector>();
    FakeFace() {
        cases->Name = QStringLiteral("QVEditingLayerCase");
        // A dropped case is written into these fields, and the test reads OBJECT_TYP, ID_CARTO and
        // OCCUPATION back from them.
        for (const char* f : {"ID_CARTO", "NUM_EMPL", "OBJECT_TYP"})
            cases->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 50);
        cases->AddField(QStringLiteral("OCCUPATION"), gis::gisFieldTypeNumber, 4);
        labels->Name = QStringLiteral("LayerTextCase");
        for (const char* f : {"OBJECT_TYP", "TEXT", "FONT", "STYLE", "COLOR", "ID_CARTO"})
            labels->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 60);
        for (const char* f : {"SIZE", "ROTATION"})
            labels->AddField(QString::fromLatin1(f), gis::gisFieldTypeNumber, 6);
    }
    void initForEditing(const Setup& s) override {
        setup = s;
        ++opened;
    }
    QWidget* faceWindow() override { return &window; }
    gis::TGIS_LayerVector* layerCaseColumb() const override { return cases.get(); }
    gis::TGIS_LayerVector* layerTextColumb() const override { return labels.get(); }
    void unSelect() override { ++unselected; }
};

// Loads a map with a columbarium and puts an editor in it whose face editor is the fake. Both raw
// pointers are borrowed: editor belongs to the control once handed over, and face to whoever
// called the factory. face stays null until the factory runs, which is how the test sees that
// nothing was opened.
struct FaceEditingMap {
    LoadedMap m{{}, addColumbarium};
    CartoEditor* editor = nullptr;
    FakeFace* face = nullptr;
    // Initialised before the constructor body replaces the factory, so it holds the former one for
    // the destructor to put back.
    decltype(CartoServiceFactory::faceEditor) saved = cartoServices().faceEditor;
    FaceEditingMap() {
        // The lambda keeps this object's address, so the factory must not outlive it. Each call
        // moves face on to the newest fake, noted before ownership is returned.
        cartoServices().faceEditor = [this](QWidget*) {
            auto f = std::make_unique<FakeFace>();
            face = f.get();
            return f;
        };
        // The raw pointer is taken and the tools are loaded before the move, since e is empty
        // afterwards.
        auto e = std::make_unique<CartoEditor>(nullptr, m.control);
        editor = e.get();
        e->initFromJSON(writeCaseTools(m.work.file(QStringLiteral("ParamCarto"))));
        e->loadToolsSelector();
        m.control.setCartoEditor(std::move(e));
    }
    ~FaceEditingMap() { cartoServices().faceEditor = saved; }
    gis::TGIS_Shape* building() const {
        QVLayerCarto* bati = m.control.getLayerByType(50);
        return bati ? bati->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "COL9"))
                    : nullptr;
    }
    // Plays a whole drop: category first, because the entry is chosen within it, then the entry,
    // then the point on the face. The face must already be open, as face is followed unchecked. A
    // refused drop gives nullptr, whether it left no tool or a tool without a shape.
    gis::TGIS_Shape* dropOnFace(const QString& label, const gis::TGIS_Point& at,
                                const QString& category = QStringLiteral("Case de Columbarium")) {
        editor->palette()->loadCategory(category);
        editor->palette()->chooseEntry(label);
        face->drawObject(at);
        // Read before deleteTools takes the tool away. Callers go on using the shape after that,
        // so it has to belong to the face's layer and not to the tool.
        gis::TGIS_Shape* s = editor->editorTool() ? editor->editorTool()->currentShape() : nullptr;
        editor->deleteTools();
        return s;
    }
};

} // namespace

// One session played in order, each stage resting on the one before: the category loaded before
// opening is the one expected back at closing, and the first case dropped is the one selected
// later.
TEST(MapEditorFaces, AColumbariumOpensItsFacesWhereCasesAndLabelsAreDropped) {
    FaceEditingMap e;
    ASSERT_TRUE(e.m.loaded);
    gis::TGIS_Shape* b = e.building();
    ASSERT_NE(b, nullptr);
    // Counted before the first drop, so that the same count after two cases shows that neither was
    // added to this layer as well.
    const int locationsBefore = e.m.control.getLayerByType(0)->getMemLayer()->GetShapeCount();
    // Nothing selected: the face editor does not open.
    e.editor->loadFaceEditor();
    // Still null because the factory was not even called.
    EXPECT_EQ(e.face, nullptr);

    e.editor->palette()->loadCategory(QStringLiteral("Emplacement"));
    e.editor->selectObjectForXY(b->Centroid(), Qt::NoModifier);
    ASSERT_TRUE(e.editor->isBatiObject());
    e.editor->loadFaceEditor();
    ASSERT_NE(e.face, nullptr);
    EXPECT_EQ(e.face->opened, 1);
    EXPECT_EQ(e.face->setup.id, QStringLiteral("COL9"));
    EXPECT_EQ(e.face->setup.libelle, QStringLiteral("Columbarium du midi"));
    // Both sides are made absolute, so a relative data path still compares equal to the project's
    // folder.
    EXPECT_EQ(QDir(e.face->setup.dataPath).absolutePath(), QFileInfo(e.m.project).absolutePath());
    EXPECT_EQ(e.face->setup.joinField, QStringLiteral("ID_CARTO"));
    EXPECT_TRUE(e.face->window.isVisible());
    EXPECT_EQ(e.face->window.y(), 35);
    // Rounded to the nearest pixel, not cut: a viewer 801 wide gives 720.9, hence 721.
    EXPECT_EQ(e.face->window.width(), int(std::lround(0.9 * e.m.viewer()->width())));
    EXPECT_EQ(e.editor->palette()->cmbCategorie->currentText(), QStringLiteral("Case de Columbarium"));
    EXPECT_EQ(e.editor->editorTool()->currentShape(), nullptr);

    // A case lands on the face with a new map id and no twin among the map's locations; a
    // second one gets another id.
    gis::TGIS_Shape* c1 = e.dropOnFace(QStringLiteral("Case rectangulaire"), {5, 5});
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->Layer(), e.face->cases.get());
    EXPECT_EQ(c1->GetField("OBJECT_TYP").toString(), QStringLiteral("case_rectangulaire_col"));
    EXPECT_EQ(c1->GetField("OCCUPATION").toInt(), -1);
    // The case is centred on the drop point and does not start there.
    EXPECT_NEAR(c1->Centroid().X, 5, 1e-9);
    gis::TGIS_Shape* c2 = e.dropOnFace(QStringLiteral("Case rectangulaire"), {9, 5});
    ASSERT_NE(c2, nullptr);
    // Needed beside the comparison that follows: an empty id and a filled one would differ too.
    EXPECT_FALSE(c1->GetField("ID_CARTO").toString().isEmpty());
    EXPECT_NE(c1->GetField("ID_CARTO").toString(), c2->GetField("ID_CARTO").toString());
    EXPECT_EQ(e.m.control.getLayerByType(0)->getMemLayer()->GetShapeCount(), locationsBefore);
    gis::TGIS_Shape* label = e.dropOnFace(QStringLiteral("Texte"), {1, 1});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Layer(), e.face->labels.get());
    EXPECT_EQ(label->GetField("TEXT").toString(), QStringLiteral("Rangée A"));
    // Entries of the map are refused on the face, and face cases never land on the map.
    e.m.boxes.clear();
    EXPECT_EQ(e.dropOnFace(QStringLiteral("Emplacement rectangulaire"), {3, 3}, QStringLiteral("Emplacement")),
              nullptr);
    // The boxes were cleared just before, so equality with a one-item list also proves that the
    // refusal was told once.
    EXPECT_EQ(e.m.boxes.texts(), QStringList{QStringLiteral("Objet non compatible avec un columbarium")});
    e.editor->palette()->loadCategory(QStringLiteral("Case de Columbarium"));
    e.editor->palette()->chooseEntry(QStringLiteral("Case rectangulaire"));
    e.editor->drawObjectToXY(b->Centroid(), e.m.viewer()->objectName(), 0);
    // Here the tool itself must be gone, not merely its shape.
    EXPECT_EQ(e.editor->editorTool(), nullptr);

    // The face's selection goes to the palette: one case shows its attributes, two their count.
    auto tool = std::make_shared<TRectangularEmpl>();
    tool->setCurrentShape(c1);
    e.face->setUpTool(*tool, nullptr, 0);
    // The test gave the tool nothing but the shape, yet its entry now carries the same name as the
    // case's OBJECT_TYP.
    EXPECT_EQ(tool->entry().value("name").toString(), QStringLiteral("case_rectangulaire_col"));
    e.face->OnSelectionChanged(tool, 1);
    EXPECT_EQ(e.editor->editorTool(), tool.get());
    EXPECT_EQ(e.editor->palette()->shownShape(), c1);
    e.face->OnSelectionChanged(tool, 2);
    EXPECT_TRUE(e.editor->palette()->findChild<QLabel*>() != nullptr);
    // A null tool with a count of 0 stands for an empty selection.
    e.face->OnSelectionChanged(nullptr, 0);
    EXPECT_EQ(e.editor->palette()->shownShape(), nullptr);

    // Closing the face window gives the palette its category back.
    e.face->OnFaceEditorClosed();
    // Exactly one since the start, so the selection changes above did not call unSelect
    // themselves.
    EXPECT_EQ(e.face->unselected, 1);
    EXPECT_EQ(e.editor->editorTool(), nullptr);
    EXPECT_EQ(e.editor->palette()->cmbCategorie->currentText(), QStringLiteral("Emplacement"));

    // Leaving edit mode closes an open face window first (it asks about its own changes).
    e.editor->selectObjectForXY(b->Centroid(), Qt::NoModifier);
    e.editor->loadFaceEditor();
    ASSERT_TRUE(e.face->window.isVisible());
    e.m.boxes.clear();
    // The answer is queued before unLoadEditor, because the question is asked during that call.
    e.m.boxes.push(dialogs::mrNo);
    e.editor->unLoadEditor();
    EXPECT_FALSE(e.face->window.isVisible());
}

namespace {

// Notes each work zone manager handed to the requests. The list is static because the factory
// gives the objects away, and the test could not reach a member of theirs; it is therefore shared
// by all instances and has to be cleared before use.
struct RecordingRequests : TRequestColumb {
    static inline std::vector<const WorkManager*> given;
    void initWithDictionary(const Setup&) override {}
    void setDateReference(const QDateTime&) override {}
    QHash<QString, QHash<QString, int>> attributesFromId(const QString&) override { return {}; }
    void setWorkZoneMgr(const WorkManager* mgr) override { given.push_back(mgr); }
};

} // namespace

TEST(MapEditorFaces, TheColumbariumRequestsReadTheWorkZonesBeingDrawn) {
    auto saved = cartoServices().columbRequests;
    cartoServices().columbRequests = [](TServiceLog) { return std::make_unique<RecordingRequests>(); };
    RecordingRequests::given.clear();
    {
        // The inner block destroys the map before the saved factory is put back and the last
        // checks are over.
        LoadedMap m({}, addColumbarium);
        ASSERT_TRUE(m.loaded);
        m.control.drawWorkMode(true, -1, 2, true);
        ASSERT_NE(m.control.workManager(), nullptr);
        ASSERT_FALSE(RecordingRequests::given.empty());
        EXPECT_EQ(RecordingRequests::given.back(), m.control.workManager());
        const WorkManager* first = m.control.workManager();
        m.control.drawWorkMode(true, -1, 2, true);
        EXPECT_EQ(RecordingRequests::given.back(), m.control.workManager());
        // A new manager may be allocated at the address of the old one, so comparing with first
        // would prove nothing. A null in the record is looked for instead; first is only printed,
        // never followed.
        EXPECT_NE(std::find(RecordingRequests::given.begin(), RecordingRequests::given.end(), nullptr),
                  RecordingRequests::given.end())
            << "the manager replaced is taken back first: " << first;
    }
    cartoServices().columbRequests = saved;
}
