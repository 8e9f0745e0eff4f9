// The menu control's metrics, layout and state texts, on a controller fed by scripted host
// callbacks.
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "UQVDBArchiver.h"

#include "Cp1252.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

QApplication& app() {
    return kalmora::test::GuiApplication("homepanel_gui_tests");
}

// Plays the storage's side: the scripted answer is looked up by name and kept in last, so the
// returned pointer stays valid until the next request overwrites it. An unscripted name gives an
// empty text, not a null pointer.
struct Host {
    QMap<QString, QByteArray> answers;
    QByteArray last;
    static const char* request(void* d, const char* c, const char*) {
        auto* h = static_cast<Host*>(d);
        h->last = h->answers.value(QString::fromLatin1(c));
        return h->last.constData();
    }
};

// The controller is built here but not started, so a test can still change host.answers before it
// calls start(). host stands before hp because members are destroyed in reverse order: the answers
// outlive the controller that holds their address.
class MenuLayout : public ::testing::Test {
protected:
    Host host;
    std::unique_ptr<THomepanel> hp;
    void SetUp() override {
        app();
        host.answers["UserID"] = "AGENT";
        host.answers["loadResourceItems"] = "1;Un;A\r\n2;Deux;B\r\n3;Trois;C\r\n4;Quatre;D";
        host.answers["loadProfiles_SelectedProfilIDForUser"] = "11";
        host.answers["loadProfiles_AllProfilesForUser"] = "11;AGENT;0;Mon profil";
        host.answers["loadProfile"] = "IconSize=4\r\nTrois=1,2,3\r\nVide=\r\nUn=4\r\n";
        hp = std::make_unique<THomepanel>();
    }
    // InitializeMenu comes last, once the ids, the storage callback, the menu and its width are
    // set. The default width of 300 gives two columns at icon size 4.
    void start(const QString& ids = "1,2,3,4", int width = 300) {
        hp->SetAvailableIDs(ids);
        hp->InitializeDovarisArchiver(nullptr, nullptr, &Host::request, &host);
        hp->CreateMainMenu(0);
        hp->SetSize(width, 600);
        hp->InitializeMenu();
    }
};

} // namespace

TEST(MenuMetricsTest, CellWidthByIconSize) {
    app();
    TGraphMenu menu(nullptr, nullptr);
    const std::pair<int, int> cases[] = {{1, 80}, {2, 80}, {3, 80}, {4, 94}, {5, 158}, {6, 286}};
    for (const auto& [index, width] : cases) {
        // The size is applied through one menu but read from MenuMetrics(), which takes no menu:
        // the metrics are shared and hold whatever size was applied last.
        menu.ApplyIconSize(index);
        EXPECT_EQ(MenuMetrics().ItemCellWidth, width) << index;
        EXPECT_EQ(MenuMetrics().ItemIconHeight, IconPixelsOf(index) + 12);
    }
    EXPECT_EQ(menu.StateText(), "GENERAL ERROR");
}

TEST_F(MenuLayout, CategoriesStackAndEmptyOnesTakeRoomOnlyInEditMode) {
    start();
    ASSERT_NE(hp->CurrentProfile(), nullptr);
    EXPECT_EQ(hp->Menu()->StateText(), "");
    const TCategories& cats = hp->CurrentProfile()->Categories;
    ASSERT_EQ(cats.Count(), 3);
    // Height of one row of cells. The first category has three items in two columns, so it needs
    // two rows, plus a strip of 32 pixels above them.
    const int row = MenuMetrics().ItemIconHeight + MenuMetrics().CaptionHeight + 20;
    EXPECT_EQ(hp->Menu()->Columns(), 2); // 300 div (94 + 16)
    EXPECT_EQ(cats.At(0)->Bounds, QRect(0, 0, 300, 2 * row + 32));
    // Outside edit mode the empty category gets an empty rectangle, so the third one begins
    // exactly where the first ends.
    EXPECT_TRUE(cats.At(1)->Bounds.isEmpty());
    EXPECT_EQ(cats.At(2)->Bounds.top(), 2 * row + 32);
    // cells: origin (8, 10 + 32), next column 94 + 16 to the right, then a new row
    EXPECT_EQ(cats.At(0)->At(0)->Bounds.topLeft(), QPoint(8, 42));
    EXPECT_EQ(cats.At(0)->At(1)->Bounds.topLeft(), QPoint(8 + 110, 42));
    EXPECT_EQ(cats.At(0)->At(2)->Bounds.topLeft(), QPoint(8, 42 + row));
    EXPECT_EQ(cats.At(0)->At(0)->Bounds.width(), 94);

    hp->SetEditMode(true);
    EXPECT_EQ(cats.At(1)->Bounds.height(), 92);
    EXPECT_EQ(hp->Menu()->PoolRect().height(), MenuMetrics().ItemIconHeight + 54);
    // QRect::bottom() is top + height - 1, so 599 means the pool ends flush with the 600 pixel
    // control.
    EXPECT_EQ(hp->Menu()->PoolRect().bottom(), 599);
}

