/*
 * Exercises the widgets without user input: each test builds its controls on the stack, drives
 * them by direct calls and checks the state they report. The button and grid tests run as
 * sequences, where a step starts from the state left by the one before, so reordering lines
 * changes the expected values. Two tests show their form first, because visibility and closing
 * mean nothing on a hidden window.
 */
#include "CMEnable.h"
#include "ContStatusBar.h"
#include "ImgBtn.h"
#include "UExtStringGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace querydesk;

TEST(WidgetKit, PictureButtonFramesFromAStrip) {
    // Five frames of 100 x 25, each its own colour.
    QImage strip(500, 25, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    {
        QPainter g(&strip);
        for (int f = 0; f < 5; ++f)
            g.fillRect(f * 100, 0, 100, 25, colours[f]);
    }
    QWidget form;
    commun::TImgBtn b(&form);
    b.Transparent = false;
    b.SetAutoSize(true);
    b.SetBitmaps(strip);
    // With auto-size on, the button takes the size of one frame, not of the strip: 500 / 5 = 100
    // wide and 25 high.
    EXPECT_EQ(b.size(), QSize(100, 25));
    struct Case {
        const char* what;
        bool enabled, selected;
        int expectedState;
        // The state number is not the frame index: state 4 shows yellow, the fourth frame (index
        // 3), while states 0 and 2 match their own index.
        QColor frame;
    } cases[] = {
        {"normal", true, false, 0, Qt::red},
        {"selected", true, true, 4, Qt::yellow},
        {"disabled", false, false, 2, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.SetEnabled(c.enabled);
        b.SetSelected(c.selected);
        EXPECT_EQ(b.State(), c.expectedState);
        EXPECT_EQ(QColor(b.GetFrame().pixel(50, 12)), c.frame);
    }
    // The last case left the button disabled, so it is enabled again before the keyboard click
    // below.
    b.SetEnabled(true);
    b.SetSelected(false);
    // Accelerators: the letter after the first "&", none after a final one.
    EXPECT_EQ(commun::TImgBtn::FindAccelerator("Se &connecter"), QChar('C'));
    EXPECT_TRUE(commun::TImgBtn::FindAccelerator("Fin&").isNull());
    int clicks = 0;
    QObject::connect(&b, &commun::TImgBtn::clicked, [&] { ++clicks; });
    b.SetCaption("Se &connecter");
    // Alt+C matches the letter marked in the caption. The key is reported as handled and goes
    // through the same clicked signal as the mouse, once.
    EXPECT_TRUE(b.DialogKey(Qt::Key_C, Qt::AltModifier));
    EXPECT_EQ(clicks, 1);
    // Grey paint: 0.3 x (b + g + r) in every channel.
    QImage one(1, 1, QImage::Format_RGB32);
    one.setPixel(0, 0, qRgb(100, 50, 10));
    // 0.3 x (10 + 50 + 100) = 48.
    EXPECT_EQ(QColor(commun::TImgBtn::GrayScale(one).pixel(0, 0)), QColor(48, 48, 48));
}

TEST(WidgetKit, OlderButtonVariant) {
    struct Case {
        bool older;
        int closedWith; // -1: the dialog stays open
        int stateAfterDown;
    } cases[] = {{false, 1, 3}, {true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.older);
        QDialog form;
        commun::TImgBtn b(&form);
        b.OlderVariant = c.older;
        b.SetBitmaps(commun::TImgBtn::DefaultStrip(QSize(100, 25)));
        b.ModalResult = 1;
        form.show();
        b.SetDown(true); // the older button stores it without a new state
        EXPECT_TRUE(b.Down());
        EXPECT_EQ(b.State(), c.stateAfterDown);
        b.Click();
        // A ModalResult of 1 closes the newer button's dialog with that result; with the older
        // variant the click leaves the dialog open, which the test encodes as -1.
        EXPECT_EQ(form.isVisible() ? -1 : form.result(), c.closedWith);
    }
}

TEST(WidgetKit, GridKeepsAnEmptyRowAndAsksFirst) {
    TExtStringGrid grid;
    grid.setColumnCount(2);
    ASSERT_EQ(grid.rowCount(), 1);
    // Arguments are column, then row. The row count goes 1, 2, 3 as the last row is entered twice,
    // then back to 2 on the way up.
    EXPECT_TRUE(grid.SelectCell(0, 0)); // entering the last row appends an empty one
    EXPECT_EQ(grid.rowCount(), 2);
    grid.SetCell(1, 0, "x");
    EXPECT_TRUE(grid.SelectCell(0, 1));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(grid.SelectCell(0, 0)); // moving up drops the empty last row, one per move
    EXPECT_EQ(grid.rowCount(), 2);

    bool entered = false;
    grid.OnCellExit = [](QObject*, int, int, bool& cont) { cont = false; };
    grid.OnCellEnter = [&](QObject*, int, int, bool&) { entered = true; };
    // The exit handler of the cell being left runs first. Once it clears cont, the move is
    // refused, the enter handler is not called and LastRow keeps its old value.
    EXPECT_FALSE(grid.SelectCell(1, 1));
    EXPECT_FALSE(entered);
    EXPECT_EQ(grid.LastRow, 0);
    grid.OnCellExit = nullptr;

    grid.SetAsString("a,b,c");
    // Three values over two columns fill row 0 and begin row 1, whose second cell stays empty.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 1), "c");
    EXPECT_EQ(grid.Cell(1, 1), "");
    EXPECT_EQ(grid.AsString(), "a,b"); // the incomplete row is dropped
    // AsString() is not a pure read: it removes the incomplete row from the grid itself, so the
    // count falls from 2 to 1.
    EXPECT_EQ(grid.rowCount(), 1);
    grid.SetCell(0, 0, "deux mots");
    EXPECT_EQ(grid.AsString(), "\"deux mots\",b");
    grid.SetAsString(grid.AsString());
    EXPECT_EQ(grid.Cell(0, 0), "deux mots");
    grid.SetAsString("");
    EXPECT_EQ(grid.rowCount(), 1);
    // A doubled quote inside quotes gives one quote, and a space outside quotes separates values
    // just as a comma does.
    EXPECT_EQ(SplitCommaText("\"a \"\"b\"\"\",c d"), QStringList({"a \"b\"", "c", "d"}));
}

TEST(WidgetKit, ControlGroups) {
    QWidget form;
    auto* txt = new QLineEdit(&form);
    auto* txt2 = new QLineEdit(&form);
    auto* label = new QLabel(&form);
    TCMEnabler grp;
    grp.Add(txt, "Grp1|GrpTXT");
    grp.Add(txt2, "GrpInterval|GrpTXTX|Grp2");
    grp.Add(label, "");
    form.show();
    grp.HideAll();
    EXPECT_FALSE(txt->isVisible() || txt2->isVisible() || label->isVisible());
    // Group names are compared whole between the bars and without regard to case, so "grptxt"
    // finds "GrpTXT".
    grp.ShowGroup("grptxt");
    EXPECT_TRUE(txt->isVisible());
    EXPECT_FALSE(txt2->isVisible()) << "GrpTXTX is another group";
    EXPECT_FALSE(label->isVisible()) << "no group name, no group";
    grp.UseDisableColor = true;
    // Read before disabling, to prove that the control's own colour comes back and not a default
    // one.
    const QColor own = txt->palette().color(QPalette::Active, txt->backgroundRole());
    grp.SetAllEnabled(false);
    EXPECT_FALSE(txt->isEnabled());
    EXPECT_EQ(txt->palette().color(QPalette::Active, txt->backgroundRole()), QColor(192, 192, 192));
    grp.SetAllEnabled(true);
    EXPECT_EQ(txt->palette().color(QPalette::Active, txt->backgroundRole()), own);
    delete txt2; // a removed control leaves its items
    grp.ShowGroup("Grp2");
    // Three controls were added; deleting one leaves two items, and ShowGroup must not reach the
    // deleted one.
    EXPECT_EQ(grp.ActionItems.size(), 2u);
    EXPECT_EQ(TCMEnablerItem{}.DisplayName(), "UnAssigned!");

    TContStatusBar bar;
    auto* arrow = new QLabel(">");
    bar.AddControl(arrow, 24);
    // The label is created without a parent, so the bar must adopt it, which also settles who
    // deletes it.
    EXPECT_EQ(arrow->parentWidget() != nullptr, true);
    EXPECT_EQ(arrow->width(), 24);
}
