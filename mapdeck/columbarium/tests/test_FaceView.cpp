// The face view as the user and the map drive it: the 300 ms double click, plain, Shift and Alt
// clicks, index mode, panning, the popup, hints both ways, selection from the map, zooms and the
// label box of a standing case.
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UFrmColumbarium.h"

#include "KalmoraGuiApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace mapdeck;

namespace {

// Builds one rectangular case from two opposite corners. The ring ends on its first point, and the
// geometry is escaped as a string inside the JSON. The id goes in as it is, so it mustn't hold
// characters that JSON escapes.
QByteArray box(const char* id, int x0, int y0, int x1, int y1) {
    return QByteArray("{\"id_carto\":\"") + id + "\",\"num_empl\":\"1\",\"object_typ\":\"case_rectangulaire_col\","
           "\"geometry\":\"{\\\"type\\\":\\\"Polygon\\\",\\\"coordinates\\\":[[[" +
           QByteArray::number(x0) + "," + QByteArray::number(y0) + "],[" + QByteArray::number(x1) + "," +
           QByteArray::number(y0) + "],[" + QByteArray::number(x1) + "," + QByteArray::number(y1) + "],[" +
           QByteArray::number(x0) + "," + QByteArray::number(y1) + "],[" + QByteArray::number(x0) + "," +
           QByteArray::number(y0) + "]]]}\"}";
}

// Face "1": cases A and B side by side, and a standing case S; face "2": case C.
struct FaceView : ::testing::Test {
    // Declared before the form, so the folder is removed only after the form has been destroyed.
    QTemporaryDir dir;
    TFrmColumbarium form;
    // Milliseconds read by the form through setClock. They advance only in click(), which keeps
    // the double click limit exact to the millisecond.
    qint64 now = 1'000'000;
    // One entry for each event the form sends, in order. Tests compare the lists whole, so an
    // extra event is noticed as well as a missing one.
    QStringList opened, selected, hints, logs;

    void SetUp() override {
        const QString data = dir.path() + "/";
        QDir().mkpath(data + "Columbarium/PhotoCol_3");
        QImage img(500, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.save(data + "Columbarium/PhotoCol_3/f1.png");
        img.save(data + "Columbarium/PhotoCol_3/f2.png");
        QFile f(data + "Columbarium/colomb_3.json");
        f.open(QIODevice::WriteOnly);
        f.write("{\"id\":\"3\",\"name\":\"\",\"faces_order\":\"1\\r\\n2\\r\\n\",\"faces\":["
                "{\"id\":\"1\",\"name\":\"Est\",\"path_image\":\"PhotoCol_3/f1.png\",\"boxes\":[" +
                box("A", 100, 100, 200, 200) + "," + box("B", 250, 100, 350, 200) + "," +
                box("S", 400, 20, 440, 280) +
                "]},{\"id\":\"2\",\"name\":\"Ouest\",\"path_image\":\"PhotoCol_3/f2.png\",\"boxes\":[" +
                box("C", 100, 100, 200, 200) + "]}]}");
        f.close();
        form.setClock([this] { return now; });
        // The handlers are set before the columbarium is loaded, so an event sent during loading
        // would show up in the lists too.
        form.OnItemOpen = [this](TFrmColumbarium*, const QString& ids) { opened << ids; };
        form.OnItemsSelected = [this](TFrmColumbarium*, const QString& ids) { selected << ids; };
        form.OnItemHint = [this](TFrmColumbarium*, const QString& id) { hints << id; };
        form.OnLog = [this](const QString& line) { logs << line; };
        form.initWithColumbariumId("3", "Trois", data, "ID_CARTO", nullptr, {});
        form.show();
        // On a real display the window takes its size from the server: map points after it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A button a test leaves held stays held for the application: the pointer's moves of the
    // next test would come with it.
    void TearDown() override { EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton); }
    QPoint at(double x, double y) { return form.viewer()->MapToScreen({x, y}); }
    // The gap is the time since the previous click. The default of one second makes a separate
    // click, and a value under 300 lets the press complete a double click.
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, qint64 gap = 1000) {
        now += gap;
        QTest::mousePress(form.viewer(), Qt::LeftButton, m, p);
        QTest::mouseRelease(form.viewer(), Qt::LeftButton, m, p);
    }
    // Reads the selection from the layer's own flags, to be compared with what the events and the
    // form report.
    QStringList selectedInLayer() {
        QStringList ids;
        for (const auto& s : form.layerCaseColumb()->Items())
            if (!s->IsDeleted() && s->GetField("QV_SELECT").toBool())
                ids << s->GetField("ID_CARTO").toString();
        return ids;
    }
};

} // namespace

