// The strip of open windows (grid, scrolling, entries) and the switch to it; edit-mode category
// drags, the caption editor and the category glyphs.
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "UMROList.h"
#include "UMenuModel.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// Qt needs an application object before the first widget exists, so both StripLayout tests and the
// fixture's SetUp call this before they build anything.
void app() {
    kalmora::test::GuiApplication("homepanel_gui_tests");
}

// Plays the embedding application: requests are answered from a table keyed by command, and
// notices are kept in order as "name w l" strings that the tests compare whole.
struct Host {
    QMap<QString, QByteArray> answers;
    // Owns the bytes behind the pointer that request returns. The next request overwrites it, so a
    // returned text is only good until then.
    QByteArray last;
    QStringList events;
    // The second string is ignored. A command without an entry in the table yields an empty text,
    // not a null pointer, because constData of an empty QByteArray points to a terminator.
    static const char* request(void* d, const char* c, const char*) {
        auto* h = static_cast<Host*>(d);
        h->last = h->answers.value(QString::fromLatin1(c));
        return h->last.constData();
    }
    static void notify(void* d, const char* name, int32_t w, int32_t l) {
        // Focus notices depend on the window system and would break the exact comparisons of the
        // event list.
        if (QByteArray(name) != "WM_FOCUS")
            static_cast<Host*>(d)->events << QStringLiteral("%1 %2 %3").arg(name).arg(w).arg(l);
    }
};

// Builds a panel with three categories and draws it once, so that a test can read rectangles
// straight away. Later frames are explicit Render calls, which is what lets the tests count them.
class Panel : public ::testing::Test {
protected:
    Host host;
    // Declared after host and so destroyed before it: the panel holds raw pointers to host from
    // InitializeDovarisArchiver onwards.
    std::unique_ptr<THomepanel> hp;
    void SetUp() override {
        app();
        // The answers are filled in before the callbacks are handed over, so the set-up calls
        // below cannot ask for something that is still absent.
        host.answers["UserID"] = "AGENT";
        host.answers["loadResourceItems"] = "1;Un;DEFUNT\r\n2;Deux;PLAN\r\n3;Trois;CONC\r\n4;Quatre;REGIE";
        host.answers["loadProfiles_SelectedProfilIDForUser"] = "11";
        host.answers["loadProfiles_AllProfilesForUser"] = "11;AGENT;0;Mon profil";
        // Places all four available IDs: 1 and 2 in Premiere, 3 in Seconde, 4 in Troisieme. The
        // drag test relies on Seconde holding a single item.
        host.answers["loadProfile"] = "IconSize=4\r\nPremiere=1,2\r\nSeconde=3\r\nTroisieme=4\r\n";
        hp = std::make_unique<THomepanel>();
        hp->SetAvailableIDs("1,2,3,4");
        hp->InitializeDovarisArchiver(&Host::notify, &host, &Host::request, &host);
        hp->CreateMainMenu(0);
        hp->SetSize(640, 480);
        hp->InitializeMenu();
        // The seven lowest bits, 127 together, so no test is stopped by a right that was not
        // granted.
        hp->Rights = 1 | 2 | 4 | 8 | 16 | 32 | 64;
        hp->Panel()->show();
        menu()->Render();
    }
    TGraphMenu* menu() { return hp->Menu(); }
    // Captions in the profile's current order, which makes both a reordering and a deletion
    // visible in one comparison.
    QStringList captions() {
        QStringList out;
        for (int i = 0; i < hp->CurrentProfile()->Categories.Count(); ++i)
            out << hp->CurrentProfile()->Categories.At(i)->Caption;
        return out;
    }
};

} // namespace

