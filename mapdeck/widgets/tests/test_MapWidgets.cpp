// The control's own widgets: navigation widget, nine-slice drawer, picture buttons, the small
// dialogs and the help text; the layout of SetSize and the on-map buttons; the zoom slider.
#include "MapInteractionFixture.h"

#include "FormDatePicker.h"
#include "FormMiniMap.h"
#include "PNGComponents.h"
#include "UMapControl.h"
#include "UMapResources.h"
#include "UPNGDrawer.h"
#include "UUserContext.h"
#include "formHelp.h"
#include "formRotate.h"

#include <QLineEdit>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <cmath>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Sends a mouse event straight to the widget and returns once it is handled. Qt separates the
// button that caused an event from the buttons held during it: a move has no causing button, so a
// drag is a move with held set to the left button, and a release is sent with held empty.
void pressAt(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::LeftButton,
             QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The vertical layout adds up from the top: the plus button starts at 58 and is 24 high, so the
// bar starts at 82. The minus button takes the last 24 of the 227 pixels, from 203, which leaves
// the bar 203 - 82 = 121.
TEST(NavigationWidget, LayoutAndThumb) {
    TMapControl c;
    c.resize(59, 227);
    c.show();
    EXPECT_EQ(c.width(), 56) << "the width is held at 56";
    EXPECT_EQ(c.plusRect(), QRect(17, 58, 24, 24));
    EXPECT_EQ(c.minusRect(), QRect(17, 203, 24, 24));
    EXPECT_EQ(c.barRect(), QRect(17, 82, 24, 121)); // from 82 to 203
    EXPECT_EQ(c.minThumb(), 82);
    EXPECT_EQ(c.maxThumb(), 193);
    struct Case {
        int min, max, position, thumb;
    } cases[] = {
        {0, 100, 0, 193}, {0, 100, 100, 82}, {0, 10, 5, 137}, {0, 4, 1, 165}, {0, 8, 3, 151}};
    for (const Case& t : cases) {
        // SetMax refuses a value that does not lie above Min, as the next test shows with 0.
        // Lowering Min far down first lets the new maximum in whatever the previous row left
        // behind.
        c.SetMin(-1000);
        c.SetMax(t.max);
        c.SetMin(t.min);
        c.SetPosition(t.position);
        // 111 * 1/4 = 27.75 -> 28; 111 * 3/8 = 41.625 -> 42; 111 / 2 = 55.5 -> 56 (halves to even)
        EXPECT_EQ(c.thumbPos(), t.thumb) << t.max << "/" << t.position;
        EXPECT_EQ(c.thumbRect(), QRect(19, t.thumb, 21, 13));
    }
}

// Follows one widget through a chain of states, so the order of the steps matters. The recorded
// changes are cleared after each setup by SetPosition, leaving only what the step under test
// reports.
TEST(NavigationWidget, RangeEventsAndClicks) {
    TMapControl c;
    c.resize(59, 227);
    c.show();
    QList<int> changes;
    QList<TDirection> arrows;
    c.OnPositionChanged = [&](TMapControl*, int v) { changes << v; };
    c.SetMax(10);
    c.SetPosition(10);
    changes.clear();
    pressAt(&c, c.plusRect().center());
    EXPECT_TRUE(changes.isEmpty()) << "already at the top";
    pressAt(&c, c.minusRect().center());
    // The minus button takes one step from 10 to 9 and reports it once.
    EXPECT_EQ(changes, QList<int>{9});
    c.SetMax(0); // refused: Min is 0
    EXPECT_EQ(c.Max(), 10);
    c.SetPosition(8);
    changes.clear();
    c.SetMax(5);
    EXPECT_EQ(c.Position(), 5);
    // The lowered position is placed, not reported: SetMax does not raise the event.
    EXPECT_TRUE(changes.isEmpty());
    // Dragging along the bar moves the position; moving without a button does not.
    c.SetMax(100);
    c.SetPosition(0);
    // The top of the bar stands for the maximum, so a drag to y 82 gives 100. The move to 193 that
    // follows would give 0 if it counted without a held button.
    pressAt(&c, QPoint(25, 82), Qt::LeftButton, QEvent::MouseMove);
    EXPECT_EQ(c.Position(), 100);
    pressAt(&c, QPoint(25, 193), Qt::NoButton, QEvent::MouseMove);
    EXPECT_EQ(c.Position(), 100);
    // Arrows only with a handler.
    pressAt(&c, QPoint(29, 10));
    // The press before this had no handler to call and must leave no trace: the final list holds
    // just the two presses that come after.
    c.OnDirectionClick = [&](TMapControl*, TDirection d) { arrows << d; };
    pressAt(&c, QPoint(29, 10));
    pressAt(&c, QPoint(10, 28));
    EXPECT_EQ(arrows, (QList<TDirection>{TDirection::North, TDirection::West}));
    for (TSysPng p : {spMCMinusButton, spMCPlusButton, spMCBar, spMCThumb, spMCDirections})
        EXPECT_FALSE(sysPng(p).isNull()) << int(p);
    EXPECT_EQ(sysPng(spMCDirections).size(), QSize(59, 58));
    EXPECT_EQ(sysPng(spMCThumb).size(), QSize(21, 13));
    EXPECT_EQ(sysPng(spMCBar).size(), QSize(24, 1));
}

// Cuts a picture into four corners of fixed size and edges and a centre that grow. With insets of
// 1, a 10 x 10 picture leaves 10 - 1 - 1 = 8 pixels between the corners.
TEST(PngDrawer, NineSliceCutsRepeatAndRatio) {
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // One red pixel in the corner tells the top left slice from its green neighbours.
    picture.setPixelColor(0, 0, Qt::red);
    TPNGDrawer d;
    d.SetPicture(picture);
    EXPECT_FALSE(d.usesEdgeInsets());
    d.SetEdgeInsets(1, 1, 1, 1);
    EXPECT_EQ(d.fixedSlice(TPNGDrawer::TopLeft).size(), QSize(1, 1));
    EXPECT_EQ(d.fixedSlice(TPNGDrawer::TopLeft).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(d.sizableSlice(TPNGDrawer::TopEdge).size(), QSize(8, 1));
    EXPECT_EQ(d.sizableSlice(TPNGDrawer::LeftEdge).size(), QSize(1, 8));
    EXPECT_EQ(d.sizableSlice(TPNGDrawer::Centre).size(), QSize(8, 8));
    // Insets larger than the picture keep slices of one pixel.
    d.SetEdgeInsets(6, 6, 6, 6);
    // Insets of 6 on both sides of 10 pixels would leave 10 - 12 = -2 for the centre.
    EXPECT_EQ(d.sizableSlice(TPNGDrawer::Centre).size(), QSize(1, 1));
    d.SetEdgeInsets(0, 0, 0, 0);
    EXPECT_FALSE(d.usesEdgeInsets());
    EXPECT_TRUE(d.fixedSlice(TPNGDrawer::TopLeft).isNull());

    // Repeat: a top edge of 8 whose first column is blue tiles a part of 20 three times.
    QImage strip(10, 3, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    // Column 1 is the first one right of the left corner, so it opens the top edge and marks where
    // a tile begins.
    strip.setPixelColor(1, 0, Qt::blue);
    d.SetPicture(strip);
    d.SetEdgeInsets(1, 1, 1, 1);
    d.SetResizeMode(rmRepeat);
    QImage canvas(22, 3, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        d.Draw(p, canvas.rect());
    }
    // Between corners of one pixel the canvas of 22 leaves 20 for the edge. Tiles of 8 start at 1,
    // 9 and 17, and the last is cut to 4 pixels, ending at 20.
    for (int x : {1, 9, 17})
        EXPECT_EQ(canvas.pixelColor(x, 0), QColor(Qt::blue)) << x;
    EXPECT_EQ(canvas.pixelColor(21, 0), QColor(Qt::white)) << "right corner";
    // Ratio 2 doubles the corners when drawing; the slices stay.
    d.SetResizeMode(rmStretch);
    d.SetResizeRatio(2);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        d.Draw(p, canvas.rect());
    }
    EXPECT_EQ(d.fixedSlice(TPNGDrawer::TopLeft).size(), QSize(1, 1));
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::white)) << "corner two pixels wide";
    // The drawer throws for an unknown resource name, whereas TPNGBtn in the next test just stays
    // without a picture.
    EXPECT_THROW(d.SetResourceName(QStringLiteral("ABSENT")), std::runtime_error);
    d.SetResourceName(QStringLiteral("PNGPANELFRAME"));
    EXPECT_EQ(d.Picture().size(), QSize(16, 16));
}

