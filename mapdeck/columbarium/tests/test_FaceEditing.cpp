// Face editing with the mouse and the keyboard: a case moved by a drag and by the arrow keys,
// reshaped by its side handle, pasted on the first free place beside it and then in a row, a
// label pasted beside itself, deletions refused for cases the database knows.
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "GisCursors.h"
#include "UEditorTool.h"
#include "UFrmColumbarium.h"
#include "UMapCursors.h"

#include "KalmoraGuiApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mapdeck;

namespace {

// Opens columbarium 4 with one face that holds case A, a square from (100, 100) to (200, 200), and
// the label "Est" at (500, 500). Members are destroyed in reverse order, so the form goes before
// the responder it may ask and before its folder is removed.
struct FaceEditing : ::testing::Test {
    QTemporaryDir dir;
    // Stands in for the user in message boxes: tests push the answers beforehand and read the
    // messages back from texts(). It must be declared before the scoped object that points to it.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped{&answers};
    TFrmColumbarium form;
    // The form's clock in milliseconds, moved by hand. Tests choose through it whether two presses
    // make a double click, whatever the machine's speed.
    qint64 now = 1'000'000;
    int ids = 0;

    void SetUp() override {
        // The form receives the data folder with its closing slash, and the paths below are joined
        // straight onto it.
        const QString data = dir.path() + "/";
        QDir().mkpath(data + "Columbarium/PhotoCol_4");
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.save(data + "Columbarium/PhotoCol_4/f.png");
        QFile f(data + "Columbarium/colomb_4.json");
        f.open(QIODevice::WriteOnly);
        // The geometry is JSON held as a string inside JSON, hence the two levels of escaping. A's
        // ring starts at (100, 100), goes up to (100, 200) and repeats its first point at the end;
        // the handle and vertex tests depend on that order.
        f.write("{\"id\":\"4\",\"name\":\"\",\"faces_order\":\"1\\r\\n\",\"faces\":[{\"id\":\"1\",\"name\":\"Est\","
                "\"path_image\":\"PhotoCol_4/f.png\",\"boxes\":[{\"id_carto\":\"A\",\"num_empl\":\"1\","
                "\"object_typ\":\"case_rectangulaire_col\",\"geometry\":\"{\\\"type\\\":\\\"Polygon\\\","
                "\\\"coordinates\\\":[[[100,100],[100,200],[200,200],[200,100],[100,100]]]}\"}],"
                "\"text\":[{\"geometry\":\"{\\\"type\\\":\\\"Point\\\",\\\"coordinates\\\":[500,500]}\","
                "\"id_carto\":\"1\",\"object_typ\":\"texte\",\"size\":\"10\",\"rotation\":\"0\",\"text\":\"Est\","
                "\"font\":\"\",\"style\":\"\",\"color\":\"000000\",\"qv_select\":\"False\",\"scale\":\"\","
                "\"position\":\"\",\"zoom_min\":\"\",\"zoom_max\":\"\"}]}]}");
        // Closing flushes the text to disk before the form reads it.
        f.close();
        form.setClock([this] { return now; });
        // Makes the ids of new cases predictable: the first one made is N1, the next N2.
        form.newCaseId = [this] { return QStringLiteral("N%1").arg(++ids); };
        form.initWithColumbariumId("4", "Quatre", data, "ID_CARTO", nullptr, {"OCCUPATION"}, true);
        form.show();
        // On a real display the window takes its size from the server: map points after it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // No button left held for the next test's pointer moves.
    void TearDown() override { EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton); }
    // Gives whole pixels, so a position that has gone through the mouse can be off by a fraction
    // of a pixel in map units. This is why the dragged results are compared with a tolerance of 1
    // to 1.5.
    QPoint at(double x, double y) { return form.viewer()->MapToScreen({x, y}); }
    // Puts a second between this press and the previous one, so that two calls in a row never
    // count as a double click.
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        now += 1000;
        QTest::mousePress(form.viewer(), Qt::LeftButton, m, p);
        QTest::mouseRelease(form.viewer(), Qt::LeftButton, m, p);
    }
    // Deleted shapes can still be present in the layer's items, so they are skipped. The result is
    // nullptr when no live case has the id.
    gis::TGIS_Shape* caseNamed(const QString& id) {
        for (const auto& s : form.layerCaseColumb()->Items())
            if (!s->IsDeleted() && s->GetField("ID_CARTO").toString() == id)
                return s.get();
        return nullptr;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(form.viewer(), k, m); }
    static void expectCentre(gis::TGIS_Shape* s, double x, double y) {
        // In a helper, ASSERT leaves only the helper: the calling test goes on after a null shape.
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->Centroid().X, x, 1e-6);
        EXPECT_NEAR(s->Centroid().Y, y, 1e-6);
    }
};

} // namespace