TEST(StripLayout, GridShapesScrollAndEntries) {
    app();
    TMROList list;
    list.SetDisplayRatio(0.75);
    list.SetViewSize(800, 600);
    // A new list already holds the home entry. That is why the loop below can use Count() as the
    // next ID and starts at 1.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0)->FID, MROHomeID);
    EXPECT_EQ(list.At(0)->FCaption, "Revenir au bureau d'accueil");
    // rows x columns for n entries, the last row may be short
    const struct {
        // The counts must ascend, since one list is filled up from row to row and never emptied.
        // For 7 the rows hold 4 and 3 entries; for 17 there are four full rows and a fifth with
        // one.
        int n, rows, columns;
    } shapes[] = {{1, 1, 1}, {3, 1, 3}, {4, 2, 2}, {7, 2, 4}, {9, 3, 3}, {10, 3, 4}, {17, 5, 4}};
    for (const auto& s : shapes) {
        while (list.Count() < s.n)
            list.AddEntry(list.Count(), QStringLiteral("Fenêtre %1").arg(list.Count()), nullptr);
        list.LayoutEntries();
        EXPECT_EQ(list.Rows(), s.rows) << s.n;
        EXPECT_EQ(list.Columns(), s.columns) << s.n;
        if (s.n == 10) { // 4, 4, 2: entry 8 starts the third row in the first column
            EXPECT_EQ(list.At(8)->FCell.left(), list.At(0)->FCell.left());
        }
    }
    // 17 entries: 5 rows are scrolled, never above 0, never lifting the grid over the band
    const int step = list.WheelStepSize();
    // Half of the cell height plus 20: a cell 100 pixels high gives a step of 60.
    EXPECT_EQ(step, (list.At(0)->FCell.height() + 20) / 2);
    // The result tells whether the grid moved. At offset 0 there is nothing above, so the upward
    // step is refused; downward steps make the offset negative.
    EXPECT_FALSE(list.WheelStep(false));
    EXPECT_TRUE(list.WheelStep(true));
    EXPECT_EQ(list.ScrollOffset(), -step);
    // More steps than the grid needs, so the offset must stop at its limit, where the bottom of
    // the content meets the top of the band.
    for (int i = 0; i < 50; ++i)
        list.WheelStep(true);
    EXPECT_EQ(list.ScrollOffset() + list.ContentHeight(), list.Band().top());

    // -1 removes the last entry, but never the panel's own
    TMROList small;
    small.SetViewSize(800, 600);
    small.RemoveEntry(-1);
    EXPECT_EQ(small.Count(), 1);
    small.AddEntry(5, "Cinq", nullptr);
    small.AddEntry(6, "Six", nullptr);
    // With both window handles 0 there is nothing to capture. The count stays at 3 and the entry
    // keeps index 1, ahead of entry 6.
    small.AddCapturedEntry(5, "Cinq bis", 0, 0); // same ID: replaced in place, empty picture
    ASSERT_EQ(small.Count(), 3);
    EXPECT_EQ(small.At(1)->FCaption, "Cinq bis");
    EXPECT_TRUE(small.At(1)->FPicture.isNull());
    small.LayoutEntries();
    EXPECT_EQ(small.HitClose(small.At(0)->FCloseRect.center()), nullptr); // the -99 entry
    EXPECT_EQ(small.HitClose(small.At(2)->FCloseRect.center()), small.At(2));
    small.RemoveEntry(-1);
    EXPECT_EQ(small.FindEntry(6), nullptr);
}

TEST(StripLayout, CapturedWindowsSideBySide) {
    app();
    QLabel a("A"), b("B");
    a.resize(100, 60);
    b.resize(50, 80);
    TMROList list;
    list.AddCapturedEntry(7, "Deux fenêtres", winmsg::RegisterWindow(&a), winmsg::RegisterWindow(&b));
    const QImage& pic = list.FindEntry(7)->FPicture;
    // Widths add up with two pixels between them, 152 in all, and the height is that of the taller
    // window. Columns 100 and 101 are the gap, hence the probe at x = 101 below.
    EXPECT_EQ(pic.size(), QSize(100 + 50 + 2, 80));
    EXPECT_EQ(QColor(pic.pixel(101, 10)), QColor(Qt::black)); // the line between the two
}