// Covers the picture strip, the exclusive groups and the caption's hot key. The states lie side by
// side in one image, and a button takes the size of a single cell, here 20 x 25.
TEST(PictureButton, StripStatesGroupsAndHotKey) {
    QWidget form;
    form.show();
    TPNGBtn b(&form);
    b.SetButtonStyle(bsGraphic);
    b.SetResourceName(QStringLiteral("PNGBTNCLOSE"));
    ASSERT_TRUE(b.HasPicture());
    EXPECT_EQ(b.etatRect(), QRect(0, 0, 20, 25));
    const QImage strip = libraryPng(QStringLiteral("PNGBTNCLOSE"));
    // The rows act on the same button one after the other, so the last one has to enable it again
    // before selecting it.
    struct Case {
        const char* name;
        std::function<void()> apply;
        TButtonState state;
    } cases[] = {
        {"normal", [] {}, bsNormal},
        {"disabled", [&] { b.setEnabled(false); }, bsDisabled},
        {"selected",
         [&] {
             b.setEnabled(true);
             b.SetSelected(true);
         },
         bsSelected},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(b.State(), c.state) << c.name;
        // The value of the state is also the cell's index in the strip: state n is cut out at x =
        // n * 20.
        EXPECT_EQ(b.stateToDraw(), strip.copy(int(c.state) * 20, 0, 20, 25)) << c.name;
    }
    TPNGBtn absent(&form);
    absent.SetResourceName(QStringLiteral("ABSENT"));
    EXPECT_FALSE(absent.HasPicture());

    TPNGBtn one(&form), two(&form);
    one.SetGroupIndex(1);
    two.SetGroupIndex(1);
    one.SetDown(true);
    two.SetDown(true);
    // Pressing one button of a group releases the other, so the group never has both down.
    EXPECT_FALSE(one.Down());
    EXPECT_TRUE(two.Down());
    two.SetDown(false);
    EXPECT_TRUE(two.Down()) << "AllowAllUp false keeps it down";
    TPNGBtn alone(&form);
    // Without SetGroupIndex a button belongs to no group and cannot stay down.
    alone.SetDown(true);
    EXPECT_FALSE(alone.Down()) << "outside a group";

    TPNGBtn print(&form);
    int clicks = 0;
    print.OnClick = [&](TPNGBtn*) { ++clicks; };
    // A child created after its parent was shown stays hidden until it is shown itself.
    print.show();
    print.SetCaption(QStringLiteral("&Imprimer"));
    EXPECT_EQ(print.HotKey(), QChar(u'I'));
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
    // The key goes to the form, not to the button: the button has to notice the Alt combinations
    // that reach its parent.
    QApplication::sendEvent(&form, &alt);
    EXPECT_EQ(clicks, 1);
    // An ampersand at the end has no letter after it, so there is no hot key.
    print.SetCaption(QStringLiteral("Fin&"));
    EXPECT_TRUE(print.HotKey().isNull());
}

