// The plan editor in a host's window, driven as the viewer drives it: presses, moves and releases
// at screen points, the palettes' tools, the dialogs answered by the test.
#include "Dialogs.h"
#include "GisControlLegend.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "KalmoraGuiApp.h"
#include "KalmoraTestSupport.h"
#include "PlanSite.h"
#include "UApplicationLayer.h"
#include "UBddRequest.h"
#include "UBuilding.h"
#include "UDecoup.h"
#include "UError.h"
#include "UExternalLayer.h"
#include "UMainApplication.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "UPlanEditor.h"
#include "UUserContext.h"
#include "WinMsg.h"
#include "formAPropos.h"
#include "formAttributeDecoupChoice.h"
#include "formControlCoherence.h"
#include "formCreateBati.h"
#include "formCreateDecoup.h"
#include "formCreateEmpl.h"
#include "formInspector.h"
#include "formTOC.h"
#include "formTools.h"
#include "formWaitMessage.h"
#include <QLabel>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gdal.h>
#include <gtest/gtest.h>
#include <numbers>
#include <ogr_api.h>
#include <optional>
#include <thread>

using namespace plantest;
using plandesk::TKalmoraPlan;

namespace {

// A plan editor loaded on its own temporary site, inside a host window, with the three things a
// test must control: the clock, the answers to message boxes and the messages posted to the host.
// The constructor goes as far as the load, and the gesture helpers then call the same mouse entry
// points as the viewer. Tests read the result from the layers, the windows and the recorded
// messages.
struct Editor {
    PlanSite site;
    QWidget window;
    // Both are handles from winmsg: parent stands for the host window that holds the map, sink for
    // the window that receives the editor's messages. They stay valid until the destructor
    // unregisters them.
    HWND parent = 0, sink = 0;
    QList<std::pair<int, int>> messages; // code, wParam
    dialogs::ScriptedResponder answers;
    // Declared after answers, so it is destroyed first and the responder is still there when it is
    // taken out of use.
    dialogs::ScopedResponder scoped{&answers};
    std::unique_ptr<TKalmoraPlan> plan = std::make_unique<TKalmoraPlan>();
    // Time in milliseconds as the plan sees it. It moves only when a test or a gesture helper adds
    // to it, so the double click checks do not depend on how fast the machine runs.
    qint64 now = 100000;

    // beforeLoad: what another station does on the site before this one opens it; cs: the
    // site's base (a SQLite file of the site's folder when empty).
    explicit Editor(const QStringList& plots = {QStringLiteral("1"), QStringLiteral("2"),
                                                QStringLiteral("3")},
                    const std::function<void(PlanSite&)>& beforeLoad = {}, const QString& cs = {})
        : site(plots, cs) {
        if (beforeLoad)
            beforeLoad(site);
        window.resize(900, 600);
        window.show();
        parent = winmsg::RegisterWindow(&window);
        // Keeps the messages in the order they arrive. A test that counts or looks for one after a
        // given action clears the list first.
        sink = winmsg::RegisterSink([this](UINT msg, WPARAM w, LPARAM) {
            messages << std::pair{int(msg), int(w)};
            return LRESULT(0);
        });
        TKalmoraPlan::setInstance(plan.get());
        // Captures this, so the fixture must stay where it was built while the plan lives.
        plan->clock = [this] { return now; };
        plan->initMap(parent, sink, true);
        // 800 by 500 pixels over the extent of 32 by 20 set below gives the same 25 pixels a metre
        // on both axes.
        plan->SetSize(800, 500, 0, 0);
        // Kept and not asserted here, because a refused load is the expected result of the lock
        // test. The other tests assert it themselves before going on.
        loaded = plan->loadMap(site.configuration());
        // The plots in view, 25 pixels a metre: the 10-pixel snap reaches 0.4 m.
        plan->viewer()->SetVisibleExtent({0, 0, 32, 20});
    }
    ~Editor() {
        // The plan goes first, while its host window and both handles still exist. Only then are
        // the instance and the handles withdrawn.
        plan.reset();
        TKalmoraPlan::setInstance(nullptr);
        winmsg::UnregisterWindow(sink);
        winmsg::UnregisterWindow(parent);
    }
    // Uses the view as it is at the time of the call. A point has to be computed again after a
    // zoom, a pan or a rotation.
    QPoint at(double x, double y) const { return plan->viewer()->MapToScreen({x, y}); }
    void press(QPoint p) { plan->GISMouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void release(QPoint p) { plan->GISMouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    // The step of 1000 ms is well past the 300 ms limit, so two calls in a row on the same point
    // remain two single clicks.
    void click(QPoint p) {
        now += 1000;
        press(p);
        release(p);
    }
    // First moves away from any earlier click by 1000 ms, then puts the second press 50 ms after
    // the first at the same pixel, which the editor pairs.
    void doubleClick(QPoint p) {
        now += 1000;
        press(p);
        release(p);
        now += 50;
        press(p);
        release(p);
    }
    // Passes through the middle point before the end, so the editor sees a movement under way and
    // not just a jump to the last position.
    void drag(QPoint from, QPoint to) {
        now += 1000;
        press(from);
        plan->GISMouseMove(Qt::NoModifier, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        plan->GISMouseMove(Qt::NoModifier, to.x(), to.y());
        release(to);
    }
    gis::TGIS_LayerVector* plots() const { return plandesk::layerOf(plan->layers(), QStringLiteral("EMPLACEMENT")); }
    bool loaded = false;
};

// Returns the first selected shape in the layer's order, or null when nothing is selected. Tests
// call it again after an edit and do not rely on the earlier pointer.
gis::TGIS_Shape* selectedPlot(gis::TGIS_LayerVector* l) {
    for (gis::TGIS_Shape* s : l->Loop())
        if (s->IsSelected())
            return s;
    return nullptr;
}

} // namespace

// Both limits are checked at their edge. One pixel off on each axis still pairs, two pixels on
// either axis do not, and exactly 300 ms is already too late, whereas 0 ms is accepted.
TEST(PlanEditor, DoubleClickNeedsLessThan300MsAndOnePixel) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    struct Case {
        int ms, dx, dy;
        bool pairs;
    };
    for (const Case& c : {Case{250, 1, 1, true}, Case{250, 2, 0, false}, Case{250, 0, 2, false}, Case{300, 0, 0, false},
                          Case{0, 0, 0, true}}) {
        // Five seconds between cases keep the first press of a case from pairing with the last
        // press of the case before.
        e.now += 5000;
        e.press({400, 300});
        e.release({400, 300});
        e.now += c.ms;
        e.press({400 + c.dx, 300 + c.dy});
        EXPECT_EQ(e.plan->isDoubleClick(), c.pairs) << c.ms << " ms, " << c.dx << "/" << c.dy << " px";
        e.release({400 + c.dx, 300 + c.dy});
    }
    // A third quick press after a double click is a single click.
    e.now += 10;
    // The last case above ended in a double click. Only 10 ms later at the same pixel, this press
    // is inside both limits and is still single, because a completed pair is used up and does not
    // serve as the start of another.
    e.press({400, 300});
    EXPECT_FALSE(e.plan->isDoubleClick());
    e.release({400, 300});
}

TEST(PlanEditor, PlotDrawnSnappedMovedRotatedUndoneAndSaved) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    // Turns snapping on, which the check of menu command 6 confirms. The exact corner expected
    // further down depends on it.
    e.plan->toggleCapture();
    EXPECT_TRUE(e.plan->getMenuManager()->isMenuChecked(6));
    e.plan->setTool(plandesk::MODE_CREATION_EMPL_UNIQ);
    // The first corner lands a little off plot 3's corner (18, 10) and snaps onto it.
    for (const auto& p : {gis::TGIS_Point{18.1, 10.1}, {18, 12}, {21, 12}})
        e.click(e.at(p.X, p.Y));
    // The fourth corner is placed by a click of its own, and the double click on the same spot
    // then ends the outline. The area of 3 x 2 = 6 shows that the repeated point adds nothing to
    // it.
    e.click(e.at(21, 10));
    e.doubleClick(e.at(21, 10));
    ASSERT_EQ(e.plots()->GetShapeCount(), 4) << e.plan->getErrors()->getMessages().join(u' ').toStdString();
    // A new shape is appended, so the plot just drawn is the last item.
    gis::TGIS_Shape* made = e.plots()->Items().back().get();
    bool snapped = false;
    // Compared exactly on purpose. The click was aimed at 18.1 and 10.1, about 2.5 pixels off on
    // each axis, so only a copy of the neighbour's corner can give 18 and 10.
    for (const auto& v : made->Parts().front())
        snapped = snapped || (v.X == 18 && v.Y == 10);
    EXPECT_TRUE(snapped) << made->ExportToWKT().toStdString();
    // The other corners come from whole pixels of 0.04 m, hence a tolerance on the area.
    EXPECT_NEAR(made->Area(), 6, 0.1);

    // Saved in the working copy: OGR reads four plots back.
    {
        GDALAllRegister();
        OGRDataSourceH ds = OGROpen(e.plots()->Path.toLocal8Bit().constData(), 0, nullptr);
        ASSERT_NE(ds, nullptr) << e.plots()->Path.toStdString();
        // The last argument makes OGR count the features even if that means reading them. The file
        // is opened apart from the layer in memory, so this proves that the drawing was written to
        // disk.
        EXPECT_EQ(OGR_L_GetFeatureCount(OGR_DS_GetLayer(ds, 0), 1), 4);
        // The data source is released before the steps below move and turn the plot, which is kept
        // in the same files.
        OGR_DS_Destroy(ds);
    }

    // Moved by a drag with the select tool.
    e.plan->resetTool();
    e.click(e.at(19.5, 11));
    gis::TGIS_Shape* plot = selectedPlot(e.plots());
    ASSERT_NE(plot, nullptr);
    const gis::TGIS_Point before = plot->Centroid();
    // Five metres to the east are 125 pixels at this scale. The tolerance of 0.3 m leaves room for
    // the rounding of both ends to pixels and for snapping.
    e.drag(e.at(19.5, 11), e.at(24.5, 11));
    plot = selectedPlot(e.plots());
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->Centroid().X - before.X, 5, 0.3);

    // Turned a quarter by the rotation tool: 3 m wide and 2 m high becomes 2 wide and 3 high.
    const gis::TGIS_Point c = plot->Centroid();
    e.plan->setTool(plandesk::MODE_ROTATION);
    e.now += 1000;
    // The drag starts 3 m east of the centre and ends 3 m north of it, which is a quarter turn.
    // The move in between, at equal distances on both axes, marks the 45 degree position.
    e.press(e.at(c.X + 3, c.Y));
    e.plan->GISMouseMove(Qt::NoModifier, e.at(c.X + 2, c.Y + 2).x(), e.at(c.X + 2, c.Y + 2).y());
    e.plan->GISMouseMove(Qt::NoModifier, e.at(c.X, c.Y + 3).x(), e.at(c.X, c.Y + 3).y());
    e.release(e.at(c.X, c.Y + 3));
    plot = selectedPlot(e.plots());
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->Extent().width(), 2, 0.1);
    EXPECT_NEAR(plot->Extent().height(), 3, 0.1);

    // Undone: back to its shape before the turn.
    e.plan->resetTool();
    // One undo must take back the turn alone. The plot is therefore expected 3 m wide again but
    // still at the place the earlier drag gave it.
    ASSERT_TRUE(e.plan->canUndo());
    e.plan->undo();
    gis::TGIS_Shape* back = nullptr;
    // Found by size and place, since the undo may put another shape object in the layer. The three
    // plots of the site are 2 m wide and lie west of 22, so they cannot match.
    for (gis::TGIS_Shape* s : e.plots()->Loop())
        if (std::abs(s->Extent().width() - 3) < 0.1 && s->Centroid().X > 22)
            back = s;
    EXPECT_NE(back, nullptr);
}

// The corners are clicked in an order that makes a bow tie: the side from (30, 10) to (34, 14)
// crosses the one from (34, 10) to (30, 14) at (32, 12). The refusal leaves the layer at its three
// plots and a text in the error list, without a message box being checked here.
TEST(PlanEditor, SelfCrossingPlotIsRefused) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.plan->setTool(plandesk::MODE_CREATION_EMPL_UNIQ);
    for (const auto& p : {gis::TGIS_Point{30, 10}, {34, 14}, {34, 10}})
        e.click(e.at(p.X, p.Y));
    e.click(e.at(30, 14));
    e.doubleClick(e.at(30, 14));
    EXPECT_EQ(e.plots()->GetShapeCount(), 3);
    EXPECT_TRUE(e.plan->getErrors()->getMessages().contains(QStringLiteral("Forme incorrecte")));
}

