// The profile administration form live on the database storage: who uses which profile,
// renaming that keeps the owner, deleting, and the result that tells the menu to reload.
#include "ModalDriver.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "UProfileAdminForm.h"
#include "UProfileForm.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "ProductFixture.h"
#include "UAdoConfig.h"
#include "UMajMainMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace homepanel;

// Drives the administration form over a live database, checking both what it shows and what ends
// up in UTILIS and MENU_PROFILS. SetUp stores three profiles and a named connection entry, then
// opens a THomepanel on that entry. Each test builds a form on hp and calls Reload before choosing
// nodes, finding them through row() and userRow(). Modal windows are answered by handlers or
// replies set up before the click that opens them, and results are read back with SQL.
class ProfileAdmin : public ProductFixture {
protected:
    // scope keeps a pointer to answers, so answers must be declared first: it is then built before
    // scope and destroyed after it.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    std::unique_ptr<THomepanel> hp;

    void SetUp() override {
        ProductFixture::SetUp();
        OPEN_SITE(OlderRightsLayout);
        dbupgrade::TDbupgradeApplication caller;
        caller.Code = "CIM";
        caller.Name = "Kalmora";
        globals->record(caller);
        dbupgrade::TMajMainMenu menu(caller);
        ASSERT_EQ(menu.CreateDeskTables(), 0);
        ASSERT_EQ(menu.AddOrUpdateItem(12, "Défunts", "defunt"), 0);
        // The arguments are ID, caption, owner, shared flag and content. The three rows cover the
        // cases the form tells apart: a system profile, a private one of BOB's, and a shared one.
        ASSERT_EQ(menu.AddOrUpdateProfile(1, "Système", "QUORVEL", 0, "IconSize=3\r\n"), 0);
        ASSERT_EQ(menu.AddOrUpdateProfile(11, "Privé de Bob", "BOB", 0, "IconSize=3\r\n"), 0);
        ASSERT_EQ(menu.AddOrUpdateProfile(12, "Commun", "AGENT", 1, "IconSize=3\r\n"), 0);
        exec("INSERT INTO UTILIS (N_UT, NOM_UT) VALUES ('BOB', 'Bob')");
        // BOB starts on his own profile 11. The ticked "BOB*" and "Privé de Bob*" lines expected
        // below come from this row.
        exec("UPDATE UTILIS SET PROFIL_UT = 11 WHERE N_UT = 'BOB'");
        commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
        // On PostgreSQL the entry also carries the user, password and schema; otherwise the
        // connection string is all it gets.
        if (postgres()) {
            const auto server = kalmora::test::postgresSettings();
            entry.User = server->user;
            entry.Pwd = server->password;
            entry.Schema = "public";
        }
        entry.Save(QStringLiteral("Menu test"));
        hp = std::make_unique<THomepanel>();
        hp->Rights = 256;
        hp->SetAvailableIDs("12");
        // The quoted part must match the name the entry was saved under above, and the quotes hold
        // its space together. AGENT is the user the panel works for.
        hp->InitializeArchiver("\"Menu test\" AGENT", 0);
        // Switched off before InitializeMenu, since nobody is there to answer a connection prompt
        // during a test run.
        dynamic_cast<TQVDBArchiver*>(hp->Archiver())->Cnx().ShowPrompt = false;
        hp->InitializeMenu();
        ASSERT_TRUE(hp->IsArchiverReady());
    }
    void TearDown() override {
        // The panel was opened on the fixture's database, so it is released before the fixture
        // takes its own state down.
        hp.reset();
        ProductFixture::TearDown();
    }
    // Turns SQL NULL into the text "NULL", so a user without a profile compares as plainly as one
    // with profile "11".
    QString userProfile(const char* user) {
        const QVariant v = scalar(QString("SELECT PROFIL_UT FROM UTILIS WHERE N_UT = '%1'").arg(user));
        return v.isNull() ? "NULL" : v.toString();
    }
    // Gives the index that ProfileNode expects, or -1 when no caption matches exactly. Look it up
    // again after a rename or delete, because captions and positions may have changed.
    static int row(TFProfileAdminForm& form, const QString& caption) {
        for (int i = 0; i < form.AllProfiles().Count(); ++i)
            if (form.AllProfiles().At(i)->Caption == caption)
                return i;
        return -1;
    }
    static int userRow(TFProfileAdminForm& form, const QString& code) {
        for (size_t i = 0; i < form.Users().size(); ++i)
            if (form.Users()[i].Code == code)
                return int(i);
        return -1;
    }
    // Adds "*" to each ticked line, so a single list comparison checks the labels, their order and
    // the ticks together.
    static QStringList entries(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
        return out;
    }
};