// Calls the filter directly, without a dialog or key events. The after column shows what acceptKey
// does to the text: a selection is emptied before the digit is tried, and the digit itself is
// never added, so 36 selected with 5 typed leaves an empty text.
TEST(SmallDialogs, RotationKeyFilter) {
    struct Case {
        const char* text;
        bool selected;
        char ch;
        bool passes;
        const char* after;
    } cases[] = {
        {"36", false, '1', false, "36"}, {"36", false, '0', true, "36"},
        {"36", true, '5', true, ""},     {"3", false, '.', false, "3"},
        {"3", false, 'a', false, "3"},   {"36", false, '\b', true, "36"},
        {"", false, '9', true, ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TFrmRotateSelect::acceptKey(text, c.selected, QChar::fromLatin1(c.ch)), c.passes)
            << c.text << c.ch;
        EXPECT_EQ(text, QString::fromLatin1(c.after));
    }
    TFrmRotateSelect form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Rotation de la carte"));
    EXPECT_EQ(form.Edit1->maxLength(), 3);
}

// The work mode adds three entries to the usual eight, whichever key layout is used. The selecting
// gesture needs the Alt key in layout 1 and a plain click in the other layout, while layout 1 pans
// with a plain click.
TEST(SmallDialogs, HelpTextsByLayoutAndWorkMode) {
    TfrmHelp help;
    help.initHelp(0, false);
    EXPECT_EQ(help.titles().size(), 8);
    const QString other = help.editText->toPlainText();
    EXPECT_TRUE(other.startsWith(QStringLiteral("Aide sur les fonctions cartographiques\n")));
    EXPECT_TRUE(other.contains(QStringLiteral(
        "- Sélectionner un ou plusieurs emplacement(s) : cliquer sur un emplacement")));
    // The same window is filled a second time; a count of 11 rather than 19 shows that the earlier
    // entries were replaced.
    help.initHelp(1, true);
    EXPECT_EQ(help.titles().size(), 11);
    const QString one = help.editText->toPlainText();
    EXPECT_TRUE(one.contains(QStringLiteral(
        "- Sélectionner un ou plusieurs emplacement(s) : enfoncer la touche <Alt>")));
    EXPECT_TRUE(one.contains(QStringLiteral("en maintenant la touche <Alt> enfoncée")));
    EXPECT_TRUE(one.contains(QStringLiteral("- Déplacer la carte : cliquer sur une zone")));
}