TEST(PlanEditor, PlotRowsFromTheDialogAnnouncedWith7036) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    // The expert mode brings the guide and construction layers that the next tools draw in.
    e.plan->toggleExpertPalette();
    EXPECT_TRUE(e.plan->getExpertMode());
    e.plan->setTool(plandesk::MODE_CREATION_GUIDE);
    // Two clicks are enough for a guide. This one runs north from (40, 10) to (40, 30), and the
    // construction is then laid along it.
    e.click(e.at(40, 10));
    e.click(e.at(40, 30));
    e.plan->resetTool();
    e.click(e.at(40, 20)); // selects the guide
    e.plan->setTool(plandesk::MODE_CREATION_EMPL_LIGNE);
    // The click that completes the construction opens a dialog and does not return until it is
    // closed. The timer ticks inside the dialog's own event loop and answers it from there. If it
    // is still active afterwards, the dialog never appeared.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        plandesk::TfrmCreateEmpl* d = e.plan->createEmplDialog();
        if (!d->isVisible())
            return;
        // Stopped before the button is clicked, so that no later tick fills the dialog a second
        // time.
        poll.stop();
        // Two rows of five plots, the 10 expected in the message, in the rows taken and in the
        // layer's count.
        d->EdtNbRg->setText(QStringLiteral("2"));
        d->EdtNbEmpl->setText(QStringLiteral("5"));
        d->chkNumAuto->setChecked(true);
        d->chkCreateEmplKm->setChecked(true);
        d->btnOK->click();
    });
    poll.start();
    // These two clicks give opposite corners of the construction, starting half a metre from the
    // guide.
    e.click(e.at(40.5, 11));
    e.click(e.at(47, 27));
    EXPECT_FALSE(poll.isActive()) << "the dialog did not show";
    ASSERT_TRUE(e.messages.contains(std::pair{7036, 10})) << e.plan->getErrors()->getMessages().join(u' ').toStdString();
    const QStringList rows = e.plan->takeNewRows();
    ASSERT_EQ(rows.size(), 10);
    // Eight separators mean nine fields in each row, empty ones included, so whoever reads the
    // rows can count on the positions.
    for (const QString& r : rows)
        EXPECT_EQ(r.count(u';'), 8) << r.toStdString();
    EXPECT_TRUE(rows.front().startsWith(QStringLiteral("CIM1;"))) << rows.front().toStdString();
    // Taking the rows also empties the store of new rows: a second call must not hand the same
    // plots over again.
    EXPECT_TRUE(e.plan->takeNewRows().isEmpty());
    // The three plots of the site and the ten just made.
    EXPECT_EQ(e.plots()->GetShapeCount(), 13);

    // "Editer" then the construction: the rows are made again, here one row of three.
    QTimer again;
    // A second timer with its own script, started only when the dialog is about to open.
    again.setInterval(20);
    QObject::connect(&again, &QTimer::timeout, [&] {
        plandesk::TfrmCreateEmpl* d = e.plan->createEmplDialog();
        if (!d->isVisible())
            return;
        again.stop();
        // The dialog opens with the counts the construction was made with, not with defaults,
        // which shows that they were kept with it.
        EXPECT_EQ(d->EdtNbRg->text(), QStringLiteral("2")) << "the construction's own counts";
        d->EdtNbRg->setText(QStringLiteral("1"));
        d->EdtNbEmpl->setText(QStringLiteral("3"));
        d->chkNumAuto->setChecked(true);
        d->btnOK->click();
    });
    e.plan->resetTool();
    e.click(e.at(43, 20));
    QAction* edit = nullptr;
    // Looked up by object name, so the test does not depend on the menu's wording.
    for (QAction* a : e.plan->popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("edit_CONSTRUCTION"))
            edit = a;
    ASSERT_NE(edit, nullptr);
    // Started just before the trigger, which blocks in the dialog in the same way as the click
    // above.
    again.start();
    edit->trigger();
    EXPECT_FALSE(again.isActive());
    // 13 plots less the 10 of the old rows plus 3 new ones. Without the removal the count would be
    // 16.
    EXPECT_EQ(e.plots()->GetShapeCount(), 6);
}

