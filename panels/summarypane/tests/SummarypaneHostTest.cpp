// summarypane.so as a host loads it: by file name, with a parent widget and a message sink
// registered through winmsg. Click positions come from the same layout built beside it.
#include "TestApp.h"
#include "UResume.h"
#include "WinMsg.h"
#include "summarypane.h"
#include "KalmoraGuiApp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace summarypane;

namespace {

// One message as the sink received it. The defaulted comparison lets a test check the whole
// recorded sequence at once, order included.
struct Msg {
    winmsg::UINT code;
    qint64 w, l;
    bool operator==(const Msg&) const = default;
};
// googletest finds this operator and prints the fields when a comparison of messages fails.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << "{" << m.code << ", " << m.w << ", " << m.l << "}";
}

// Loads the library for each test and gives it a visible parent widget and a sink that records
// messages in got. No panel exists until a test calls create(), so calls without an instance can
// be tested too.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        lib.setFileName(QStringLiteral(KALMORA_BIN_DIR "/summarypane.so"));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        parent = new QWidget;
        parent->resize(1000, 600);
        parent->show();
        parentHandle = winmsg::RegisterWindow(parent);
        sink = winmsg::RegisterSink([this](winmsg::UINT m, winmsg::WPARAM w, winmsg::LPARAM l) {
            // The word is narrowed to 32 signed bits before it is widened, so a negative value
            // sent by the library compares as negative and not as a huge unsigned number.
            got.push_back({m, qint64(int32_t(w)), qint64(l)});
            return winmsg::LRESULT(0);
        });
    }
    void TearDown() override {
        // The panel is a child of parent, and Qt deletes children with their parent, so the
        // library is asked to release it first. The null check matters when SetUp stopped at a
        // failed load: TearDown still runs then, and the name resolves to null.
        if (auto f = fn<Void_function>("FreeResume"))
            f();
        winmsg::UnregisterWindow(sink);
        delete parent;
    }
    // The cast is unchecked and a missing export gives null. Apart from TearDown, callers use the
    // result at once, so a wrong name crashes the test instead of failing an expectation.
    template <class F> F fn(const char* name) { return reinterpret_cast<F>(lib.resolve(name)); }
    void create(int w = 1000, int h = 600) {
        fn<CreateResume_function>("CreateResume")(parentHandle, sink, w, h, 0xFFFFFF, 0);
    }
    // Searches by object name at call time, so it gives null before creation and needs no pointer
    // kept across FreeResume.
    QWidget* panel() const { return parent->findChild<QWidget*>("SummaryPanel"); }
    QWidget* control() const { return parent->findChild<QWidget*>("Resume"); }
    // Press and release fall on the same point, so the gesture has no travel and cannot count as a
    // drag. The point is in the coordinates of the inner control, which are also those of a
    // TResume laid out beside it.
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        kalmora::test::MovePointer(control(), p);
        QTest::mousePress(control(), b, Qt::NoModifier, p);
        QTest::mouseRelease(control(), b, Qt::NoModifier, p);
    }
    static QPoint centre(const TRect& r) { return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2); }

    QLibrary lib;
    QWidget* parent = nullptr;
    winmsg::HWND parentHandle = 0, sink = 0;
    std::vector<Msg> got;
};

// Without an instance the setters must do nothing and the getters must answer -1. TearDown calls
// FreeResume once more after this test, so a repeated release has to be harmless as well.
TEST_F(Library, CallsWithoutInstance) {
    EXPECT_EQ(fn<Getter_function>("GetExtraTabIndex")(), -1);
    EXPECT_EQ(fn<Getter_function>("GetExtraTabColor")(), -1);
    fn<Size_function>("SetSize")(10, 10);
    fn<AddHolder_function>("AddHolder")(1, "a", "b", "c", "d", 2, "e", 1, 2);
    fn<Text_function>("PopupMenu")("1=Un");
    fn<Int_function>("ActivateExtraTab")(0);
    fn<Void_function>("RemoveLastExtraTab")();
    fn<Void_function>("FreeResume")();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(got.empty());
}