// Checks the widgets' places for a wide, a narrow, a low and a tiny window. The controls are
// switched on first, since controlWidget gives null for one that is absent.
TEST(MapControls, SetSizePlacesTheWidgets) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    for (int id : {1, 3, 6, 7, 8})
        m.control.setControl(id, true);
    // At width 900 the right-hand row stands at 900 - 60, - 90, - 120 and - 150. At width 50 those
    // places would be negative, so the buttons stop at 8, the navigation widget at 10 and the
    // scale at 0. At height 600 the navigation widget is centred, (600 - 227) / 2 = 186 rounded
    // down; at 300 it starts at 50 and is 240 high, and at 30 its height stops at 0.
    struct Case {
        int w, h;
        int scaleLeft, printLeft, updateLeft, helpLeft, tipLeft, navLeft, navTop, navHeight,
            reduceTop;
    } cases[] = {
        {50, 600, 0, 8, 8, 8, 8, 10, 186, 227, 560},
        {900, 300, 700, 840, 810, 780, 750, 840, 50, 240, 260},
        {900, 600, 700, 840, 810, 780, 750, 840, 186, 227, 560},
        {900, 30, 700, 840, 810, 780, 750, 840, 50, 0, 8},
    };
    for (const Case& c : cases) {
        m.control.SetSize(c.w, c.h, 0, 0);
        const auto* nav = m.control.navigationWidget();
        EXPECT_EQ(nav->geometry(), QRect(c.navLeft, c.navTop, 56, c.navHeight))
            << c.w << "x" << c.h;
        EXPECT_EQ(m.control.controlWidget(3)->x(), c.printLeft) << c.w;
        EXPECT_EQ(m.control.controlWidget(8)->x(), c.updateLeft) << c.w;
        EXPECT_EQ(m.control.controlWidget(6)->x(), c.helpLeft) << c.w;
        EXPECT_EQ(m.control.controlWidget(7)->x(), c.tipLeft) << c.w;
        EXPECT_EQ(m.control.controlWidget(1)->pos(), QPoint(8, c.reduceTop)) << c.h;
        const QWidget* scale =
            m.control.panel()->findChild<QWidget*>(QStringLiteral("ScaleComponent"));
        EXPECT_EQ(scale->x(), c.scaleLeft) << c.w;
    }
}

// The scale bar's end label and the navigation pad show whole, inside the control, whatever
// the window's width.
TEST(MapControls, ScaleLabelAndNavigationPadShowWhole) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // The conversion gives the pixels an alpha channel that can be read below.
    const QImage pad = sysPng(spMCDirections).convertToFormat(QImage::Format_ARGB32);
    auto* scale =
        m.control.panel()->findChild<gis::TGIS_ControlScale*>(QStringLiteral("ScaleComponent"));
    ASSERT_TRUE(scale);
    for (int w : {420, 900, 1100, 1600}) {
        m.control.SetSize(w, 700, 0, 0);
        const QRect inside = m.control.panel()->rect();
        // The pad picture is 59 wide and the widget 56, so columns 56 to 58 are cut off when it is
        // drawn. They have to be fully transparent for the pad to look whole.
        const auto* nav = m.control.navigationWidget();
        EXPECT_TRUE(inside.contains(nav->geometry())) << w << ": " << nav->geometry().right();
        EXPECT_TRUE(inside.contains(scale->geometry())) << w << ": " << scale->geometry().right();
        // The pad drawn at its own size: nothing of it beyond the widget's width.
        for (int x = nav->width(); x < pad.width(); ++x)
            for (int y = 0; y < pad.height(); ++y)
                ASSERT_EQ(qAlpha(pad.pixel(x, y)), 0) << "pad cut at " << x << "," << y;
    }
    // Every bar length, its end label included, fits the scale widget.
    for (double n = 50; n < 2e6; n *= 1.37) {
        // The factor of 1.37 walks from 1/50 up to about 1/1,600,000 in 34 uneven steps, which
        // brings up bars and labels of many different lengths.
        const QRect drawn = scale->PrintWmf(1.0 / n, scale->GIS()->PixelsPerInch()).boundingRect();
        EXPECT_TRUE(QRect(QPoint(0, 0), scale->size()).contains(drawn))
            << "1/" << n << ": " << drawn.left() << ".." << drawn.right();
    }
}