// Works on the dialog alone, shown without being run modally, so the fields can be set and the
// slots called in sequence. The local responder takes the refusals in place of message boxes.
TEST(PlanEditor, PlotRowDialogBoundsNumberingAndRefusals) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    plandesk::TfrmCreateEmpl d(nullptr);
    d.show();
    d.EdtNbRg->setText(QStringLiteral("25"));
    EXPECT_EQ(d.EdtNbRg->text(), QStringLiteral("20"));
    // Twenty rows and the heading row. The grid follows the corrected count of 20 and not the 25
    // that was entered.
    EXPECT_EQ(d.sgRang->rowCount(), 21);
    d.EdtNbRg->setText(QStringLiteral("0"));
    EXPECT_EQ(d.EdtNbRg->text(), QStringLiteral("1"));
    d.EdtNbEmpl->setText(QStringLiteral("150"));
    // Out of range counts are brought to the nearest bound as soon as they are set: 1 to 20 for
    // rows and up to 100 for plots in a row.
    EXPECT_EQ(d.EdtNbEmpl->text(), QStringLiteral("100"));
    d.EdtNbRg->setText(QStringLiteral("2"));
    d.EdtNbEmpl->setText(QStringLiteral("4"));
    d.RdbDesc->setChecked(true);
    // Row 0 of the grid is the heading and column 0 holds the row identifiers, so the plot numbers
    // start at cell (1, 1).
    auto set = [&](int r, int c, const QString& t) { d.sgRang->item(r, c)->setText(t); };
    // Only the first cell of a row matters for the numbering. The 9 in the others is there to be
    // overwritten.
    for (int c = 1; c <= 4; ++c) {
        set(1, c, QString::number(c == 1 ? 2 : 9));
        set(2, c, QString::number(c == 1 ? 10 : 9));
    }
    // Counts down from the first cell. Row 2 goes from 10 to 7. Row 1 starts at 2, which would
    // pass below 1 on its third plot, so the start is raised to 4 and the row ends at 1.
    d.renumber();
    QStringList r1, r2;
    for (int c = 1; c <= 4; ++c) {
        r1 << d.sgRang->item(1, c)->text();
        r2 << d.sgRang->item(2, c)->text();
    }
    EXPECT_EQ(r1, (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(r2, (QStringList{"10", "9", "8", "7"}));
    struct Case {
        int row, col;
        QString text;
        QString refusal;
    };
    // Each case spoils a single cell and expects a single text. In the first, the second row takes
    // the identifier the first row already has. The others put a letter, a zero and nothing into a
    // plot number.
    for (const Case& c : {Case{2, 0, QStringLiteral("Rang 1"), QStringLiteral("Les identifiants de rangs ne peuvent pas être identiques")},
                          Case{1, 2, QStringLiteral("A1"), QStringLiteral("Les identifiants de tombe doivent être de type numérique")},
                          Case{1, 2, QStringLiteral("0"), QStringLiteral("Les identifiants doivent être supérieurs à 0")},
                          Case{1, 2, QString(), QStringLiteral("Les identifiants ne peuvent être vide")}}) {
        // The good value is put back after each case, so the next one meets only its own error.
        const QString kept = d.sgRang->item(c.row, c.col)->text();
        set(c.row, c.col, c.text);
        answers.clear();
        // The slot is called directly and returns after the refusal. The dialog must still be open
        // for the user to correct the cell.
        d.btnOKClick();
        EXPECT_EQ(answers.texts(), QStringList{c.refusal});
        EXPECT_TRUE(d.isVisible());
        set(c.row, c.col, kept);
    }
}

TEST(PlanEditor, InspectorOrientationAndRefusal) {
    using I = plandesk::TfrmInspector;
    // One save of the orientation field: the stored angle, the rotation of the view in degrees,
    // the text shown, whether the user edited it and the angle to be saved. An unedited field
    // gives back the stored angle itself, so 30.4 shown as 40 under -10 does not become 30.
    struct Case {
        double stored, rotation;
        const char* shown;
        bool edited;
        double saved;
    };
    // An edited text is turned back by the view's rotation and kept within a full circle: 45 at
    // -10 gives 35, 45 at 10 gives 55, and 350 at 20 gives 370, which becomes 10. An empty text
    // gives -1, meaning no angle was entered.
    for (const Case& c : {Case{30, 10, "20", false, 30}, Case{30.4, -10, "40", false, 30.4}, Case{30, -10, "45", true, 35},
                          Case{30, 10, "45", true, 55}, Case{30, 20, "350", true, 10}, Case{30, 20, "", true, -1}})
        EXPECT_NEAR(I::storedOrientation(c.stored, c.rotation, QString::fromLatin1(c.shown), c.edited), c.saved, 1e-9)
            << c.shown << " at " << c.rotation;
    // The shown angle is the stored one less the rotation of the view: 5 - 10 = -5, which is
    // brought into range as 355.
    EXPECT_EQ(I::shownOrientation(5, 10), QStringLiteral("355"));
    EXPECT_EQ(I::shownOrientation(30.4, -10), QStringLiteral("40"));
    // Halves go to the even degree; half a radian of view turns 10 into 341.
    EXPECT_EQ(I::shownOrientation(2.5, 0), QStringLiteral("2"));
    // With 2.5 going to 2 on the line before and 3.5 going to 4 here, rounding halves always up or
    // always down would fail one of the two.
    EXPECT_EQ(I::shownOrientation(3.5, 0), QStringLiteral("4"));
    // Half a radian is about 28.65 degrees, so 10 becomes -18.65, then 341.35, and is shown as
    // 341.
    EXPECT_EQ(I::shownOrientation(10, 0.5 * 180 / std::numbers::pi), QStringLiteral("341"));

    Editor e;
    ASSERT_TRUE(e.loaded);
    e.click(e.at(11, 11));
    plandesk::TfrmInspector* inspector = e.plan->inspector();
    ASSERT_TRUE(inspector->hasPlace());
    EXPECT_EQ(inspector->LblIDCARTOEmpl->text(), QStringLiteral("1"));
    // An emptied number is refused on the errors page, without a message box; the field stays empty.
    inspector->EdtIdentEmpl->clear();
    // Emptied so that the check for no message box covers this save alone.
    e.answers.clear();
    EXPECT_FALSE(inspector->saveEntity());
    EXPECT_TRUE(e.answers.texts().isEmpty());
    EXPECT_EQ(inspector->pages->currentIndex(), I::PageErrors);
    EXPECT_EQ(inspector->lstErrors->findItems(QStringLiteral("Le numéro de l'emplacement ne peut pas être vide"),
                                              Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(inspector->EdtIdentEmpl->text().isEmpty());
    // An orientation left alone is saved as it was stored.
    e.plan->viewer()->SetRotationAngle(0.3);
    // Shown again so that the field is filled for the turned view. 0.3 radians is about 17.2
    // degrees, so the text is a rounded value. Saving it back as if it had been typed would shift
    // the angle by up to half a degree, far more than the 1e-6 allowed.
    inspector->showPlace(*inspector->shownPlace(), 1);
    const double stored = inspector->shownPlace()->getOrientation();
    // The number was emptied above and would have the save refused, so it is restored first.
    inspector->EdtIdentEmpl->setText(QStringLiteral("1"));
    ASSERT_TRUE(inspector->saveEntity());
    EXPECT_NEAR(inspector->shownPlace()->getOrientation(), stored, 1e-6);
}

TEST(PlanEditor, AnomalyTreeAndTheClosingQuestion) {
    // Two plots share the number 7 and the third has none, which gives one anomaly of each of the
    // two kinds that the closing question names.
    Editor e({QStringLiteral("7"), QStringLiteral("7"), QString()});
    ASSERT_TRUE(e.loaded);
    e.plan->toggleAnomalies();
    QTreeWidget* tree = e.plan->anomalies()->tvAnomalies;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The first branch lists both plots of the duplicated number, not only the second one found.
    // The last branch lists the plot without a number.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 1);
    EXPECT_TRUE(e.plan->getMenuManager()->isMenuChecked(5));

    // Answers are queued before the call that asks, because canCloseMap returns only once it has
    // its answer.
    e.answers.push(dialogs::mrNo);
    EXPECT_FALSE(e.plan->canCloseMap());
    const QString question = e.answers.texts().last();
    EXPECT_EQ(question, QStringLiteral("Il reste 2 emplacement(s) avec un identifiant identique,1 emplacement(s) avec "
                                       "identifiant non renseigné voulez-vous fermer l'application ?"));
    EXPECT_TRUE(e.site.lockValue().contains(QStringLiteral("TEST"))) << "the lock stays while the plan stays open";
    // Renewing the lock after a refused close must keep it held, since the user goes on editing.
    e.plan->onLockTimer();
    EXPECT_TRUE(e.site.lockValue().contains(QStringLiteral("TEST")));
    e.answers.push(dialogs::mrYes);
    EXPECT_TRUE(e.plan->canCloseMap());
    // Agreeing to close releases the lock at once, before the editor object itself is destroyed.
    EXPECT_EQ(e.site.lockValue(), QString());
    e.plan->onLockTimer();
    EXPECT_EQ(e.site.lockValue(), QString()) << "a closed plan is not locked again";
}

// Another station writes its lock while this one opens the plan: it commits while this one
// waits to write (its fresh lock is then found), or holds the base until this one gives up
// ("database is locked"). Either way the plan does not open and the lock stays the other's.
TEST(PlanEditor, APlanWhoseLockIsNotTakenDoesNotOpen) {
    // The two durations fall on either side of the time a station waits for a busy base. After 800
    // ms the write goes through and the other lock is found. At 6500 ms this station has already
    // given up.
    const struct {
        const char* name;
        int holdMs; // how long the other station keeps its write open
    } cases[] = {{"its lock committed during the wait", 800},
                 {"the base held past the wait", 6500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder, a semicolon and the present time in UTC, so that the lock counts as fresh
        // and cannot be taken over as one that has run out.
        const QString theirs = QStringLiteral("POSTE-B/AUTRE/1;") +
                               QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        // Declared outside the callback, because the thread goes on holding the base while the
        // editor is being constructed and can only be joined afterwards.
        std::thread other;
        // A promise can be fulfilled only once, so each case has its own.
        std::promise<void> writing;
        auto beforeLoad = [&](PlanSite& site) {
            std::future<void> started = writing.get_future();
            // The connection string is copied into the thread, which opens its own connection. Two
            // stations must not share one, or they would not compete for the base.
            other = std::thread([&, cs = site.connection] {
                ado::Connection b(cs);
                b.open();
                b.beginTrans(true);
                b.execute(QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES "
                                         "('CONF_CARTO', 'LOCK', '%1')")
                              .arg(theirs));
                // Signals that the row is written but not yet committed. The load must start in
                // that window to meet a base that is busy.
                writing.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
                b.commitTrans();
            });
            // Holds back the load until the other station's transaction is open. Without it the
            // editor could take the lock first and the test would check nothing.
            started.wait();
        };
        Editor e({QStringLiteral("1")}, beforeLoad);
        // Waits for the commit, so the lock read below is the other station's final value in both
        // cases.
        other.join();
        const QStringList shown = e.answers.texts();
        EXPECT_FALSE(e.loaded);
        EXPECT_FALSE(e.plan->isPlanLoaded());
        EXPECT_TRUE(shown.join('\n').contains(
            QStringLiteral("Les données sont actuellement éditées par un autre utilisateur")))
            << shown.join('\n').toStdString();
        EXPECT_EQ(e.site.lockValue(), theirs);
    }
}

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A test comparing
// two readings should therefore first check that they are not empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plan's files as the editor would write them.
QByteArray plotFiles(const Editor& e) {
    // The path ends in shp. Replacing its last three characters gives the attribute table, and
    // joining the two means that a change of either outline or field shows in one comparison.
    const QString shp = e.plots()->Path;
    return fileBytes(shp) + fileBytes(shp.left(shp.size() - 3) + QStringLiteral("dbf"));
}

// Another station: its own connection and holder, its clock `ahead` seconds after ours.
struct OtherStation {
    // Declared before the request, which is given its address, and so destroyed after it.
    ado::Connection connection;
    plandesk::TBddRequest request;
    OtherStation(const QString& cs, int ahead) : connection(cs) {
        connection.open();
        request.initWithConnection(&connection, cs, QString());
        request.setHolderIdentity(QStringLiteral("POSTE-B"), QStringLiteral("AUTRE"));
        // Running the clock ahead makes this station see our lock as older than it is. With 7
        // minutes, a lock valid for 6 has run out in its eyes, and the test does not have to wait.
        request.setClock([ahead] { return QDateTime::currentDateTimeUtc().addSecs(ahead); });
    }
};

// The renewal timer fires until the editor has gone read-only (15 s at most).
void renewUntilReadOnly(Editor& e) {
    // One millisecond makes the renewal come at the next turn of the event loop. The timer's own
    // signal is used, so the test covers the path a running editor takes.
    e.plan->lockTimer()->start(1);
    QElapsedTimer waited;
    waited.start();
    // The waiting has to process events, or the timer could not fire. The time limit ends the loop
    // if the renewal never fails, and the caller's assertion then reports it.
    while (!e.plan->isReadOnly() && waited.elapsed() < 15000)
        QTest::qWait(20);
    // Back to five minutes, shorter than the six a lock lasts, so that no further renewal comes in
    // during the checks that follow.
    e.plan->lockTimer()->start(300000);
}

// The two ways a renewal can fail: the lock in the base already belongs to someone else, or the
// write of our own lock does not go through.
enum class Loss { TakenOnceRunOut, WriteRefused };

// The renewal of the lock fails while a plot is being drawn: the drawing is dropped, the plan
// stays open read-only with the message of a plan edited elsewhere, nothing the user then tries
// changes its files, and the lock is neither renewed nor taken from the other station.
void lockLostAtRenewal(const QString& cs, Loss loss) {
    Editor e({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, {}, cs);
    ASSERT_TRUE(e.loaded);
    // Kept to show at the end that a failed renewal left the stored value untouched where no other
    // station replaced it.
    const QString ours = e.site.lockValue();
    ASSERT_TRUE(ours.contains(QStringLiteral("TEST"))) << ours.toStdString();
    // Two corners only, so the outline is still open when the lock is lost.
    e.plan->setTool(plandesk::MODE_CREATION_EMPL_UNIQ);
    e.click(e.at(25, 10));
    e.click(e.at(25, 12));

    // Filled only in the scenarios where another station takes the lock. Whether it holds a value
    // decides below which lock is expected.
    std::optional<OtherStation> other;
    std::thread holder;
    // An empty connection string makes the site use its SQLite file. Only there can one writer
    // block the whole base, so the refused write is produced differently for the two kinds of
    // base.
    const bool sqlite = cs.isEmpty();
    if (loss == Loss::TakenOnceRunOut) {
        // Ours ran out (the station slept past 6 minutes): the other station takes it.
        other.emplace(e.site.connection, 7 * 60);
        ASSERT_TRUE(other->request.SetLock());
    } else if (sqlite) {
        // The other station holds the base past the wait: "database is locked".
        std::promise<void> writing;
        // Writes a row that has nothing to do with the lock. The renewal fails because the base is
        // busy, and our lock is still in it afterwards.
        holder = std::thread([&writing, cs = e.site.connection] {
            ado::Connection b(cs);
            b.open();
            b.beginTrans(true);
            b.execute(QStringLiteral(
                "INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('AUTRE', 'X', '1')"));
            writing.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(6500));
            b.commitTrans();
        });
        // The renewal may start only when the other write is open, otherwise it would succeed.
        writing.get_future().wait();
    } else {
        // The other station writes its lock between this one's read and its conditional write.
        other.emplace(e.site.connection, 7 * 60);
        // Runs after our lock has been read and before it is written. The write is made on
        // condition that the value read is still there, so it finds the other station's lock and
        // changes nothing.
        e.plan->getBddRequest()->beforeLockWrite = [&other] {
            EXPECT_TRUE(other->request.SetLock());
        };
    }
    renewUntilReadOnly(e);
    // Joined before the lock is read, so the other station has committed. A thread that is never
    // joined would also end the program when its object is destroyed.
    if (holder.joinable())
        holder.join();
    // The hook refers to the local variable other, which is destroyed before the editor. It must
    // also not run again when the lock timer is called further down.
    e.plan->getBddRequest()->beforeLockWrite = nullptr;
    ASSERT_TRUE(e.plan->isReadOnly());
    EXPECT_TRUE(e.answers.texts().join('\n').contains(QStringLiteral(
        "Les données sont actuellement éditées par un autre utilisateur, vous ne pouvez pas "
        "utiliser Kalmora Plan")))
        << e.answers.texts().join('\n').toStdString();
    const QString holderNow = e.site.lockValue();
    // When another station took part, the lock must carry its holder. When the base was only held,
    // nobody replaced ours and it is read back unchanged.
    if (other)
        EXPECT_TRUE(holderNow.startsWith(other->request.lockHolder())) << holderNow.toStdString();
    else
        EXPECT_EQ(holderNow, ours);
    // The two corners already placed must not survive as a shape, and the tool falls back to
    // selection, so a further click cannot go on with the outline.
    EXPECT_EQ(e.plots()->GetShapeCount(), 3) << "the plot being drawn is dropped";
    EXPECT_EQ(e.plan->getTool(), plandesk::MODE_SELECTION);

    // What the palettes, the inspector and the viewer still offer changes nothing.
    for (const char* name :
         {"tbsEmplUniq", "tbtnEmplRectangle", "tbnRotate", "tbtnErase", "tbnUndo"})
        EXPECT_FALSE(e.plan->tools()->button(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"tbtnGuide", "tbtnCim", "tbtBati", "tbtnEmplLigne"})
        EXPECT_FALSE(e.plan->toolsExpert()->button(QString::fromLatin1(name))->isEnabled()) << name;
    // Selecting, panning and measuring do not change the plan, so these three buttons remain
    // usable.
    for (const char* name : {"tbtnSelect", "tbnPan", "tbnMesure"})
        EXPECT_TRUE(e.plan->tools()->button(QString::fromLatin1(name))->isEnabled()) << name;
    // The reference for the comparison below, taken after the lock is lost. It includes the
    // project file, which an editor could also write to.
    const QByteArray files = plotFiles(e) + fileBytes(e.site.project);
    // Guards the comparison: two failed readings would be equal as well.
    ASSERT_FALSE(files.isEmpty());
    e.plan->toggleExpertPalette(); // the expert tools would add guide and construction layers
    EXPECT_TRUE(e.plan->getExpertMode());
    EXPECT_FALSE(QFile::exists(e.site.dir.filePath(QStringLiteral("guide.shp"))));
    // The tool is requested directly, past the disabled button, and must still be refused.
    e.plan->setTool(plandesk::MODE_CREATION_EMPL_RECT);
    EXPECT_EQ(e.plan->getTool(), plandesk::MODE_SELECTION);
    // Selecting still works in a read-only plan, which is needed for the attempts that follow to
    // have a target.
    e.click(e.at(11, 11.5));
    gis::TGIS_Shape* plot = selectedPlot(e.plots());
    ASSERT_NE(plot, nullptr);
    const gis::TGIS_Extent before = plot->Extent();
    e.drag(e.at(11, 11.5), e.at(14, 15));
    // In a plan that may be edited, this double click opens the plot for vertex editing.
    e.doubleClick(e.at(11, 11.5));
    EXPECT_NE(e.plan->getTool(), plandesk::MODE_EDITION);
    // Exact comparison, because even a shift of one pixel would mean that the drag had an effect.
    EXPECT_EQ(plot->Extent().XMin, before.XMin);
    EXPECT_EQ(plot->Extent().YMin, before.YMin);
    // Selected again, so that the refusal to delete does not come from an empty selection.
    e.click(e.at(11, 11.5));
    EXPECT_FALSE(e.plan->canDeleteSelection());
    e.plan->deleteSelection();
    e.plan->copyGeometry();
    e.plan->undo();
    EXPECT_EQ(e.plots()->GetShapeCount(), 3);
    // The inspector is a separate way to write a plot and has to refuse too.
    EXPECT_FALSE(e.plan->inspector()->saveEntity());
    EXPECT_EQ(plotFiles(e) + fileBytes(e.site.project), files)
        << "the plan's files stay as the other station may write them";

    // Called directly, as if the interval had passed. A renewal here would take back the lock of a
    // station that is now editing.
    e.plan->onLockTimer();
    EXPECT_EQ(e.site.lockValue(), holderNow) << "a read-only plan takes no lock";
    e.answers.push(dialogs::mrYes);
    EXPECT_TRUE(e.plan->canCloseMap());
    // Closing leaves the other station's lock, and lets ours go.
    EXPECT_EQ(e.site.lockValue(), other ? holderNow : QString());
}

} // namespace

TEST(PlanEditor, ALockLostAtItsRenewalLeavesThePlanReadOnlyOnSqlite) {
    // Each way of losing the lock gets a new editor and site inside the helper, as the first one
    // leaves its plan read-only and closed.
    for (Loss loss : {Loss::TakenOnceRunOut, Loss::WriteRefused}) {
        SCOPED_TRACE(loss == Loss::TakenOnceRunOut ? "taken once run out"
                                                   : "the base held past the wait");
        lockLostAtRenewal(QString(), loss);
    }
}

TEST(PlanEditor, ALockLostAtItsRenewalLeavesThePlanReadOnlyOnPostgres) {
    KALMORA_REQUIRE_POSTGRES(pg);
    for (Loss loss : {Loss::TakenOnceRunOut, Loss::WriteRefused}) {
        SCOPED_TRACE(loss == Loss::TakenOnceRunOut ? "taken once run out"
                                                   : "written between read and write");
        // A database for each case, so the lock left by the first is not found by the second.
        const auto db = kalmora::test::createPostgresDatabase(pg, "planro");
        const QString cs =
            QStringLiteral(
                "Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;Password=%5")
                .arg(db.host)
                .arg(db.port)
                .arg(db.database, db.user, db.password);
        // The non-empty string also selects, for the refused write, the scenario where the other
        // lock comes between the read and the conditional write.
        lockLostAtRenewal(cs, loss);
    }
}

TEST(PlanEditor, VertexEditCancelledThenValidated) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    // Reads the first corner from the layer on each call. The pointers inside must not be kept
    // over an edit, which may replace the shape or its points.
    auto corner = [&] {
        gis::TGIS_Shape* plot = e.plots()->Items().front().get();
        return plot->Parts().front().front().toPoint();
    };
    const gis::TGIS_Point start = corner();
    ASSERT_EQ(start.X, 10);
    ASSERT_EQ(start.Y, 10);
    // Cancelled first and validated second: the second pass needs the corner back at 10, and the
    // cancel of the first pass is what puts it there.
    for (bool validate : {false, true}) {
        e.doubleClick(e.at(11, 11)); // opens plot 1 for vertex editing
        ASSERT_EQ(e.plan->getTool(), plandesk::MODE_EDITION);
        // Keeps the press on the corner from pairing with the double click that opened the plot.
        e.now += 1000;
        e.press(e.at(10, 10));
        e.plan->GISMouseMove(Qt::NoModifier, e.at(9.5, 9.5).x(), e.at(9.5, 9.5).y());
        EXPECT_TRUE(e.plan->viewer()->LayersFrozen()) << "the map is not repainted while a vertex is dragged";
        e.plan->GISMouseMove(Qt::NoModifier, e.at(9, 9).x(), e.at(9, 9).y());
        e.release(e.at(9, 9));
        EXPECT_FALSE(e.plan->viewer()->LayersFrozen());
        // The corner has already moved in the layer before the edit is validated, so cancelling
        // has to restore it and not merely forget the change.
        EXPECT_NEAR(corner().X, 9, 0.05);
        if (validate)
            e.plan->validGeom();
        else
            e.plan->cancelGeom();
        EXPECT_EQ(e.plan->getTool(), plandesk::MODE_SELECTION);
        // The tolerance of 0.05 m covers one pixel, 0.04 m at this scale, since the dragged end
        // comes from a screen position.
        EXPECT_NEAR(corner().X, validate ? 9 : 10, 0.05) << (validate ? "validated" : "cancelled");
    }
}

// A layer that cannot be drawn must not leave the map frozen or stop the drag. The unreadable
// filter raises its error while the map paints, in the middle of the mouse events.
TEST(PlanEditor, AVertexDragOverALayerWhoseFilterCannotBeRead) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    gis::TGIS_ViewerWnd* viewer = e.plan->viewer();
    // a layer above the plan whose class filter is nested past what can be read
    auto bad = std::make_shared<gis::TGIS_LayerVector>();
    bad->Name = QStringLiteral("Annotations");
    gis::TGIS_Shape* mark = bad->CreateShape(gis::gisShapeTypePolygon);
    mark->AddPart();
    for (const gis::TGIS_Point& p : {gis::TGIS_Point{10, 10}, {10, 12}, {12, 12}, {12, 10}})
        mark->AddPoint(p);
    // 100000 opening brackets without their closing ones: nested too deeply for the filter to be
    // read at all.
    bad->ParamsList.Add().Query = QString(100000, QLatin1Char('(')) + QStringLiteral("1=1");
    // Added last, so it is drawn over the plots and covers the corner being dragged.
    viewer->Add(bad);
    e.doubleClick(e.at(11, 11)); // opens plot 1 for vertex editing
    ASSERT_EQ(e.plan->getTool(), plandesk::MODE_EDITION);
    e.now += 1000;
    // through the map's own mouse events, as a user drags the corner
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, e.at(10, 10));
    // The freeze starts at the press and is lifted at the release, and the two checks hold
    // although the bad layer is part of the view.
    EXPECT_TRUE(viewer->LayersFrozen());
    QTest::mouseMove(viewer, e.at(9, 9));
    e.plan->GISMouseMove(Qt::NoModifier, e.at(9, 9).x(), e.at(9, 9).y());
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, e.at(9, 9));
    EXPECT_FALSE(viewer->LayersFrozen());
    EXPECT_NEAR(e.plots()->Items().front()->Parts().front().front().X, 9, 0.05);
    // Exactly one entry is expected although the map is painted more than once, so a repeated
    // failure of the same layer does not fill the list.
    EXPECT_EQ(
        viewer->OpenErrors()
            .filter(QStringLiteral("Couche Annotations : Expression de filtre trop imbriquée"))
            .size(),
        1);
}

