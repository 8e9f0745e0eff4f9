// The map object editor in edit mode: its tool file and palette, drawing a location from the
// palette, moving and reshaping it, the inspector, saving to "Edition", handing it to the host
// and deleting it.

#include "MapInteractionFixture.h"
#include "PNGComponents.h"

#include "FormObjectSelector.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisProject.h"
#include "UCartoEditor.h"
#include "ULayerCarto.h"
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"
#include "URectangularEmpl.h"
#include "UPolygonEmpl.h"
#include "UformCheckMap.h"
#include "UObjectLabel.h"
#include "UObjectLine.h"
#include "UObjectPoint.h"
#include "FormDatePicker.h"
#include "KalmoraGuiApp.h"
#include "formLevelSelect.h"
#include "formRotate.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPalette>
#include <QDragEnterEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QColorDialog>
#include <QGroupBox>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Id of the plot that the fixtures measure and build around: its extent gives the size of the
// drawn rectangles, "gestion_3D" building BAT/1 is laid round it, and the building test counts on
// it being occupied. The plot layer must hold it, because EditingMap reads its extent straight
// away.
const QString A1 = QStringLiteral("CIM1/A/1");

// The ring starts at the origin, goes up, then right, then back down, and repeats the first point
// to close. With w = 3 and h = 2 it is (0,0) (0,2) (3,2) (3,0) (0,0). Vertices 2 and 3 are
// therefore the ends of the right side, which the resize step of the drop test relies on.
QString rectangleGeoJson(double w, double h) {
    return QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[0,%2],[%1,%2],[%1,0],[0,0]]]}")
        .arg(w)
        .arg(h);
}

// A tool file with its pictures: one good rectangle, a duplicate name (the later one wins),
// the hidden 3D entry, an entry without category and one whose picture is missing.
QString writeTools(const QString& folder, double w, double h) {
    // Creates the folder itself as well as its "icones" subfolder, so the tool file can be opened
    // for writing further down.
    QDir().mkpath(folder + QStringLiteral("/icones"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    icon.save(folder + QStringLiteral("/icones/rect.png"));
    icon.fill(Qt::darkBlue);
    icon.save(folder + QStringLiteral("/icones/poly.png"));
    // Builds one tool entry, with w and h taken from the enclosing call. All the entries share the
    // same geometry, so they differ only in name, class, category, label and picture.
    auto entry = [&](const char* name, const char* cls, const char* cat, const char* label,
                     const char* image) {
        QJsonObject o{{"name", name}, {"class", cls}, {"label", label}, {"imagePath", image}};
        // An empty category leaves the key out altogether instead of writing an empty text. That
        // missing key makes "sans_categorie" the incomplete entry the editor has to report.
        if (*cat)
            o.insert("category", cat);
        // The geometry is stored as a text that itself holds GeoJSON, not as a nested object, so
        // whoever reads it has to parse it a second time.
        o.insert("parameters", QJsonObject{{"geometry", rectangleGeoJson(w, h)}});
        return o;
    };
    // The order counts: "Ancien" comes before the second entry of the same name, so a palette that
    // showed "Ancien" would mean the first one had won. "absente.png" is never written to the
    // icons folder, which is what provokes the missing picture report.
    const QJsonArray tools{
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement", "Ancien", "rect.png"),
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement",
              "Emplacement rectangulaire", "rect.png"),
        entry("emplacement_polygone", "TPolygonEmpl.pas", "Emplacement", "Emplacement polygone", "poly.png"),
        entry("emplacement_polygone_3D", "TPolygonEmpl.pas", "Emplacement", "Bâti 3D", "poly.png"),
        entry("sans_categorie", "TPolygonEmpl.pas", "", "Sans catégorie", "poly.png"),
        entry("emplacement_rectangulaire_zone", "TRectangularZone.pas", "Zone", "Zone", "absente.png"),
    };
    const QString path = folder + QStringLiteral("/appconfig.json");
    // The file is closed, and so fully written, when f goes out of scope on return. The caller can
    // then hand the path to the editor at once.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(QJsonObject{{"tools", tools}}).toJson());
    return path;
}

// Sends a press and a release straight to the widget. sendEvent runs the handlers before it
// returns, so the effect can be checked on the next line, and the widget needs no keyboard focus.
// Keys without a character, such as Return, leave the text empty.
void typeKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
// Works out the key code from the character: '7' gives Key_0 + 7, 'a' gives Key_A + 0, while the
// event's text keeps the character as typed. The sum only holds for digits and the letters A to Z,
// so other characters need typeKey with their own code.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text)
        typeKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}

// Keeps the row order, so comparing the result with a list checks the sorting of the palette as
// well as its content.
QStringList captions(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Stands in for a drag from the palette: an enter event makes the editor create the object, later
// move events make it follow. The position is in the viewer's pixels. The data lives on the stack
// and is gone after the call, which is enough because the event is handled before sendEvent
// returns. No drop event is sent; the tests end the drag with evtMouseUpClick where they need to.
void dragOver(LoadedMap& m, QPoint at, bool enter) {
    QMimeData data;
    data.setText(QStringLiteral("outil"));
    if (enter) {
        QDragEnterEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m.viewer(), &e);
    } else {
        QDragMoveEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m.viewer(), &e);
    }
}

// A loaded map with its editor already running. The constructor measures plot A1, writes a tool
// file sized after it, starts the editor from that file and gives it to the map control. A test
// has to check m.loaded itself before going on, as a constructor cannot stop the test.
struct EditingMap {
    LoadedMap m;
    // Not owned: the control holds the editor once the constructor is done. After edit mode has
    // ended, by closing the palette or by editingMode(false), this pointer must not be used any
    // more.
    CartoEditor* editor = nullptr;
    // Width and height of plot A1's extent in map units, used for the drawn rectangles and for the
    // clearance in freePoint.
    double w = 0, h = 0;
    explicit EditingMap(const QString& productExtra = {},
                        const std::function<void(const QString&)>& prepare = {},
                        const std::function<QString(const QString&, double, double)>& tools = writeTools)
        : m(productExtra, prepare) {
        // The plot's extent is read before the tool file is written, since the templates in the
        // file take its size. A dropped rectangle therefore covers w x h, which the drop test
        // checks through its area.
        const auto plot = m.control.getLayerByType(0)->getdictUids().value(A1);
        w = plot->Extent().XMax - plot->Extent().XMin;
        h = plot->Extent().YMax - plot->Extent().YMin;
        const QString config = tools(m.work.file(QStringLiteral("ParamCarto")), w, h);
        auto e = std::make_unique<CartoEditor>(nullptr, m.control);
        // The raw pointer is taken before the move further down, because the unique_ptr is empty
        // afterwards.
        editor = e.get();
        // The entries have to be read before the palette is filled from them. With the default
        // tool file these two calls also leave one report in m.boxes, which is why many tests
        // clear the boxes before their first check.
        e->initFromJSON(config);
        e->loadToolsSelector();
        m.control.setCartoEditor(std::move(e));
    }
    // A screen point away from every plot, inside the view.
    QPoint freePoint() const {
        // Scans the view on a grid of 5 pixels, from (40,40) up to but not including (860,560),
        // and returns the first point that lies clear of the plots and inside the cemetery. The
        // memory layer is read afresh at each call, so objects drawn earlier in a test count as
        // taken too.
        auto mem = m.control.getLayerByType(0)->getMemLayer();
        for (int y = 40; y < 560; y += 5)
            for (int x = 40; x < 860; x += 5) {
                const gis::TGIS_Point p = m.viewer()->ScreenToMap({x, y});
                bool taken = false;
                // The margin of 0.6 w and 0.6 h is a little more than half a rectangle. With w =
                // 2, a plot starting at X = 10 blocks points right of 8.8; a rectangle centred at
                // 8.8 ends at 9.8 and still leaves a gap of 0.2. Deleted shapes no longer block
                // anything.
                for (const auto& s : mem->Items())
                    if (!s->IsDeleted() && s->Extent().XMin - w * 0.6 < p.X && p.X < s->Extent().XMax + w * 0.6 &&
                        s->Extent().YMin - h * 0.6 < p.Y && p.Y < s->Extent().YMax + h * 0.6)
                        taken = true;
                // Layer type 30 holds the cemetery outlines, and lying in one of them is enough.
                // The hand-off test needs this, because it expects a "CIM" value for a location
                // drawn at this point.
                bool inCemetery = false;
                for (const auto& c : m.control.getLayerByType(30)->getOriginalLayer()->Items())
                    inCemetery = inCemetery || c->Contains(p);
                if (!taken && inCemetery)
                    return {x, y};
            }
        // No free place in the view. Tests compare x with -1 so that they stop here and not later,
        // on an object drawn in an odd spot.
        return {-1, -1};
    }
    // The shape of the current tool, or null when no tool is active. It follows the selection, so
    // after another click or paste it can be a different shape from the one just dropped. The
    // shape belongs to its layer.
    gis::TGIS_Shape* drawn() const { return editor->editorTool() ? editor->editorTool()->currentShape() : nullptr; }
};

} // namespace

// Reads the default tool file of writeTools, whose faults are built in, and compares three views
// of it: what the palette lists, what the editor keeps in its entries, and what the user is told.
TEST(MapEditor, ToolFileFillsThePaletteAndReportsItsFaults) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    TFormObjectSelector* palette = e.editor->palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Sélectionner un objet"));
    // The later of two entries of one name wins; the 3D entry is kept but never shown.
    EXPECT_EQ(captions(palette->lstViewObjects),
              (QStringList{"Emplacement polygone", "Emplacement rectangulaire"}));
    // The palette alone cannot show the difference between hidden and refused. The 3D entry is
    // among the entries though not listed, while the one without a category was not taken in at
    // all.
    EXPECT_TRUE(e.editor->entries().contains(QStringLiteral("emplacement_polygone_3D")));
    EXPECT_FALSE(e.editor->entries().contains(QStringLiteral("sans_categorie")));
    EXPECT_EQ(palette->lstViewObjects->iconSize(), QSize(64, 64));
    EXPECT_FALSE(palette->Btn_Verif->isVisible());
    EXPECT_FALSE(palette->btnCreateKM->isEnabled());
    // One French report names the incomplete entry and the missing picture.
    ASSERT_EQ(e.m.boxes.texts().size(), 1);
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("incomplète")));
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("absente.png")));
}