TEST_P(ProfileAdmin, ViewsListWhoMayUseWhichProfile) {
    TFProfileAdminForm form(hp.get(), nullptr);
    form.Reload();
    ASSERT_EQ(form.AllProfiles().Count(), 3);
    EXPECT_EQ(form.vtProfils->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(form.Label1->text(), "Liste des profils");
    EXPECT_EQ(form.lvInfos->topLevelItemCount(), 3);

    // a private profile offers its owner only; the system profile, not shared, offers nobody
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Privé de Bob")));
    EXPECT_EQ(entries(form.clbUpdate), QStringList{"BOB*"});
    EXPECT_EQ(form.Label7->text(), "BOB");
    EXPECT_EQ(form.Label8->text(), "Privé");
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Système")));
    EXPECT_TRUE(entries(form.clbUpdate).isEmpty());
    EXPECT_FALSE(form.BtRename->isEnabled());
    EXPECT_EQ(form.Label8->text(), "Système");

    // a user sees shared, system and own profiles; ticking one unticks the others
    form.vtProfils->setCurrentItem(form.UserNode(userRow(form, "BOB")));
    // (stored order: private ones first, then by caption)
    EXPECT_EQ(entries(form.clbUpdate), (QStringList{"Privé de Bob*", "Système", "Commun"}));
    // Index 2 is "Commun". QListWidget signals a check state set from code just as it does a
    // click, so the form can react and untick "Privé de Bob".
    form.clbUpdate->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(entries(form.clbUpdate), (QStringList{"Privé de Bob", "Système", "Commun*"}));
    // Nothing has been saved, so cancelling brings the tick back to the stored profile, 11.
    form.BtCancel->Click();
    EXPECT_EQ(entries(form.clbUpdate), (QStringList{"Privé de Bob*", "Système", "Commun"}));
}

TEST_P(ProfileAdmin, ApplyWritesOnlyWhatChangedAndClosesWithOk) {
    TFProfileAdminForm form(hp.get(), nullptr);
    form.Reload();
    // for a profile: AGENT ticked; BOB, unticked and not using it, is left alone
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Commun")));
    // No line carries a star because nobody uses profile 12 yet. Ticking AGENT at index 1 is
    // therefore the only change to save.
    ASSERT_EQ(entries(form.clbUpdate), (QStringList{"@SYS_USER", "AGENT", "BOB"}));
    form.clbUpdate->item(1)->setCheckState(Qt::Checked);
    form.BtSave->Click();
    EXPECT_EQ(userProfile("AGENT"), "12");
    // A save that cleared each unticked user would turn this 11 into NULL, although BOB never used
    // "Commun".
    EXPECT_EQ(userProfile("BOB"), "11");
    EXPECT_TRUE(form.Applied());

    // for a user: nothing ticked clears the user's profile
    form.vtProfils->setCurrentItem(form.UserNode(userRow(form, "BOB")));
    for (int i = 0; i < form.clbUpdate->count(); ++i)
        form.clbUpdate->item(i)->setCheckState(Qt::Unchecked);
    form.BtSave->Click();
    EXPECT_EQ(userProfile("BOB"), "NULL");

    // The handler has to be registered before exec(), which blocks in its own event loop until the
    // form is closed.
    WhenShown<TFProfileAdminForm>([](TFProfileAdminForm& f) { f.BtClose->Click(); });
    // BtClose gives Accepted here because assignments were saved. The rename and delete test
    // closes the same way and gets Rejected.
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.vtProfils->topLevelItemCount(), 0);
}

TEST_P(ProfileAdmin, RenameKeepsTheOwnerAndDeleteAsksFirstNeitherReloadsTheMenu) {
    TFProfileAdminForm form(hp.get(), nullptr);
    form.Reload();
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Privé de Bob")));
    // Registered before the click on BtRename, because that click does not return until the
    // profile form has been closed.
    WhenShown<TFProfileForm>([](TFProfileForm& f) {
        EXPECT_EQ(f.edName->text(), "Privé de Bob");
        EXPECT_TRUE(f.rbPrivate->isChecked());
        f.edName->setText("Bob renommé");
        f.BtValide->Click();
    });
    form.BtRename->Click();
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_PROFILS WHERE ID = 11"), "Bob renommé");
    // the administrator did not take BOB's private profile over
    EXPECT_EQ(text("SELECT OWNER FROM MENU_PROFILS WHERE ID = 11"), "BOB");
    EXPECT_EQ(scalar("SELECT SHARED FROM MENU_PROFILS WHERE ID = 11").toInt(), 0);

    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Bob renommé")));
    // The reply is queued before the click, since the question is asked while the click is being
    // handled. With mrNo all three rows must survive.
    answers.push(dialogs::mrNo);
    form.BtDelete->Click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MENU_PROFILS").toInt(), 3);
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Bob renommé")));
    answers.push(dialogs::mrYes);
    form.BtDelete->Click();
    // The question names the new caption, which shows that the form took the rename into its own
    // list and not just into the table.
    EXPECT_EQ(answers.texts().last(), "Voulez vous vraiment supprimer le profil Bob renommé ?");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MENU_PROFILS WHERE ID = 11").toInt(), 0);
    // One of three profiles is gone, and the form's list has followed the table without another
    // Reload from the test.
    EXPECT_EQ(form.AllProfiles().Count(), 2);

    WhenShown<TFProfileAdminForm>([](TFProfileAdminForm& f) { f.BtClose->Click(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

// On a screen of 800x500 (1600x1000 at scale 2) the administration form, drawn at 761x500, opens
// inside the screen with its buttons in reach, and so does the profile form it opens.
TEST_P(ProfileAdmin, FitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    TFProfileAdminForm form(hp.get(), nullptr);
    form.Reload();
    form.show();
    // Positions are checked only once the window is really exposed; before that its final geometry
    // is not settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(kalmora::test::InsideScreen(&form));
    // A profile chosen, its panels show their buttons.
    form.vtProfils->setCurrentItem(form.ProfileNode(row(form, "Privé de Bob")));
    for (QWidget* w : std::initializer_list<QWidget*>{form.BtClose, form.BtSave, form.BtCancel,
                                                      form.BtRename, form.BtDelete})
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(w)) << w->objectName().toStdString();
    // The checks on the profile form live inside the handler. Without this flag the test would
    // pass even if that form never opened.
    bool seen = false;
    WhenShown<TFProfileForm>([&seen](TFProfileForm& f) {
        seen = true;
        EXPECT_TRUE(kalmora::test::InsideScreen(&f));
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(f.BtValide));
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(f.BtCancel));
        f.BtCancel->Click();
    });
    form.BtRename->Click();
    EXPECT_TRUE(seen);
}

// TEST_P cases run only once instantiated; this runs each one for the engines listed in
// KALMORA_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, ProfileAdmin, KALMORA_ENGINES);