TEST_F(Panel, CurlLeadsToTheStripAndAnEntryFadesBackToTheHost) {
    QLabel fiche("Fiche"), plan("Plan");
    fiche.resize(300, 200);
    plan.resize(300, 200);
    menu()->SetMROInUse(true);
    EXPECT_EQ(menu()->CurlState(), 0); // one entry: no curl
    menu()->AddMROEntry(winmsg::RegisterWindow(&fiche), 0, 41, "Fiche");
    menu()->AddMROEntry(winmsg::RegisterWindow(&plan), 0, 42, "Plan");
    EXPECT_EQ(menu()->CurlState(), 1);
    menu()->Render();
    const QRect curl = menu()->CurlRect();
    ASSERT_FALSE(curl.isEmpty());
    // QRect::right() is left + width - 1, so 1 is added to get the true edge, 5 pixels short of
    // the menu's.
    EXPECT_EQ(curl.right() + 1, menu()->width() - 5);

    // The press alone starts the switch. The release is sent only after the fade, when the strip
    // is already showing.
    QTest::mousePress(menu(), Qt::LeftButton, {}, curl.center());
    EXPECT_EQ(menu()->Switching(), 1);
    EXPECT_EQ(host.events, QStringList{"WM_MODESWITCH 1 0"});
    int frames = 0;
    // The limit of 200 turns a switch that never ends into a failed check instead of a hang.
    while (menu()->Switching() && frames < 200) {
        menu()->Render();
        ++frames;
    }
    EXPECT_EQ(frames, 33); // 1, 4, ... 97; reaching 100 ends it
    EXPECT_TRUE(menu()->MROShown());
    QTest::mouseRelease(menu(), Qt::LeftButton, {}, curl.center());

    // Clicking the hovered "Plan" entry fades towards its picture, then reports it every frame
    // until the host says its part is done.
    host.events.clear();
    const QPoint at = menu()->MROList().FindEntry(42)->FCell.center();
    // The pointer has to move first, because the entry must be hovered before the click is sent.
    kalmora::test::MovePointer(menu(), at);
    ASSERT_EQ(menu()->MROList().Hover(), menu()->MROList().FindEntry(42));
    QTest::mouseClick(menu(), Qt::LeftButton, {}, at);
    EXPECT_EQ(menu()->Switching(), 2);
    for (int i = 0; i < 36; ++i)
        menu()->Render();
    EXPECT_EQ(host.events.first(), "WM_MODESWITCH 0 0");
    // the 33rd frame reaches 100 %, the three after it report again
    EXPECT_EQ(host.events.count("WM_MROITEMCLICK 42 0"), 4);
    menu()->EndViewSwitch(); // MROSwitchFinished
    EXPECT_FALSE(menu()->MROShown());
    EXPECT_EQ(menu()->Switching(), 0);

    // Without fading the switch ends on its first frame; Escape leaves the strip at once.
    menu()->SetFading(false);
    // A null entry means towards the strip. Even with fading off, asking for a fade takes one
    // Render to complete, unlike the immediate switch in the close glyph test.
    menu()->SwitchView(nullptr, true);
    menu()->Render();
    EXPECT_TRUE(menu()->MROShown());
    QTest::keyClick(menu(), Qt::Key_Escape);
    EXPECT_FALSE(menu()->MROShown());
    menu()->SetMROInUse(false);
    EXPECT_EQ(menu()->MROList().Count(), 1);
    EXPECT_EQ(menu()->CurlState(), 0);
}

TEST_F(Panel, CloseGlyphReportsTheEntry) {
    menu()->SetMROInUse(true);
    menu()->AddMROEntry(0, 0, 41, "Sans fenêtre");
    menu()->SetCanCloseEntries(true);
    // Without the fade the strip is shown on return. No notice is recorded for it, as the event
    // list at the end holds the close report alone.
    menu()->SwitchView(nullptr, false);
    ASSERT_TRUE(menu()->MROShown());
    menu()->Render();
    const QPoint close = menu()->MROList().FindEntry(41)->FCloseRect.center();
    kalmora::test::MovePointer(menu(), close);
    QTest::mouseClick(menu(), Qt::LeftButton, {}, close);
    EXPECT_EQ(host.events, QStringList{"WM_MROREMOVEITEMCLICK 41 0"});
}