TEST_F(FaceView, TwoQuickPressesAtOnePlaceOpen) {
    struct Case {
        qint64 gap;
        int dx;
        bool opens;
    };
    // Both limits from either side: 299 ms opens and 300 does not, one pixel of movement is
    // allowed and two are not.
    for (const Case c : {Case{299, 0, true}, Case{300, 0, false}, Case{299, 1, true}, Case{299, 2, false}}) {
        opened.clear();
        const QPoint p = at(150, 150);
        // Comes a full second after the previous row, so it can't pair with that row's last press.
        click(p);
        click(p + QPoint(c.dx, 0), Qt::NoModifier, c.gap);
        EXPECT_EQ(opened, c.opens ? QStringList{"A"} : QStringList{}) << c.gap << " ms, " << c.dx << " px";
    }
    // A third quick press after a double click is a single press.
    opened.clear();
    const QPoint p = at(300, 150);
    click(p);
    click(p, Qt::NoModifier, 100);
    click(p, Qt::NoModifier, 100);
    // The second press opens B and uses up the pair. If the third press paired with the second, B
    // would be listed twice.
    EXPECT_EQ(opened, QStringList{"B"});
}

TEST_F(FaceView, ClicksReplaceAddAndRemove) {
    const QPoint a = at(150, 150), b = at(300, 150);
    click(a);
    EXPECT_EQ(selected.last(), "A");
    click(b, Qt::ShiftModifier);
    // The event carries the whole selection, joined by commas, not just the case that was clicked.
    EXPECT_EQ(selected.last(), "A,B");
    // Alt takes the clicked case out and leaves the others.
    click(a, Qt::AltModifier);
    EXPECT_EQ(selected.last(), "B");
    EXPECT_EQ(form.selectedCase(), QStringList{"B"});
    click(a);
    EXPECT_EQ(selectedInLayer(), QStringList{"A"});
    click(at(20, 20), Qt::ShiftModifier); // empty space with Shift keeps the selection
    EXPECT_EQ(selected.last(), "A");

    // In index mode one case is selected at a time: Shift no longer adds, so B replaces A.
    form.setIndexMode(true);
    click(b, Qt::ShiftModifier);
    EXPECT_EQ(selected.last(), "B");
    form.setIndexMode(false);

    form.lockInterface(true);
    // The count before the clicks. While locked, neither a click nor a double click may send an
    // event, open a case or change the selection, which stays on B.
    const int events = selected.size();
    click(a);
    click(a, Qt::NoModifier, 100);
    EXPECT_EQ(selected.size(), events);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(selectedInLayer(), QStringList{"B"});
    // The log writes true as -1.
    EXPECT_TRUE(logs.contains("[lockInterface] =-1"));
}

TEST_F(FaceView, APanSelectsNothingAndKeepsTheGrabbedPoint) {
    form.setZoom(4); // closer than the whole picture, so that the view can move
    const QPoint a = form.viewer()->rect().center();
    QTest::mousePress(form.viewer(), Qt::LeftButton, Qt::NoModifier, a);
    // Must be read before the move: the same pixel shows another map point once the view has
    // shifted.
    const gis::TGIS_Point grabbed = form.viewer()->ScreenToMap(a);
    QTest::mouseMove(form.viewer(), a + QPoint(40, 25));
    const gis::TGIS_Point under = form.viewer()->ScreenToMap(a + QPoint(40, 25));
    // The map follows the pointer, so the grabbed point is found again 40 pixels right and 25
    // down. The tolerance leaves room for whole-pixel scrolling.
    EXPECT_NEAR(under.X, grabbed.X, 0.6);
    EXPECT_NEAR(under.Y, grabbed.Y, 0.6);
    QTest::mouseRelease(form.viewer(), Qt::LeftButton, Qt::NoModifier, a + QPoint(40, 25));
    // A release after a drag isn't a click, so neither an event nor a flag in the layer may
    // follow.
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(selectedInLayer().isEmpty());
}

