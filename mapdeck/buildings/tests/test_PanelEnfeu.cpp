// The vault-wall panel: layout by zoom, clicks and their timing, hints, exports read back and
// the picture against a reference.
#include "UBitmapProcessing.h"
#include "UPanelEnfeu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mapdeck;

namespace {

// Two sides: the north one with levels 0 and 2 only, the south one with a single line.
void fill(TPanelEnfeu& panel) {
    TEnfeuSide* north = panel.AddSide("Nord");
    for (int i = 0; i < 4; ++i)
        north->Add(QStringLiteral("N0-%1").arg(i), 0, QStringLiteral("A%1").arg(i), QColor(200, 40, 40), btDefault, true);
    north->Add("N2-0", 2, "Haut", QColor(30, 30, 120), btDefault, true);
    north->Add("N2-1", 2, "", QColor(), btNone, false);
    TEnfeuSide* south = panel.AddSide("Sud");
    for (int i = 0; i < 3; ++i)
        south->Add(QStringLiteral("S0-%1").arg(i), 0, QStringLiteral("B%1").arg(i), QColor(250, 250, 120), btDefault, true);
    panel.RealignSides();
}

// The callbacks capture this to fill the two lists, so a Panel must stay where it was built and
// not be copied.
struct Panel {
    TPanelEnfeu panel;
    QStringList selected, opened;
    Panel() {
        panel.initFormEnfeu("0");
        fill(panel);
        panel.OnItemsSelected = [this](TPanelEnfeu*, const QString& ids) { selected << ids; };
        panel.OnItemOpen = [this](TPanelEnfeu*, const QString& ids) { opened << ids; };
        panel.show();
        // Laid out again once shown, because the places of the items depend on the panel's width
        // and at() reads them.
        panel.RealignSides();
    }
    // The rectangle is read at each call, so it follows the current zoom. The id must exist, as
    // the item is used unchecked.
    QPoint at(const QString& id) const { return panel.itemForId(id)->BoundsRect.center(); }
};

} // namespace

TEST(PanelEnfeu, ZoomSetsItemSizesAndKeepsEmptyLevels) {
    Panel p;
    p.panel.SetZoom(0.5);
    const TEnfeuItem* low = p.panel.itemForId("N0-0");
    const TEnfeuItem* high = p.panel.itemForId("N2-0");
    // At zoom 0.5 a cell is 55 by 50 and rows are 55 apart, which leaves 5 between them. Level 2
    // therefore lies 110 above level 0, and the side is three rows plus 25 high, 190 in all.
    EXPECT_EQ(low->BoundsRect.size(), QSize(55, 50));
    EXPECT_EQ(low->BoundsRect.top() - high->BoundsRect.top(), 2 * 55); // level 1 kept empty
    const TEnfeuSide& north = *p.panel.sides()[0];
    EXPECT_EQ(north.BoundsRect.height(), 3 * 55 + 25);
    // Narrow content is centred.
    const int total = p.panel.sides()[0]->BoundsRect.width() + 5 + p.panel.sides()[1]->BoundsRect.width();
    EXPECT_EQ(p.panel.sides()[0]->BoundsRect.left(), (p.panel.width() - total - 12) / 2);
    // Wheel steps down stop above 0.4.
    for (const double start : {0.5, 0.6}) {
        p.panel.SetZoom(start);
        // An angle delta of -120 is one wheel notch towards the user. From both starting zooms
        // that notch must leave the zoom as it was.
        QWheelEvent down(QPointF(300, 300), QPointF(300, 300), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&p.panel, &down);
        EXPECT_DOUBLE_EQ(p.panel.Zoom(), start);
    }
}