TEST_F(Library, SecondCreateAndExtraTabHeights) {
    create(1000, 600);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->parentWidget(), parent);
    // A second creation is ignored while a panel exists: the size stays 1000 x 600 and does not
    // become 800 x 400.
    create(800, 400);
    EXPECT_EQ(panel()->size(), QSize(1000, 600));
    for (const char* t : {"Actes", "Travaux", "Pièces"})
        fn<Text_function>("AddExtraTab")(t);
    fn<Int_function>("ActivateExtraTab")(1);
    EXPECT_EQ(fn<Getter_function>("GetExtraTabIndex")(), 1);
    // While an extra tab is active the panel shrinks to 100 pixels, which leaves the header and
    // the tab strip visible and the rest of the parent free for the host.
    EXPECT_EQ(panel()->height(), 95 + 5);
    // With a tab active, SetSize applies the width but only remembers the height: the panel stays
    // 100 high, and the 700 shows up below once tab -1, the concession view, is activated.
    fn<Size_function>("SetSize")(1000, 700);
    EXPECT_EQ(panel()->size(), QSize(1000, 100));
    fn<Int_function>("ActivateExtraTab")(2);
    fn<Int_function>("ActivateExtraTab")(-1);
    EXPECT_EQ(panel()->size(), QSize(1000, 700));
    // Removing the active last tab goes back to the concession view first.
    fn<Int_function>("ActivateExtraTab")(2);
    fn<Void_function>("RemoveLastExtraTab")();
    EXPECT_EQ(fn<Getter_function>("GetExtraTabIndex")(), -1);
    EXPECT_EQ(panel()->height(), 700);
    EXPECT_TRUE(got.empty()); // activation by the host is never echoed
}

// The same concession in the library and beside it, so that positions can be read here.
void fillLibrary(Library& t, QLibrary& lib) {
    // The calls below must stay the same as those in fillBeside, value for value and in the same
    // order. A card added on one side only would shift the rectangles, and the clicks would land
    // on the wrong cards.
    auto fn = [&](const char* n) { return lib.resolve(n); };
    reinterpret_cast<AddHolder_function>(fn("AddHolder"))(11, "Jean", "DUPONT", "", "M.", 1, "", 0, 0);
    reinterpret_cast<AddHolder_function>(fn("AddHolder"))(0, "Zéro", "SANSID", "", "M.", 1, "", 0, 0);
    reinterpret_cast<AddInformation_function>(fn("AddInformation"))(0, 5, "Sans code", "x", 0);
    reinterpret_cast<AddInformation_function>(fn("AddInformation"))(9, 6, "Alerte", "y", 1);
    reinterpret_cast<AddGrave_function>(fn("AddGrave"))(20, "A-1", 1, "", "2", 0, 1);
    reinterpret_cast<AddDead_function>(fn("AddDead"))(20, 21, "Paul", "DUPONT", "", "M.", 1, "1990", 1, 0, 1, 0);
    reinterpret_cast<ShowAddButton_function>(fn("SetShowAddButton"))(4, 1);
    Q_UNUSED(t);
}

// Builds the twin whose rectangles tell the test where to click. Its size must equal the default
// of create(), 1000 x 600, and its rectangles are read only after the layout and the rendering at
// the end.
void fillBeside(TResume& r) {
    r.resize(1000, 600);
    r.AddHolder(11, "Jean", "DUPONT", "", "M.", 1, "", false, 0);
    r.AddHolder(0, QString::fromUtf8("Zéro"), "SANSID", "", "M.", 1, "", false, 0);
    r.AddInformation(0, 5, "Sans code", "x", false);
    r.AddInformation(9, 6, "Alerte", "y", true);
    r.AddGrave(20, "A-1", true, "", "2", false, true);
    r.AddDead(20, 21, "Paul", "DUPONT", "", "M.", 1, "1990", 1, 0, 1, 0);
    r.SetShowAddButton(4, true);
    r.DoLayout();
    r.Render();
}