// Presses the on-map buttons and checks which notice the host gets and which id is remembered as
// the last click; -1 stands for none so far.
TEST(MapControls, ButtonsNoticesAndRemoval) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.control.getClickedControl(), -1);
    for (int id : {1, 2, 3, 4, 6, 7, 8})
        m.control.setControl(id, true);
    // The press and the release go to the same point inside the button, which makes a complete
    // click.
    auto press = [&](int id) {
        QWidget* b = m.control.controlWidget(id);
        pressAt(b, QPoint(5, 5));
        pressAt(b, QPoint(5, 5), Qt::NoButton, QEvent::MouseButtonRelease);
    };
    press(3);
    EXPECT_EQ(m.control.getClickedControl(), 3);
    EXPECT_EQ(m.of(7031).size(), 1);
    press(6);
    EXPECT_EQ(m.of(7038).size(), 1);
    EXPECT_EQ(m.control.getClickedControl(), 3) << "help leaves the last id";
    press(7);
    EXPECT_TRUE(m.control.helpForm()->isVisible());
    EXPECT_EQ(m.control.helpForm()->titles().size(), 8);
    m.control.helpForm()->hide();
    // The cemetery list shows the name and carries the code.
    auto* list = qobject_cast<QComboBox*>(m.control.controlWidget(4));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentData().toString(), QStringLiteral("CIM1"));
    // Switching on a control that is already there must not build a second one, so a single combo
    // box is found afterwards.
    m.control.setControl(4, true);
    EXPECT_EQ(m.control.viewer()->findChildren<QComboBox*>().size(), 1);
    // Every control can be taken away again.
    for (int id : {1, 2, 3, 4, 6, 7, 8}) {
        m.control.setControl(id, false);
        QApplication::processEvents();
        // The pointer must be null again after the removal, since callers use it to tell whether a
        // control exists.
        EXPECT_EQ(m.control.controlWidget(id), nullptr) << id;
    }
    // The ids 0 and 5 are not among those used above. These two calls expect no result; they only
    // have to return without harm.
    m.control.setControl(0, true);
    m.control.setControl(5, false);
}

// The setting holds a word where a layout number is expected. The help must then match what the
// mouse really does, and that is the sentence the help test finds with layout 1.
TEST(MapControls, HelpOfAKeyModeThatIsNoNumber) {
    LoadedMap m(QStringLiteral("TOUCHES_MODE=souris"));
    ASSERT_TRUE(m.loaded);
    m.control.tipClick();
    // The mouse pans with the plain button for such a value: the help says so.
    EXPECT_TRUE(m.control.helpForm()->editText->toPlainText().contains(
        QStringLiteral("- Déplacer la carte : cliquer sur une zone")));
}

// A slider step multiplies the zoom by 1.25, counted from maxZoom at position 0. Despite its name,
// maxZoom is thus the lower end of the slider's range.
TEST(MapControls, ZoomSliderFactors) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TQrvMainControl& c = m.control;
    ASSERT_GT(c.maxZoom(), 0);
    ASSERT_GT(c.maxZoomCursor(), 0);
    gis::TGIS_ViewerWnd* v = m.viewer();
    v->SetZoom(c.maxZoom());
    c.syncZoomSlider();
    EXPECT_EQ(c.navigationWidget()->Position(), 0);
    c.zoomSliderChange(2);
    // Two steps up give 1.25 * 1.25 = 1.5625.
    EXPECT_NEAR(v->Zoom() / c.maxZoom(), 1.5625, 1e-9);
    const double z2 = v->Zoom();
    c.zoomSliderChange(5);
    // The factor depends on the distance from the previous position: from 2 to 5 it is 1.25 to the
    // third power, 1.953125. Going back from 5 to 2 divides by the same number, which is 0.512.
    EXPECT_NEAR(v->Zoom() / z2, 1.953125, 1e-9);
    const double z5 = v->Zoom();
    c.zoomSliderChange(2);
    EXPECT_NEAR(v->Zoom() / z5, 0.512, 1e-9);
    EXPECT_EQ(c.navigationWidget()->Position(), 2);
    // Syncing puts the widget on the step the zoom has passed.
    v->SetZoom(c.maxZoom() * 1.25 * 1.25 * 1.1);
    c.syncZoomSlider();
    // The zoom is 1.71875 times maxZoom, between 1.5625 at step 2 and 1.953125 at step 3, and the
    // widget takes the upper step.
    EXPECT_EQ(c.navigationWidget()->Position(), 3);
    // Below the cemetery's zoom the slider gives the cemetery's zoom.
    v->SetZoom(c.maxZoom() / 2);
    c.zoomSliderChange(c.navigationWidget()->Position() + 1);
    // One step up from half of maxZoom would give 0.625 of it by the usual factor; the result must
    // be maxZoom itself.
    EXPECT_DOUBLE_EQ(v->Zoom(), c.maxZoom());
}