TEST(PanelEnfeu, ClicksReplaceAddToggleAndDoubleClicksOpen) {
    // The interval is cut to 150 ms so that the 200 ms waits below surely exceed it. It is an
    // application-wide setting and stays in force after this test.
    QApplication::setDoubleClickInterval(150);
    Panel p;
    // The rows build on each other: each click starts from the selection the row before left.
    // Control on N0-0 removes it from the pair and leaves N0-1, then a plain click replaces that
    // by S0-2.
    const struct {
        const char* id;
        Qt::KeyboardModifiers modifiers;
        const char* selection;
    } clicks[] = {
        {"N0-0", Qt::NoModifier, "N0-0"},
        {"N0-1", Qt::ShiftModifier, "N0-0,N0-1"},
        {"N0-0", Qt::ControlModifier, "N0-1"},
        {"S0-2", Qt::NoModifier, "S0-2"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.id);
        QTest::mouseClick(&p.panel, Qt::LeftButton, c.modifiers, p.at(c.id));
        QTest::qWait(200); // never a double click
        EXPECT_EQ(p.panel.GetSelectedItems(), c.selection);
    }
    EXPECT_TRUE(p.opened.isEmpty());
    // Two presses inside the interval on the same pixel open the cell; 2 pixels apart do not.
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.at("N2-0"));
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.at("N2-0") + QPoint(2, 0));
    EXPECT_TRUE(p.opened.isEmpty());
    // Lets the interval run out, so that the first click of the next pair is not matched with the
    // clicks above.
    QTest::qWait(200);
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.at("N2-0"));
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.at("N2-0"));
    // Comparing the whole list shows that the pair opened the cell once and that nothing else was
    // opened.
    EXPECT_EQ(p.opened, QStringList{"N2-0"});
    // A locked panel ignores releases.
    QTest::qWait(200);
    p.panel.lockInterface(true);
    // The count is taken just before the click, so reports from the earlier clicks do not matter.
    const int reported = p.selected.size();
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.at("S0-0"));
    EXPECT_EQ(p.selected.size(), reported);
}

TEST(PanelEnfeu, HintMarksOneItemAndSelectionTextRoundTrips) {
    Panel p;
    p.panel.setHint("S0-1");
    EXPECT_EQ(p.panel.itemForId("S0-1")->BorderType, btAlert);
    EXPECT_EQ(p.panel.itemForId("S0-0")->BorderType, btDefault);
    // Space, comma and quotes all separate ids here, and an unknown id is dropped. The given order
    // is kept: S0-1 stays ahead of N0-3 although the north side was added first.
    p.panel.SetSelectedItems("S0-1 N0-3,\"UNKNOWN\"");
    EXPECT_EQ(p.panel.GetSelectedItems(), "S0-1,N0-3");
}

TEST(PanelEnfeu, ExportsJpegAndBmpKeepingTheRatioAndRefusesOtherFormats) {
    Panel p;
    p.panel.resize(800, 600);
    QTemporaryDir dir;
    // The extension decides the format, whatever its letter case. A refused name must answer false
    // and also leave no file behind.
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"mur.jpg", true}, {"MUR.BMP", true}, {"mur.png", false}, {"mur", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        EXPECT_EQ(p.panel.ExportToFile(path, 400, 123), c.written);
        EXPECT_EQ(QFile::exists(path), c.written);
        if (c.written) {
            // The height follows from the width and the 800 by 600 panel: 400 * 600 / 800 = 300,
            // so the 123 asked for has no effect. An unreadable file would give a null image of
            // size 0 by 0 and fail here.
            EXPECT_EQ(QImage(path).size(), QSize(400, 300));
        }
    }
}