TEST_F(FaceEditing, ACaseIsMovedByADragAndByTheArrowKeys) {
    click(at(150, 150));
    ASSERT_EQ(form.currentObject(), caseNamed("A"));
    // Selecting a case is not a change to the file.
    EXPECT_FALSE(form.isModified());
    // Without this wait the press would follow the click at the same instant and start the
    // geometry editing instead of a drag.
    now += 1000;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    QTest::mouseMove(form.viewer(), at(250, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(250, 150));
    // A copy of the real position after the drag. The arrow keys are measured from it, so the
    // pixel rounding of the drag doesn't enter the exact check below.
    const gis::TGIS_Point moved = caseNamed("A")->Centroid();
    EXPECT_NEAR(moved.X, 250, 1.5) << "within a pixel of the pointer";
    EXPECT_NEAR(moved.Y, 150, 1.5);
    EXPECT_TRUE(form.isModified());
    // With Shift an arrow moves the case by 10 units, without it by 1. Y grows upwards, so Up adds
    // 10 to Y and Left takes 1 from X.
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Left);
    expectCentre(caseNamed("A"), moved.X - 1, moved.Y + 10);
}

TEST_F(FaceEditing, TheSideHandleReshapesAnEditedCase) {
    click(at(150, 150));
    // 100 ms after the click and at the same place, the next press counts as the second of a
    // double click.
    now += 100;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150)); // a double click edits it
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    ASSERT_TRUE(form.isEditingGeometry());
    // The middle of the right side (vertices run clockwise), dragged 50 to the right.
    now += 1000;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(200, 150));
    QTest::mouseMove(form.viewer(), at(250, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(250, 150));
    EXPECT_TRUE(form.isModified());
    const gis::TGIS_Extent e = caseNamed("A")->Extent();
    // Only the dragged side moves: the left stays at 100, the right goes from 200 to 250 and the
    // height remains 100.
    EXPECT_NEAR(e.XMin, 100, 1);
    EXPECT_NEAR(e.XMax, 250, 1);
    EXPECT_NEAR(e.YMax - e.YMin, 100, 1);
    // A press on nothing of the edited case ends the editing.
    click(at(600, 300));
    EXPECT_FALSE(form.isEditingGeometry());
}

TEST_F(FaceEditing, TheFirstVertexHandleTurnsTheCaseWithThePointer) {
    click(at(150, 150));
    now += 100;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    ASSERT_TRUE(form.isEditingGeometry());
    now += 1000;
    // From the corner (100, 100) a quarter turn about the centre, against the clock.
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(100, 100));
    // A point below the centre makes the direction of the turn plain: the pointer goes from the
    // lower left through the bottom to the lower right, a quarter turn in two steps.
    QTest::mouseMove(form.viewer(), at(150, 80));
    QTest::mouseMove(form.viewer(), at(200, 100));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(200, 100));
    gis::TGIS_Shape* a = caseNamed("A");
    // The vertex keeps its index through the turn: point 0, pressed at (100, 100), is now the one
    // under the pointer at (200, 100).
    const gis::TGIS_Point first = a->GetPoint(0, 0);
    EXPECT_NEAR(first.X, 200, 1.5);
    EXPECT_NEAR(first.Y, 100, 1.5);
    // The turn is about the centre of the case, which therefore must not drift, even by rounding.
    expectCentre(a, 150, 150);
    // The first and last points of the ring are the same corner stored twice, so an edit of one
    // has to reach the other.
    EXPECT_EQ(a->GetPoint(0, 0), a->GetPoint(0, a->GetPartSize(0) - 1)) << "the ring stays closed";
    EXPECT_TRUE(form.isModified());
}