TEST_F(Library, MessagesForCardsButtonsAndPopup) {
    create();
    fillLibrary(*this, lib);
    TResume beside(nullptr);
    fillBeside(beside);
    // grab() paints the widget at once, so the library's control has been drawn before the first
    // click instead of waiting for a paint event.
    control()->grab();

    click(centre(beside.Holders().Items[0]->R));
    click(centre(beside.Holders().Items[1]->R));       // id 0: not clickable
    click(centre(beside.Informations().Items[0]->R));  // code 0: not clickable
    click(centre(beside.Informations().Items[1]->R));
    click(centre(beside.GravesBox().Graves[0]->Items[0]->R));
    click(centre(beside.Holders().Items[0]->R), Qt::RightButton);
    // A point 3 pixels right of the first card's left edge and 30 below its bottom, where no card
    // lies. The right click there must send nothing.
    QPoint gap(beside.Holders().Items[0]->R.Left + 3, beside.Holders().Items[0]->R.Bottom + 30);
    click(gap, Qt::RightButton);
    // Seven clicks give four messages. 7026 reports a left click and 7027 a right click; the first
    // number is 0 for a holder, 2 for a buried person and the information's own code, here 9, for
    // an information. The second is the id. The cards with id 0 or code 0 and the gap stay silent.
    EXPECT_EQ(got, (std::vector<Msg>{{7026, 0, 11}, {7026, 9, 6}, {7026, 2, 21}, {7027, 0, 11}}));

    // 7028 before any button, then after the holders' add button and a grave's open button.
    auto choose = [&](const char* items, int index) {
        // Fills the menu, then triggers the entry directly, so no mouse is needed on the popup.
        // The ASSERT macros return from this lambda only: after a failure here the test body
        // carries on.
        fn<Text_function>("PopupMenu")(items);
        auto* menu = control()->findChild<QMenu*>("PopupMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_GT(menu->actions().size(), index);
        menu->actions().at(index)->trigger();
        menu->hide();
    };
    got.clear();
    kalmora::test::MovePointer(control(), gap);
    choose("3=Modifier;4=-Supprimer", 0);
    EXPECT_EQ(fn<Getter_function>("GetExtraTabIndex")(), -1);
    click(centre(beside.Holders().AddRect));
    kalmora::test::MovePointer(control(), gap);
    choose("3=Modifier", 0);
    click(centre(beside.GravesBox().Graves[0]->OpenRect));
    click(centre(beside.GravesBox().Graves[0]->AddRect));
    click(centre(beside.GravesBox().AddRect));
    click(centre(beside.Informations().AddRect));
    kalmora::test::MovePointer(control(), gap);
    choose("2=Ouvrir", 0);
    // A button sends 7026 with 65536 (add) or 131072 (open) plus the number of its list, and the
    // grave's id or 0. A menu choice sends 7028 with its number times 65536 plus the first value
    // of the last button message, and repeats its second value. Before any button both are -1,
    // hence 3 * 65536 - 1 = 196607. After the informations' add button, 65536 + 3, choice 2 gives
    // 131072 + 65539 = 196611.
    EXPECT_EQ(got, (std::vector<Msg>{{7028, 3 * 65536 - 1, -1},
                                     {7026, 65536, 0},
                                     {7028, 3 * 65536 + 65536, 0},
                                     {7026, 131072 + 2, 20},
                                     {7026, 65536 + 2, 20},
                                     {7026, 65536 + 1, 0},
                                     {7026, 65536 + 3, 0},
                                     {7028, 2 * 65536 + 65536 + 3, 0}}));
    auto* menu = control()->findChild<QMenu*>("PopupMenu");
    // The menu pointer was taken before this call and is read after it, so the library has to
    // refill the same QMenu. A dash after the equals sign disables an entry, and an entry whose
    // number is not numeric still gets its line.
    fn<Text_function>("PopupMenu")("1=A && B;2=-Grisé;x=Sans numéro");
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions().at(1)->isEnabled());
    menu->hide();
}

// A click on a tab only asks the host, with 7029 and the tab's index, or -1 for the concession
// view. The tab becomes active when the host calls ActivateExtraTab.
TEST_F(Library, TabRequestsAndDisabledClicks) {
    create();
    for (const char* t : {"Actes", "Travaux"})
        fn<Text_function>("AddExtraTab")(t);
    TResume beside(nullptr);
    beside.resize(1000, 600);
    beside.AddExtraTab("Actes");
    beside.AddExtraTab("Travaux");
    beside.DoLayout();
    const QPoint tab1 = centre(beside.ExtraTabs().Tabs[1]);
    click(tab1);
    click(tab1); // the host has not answered yet: sent once
    // The host's answer ends the pending request. Tab 1 is now active, so the next click on it is
    // silent for another reason than the one before.
    fn<Int_function>("ActivateExtraTab")(1);
    click(tab1); // the active tab
    click(centre(beside.Holders().TabRect()));
    fn<Int_function>("SetDisableMouseClick")(0x100); // low byte 0: still enabled
    // The request for -1 is still unanswered here, yet this click is sent: a pending request holds
    // back only a repeat of the same tab.
    click(centre(beside.ExtraTabs().Tabs[0]));
    fn<Int_function>("SetDisableMouseClick")(1);
    click(centre(beside.ExtraTabs().Tabs[1]));
    // Six clicks give three messages: the repeat, the click on the active tab and the click while
    // disabled leave no trace.
    EXPECT_EQ(got, (std::vector<Msg>{{7029, 0, 1}, {7029, 0, -1}, {7029, 0, 0}}));
}