// Runs the menu command with a scripted dialog and checks the message box and the stored rotation.
// The number 370 is out of range but brings no box, while an empty text and 4a, which are no
// numbers, do.
TEST(MapControls, RotationDialogValues) {
    struct Case {
        const char* text;
        bool box;
        bool applied;
    } cases[] = {{"370", false, false},
                 {"", true, false},
                 {"4a", true, false},
                 {"0", false, true},
                 {"360", false, true}};
    for (const Case& t : cases) {
        // A new map for each row keeps the boxes and the stored rotation of one row out of the
        // next.
        LoadedMap m;
        ASSERT_TRUE(m.loaded);
        // The runner stands in for showing the dialog and waiting for the user. It sets the text
        // directly, so the key filter is not asked and values that could not be typed still reach
        // the command.
        m.control.modalRunner = [&](QDialog* d) {
            if (auto* r = dynamic_cast<TFrmRotateSelect*>(d))
                r->Edit1->setText(QString::fromLatin1(t.text));
            return int(QDialog::Accepted);
        };
        m.control.rotateMenuClick();
        EXPECT_EQ(!m.boxes.texts().isEmpty(), t.box) << t.text;
        if (t.box) {
            EXPECT_EQ(m.boxes.texts().first(),
                      QStringLiteral("Veuillez saisir un nombre compris entre 0 et 360"));
        }
        const int stored = m.control.context()->getRotationForCemetery(QStringLiteral("CIM1"));
        EXPECT_EQ(stored == QString::fromLatin1(t.text).toInt() && t.applied, t.applied) << t.text;
    }
}

// Opens the small map from the popup menu, compares its rectangle with the main view, then moves
// first the rectangle and then the main map with the pointer.
TEST(MapControls, MiniMapOpensOnTheCemeteryAndFollowsTheSelection) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QAction* item = nullptr;
    for (QAction* a : m.control.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("mini_map"))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    TfrmMiniMap* mini = m.control.miniMap();
    ASSERT_TRUE(mini->isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(mini->windowTitle(), QStringLiteral("Mini Carte"));
    EXPECT_NE(mini->layer(QStringLiteral("CIMETIERE")), nullptr);
    EXPECT_NE(mini->layer(QStringLiteral("minimap_rect")), nullptr);
    // The rectangle is the main view.
    gis::TGIS_Extent view = m.viewer()->VisibleExtent();
    ASSERT_NE(mini->rectangle(), nullptr);
    EXPECT_DOUBLE_EQ(mini->rectangle()->Extent().XMin, view.XMin);
    // Ctrl moves the rectangle without a button; Shift as well moves the main map (closer in,
    // so that the cemetery's frame leaves room).
    for (int i = 0; i < 4; ++i)
        m.control.ZoomIn();
    m.viewer()->Refresh();
    // The small map's rectangle follows the main view when that has been painted, so the handler
    // is called here before the two are compared again.
    m.control.GISAfterPaint();
    view = m.viewer()->VisibleExtent();
    // The main map's centre in the small map's pixels is the starting point, so 20 pixels to the
    // right is a real move to the east.
    const QPoint centre = mini->GIS_Mini->MapToScreen(m.viewer()->Center());
    mini->GIS_MiniMouseMove(Qt::ControlModifier, centre.x() + 20, centre.y());
    EXPECT_GT(mini->rectangle()->Extent().XMin, view.XMin);
    // With Ctrl alone only the rectangle moves; the main map's centre must still be the one read
    // before.
    EXPECT_DOUBLE_EQ(m.viewer()->Center().X, view.center().X);
    mini->GIS_MiniMouseMove(Qt::ControlModifier | Qt::ShiftModifier, centre.x() + 20, centre.y());
    EXPECT_GT(m.viewer()->Center().X, view.center().X);
    item->trigger();
    EXPECT_FALSE(mini->isVisible());
}