// The JSON stops in the middle of an entry, so nothing can be parsed. Starting still succeeds,
// with no entries, an empty palette and a single message saying that the file cannot be read.
TEST(MapEditor, ABrokenToolFileStartsTheEditorWithoutTools) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QString path = m.work.file(QStringLiteral("appconfig.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("{\"tools\": [ {\"name\": ");
    // Closed explicitly because f stays in scope while the editor reads the same path; without
    // this the text could still sit in the buffer.
    f.close();
    auto editor = std::make_unique<CartoEditor>(nullptr, m.control);
    EXPECT_TRUE(editor->initFromJSON(path));
    EXPECT_TRUE(editor->entries().isEmpty());
    editor->loadToolsSelector();
    ASSERT_EQ(m.boxes.texts().size(), 1);
    EXPECT_TRUE(m.boxes.texts().first().contains(QStringLiteral("n'est pas lisible")));
    EXPECT_EQ(editor->palette()->lstViewObjects->count(), 0);
    // This editor was never given to the control, so the test has to unload it itself.
    editor->unLoadEditor();
}

// Takes one rectangle through its whole life, so the steps depend on one another: the number typed
// in the inspector is the one saved and handed over, and the widened area is the one looked for in
// the file. ASSERT stands where a later step would use a missing object.
TEST(MapEditor, DropMoveReshapeNumberSaveAndHandOff) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    // Drops the report on the faulty tool file left by the constructor, so that later counts of
    // messages start from zero.
    e.m.boxes.clear();
    TFormObjectSelector* palette = e.editor->palette();
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);

    // Dropped from the palette: a new location in the editing layer and its memory twin.
    palette->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
    // Entering the viewer already creates the object; no mouse release is needed for the shape and
    // its memory twin to exist.
    dragOver(e.m, at, true);
    gis::TGIS_Shape* s = e.drawn();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Layer(), e.editor->layerEditing());
    EXPECT_EQ(s->GetField("OBJECT_TYP").toString(), QStringLiteral("emplacement_rectangulaire"));
    const QString id = s->GetField("ID_CARTO").toString();
    EXPECT_FALSE(id.isEmpty());
    // The twin is the same location in the memory layer. Its OCCUPATION of -1 marks it as free,
    // which is what later allows it to be deleted.
    gis::TGIS_Shape* twin = e.editor->editorTool()->currentShapeMem();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetField("OCCUPATION").toInt(), -1);
    EXPECT_NEAR(s->Area(), e.w * e.h, 1e-3);
    // It follows the pointer while the drag goes on.
    const gis::TGIS_Point before = s->Centroid();
    dragOver(e.m, at + QPoint(20, 0), false);
    const gis::TGIS_Point after = s->Centroid();
    const gis::TGIS_Point step = e.m.viewer()->ScreenToMap(at + QPoint(20, 0));
    // The expected shift is worked out in map units, from the two screen points 20 pixels apart,
    // so the check does not depend on the scale of the view. The twin has to have moved along with
    // the shape.
    const gis::TGIS_Point start = e.m.viewer()->ScreenToMap(at);
    EXPECT_NEAR(after.X - before.X, step.X - start.X, 1e-6);
    EXPECT_NEAR(twin->Centroid().X, after.X, 1e-6);
    EXPECT_TRUE(e.editor->isModified());

    // A click selects it: the inspector shows the rectangle without a number.
    const QPoint centre = e.m.viewer()->MapToScreen(s->Centroid());
    e.m.click(centre);
    ASSERT_NE(e.drawn(), nullptr);
    EXPECT_EQ(palette->suffix(), QStringLiteral("ERE"));
    EXPECT_FALSE(palette->btnCreateKM->isEnabled()) << "no number yet";
    // The inspector's boxes are named after the field plus the suffix of the kind being inspected,
    // here "ERE" for the rectangle.
    auto* number = palette->findChild<QLineEdit*>(QStringLiteral("EdtNUM_EMPL_ERE"));
    ASSERT_NE(number, nullptr);
    // The letter in the middle must be swallowed by the box: "7a7" leaves "77".
    typeText(number, QStringLiteral("7a7"));
    EXPECT_EQ(number->text(), QStringLiteral("77")) << "digits only";
    // Return is what carries the text from the box into the shape. The hand-off button comes alive
    // only once the number is there.
    typeKey(number, Qt::Key_Return);
    EXPECT_EQ(e.drawn()->GetField("NUM_EMPL").toString(), QStringLiteral("77"));
    EXPECT_TRUE(palette->btnCreateKM->isEnabled());

    // Opened for editing, its right side dragged outwards: the rectangle gets wider.
    e.m.viewer()->Refresh();
    // A double click inside the object switches it from merely selected to opened with its
    // handles.
    e.editor->evtMouseDoubleClick(e.drawn()->Centroid());
    ASSERT_TRUE(e.editor->isEditingMode());
    // Taken again from the editor after the object was opened, and its area kept as the base for
    // the checks on the widened rectangle and on the saved file.
    s = e.drawn();
    const double area = s->Area();
    // Vertices 2 and 3 are the two ends of the right side, following the ring order of
    // rectangleGeoJson. Half a handle radius beyond their middle is outside the surface but still
    // on the handle, so the press has to start a resize and not a move.
    const gis::TGIS_Point v2 = s->GetPoint(0, 2), v3 = s->GetPoint(0, 3);
    // Just outside the right side, on its middle handle.
    const gis::TGIS_Point side{(v2.X + v3.X) / 2 + e.editor->handleRadius() / 2, (v2.Y + v3.Y) / 2};
    e.editor->evtMouseDownClick(side, Qt::NoModifier);
    EXPECT_EQ(e.editor->mode(), emResizeSide);
    // The pointer goes one full width beyond the right side, so the rectangle becomes 2w wide at
    // the same height and its area doubles: 2 x 5 = 10 would become 4 x 5 = 20.
    const gis::TGIS_Point wider{(v2.X + v3.X) / 2 + e.w, side.Y};
    e.editor->evtMouseMove(wider, Qt::NoModifier);
    e.editor->evtMouseUpClick(wider, Qt::NoModifier);
    EXPECT_NEAR(e.drawn()->Area(), 2 * area, 1e-3);

    // "Créer dans Kalmora": saved, the host told, the location read back.
    e.m.notices.clear();
    // Filled while the notice is being delivered, from inside the click below.
    QString handed;
    // Plays the host: on message 7039 it asks for the new location at once, during the
    // notification. The control therefore has to have the location ready before it sends the
    // message, not after.
    e.m.during = [&](int msg) {
        if (msg == 7039)
            handed = e.m.control.createNewEmpl();
    };
    palette->btnCreateKM->click();
    ASSERT_EQ(e.m.of(7039).size(), 1);
    EXPECT_EQ(e.m.of(7039).first().wParam, 1);
    // The button goes off again after the hand-off, so the same location cannot be handed over
    // twice by a second press.
    EXPECT_FALSE(palette->btnCreateKM->isEnabled());
    qvcarto::TMSTEDecoder decoder;
    const auto* rows = dynamic_cast<const qvcarto::TObjectList*>(decoder.Decode(handed, true));
    ASSERT_NE(rows, nullptr) << handed.toStdString();
    ASSERT_EQ(rows->Count(), 1) << handed.toStdString();
    const auto* row = dynamic_cast<const qvcarto::TMSDictionary*>(rows->Items(0));
    ASSERT_NE(row, nullptr);
    // Gives "<absent>" for a key that is missing, so that a missing value reads differently from
    // an empty one in a failed check.
    auto value = [row](const char* key) {
        const qvcarto::TObject* v = row->GetValue(QString::fromLatin1(key));
        return v ? v->ToString() : QStringLiteral("<absent>");
    };
    EXPECT_EQ(value("EMPL"), QStringLiteral("77"));
    EXPECT_EQ(value("IDC"), id);
    EXPECT_NE(value("CIM"), QStringLiteral("<absent>")) << "inside the cemetery";

    const QString plots = e.m.control.getLayerByType(0)->getShapeFilePath();
    // The saved copy lies in an "Edition" folder next to the plots and keeps their base name:
    // dir/plots.shp is saved as dir/Edition/plots.shp.
    const QString edition = QFileInfo(plots).absoluteDir().filePath(
        QStringLiteral("Edition/") + QFileInfo(plots).completeBaseName() + QStringLiteral(".shp"));
    ASSERT_TRUE(QFileInfo::exists(edition));
    {
        // The block ends the use of the saved layer before the next save has to replace the same
        // files.
        gis::TGIS_LayerSHP saved;
        saved.Path = edition;
        saved.Open();
        gis::TGIS_Shape* found = saved.FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetField("NUM_EMPL").toString(), QStringLiteral("77"));
        EXPECT_NEAR(found->Area(), 2 * area, 1e-3);
        // The file holds the complete layer, existing plots included, and not just the object that
        // was drawn.
        EXPECT_EQ(saved.GetShapeCount(), e.m.control.getLayerByType(0)->getOriginalLayer()->GetShapeCount());
    }
    // A save that fails before the old files are replaced leaves them whole.
    QFile dbf(QFileInfo(edition).absolutePath() + QLatin1Char('/') + QFileInfo(edition).completeBaseName() +
              QStringLiteral(".dbf"));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    // The table is kept byte for byte, because a partly written file could still open and look
    // right.
    const QByteArray previous = dbf.readAll();
    dbf.close();
    // beforeReplace is called once the new files are ready and before they take the place of the
    // old ones. Throwing from it imitates a full disk at the last moment, and its text has to
    // reach the user.
    e.editor->beforeReplace = [](const QString&) { throw std::runtime_error("disque plein"); };
    // The number is changed first so that a save that went through in spite of the exception would
    // alter the table and be noticed.
    e.drawn()->SetField("NUM_EMPL", QStringLiteral("78"));
    e.m.boxes.clear();
    e.editor->saveObjects();
    ASSERT_EQ(e.m.boxes.texts().size(), 1);
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("disque plein")));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbf.readAll(), previous);
    dbf.close();
    // Taken out again, so that no later save in this test throws.
    e.editor->beforeReplace = nullptr;

    // Delete asks first; No keeps it, Yes removes it from both layers.
    e.m.boxes.clear();
    // The answer has to be queued before the key is sent, because the question is asked and
    // answered inside the call.
    e.m.boxes.push(dialogs::mrNo);
    e.editor->evtKeyDownClick(46, Qt::NoModifier);
    ASSERT_NE(e.drawn(), nullptr);
    e.m.boxes.push(dialogs::mrYes);
    e.editor->evtKeyDownClick(46, Qt::NoModifier);
    // Both attempts asked the same question, and nothing else was shown in between.
    EXPECT_EQ(e.m.boxes.texts(), (QStringList{QStringLiteral("Voulez-vous supprimer cet objet ?"),
                                              QStringLiteral("Voulez-vous supprimer cet objet ?")}));
    // The search passes over deleted shapes, so null means the location is gone from the editing
    // layer; the check after it does the same for the memory twin.
    EXPECT_EQ(e.editor->layerEditing()->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id)),
              nullptr);
    EXPECT_EQ(e.m.control.getLayerByType(0)->getMemLayer()->FindFirst(
                  gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id)),
              nullptr);
}

// The host may ask at any time, also when nothing was drawn. It must get a well-formed list
// without rows and not an empty text. Only the tail of the text is compared; what precedes it is
// left open.
TEST(MapEditor, WithoutADrawnObjectTheHandOffIsAnEmptyList) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    EXPECT_TRUE(e.m.control.createNewEmpl().endsWith(QLatin1String(",0,0,31,0]")));
}

TEST(MapEditor, ClosingThePaletteEndsEditMode) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    // A QPointer turns null by itself when the palette is destroyed, so it can be tested after the
    // editor is gone. e.editor is no longer valid after the click.
    QPointer<TFormObjectSelector> palette = e.editor->palette();
    palette->btnClose->click();
    EXPECT_EQ(e.m.control.cartoEditor(), nullptr);
    // The palette is deleted later, not during the click of its own button, which would destroy
    // the button while its signal is still running. No event loop runs here, so the pending
    // deletion has to be carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(palette.isNull());
}