TEST(PlanEditor, PlacementPalettesAndLayerWindow) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    // The arguments are width, height, left and top, an order that differs from that of QRect in
    // the next line.
    e.plan->SetSize(600, 400, 10, 20);
    EXPECT_EQ(e.plan->viewer()->parentWidget()->geometry(), QRect(10, 20, 600, 400));
    const QPoint o = e.plan->viewer()->mapToGlobal(QPoint(0, 0));
    plandesk::TfrmInspector* inspector = e.plan->inspector();
    // The inspector is a window of its own, placed in screen coordinates. Its right edge meets the
    // viewer's right edge, which gives the left at the viewer's origin + 600 less its own width,
    // and both tops are level.
    EXPECT_EQ(inspector->pos(), QPoint(o.x() + 600 - inspector->width(), o.y()));

    // Basic palette after the load; the expert one checks command 3, then unchecks 2 (one 7034).
    EXPECT_TRUE(e.plan->getMenuManager()->isMenuChecked(2));
    // Leaves out the messages of the load, so the count below belongs to the palette change alone.
    e.messages.clear();
    e.plan->toggleExpertPalette();
    EXPECT_TRUE(e.plan->getMenuManager()->isMenuChecked(3));
    EXPECT_FALSE(e.plan->getMenuManager()->isMenuChecked(2));
    // Two menu commands change state but the host is told once. It then reads the states from the
    // menu manager.
    EXPECT_EQ(std::count(e.messages.begin(), e.messages.end(), std::pair{7034, 0}), 1);

    // The layer window: plots and the cemetery, expert mode puts guides and constructions first.
    e.plan->toggleLayerWindow();
    // The texts are compared as a whole list, so order counts as well as presence.
    QStringList items;
    for (int i = 0; i < e.plan->toc()->chklstBox->count(); ++i)
        items << e.plan->toc()->chklstBox->item(i)->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Guides"), QStringLiteral("Constructions"), QStringLiteral("Emplacements"),
                           QStringLiteral("Bâtis"), QStringLiteral("Cimetière")}));
    e.plan->toggleBasicPalette();
    // The list is rebuilt here with the expert flag off. Guides and constructions drop out,
    // leaving 3 of the 5 entries.
    e.plan->toc()->initLayerList(e.plan->layers(), e.plan->viewer(), false, e.plan->getMenuManager());
    EXPECT_EQ(e.plan->toc()->chklstBox->count(), 3);
    EXPECT_EQ(e.plan->toc()->height(), 170);
    // The legend control is hidden in the plain list.
    EXPECT_TRUE(e.plan->toc()->GIS_ControlLegend1->isHidden());
    // Unchecking the plots hides them and nothing else.
    e.plan->toc()->chklstBox->item(0)->setCheckState(Qt::Unchecked);
    // Row 0 is the plot layer by now, because the two expert entries that stood before it are
    // gone.
    EXPECT_FALSE(e.plots()->Visible());
    EXPECT_TRUE(plandesk::layerOf(e.plan->layers(), QStringLiteral("DECOUP1"))->Visible());
}

TEST(PlanEditor, WheelGesturesAndTheNoThreeDWarning) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    const double z = e.plan->viewer()->Zoom();
    bool handled = false;
    // The position is given in screen coordinates, as a wheel event carries it. (400, 250) is the
    // middle of the 800 by 500 viewer.
    e.plan->GISMouseWheel(true, e.plan->viewer()->mapToGlobal(QPoint(400, 250)), handled);
    EXPECT_TRUE(handled);
    EXPECT_NEAR(e.plan->viewer()->Zoom(), z * 1.25, z * 1e-6);
    e.plan->GISMouseWheel(false, e.plan->viewer()->mapToGlobal(QPoint(400, 250)), handled);
    // One step in and one step out are exact inverses, 1.25 and 1 / 1.25, so the zoom returns to
    // where it began.
    EXPECT_NEAR(e.plan->viewer()->Zoom(), z, z * 1e-6);

    // Alt and a drag: a pan in gesture set A, a rubber band in set B.
    const gis::TGIS_Point before = e.plan->viewer()->Center();
    e.now += 1000;
    // A drag of 50 pixels to the right, 2 m at this scale. The map moves with the mouse, so the
    // centre of the view goes west and its X gets smaller.
    e.plan->GISMouseDown(Qt::LeftButton, Qt::AltModifier, 300, 200);
    e.plan->GISMouseMove(Qt::AltModifier, 350, 200);
    e.plan->GISMouseUp(Qt::LeftButton, Qt::AltModifier, 350, 200);
    EXPECT_LT(e.plan->viewer()->Center().X, before.X) << "the map follows the mouse";
    // No rubber band was drawn, so the gesture was taken as the pan of set A.
    EXPECT_EQ(e.plan->viewer()->XorCount(), 0);

    e.answers.clear();
    // The refused tool gives one message and leaves the selection tool active, not the tool that
    // could not start.
    e.plan->setTool(plandesk::MODE_3D);
    EXPECT_EQ(e.answers.texts(), QStringList{QStringLiteral("La configuration de la machine ne permet pas l'affichage 3D")});
    EXPECT_EQ(e.plan->getTool(), plandesk::MODE_SELECTION);
}