// Two-line captions are drawn whole at every icon size, in a category and in the pool of edit
// mode: their wrapped text, at the caption font, fits the caption band under the icon, and the
// band lies inside its category (the pool's, 6 pixels lower, inside the control).
TEST_F(MenuLayout, TwoLineCaptionsAreDrawnWhole) {
    // The host's texts are Windows-1252, hence the conversion. Items 1 to 4 go into the category
    // below; 5 and 6 stand in none and so land in the pool.
    host.answers["loadResourceItems"] = rtl::toCp1252(
        u"1;Projet de mariage;A\r\n2;Ressources géographiques;B\r\n3;Rechercher un acte;C\r\n"
        u"4;Réservations d'actes;D\r\n5;Ressources géographiques;E\r\n6;Projet de mariage;F");
    host.answers["loadProfile"] = "IconSize=1\r\nActes=1,2,3,4\r\n";
    start("1,2,3,4,5,6", 800);
    TGraphMenu* m = hp->Menu();
    m->resize(800, 600);
    const TCategory* c = hp->CurrentProfile()->Categories.At(0);
    const TCategory& pool = hp->CurrentProfile()->HiddenCategory;
    ASSERT_EQ(c->Count(), 4);
    // room is the area the caption must stay within, drop how far it is drawn below its usual
    // place. The metrics are read anew on each call, so the lambda serves every icon size.
    auto check = [&](const TCategory& in, const QRect& room, int drop, const std::string& where) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(MenuMetrics().CaptionPoints);
        const QFontMetrics fm(f);
        for (int i = 0; i < in.Count(); ++i) {
            const TCategoryItem* item = in.At(i);
            const QRect r = item->Bounds;
            // The band is flush with the lower edge of the cell. bottom() is the last row inside,
            // hence the + 1: with drop 0, a cell on rows 0 to 99 and a 30 pixel caption give rows
            // 70 to 99.
            const QRect band(r.left(), r.bottom() - MenuMetrics().CaptionHeight + 1 + drop,
                             r.width(), MenuMetrics().CaptionHeight);
            // The text is offered the band's width but a height of 1000, so wrapped lines can pile
            // up and the true height comes back. A word too long to wrap shows as excess width.
            const QRect need = fm.boundingRect(QRect(band.left(), band.top(), band.width(), 1000),
                                               Qt::TextWordWrap | Qt::AlignHCenter, item->Caption);
            const std::string name = item->Caption.toStdString() + " " + where + " at size " +
                                     std::to_string(MenuMetrics().IconPixels);
            EXPECT_FALSE(item->CaptionTruncated) << name;
            EXPECT_LE(need.height(), band.height()) << name;
            EXPECT_LE(need.width(), band.width()) << name;
            EXPECT_TRUE(room.contains(band)) << name;
        }
    };
    for (int index = 1; index <= 6; ++index) {
        m->ApplyIconSize(index);
        m->grab(); // paints, which measures each caption
        check(*c, c->Bounds, 0, "in a category");
        // The pool belongs to edit mode, so this is switched on, painted and checked, then
        // switched off to let the next size start from the plain layout.
        hp->SetEditMode(true);
        m->grab();
        ASSERT_EQ(pool.Count(), 2);
        check(pool, m->PoolRect().intersected(m->rect()), 6, "in the pool");
        hp->SetEditMode(false);
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

TEST_F(MenuLayout, NarrowControlStillLaysOutOneColumn) {
    // One cell with its gap takes 94 + 16 = 110 pixels, so dividing 50 by it gives 0 and the
    // column count is raised to 1. The second item then stands at the left margin, under the
    // first.
    start("1,2,3,4", 50);
    EXPECT_EQ(hp->Menu()->Columns(), 1);
    const TCategory* c = hp->CurrentProfile()->Categories.At(0);
    EXPECT_EQ(c->At(1)->Bounds.left(), 8);
}

TEST_F(MenuLayout, AvailableIdsIgnoreBlanksAndLeadingZeros) {
    // The blank before 2 is dropped and 2 is offered. The entry 03 does not make number 3
    // available, so two resource items remain of the four the host lists.
    start("1, 2,03");
    EXPECT_TRUE(hp->IsAvailableID(2));
    EXPECT_FALSE(hp->IsAvailableID(3));
    EXPECT_EQ(hp->ResourceItems().Count(), 2);
}

TEST_F(MenuLayout, StateTexts) {
    EXPECT_EQ(TGraphMenu(hp.get(), nullptr).StateText(), "Initialisation en cours ...");
    start("");
    EXPECT_EQ(hp->Menu()->StateText(), "Aucune fonctionnalité disponible");
    host.answers["loadProfiles_AllProfilesForUser"] = "";
    // An item is offered again, so that only the emptied profile list can explain the next text.
    hp->SetAvailableIDs("1");
    hp->ReInitializeMenu();
    EXPECT_EQ(hp->Menu()->StateText(), "Aucun profil n'est disponible");
    // initialised once, then a storage that is not ready
    hp->InitializeArchiver("\"nowhere\"", 0);
    EXPECT_EQ(hp->Menu()->StateText(), "No Archiver ...");
}

TEST_F(MenuLayout, BadgesGoToTheFirstMatchOfEachCategoryNotThePool) {
    host.answers["loadProfile"] = "IconSize=3\r\nA=1,2\r\nB=2\r\n";
    start();
    hp->SetBadge(2, 5);
    hp->SetBadge(4, 9); // in the pool: ignored
    const TCategories& cats = hp->CurrentProfile()->Categories;
    EXPECT_EQ(cats.At(0)->At(1)->BadgeCount, 5);
    EXPECT_EQ(hp->CurrentProfile()->HiddenCategory.At(0)->BadgeCount, 0);
}

TEST_F(MenuLayout, RightsMask) {
    // All the bits asked for must be set: 5 is 4 + 1, so it grants 4 but not 6, which is 4 + 2. A
    // mask of 256 grants 128 and 6 without holding their bits.
    const std::tuple<qint32, qint32, bool> cases[] = {
        {0, 1, false}, {1, 1, true}, {5, 4, true}, {5, 6, false}, {256, 128, true}, {256, 6, true}};
    for (const auto& [mask, bits, granted] : cases) {
        hp->Rights = mask;
        EXPECT_EQ(hp->HasRight(bits), granted) << mask << " " << bits;
    }
}

namespace {
// The callback is a plain function and cannot capture, so it writes to this list. It outlives a
// test, which must therefore clear it first.
QStringList events;
void recordEvent(void*, const char* name, int32_t w, int32_t l) {
    events << QString("%1 %2 %3").arg(QString::fromLatin1(name)).arg(w).arg(l);
}
} // namespace

TEST_F(MenuLayout, TypeAheadFoldsAccentsAndEnterOpensTheOnlyMatch) {
    host.answers["loadResourceItems"] =
        rtl::toCp1252(u"1;École de musique;A\r\n2;Économat;B\r\n3;Plan;C\r\n4;Secours;D");
    host.answers["loadProfile"] = "IconSize=3\r\nA=1,2,3\r\nB=4\r\n";
    events.clear();
    hp->SetAvailableIDs("1,2,3,4");
    hp->InitializeDovarisArchiver(&recordEvent, nullptr, &Host::request, &host);
    hp->CreateMainMenu(0);
    hp->SetSize(400, 300);
    hp->InitializeMenu();
    TGraphMenu* m = hp->Menu();
    QTest::keyClicks(m, "eco");
    EXPECT_EQ(m->SearchText(), "ECO");
    EXPECT_EQ(m->MatchCount(), 3); // École, Économat and "Secours" holds eco too
    // A letter that matches nothing still joins the text, so Backspace is needed to get from ECOX
    // back to ECO.
    QTest::keyClicks(m, "x");
    EXPECT_EQ(m->MatchCount(), 0);
    QTest::keyClick(m, Qt::Key_Backspace);
    EXPECT_EQ(m->MatchCount(), 3);
    QTest::keyClicks(m, "l");
    EXPECT_EQ(m->MatchCount(), 1);
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_EQ(events, QStringList({"WM_ITEMCLICK 1 0"}));
    EXPECT_TRUE(m->SearchText().isEmpty()); // opening cleared it
    QTest::keyClicks(m, "e-!");
    EXPECT_EQ(m->SearchText(), "E"); // only letters and digits join the text
    QTest::keyClick(m, Qt::Key_Escape);
    EXPECT_EQ(m->MatchCount(), 0);
}

TEST(Shortcuts, ProgramRunsAsArgumentVectorAndForeignOnesAskFirst) {
    app();
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    TUserDefinedItem item;
    item.Type = 1;
    item.FilePath = "/usr/bin/touch";
    // a shell would split this at the blank and the ";"
    const QString odd = dir.path() + "/a b; touch injected";
    item.Params = "\"" + odd + "\"";
    answers.push(dialogs::mrNo);
    EXPECT_FALSE(item.Execute(nullptr, false));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(item.Execute(nullptr, true));
    // The file may appear only after Execute has returned, so it is awaited for up to 100 * 20 ms,
    // two seconds.
    for (int i = 0; i < 100 && !QFile::exists(odd); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(odd));
    // A single file with the whole odd name shows that the path arrived as one argument; a split
    // at the blank would leave a file named "a" here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a b; touch injected"}));
    EXPECT_EQ(answers.texts().size(), 1); // the user's own profile asks nothing

    TUserDefinedItem web;
    web.Type = 2;
    web.FilePath = "file:///etc/passwd";
    EXPECT_FALSE(web.Execute(nullptr, true));
}

namespace {
QStringList entries(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() && a->text().isEmpty()) {
            out << "-";
            continue;
        }
        QString t = a->text();
        if (a->menu()) {
            QStringList sub;
            for (QAction* s : a->menu()->actions())
                sub << (s->isSeparator() ? "[" + s->text() + "]" : s->text() + (s->isChecked() ? "*" : ""));
            t += "{" + sub.join(",") + "}";
        }
        out << t;
    }
    return out;
}
} // namespace