// The same button serves for entering and for leaving. Its object name, tooltip and picture change
// with the mode, so the pointer found under the first name is checked again under the second.
TEST(MapEditor, TheUpdateButtonTellsWhetherAPressEntersOrLeaves) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.control.setControl(8, true);
    auto* button = e.m.viewer()->findChild<TMapSpeedButton*>(QStringLiteral("VISUCARTOPNG"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quitter la mise à jour de la carte"));
    // Copied before edit mode ends, because the button shows a different picture afterwards and
    // there would be nothing left to compare with.
    const QImage editing = button->glyph(0);
    e.m.control.editingMode(false);
    ASSERT_EQ(e.m.control.cartoEditor(), nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("MAPSYNCPNG"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Mise à jour de la carte"));
    EXPECT_NE(button->glyph(0), editing);
}

// What the location's occupation allows decides the message: a known occupant or an unknown state
// is refused outright, and only -1, free, leads to the question.
TEST(MapEditor, AnOccupiedOrUnknownLocationIsNeverDeleted) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    e.editor->palette()->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
    dragOver(e.m, e.freePoint(), true);
    ASSERT_NE(e.drawn(), nullptr);
    const QString id = e.drawn()->GetField("ID_CARTO").toString();
    struct Case {
        // Written to the memory twin; an empty QVariant stands for an occupation that is not
        // known.
        QVariant occupation;
        bool refused;
    };
    for (const Case& c : {Case{3, true}, Case{QVariant(), true}, Case{-1, false}}) {
        // Only the memory twin is changed, while the drawn shape stays as it is, so the decision
        // has to come from the twin.
        e.editor->editorTool()->currentShapeMem()->SetField("OCCUPATION", c.occupation);
        e.m.boxes.clear();
        // No is queued for all three cases. Where the question is asked, the object survives it,
        // so the next case can go on with the same location.
        e.m.boxes.push(dialogs::mrNo);
        e.editor->deleteSelectedObject();
        ASSERT_EQ(e.m.boxes.texts().size(), 1);
        // One message appears either way; this compares which of the two it is with what the case
        // expects.
        EXPECT_EQ(e.m.boxes.texts().first() ==
                      QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer"),
                  c.refused)
            << c.occupation.toString().toStdString();
        EXPECT_NE(e.editor->layerEditing()->FindFirst(gis::GisWholeWorld(),
                                                      QStringLiteral("ID_CARTO = '%1'").arg(id)),
                  nullptr);
    }
}

namespace {
// A rectangle (0,0) (0,5) (2,5) (2,0), clockwise, as a tool's current shape.
struct RectangleTool {
    // Declared before the tool, so it is destroyed after it: the shape belongs to the layer and
    // the tool only points to it.
    gis::TGIS_LayerVector layer;
    TRectangularEmpl tool;
    RectangleTool() {
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        // Naming the type on the first point is enough for the others in the list. The fifth point
        // repeats the first and closes the ring.
        for (auto p : {gis::TGIS_Point{0, 0}, {0, 5}, {2, 5}, {2, 0}, {0, 0}})
            s->AddPoint(p);
        tool.setCurrentShape(s);
    }
    // The four corners without the closing point, rounded to a thousandth. A corner computed as
    // 2.9999996 reads 3, so the cases can give plain numbers and still be compared within 1e-9.
    std::vector<gis::TGIS_Point> points() const {
        std::vector<gis::TGIS_Point> out;
        for (int i = 0; i < 4; ++i) {
            const gis::TGIS_Point p = tool.currentShape()->GetPoint(0, i);
            out.push_back({std::round(p.X * 1000) / 1000, std::round(p.Y * 1000) / 1000});
        }
        return out;
    }
};
using Pts = std::vector<gis::TGIS_Point>;
} // namespace

// Drives the geometry alone, without a map or a mouse. Width, height and rotation are read at the
// end from an untouched rectangle.
TEST(RectangularLocation, ResizesBySideAndCorner) {
    struct Case {
        // Chooses the method under test: true drags a corner, false a side. k is then the index of
        // that corner or side.
        bool corner;
        int k;
        gis::TGIS_Point to;
        Pts expected;
    };
    const Pts unchanged{{0, 0}, {0, 5}, {2, 5}, {2, 0}};
    // Side 2 is the right one, from (2,5) to (2,0). Pulled to X = 3 it gives a width of 3, to X =
    // 1 a width of 1; the pointer's Y plays no part. In the corner case (0,0) stays fixed and the
    // opposite corner goes from (2,5) to (1,4), so both dimensions change at once.
    const Case cases[] = {
        {false, 2, {3, 2.5}, {{0, 0}, {0, 5}, {3, 5}, {3, 0}}},
        {false, 2, {1, 2.5}, {{0, 0}, {0, 5}, {1, 5}, {1, 0}}},
        {false, 2, {-1, 2.5}, unchanged},   // wrong side of the fixed edge
        {false, 2, {0.005, 2.5}, unchanged}, // too close to it
        {true, 1, {1, 4}, {{0, 0}, {0, 4}, {1, 4}, {1, 0}}},
    };
    for (const Case& c : cases) {
        // A new rectangle for each case, because a resize changes the shape and the next case
        // expects to start from 2 x 5.
        RectangleTool r;
        if (c.corner)
            r.tool.redimGeometryDiagForXY(c.to, c.k);
        else
            r.tool.redimGeometryForXY(c.to, c.k);
        const Pts got = r.points();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].X, c.expected[i].X, 1e-9) << c.k << " " << c.to.X << " vertex " << i;
            EXPECT_NEAR(got[i].Y, c.expected[i].Y, 1e-9) << c.k << " " << c.to.X << " vertex " << i;
        }
    }
    RectangleTool r;
    EXPECT_EQ(r.tool.emplWidth(), 2);
    EXPECT_EQ(r.tool.emplHeigth(), 5);
    EXPECT_EQ(r.tool.rotationValueShape(), 0);
    // A sixth point means that the shape is no longer a rectangle. Width and rotation then answer
    // -1, a value callers have to tell apart from a measurement.
    r.tool.currentShape()->AddPoint({1, -1});
    EXPECT_EQ(r.tool.emplWidth(), -1);
    EXPECT_EQ(r.tool.rotationValueShape(), -1);
}

// Points 0 and 3 are the same place, the start and the end of the ring. If only the first moved,
// the polygon would be left open.
TEST(PolygonLocation, DraggingTheFirstVertexMovesTheClosingPoint) {
    gis::TGIS_LayerVector layer;
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    s->AddPart();
    for (auto p : {gis::TGIS_Point{0, 0}, {0, 5}, {2, 5}, {0, 0}})
        s->AddPoint(p);
    TPolygonEmpl tool;
    tool.setCurrentShape(s);
    tool.redimGeometryForXY({-1, -1}, 0);
    EXPECT_EQ(s->GetPoint(0, 0), (gis::TGIS_Point{-1, -1}));
    EXPECT_EQ(s->GetPoint(0, 3), (gis::TGIS_Point{-1, -1}));
}

// The lock is a row in the map's database whose value ends with the time it was set. One set 60
// seconds ago blocks edit mode, one from 400 seconds ago has expired, and a time that cannot be
// read counts as no lock.
TEST(MapEditing, RefusedWhileThePlanEditorHoldsItsLock) {
    struct Case {
        QString value;
        bool refused;
    };
    // Read once for all the cases. The ages lie well away from the limit, so the time spent
    // loading three maps does not tip a case over.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Case cases[] = {
        {QStringLiteral("POSTE2/ALICE/1;") + now.addSecs(-60).toString(Qt::ISODate), true},
        {QStringLiteral("POSTE2/ALICE/1;") + now.addSecs(-400).toString(Qt::ISODate), false},
        {QStringLiteral("POSTE2/ALICE/1;illisible"), false},
    };
    for (const Case& c : cases) {
        LoadedMap m;
        ASSERT_TRUE(m.loaded);
        {
            // A connection of its own name, kept inside this block. Qt wants the database and
            // query objects gone before the connection is removed, otherwise it warns that the
            // connection is still in use; hence removeDatabase after the closing brace.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verrou"));
            db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('CONF_CARTO', 'LOCK', ?)"));
            q.addBindValue(c.value);
            ASSERT_TRUE(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("verrou"));
        m.control.editingMode(true);
        // The lock is recognised by the beginning of its message, since the rest of the text is
        // not compared here.
        const bool refused = !m.boxes.texts().isEmpty() &&
                             m.boxes.texts().first().startsWith(QStringLiteral("Le plan est en cours de modification"));
        EXPECT_EQ(refused, c.refused) << c.value.toStdString();
        // Holds for all three cases, so the absence of an editor proves nothing about the lock;
        // the message is what tells the cases apart.
        EXPECT_EQ(m.control.cartoEditor(), nullptr);
    }
}

// ---------------------------------------------------------------- dressing objects, buildings