TEST(PlanEditor, DeletionRefusalsAndZoomMargins) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.click(e.at(11, 11));
    ASSERT_EQ(e.plan->selectedPlotCount(), 1);
    gis::TGIS_Shape* plot = selectedPlot(e.plots());
    e.plan->zoomToSelection();
    const gis::TGIS_Extent v = e.plan->viewer()->VisibleExtent();
    // The plot is 2 m wide and 3 m high, and the view keeps at least 8 m around it on each side,
    // hence + 16. The comparison is a lower bound, because the window's proportions make the view
    // larger on one axis.
    EXPECT_GE(v.width(), 2 + 16 - 0.01);
    EXPECT_GE(v.height(), 3 + 16 - 0.01);

    plot->Tag = 5; // may move, not delete
    e.answers.clear();
    e.plan->deleteSelection();
    // The missing right is reported before any question: the single text is the refusal, and no
    // confirmation is asked.
    EXPECT_EQ(e.answers.texts(), QStringList{QStringLiteral("Vous n'avez pas de droits de suppression sur cette entité")});
    EXPECT_EQ(e.plots()->GetShapeCount(), 3);
    plot->Tag = 15;
    // Declining the confirmation must leave all three plots.
    e.answers.push(dialogs::mrNo);
    e.plan->deleteSelection();
    EXPECT_EQ(e.answers.texts().last(), QStringLiteral("Voulez-vous supprimer définitivement l'entité ?"));
    EXPECT_EQ(e.plots()->GetShapeCount(), 3);
    e.answers.push(dialogs::mrYes);
    // Cleared so that the 7035 found below was sent by this deletion.
    e.messages.clear();
    e.plan->deleteSelection();
    EXPECT_EQ(e.plots()->GetShapeCount(), 2);
    EXPECT_TRUE(e.messages.contains(std::pair{7035, 0}));
    // With the plot gone nothing is selected, so command 11 is switched off, and the menu manager
    // also reports it as the last one switched off.
    EXPECT_FALSE(e.plan->getMenuManager()->isMenuEnabled(11));
    EXPECT_EQ(e.plan->getMenuManager()->getLastMenuOff(), 11);
}

// Covers both dialogs of a new building, first its dimensions, then the layout of its plots. Each
// wrong entry is refused in turn while the first dialog stays open, and only the corrected entries
// lead on to the second.
TEST(PlanEditor, BuildingFromItsDialogsAnnouncedWith7036) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.plan->toggleExpertPalette();
    e.plan->setTool(plandesk::MODE_CREATION_GUIDE);
    e.click(e.at(40, 10));
    e.click(e.at(40, 30));
    e.plan->resetTool();
    e.click(e.at(40, 20));
    e.plan->setTool(plandesk::MODE_CREATION_BATI);
    QStringList refusals;
    QTimer poll;
    poll.setInterval(20);
    // One timer serves both dialogs and goes on ticking between them. It stops only when the
    // second shows, so an active timer after the clicks means the layout was never reached.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        plandesk::TfrmCreateBati* first = e.plan->createBatiDialog();
        plandesk::TfrmGenerateBati* second = e.plan->generateBatiDialog();
        if (first->isVisible()) {
            first->edtNewBuildName->setText(QStringLiteral("columbarium 1")); // taken, ignoring case
            first->btnSuivClick();
            first->edtNewBuildName->setText(QStringLiteral("Columbarium Est"));
            // Two levels, two faces and six plots a level make three plots on each face and 12 in
            // all.
            first->EdtNbLevel->setText(QStringLiteral("2"));
            first->rdbTwoFaces->setChecked(true);
            first->edtNbEmpl->setText(QStringLiteral("7"));
            first->btnSuivClick(); // odd with two faces
            first->edtNbEmpl->setText(QStringLiteral("6"));
            first->edtBuildHeight->setText(QStringLiteral("0.5"));
            first->btnSuivClick(); // 2 x 0.30 > 0.5
            first->edtBuildHeight->setText(QStringLiteral("2"));
            // Copied before the press that is accepted, so the list holds only the three refusals,
            // in the order of name, odd count and height.
            refusals = e.answers.texts();
            first->btnSuivClick();
        } else if (second->isVisible()) {
            poll.stop();
            second->chkCreateEmplKm->setChecked(true);
            second->btnCreateClick();
        }
    });
    e.answers.clear();
    poll.start();
    e.click(e.at(40.5, 11));
    e.click(e.at(47, 27));
    EXPECT_FALSE(poll.isActive()) << "the layout dialog did not show";
    // Each refusal comes alone, since the field at fault is corrected before the next press. The
    // wrong height is tested with a valid name and an even count.
    EXPECT_EQ(refusals, (QStringList{QStringLiteral("Ce nom existe déjà, veuillez en saisir un autre !"),
                                     QStringLiteral("Vous ne pouvez pas saisir un nombre d'emplacements par étage impair "
                                                    "pour une construction avec des faces opposées"),
                                     QStringLiteral("La somme des hauteurs d'emplacements dépasse la hauteur du bâti !")}));
    // 2 levels, 2 faces of 3 plots: 12 plots, announced at once.
    EXPECT_TRUE(e.messages.contains(std::pair{7036, 12})) << e.plan->getErrors()->getMessages().join(u' ').toStdString();
    EXPECT_EQ(e.plan->takeNewRows().size(), 12);
    // The building the site starts with and the new one.
    EXPECT_EQ(plandesk::layerOf(e.plan->layers(), QStringLiteral("BATI"))->GetShapeCount(), 2);
}

TEST(PlanEditor, BuildingLayoutGridChecksAndNumbering) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    plandesk::TBuilding building;
    // Two levels of three plots give a face cells 1 to 6, the first row holding 1 to 3 and the
    // second 4 to 6.
    building.setParameters(QStringLiteral("B"), 2, 2, 0, 1, 0.3, 0, 3);
    plandesk::TfrmGenerateBati d(nullptr);
    d.showBuilding(&building);
    d.show();
    ASSERT_NE(d.cellEdit(6), nullptr);
    // Only the two ends are set. The numbering fills the cells between them and counts down,
    // because the first number, 12, is higher than the last, 7.
    d.cellEdit(1)->setText(QStringLiteral("12"));
    d.cellEdit(6)->setText(QStringLiteral("7"));
    ASSERT_TRUE(d.saveFace(1));
    d.numberFace(1);
    // The numbers are computed in the building's data, so the face is loaded again before its
    // cells are read.
    d.loadFace(1);
    QStringList ids;
    for (int n = 1; n <= 6; ++n)
        ids << d.cellEdit(n)->text();
    EXPECT_EQ(ids, (QStringList{"12", "11", "10", "9", "8", "7"}));
    // Cells 2 and 5 stand one above the other in the middle column. Removing one leaves a gap that
    // is allowed, removing both leaves a whole column empty, which saveFace refuses.
    d.removePlot(2);
    d.removePlot(5);
    answers.clear();
    EXPECT_FALSE(d.saveFace(1));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Colonne vide interdite")});
    // Refills the column through one of its two cells, so the next refusal is no longer about it.
    d.addPlot(5);
    // Two errors at once, an empty cell and a number with letters. Only the empty one is reported,
    // so the user gets one message for each attempt.
    d.cellEdit(1)->clear();
    d.cellEdit(3)->setText(QStringLiteral("AB"));
    answers.clear();
    EXPECT_FALSE(d.saveFace(1));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Les identifiants ne peuvent être vide")});
}

TEST(PlanEditor, DivisionDrawnAndNamedInItsDialog) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.plan->toggleExpertPalette();
    e.plan->setTool(plandesk::MODE_CREATION_DECOUPAGE);
    QStringList refusals;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        plandesk::TfrmCreateDecoup* d = e.plan->createDecoupDialog();
        if (!d->isVisible())
            return;
        poll.stop();
        // A name of spaces only, one with a space inside and one with an accented letter. The
        // dialog must stay open after each refusal, or the next attempt would have nothing to act
        // on.
        for (const char* bad : {"   ", "A 12", "Allée"}) {
            d->edtName->setText(QString::fromUtf8(bad));
            d->btnValidClick();
        }
        // Taken before the valid entry, so the list holds the three refusals alone.
        refusals = e.answers.texts();
        d->edtName->setText(QStringLiteral("CIM2"));
        // Surrounded by spaces on purpose. The name list checked below holds the label without
        // them.
        d->edtLibelle->setText(QStringLiteral("  Cimetière neuf  "));
        d->btnValidClick();
    });
    // The load may already have produced texts, and they must not be counted among the refusals.
    e.answers.clear();
    poll.start();
    // Also 32 by 20 metres, so the scale of 25 pixels a metre is kept. The existing cemetery ends
    // at 100 and the new outline starts at 102, clear of it.
    e.plan->viewer()->SetVisibleExtent({100, 20, 132, 40}); // east of the cemetery
    for (const auto& p : {gis::TGIS_Point{102, 22}, {102, 38}, {120, 38}})
        e.click(e.at(p.X, p.Y));
    // The last corner. The double click after it closes the outline and opens the dialog, which
    // the timer answers before the call returns.
    e.click(e.at(120, 22));
    e.doubleClick(e.at(120, 22));
    ASSERT_EQ(refusals.size(), 3);
    EXPECT_EQ(refusals[0], QStringLiteral("Les identifiants ne peuvent être vide"));
    EXPECT_TRUE(refusals[1].startsWith(QStringLiteral("Cet identifiant est incorrect")));
    EXPECT_TRUE(refusals[2].startsWith(QStringLiteral("Cet identifiant est incorrect")));
    gis::TGIS_LayerVector* cemeteries = plandesk::layerOf(e.plan->layers(), QStringLiteral("DECOUP1"));
    ASSERT_EQ(cemeteries->GetShapeCount(), 2) << e.plan->getErrors()->getMessages().join(u' ').toStdString();
    // The list of names kept by the plan must follow the layer, as other windows show divisions by
    // name and not by code.
    EXPECT_TRUE(e.plan->cemeteryNames()->contains(QStringLiteral("CIM2")));
    EXPECT_EQ(*e.plan->cemeteryNames()->getItem(QStringLiteral("CIM2")), QStringLiteral("Cimetière neuf"));
    // A missing layer gives -1 and not 0, so the check passes only when the layer exists and is
    // empty.
    EXPECT_EQ(e.plan->viewer()->GetExact(QStringLiteral("ConstructionLayer")) ? 
                  static_cast<gis::TGIS_LayerVector*>(e.plan->viewer()->GetExact(QStringLiteral("ConstructionLayer")).get())->GetShapeCount()
                                                                                   : -1,
              0) << "the drawn outline is removed";
}

TEST(PlanEditor, MeasureWindowShowsHundredthsAndAltSuspendsAnEdit) {
    EXPECT_EQ(plandesk::TfrmMeasure::metres(12.3456), QStringLiteral("12,35 m"));
    // 0.125 is exactly representable in binary, so this is a true half, and it goes to the even
    // digit 2. 12.3456 above is an ordinary rounding.
    EXPECT_EQ(plandesk::TfrmMeasure::metres(0.125), QStringLiteral("0,12 m")); // half to even
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.plan->setTool(plandesk::MODE_MESURE);
    // 3 m across and 4 m up, so the distance is exactly 5. Both points fall on whole pixels at
    // this scale.
    e.click(e.at(2, 2));
    e.click(e.at(5, 6));
    EXPECT_TRUE(e.plan->measure()->isVisible());
    EXPECT_EQ(e.plan->measure()->lblDistance->text(), QStringLiteral("5,00 m"));

    e.plan->resetTool();
    e.doubleClick(e.at(11, 11));
    ASSERT_EQ(e.plan->getTool(), plandesk::MODE_EDITION);
    // Key 18 is Alt. While it is held the viewer goes to its select mode, so the map can be
    // handled during an edit, and the release must bring the edit mode back.
    e.plan->GISKeyDown(18, Qt::AltModifier);
    EXPECT_EQ(e.plan->viewer()->Mode, gis::gisSelect);
    e.plan->GISKeyUp(18, Qt::NoModifier);
    EXPECT_EQ(e.plan->viewer()->Mode, gis::gisEdit);
    // The plot opened before the key was pressed is still being edited. The suspension changed the
    // mode only and did not close the edit.
    EXPECT_TRUE(e.plan->editor()->inEdit());
}

TEST(PlanEditor, HostWindowGoneBeforeTheEditor) {
    PlanSite site;
    // A plain pointer, because the test itself destroys the window before the plan, the reverse of
    // the order the Editor fixture keeps.
    auto* window = new QWidget;
    window->show();
    const HWND parent = winmsg::RegisterWindow(window);
    auto plan = std::make_unique<TKalmoraPlan>();
    TKalmoraPlan::setInstance(plan.get());
    // No window receives the messages in this test: the sink handle is 0 and the start must
    // succeed all the same.
    ASSERT_TRUE(plan->initMap(parent, 0, true));
    ASSERT_TRUE(plan->loadMap(site.configuration()));
    delete window; // takes the panel, the viewer and the floating windows with it
    // The accessors give null once the widgets are gone, so a caller can test for it and does not
    // meet a pointer to a deleted window.
    EXPECT_EQ(plan->viewer(), nullptr);
    EXPECT_EQ(plan->inspector(), nullptr);
    // The plan is destroyed after its widgets and must not delete or use them a second time.
    plan.reset();
    TKalmoraPlan::setInstance(nullptr);
}