TEST_F(MenuLayout, ProfileMenuFollowsTheRightsMask) {
    host.answers["loadProfiles_AllProfilesForUser"] =
        rtl::toCp1252(u"11;AGENT;0;Mon profil\r\n1;QUORVEL;1;Système\r\n26;BOB;1;Partagé");
    start();
    QMenu menu;
    const std::pair<qint32, QStringList> cases[] = {
        {0, {}},
        {1, {"Utiliser le profil{[Mes profils],Mon profil*,[Profils public],Partagé,"
             "[Profils système],Système}", "-"}},
        {16 | 32, {"Supprimer le profil", "-", "Créer une nouvelle catégorie"}},
        {2 | 8 | 128, {"Créer un nouveau profil", "Copier le profil", "-", "Gestion des profils"}},
    };
    // One QMenu serves all the cases, so each comparison also requires that BuildProfileMenu
    // removes what the case before had put in.
    for (const auto& [mask, expected] : cases) {
        hp->Rights = mask;
        hp->Menu()->BuildProfileMenu(menu);
        EXPECT_EQ(entries(menu).join("|").toStdString(), expected.join("|").toStdString()) << mask;
    }
    // a system profile current: nothing that changes it, even for an administrator's bits
    hp->Rights = 4 | 16 | 32;
    hp->LoadProfile(hp->Profiles().FindByID(1));
    hp->Menu()->BuildProfileMenu(menu);
    EXPECT_TRUE(entries(menu).isEmpty());
    hp->Rights = 1;
    hp->Menu()->BuildProfileMenu(menu);
    // Place 0 of the submenu is the heading "Mes profils", so the first real profile is at 1. Its
    // action leads from profile 1 back to 11.
    QAction* use = menu.actions().first()->menu()->actions().at(1); // "Mon profil"
    hp->Menu()->ProfileCommand(use);
    EXPECT_EQ(hp->CurrentProfile()->ID, 11);
}