namespace {

// The dressing layers (labels, points, lines, zones) and a buildings layer beside the plots,
// named in the project; one existing building ("gestion_3D") over plot CIM1/A/1.
void addDressingLayers(const QString& project) {
    // Runs as the prepare step of the map fixture, with the path of the project file, and puts the
    // new layers in the project's folder. It returns nothing because ASSERT leaves a function with
    // a plain return.
    const QDir dir = QFileInfo(project).absoluteDir();
    gis::TGIS_LayerSHP plots;
    plots.Path = dir.filePath(QStringLiteral("plots.shp"));
    plots.Open();
    // The new layers take the extent of the plots, so that they cover the same site.
    const gis::TGIS_Extent e = plots.Extent();
    gis::TGIS_Shape* a1 = plots.FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", A1));
    ASSERT_NE(a1, nullptr);
    struct Layer {
        const char* file;
        const char* name;
        gis::TGIS_ShapeType type;
        // Field list in short form: "SIZE:n" makes a numeric field SIZE of width 10, a name
        // without ":n" a text field of width 60.
        QStringList fields;
    };
    const Layer layers[] = {
        {"labels.shp", "QVEditingLayerLabel", gis::gisShapeTypePoint,
         {"OBJECT_TYP", "SIZE:n", "ROTATION:n", "TEXT", "FONT", "STYLE", "COLOR", "SCALE", "POSITION",
          "ZOOM_MIN:n", "ZOOM_MAX:n", "ID_CARTO"}},
        {"points.shp", "QVEditingLayerPoint", gis::gisShapeTypePoint,
         {"IMAGE", "OBJECT_TYP", "POINT_SIZE:n", "POINT_ROTA:n", "ID_CARTO"}},
        {"lignes.shp", "QVEditingLayerLine", gis::gisShapeTypeArc,
         {"id_carto", "OBJECT_TYP", "COLOR", "OUT_COLOR", "OUT_WIDTH:n", "PATTERN"}},
        {"zones.shp", "QVEditingLayerZone", gis::gisShapeTypePolygon,
         {"id_carto", "OBJECT_TYP", "COLOR", "OUT_COLOR", "OUT_WIDTH:n", "OUT_PATTER", "PATTERN"}},
        {"batiments.shp", "Batiments", gis::gisShapeTypePolygon,
         {"ID_BATI", "OBJECT_TYP", "LIBELLE", "NAME", "NB_OCC:n", "NB_LIB:n"}},
    };
    gis::GisIniFile ini(project);
    // Counts the layer sections already in the project before any is added. The new ones continue
    // the numbering: with three present, the first written here is the fourth.
    int n = gis::TGIS_Project(project).LayerSectionCount();
    for (const Layer& l : layers) {
        gis::TGIS_LayerSHP out;
        out.Build(dir.filePath(QLatin1String(l.file)), e, l.type, gis::gisDimensionXY);
        for (const QString& f : l.fields)
            out.AddField(f.section(u':', 0, 0),
                         f.endsWith(QLatin1String(":n")) ? gis::gisFieldTypeNumber : gis::gisFieldTypeString,
                         f.endsWith(QLatin1String(":n")) ? 10 : 60);
        // Only the buildings layer starts with an object; the dressing layers are written empty
        // and are filled by the tests.
        if (QLatin1String(l.file) == QLatin1String("batiments.shp")) {
            gis::TGIS_Shape* b = out.CreateShape(gis::gisShapeTypePolygon);
            const gis::TGIS_Extent x = a1->Extent();
            b->AddPart();
            // The building reaches 0.2 beyond the plot on all four sides. That strip is what lets
            // a test click on the building without hitting the location inside it.
            for (auto p : {gis::TGIS_Point{x.XMin - 0.2, x.YMin - 0.2}, {x.XMin - 0.2, x.YMax + 0.2},
                           {x.XMax + 0.2, x.YMax + 0.2}, {x.XMax + 0.2, x.YMin - 0.2},
                           {x.XMin - 0.2, x.YMin - 0.2}})
                b->AddPoint(p);
            b->SetField("ID_BATI", QStringLiteral("BAT/1"));
            b->SetField("OBJECT_TYP", QStringLiteral("gestion_3D"));
        }
        out.SaveData();
        const QString section = gis::TGIS_Project::LayerSection(++n);
        ini.writeString(section, QStringLiteral("Path"), QLatin1String(l.file));
        ini.writeString(section, QStringLiteral("Name"), QLatin1String(l.name));
    }
    // These two keys tie the buildings layer to the product: the first has to match the Name
    // written for that layer above, the second names the column holding the building's id.
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("NAME_BATI"), QStringLiteral("Batiments"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("FLD_BATI_NOM"), QStringLiteral("ID_BATI"));
    ini.updateFile();
}

// Every kind of entry, with small templates (w x h for the locations).
QString writeAllTools(const QString& folder, double w, double h) {
    // The tools folder is filled like the one of writeTools, but with entries free of loading
    // faults and one picture shared by them all.
    QDir().mkpath(folder + QStringLiteral("/icones"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    icon.save(folder + QStringLiteral("/icones/outil.png"));
    // Takes the parameters as a ready object, because the kinds need different ones: a geometry
    // for surfaces and lines, characteristics for zones and dressing objects, and a text block for
    // labels.
    auto entry = [](const char* name, const char* cls, const char* cat, const char* label, QJsonObject params) {
        return QJsonObject{{"name", name},   {"class", cls},           {"label", label},
                           {"category", cat}, {"imagePath", "outil.png"}, {"parameters", params}};
    };
    const QString line = QStringLiteral("{\"type\":\"LineString\",\"coordinates\":[[0,0],[4,0]]}");
    // "caracteristic" and "text" are texts that contain JSON of their own. The border sizes
    // "épais" and "1.5" are there on purpose: neither is a whole number, and the drawing test
    // expects both to end up as a width of 0 without any message.
    const QJsonArray tools{
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement", "Emplacement rectangulaire",
              {{"geometry", rectangleGeoJson(w, h)}}),
        entry("emplacement_polygone_3D", "TPolygonEmpl.pas", "Emplacement", "Bâti 3D",
              {{"geometry", rectangleGeoJson(w, h)}}),
        entry("emplacement_rectangulaire_col", "TRectangularEmpl.pas", "Columbarium", "Columbarium",
              {{"geometry", rectangleGeoJson(3, 2)}}),
        entry("emplacement_rectangulaire_zone", "TRectangularZone.pas", "Zone", "Zone rectangulaire",
              {{"geometry", rectangleGeoJson(3, 2)},
               {"caracteristic", "{\"color\": \"255\", \"border-color\": \"0\", \"border-size\": \"3\"}"}}),
        entry("emplacement_polygone_zone", "TPolygonZone.pas", "Zone", "Zone polygone",
              {{"geometry", rectangleGeoJson(2, 2)},
               {"caracteristic", "{\"color\": \"65280\", \"border-color\": \"0\", \"border-size\": \"épais\"}"}}),
        entry("polyline", "TObjectLine.pas", "Habillage", "Ligne",
              {{"geometry", line},
               {"caracteristic", "{\"color\": \"16711680\", \"border-color\": \"0\", \"border-size\": \"1.5\"}"}}),
        entry("arbre", "TObjectPoint.pas", "Habillage", "Arbre",
              {{"caracteristic", "{\"size\": \"2\", \"rotation\": \"90\"}"}}),
        entry("texte", "TObjectLabel.pas", "Habillage", "Texte",
              {{"caracteristic", "{\"size\": \"12\", \"rotation\": \"0\"}"},
               {"text", "{\"defaultText\": \"Allée des tilleuls\", \"font\": \"Liberation Sans\", "
                        "\"style\": \"BOLD\", \"color\": \"clNavy\"}"}}),
    };
    const QString path = folder + QStringLiteral("/appconfig.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(QJsonObject{{"tools", tools}}).toJson());
    return path;
}

// The editing map with the dressing layers and the buildings added before loading, and with the
// wider tool file. What EditingMap says about the editor's lifetime applies here too.
struct DressedMap : EditingMap {
    DressedMap() : EditingMap({}, addDressingLayers, writeAllTools) {}
    // Layers are reached by type number. The tests use 0 for the plots, 50 for the buildings, 100
    // for the labels, 110 for the points, 120 for the lines and 130 for the zones.
    QVLayerCarto* wrapper(int type) const { return m.control.getLayerByType(type); }
    // Drops the palette entry at the screen point and lets go of the object.
    gis::TGIS_Shape* drop(const QString& category, const QString& label, QPoint at) {
        // The palette lists one category at a time, so the category has to be loaded before a
        // caption can be chosen from it. The result is null when the caption produced no object.
        editor->palette()->loadCategory(category);
        editor->palette()->chooseEntry(label);
        dragOver(m, at, true);
        gis::TGIS_Shape* s = drawn();
        // The button is released far outside the view. This ends the drag and leaves later clicks
        // to start from a clean state; the shape is fetched before, while it is still the current
        // one.
        editor->evtMouseUpClick(m.viewer()->ScreenToMap(QPoint(-500, -500)), Qt::NoModifier);
        return s;
    }
};

} // namespace

TEST(MapEditorDressing, LeavingEditModePaintsTheDressingFromItsAttributesAgain) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    // Leaves edit mode first, so that what follows looks at the layers as the ordinary map shows
    // them.
    e.m.control.editingMode(false);
    ASSERT_EQ(e.m.control.cartoEditor(), nullptr);
    for (int type : {100, 110}) {
        ASSERT_NE(e.wrapper(type), nullptr) << type;
        // Fetched from the viewer by name, so the check is about the layer actually on display at
        // this moment. A paint handler has to be attached to it again, or labels and pictograms
        // would be drawn in the layer's plain style.
        const auto shown = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
            e.m.viewer()->GetExact(e.wrapper(type)->getOriginalLayer()->Name));
        ASSERT_TRUE(shown) << type;
        EXPECT_TRUE(shown->OnPaintShape) << type;
    }
    // a red text: its colour comes from the object, not from the layer's black
    auto labels = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
        e.m.viewer()->GetExact(QStringLiteral("QVEditingLayerLabel")));
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);
    gis::TGIS_Shape* text = labels->CreateShape(gis::gisShapeTypePoint);
    text->AddPart();
    text->AddPoint(e.m.viewer()->ScreenToMap(at));
    text->SetField(QStringLiteral("TEXT"), QStringLiteral("Allée des tilleuls"));
    // This value has to come out red on the screen, as the count of pixels below demands.
    text->SetField(QStringLiteral("COLOR"), QStringLiteral("0000FF"));
    // about 20 pixels high at this scale
    text->SetField(QStringLiteral("SIZE"),
                   20 / (e.m.viewer()->PixelsPerInch() * e.m.viewer()->ScaleAsFloat()));
    const QImage shot = e.m.viewer()->Snapshot();
    // Looks at 241 x 61 pixels round the text's point. Antialiasing mixes the edges of the letters
    // with the ground, so a pixel counts when it is clearly red and not only when it is pure red,
    // and a handful is enough.
    int red = 0;
    for (int y = at.y() - 30; y <= at.y() + 30; ++y)
        for (int x = at.x() - 120; x <= at.x() + 120; ++x)
            if (shot.rect().contains(x, y)) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
            }
    EXPECT_GT(red, 10);
}

TEST(MapEditorDressing, EachKindIsDrawnIntoItsLayerWithTheEntrysFields) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    // Stops early if one of the added layers did not load, since the loop below uses the wrappers
    // without testing them.
    for (int type : {50, 100, 110, 120, 130})
        ASSERT_NE(e.wrapper(type), nullptr) << type;
    ASSERT_NE(e.wrapper(120)->getMemLayer(), nullptr);
    ASSERT_NE(e.wrapper(130)->getMemLayer(), nullptr);
    e.m.boxes.clear();
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);
    struct Case {
        const char* category;
        const char* label;
        int type;
        // The field values are compared as text, numbers included: a rotation of 90 is expected as
        // "90".
        QMap<QString, QString> fields;
    } cases[] = {
        {"Zone", "Zone rectangulaire", 130, {{"COLOR", "255"}, {"OUT_COLOR", "0"}, {"OUT_WIDTH", "3"}}},
        {"Zone", "Zone polygone", 130, {{"COLOR", "65280"}, {"OUT_WIDTH", "0"}}}, // not a number
        {"Habillage", "Ligne", 120, {{"COLOR", "16711680"}, {"OUT_WIDTH", "0"}}},      // nor is 1.5 an integer
        {"Habillage", "Arbre", 110, {{"POINT_SIZE", "2"}, {"POINT_ROTA", "90"}, {"ID_CARTO", "-1"}, {"IMAGE", "outil.png"}}},
        {"Habillage", "Texte", 100,
         {{"TEXT", "Allée des tilleuls"}, {"COLOR", "000080"}, {"STYLE", "BOLD"}, {"ID_CARTO", "-1"}, {"SIZE", "12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Counted before the drop, so the check below shows that exactly one object was added to
        // the layer of this kind, whatever the earlier cases left there.
        const int before = e.wrapper(c.type)->getOriginalLayer()->GetShapeCount();
        gis::TGIS_Shape* s = e.drop(QString::fromUtf8(c.category), QString::fromUtf8(c.label), at);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Layer(), e.wrapper(c.type)->getOriginalLayer().get());
        EXPECT_EQ(e.wrapper(c.type)->getOriginalLayer()->GetShapeCount(), before + 1);
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it)
            EXPECT_EQ(s->GetField(it.key()).toString(), it.value()) << it.key().toStdString();
        // Lines and zones get a map id of their own and a memory twin. Labels and points carry
        // "-1" in ID_CARTO, as their cases say, and are not looked up in a memory layer here.
        if (c.type == 120 || c.type == 130) {
            // A map id of the pool, and a twin in the memory layer.
            const QString id = s->GetField("id_carto").toString();
            EXPECT_FALSE(id.isEmpty());
            EXPECT_NE(e.wrapper(c.type)->getMemLayer()->FindFirst(gis::GisWholeWorld(),
                                                                  fieldEqualsText("id_carto", id)),
                      nullptr);
        }
        // Lets go of this case's tool, so the next drop starts without the previous object being
        // current.
        e.editor->deleteTools();
    }
    // The two unusable border sizes in the tool file have to pass without a warning.
    EXPECT_TRUE(e.m.boxes.texts().isEmpty()) << e.m.boxes.texts().join('|').toStdString();
}