namespace {

// Finds an action of the context menu by object name among all its descendants, submenus included.
// Null means that the menu lacks it, which callers assert before triggering.
QAction* popupAction(TKalmoraPlan& plan, const char* name) {
    for (QAction* a : plan.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// Reads a field of the plot with the given map id. The special text for a plot that is not found
// keeps it apart from a plot whose field is empty, a difference the erase checks depend on.
QString plotField(gis::TGIS_LayerVector* plots, const QString& idCarto, const char* field) {
    for (gis::TGIS_Shape* s : plots->Loop())
        if (s->GetField(QStringLiteral("IDC")).toString() == idCarto)
            return s->GetField(QString::fromLatin1(field)).toString();
    return QStringLiteral("<absent>");
}

// A building store outside the project: it records what it was asked to create.
struct BuildingStore : qvcarto::ExternalLayer {
    // Counts shapes over all calls, so 1 means that a single building was sent and sent once.
    int created = 0;
    QStringList fields;
    QString error;
    bool initLayer(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   qvcarto::TUserContext*, qvcarto::TWaitingBar*, bool) override {
        return true;
    }
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent&, gis::TGIS_ViewerWnd*,
                                                    const QString&) override {
        return nullptr;
    }
    QString getLayerName() override { return QStringLiteral("batis"); }
    QString getErrorMessage() override { return error; }
    void setFldAltitude(const QString&) override {}
    void setFldHauteur(const QString&) override {}
    void close() override {}
    QStringList createEntity(const QList<gis::TGIS_Shape*>& shapes, const QStringList& names) override {
        created += int(shapes.size());
        fields = names;
        // Gives an identifier even when error is set, so a test can have the store create the
        // shape and complain at the same time.
        return {QStringLiteral("77")};
    }
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override { return {}; }
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override { return true; }
};

// Runs the event loop for the whole time given, whatever happens in it. It serves where there is
// no single condition to wait for, such as a page change after a link or the frames of a moving
// picture.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(PlanEditor, DivisionChangeDialogAnswersOnlyForItsKind) {
    plandesk::TfrmAttributeDecoupChoice d(nullptr);
    struct Case {
        // Kind 1 opens the group for plots left outside, 2 the one for plots taken in and 3 both.
        // Kind 7 opens neither, so the value is compared as a whole and not read bit by bit. A
        // closed group answers -1, whichever button is checked in it.
        int kind;
        bool includedEnabled, excludedEnabled;
        int included, excluded; // with the defaults of a display
    };
    for (const Case& c : {Case{0, false, false, -1, -1}, Case{1, false, true, -1, 1}, Case{2, true, false, 0, -1},
                          Case{3, true, true, 0, 1}, Case{7, false, false, -1, -1}}) {
        // Set before the dialog is shown, since showing it is what applies the defaults.
        d.setChangeKind(c.kind);
        d.show();
        EXPECT_TRUE(d.rdbAffecter->isChecked()) << c.kind;
        EXPECT_EQ(d.rdbConserver->isEnabled(), c.includedEnabled) << c.kind;
        EXPECT_EQ(d.rdbConserver2->isEnabled(), c.excludedEnabled) << c.kind;
        EXPECT_EQ(d.getIncludedChoice(), c.included) << c.kind;
        EXPECT_EQ(d.getExcludedChoice(), c.excluded) << c.kind;
        d.hide();
    }
    d.setChangeKind(3);
    d.show();
    // One button in each group: erasing answers 2 for the plots taken in, keeping answers 0 for
    // those left out. The two groups do not disturb each other.
    d.rdbEffacer->setChecked(true);
    d.rdbConserver2->setChecked(true);
    EXPECT_EQ(d.getIncludedChoice(), 2);
    EXPECT_EQ(d.getExcludedChoice(), 0);
    d.hide();
    d.show(); // each display starts again from the defaults
    EXPECT_EQ(d.getIncludedChoice(), 0);
    EXPECT_EQ(d.getExcludedChoice(), 1);
}

// The cemetery shrunk by a vertex edit leaves plot 3 outside: the dialog asks, and the answer
// decides whether the plot keeps the cemetery's code.
TEST(PlanEditor, DivisionEditFollowedByTheChangeDialog) {
    // A new editor for each answer, because the edit changes the cemetery and the plots of its
    // site.
    for (const bool erase : {true, false}) {
        Editor e;
        ASSERT_TRUE(e.loaded);
        // -1 stands for a dialog that was never shown, and no kind has that value.
        int shownKind = -1;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            plandesk::TfrmAttributeDecoupChoice* d = e.plan->decoupChoiceDialog();
            if (!d->isVisible())
                return;
            poll.stop();
            // Read while the dialog is open, and compared only after validGeom has returned.
            shownKind = d->getChangeKind();
            (erase ? d->rdbEffacer2 : d->rdbConserver2)->setChecked(true);
            d->btnOK->click();
        });
        e.click(e.at(50, 50)); // the last press names the point "Editer" looks at
        QAction* edit = popupAction(*e.plan, "edit_DECOUP1");
        ASSERT_NE(edit, nullptr);
        edit->trigger();
        ASSERT_EQ(e.plan->getTool(), plandesk::MODE_EDITION);
        // Points 2 and 3 are the eastern corners. Bringing them from 100 to 15 leaves a strip from
        // 0 to 15. Plot 1, from 10 to 12, is still inside, and plot 3, from 16 to 18, is not.
        e.plan->editor()->setPoint(2, {15, 60});
        e.plan->editor()->setPoint(3, {15, 0});
        // validGeom opens the dialog and waits for it, so the timer has to be running beforehand.
        poll.start();
        e.plan->validGeom();
        EXPECT_FALSE(poll.isActive()) << "the dialog did not show";
        EXPECT_EQ(shownKind, 1) << "plots left, none entered";
        // Erasing empties the code of the plot left outside, keeping leaves CIM1 on it. Plot 1
        // never left, so its code is the same under both answers.
        EXPECT_EQ(plotField(e.plots(), QStringLiteral("3"), "D1"), erase ? QString() : QStringLiteral("CIM1"));
        EXPECT_EQ(plotField(e.plots(), QStringLiteral("1"), "D1"), QStringLiteral("CIM1"));
        EXPECT_EQ(e.plan->getTool(), plandesk::MODE_SELECTION);
    }
}

TEST(PlanEditor, InspectorDivisionAndDocumentPagesWithTheirLinks) {
    using I = plandesk::TfrmInspector;
    Editor e;
    ASSERT_TRUE(e.loaded);
    I* in = e.plan->inspector();
    EXPECT_EQ(in->LblPathProject->text(), e.site.project);
    // Selects by layer and code without a click, the way a host points at an object.
    e.plan->selectByKey(QStringLiteral("DECOUP1"), QStringLiteral("CIM1"));
    ASSERT_NE(in->shownDecoup(), nullptr);
    EXPECT_EQ(in->pages->currentIndex(), I::PageDecoup);
    EXPECT_FALSE(in->pages->isTabVisible(I::PageObject));
    EXPECT_FALSE(in->pages->isTabVisible(I::PagePlace));
    EXPECT_TRUE(in->pages->isTabVisible(I::PageDocument));
    EXPECT_EQ(in->pages->tabText(I::PageDecoup), QStringLiteral("Cimetière"));
    EXPECT_EQ(in->LblSelectObjet->text(), QStringLiteral("1 Cimetière sélectionné"));
    EXPECT_EQ(in->EdtIdentDecoup->text(), QStringLiteral("CIM1"));
    EXPECT_EQ(in->EdtLibelle->text(), QStringLiteral("Cimetière du bourg"));
    EXPECT_EQ(in->lblLstCim->text(), QStringLiteral("1 cimetière"));
    ASSERT_EQ(in->lbxCim->count(), 1);
    EXPECT_EQ(in->lbxCim->item(0)->text(), QStringLiteral("Cimetière du bourg"));
    // A cemetery is the top level, so the row for a containing division is not shown.
    EXPECT_TRUE(in->LblDecoupValDec[0]->isHidden());
    // The cemetery's children are its buildings (no level between them).
    EXPECT_EQ(in->LblTypDecoup->text(), QStringLiteral("BATI"));
    EXPECT_EQ(in->LblNbDecoup->text(), QStringLiteral("1 objet Bâtis"));
    // The cemetery measures 100 by 60 metres.
    EXPECT_EQ(in->LblSurfDecoupVal->text(), QStringLiteral("6000 m²"));
    EXPECT_DOUBLE_EQ(e.plan->viewer()->RotationAngle(), 0.0) << "no rotation kept for this cemetery";

    // A child opens its own page; its containing cemetery is a link back.
    in->lbxDecoup->itemClicked(in->lbxDecoup->item(0));
    // Gives a page change that goes through the event loop the time to happen before the page is
    // read.
    settle(30);
    ASSERT_NE(in->shownDecoup(), nullptr);
    EXPECT_EQ(in->shownDecoup()->getKind(), QStringLiteral("BATI"));
    EXPECT_EQ(in->pages->tabText(I::PageDecoup), QStringLiteral("Bâtis"));
    EXPECT_FALSE(in->lbxCim->isVisibleTo(in));
    EXPECT_EQ(in->LblDecoupLib[0]->text(), QStringLiteral("Cimetière :"));
    EXPECT_EQ(in->LblDecoupValDec[0]->text(), QStringLiteral("Cimetière du bourg"));
    // The links are labels that act when the button is released over them. The event is built by
    // hand at a point inside the label, so the position of the window does not matter.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(in->LblDecoupValDec[0], &up);
    settle(30);
    ASSERT_NE(in->shownDecoup(), nullptr);
    EXPECT_EQ(in->shownDecoup()->getCode(), QStringLiteral("CIM1"));

    // A label saved on Enter; the plots did not move, so nothing is asked.
    e.answers.clear();
    in->EdtLibelle->setText(QStringLiteral("Cimetière neuf"));
    // One event serves both fields below. sendEvent delivers it at once and does not take
    // ownership, so it can live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(in->EdtLibelle, &enter);
    EXPECT_FALSE(e.plan->decoupChoiceDialog()->isVisible());
    gis::TGIS_LayerVector* cemeteries = plandesk::layerOf(e.plan->layers(), QStringLiteral("DECOUP1"));
    EXPECT_EQ(cemeteries->Items().front()->GetField(QStringLiteral("LIBELLE")).toString(),
              QStringLiteral("Cimetière neuf"));
    // A refused identifier: the reasons on the errors page, the typed text kept.
    in->EdtIdentDecoup->setText(QStringLiteral("CIM 1"));
    // The space in the code has it refused. The layer keeps CIM1 while the field keeps what was
    // typed, so the user can correct it without starting again.
    QApplication::sendEvent(in->EdtIdentDecoup, &enter);
    EXPECT_EQ(in->pages->currentIndex(), I::PageErrors);
    ASSERT_GT(in->lstErrors->count(), 0);
    EXPECT_TRUE(in->lstErrors->item(0)->text().startsWith(QStringLiteral("Cet identifiant est incorrect")));
    EXPECT_EQ(in->EdtIdentDecoup->text(), QStringLiteral("CIM 1"));
    EXPECT_EQ(cemeteries->Items().front()->GetField(QStringLiteral("NOM")).toString(), QStringLiteral("CIM1"));

    // A plot, then a selection of three: the object page alone says how many. The user keeps
    // this cemetery turned a quarter: showing one of its plots turns the view about it.
    e.plan->getUserContext()->setRotationForCemetery(QStringLiteral("CIM1"), 90);
    e.click(e.at(11, 11));
    // The setting is kept in degrees and the viewer works in radians, so 90 becomes half of pi.
    EXPECT_NEAR(e.plan->viewer()->RotationAngle(), std::numbers::pi / 2, 1e-9);
    // The view turns about the middle of the cemetery, (50, 30), and not about the plot that was
    // clicked.
    EXPECT_EQ(e.plan->viewer()->RotationPoint(), (gis::TGIS_Point{50, 30}));
    EXPECT_EQ(in->pages->currentIndex(), I::PagePlace);
    EXPECT_TRUE(in->BtnCreateEmpl->isEnabled());
    plandesk::TPlace place;
    // A place is filled directly from the selected shape. Passing 3 as the count below then shows
    // the page for several objects without selecting three plots.
    place.initPlace(selectedPlot(e.plots()), e.plan->getErrors(), e.plan->layers(), nullptr, nullptr, 0, 0, nullptr);
    in->showPlace(place, 3);
    EXPECT_EQ(in->pages->currentIndex(), I::PageObject);
    EXPECT_FALSE(in->pages->isTabVisible(I::PagePlace));
    EXPECT_EQ(in->LblSelectObjet->text(), QStringLiteral("3 objets sélectionnés"));
    EXPECT_FALSE(in->BtnCreateEmpl->isEnabled());

    // "Inspecter les anomalies" opens the anomaly window, which holds the button off meanwhile.
    in->btnAnomalie->click();
    EXPECT_TRUE(e.plan->anomalies()->isVisible());
    EXPECT_FALSE(in->btnAnomalie->isEnabled());
    // Closing the anomaly window has to release the button it held.
    e.plan->toggleAnomalies();
    EXPECT_TRUE(in->btnAnomalie->isEnabled());
}