// While places are selected, the small map marks their divisions and hides the rectangle of the
// view; the rectangle returns when the selection is gone.
TEST(MapControls, MiniMapShowsTheDivisionsOfTheSelection) {
    LoadedMap m({}, addMiniMapLayer);
    ASSERT_TRUE(m.loaded);
    m.click(m.at(QStringLiteral("CIM1/A/1")));
    // Shift adds to the selection. The two places lie in divisions A and B, so two divisions have
    // to be marked.
    m.click(m.at(QStringLiteral("CIM1/B/1")), Qt::ShiftModifier);
    for (QAction* a : m.control.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("mini_map"))
            a->trigger();
    TfrmMiniMap* mini = m.control.miniMap();
    const auto divisions = mini->layer(QStringLiteral("DECOUP1_MINIMAP"));
    ASSERT_NE(divisions, nullptr);
    int selected = 0;
    for (const auto& s : divisions->Items())
        selected += s->IsSelected();
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(mini->layer(QStringLiteral("minimap_rect"))->Visible());
    // Without a selection the rectangle of the view comes back.
    m.control.deselectAll();
    m.control.GISAfterPaint();
    EXPECT_TRUE(mini->layer(QStringLiteral("minimap_rect"))->Visible());
    // A double click on a division frames the main map on it.
    const auto division = mini->layer(QStringLiteral("DECOUP1"))->Items().front().get();
    const QPoint p = mini->GIS_Mini->MapToScreen(division->Centroid());
    // The test's own clock replaces real time, so the gap between the two clicks is exactly 500
    // however slowly the test runs.
    qint64 t = 1000;
    mini->clock = [&] { return t; };
    mini->GIS_MiniMouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    mini->GIS_MiniMouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    t += 500;
    // The second click is one pixel off, which must still count as a double click.
    mini->GIS_MiniMouseDown(Qt::LeftButton, Qt::NoModifier, p.x() + 1, p.y());
    mini->GIS_MiniMouseUp(Qt::LeftButton, Qt::NoModifier, p.x() + 1, p.y());
    const gis::TGIS_Extent shown = m.viewer()->VisibleExtent();
    const gis::TGIS_Extent d = division->Extent();
    // The division has to lie wholly inside the view, with a small tolerance for rounding. The
    // width check after it rules out a view that contains the division only because it shows far
    // more.
    EXPECT_TRUE(shown.XMin <= d.XMin + 1e-6 && shown.XMax >= d.XMax - 1e-6 &&
                shown.YMin <= d.YMin + 1e-6 && shown.YMax >= d.YMax - 1e-6);
    EXPECT_LT(shown.width(), division->Extent().width() * 2);
}

// A resize asked for while the viewer paints must be put off and carried out later from the event
// loop. The test asks for one from inside a layer's paint handler.
TEST(MapControls, ResizeWaitsWhileTheViewerDraws) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    bool pendingDuringPaint = false, asked = false;
    // A resize asked from inside the drawing of a layer, as a host's handler might.
    const auto outline = m.control.getLayerByType(30)->getLayer();
    auto previous = outline->OnPaintShape;
    outline->OnPaintShape = [&](gis::TGIS_LayerVector*, gis::TGIS_Shape* s) {
        // The handler runs once for each shape, so the flag keeps the request to a single one.
        if (!asked) {
            asked = true;
            m.control.SetSize(700, 500, 10, 10);
            pendingDuringPaint = m.control.resizePending();
        }
        s->Draw();
    };
    // The painting happens inside this call, so the values noted by the handler are ready when it
    // returns.
    m.viewer()->repaint();
    // The handler refers to local variables of this test, so it is taken off the layer before they
    // go out of scope.
    outline->OnPaintShape = previous;
    ASSERT_TRUE(asked);
    EXPECT_TRUE(pendingDuringPaint);
    EXPECT_EQ(m.viewer()->width(), 900) << "not resized while drawing";
    // Running the waiting events carries out the postponed resize, after which the panel has the
    // position and size asked for.
    QApplication::processEvents();
    EXPECT_FALSE(m.control.resizePending());
    EXPECT_EQ(m.control.panel()->geometry(), QRect(10, 10, 700, 500));
}

// Scripts the date dialog: it must open on the current moment, and the moment chosen in it must
// reach the control and the menu caption.
TEST(MapControls, ReferenceDateDialog) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QDateTime chosen(QDate(2026, 3, 1), QTime(14, 30));
    m.control.modalRunner = [&](QDialog* d) {
        auto* picker = dynamic_cast<TfrmDatePicker*>(d);
        if (!picker)
            return int(QDialog::Rejected);
        // The clock is replaced before show, because the dialog reads it when it opens; set later,
        // it would leave the real date in the fields.
        picker->now = [] { return QDateTime(QDate(2026, 12, 27), QTime(9, 5)); };
        picker->show(); // the dialog starts from now
        EXPECT_EQ(picker->MonthCalendar1->selectedDate(), QDate(2026, 12, 27));
        EXPECT_EQ(picker->DateTimePicker1->time(), QTime(9, 5));
        picker->MonthCalendar1->setSelectedDate(chosen.date());
        picker->DateTimePicker1->setTime(chosen.time());
        picker->BtnValid->click();
        // The result comes from the dialog itself, so the test also proves that the confirm button
        // accepts it.
        return picker->result();
    };
    m.control.referenceDateMenuClick();
    EXPECT_EQ(m.control.getDateReference(), chosen);
    QAction* due = nullptr;
    for (QAction* a : m.control.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("echeance"))
            due = a;
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->text(), QStringLiteral("Echéance au 01/03/2026"));
    // The same moment again changes nothing but the captions stay.
    m.control.referenceDateMenuClick();
    EXPECT_EQ(m.control.getDateReference(), chosen);
}

