// The designer's controls driven with the mouse and the keyboard offscreen.
#include "ColorBtn.h"
#include "ExtPanel.h"
#include "ImgPanel.h"
#include "NumEdit.h"
#include "Poignee.h"
#include "Ruler.h"
#include "UDesignerForms.h"

#include "WinMsg.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Three labels on a 400 by 300 page, a and b on one row and c below b, with a handle that starts
// attached to nothing. The handle is declared last so that it is destroyed first: a child widget
// that dies before its parent leaves the parent's child list, so the parent's destructor does not
// delete it a second time. The labels, declared after the parent, rely on the same order.
struct Page {
    QWidget parent;
    QLabel a{&parent}, b{&parent}, c{&parent};
    TPoignee handle;
    Page() {
        parent.resize(400, 300);
        a.setGeometry(40, 40, 60, 30);
        b.setGeometry(150, 40, 60, 30);
        c.setGeometry(150, 120, 60, 30);
        parent.show();
    }
};

} // namespace

// ComputeRect takes a pointer position in the handle's coordinates and gives the rectangle a drag
// would reach, measured from the press at (10, 10). It needs no move event, so this one press
// serves the snapping, minimum, limit and ratio checks.
TEST(Poignee, DragsSnapTowardZeroAndRespectMinimumAndLimits) {
    Page page;
    page.handle.Accroche(&page.a);
    page.handle.SetGridX(8);
    page.handle.SetGridY(8);
    // Moving so that left would be 21 gives 16; top -5 gives 0 (truncation, not floor).
    page.handle.DragStyle = dsMove;
    QTest::mousePress(&page.handle, Qt::LeftButton, {}, QPoint(10, 10));
    // The label starts at (40, 40) and the pointer travels (-19, -45) from the press, which gives
    // (21, -5) before snapping. On a grid of 8, 21 / 8 is 2, hence 16, and -5 / 8 is 0; rounding
    // down would have given -8.
    EXPECT_EQ(page.handle.ComputeRect(10 + 21 - 40, 10 - 45), QRect(16, 0, 60, 30));
    QTest::mouseRelease(&page.handle, Qt::LeftButton, {}, QPoint(10, 10));
    // Bottom-right grip below 10 pixels stops at 10; SetBounds then makes it 16.
    page.handle.DragStyle = dsSizeBottomRight;
    // The pointer travels 110 pixels up and left, more than the 60 by 30 label can lose. The
    // expected 10 is not a multiple of the grid of 8, so the minimum is not snapped.
    const QRect tiny = page.handle.ComputeRect(-100, -100);
    EXPECT_EQ(tiny.size(), QSize(10, 10));
    page.handle.SetBounds(40, 40, 12, 12);
    EXPECT_EQ(page.a.size(), QSize(16, 16));
    // A limit keeps a move inside it, its right edge winning.
    page.handle.SetBounds(40, 40, 60, 30);
    // The limit ends at 30 + 100 = 130. The move asks for a left of 40 + 200 = 240, and a width of
    // 60 brings it back to 70, which is off the grid of 8: the limit prevails over snapping.
    page.handle.SetLimits(QRect(30, 30, 100, 100));
    page.handle.DragStyle = dsMove;
    EXPECT_EQ(page.handle.ComputeRect(10 + 200, 10).left(), 130 - 60);
    // Ratio: the height follows the width on the right edge.
    page.handle.SetLimits(QRect());
    // A grid of 1 takes snapping out of the ratio check.
    page.handle.SetGridX(1);
    page.handle.SetGridY(1);
    page.handle.KeepRatio = true;
    page.handle.DragStyle = dsSizeRight;
    // The pointer goes from x = 10 to x = 70, so the width grows by 60 to 120; the 60 by 30 shape
    // then asks for a height of 60.
    EXPECT_EQ(page.handle.ComputeRect(10 + 120 - 60, 10).size(), QSize(120, 60));
}