TEST_F(FaceEditing, PastedCasesTakeTheFirstFreePlaceThenFollowInARow) {
    // A second case, B, is built by hand to occupy the place just right of A, from x = 200 to 300.
    gis::TGIS_Shape* right = form.layerCaseColumb()->CreateShape(gis::gisShapeTypePolygon);
    right->CopyGeometry(*caseNamed("A"));
    right->SetField("ID_CARTO", "B");
    right->SetField("OBJECT_TYP", "case_rectangulaire_col");
    right->CopyGeometry(*gis::TGIS_Shape::CreateFromGeoJSON(
        "{\"type\":\"Polygon\",\"coordinates\":[[[200,100],[200,200],[300,200],[300,100],[200,100]]]}"));
    click(at(150, 150));
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier); // the right is taken: the left
    // A is 100 wide and centred on 150. The place to the right would be centred on 250, where B
    // stands, so the copy goes to 150 - 100 = 50.
    expectCentre(caseNamed("N1"), 50, 150);
    // A pasted case gets -1, the value of a case the database doesn't know. It can therefore be
    // deleted, unlike one with an occupation of 1.
    EXPECT_EQ(caseNamed("N1")->GetField("OCCUPATION").toInt(), -1);
    // The copy becomes the current object.
    EXPECT_EQ(form.currentObject(), caseNamed("N1"));
    key(Qt::Key_V, Qt::ControlModifier); // then on in the same step
    // The second paste repeats the step of -100 from N1: 50 - 100 = -50. That is left of the
    // picture's edge at 0, which doesn't stop the row.
    expectCentre(caseNamed("N2"), -50, 150);
    EXPECT_TRUE(form.isModified());
}

TEST_F(FaceEditing, ALabelIsPastedBesideItself) {
    click(at(500, 500));
    ASSERT_TRUE(form.currentObject());
    // Cases and labels live in separate layers; the layer of the current object tells which kind
    // was picked.
    EXPECT_EQ(form.currentObject()->Layer(), form.layerLabels());
    form.copyCurrentShape();
    form.pasteObject();
    // Fatal on purpose: the lines below read item 1, which exists only if the paste succeeded.
    ASSERT_EQ(form.layerLabels()->GetShapeCount(), 2);
    const gis::TGIS_Point p = form.layerLabels()->Items()[1]->Centroid();
    // A label is shifted by 10 in X and in Y from its source at (500, 500); no free place is
    // looked for as with cases.
    EXPECT_NEAR(p.X, 510, 1e-6);
    EXPECT_NEAR(p.Y, 510, 1e-6);
    EXPECT_EQ(form.layerLabels()->Items()[1]->GetField("TEXT").toString(), "Est");
}

TEST_F(FaceEditing, CasesTheDatabaseKnowsAreNotDeleted) {
    // Set by hand in place of a value from the database: from here on A counts as indexed.
    caseNamed("A")->SetField("OCCUPATION", 1);
    click(at(150, 150));
    key(Qt::Key_Delete);
    // The responder keeps the messages shown, so the last text tells which refusal or question
    // came up.
    EXPECT_EQ(answers.texts().last(), "Cet objet est indexé, vous ne pouvez pas le supprimer");
    ASSERT_TRUE(caseNamed("A"));

    form.copyCurrentShape();
    form.pasteObject();
    ASSERT_TRUE(caseNamed("N1"));
    // A multiple selection holding the indexed case: nothing goes.
    click(at(150, 150), Qt::ShiftModifier);
    // A yes is ready in case a confirmation is asked, so it is the refusal that has to keep both
    // cases. One indexed case in the selection blocks the deletion of N1 too.
    answers.push(dialogs::mrYes);
    form.deleteSelectedObject();
    EXPECT_EQ(answers.texts().last(), "Cet objet est indexé, vous ne pouvez pas le supprimer");
    EXPECT_TRUE(caseNamed("A") && caseNamed("N1"));

    // The new case alone asks first.
    const gis::TGIS_Point n1 = caseNamed("N1")->Centroid();
    // A plain click replaces the double selection with N1 alone. The place is read from the shape,
    // because the paste chose it.
    click(at(n1.X, n1.Y));
    answers.push(dialogs::mrNo);
    key(Qt::Key_Delete);
    EXPECT_EQ(answers.texts().last(), "Voulez-vous supprimer cet objet ?");
    EXPECT_TRUE(caseNamed("N1"));
    answers.push(dialogs::mrYes);
    // Backspace deletes just as Delete does, and asks the same question.
    key(Qt::Key_Backspace);
    EXPECT_EQ(caseNamed("N1"), nullptr);
    // The current object must be cleared with the deletion, or later commands would act on a
    // deleted shape.
    EXPECT_EQ(form.currentObject(), nullptr);
}