TEST_F(FaceView, RightClickSelectsTheCaseAloneAndItsMenuOpensIt) {
    click(at(150, 150));
    // Shift is held and A is already selected, yet the right button selects B alone, so the menu
    // acts on one case.
    QTest::mousePress(form.viewer(), Qt::RightButton, Qt::ShiftModifier, at(300, 150));
    EXPECT_EQ(selectedInLayer(), QStringList{"B"});
    ASSERT_TRUE(form.popupMenu()->isVisible());
    // The action is looked up by its object name, which has to stay the same for this to work,
    // whatever the visible text.
    QAction* open = form.popupMenu()->findChild<QAction*>("consult_open");
    ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
    EXPECT_EQ(open->text(), "Ouvrir...");
    open->trigger();
    form.popupMenu()->hide();
    EXPECT_EQ(opened, QStringList{"B"});
    // The gesture ends, as the user lets the button go.
    QTest::mouseRelease(form.viewer(), Qt::RightButton, {}, at(300, 150));
}

TEST_F(FaceView, HintsFromThePointerAndFromTheMap) {
    kalmora::test::MovePointer(form.viewer(), at(150, 150));
    kalmora::test::MovePointer(form.viewer(), at(160, 150));
    kalmora::test::MovePointer(form.viewer(), at(20, 20));
    kalmora::test::MovePointer(form.viewer(), at(21, 20));
    // Entering A sends its id and moving within A sends nothing. Over empty space each move sends
    // an empty hint, hence two of them.
    EXPECT_EQ(hints, (QStringList{"A", "", ""}));

    form.setHint("c"); // another face's case, any case of letters
    // The face is found whatever the case of the letters, while the highlight needs the exact id.
    // So "c" turns to face 2 but highlights nothing.
    EXPECT_EQ(form.currentColumbFaceId(), "2");
    EXPECT_EQ(form.findChild<QListWidget*>()->currentRow(), 1);
    ASSERT_EQ(form.layerSymbology()->GetShapeCount(), 0); // "c" matches no case exactly
    form.setHint("C");
    // The form remembers the last hint and ignores a repeat, comparing without regard to case. "C"
    // after "c" is therefore no new hint.
    EXPECT_EQ(form.layerSymbology()->GetShapeCount(), 0) << "the same id, whatever its case, does nothing";
    kalmora::test::MovePointer(form.viewer(), at(20, 20)); // empty space clears the remembered hint
    form.setHint("C");
    ASSERT_EQ(form.layerSymbology()->GetShapeCount(), 1);
    // The highlight has the extent of the case itself.
    EXPECT_EQ(form.layerSymbology()->Items()[0]->Extent(), gis::GisExtent(100, 100, 200, 200));

    form.setHint("A");
    EXPECT_EQ(form.currentColumbFaceId(), "1");
    // Closer than the whole picture, so there is room to bring a case to the centre.
    form.setZoom(4);
    form.centerOnFeature(true);
    form.setHint("B");
    // The middle of B, which runs from 250 to 350 and from 100 to 200.
    EXPECT_NEAR(form.viewer()->Center().X, 300, 1e-6);
    EXPECT_NEAR(form.viewer()->Center().Y, 150, 1e-6);
    form.setHint("inconnu");
    // An id found on no face leaves the shown face alone, but removes the previous highlight.
    EXPECT_EQ(form.currentColumbFaceId(), "1");
    EXPECT_EQ(form.layerSymbology()->GetShapeCount(), 0);
}