TEST(Poignee, MouseDragMovesTheControlAndLockedMovesNothing) {
    Page page;
    page.handle.Accroche(&page.a);
    QTest::mousePress(&page.handle, Qt::LeftButton, {}, QPoint(30, 15));
    // The move is built by hand so that it carries the left button as held, which is what makes it
    // a drag; the button that caused the event is none, as for a real move.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 25), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&page.handle, &move);
    EXPECT_FALSE(page.handle.RubberBand().isNull());
    QTest::mouseRelease(&page.handle, Qt::LeftButton, {}, QPoint(50, 25));
    // From (30, 15) to (50, 25) the pointer travels (20, 10), which takes the label from (40, 40)
    // to (60, 50).
    EXPECT_EQ(page.a.pos(), QPoint(60, 50));
    EXPECT_TRUE(page.handle.RubberBand().isNull());

    // Locked, the handle ignores the arrow key and the label stays where the drag left it. The
    // double click is the way out of the lock.
    page.handle.SetLocked(true);
    QTest::keyClick(&page.handle, Qt::Key_Right);
    EXPECT_EQ(page.a.pos(), QPoint(60, 50));
    QTest::mouseDClick(&page.handle, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_FALSE(page.handle.Locked());
}

TEST(Poignee, AClickWithoutAMoveLeavesNoMouseGrab) {
    // Selecting with a click, then F8 or Ctrl+Q at once: the box opened must get the mouse.
    Page page;
    // The page itself gets the press, at a point inside label a, and the button is still down when
    // the handle is attached. That is how a click on an unselected object turns into a drag.
    QTest::mousePress(&page.parent, Qt::LeftButton, {}, QPoint(45, 45));
    page.handle.Accroche(&page.a);
    // Without a grab here, the check after the release would pass without proving anything, hence
    // the ASSERT.
    ASSERT_EQ(QWidget::mouseGrabber(), &page.handle) << "the press drags the object at once";
    // The handle lies at (40, 40), so (5, 5) in it is the (45, 45) of the press: the travel is
    // zero and the label must not move.
    QTest::mouseRelease(&page.handle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(page.a.pos(), QPoint(40, 40));
}

TEST(Poignee, KeysMoveAndResize) {
    Page page;
    page.handle.Accroche(&page.a);
    // A plain arrow moves by one pixel: left takes x from 40 to 39, down takes y from 40 to 41.
    QTest::keyClick(&page.handle, Qt::Key_Left);
    QTest::keyClick(&page.handle, Qt::Key_Down);
    EXPECT_EQ(page.a.pos(), QPoint(39, 41));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&page.handle, Qt::Key_Right, Qt::ShiftModifier);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&page.handle, Qt::Key_Left, Qt::ShiftModifier);
    // The width started at 60 and ends at 62 after two Shift+Right and two Shift+Left, so the
    // second pair does not undo the first.
    EXPECT_EQ(page.a.width(), 62);
}

TEST(Poignee, SelectionUnionDetachAndClickThrough) {
    Page page;
    page.handle.Accroche(&page.a);
    page.handle.Accroche(&page.b);
    page.handle.Accroche(&page.c);
    // The handle covers the union of its controls: from a's corner (40, 40) to c's far corner
    // (210, 150), hence 170 by 110. Without a, the left edge moves to 150 and the width drops to
    // 60.
    EXPECT_EQ(page.handle.geometry(), QRect(40, 40, 170, 110));
    page.handle.Decroche(&page.a);
    EXPECT_EQ(page.handle.geometry(), QRect(150, 40, 60, 110));
    // An index past the attached controls gives null, while attaching the page that holds them
    // throws.
    EXPECT_EQ(page.handle.Controls(5), nullptr);
    EXPECT_THROW(page.handle.Accroche(&page.parent), EBadChild);

    // A press inside the handle but outside its controls reaches the control under it.
    page.handle.DecrocheTout();
    // With a and c attached the box still spans the whole union, so it covers b without owning it.
    // That sets up the click through.
    page.handle.Accroche(&page.a);
    page.handle.Accroche(&page.c);
    struct Spy : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            presses += e->type() == QEvent::MouseButtonPress;
            // Returning false lets the event go on to the label; the spy counts presses without
            // consuming them.
            return false;
        }
    } spy;
    page.b.installEventFilter(&spy);
    // (160, 50) is inside b and outside both a and c. The press goes to the handle, so the point
    // is converted to its coordinates, (120, 10).
    QTest::mousePress(&page.handle, Qt::LeftButton, {}, page.handle.mapFromParent(QPoint(160, 50)));
    EXPECT_EQ(spy.presses, 1);
    QTest::mouseRelease(&page.handle, Qt::LeftButton, {}, page.handle.mapFromParent(QPoint(160, 50)));
}

TEST(Ruler, DesignerSettingsAt96Dpi) {
    TRuler ruler;
    ruler.PixelExtent = 96;
    ruler.resize(400, 15);
    // -1 stands for no number met yet. Ticks before the first number belong to no complete gap, so
    // they are counted but not checked, and both counters restart at each number.
    int lastNumber = -1, ticksBetween = 0, longTicks = 0;
    std::vector<int> gaps;
    for (const TRuler::Mark& m : ruler.Marks()) {
        if (m.Kind == TRuler::Mark::Number) {
            if (lastNumber >= 0) {
                gaps.push_back(m.Pixel - lastNumber);
                EXPECT_EQ(ticksBetween, 3);
                EXPECT_EQ(longTicks, 1);
            }
            lastNumber = m.Pixel;
            ticksBetween = longTicks = 0;
        } else {
            ++ticksBetween;
            longTicks += m.Kind == TRuler::Mark::Long;
        }
    }
    // Without this floor, a ruler giving no marks would pass, since the checks inside the loops
    // would not run.
    ASSERT_GE(gaps.size(), 5u);
    for (int g : gaps)
        EXPECT_TRUE(g == 37 || g == 38) << g;
    EXPECT_EQ(MulDiv(5, 3, 2), 8); // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    // A negative indicator is stored as given, not raised to zero.
    ruler.SetIndicator(-1);
    EXPECT_EQ(ruler.Indicator(), -1);
}