TEST(MapEditorDressing, ClicksPickPointsBeforeLocationsAndShiftGathersLocations) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    // The plots are picked and flagged in the memory layer, so the shapes compared below come from
    // there.
    auto plots = e.wrapper(0)->getMemLayer();
    auto plot = [&](const char* id) {
        // Gives null when no plot has that id.
        return plots->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", QString::fromLatin1(id)));
    };
    // Plots drawn by the map update carry their kind; one without a kind is not picked.
    for (const char* id : {"CIM1/A/3", "CIM1/A/4", "CIM1/A/5", "CIM1/A/6"})
        for (auto layer : {plots, e.wrapper(0)->getOriginalLayer()})
            layer->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", QString::fromLatin1(id)))
                ->SetField("OBJECT_TYP", QStringLiteral("emplacement_rectangulaire"));
    gis::TGIS_Shape* a3 = plot("CIM1/A/3");
    gis::TGIS_Shape* a4 = plot("CIM1/A/4");
    ASSERT_TRUE(a3 && a4);
    // A tree dropped on a location and a zone under another: the tree wins over the location,
    // the location over the zone.
    e.drop("Habillage", "Arbre", e.m.viewer()->MapToScreen(a3->Centroid()));
    // The zone lies over plot A/4, so a click on the plot's centre meets both; the location has to
    // win.
    e.drop("Zone", "Zone rectangulaire", e.m.viewer()->MapToScreen(a4->Centroid()));
    e.editor->selectObjectForXY(a3->Centroid(), Qt::NoModifier);
    ASSERT_NE(e.editor->editorTool(), nullptr);
    EXPECT_EQ(e.editor->editorTool()->className(), QStringLiteral("TObjectPoint"));
    // Plot A/7 was left out of the loop above and has no OBJECT_TYP. Clicking it selects nothing
    // and also ends the selection of the tree.
    gis::TGIS_Shape* b7 = plot("CIM1/A/7");
    e.editor->selectObjectForXY(b7->Centroid(), Qt::NoModifier);
    EXPECT_FALSE(e.editor->isSelectedObject()) << "a plot without a kind";
    e.editor->selectObjectForXY(a4->Centroid(), Qt::NoModifier);
    ASSERT_TRUE(e.editor->isSelectedObject());
    EXPECT_EQ(e.editor->editorTool()->className(), QStringLiteral("TRectangularEmpl"));
    EXPECT_EQ(e.editor->editorTool()->currentMapId(), QStringLiteral("CIM1/A/4"));

    // Shift adds a second location; Shift on a selected one changes nothing; a plain click
    // leaves only the new object.
    gis::TGIS_Shape* a5 = plot("CIM1/A/5");
    EXPECT_EQ(e.wrapper(0)->getSelectedIds(), QStringList{"CIM1/A/4"});
    // With Shift the earlier location stays selected and the new one joins it. Both are flagged in
    // QV_SELECT.
    e.editor->selectObjectForXY(a5->Centroid(), Qt::ShiftModifier);
    EXPECT_EQ(e.editor->selectedCount(), 2);
    EXPECT_TRUE(a4->GetField("QV_SELECT").toBool());
    EXPECT_TRUE(a5->GetField("QV_SELECT").toBool());
    // A second Shift click on A/4 does not take it out again: Shift only adds, so the count stays
    // at 2.
    e.editor->selectObjectForXY(a4->Centroid(), Qt::ShiftModifier);
    EXPECT_EQ(e.editor->selectedCount(), 2);
    // Each layer lists its selected map ids.
    EXPECT_EQ(e.wrapper(0)->getSelectedIds(), (QStringList{"CIM1/A/4", "CIM1/A/5"}));
    EXPECT_TRUE(e.wrapper(130)->getSelectedIds().isEmpty());
    // Copying several objects is refused; deleting them asks once and stops at an occupied one.
    e.editor->copyCurrentShape();
    EXPECT_EQ(e.m.boxes.texts().value(0), QStringLiteral("Vous ne pouvez pas copier plusieurs objets sélectionnés"));
    EXPECT_FALSE(e.editor->containsObjectToPaste());
    e.m.boxes.clear();
    // One answer is enough, because several objects are confirmed by a single question. The second
    // message is the refusal, which asks nothing.
    e.m.boxes.push(dialogs::mrYes);
    e.editor->deleteSelectedObject();
    EXPECT_EQ(e.m.boxes.texts(), (QStringList{QStringLiteral("Voulez-vous supprimer tous les objets sélectionnés ?"),
                                             QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer")}));
    // In spite of the Yes, neither location may be gone, since the deletion stops at the occupied
    // one.
    EXPECT_FALSE(a4->IsDeleted());
    EXPECT_FALSE(a5->IsDeleted());
    gis::TGIS_Shape* a6 = plot("CIM1/A/6");
    // Without Shift the earlier selection is dropped as a whole: both flags go back to false and
    // only A/6 is listed.
    e.editor->selectObjectForXY(a6->Centroid(), Qt::NoModifier);
    EXPECT_EQ(e.editor->selectedCount(), 1);
    EXPECT_FALSE(a4->GetField("QV_SELECT").toBool());
    EXPECT_FALSE(a5->GetField("QV_SELECT").toBool());
    EXPECT_TRUE(a6->GetField("QV_SELECT").toBool());
    EXPECT_EQ(e.wrapper(0)->getSelectedIds(), QStringList{"CIM1/A/6"});
    // The tree on A/3: the locations' list empties, the pictograms' holds it.
    e.editor->selectObjectForXY(a3->Centroid(), Qt::NoModifier);
    ASSERT_EQ(e.editor->editorTool()->className(), QStringLiteral("TObjectPoint"));
    // The selection has moved from one layer to another. The plots' list must be emptied when a
    // point is picked, otherwise a location that is no longer current would still be reported as
    // selected.
    EXPECT_TRUE(e.wrapper(0)->getSelectedIds().isEmpty());
    EXPECT_EQ(e.wrapper(110)->getSelectedIds().size(), 1);
    EXPECT_FALSE(a6->GetField("QV_SELECT").toBool());
    e.m.boxes.clear();
    // A click on empty ground ends the selection.
    e.editor->selectObjectForXY(e.m.viewer()->ScreenToMap(QPoint(-500, -500)), Qt::NoModifier);
    EXPECT_FALSE(e.editor->isSelectedObject());
    EXPECT_EQ(e.editor->selectedCount(), 0);
    // Goes through all the layers that can hold a selection, so that none keeps an id after the
    // click on empty ground.
    for (int type : {0, 50, 100, 110, 120, 130})
        EXPECT_TRUE(e.wrapper(type)->getSelectedIds().isEmpty()) << type;
}

TEST(MapEditorDressing, PastedCopiesLandOnFreeGroundWithNewIds) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    const QPoint at = e.freePoint();
    gis::TGIS_Shape* drawn = e.drop("Emplacement", "Emplacement rectangulaire", at);
    ASSERT_NE(drawn, nullptr);
    const QString id = drawn->GetField("ID_CARTO").toString();
    // The dropped object was let go, so it has to be selected again before it can be copied.
    e.editor->selectObjectForXY(drawn->Centroid(), Qt::NoModifier);
    ASSERT_EQ(e.editor->editorTool()->currentShape(), drawn);
    const int before = e.editor->layerEditing()->GetShapeCount();
    // Copy and paste go through the key handler with Ctrl held, as they would from the keyboard.
    // Copying alone only keeps the object; the layer's count is still unchanged until the paste.
    e.editor->evtKeyUpClick(67, Qt::ControlModifier);
    EXPECT_TRUE(e.editor->containsObjectToPaste());
    e.editor->evtKeyUpClick(86, Qt::ControlModifier);
    ASSERT_TRUE(e.editor->isSelectedObject());
    // Pasting makes the copy the current object. The original must be untouched and the copy needs
    // an id of its own, since the id is what links a location to its twin.
    gis::TGIS_Shape* first = e.editor->editorTool()->currentShape();
    ASSERT_NE(first, drawn);
    EXPECT_EQ(e.editor->layerEditing()->GetShapeCount(), before + 1);
    const QString id1 = first->GetField("ID_CARTO").toString();
    EXPECT_FALSE(id1.isEmpty());
    EXPECT_NE(id1, id);
    EXPECT_EQ(first->GetField("OBJECT_TYP").toString(), QStringLiteral("emplacement_rectangulaire"));
    EXPECT_NEAR(first->Area(), drawn->Area(), 1e-6);
    // It lies next to the original, on nothing else.
    for (const auto& s : e.editor->layerEditing()->Items()) {
        // Compares the copy with all the other living shapes of the layer, the original included.
        // The copy itself is left out, as it would of course meet itself.
        if (!s->IsDeleted() && s.get() != first) {
            EXPECT_FALSE(s->Relate(*first, QStringLiteral("T"))) << s->GetField("ID_CARTO").toString().toStdString();
        }
    }
    // Both centres are noted before the second paste, to give the step from the original to the
    // first copy.
    const gis::TGIS_Point c0 = drawn->Centroid(), c1 = first->Centroid();
    // Its memory twin is new and free.
    gis::TGIS_Shape* twin = e.editor->editorTool()->currentShapeMem();
    ASSERT_NE(twin, nullptr);
    // The occupation is not inherited from the original: a copy starts free, which also means it
    // can be deleted.
    EXPECT_EQ(twin->GetField("OCCUPATION").toInt(), -1);
    // A second paste goes one more step the same way.
    e.editor->pasteObject();
    gis::TGIS_Shape* second = e.editor->editorTool()->currentShape();
    ASSERT_NE(second, first);
    // The step is repeated and not searched anew. With centres at X = 10 and 12, the second copy
    // lands at 14.
    EXPECT_NEAR(second->Centroid().X - c1.X, c1.X - c0.X, 1e-6);
    EXPECT_NEAR(second->Centroid().Y - c1.Y, c1.Y - c0.Y, 1e-6);
    EXPECT_NE(second->GetField("ID_CARTO").toString(), id1);
    // Deleting the copied object drops the kept copy.
    e.editor->selectObjectForXY(drawn->Centroid(), Qt::NoModifier);
    e.m.boxes.push(dialogs::mrYes);
    e.editor->deleteSelectedObject();
    EXPECT_TRUE(drawn->IsDeleted());
    // The kept copy is tied to its original, so once that is deleted there must be nothing left to
    // paste.
    EXPECT_FALSE(e.editor->containsObjectToPaste());
}

TEST(MapEditorDressing, AnExistingBuildingGoesOnlyWithFreeLocations) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    QVLayerCarto* bati = e.wrapper(50);
    // The editor needs the building in the memory layer as well, so this is checked before
    // anything is clicked.
    ASSERT_NE(bati->getMemLayer(), nullptr);
    gis::TGIS_Shape* building = bati->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "BAT/1"));
    ASSERT_NE(building, nullptr);
    // Over the occupied plot A/1: selected with its location, never deleted.
    const gis::TGIS_Point inside{building->Extent().XMin + 0.1, building->Extent().YMin + 0.1};
    e.editor->selectObjectForXY(inside, Qt::NoModifier);
    ASSERT_TRUE(e.editor->isOldBatiObject());
    // Selecting the building also gathers the locations that lie in it, here plot A/1 alone. They
    // are moved and deleted together with it.
    EXPECT_EQ(e.editor->locationsInBuilding().size(), 1u);
    // Yes is given, but the location inside is occupied, so the question is followed by the
    // refusal and both building and location stay.
    e.m.boxes.push(dialogs::mrYes);
    e.editor->deleteSelectedObject();
    EXPECT_EQ(e.m.boxes.texts().value(1), QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer"));
    EXPECT_FALSE(building->IsDeleted());
    EXPECT_FALSE(e.wrapper(0)->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", A1))->IsDeleted());
    // Moved onto its neighbour it goes back, with its location.
    const gis::TGIS_Point origin = building->Centroid();
    gis::TGIS_Shape* a1 = e.wrapper(0)->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", A1));
    const gis::TGIS_Point a1Origin = a1->Centroid();
    // The press falls on the selected building, so it starts a move. The two moves add up to 1.2
    // plot widths to the right, which puts the building onto the neighbouring plot.
    e.editor->evtMouseDownClick(inside, Qt::NoModifier);
    e.editor->evtMouseMove({inside.X + 0.5 * e.w, inside.Y}, Qt::NoModifier);
    e.editor->evtMouseMove({inside.X + 1.2 * e.w, inside.Y}, Qt::NoModifier);
    // Checked before the release, while the building is still off its place. It shows that the
    // return to the origin below is a real step back and not a move that never happened.
    EXPECT_GT(a1->Centroid().X, a1Origin.X) << "its location moves with it";
    e.editor->evtMouseUpClick({inside.X + 1.2 * e.w, inside.Y}, Qt::NoModifier);
    // The place is already taken, so the release puts the building and its location back to where
    // they were, without rounding drift.
    EXPECT_NEAR(building->Centroid().X, origin.X, 1e-9);
    EXPECT_NEAR(a1->Centroid().X, a1Origin.X, 1e-9);

    // A building of its own on free ground, holding a new location, goes with it.
    e.m.boxes.clear();
    const QPoint at = e.freePoint();
    gis::TGIS_Shape* b2 = e.drop("Emplacement", "Bâti 3D", at);
    // The 3D entry is hidden from the palette, so its caption cannot be chosen and the drag
    // creates nothing.
    ASSERT_EQ(b2, nullptr) << "the existing-building entry draws a location, never a building";
    gis::TGIS_Shape* loc = e.drop("Emplacement", "Emplacement rectangulaire", at);
    ASSERT_NE(loc, nullptr);
    // Made by hand in the original layer and then copied to the memory layer, since no palette
    // entry draws a building. It reaches 0.3 beyond the new location on all sides.
    gis::TGIS_Shape* house = bati->getOriginalLayer()->CreateShape(gis::gisShapeTypePolygon);
    const gis::TGIS_Extent x = loc->Extent();
    house->AddPart();
    for (auto p : {gis::TGIS_Point{x.XMin - 0.3, x.YMin - 0.3}, {x.XMin - 0.3, x.YMax + 0.3},
                   {x.XMax + 0.3, x.YMax + 0.3}, {x.XMax + 0.3, x.YMin - 0.3}, {x.XMin - 0.3, x.YMin - 0.3}})
        house->AddPoint(p);
    house->SetField("ID_BATI", QStringLiteral("BAT/2"));
    gis::TGIS_Shape* houseMem = bati->getMemLayer()->AddShape(*house);
    ASSERT_NE(houseMem, nullptr);
    // Noted before the deletion, to look for the location afterwards.
    const QString locId = loc->GetField("ID_CARTO").toString();
    // 0.2 outside the location and 0.1 inside the house, so the click picks the building and not
    // what it contains.
    e.editor->selectObjectForXY({x.XMin - 0.2, x.YMin - 0.2}, Qt::NoModifier);
    ASSERT_TRUE(e.editor->isOldBatiObject());
    e.m.boxes.push(dialogs::mrYes);
    e.editor->deleteSelectedObject();
    // Just the question and no refusal, because the location inside is newly drawn and therefore
    // free.
    EXPECT_EQ(e.m.boxes.texts(), QStringList{QStringLiteral("Voulez-vous supprimer cet objet ?")});
    EXPECT_TRUE(house->IsDeleted());
    EXPECT_TRUE(e.editor->isModified());
    // The location has to go from both layers along with its building; a twin left behind would
    // still show on the map.
    EXPECT_EQ(e.editor->layerEditing()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", locId)), nullptr);
    EXPECT_EQ(e.wrapper(0)->getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", locId)), nullptr);
}

TEST(DressingTools, LineEndsPointAndLabelHandles) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    // Line ends: side 0 moves the start, any other side the end; a longer line keeps two points.
    gis::TGIS_LayerVector layer;
    // In the last case the line has three points and side 2 is dragged: the middle point is
    // dropped, and what remains runs from (0,0) to the pointer at (9,9).
    struct Case {
        std::vector<gis::TGIS_Point> line;
        int side;
        std::vector<gis::TGIS_Point> after;
    } cases[] = {
        {{{0, 0}, {4, 0}}, 1, {{0, 0}, {9, 9}}},
        {{{0, 0}, {4, 0}}, 0, {{9, 9}, {4, 0}}},
        {{{0, 0}, {4, 0}, {4, 4}}, 2, {{0, 0}, {9, 9}}},
    };
    for (const Case& c : cases) {
        TObjectLine tool;
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypeArc);
        s->AddPart();
        for (const auto& p : c.line)
            s->AddPoint(p);
        tool.setCurrentShape(s);
        tool.redimGeometryForXY({9, 9}, c.side);
        // Must hold before the two points are read, and it is the check that the middle point
        // really went.
        ASSERT_EQ(s->GetPartSize(0), 2);
        EXPECT_EQ(s->GetPoint(0, 0), c.after[0]);
        EXPECT_EQ(s->GetPoint(0, 1), c.after[1]);
    }
    // The handle of a point lies at its bearing: east at 90, north at 0.
    const QPoint at = e.freePoint();
    gis::TGIS_Shape* tree = e.drop("Habillage", "Arbre", at);
    ASSERT_NE(tree, nullptr);
    // A tool of the test's own, beside the editor's. It works on the same shape, so the handle's
    // position can be asked for without selecting anything.
    TObjectPoint point;
    point.initFromDictionary({}, tree->Layer(), nullptr, {}, e.m.viewer(), 110, {});
    point.setCurrentShape(tree);
    for (int rota : {90, 0}) {
        // Bearings run clockwise from north: at 90 the handle has the Y of the centre and a
        // greater X, at 0 the X of the centre and a greater Y.
        tree->SetField("POINT_ROTA", rota);
        const gis::TGIS_Point h = point.handPointToRotate(e.m.viewer()), c = tree->Centroid();
        // Without some distance between handle and centre, the comparisons of direction below
        // would say nothing.
        ASSERT_GT(std::hypot(h.X - c.X, h.Y - c.Y), 0);
        if (rota == 90) {
            EXPECT_GT(h.X, c.X);
            EXPECT_NEAR(h.Y, c.Y, 1e-9);
        } else {
            EXPECT_NEAR(h.X, c.X, 1e-9);
            EXPECT_GT(h.Y, c.Y);
        }
    }
    // Turning a point with its handle: the pointer due south gives 180 degrees.
    e.editor->selectObjectForXY(tree->Centroid(), Qt::NoModifier);
    ASSERT_EQ(e.editor->editorTool()->className(), QStringLiteral("TObjectPoint"));
    // Starts from north, so that the handle is where it is computed next and the 180 at the end
    // can only come from the turning.
    tree->SetField("POINT_ROTA", 0);
    const gis::TGIS_Point handle = point.handPointToRotate(e.m.viewer()), c = tree->Centroid();
    e.editor->evtMouseDownClick(handle, Qt::NoModifier);
    EXPECT_EQ(e.editor->mode(), emRotate);
    // The pointer is straight below the centre, which is a bearing of 180. The distance of 3 is
    // not checked, only the direction.
    e.editor->evtMouseMove({c.X, c.Y - 3}, Qt::NoModifier);
    EXPECT_EQ(tree->GetField("POINT_ROTA").toInt(), 180);
    e.editor->evtMouseUpClick({c.X, c.Y - 3}, Qt::NoModifier);
    // A label's handle follows its ROTATION: 90 lies due east.
    e.m.boxes.clear();
    // Mid-view, so that the whole box shows.
    gis::TGIS_Shape* text = e.drop("Habillage", "Texte", QPoint(e.m.viewer()->width() / 2, at.y() + 60));
    ASSERT_NE(text, nullptr);
    // The field is set directly, so the handle must be worked out from the attribute at the moment
    // it is asked for.
    text->SetField("ROTATION", 90);
    TObjectLabel label;
    label.setCurrentShape(text);
    const gis::TGIS_Point lh = label.handPointToRotate(e.m.viewer()), lc = text->Centroid();
    EXPECT_GT(lh.X, lc.X);
    EXPECT_NEAR(lh.Y, lc.Y, 1e-9);
    EXPECT_EQ(label.loadAttributes(nullptr).value("TOOL").toString(), QStringLiteral("label_object"));
}

// Puts small squares with known relations into the plot layer and checks that the tree lists
// exactly the ones that break a rule. The near misses matter as much as the hits: blank ids, equal
// surfaces at two heights and squares that only touch must not appear.
TEST(MapCheck, TheTreeListsSharedMissingAndOverlappingLocations) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    QVLayerCarto* w = e.m.control.getLayerByType(0);
    // Changed directly and not through the editor, so that ids can be repeated or left empty.
    gis::TGIS_LayerVector& layer = *w->getOriginalLayer();
    const gis::TGIS_Extent site = layer.Extent();
    // Beside the cemetery, squares of side 2 at column x of row y, at height z.
    auto square = [&](const QString& id, double x, double y, double z = 0, double side = 2) {
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        // The squares start 50 units right of the site, so they cannot overlap any existing plot
        // and disturb the counts.
        const double x0 = site.XMax + 50 + x, y0 = site.YMin + y;
        for (auto p : {gis::TGIS_Point{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}, {x0, y0}})
            s->AddPoint3D({p.X, p.Y, z, 0});
        s->SetField("ID_CARTO", id);
        return s;
    };
    // Three squares 10 apart and 2 wide: they share an id but do not overlap, so they belong to
    // the first heading only.
    for (int i = 0; i < 3; ++i)
        square("DUP", 10 * i, 0);
    square("   ", 40, 0); // blanks only: no map id to share, and not an empty one either
    square("   ", 50, 0);
    square("", 60, 0);
    square("S1", 0, 20), square("S2", 0, 20);            // the same surface, same level
    square("Z1", 10, 20, 0), square("Z2", 10, 20, 3);     // the same surface, two levels
    square("T1", 20, 20), square("T2", 22, 20);           // touching along an edge
    square("P1", 30, 20), square("P2", 31, 20), square("P3", 30.5, 21); // pairwise overlapping
    gis::TGIS_Shape* a1 = layer.FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", A1));
    // The copy keeps A1's id and place, so it forms a second series of identical ids as well as a
    // pair lying exactly on each other.
    gis::TGIS_Shape* twinA1 = layer.AddShape(*a1); // A1 drawn twice, once over itself
    twinA1->SetPosition({a1->Centroid().X, a1->Centroid().Y});

    TFrm_CheckMap check;
    check.initCheckMap(e.editor);
    // The whole check runs inside the click. When it returns, the progress line and the bar are
    // expected to be back at rest.
    QTest::mouseClick(check.btn_check, Qt::LeftButton);
    EXPECT_TRUE(check.Lbl_action->text().isEmpty());
    EXPECT_EQ(check.pgCheck->value(), 0);
    // Each top-level node becomes one line, "title: child, child", so that titles, counts,
    // children and their order are compared in a single step.
    QStringList tree;
    for (int i = 0; i < check.tvControl->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = check.tvControl->topLevelItem(i);
        QStringList children;
        for (int k = 0; k < n->childCount(); ++k)
            children << n->child(k)->text(0);
        tree << n->text(0) + QStringLiteral(": ") + children.join(QStringLiteral(", "));
    }
    // Two series share an id, DUP and A1, and one square has an empty id. The exact overlaps are
    // the S pair and the A1 pair, and the four overlapping shapes are those named further down. Z1
    // and Z2, at heights 0 and 3, and T1 and T2, which only touch, are missing as intended.
    EXPECT_EQ(tree, (QStringList{
                        QStringLiteral("Emplacements avec identifiants identiques(2): Série emplacements n°1, Série emplacements n°2"),
                        QStringLiteral("Emplacements avec identifiant non renseigné (1): Emplacement n°1"),
                        QStringLiteral("Emplacements superposés strictement (2): Emplacement n°1, Emplacement n°2"),
                        QStringLiteral("Emplacements superposés (4): Emplacement n°1, Emplacement n°2, Emplacement n°3, "
                                       "Emplacement n°4"),
                    }));
    // A series is placed where its repetition is found, not where its first member lies. A1 comes
    // early in the layer, but its double was added last, so DUP leads.
    const auto series = check.findDuplicateIds();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].size(), 3u) << "DUP is met twice before A1's double, last in the layer";
    EXPECT_EQ(series[0][2]->GetField("ID_CARTO").toString(), QStringLiteral("DUP"));
    EXPECT_EQ(series[1].size(), 2u);
    QStringList overlapping;
    // One shape is reported for each exact pair, but two of the three P squares.
    for (const auto& s : check.findOverlaps())
        overlapping << s->GetField("ID_CARTO").toString();
    EXPECT_EQ(overlapping, (QStringList{A1, "S2", "P2", "P1"}));

    // A click on A1's series zooms onto both and flags its memory twin.
    e.m.viewer()->SetVisibleExtent(gis::GisExtent(site.XMax + 40, site.YMin, site.XMax + 120, site.YMin + 40));
    // The second child under the first heading is the A1 series. The view was moved over to the
    // squares just before, so the plot can only come into sight if the click zooms.
    QTreeWidgetItem* first = check.tvControl->topLevelItem(0)->child(1);
    check.tvControl->setCurrentItem(first);
    check.tvControlClick();
    const gis::TGIS_Extent seen = e.m.viewer()->VisibleExtent();
    // The view has to reach at least as far as the plot on both sides; how much wider it is stays
    // open.
    EXPECT_LE(seen.XMin, a1->Extent().XMin);
    EXPECT_GE(seen.XMax, a1->Extent().XMax);
    gis::TGIS_Shape* mem = w->getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_CARTO", A1));
    ASSERT_NE(mem, nullptr);
    EXPECT_TRUE(mem->GetField("QV_SELECT").toBool());
    // A top-level node does nothing.
    mem->SetField("QV_SELECT", false);
    // The flag was cleared first, so it would be seen if a click on a heading still selected
    // something.
    check.tvControl->setCurrentItem(check.tvControl->topLevelItem(1));
    check.tvControlClick();
    EXPECT_FALSE(mem->GetField("QV_SELECT").toBool());
}