TEST_F(FaceView, TheMapSelectsCasesAndZooms) {
    form.setSelection({"C"});
    // Selecting from the map turns to the face that holds the case.
    EXPECT_EQ(form.currentColumbFaceId(), "2");
    EXPECT_EQ(form.getSelection(), "C");
    form.setSelection({"A", "B"});
    EXPECT_EQ(form.currentColumbFaceId(), "1");
    EXPECT_EQ(form.getSelection(), "A,B");
    EXPECT_EQ(form.selectedCase(), (QStringList{"A", "B"}));
    form.setSelection({"nulle part"});
    EXPECT_EQ(form.currentColumbFaceId(), "1");
    // An id found nowhere still replaces the old selection, which ends up empty, and the face
    // stays.
    EXPECT_EQ(form.getSelection(), "");
    EXPECT_TRUE(logs.contains("[setSelection] lstId=\"nulle part\""));

    const gis::TGIS_Extent before = form.viewer()->VisibleExtent();
    form.setSelection({"B"});
    form.zoomToSelected(); // centring off: nothing moves
    EXPECT_EQ(form.viewer()->VisibleExtent(), before);
    form.centerOnFeature(true);
    // B's perimeter is 400, so each side moves out by 100: x from 150 to 450 and y from 0 to 300.
    form.zoomToSelected(); // B widened by a quarter of its perimeter on every side
    const gis::TGIS_Extent e = form.viewer()->VisibleExtent();
    EXPECT_LE(e.XMin, 150 + 1e-6);
    EXPECT_GE(e.XMax, 450 - 1e-6);
    EXPECT_LE(e.YMin, 0 + 1e-6);
    EXPECT_GE(e.YMax, 300 - 1e-6);
    // The view may be larger in one direction, as the viewer isn't square. At least one direction
    // must fit closely, or the zoom would be too far out.
    EXPECT_TRUE(e.width() < 320 || e.height() < 320);
    form.setSelection({});
    form.zoomToSelected(); // no selected case: the whole picture
    const gis::TGIS_Extent full = form.viewer()->VisibleExtent();
    EXPECT_TRUE(full.containsExtent(gis::GisExtent(0, 0, 500, 300)));

    form.setZoom(2);
    EXPECT_DOUBLE_EQ(form.zoom(), 2);
    form.setZoom(0.5);
    // A value under 1 doesn't zoom out here: after 2, asking for 0.5 reads back as 4.
    EXPECT_DOUBLE_EQ(form.zoom(), 4);
    form.setZoom(1);
    // 1 brings back the view of the whole picture.
    EXPECT_EQ(form.viewer()->VisibleExtent(), full);
}

TEST_F(FaceView, AStandingCaseGetsItsLongEdgeAsLabelHeight) {
    QVLayerCarto columbaria;
    TLabelDict labels;
    // The colour has red in its lowest byte, so 0x0000FF is red, as the check of QColor(255, 0, 0)
    // below confirms.
    labels["S"].initLabel("12", 0x0000FF, "", "BOLD");
    labels["A"].initLabel("7", 0, "", "");
    columbaria.setDicoLabels(labels);
    form.setLayersCarto(nullptr, &columbaria);
    // The label each case is painted with.
    QHash<QString, gis::TGIS_ParamsLabel> painted;
    gis::TGIS_LayerVector* cases = form.layerCaseColumb();
    // The form's own handler is kept and called first, since it sets the label. Without that call
    // there would be nothing to record.
    auto hook = cases->OnPaintShape;
    cases->OnPaintShape = [&](gis::TGIS_LayerVector* l, gis::TGIS_Shape* shape) {
        hook(l, shape);
        painted[shape->GetField("ID_CARTO").toString()] = shape->Params().Label;
    };
    // Taking a picture paints the cases, which runs the handler above for them.
    form.viewer()->Snapshot();
    const double z = form.viewer()->Zoom();
    ASSERT_TRUE(painted.contains("S"));
    const gis::TGIS_ParamsLabel s = painted["S"];
    EXPECT_EQ(s.Value, "12");
    // S is 40 wide and 260 high. Its label box takes the long edge as height and the short one as
    // width, in map units times the zoom, and both are stored as negative numbers.
    EXPECT_NEAR(-s.Height, 260 * z, 1);
    EXPECT_NEAR(-s.Width, 40 * z, 1);
    EXPECT_TRUE(s.FontBold);
    EXPECT_EQ(s.FontColor, QColor(255, 0, 0));
    // A is a square of 100, so its box is 100 wide.
    EXPECT_NEAR(-painted["A"].Width, 100 * z, 1);
    EXPECT_EQ(painted["B"].Value, "") << "a case without a label";
}

TEST_F(FaceView, TheFaceListNarrowsToAQuarter) {
    auto* list = form.findChild<QListWidget*>();
    // Noted before the list is narrowed; the width the list gives up must go to the viewer.
    const int viewerWidth = form.viewer()->width();
    form.redimTOC(); // a quarter of 1008 is wider than the list
    EXPECT_EQ(list->width(), 200);
    form.resize(600, 729);
    form.redimTOC();
    // A quarter of 600 is 150, less than the 200 the list had, so now it shrinks.
    EXPECT_EQ(list->width(), 150);
    // The right edge stays where it was: 850 + 150 = 1000. The list gives up its 50 pixels on the
    // left, and the viewer grows by the same amount.
    EXPECT_EQ(list->x(), 850);
    EXPECT_EQ(form.viewer()->width(), viewerWidth + 50);
}