TEST(PanelEnfeu, ResamplerKeepsFlatColourAndSizes) {
    QImage flat(37, 23, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 120, 230));
    // The sizes cover enlarging, shrinking, an unchanged size and a single pixel.
    for (const QSize size : {QSize(100, 60), QSize(9, 5), QSize(37, 23), QSize(1, 1)}) {
        const QImage out = resizeBitmap(flat, size.width(), size.height());
        ASSERT_EQ(out.size(), size);
        // At the corners a resampling kernel reaches past the picture, so weights that did not add
        // up to one there would change the flat colour.
        for (const QPoint pt : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
            EXPECT_EQ(out.pixelColor(pt), QColor(10, 120, 230));
    }
    EXPECT_TRUE(resizeBitmap(flat, 0, 10).isNull());
    // A sharp edge stays sharp: the sinc kernel does not blur like a box filter would.
    QImage edge(20, 4, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is read.
    QPainter(&edge).fillRect(QRect(10, 0, 10, 4), Qt::white);
    const QImage up = resizeBitmap(edge, 80, 4);
    // Enlarging 20 to 80 puts the edge at x = 40. Pixels 34 and 45 have their centres 5.5 to
    // either side, about 1.4 source pixels, and must already be nearly black and nearly white.
    EXPECT_LT(qGray(up.pixel(34, 1)), 20);
    EXPECT_GT(qGray(up.pixel(45, 1)), 235);
}

TEST(PanelEnfeu, PictureMatchesTheReference) {
    Panel p;
    p.panel.resize(640, 480);
    p.panel.setTitle("Enfeu A");
    p.panel.SetZoom(0.8);
    p.panel.SetSelectedItems("N0-2");
    p.panel.setHint("S0-0");
    QTemporaryDir dir;
    const QString path = dir.filePath("mur.bmp");
    // The width asked for is the panel's own and the height of 0 is replaced by the one that keeps
    // the ratio, 480. BMP adds no compression loss to the comparison.
    ASSERT_TRUE(p.panel.ExportToFile(path, 640, 0));
    const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QString reference = QStringLiteral(BUILDINGS_TEST_DATA "/vault_wall.png");
    // A reference is written only when none exists and the variable is set, so renewing it means
    // deleting the old file first. With neither, the expected image is null and the size check
    // fails.
    if (!QFile::exists(reference) && qEnvironmentVariableIsSet("KALMORA_WRITE_REFERENCE"))
        shot.save(reference);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    // Text rendering may move a few pixels; the picture may not.
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
            // The three channel differences are added up: a grey shift of 16 gives 48 and passes,
            // one of 17 gives 51 and counts.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48)
                ++differing;
        }
    // For 640 by 480 the limit is 3072 pixels, one in a hundred.
    EXPECT_LT(differing, shot.width() * shot.height() / 100);
}

TEST(PanelEnfeu, TheTitleBarMovesThePanelAndItsEdgesResizeIt) {
    QWidget map;
    map.resize(1400, 1000);
    // Declared after its parent so that it is destroyed first. The other way round, the map would
    // delete a child that lives on the stack.
    TPanelEnfeu panel(&map);
    panel.initFormEnfeu("0");
    fill(panel);
    panel.setGeometry(10, 40, 600, 400);
    map.show();
    QStringList selected;
    panel.OnItemsSelected = [&](TPanelEnfeu*, const QString& ids) { selected << ids; };
    // Press and release are in the panel's own coordinates, the geometry in the map's. The corner
    // drag moves by (-40, 30): left goes from 10 to -30, width to 640, height to 430. The top edge
    // drag of 390 would leave a height of 10; it is held at 120 with the bottom still at 440, so
    // the top ends at 320.
    struct Case {
        QPoint press, release;
        QRect geometry;
    } cases[] = {
        {{200, 20}, {260, 50}, {70, 70, 600, 400}},                 // title bar: moved
        {{598, 200}, {648, 200}, {10, 40, 650, 400}},               // right edge: wider
        {{2, 398}, {-38, 428}, {-30, 40, 640, 430}},                // bottom left corner
        {{300, 2}, {300, 392}, {10, 40 + 400 - 120, 600, 120}},     // top edge: never below the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x() << "," << c.press.y());
        // Every case starts from the same rectangle, so none depends on the move made by the one
        // before.
        panel.setGeometry(10, 40, 600, 400);
        QTest::mousePress(&panel, Qt::LeftButton, {}, c.press);
        QTest::mouseMove(&panel, c.release);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, c.release);
        QApplication::processEvents();
        EXPECT_EQ(panel.geometry(), c.geometry);
    }
    EXPECT_TRUE(selected.isEmpty()) << "a frame gesture selects nothing";
    panel.setGeometry(10, 40, 600, 400);
    EXPECT_EQ(panel.grabAt({300, 200}), TPanelEnfeu::Grab::None);
    EXPECT_EQ(panel.grabAt(QPoint(panel.width() - 15, 10)), TPanelEnfeu::Grab::None) << "the close button";

    // The hidden "Export" button writes Export.jpg 500 wide in the working folder.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The button writes to a relative name, so the working folder is switched to the temporary one
    // for the click and restored right after.
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(panel.exportButton()->isVisible());
    // click() works on a hidden button and runs its handler before returning, so the file can be
    // read once the folder is restored.
    panel.exportButton()->click();
    QDir::setCurrent(previous);
    EXPECT_EQ(QImage(dir.filePath("Export.jpg")).width(), 500);
}