TEST_F(FaceEditing, AnEditedRectangleShowsItsHandles) {
    click(at(150, 150));
    // Taken with the case already selected, so that the difference from the second picture comes
    // from the editing and not from the selection.
    const QImage plain = form.viewer()->Snapshot();
    now += 100;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    ASSERT_TRUE(form.isEditingGeometry());
    const QImage edited = form.viewer()->Snapshot();
    edited.save(dir.filePath("handles.png"));
    // Setting this variable keeps a copy of the picture for viewing; the checks don't depend on
    // it.
    if (qEnvironmentVariableIsSet("KALMORA_KEEP_SHOTS"))
        edited.save(qEnvironmentVariable("KALMORA_KEEP_SHOTS") + "/face_handles.png");
    // Navy side arrows stand out of the right side's middle.
    const QPoint right = at(200, 150);
    int navy = 0;
    // Walks 14 pixels to the right of the side's middle, outside the case, where the picture is
    // plain white. It starts 2 pixels out to clear the outline.
    for (int dx = 2; dx < 16; ++dx) {
        const QColor c = edited.pixelColor(right + QPoint(dx, 0));
        // The comparison adds 0 or 1, so navy ends as a count of dark blue pixels.
        navy += c.blue() > 90 && c.red() < 60 && c.green() < 60;
    }
    EXPECT_GT(navy, 2);
    EXPECT_NE(plain, edited);
}

TEST_F(FaceEditing, APressOnAnEditedPolygonsSideAddsAVertexThere) {
    gis::TGIS_Shape* a = caseNamed("A");
    // The same square now counts as a polygon: a press on its side adds a vertex, where a
    // rectangle would be reshaped by that side.
    a->SetField("OBJECT_TYP", "case_polygone_col");
    click(at(150, 150));
    now += 100;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    ASSERT_TRUE(form.isEditingGeometry());
    // Four corners plus the closing point that repeats the first.
    ASSERT_EQ(a->GetPartSize(0), 5);
    now += 1000;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(100, 160)); // on the left side
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(100, 160));
    ASSERT_EQ(a->GetPartSize(0), 6);
    // The pressed side runs from point 0 at (100, 100) to point 1 at (100, 200), so the new vertex
    // is inserted between them and takes index 1.
    EXPECT_NEAR(a->GetPoint(0, 1).X, 100, 1e-6);
    // Y follows the pressed pixel and needs the wider tolerance. X is held to the side itself,
    // hence the tight check above.
    EXPECT_NEAR(a->GetPoint(0, 1).Y, 160, 1.5);
    EXPECT_TRUE(form.isModified());
}