TEST_F(Panel, CategoryDragExchangesPlacesAndGlyphsAct) {
    hp->SetEditMode(true);
    menu()->Render();
    TCategory* first = hp->CurrentProfile()->Categories.At(0);
    TCategory* second = hp->CurrentProfile()->Categories.At(1);
    ASSERT_FALSE(first->DragRect.isEmpty());
    ASSERT_FALSE(first->AddRect.isEmpty()); // right 64
    // Drag the first category's handle below the second one's bottom.
    const QPoint grip = first->DragRect.center();
    kalmora::test::MovePointer(menu(), grip);
    QTest::mousePress(menu(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(menu()->DragCategory(), first);
    // With bottoms at 100 and 200 this gives 102, so the pointer ends just past the second
    // category. The loop then moves by 10 up to 100 and the extra move covers the remainder.
    const int down = second->Bounds.bottom() - first->Bounds.bottom() + 2;
    for (int dy = 10; dy <= down; dy += 10)
        QTest::mouseMove(menu(), grip + QPoint(0, dy));
    QTest::mouseMove(menu(), grip + QPoint(0, down));
    QTest::mouseRelease(menu(), Qt::LeftButton, {}, grip + QPoint(0, down));
    EXPECT_EQ(captions(), (QStringList{"Seconde", "Premiere", "Troisieme"}));
    EXPECT_EQ(menu()->DragCategory(), nullptr);

    // The caption editor: "=" swallowed, Enter commits, Escape cancels.
    menu()->Render();
    // Fetched again, since index 0 is now the category that was second.
    TCategory* c = hp->CurrentProfile()->Categories.At(0);
    QTest::mouseClick(menu(), Qt::LeftButton, {}, c->Bounds.topLeft() + QPoint(30, 12));
    ASSERT_TRUE(menu()->RenameEdit() && menu()->RenameEdit()->isVisible());
    // The old caption is fully selected, so typing replaces it: the result is "AB" and not
    // "SecondeAB".
    EXPECT_EQ(menu()->RenameEdit()->selectedText(), "Seconde");
    QTest::keyClicks(menu()->RenameEdit(), "A=B");
    QTest::keyClick(menu()->RenameEdit(), Qt::Key_Return);
    EXPECT_EQ(c->Caption, "AB");
    EXPECT_FALSE(menu()->RenameEdit()->isVisible());
    menu()->StartRename(c);
    QTest::keyClicks(menu()->RenameEdit(), "Perdu");
    QTest::keyClick(menu()->RenameEdit(), Qt::Key_Escape);
    EXPECT_EQ(c->Caption, "AB");

    // The delete glyph asks first; its standard items go back to the pool.
    menu()->Render();
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    // Queued before the click, because the question is put and answered while the click is being
    // handled.
    answers.push(dialogs::mrYes);
    const int pool = hp->CurrentProfile()->HiddenCategory.Count();
    QTest::mouseClick(menu(), Qt::LeftButton, {}, c->DeleteRect.center());
    EXPECT_EQ(captions(), (QStringList{"Premiere", "Troisieme"}));
    // AB is the renamed Seconde, whose only item was 3, so the pool grows by one.
    EXPECT_EQ(hp->CurrentProfile()->HiddenCategory.Count(), pool + 1);
    EXPECT_EQ(answers.texts(), QStringList{"Voulez-vous supprimer la catégorie AB ?"});
}

TEST_F(Panel, DraggingNearTheBottomScrollsFrameByFrame) {
    hp->SetSize(640, 260);
    hp->SetEditMode(true);
    menu()->Render();
    TCategoryItem* item = hp->CurrentProfile()->Categories.At(0)->At(0);
    const QPoint from = item->Bounds.center();
    kalmora::test::MovePointer(menu(), from);
    QTest::mousePress(menu(), Qt::LeftButton, {}, from);
    const QPoint low(from.x(), menu()->PoolRect().top() - 30);
    QTest::mouseMove(menu(), low);
    EXPECT_EQ(menu()->ScrollDir(), 2);
    const int before = menu()->ScrollOffset();
    menu()->Render();
    menu()->Render();
    // Two frames at 5 pixels each, and downward scrolling lowers the offset. The pointer stays
    // still meanwhile: the frames do the scrolling, not the mouse moves.
    EXPECT_EQ(menu()->ScrollOffset(), before - 10);
    QTest::mouseRelease(menu(), Qt::LeftButton, {}, low);
    EXPECT_EQ(menu()->ScrollDir(), 0);
}

TEST_F(Panel, CurlGrowsUnderThePointerAndShrinksWhenItLeaves) {
    menu()->SetMROInUse(true);
    menu()->AddMROEntry(0, 0, 41, "Une");
    menu()->Render();
    const QRect small = menu()->CurlRect();
    kalmora::test::MovePointer(menu(), small.center());
    // The states seen here are 1 for the small curl, 3 while it grows, 2 when it is full size, 4
    // while it shrinks and 0 for none.
    EXPECT_EQ(menu()->CurlState(), 3);
    int frames = 0;
    while (menu()->CurlState() == 3 && frames++ < 100)
        menu()->Render();
    EXPECT_EQ(menu()->CurlState(), 2);
    menu()->Render();
    EXPECT_GT(menu()->CurlRect().width(), small.width());
    kalmora::test::MovePointer(menu(), QPoint(20, 300));
    EXPECT_EQ(menu()->CurlState(), 4);
    frames = 0;
    while (menu()->CurlState() == 4 && frames++ < 100)
        menu()->Render();
    EXPECT_EQ(menu()->CurlState(), 1);
    // edit mode has no curl
    hp->SetEditMode(true);
    EXPECT_EQ(menu()->CurlState(), 0);
}

TEST_F(Panel, PoolArrowsScrollStepByStepAndGesturesToggleTheFrameRate) {
    // Drops the four records from SetUp, as the loop below appends to this text.
    host.answers["loadResourceItems"].clear();
    for (int i = 1; i <= 30; ++i)
        host.answers["loadResourceItems"] += QByteArray::number(i) + ";Fonction " +
                                             QByteArray::number(i) + ";PLAN\r\n";
    QStringList ids;
    for (int i = 1; i <= 30; ++i)
        ids << QString::number(i);
    hp->SetAvailableIDs(ids.join(','));
    hp->InitializeMenu();
    hp->SetEditMode(true);
    menu()->Render();
    const QRect pool = menu()->PoolRect();
    // Scrolling needs a pool wider than the menu; the arrow click below would have nothing to move
    // otherwise.
    ASSERT_GT(pool.width(), menu()->width());
    const QPoint right(menu()->width() - 16, pool.top() + pool.height() / 2 - 4);
    kalmora::test::MovePointer(menu(), right);
    QTest::mouseClick(menu(), Qt::LeftButton, {}, right);
    EXPECT_EQ(menu()->ScrollDir(), 4);
    int frames = 0;
    while (menu()->ScrollDir() && frames++ < 200)
        menu()->Render();
    // columns x 3 steps of a third of a cell: 5 columns of 110 at 640 pixels, steps of 36
    EXPECT_EQ(menu()->PoolRect().left(), -15 * 36);
    EXPECT_GE(menu()->PoolRect().right() + 1, menu()->width());

    EXPECT_FALSE(menu()->ShowsFps());
    QTest::mouseClick(menu(), Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, {10, 10});
    EXPECT_TRUE(menu()->ShowsFps());
}