TEST(ColorBtn, GroupsToggleAndDisabledGreyIsAQuarter) {
    QWidget panel;
    panel.resize(200, 50);
    // An opaque white panel gives the transparent button a known background for the pixel check
    // further down.
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(Qt::white));
    TColorBtn one(&panel), two(&panel);
    one.GroupIndex = two.GroupIndex = 3;
    two.move(70, 0);
    panel.show();
    // Buttons sharing a group index exclude one another, so selecting the second releases the
    // first. A click on the selected one releases it too: a group may end with nothing selected.
    QTest::mouseClick(&one, Qt::LeftButton);
    QTest::mouseClick(&two, Qt::LeftButton);
    EXPECT_FALSE(one.Selected());
    EXPECT_TRUE(two.Selected());
    QTest::mouseClick(&two, Qt::LeftButton);
    EXPECT_FALSE(two.Selected());

    TColorBtn grey(&panel);
    grey.move(0, 25);
    grey.SetStyle(cbsTransparent);
    grey.ShowBorder = false;
    grey.DisabledStyle = dsGrayed;
    grey.setEnabled(false);
    EXPECT_EQ(grey.State(), 1);
    const QImage image = grey.Render();
    // Three quarters of the white behind the button: 255 * 3 / 4 = 191 after truncation. The
    // border is switched off so that it cannot colour the sampled pixel.
    EXPECT_EQ(QColor(image.pixel(30, 3)), QColor(191, 191, 191));

    TColorBtn tall(&panel);
    tall.resize(65, 40);
    tall.SetStyle(cbsDegrade);
    const QImage gradient = tall.Render();
    EXPECT_EQ(QColor(gradient.pixel(30, 35)), QColor(Qt::white)); // rows 31 on unpainted
    EXPECT_EQ(QColor(gradient.pixel(30, 25)), QColor(245, 220, 241)); // white plus the row's offsets
}

TEST(NumEdit, TypingAndBounds) {
    TNumEdit edit;
    int validations = 0;
    edit.OnValidate = [&](TNumEdit*) { ++validations; };
    edit.SetMaxValue(10);
    edit.SetUseMax(true);
    edit.clear();
    // The minus sign and the letter are refused as they are typed, which leaves 25.
    QTest::keyClicks(&edit, QStringLiteral("-2a5"));
    EXPECT_EQ(edit.text(), QStringLiteral("25"));
    // Return applies the bounds, so 25 becomes the maximum of 10, and reports one validation.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Value(), 10);
    EXPECT_EQ(validations, 1);
    edit.SetMinValue(5);
    edit.SetValue(2);
    EXPECT_EQ(edit.Value(), 2); // the minimum is not in use
    // Switching the bound on corrects the current value at once, from 2 to 5, with no key or new
    // value needed.
    edit.SetUseMin(true);
    EXPECT_EQ(edit.Value(), 5);
}