TEST_F(FaceEditing, ALabelIsPickedByItsTextAndShowsItsRotationHandle) {
    gis::TGIS_Shape* label = form.layerLabels()->Items()[0].get();
    // A long text in a large size, so that the painted label reaches well beyond 30 pixels from
    // its point.
    label->SetField("TEXT", "Rangée des cyprès du nord");
    label->SetField("SIZE", 40);
    form.viewer()->InvalidateWholeMap();
    const QPoint centre = at(500, 500);
    // Along the text, well past the pick tolerance of the point: the label; above it: nothing.
    click(centre + QPoint(30, 0));
    ASSERT_EQ(form.currentObject(), label);
    // Makes the case current first, so the click above the text has something to clear.
    click(at(150, 150));
    click(centre + QPoint(0, -40));
    // A click on empty space clears the current object, which proves that the label was not hit.
    EXPECT_EQ(form.currentObject(), nullptr);
    // Turned upright, the same place along the old line misses and one above hits.
    label->SetField("ROTATION", 90);
    // The text now runs up and down: 30 pixels to the side lies off it, while 30 pixels above,
    // missed by a level text, lies on it.
    click(centre + QPoint(30, 0));
    EXPECT_EQ(form.currentObject(), nullptr);
    click(centre + QPoint(0, -30));
    ASSERT_EQ(form.currentObject(), label);

    // The current label carries its black rotation line and arrows.
    label->SetField("ROTATION", 0);
    // Selects the case, so the picture taken next shows the label without its handle.
    click(at(150, 150));
    const QImage other = form.viewer()->Snapshot();
    click(centre + QPoint(30, 0));
    ASSERT_EQ(form.currentObject(), label);
    const QImage current = form.viewer()->Snapshot();
    if (qEnvironmentVariableIsSet("KALMORA_KEEP_SHOTS"))
        current.save(qEnvironmentVariable("KALMORA_KEEP_SHOTS") + "/face_label_handle.png");
    int darkened = 0;
    for (int y = 0; y < current.height(); ++y)
        for (int x = 0; x < current.width(); ++x)
            darkened += qGray(current.pixel(x, y)) < 60 && qGray(other.pixel(x, y)) > 200;
    EXPECT_GT(darkened, 20);
}