// Calls the vault panel's handlers directly and checks the notices sent to the host: opening
// passes the codes on as one text joined by semicolons.
TEST(MapControls, VaultPanelNotices) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.onEnfeuOpen(QStringLiteral("V1;V2"));
    EXPECT_EQ(m.lastText(7029), QStringLiteral("V1;V2"));
    m.control.onEnfeuSelect({QStringLiteral("V1")});
    EXPECT_EQ(m.of(7027).size(), 1);
    m.control.onBuildingPrint();
    // Printing from the panel looks to the host like a press of the print button: the same id 3
    // and the same message 7031.
    EXPECT_EQ(m.control.getClickedControl(), 3);
    EXPECT_EQ(m.of(7031).size(), 1);
}

// Triggers three checkable menu commands and checks that the check mark, the map and the saved
// user settings change together. The starting states are read first, so the test does not depend
// on the defaults.
TEST(MapControls, PopupCommandsForLayersSmoothingAndScaleBar) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // Finds an action by its object name or, when the name starts with an equals sign, by its
    // visible text; =Cimetiere thus finds the entry with the caption Cimetiere. It gives null when
    // nothing matches.
    auto find = [&](const QString& name) -> QAction* {
        for (QAction* a : m.control.popupMenu()->findChildren<QAction*>())
            if (a->objectName() == name || (name.startsWith(u'=') && a->text() == name.mid(1)))
                return a;
        return nullptr;
    };
    QAction* smooth = find(QStringLiteral("smooth"));
    ASSERT_NE(smooth, nullptr);
    const bool wasSmooth = smooth->isChecked();
    smooth->trigger();
    EXPECT_EQ(smooth->isChecked(), !wasSmooth);
    // The expected mode is the opposite of the earlier state: smoothing that was on goes back to
    // plain GDI, and smoothing that was off turns GDI+ on.
    EXPECT_EQ(m.viewer()->RenderingMode, wasSmooth ? gis::gisGDI32 : gis::gisGDIPLUS);
    EXPECT_EQ(m.control.context()->getSelectedOPT(QStringLiteral("OPT1")), wasSmooth ? 0 : 1);

    QAction* scale = find(QStringLiteral("scale_visibility"));
    ASSERT_NE(scale, nullptr);
    QWidget* bar = m.control.panel()->findChild<QWidget*>(QStringLiteral("ScaleComponent"));
    const bool shown = scale->isChecked();
    scale->trigger();
    // The scale bar must be in the opposite state to the check mark read before the trigger, and
    // OPT2 stores the new state as 0 or 1.
    EXPECT_EQ(bar->isVisible(), !shown);
    EXPECT_EQ(m.control.context()->getSelectedOPT(QStringLiteral("OPT2")), shown ? 0 : 1);

    QAction* outline = find(QStringLiteral("=Cimetiere"));
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->isChecked());
    outline->trigger();
    EXPECT_FALSE(outline->isChecked());
    EXPECT_FALSE(m.viewer()->Get(QStringLiteral("Cimetiere"))->Visible());
    // A hidden layer is also remembered by name in the user's settings, besides being invisible in
    // the viewer.
    EXPECT_TRUE(m.control.context()->getMaskedLayer().contains(QStringLiteral("Cimetiere")));
    outline->trigger();
    EXPECT_TRUE(m.viewer()->Get(QStringLiteral("Cimetiere"))->Visible());
}

// Moving the slider normally zooms the map. Framing the cemetery also sets the slider, and that
// must not be taken for a zoom by the user.
TEST(MapControls, FramingTheCemeteryPutsTheSliderAtTheBottomWithoutZooming) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    TQrvMainControl& c = m.control;
    m.viewer()->SetZoom(c.maxZoom() * 2);
    c.syncZoomSlider();
    // The slider has to be away from 0 first; otherwise the later check for 0 would prove nothing.
    ASSERT_GT(c.navigationWidget()->Position(), 0);
    c.ZoomToCemeteryLayer();
    const double framed = m.viewer()->Zoom();
    EXPECT_EQ(c.navigationWidget()->Position(), 0);
    EXPECT_EQ(c.navigationWidget()->Max(), c.maxZoomCursor());
    // Framing again from the framed state must give the same zoom; a slider change that zoomed as
    // well would shift it.
    c.ZoomToCemeteryLayer();
    EXPECT_DOUBLE_EQ(m.viewer()->Zoom(), framed);
}