TEST(MapEditorDressing, PopupCommandsAndALineEndDraggedByItsHandle) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    // The items as the popup shows them at the press.
    auto item = [&](const char* name) -> QAction* {
        // The popup's states are refreshed at each lookup, because which commands apply changes
        // with the selection and with what was copied.
        e.m.control.popupStates(10, 10);
        for (QAction* a : e.m.control.popupMenu()->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    };
    gis::TGIS_Shape* line = e.drop("Habillage", "Ligne", e.freePoint());
    ASSERT_NE(line, nullptr);
    // Counted after the first line was dropped, as the base for the paste and later for the
    // deletion.
    const int lines = e.wrapper(120)->getOriginalLayer()->GetShapeCount();
    // Selected, copied and pasted through the popup: a second line, with its own map id.
    e.editor->selectObjectForXY(line->Centroid(), Qt::NoModifier);
    ASSERT_EQ(e.editor->editorTool()->className(), QStringLiteral("TObjectLine"));
    ASSERT_TRUE(item("copy_entity") && item("paste_entity") && item("edit_entity") && item("delete_entity"));
    item("copy_entity")->trigger();
    EXPECT_TRUE(e.editor->containsObjectToPaste());
    item("paste_entity")->trigger();
    EXPECT_EQ(e.wrapper(120)->getOriginalLayer()->GetShapeCount(), lines + 1);
    // The pasted line becomes the current object. It takes over the look of the original, such as
    // its colour, but not its map id.
    gis::TGIS_Shape* copy = e.editor->editorTool()->currentShape();
    ASSERT_NE(copy, line);
    EXPECT_NE(copy->GetField("id_carto").toString(), line->GetField("id_carto").toString());
    EXPECT_EQ(copy->GetField("COLOR").toString(), line->GetField("COLOR").toString());
    // "Editer" opens it with its handles; the press on its end handle drags that end.
    item("edit_entity")->trigger();
    ASSERT_TRUE(e.editor->isEditingMode());
    // Both ends are read as they are before the drag: one has to stay where it is, and the other
    // has to land exactly on the pointer.
    const gis::TGIS_Point start = copy->GetPoint(0, 0), end = copy->GetPoint(0, 1);
    e.editor->evtMouseDownClick(end, Qt::NoModifier);
    EXPECT_EQ(e.editor->mode(), emResizeSide);
    const gis::TGIS_Point to{end.X + 1, end.Y + 2};
    e.editor->evtMouseMove(to, Qt::NoModifier);
    e.editor->evtMouseUpClick(to, Qt::NoModifier);
    EXPECT_EQ(copy->GetPoint(0, 0), start);
    EXPECT_EQ(copy->GetPoint(0, 1), to);
    // "Supprimer" asks, then removes it from both layers.
    e.editor->selectObjectForXY(copy->Centroid(), Qt::NoModifier);
    // Read before the line is deleted, to search the memory layer for it.
    const QString id = copy->GetField("id_carto").toString();
    e.m.boxes.push(dialogs::mrYes);
    item("delete_entity")->trigger();
    EXPECT_EQ(e.m.boxes.texts().value(0), QStringLiteral("Voulez-vous supprimer cet objet ?"));
    // Back to the number before the paste, so deleted lines are not counted and the original is
    // still there.
    EXPECT_EQ(e.wrapper(120)->getOriginalLayer()->GetShapeCount(), lines);
    EXPECT_EQ(e.wrapper(120)->getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("id_carto", id)), nullptr);
}