TEST(PlanEditor, InspectorPlotPageKeysLinksRightsAndSaves) {
    using I = plandesk::TfrmInspector;
    // A key typed after a text, and whether the field takes it. The minus sign is accepted only in
    // an empty field. One decimal mark is accepted, whether it is a point or a comma, and 1.5
    // refuses both.
    struct Key {
        const char* text;
        char typed;
        bool taken;
    };
    for (const Key& k : {Key{"", '-', true}, Key{"1", '-', false}, Key{"1", ',', true}, Key{"1.5", '.', false},
                         Key{"1.5", ',', false}, Key{"12", '7', true}, Key{"", 'e', false}})
        EXPECT_EQ(I::acceptsDecimalChar(QString::fromLatin1(k.text), QChar::fromLatin1(k.typed)), k.taken)
            << k.text << " + " << k.typed;
    EXPECT_TRUE(I::acceptsNumberChar(u'.'));
    EXPECT_FALSE(I::acceptsNumberChar(u'A'));

    // Plot 2 is known to the product database.
    Editor e;
    ASSERT_TRUE(e.loaded);
    // Written before plot 2 is selected below, so that the inspector finds it when it decides
    // whether the number may be changed.
    sql(e.site.connection, QStringLiteral("INSERT INTO KM_CARTO_EMPL (ID_CARTO_EMPL) VALUES ('2')"));
    I* in = e.plan->inspector();
    e.click(e.at(11, 11));
    ASSERT_TRUE(in->hasPlace());
    EXPECT_EQ(in->pages->currentIndex(), I::PagePlace);
    EXPECT_FALSE(in->EdtIdentRgEmpl->isVisibleTo(in));
    EXPECT_EQ(in->LblIDCARTOEmpl->text(), QStringLiteral("1"));
    EXPECT_EQ(in->LblIDCONSTRUCT->text(), QStringLiteral("-1")) << "the layer keeps no construction";
    EXPECT_EQ(in->LblIdentGeom->text(), QString::number(selectedPlot(e.plots())->Uid()));
    // The sides are 3 and 2 metres. The longer one is shown as the length although it runs along Y
    // on the map.
    EXPECT_EQ(in->LblSurface->text(), QStringLiteral("6 m²"));
    EXPECT_EQ(in->EdtLongueur->text(), QStringLiteral("3"));
    EXPECT_EQ(in->EdtLargeur->text(), QStringLiteral("2"));
    EXPECT_EQ(in->EdtOrientation->text(), QStringLiteral("0"));
    EXPECT_EQ(in->EdtAltitude->text(), QStringLiteral("0"));
    // Division rows: the cemetery by its name, no row for a level the project lacks, the building row.
    EXPECT_EQ(in->LblDecoup[0]->text(), QStringLiteral("Cimetière :"));
    EXPECT_EQ(in->LblDecoupVal[0]->text(), QStringLiteral("Cimetière du bourg"));
    EXPECT_TRUE(in->LblDecoup[1]->text().isEmpty());
    EXPECT_EQ(in->LblDecoupBATI->text(), QStringLiteral("Bâtis :"));
    EXPECT_TRUE(in->EdtIdentEmpl->isEnabled());
    EXPECT_TRUE(in->BtnCreateEmpl->isEnabled());

    // Typed keys: a leading "-", "," as ".", no second "." nor a letter; no letter in the number.
    in->activateWindow();
    in->EdtAltitude->setFocus();
    in->EdtAltitude->clear();
    // The comma is turned into a point and completes -1.5. The point, the minus and the letter
    // typed after it are each refused and leave the text as it is.
    QTest::keyClicks(in->EdtAltitude, QStringLiteral("-1,5.-x"));
    EXPECT_EQ(in->EdtAltitude->text(), QStringLiteral("-1.5"));
    in->EdtIdentEmpl->setFocus();
    QTest::keyClicks(in->EdtIdentEmpl, QStringLiteral("A"));
    EXPECT_EQ(in->EdtIdentEmpl->text(), QStringLiteral("1"));

    // Longer by a metre, saved on Enter: the outline follows and the page shows the plot again.
    gis::TGIS_Shape* plot = selectedPlot(e.plots());
    in->EdtLongueur->setText(QStringLiteral("4"));
    // Enter saves the page. The plot is 2 m wide, so its area goes from 6 to 8 square metres, and
    // its extent grows along Y only.
    QTest::keyClick(in->EdtLongueur, Qt::Key_Return);
    EXPECT_NEAR(plot->Extent().YMax - plot->Extent().YMin, 4, 1e-6);
    EXPECT_EQ(in->EdtLongueur->text(), QStringLiteral("4"));
    EXPECT_EQ(in->LblSurface->text(), QStringLiteral("8 m²"));
    EXPECT_EQ(plot->GetField(QStringLiteral("D1")).toString(), QStringLiteral("CIM1")) << "the name saved as its code";
    // The outline now starts on a short side: its long side runs south.
    EXPECT_EQ(in->EdtOrientation->text(), QStringLiteral("180"));
    // Emptied sides and orientation leave the outline as it is.
    const gis::TGIS_Extent before = plot->Extent();
    in->EdtLongueur->clear();
    in->EdtLargeur->clear();
    // One character is set by program and then removed with Backspace, so the field becomes empty
    // through the keyboard as when a user clears it. The Tab afterwards leaves the field.
    in->EdtOrientation->setText(QStringLiteral("1"));
    QTest::keyClick(in->EdtOrientation, Qt::Key_Backspace);
    QTest::keyClick(in->EdtOrientation, Qt::Key_Tab);
    // Empty sides must not be read as zero, which would flatten the plot. Its outline stays the
    // same and the field shows the real angle again.
    EXPECT_EQ(plot->Extent(), before);
    EXPECT_EQ(in->EdtOrientation->text(), QStringLiteral("180"));
    // The user keeps this cemetery turned 30 degrees: the view turns as the plot is shown, the
    // field reads 150 (180 - 30), and 160 typed turns the plot to 190.
    e.plan->getUserContext()->setRotationForCemetery(QStringLiteral("CIM1"), 30);
    // The rotation of a cemetery is applied when one of its plots is shown, so the plot has to be
    // shown again after the setting changes.
    in->showPlace(*in->shownPlace(), 1);
    EXPECT_NEAR(e.plan->viewer()->RotationAngle(), std::numbers::pi / 6, 1e-9);
    EXPECT_EQ(in->EdtOrientation->text(), QStringLiteral("150"));
    in->EdtOrientation->clear();
    QTest::keyClicks(in->EdtOrientation, QStringLiteral("160"));
    QTest::keyClick(in->EdtOrientation, Qt::Key_Return);
    EXPECT_EQ(in->EdtOrientation->text(), QStringLiteral("160"));
    // 160 typed in a view turned by 30 stands for 160 + 30 = 190 on the map. The field goes on
    // showing 160.
    EXPECT_DOUBLE_EQ(in->shownPlace()->getOrientation(), 190);
    // Back to an unturned view for the rest of the test, whose angles and clicks do not take a
    // rotation into account.
    e.plan->getUserContext()->setRotationForCemetery(QStringLiteral("CIM1"), 0);
    in->showPlace(*in->shownPlace(), 1);

    // The cemetery link selects the cemetery.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(in->LblDecoupVal[0], &up);
    settle(30);
    ASSERT_NE(in->shownDecoup(), nullptr);
    EXPECT_EQ(in->shownDecoup()->getCode(), QStringLiteral("CIM1"));

    // A plot the product knows keeps its number; a plot without the modify right is read only.
    e.click(e.at(14, 11));
    ASSERT_TRUE(in->hasPlace());
    // Only the number is locked, because the product database refers to the plot by it. The sides
    // of the same plot can still be changed.
    EXPECT_FALSE(in->EdtIdentEmpl->isEnabled());
    EXPECT_FALSE(in->BtnCreateEmpl->isEnabled());
    EXPECT_FALSE(in->EdtLongueur->isReadOnly());
    e.click(e.at(17, 11));
    gis::TGIS_Shape* third = selectedPlot(e.plots());
    ASSERT_NE(third, nullptr);
    // The tag carries the rights on the shape, and 1 lacks the right to modify. The page reads it
    // when the plot is shown, hence the call on the next line.
    third->Tag = 1;
    in->showPlace(*in->shownPlace(), 1);
    EXPECT_FALSE(in->EdtIdentEmpl->isEnabled());
    for (QLineEdit* ed : {in->EdtAltitude, in->EdtHauteur, in->EdtLongueur, in->EdtLargeur, in->EdtOrientation})
        EXPECT_TRUE(ed->isReadOnly()) << ed->objectName().toStdString();
    third->Tag = 15;
    in->showPlace(*in->shownPlace(), 1);
    EXPECT_TRUE(in->EdtIdentEmpl->isEnabled());
    EXPECT_FALSE(in->EdtAltitude->isReadOnly());

    // Shown again, the window waits for a selection before it shows a plot or a division; hidden
    // elevation takes the altitude and height rows away.
    in->setElevationHidden(true);
    // Hiding and showing the window drops the page of the earlier selection, and the plot and
    // division tabs return only with the next click.
    in->hide();
    in->show();
    EXPECT_FALSE(in->pages->isTabVisible(I::PagePlace));
    EXPECT_FALSE(in->pages->isTabVisible(I::PageDecoup));
    e.click(e.at(11, 11));
    EXPECT_TRUE(in->pages->isTabVisible(I::PagePlace));
    // Checked with isVisibleTo, which tells whether the row itself was hidden, apart from the
    // state of the window around it.
    EXPECT_FALSE(in->EdtAltitude->isVisibleTo(in));
    EXPECT_FALSE(in->EdtHauteur->isVisibleTo(in));
    EXPECT_TRUE(in->EdtLongueur->isVisibleTo(in));
}