// Up to 6 pixels of travel the gesture is still a click and reports the card; from 7 on it is a
// drag that scrolls the list and reports nothing.
TEST_F(Library, DragOfSixAndSevenPixels) {
    create(1000, 400);
    TResume beside(nullptr);
    beside.resize(1000, 400);
    // The 24 cards overflow a panel 400 pixels high, so the holders' box can scroll. Both sides
    // get the same names and ids, from 100 to 123, and the first card is therefore 100.
    for (int i = 0; i < 24; ++i) {
        const QByteArray first = QByteArray("P") + QByteArray::number(i);
        fn<AddHolder_function>("AddHolder")(100 + i, first.constData(), "NOM", "", "M.", 1, "", 0, 0);
        beside.AddHolder(100 + i, first, "NOM", "", "M.", 1, "", false, 0);
    }
    beside.DoLayout();
    beside.Render();
    ASSERT_TRUE(beside.Holders().Scrollable);
    control()->grab();
    const QPoint p = centre(beside.Holders().Items[0]->R);
    // The move between press and release is what the control measures. The release uses the moved
    // point too, so the travel is the same at both events.
    auto drag = [&](int dy) {
        kalmora::test::MovePointer(control(), p);
        QTest::mousePress(control(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseMove(control(), p + QPoint(0, dy));
        QTest::mouseRelease(control(), Qt::LeftButton, Qt::NoModifier, p + QPoint(0, dy));
    };
    // The click must come before the real drag: once the list has scrolled, p may no longer lie on
    // the card with id 100.
    drag(6);
    EXPECT_EQ(got, (std::vector<Msg>{{7026, 0, 100}}));
    got.clear();
    drag(-7);
    EXPECT_TRUE(got.empty());
}

// The trace is decided once per load: run in a fresh process in a folder of its own.
TEST(Trace, OneLinePerLoadAndDashesPerLevel) {
    // Runs this same program twice as a child, first in an empty folder, then in one holding the
    // switch file. The child's working folder is the temporary one, so the trace files of one pass
    // cannot affect the other.
    testApp();
    for (bool withSwitch : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (withSwitch) {
            // The file stays empty: its presence alone turns the trace on.
            QFile f(dir.filePath("summarypane.trc"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QProcess child;
        child.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SUMMARYPANE_TRACE_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TraceChild.*"});
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        QFile log(dir.filePath("summarypane.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!withSwitch) {
            ASSERT_EQ(lines.size(), 1);
            // Without the switch file the log holds a single line, written by loading alone, that
            // ends with the full path where the switch file would have been.
            EXPECT_TRUE(lines[0].endsWith(QDir(dir.path()).filePath("summarypane.trc")));
            continue;
        }
        ASSERT_GE(lines.size(), 5);
        // The first 22 characters of a line are skipped as its prefix. Then "->" marks an entry
        // and "-<" an exit, with one dash per nesting level. Create ends before CreateResume
        // begins, so both stand at one dash.
        EXPECT_TRUE(lines[1].mid(22).startsWith("->TSummarypane.Create")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].mid(22).startsWith("-<TSummarypane.Create"));
        EXPECT_TRUE(lines[3].mid(22).startsWith("->TSummarypane.CreateResume"));
        EXPECT_TRUE(lines[4].mid(22).startsWith("-<TSummarypane.CreateResume"));
    }
}

TEST(TraceChild, LoadAndCreate) {
    // In an ordinary run of all tests the variable is unset and this test passes without loading
    // anything.
    if (qEnvironmentVariableIsEmpty("SUMMARYPANE_TRACE_CHILD"))
        return; // only as the child of the test above
    testApp();
    QLibrary lib(QStringLiteral(KALMORA_BIN_DIR "/summarypane.so"));
    ASSERT_TRUE(lib.load());
    // Without the switch file the child stops after the load, since the parent test expects the
    // one line that loading writes.
    if (!QFile::exists("summarypane.trc"))
        return;
    QWidget parent;
    const winmsg::HWND h = winmsg::RegisterWindow(&parent);
    // The host handle is 0, so no sink takes part: the trace needs the two calls only.
    reinterpret_cast<CreateResume_function>(lib.resolve("CreateResume"))(h, 0, 100, 100, 0, 0);
    reinterpret_cast<Void_function>(lib.resolve("FreeResume"))();
}

} // namespace