// The paint handlers style dressing objects from their fields: a pictogram shows its picture
// (a drawn circle when its "_select" picture is missing), a selected text its blue box.
TEST(MapEditorDressing, PictogramsShowTheirPictureAndSelectedTextsTheirBox) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);
    gis::TGIS_Shape* tree = e.drop("Habillage", "Arbre", at);
    ASSERT_NE(tree, nullptr);
    e.editor->deleteTools();
    // The view is invalidated first so that the picture shows the fields as just set and not an
    // earlier drawing.
    auto shot = [&e] {
        e.m.viewer()->Invalidate();
        return e.m.viewer()->grab().toImage();
    };
    // Counts matching pixels in a square of 2r + 1 pixels a side, 15 x 15 = 225 for r = 7.
    // Positions outside the picture are passed over.
    auto countNear = [](const QImage& img, QPoint c, int r, const std::function<bool(QColor)>& test) {
        int n = 0;
        for (int y = c.y() - r; y <= c.y() + r; ++y)
            for (int x = c.x() - r; x <= c.x() + r; ++x)
                if (img.rect().contains(x, y) && test(img.pixelColor(x, y)))
                    ++n;
        return n;
    };
    const QPoint c = e.m.viewer()->MapToScreen(tree->Centroid());
    // The picture of the tool is a plain square of this colour, so its pixels can be compared for
    // equality.
    const QColor green(Qt::darkGreen);
    tree->SetField("QV_SELECT", false);
    QImage img = shot();
    // At least 16 pixels wide, however small its size on the ground.
    EXPECT_GE(countNear(img, c, 7, [&](QColor p) { return p == green; }), 100);
    // No "_select" picture lies in the tool folder, so the selected tree has to fall back to the
    // circle in the palette's highlight colour, and no green may be left.
    tree->SetField("QV_SELECT", true);
    img = shot();
    EXPECT_EQ(countNear(img, c, 7, [&](QColor p) { return p == green; }), 0);
    const QColor hl = QApplication::palette().color(QPalette::Highlight);
    EXPECT_GT(countNear(img, c, 7, [&](QColor p) { return p == hl; }), 20);
    // Cleared again to see that the normal picture comes back and was not replaced for good.
    tree->SetField("QV_SELECT", false);
    EXPECT_GE(countNear(shot(), c, 7, [&](QColor p) { return p == green; }), 100);

    // Mid-view, so that the whole box shows.
    gis::TGIS_Shape* text = e.drop("Habillage", "Texte", QPoint(e.m.viewer()->width() / 2, at.y() + 60));
    ASSERT_NE(text, nullptr);
    e.editor->deleteTools();
    const QPoint t = e.m.viewer()->MapToScreen(text->Centroid());
    // The two ranges of blue do not meet, above 200 for the box and 91 to 159 for the text, so the
    // letters cannot be mistaken for the frame.
    auto blue = [](QColor p) { return p.blue() > 200 && p.red() < 60 && p.green() < 60; };
    auto navy = [](QColor p) { return p.blue() > 90 && p.blue() < 160 && p.red() < 60 && p.green() < 60; };
    text->SetField("QV_SELECT", false);
    img = shot();
    EXPECT_EQ(countNear(img, t, 60, blue), 0);
    EXPECT_GT(countNear(img, t, 60, navy), 20) << "the text in its colour";
    text->SetField("QV_SELECT", true);
    img = shot();
    // The box runs 5 pixels beyond the text on each side; a 12 m text stays within 48 pixels.
    EXPECT_LE(QFontMetrics(dressingLabelFont(*text, e.m.viewer())).height(), 60);
    // The size of the box is worked out from the same font the text is drawn with. The box is then
    // wide + 10 by high + 10 pixels, 5 on each side, which gives the points examined below.
    const int wide = QFontMetrics(dressingLabelFont(*text, e.m.viewer())).horizontalAdvance(text->GetField("TEXT").toString());
    const int high = QFontMetrics(dressingLabelFont(*text, e.m.viewer())).height();
    // Along its top edge, from one end to the other (the plots drawn after it may hide the rest).
    for (int x : {-(wide + 10) / 2 + 2, 0, (wide + 10) / 2 - 2})
        EXPECT_GT(countNear(img, t + QPoint(x, -(high + 10) / 2), 2, blue), 0) << x;
    // The square searched covers 5 to 11 pixels above the top edge. A frame drawn larger than
    // expected would show up there.
    EXPECT_EQ(countNear(img, t + QPoint(0, -(high + 10) / 2 - 8), 3, blue), 0) << "the box ends 5 pixels above the text";
}

// ---------------------------------------------------------------- handles and building charts

namespace {

// Pixels that differ by more than 40 levels in a channel; sizes must match.
int differingPixels(const QImage& a, const QImage& b) {
    // Pictures of different sizes cannot be compared pixel by pixel. The answer is then one more
    // than the first picture has pixels, a number that no real comparison of it can reach.
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // One channel is enough. 200 against 240 still counts as equal, 200 against 241 as
            // different, which absorbs small shifts in antialiasing.
            if (std::abs(p.red() - q.red()) > 40 || std::abs(p.green() - q.green()) > 40 ||
                std::abs(p.blue() - q.blue()) > 40)
                ++n;
        }
    return n;
}

// The object just dropped, opened for editing and framed 6 m x 4 m; the picture of its
// surroundings, 30 pixels round it.
QImage editedObjectPicture(EditingMap& e, const QString& entry) {
    const QPoint at = e.freePoint();
    e.editor->palette()->chooseEntry(entry);
    dragOver(e.m, at, true);
    // An empty picture is the sign that the object was not drawn or could not be opened; the
    // caller has to test for it.
    gis::TGIS_Shape* s = e.drawn();
    if (!s)
        return {};
    // The drag is ended first. The double click that follows then opens a finished object and not
    // one still hanging on the pointer.
    e.editor->evtMouseUpClick(e.m.viewer()->ScreenToMap(QPoint(-500, -500)), Qt::NoModifier);
    e.editor->evtMouseDoubleClick(s->Centroid());
    if (!e.editor->isEditingMode())
        return {};
    const gis::TGIS_Point c = e.drawn()->Centroid();
    // A fixed frame of 6 x 4 map units round the centre, so that the object has the same size in
    // pixels in each run, wherever freePoint put it.
    e.m.viewer()->SetVisibleExtent(gis::GisExtent(c.X - 3, c.Y - 2, c.X + 3, c.Y + 2));
    // The extent was set from code, so the control is told of it before the picture is taken.
    e.m.control.GISExtentChange();
    e.m.viewer()->Invalidate();
    const QImage shot = e.m.viewer()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const gis::TGIS_Extent x = e.drawn()->Extent();
    // The screen's Y runs downwards, so the upper left corner comes from XMin and YMax. The 30
    // pixels added on each side leave room for handles that stand outside the outline.
    const QRect box = QRect(e.m.viewer()->MapToScreen({x.XMin, x.YMax}), e.m.viewer()->MapToScreen({x.XMax, x.YMin}))
                          .normalized()
                          .adjusted(-30, -30, 30, 30);
    return shot.copy(box);
}

} // namespace

// The rectangle's arrows and the polygon's vertex circles against their reference pictures
// (MAPDECK_WRITE_REFERENCE=1 writes them again).
TEST(MapEditorHandles, TheEditedObjectShowsItsHandlesAsInItsReferencePicture) {
    const struct {
        const char* entry;
        const char* reference;
    } cases[] = {{"Emplacement rectangulaire", "rectangle_handles.png"},
                 {"Emplacement polygone", "polygon_handles.png"}};
    for (const auto& k : cases) {
        // A new map for each object, so that nothing from the first picture shows in the second.
        EditingMap e;
        ASSERT_TRUE(e.m.loaded);
        const QImage got = editedObjectPicture(e, QString::fromUtf8(k.entry));
        ASSERT_FALSE(got.isNull()) << k.entry;
        const QString path = QStringLiteral(MAPDECK_TEST_DATA "/") + QLatin1String(k.reference);
        // With the variable set, the picture just taken becomes the reference and is read back
        // below, so that run compares it with itself. The new file has to be looked at by eye.
        if (qEnvironmentVariableIsSet("MAPDECK_WRITE_REFERENCE"))
            got.save(path);
        const QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << path.toStdString();
        // Kept in the work folder whatever the outcome, because the failure message points to it.
        got.save(e.m.work.file(QLatin1String(k.reference)));
        // A tenth of the handles' strokes may differ (antialiasing, fonts), not one arrow.
        int strokes = 0;
        // Counts the dark pixels of the reference, those whose three channels add up to less than
        // 400: a grey of 120 gives 360 and counts, white gives 765 and does not.
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x) {
                const QColor p = reference.pixelColor(x, y);
                strokes += p.red() + p.green() + p.blue() < 400 ? 1 : 0;
            }
        const int off = differingPixels(got, reference.convertToFormat(QImage::Format_RGB32));
        // The tolerance grows with the drawing: 500 dark pixels allow 50 differences. Below 200
        // dark pixels the limit stays at 20, so a sparse drawing does not fail over a few edge
        // pixels.
        EXPECT_LE(off, std::max(20, strokes / 10))
            << k.entry << ": " << off << " pixels differ, see " << e.m.work.file(QLatin1String(k.reference)).toStdString();
    }
}