// A building made from its dialogs, then laid out again from "Editer": the faces come back from
// the plots on the map, one cell is taken out and the base raised; no plot is announced.
TEST(PlanEditor, BuildingLaidOutAgainFromEditer) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    e.plan->toggleExpertPalette();
    e.plan->setTool(plandesk::MODE_CREATION_GUIDE);
    e.click(e.at(40, 10));
    e.click(e.at(40, 30));
    e.plan->resetTool();
    e.click(e.at(40, 20));
    // The building layer kept by an external store: the store makes the new building.
    BuildingStore store;
    // The store reports an error and still returns an identifier. The building is then expected on
    // the map and the text on the errors page.
    store.error = QStringLiteral("Service indisponible");
    plandesk::TAppLayer* bati = plandesk::appLayerOf(e.plan->layers(), QStringLiteral("BATI"));
    bati->setConnector(&store);
    bati->setExternal(true);
    e.plan->setTool(plandesk::MODE_CREATION_BATI);
    // Switches the timer's script from the first creation to the second layout, as the same two
    // dialogs open both times.
    bool regenerating = false;
    QStringList firstNames, cells;
    bool existingChecked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        plandesk::TfrmCreateBati* first = e.plan->createBatiDialog();
        plandesk::TfrmGenerateBati* second = e.plan->generateBatiDialog();
        if (first->isVisible()) {
            if (!regenerating) {
                first->edtNewBuildName->setText(QStringLiteral("Columbarium Est"));
                first->EdtNbLevel->setText(QStringLiteral("2"));
                first->edtNbEmpl->setText(QStringLiteral("3"));
            } else {
                // Opened from an existing construction, the dialog must stay with its building and
                // not offer to make a new one.
                existingChecked = first->rdbExistingBuild->isChecked() && !first->rdbNewBuild->isEnabled();
                firstNames << first->cmbBuildName->currentText() << first->EdtNbLevel->text() << first->edtNbEmpl->text();
                // The base altitude, read back below from the points of the plots and from the
                // construction's own field.
                first->edtAlt->setText(QStringLiteral("5"));
            }
            first->btnSuivClick();
        } else if (second->isVisible()) {
            poll.stop();
            if (regenerating) {
                // A cell missing from the face is noted as a dash, so a gap shows in the failure
                // text and does not end the test on a null pointer.
                for (int n = 1; n <= 6; ++n)
                    cells << (second->cellEdit(n) ? second->cellEdit(n)->text() : QStringLiteral("-"));
                // Takes one of the six cells out, which leaves the five plots expected after the
                // new layout.
                second->removePlot(3);
            }
            second->chkCreateEmplKm->setChecked(true);
            second->btnCreateClick();
        }
    });
    poll.start();
    e.click(e.at(40.5, 11));
    e.click(e.at(47, 27));
    ASSERT_FALSE(poll.isActive());
    // Two levels of three plots on a single face.
    ASSERT_TRUE(e.messages.contains(std::pair{7036, 6}));
    // The store received the building alone. The plots go to their own layer, which has no
    // connector here.
    EXPECT_EQ(store.created, 1);
    EXPECT_EQ(store.fields, (QStringList{QStringLiteral("NOM"), QStringLiteral("LIBELLE")}));
    EXPECT_TRUE(e.plan->inspector()->lstErrors->findItems(store.error, Qt::MatchExactly).size() == 1)
        << "the store's refusal is shown";
    // The layer goes back to the project before the second layout. The store is also declared
    // after the editor and is destroyed first, so the pointer to it must not stay behind.
    bati->setExternal(false);
    bati->setConnector(nullptr);
    // Empties the rows and messages of the creation, so that whatever is found at the end comes
    // from the second layout.
    e.plan->takeNewRows();
    e.messages.clear();

    gis::TGIS_LayerVector* constructions = plandesk::layerOf(e.plan->layers(), QStringLiteral("CONSTRUCTION"));
    gis::TGIS_Shape* c = constructions->Items().back().get();
    // Finds the plots by their position in the construction and not by a stored link. It captures
    // c by reference, so after c is read again it looks in the new outline.
    auto plotsIn = [&] {
        QList<gis::TGIS_Shape*> in;
        for (gis::TGIS_Shape* p : e.plots()->Loop(gis::GisWholeWorld(), QString(), c, QStringLiteral("T")))
            in << p;
        return in;
    };
    ASSERT_EQ(plotsIn().size(), 6);
    // The product database knows these plots: laid out again, each keeps its map id.
    QStringList idsBefore;
    // Registers each plot in the product database, which makes its map id one that must not be
    // lost.
    for (gis::TGIS_Shape* p : plotsIn()) {
        idsBefore << p->GetField(QStringLiteral("IDC")).toString();
        sql(e.site.connection, QStringLiteral("INSERT INTO KM_CARTO_EMPL (ID_CARTO_EMPL) VALUES ('%1')").arg(idsBefore.back()));
    }

    // Set before the menu action, since the timer reads it as soon as the dialog shows.
    regenerating = true;
    e.plan->resetTool();
    e.click(e.at(43, 20));
    QAction* edit = popupAction(*e.plan, "edit_CONSTRUCTION");
    ASSERT_NE(edit, nullptr);
    poll.start();
    edit->trigger();
    EXPECT_FALSE(poll.isActive()) << "the layout dialog did not show";
    EXPECT_TRUE(existingChecked);
    EXPECT_EQ(firstNames, (QStringList{QStringLiteral("Columbarium Est"), QStringLiteral("2"), QStringLiteral("3")}));
    // The top row holds the numbers of the top level, as created.
    QStringList top = cells.mid(0, 3), bottom = cells.mid(3, 3);
    // Sorted, because only the level that a number belongs to matters here and not the order of
    // the cells within a row.
    std::sort(top.begin(), top.end());
    std::sort(bottom.begin(), bottom.end());
    EXPECT_EQ(top, (QStringList{"1", "2", "3"})) << cells.join(u' ').toStdString();
    EXPECT_EQ(bottom, (QStringList{"4", "5", "6"})) << cells.join(u' ').toStdString();

    // The second layout may have replaced the construction's shape, so the old pointer is not used
    // again.
    c = constructions->Items().back().get();
    const QList<gis::TGIS_Shape*> after = plotsIn();
    EXPECT_EQ(after.size(), 5);
    QSet<QString> idsAfter;
    for (gis::TGIS_Shape* p : after) {
        // The lowest plots stand on the base at 5 and the upper ones higher. The small margin is
        // for floating point.
        EXPECT_GE(p->GetPoint3D(0, 0).Z, 5.0 - 1e-9);
        idsAfter.insert(p->GetField(QStringLiteral("IDC")).toString());
    }
    // A set of five for five plots means that no id was given twice, and each must also be one of
    // the six there were before.
    EXPECT_EQ(idsAfter.size(), 5);
    for (const QString& id : idsAfter)
        EXPECT_TRUE(idsBefore.contains(id)) << id.toStdString() << " is not one of " << idsBefore.join(u' ').toStdString();
    EXPECT_DOUBLE_EQ(c->GetField(QStringLiteral("B_ALT")).toDouble(), 5.0);
    EXPECT_EQ(c->GetField(QStringLiteral("C_TYPE")).toInt(), 1);
    EXPECT_FALSE(std::any_of(e.messages.begin(), e.messages.end(), [](auto m) { return m.first == 7036; }));
    EXPECT_TRUE(e.plan->takeNewRows().isEmpty());
    EXPECT_EQ(plandesk::layerOf(e.plan->layers(), QStringLiteral("BATI"))->GetShapeCount(), 2)
        << "the building shape stays as it was";
}

TEST(PlanEditor, WaitWindowTurnsWhileShownOverTheViewer) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    plandesk::TfrmWaitMessage* w = e.plan->waitMessage();
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Vérification des emplacements en cours..."));
    EXPECT_EQ(w->size(), QSize(406, 37));
    w->setMessage(QStringLiteral("Création en cours..."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Création en cours..."));
    const QPoint o = e.plan->viewer()->mapToGlobal(QPoint(0, 0));
    // The window is centred on the middle of the viewer, 400 across, and its top edge lies at half
    // the height, 250.
    EXPECT_EQ(w->pos(), QPoint(o.x() + 400 - w->width() / 2, o.y() + 250));
    ASSERT_TRUE(w->Image1->isRunning());
    // Both the picture and the frame number are kept, as a counter that advances would not prove
    // that something different is drawn.
    const QImage before = w->Image1->grab().toImage();
    const int frame = w->Image1->frame();
    // Long enough for the animation to pass to another frame, with events processed so that its
    // timer can run.
    settle(250);
    EXPECT_NE(w->Image1->frame(), frame);
    EXPECT_NE(w->Image1->grab().toImage(), before) << "the picture turns";
    // An empty text is the way to close the window, and it must also stop the animation, which
    // would otherwise run on unseen.
    w->setMessage(QString());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Image1->isRunning());
}

TEST(PlanEditor, AboutBoxIsModalOverTheHostWindow) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    plandesk::TfrmAPropos* box = e.plan->aboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &e.window);
    bool shownModal = false;
    // Set up beforehand, because showAbout blocks until the box is closed. The state is noted
    // inside the callback and the click on the button ends the wait.
    QTimer::singleShot(50, [&] {
        shownModal = box->isVisible() && box->isModal();
        box->btnOK->click();
    });
    e.plan->showAbout();
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->lblVersion->text().startsWith(QStringLiteral("Version ")));
    const QImage picture = plandesk::TfrmAPropos::picture().toImage();
    // Two pixels of different colour are enough to tell a drawn picture from one that is blank or
    // filled with a single colour.
    EXPECT_NE(picture.pixel(30, 30), picture.pixel(5, 5)) << "the plots are drawn";
}

// Each window and dialog of the editor shows its labels whole at its own font, beside its
// fields: off screen, and on the display pass at scale 1 and then 2.
TEST(PlanEditor, EveryLabelReadsWhole) {
    Editor e;
    ASSERT_TRUE(e.loaded);
    // The wait window gets its longest use of the label, the same text it shows while the plots
    // are checked.
    e.plan->waitMessage()->setMessage(QStringLiteral("Vérification des emplacements en cours..."));
    QList<QWidget*> windows{e.plan->waitMessage()};
    for (QDialog* d : std::initializer_list<QDialog*>{
             e.plan->createEmplDialog(), e.plan->createBatiDialog(), e.plan->createDecoupDialog(), e.plan->decoupChoiceDialog(), e.plan->aboutBox()})
        windows << d;
    windows << e.plan->inspector() << e.plan->toc() << e.plan->measure();
    for (QWidget* w : windows) {
        ASSERT_NE(w, nullptr);
        const char* name = w->metaObject()->className();
        // Modality is switched off, so a dialog shown in the loop does not block the other
        // windows.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->setModal(false);
        w->show();
        // Labels are measured only after the window is really exposed, when its layout and fonts
        // are settled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
        w->hide();
    }
    // Only on an X display is the test carried on at scale 2. On another platform it ends with the
    // first pass.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

// Both palettes show every tool: none is left behind the tool bar's extension button.
// On a screen of 800x500 (1600x1000 at scale 2), in a host window fitted to it as the host fits
// its own, each window of the editor opens inside the screen with its lowest button in reach.
TEST(PlanEditor, WindowsFitAScaledScreen) {
    // Both conditions come before the editor is created, so no window is built for a screen other
    // than the one under test.
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    Editor e;
    ASSERT_TRUE(e.loaded);
    dialogs::FitToScreen(&e.window);
    // A selected plot fills the inspector's page, so the window is measured with its content and
    // not empty.
    e.click(e.at(11, 11));
    e.plan->toggleExpertPalette();
    e.plan->toggleLayerWindow();
    QList<QWidget*> windows{&e.window, e.plan->inspector(), e.plan->toolsExpert(), e.plan->toc()};
    // The dialogs, each on its own as the editor opens it.
    for (QDialog* d : std::initializer_list<QDialog*>{e.plan->createEmplDialog(), e.plan->createBatiDialog(),
                                                     e.plan->generateBatiDialog()}) {
        d->setModal(false);
        d->show();
        windows << d;
    }
    for (QWidget* w : windows) {
        const char* name = w->metaObject()->className();
        ASSERT_TRUE(w->isVisible()) << name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        // Brought to the front, since the windows overlap on such a small screen and another one
        // could cover the button being looked for.
        w->raise();
        EXPECT_TRUE(kalmora::test::InsideScreen(w)) << name;
        // The windows without a button, such as the host's, give null and are checked for their
        // position only.
        if (QAbstractButton* last = kalmora::test::LastButton(w))
            EXPECT_TRUE(kalmora::test::ReachableOnScreen(last))
                << name << " " << last->objectName().toStdString();
    }
}

TEST(Palettes, EveryToolShows) {
    for (const bool expert : {false, true}) {
        SCOPED_TRACE(expert ? "expert" : "simple");
        plandesk::TfrmToolsBase palette(nullptr, expert);
        palette.show();
        // The tool bar decides during its layout what goes behind the extension button, so the
        // pending events are handled before anything is read.
        QApplication::processEvents();
        QToolBar* bar = palette.toolBar();
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            // Separators have a widget of another type. The cast gives null for them and they are
            // passed over.
            if (auto* b = qobject_cast<QToolButton*>(w))
                EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        }
        // The object name Qt itself gives to the extension button. A bar wide enough may not have
        // created it or may keep it hidden, and both are accepted.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "tools behind the extension button";
        EXPECT_GE(palette.width(), expert ? 467 : 318);
    }
}