TEST_F(FaceEditing, TheCursorShowsWhatAPressWouldTake) {
    // Cursors made from a pixmap all report the same shape, so they are told apart by comparing
    // their images.
    const auto cursorIs = [this](int id) {
        return form.viewer()->cursor().pixmap().toImage() == gis::GisScreenCursors::Get(id).pixmap().toImage();
    };
    click(at(150, 150));
    now += 100;
    QTest::mousePress(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, {}, at(150, 150));
    ASSERT_TRUE(form.isEditingGeometry());
    struct Case {
        double x, y;
        // While A is edited, its inside offers to grab it, and the middle of a side, a corner and
        // the first vertex offer to edit. Away from it the standard pointing hand returns.
        int cursor; // 0: the pointing hand
    } cases[] = {{150, 150, crHandGrab}, {200, 150, crHandEdit}, {200, 200, crHandEdit},
                 {100, 100, crHandEdit}, {400, 400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        kalmora::test::MovePointer(form.viewer(), at(c.x, c.y));
        // The pointing hand is a standard cursor, recognised by its shape, whereas the two others
        // need the image comparison.
        if (c.cursor)
            EXPECT_TRUE(cursorIs(c.cursor));
        else
            EXPECT_EQ(form.viewer()->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(FaceEditing, TheSelectionIsHandedToTheMapEditor) {
    QList<int> counts;
    QList<int> types;
    form.setUpTool = [&](TEditorTool&, gis::TGIS_ViewerWnd* face, int type) {
        EXPECT_EQ(face, form.viewer());
        types << type;
    };
    form.OnSelectionChanged = [&](const std::shared_ptr<TEditorTool>& tool, int count) {
        // Records the count only when the tool comes with a shape. A cleared selection gives 0
        // either way.
        counts << (tool && tool->currentShape() ? count : 0);
    };
    click(at(150, 150));
    click(at(500, 500), Qt::ShiftModifier);
    click(at(400, 400));
    // Two entries for three clicks: the case sets up a tool of type 0 and the label one of type
    // 100. The click on empty space sets up none.
    EXPECT_EQ(types, (QList<int>{0, 100}));
    // Every click is reported, with the size of the whole selection: the case, then the case and
    // the label, then nothing.
    EXPECT_EQ(counts, (QList<int>{1, 2, 0}));
}

TEST_F(FaceEditing, AFaceOfAnotherColumbariumIsImportedAsNewCases) {
    // The file is closed and flushed when f goes out of scope, so its content is on disk when the
    // helper returns.
    const auto write = [this](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString("Columbarium/") + name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    // The outer quotes are part of the value: a box holds its geometry as a JSON string, and this
    // is pasted into the text as it stands.
    const QByteArray square = "\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[0,0],[0,10],[10,10],[10,0],[0,0]]]}\"";
    const auto face = [&](const char* id, const char* name, const QByteArray& boxes) {
        return QByteArray("{\"id\":\"") + id + "\",\"name\":\"" + name + "\",\"path_image\":\"\",\"boxes\":[" + boxes + "]}";
    };
    const auto box = [&](const char* id, const char* num) {
        return QByteArray("{\"id_carto\":\"") + id + "\",\"num_empl\":\"" + num +
               "\",\"object_typ\":\"case_rectangulaire_col\",\"geometry\":" + square + "}";
    };
    write("colomb_5.json", "{\"id\":\"5\",\"name\":\"Cinq\",\"faces_order\":\"\",\"faces\":[" +
                               face("1", "Nord", box("X1", "11") + "," + box("X2", "12")) + "," +
                               face("2", "Sud", "") + "]}");
    write("colomb_6.json", "{\"id\":\"6\",\"name\":\"Six\",\"faces_order\":\"\",\"faces\":[" + face("1", "Est", "") +
                               "," + face("2", "Ouest", box("Y1", "1")) + "]}");
    // Not a description at all. The list must leave it out and still show the faces of the other
    // files.
    write("colomb_9.json", "pas du json");

    form.BtnImportFaceClick();
    TfrmListColumbarium* list = form.faceListDialog();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    QStringList captions;
    for (int i = 0; i < list->lstColumb->count(); ++i)
        captions << list->lstColumb->item(i)->text();
    // One line for each face, file after file and including the open columbarium. The first
    // caption has two spaces because file 4 stores an empty name; the title "Quatre" given to the
    // form isn't used.
    EXPECT_EQ(captions, (QStringList{"Columbarium :  Face : Est", "Columbarium : Cinq Face : Nord",
                                     "Columbarium : Cinq Face : Sud", "Columbarium : Six Face : Est",
                                     "Columbarium : Six Face : Ouest"}));
    // "Annuler" adds nothing.
    list->lstColumb->setCurrentRow(1);
    list->BtnAnnuler->click();
    // Still case A alone.
    EXPECT_EQ(form.layerCaseColumb()->GetShapeCount(), 1);
    EXPECT_FALSE(form.isModified());

    form.BtnImportFaceClick();
    list = form.faceListDialog();
    ASSERT_TRUE(list);
    list->lstColumb->setCurrentRow(1);
    list->BtnOk->click();
    // Lets anything the click leaves to the event loop finish before the result is read.
    QApplication::processEvents();
    // The dialog may be either gone or just hidden; both count as closed.
    EXPECT_FALSE(form.faceListDialog() && form.faceListDialog()->isVisible());
    // The imported cases get fresh ids instead of X1 and X2, so they can't clash with cases that
    // exist already. Their numbers and types are kept.
    ASSERT_TRUE(caseNamed("N1") && caseNamed("N2"));
    EXPECT_EQ(caseNamed("N1")->GetField("NUM_EMPL").toString(), "11");
    EXPECT_EQ(caseNamed("N2")->GetField("NUM_EMPL").toString(), "12");
    EXPECT_EQ(caseNamed("N2")->GetField("OBJECT_TYP").toString(), "case_rectangulaire_col");
    EXPECT_EQ(caseNamed("N2")->GetField("OCCUPATION").toInt(), -1);
    // The geometry is taken over unmoved: the square from 0 to 10 is still centred on 5, without
    // the search for a free place that pasting does.
    EXPECT_NEAR(caseNamed("N1")->Centroid().X, 5, 1e-9);
    EXPECT_TRUE(form.isModified());
    form.importFaceWithDict(nullptr);
    // A null face adds nothing: the three shapes are A, N1 and N2.
    EXPECT_EQ(form.layerCaseColumb()->GetShapeCount(), 3);
}