TEST(MapEditorHandles, BuildingsShowTheirThemeChartOrTheirName) {
    DressedMap e;
    ASSERT_TRUE(e.m.loaded);
    QVLayerCarto* bati = e.wrapper(50);
    ASSERT_TRUE(bati && bati->getOriginalLayer());
    // The theme's chart, as the map's themes set it.
    gis::TGIS_LayerVector& stored = *bati->getOriginalLayer();
    // The chart is described by a text naming the two counted fields and the field for the name.
    // The test sets it on the stored layer and later copies it to the memory layer.
    stored.Params().Render.Chart = QStringLiteral("::NB_OCC:NB_LIB:NAME");
    stored.Params().Chart.Legend = stored.Params().Render.Chart;
    gis::TGIS_Shape* original = stored.FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "BAT/1"));
    ASSERT_NE(original, nullptr);
    original->SetField("NAME", QStringLiteral("Chapelle"));
    const gis::TGIS_Point c = original->Centroid();
    // The chart colours are shared by all charts in the program, so the old ones are kept here and
    // put back by Restore. Its destructor also runs when an ASSERT leaves the test early, so other
    // tests do not inherit the colours.
    const QColor slot1 = gis::GisChartColor(1), slot2 = gis::GisChartColor(2);
    // Two strong colours that the map is not expected to use, so that the pixels of the pie can be
    // found by exact comparison.
    gis::GisSetChartColor(1, QColor(255, 0, 255));
    gis::GisSetChartColor(2, QColor(255, 128, 0));
    struct Restore {
        QColor a, b;
        ~Restore() {
            gis::GisSetChartColor(1, a);
            gis::GisSetChartColor(2, b);
        }
    } restore{slot1, slot2};
    // Framed wide (the chart stops at 60 pixels) then close (it follows the building).
    struct Case {
        // Both at 0 means there is nothing to chart, and the building must show its name in place
        // of the pie.
        int occupied, free;
        double halfWidth;
        bool chart, capped;
    } cases[] = {{2, 1, 40, true, false}, {2, 1, 2, true, true}, {0, 0, 4, false, false}};
    for (const Case& k : cases) {
        original->SetField("NB_OCC", k.occupied);
        original->SetField("NB_LIB", k.free);
        // The frame keeps the proportion 3 : 2. A half width of 40 makes the building small and
        // the pie with it; a half width of 2 makes it so large that the pie has to stop at 60
        // pixels.
        e.m.viewer()->SetVisibleExtent(gis::GisExtent(c.X - k.halfWidth, c.Y - k.halfWidth * 2 / 3,
                                                      c.X + k.halfWidth, c.Y + k.halfWidth * 2 / 3));
        e.m.control.GISExtentChange();
        ASSERT_TRUE(bati->getMemLayer());
        // Looked up again in each round, after the change of extent, and given its chart and
        // values anew, so that the picture does not depend on what the memory layer held before.
        gis::TGIS_Shape* b = bati->getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText("ID_BATI", "BAT/1"));
        ASSERT_NE(b, nullptr);
        bati->getMemLayer()->Params().Render.Chart = stored.Params().Render.Chart;
        bati->getMemLayer()->Params().Chart.Legend = stored.Params().Chart.Legend;
        b->SetField("NAME", QStringLiteral("Chapelle"));
        b->SetField("NB_OCC", k.occupied);
        b->SetField("NB_LIB", k.free);
        // Removes the drawing parameters set on this one shape, so that the previous round's chart
        // does not carry over to the next.
        b->ClearParams();
        e.m.viewer()->Invalidate();
        const QImage img = e.m.viewer()->grab().toImage();
        const QPoint at = e.m.viewer()->MapToScreen(c);
        if (k.chart) {
            // The pie's width across the centre: the building's radius in pixels, at most 60.
            const double r = b->Perimeter() / (2 * M_PI);
            const QPointF o = e.m.viewer()->MapToScreenF({0, 0}), q = e.m.viewer()->MapToScreenF({r, 0});
            const int px = std::min(int(std::lround(std::hypot(o.x() - q.x(), o.y() - q.y()))), 60);
            int left = INT_MAX, right = INT_MIN;
            // Walks along one row of pixels through the pie, up to 80 on either side, which is
            // wider than the largest pie allowed.
            for (int x = at.x() - 80; x <= at.x() + 80; ++x) {
                const QColor p = img.pixelColor(x, at.y() + 2);
                if (p == QColor(255, 0, 255) || p == QColor(255, 128, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            ASSERT_NE(left, INT_MAX) << "no chart at " << k.halfWidth;
            EXPECT_NEAR(right - left + 1, px, 3) << k.halfWidth;
            // Makes sure the two framings really test both situations, the pie that follows the
            // building and the one held at 60.
            EXPECT_EQ(px == 60, k.capped) << k.halfWidth;
        } else {
            // The name in navy about the building's centre.
            int navy = 0;
            // A window of 121 x 25 pixels is enough to find the letters without having to know
            // their exact width.
            for (int y = at.y() - 12; y <= at.y() + 12; ++y)
                for (int x = at.x() - 60; x <= at.x() + 60; ++x) {
                    const QColor px = img.pixelColor(x, y);
                    navy += px.blue() > 90 && px.red() < 60 && px.green() < 60 ? 1 : 0;
                }
            EXPECT_GT(navy, 20);
        }
    }
}

TEST(ObjectPalette, TheInspectorFoldsAndTheTextColourIsPicked) {
    TFormObjectSelector palette(nullptr);
    palette.show();
    palette.move(120, 80);
    // Lets the move take effect before the position is read as the reference for the folding.
    QApplication::processEvents();
    const QPoint at = palette.pos();
    EXPECT_EQ(palette.lstViewObjects->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* none = palette.findChild<QGroupBox*>(QStringLiteral("no_object"));
    ASSERT_NE(none, nullptr);
    struct Case {
        bool expanded;
        // Expected heights in pixels of the whole window and of the inspector's group. The folded
        // case comes twice, so that unfolding is also checked for being fully undone.
        int palette, group;
    } cases[] = {{false, 310, 25}, {true, 583, 300}, {false, 310, 25}};
    for (const Case& k : cases) {
        palette.cpExpandInspector->setChecked(k.expanded);
        EXPECT_EQ(palette.height(), k.palette) << k.expanded;
        EXPECT_EQ(palette.cpExpandInspector->height(), k.group) << k.expanded;
        EXPECT_EQ(none->isVisible(), k.expanded);
        EXPECT_EQ(palette.pos(), at) << "the palette stays in place";
    }
    // Folded, a new selection waits for the unfolding to show its panel.
    palette.selectManyObjects(2);
    EXPECT_FALSE(none->isVisible());
    palette.cpExpandInspector->setChecked(true);
    EXPECT_TRUE(none->isVisible());

    // The hidden picker: OK takes the colour, Cancel keeps it.
    ASSERT_NE(palette.btnLAbelColorPicker, nullptr);
    EXPECT_TRUE(palette.btnLAbelColorPicker->isHidden());
    // The order matters: the first round sets red, the second chooses green but cancels, so red
    // has to remain from the first.
    for (auto [accept, expected] : {std::pair{true, QColor(Qt::red)}, {false, QColor(Qt::red)}}) {
        // The click opens a modal dialog and does not return until it is closed. The timer is
        // therefore set beforehand and fires inside the dialog's own event loop, where it chooses
        // a colour and closes it.
        QTimer::singleShot(0, [accept = accept] {
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->setCurrentColor(accept ? Qt::red : Qt::green);
            accept ? d->accept() : d->reject();
        });
        palette.btnLAbelColorPicker->click();
        EXPECT_EQ(palette.labelColour(), expected) << accept;
    }
}

// The inspector's "Actualiser" on a dropped rectangle: each field reaches the shape, refused
// values warn and leave it as it was.
TEST(MapEditor, TheInspectorAppliesItsValuesOrWarns) {
    // One row for each value entered. A row with a warning expects the object to stay as it was, a
    // row without one expects the value on the shape and no message.
    struct Case {
        const char* field; // stem of the edit box
        const char* text;
        const char* warning; // empty: none
    } cases[] = {
        {"EdtNUM_EMPL", "412", ""},
        {"EdtNUM_EMPL", "0", "La valeur du numéro d'emplacement doit être différente de 0"},
        {"edtLARGEUR", "4", ""},
        {"edtLARGEUR", "0", "La valeur de largeur doit être supérieure à 0.01"},
        {"edtLONGUEUR", "0,001", "La valeur de longueur doit être supérieure à 0.01"},
        {"edtLONGUEUR", "6", ""},
        {"edtOrientation", "90", ""},
    };
    // Each row gets a new map and a new rectangle, because an accepted width or number would
    // change the starting point of the next row.
    for (const Case& k : cases) {
        EditingMap e;
        ASSERT_TRUE(e.m.loaded);
        TFormObjectSelector* palette = e.editor->palette();
        const QPoint at = e.freePoint();
        palette->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
        dragOver(e.m, at, true);
        ASSERT_NE(e.drawn(), nullptr);
        e.m.click(e.m.viewer()->MapToScreen(e.drawn()->Centroid()));
        ASSERT_NE(e.drawn(), nullptr);
        ASSERT_EQ(palette->suffix(), QStringLiteral("ERE"));
        gis::TGIS_Shape* s = e.drawn();
        const double area = s->Area();
        // The rotation before the change; the orientation row compares against it and not against
        // zero.
        const double turn = e.editor->editorTool()->rotationValueShape();
        auto* edit = palette->findChild<QLineEdit*>(QLatin1String(k.field) + QStringLiteral("_ERE"));
        ASSERT_NE(edit, nullptr) << k.field;
        const double before = edit->text().replace(',', '.').toDouble();
        edit->setText(QString::fromUtf8(k.text));
        e.m.boxes.clear();
        // The values are applied by the button alone; setting the text of the box changes nothing
        // on the shape yet.
        palette->findChild<QPushButton*>(QStringLiteral("btnValid_ERE"))->click();
        const QString what = QStringLiteral("%1=%2").arg(QLatin1String(k.field), QString::fromUtf8(k.text));
        if (*k.warning) {
            EXPECT_EQ(e.m.boxes.texts(), QStringList{QString::fromUtf8(k.warning)}) << what.toStdString();
            EXPECT_NEAR(s->Area(), area, 1e-6) << what.toStdString();
            // Only tells something for the number row, where 0 was refused and must not have
            // reached the shape; for the refused sizes the area above is the real check.
            EXPECT_NE(s->GetField("NUM_EMPL").toString(), QStringLiteral("0")) << what.toStdString();
            continue;
        }
        EXPECT_TRUE(e.m.boxes.texts().isEmpty()) << what.toStdString();
        const QString stem = QLatin1String(k.field);
        if (stem == QLatin1String("EdtNUM_EMPL")) {
            EXPECT_EQ(s->GetField("NUM_EMPL").toString(), QStringLiteral("412"));
        } else if (stem == QLatin1String("edtOrientation")) {
            EXPECT_NEAR(s->Area(), area, 1e-2);
            // Only the size of the turn counts, not its direction: a difference of 90 or 270
            // degrees leaves 90 after the division by 180.
            EXPECT_EQ(int(std::lround(std::abs(e.editor->editorTool()->rotationValueShape() - turn))) % 180, 90);
        } else {
            // Used as a divisor just below, so a box that was empty or unreadable stops the test
            // here.
            ASSERT_GT(before, 0) << what.toStdString();
            // The box shows the side rounded: a thousandth of the area.
            EXPECT_NEAR(s->Area(), area * QString::fromUtf8(k.text).toDouble() / before, area * 1e-3) << what.toStdString();
        }
    }
}

// The editor's windows (the palette with and without an inspected location, the map check) and
// the map's small dialogs (storey, date, rotation) show their labels whole at their own fonts,
// beside their fields: off screen, and on the display pass at scale 1 and then 2.
TEST(MapEditor, EveryLabelReadsWhole) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    TFormObjectSelector* palette = e.editor->palette();
    // The labels are measured against the laid-out window, so it has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    EXPECT_TRUE(kalmora::test::LabelsReadable(palette)) << "palette";
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);
    palette->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
    dragOver(e.m, at, true);
    ASSERT_NE(e.drawn(), nullptr);
    // Selecting the rectangle swaps in the inspector's panel for locations, whose labels are then
    // checked as a second state of the palette.
    e.m.click(e.m.viewer()->MapToScreen(e.drawn()->Centroid()));
    ASSERT_EQ(palette->suffix(), QStringLiteral("ERE"));
    EXPECT_TRUE(kalmora::test::LabelsReadable(palette)) << "inspecting a location";

    TFrm_CheckMap check;
    check.initCheckMap(e.editor);
    TFrmLevelSelect storey;
    TfrmDatePicker date;
    TFrmRotateSelect rotation;
    // The four windows are of different classes, so the list has to name their common base type.
    for (QDialog* d : std::initializer_list<QDialog*>{&check, &storey, &date, &rotation}) {
        const char* name = d->metaObject()->className();
        // Shown without being modal, so that the windows can be opened and hidden one after the
        // other from the same loop.
        d->setModal(false);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d)) << name;
        // The check window is normally empty on this line while idle. A long text is put in so
        // that the label is measured when it needs the most room.
        if (d == &check) {
            // Its progress line at its longest, as the check writes it.
            check.Lbl_action->setText(
                QStringLiteral("Analyse : Emplacements avec identifiant non renseigné"));
        }
        EXPECT_TRUE(kalmora::test::LabelsReadable(d)) << name;
        d->hide();
    }
    // The second scale only makes sense on a real display, so the offscreen platform leaves this
    // part out.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