TEST(ImgPanel, LoadingAndPlacement) {
    QTemporaryDir dir;
    TImgPanel panel;
    panel.resize(100, 50);
    EXPECT_FALSE(panel.LoadPicFromFile(dir.filePath(QStringLiteral("absente.bmp"))));
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString bmp = dir.filePath(QStringLiteral("petite.bmp"));
    small.save(bmp, "BMP");
    ASSERT_TRUE(panel.LoadPicFromFile(bmp));
    QFile text(dir.filePath(QStringLiteral("texte.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("pas une image");
    text.close();
    // The name ends in .bmp but the content is text: the load fails and leaves the earlier picture
    // in place.
    EXPECT_FALSE(panel.LoadPicFromFile(text.fileName()));
    EXPECT_EQ(panel.Picture().size(), QSize(40, 20)); // kept

    // JPEG with zero densities: the screen's resolution.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(300, 100, QImage::Format_RGB32).save(&buffer, "JPG");
    // Bytes 14 to 17 of a JFIF file hold the horizontal and vertical densities, two bytes each.
    jpeg[14] = jpeg[15] = jpeg[16] = jpeg[17] = 0;
    QBuffer in(&jpeg);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(panel.LoadPicFromStream(in));
    EXPECT_EQ(panel.ResolImgX(), panel.ResolX);

    panel.ImageMode = imReduceOnly;
    panel.ImageKeepRatio = true;
    panel.CentreH = panel.CentreV = true;
    // The width must shrink to 100 / 300 and the height to 50 / 100. The smaller ratio wins, so
    // 100 pixels of height become 33.
    EXPECT_EQ(panel.PictureRect().size(), QSize(100, 33)); // larger: scaled down
    ASSERT_TRUE(panel.LoadPicFromFile(bmp));
    // Centring splits the free space: (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15.
    EXPECT_EQ(panel.PictureRect(), QRect(30, 15, 40, 20)); // smaller: natural size, centred
    EXPECT_EQ(TImgPanel::DetectFormat(QByteArray("\xD7\xCD\xC6\x9A", 4)), QStringLiteral("WMF"));
}

TEST(Forms, CreatedUnderTheHostWindowWithTheRunsLook) {
    QWidget host;
    TParam param;
    param.BackgroundColour = 0x00E1F1F7; // BGR
    // With no host window the form has no parent, so the caller must delete it.
    auto* orphan = CreateForm<QDialog>(param);
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    delete orphan;
    param.HostWindow = quintptr(winmsg::RegisterWindow(&host));
    // Declared after the host, the form is destroyed before it, so the two owners do not both
    // delete it.
    std::unique_ptr<QDialog> form(CreateForm<QDialog>(param));
    EXPECT_EQ(form->parentWidget(), &host);
    InitForm(param, form.get());
    // The lowest byte is red: 0x00E1F1F7 gives red F7, green F1 and blue E1.
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0xF7, 0xF1, 0xE1));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_TRUE(form->testAttribute(Qt::WA_AlwaysShowToolTips));
    // The host is a local widget, so its registration must not outlive the test.
    winmsg::UnregisterWindow(winmsg::HWND(param.HostWindow));
}

TEST(Poignee, GuideLinesNeedAContainerWithACanvas) {
    for (bool extended : {true, false}) {
        QWidget window;
        window.resize(300, 200);
        // The window owns the container. The label and the handle are locals declared later, so
        // they are gone before the window deletes its children.
        QWidget* container = extended ? new commun::TExtPanel(&window, commun::TExtPanelVariant::Designer)
                                      : new QWidget(&window);
        container->setGeometry(0, 0, 300, 200);
        QLabel object(container);
        object.setGeometry(20, 20, 50, 20);
        window.show();
        TPoignee handle;
        handle.Container = container;
        handle.DrawLines = true;
        handle.Accroche(&object);
        // The press at (10, 10) and the move to (30, 15) shift the label by (20, 5), from (20, 20)
        // to (40, 25).
        QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&handle, &move);
        ASSERT_NE(handle.Overlay(), nullptr);
        // Guides over the container itself; otherwise the rubber band over the handle's parent,
        // which here is the same widget, drawn as a rectangle.
        EXPECT_EQ(handle.Overlay()->parentWidget(), container);
        EXPECT_EQ(handle.RubberBand(), QRect(40, 25, 50, 20));
        // Grabbing the container renders its children too, so the overlay's drawing is in the
        // picture.
        const QImage picture = container->grab().toImage();
        int dark = 0; // along the left guide, well below the rectangle
        for (int y = 100; y < 190; ++y)
            dark += qGray(picture.pixel(40, y)) < 100;
        // Column 40 is the rectangle's left edge, and rows 100 to 189 lie well under its bottom at
        // 45. Dark pixels there can come from a guide line but not from the rectangle, and they
        // are expected just for the extended panel.
        EXPECT_EQ(dark > 0, extended);
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_FALSE(handle.Overlay()->isVisible());
        EXPECT_EQ(object.pos(), QPoint(40, 25));
    }
}

TEST(ColorBtn, DefaultCancelAndAcceleratorKeys) {
    QDialog dialog;
    TColorBtn ok(&dialog), cancel(&dialog), other(&dialog);
    ok.SetCaption(QStringLiteral("&Valider"));
    ok.SetDefault(true);
    cancel.SetCaption(QStringLiteral("Annuler"));
    cancel.SetCancel(true);
    other.SetCaption(QStringLiteral("&Défaut"));
    other.move(0, 30);
    EXPECT_EQ(other.FindAccelerator(), QChar(u'D'));
    int clicks[3] = {0, 0, 0};
    QObject::connect(&ok, &TColorBtn::clicked, [&] { ++clicks[0]; });
    QObject::connect(&cancel, &TColorBtn::clicked, [&] { ++clicks[1]; });
    QObject::connect(&other, &TColorBtn::clicked, [&] { ++clicks[2]; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The keys are sent to the dialog, not to a button, so each click counted shows that the key
    // found its button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[2], 1);
    // A disabled button must not answer its accelerator: the count stays at 1.
    other.setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(clicks[2], 1);
}
