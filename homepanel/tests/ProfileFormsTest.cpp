// The profile form and the profile menu's form commands, on a controller whose profiles the
// host keeps (scripted callbacks that record what is saved).
#include "ModalDriver.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "QVEditButton.h"
#include "UExternalExecForm.h"
#include "UProfileForm.h"

#include "Cp1252.h"
#include "KalmoraGuiApp.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// Runs the profile commands and the profile and shortcut forms on a THomepanel whose storage is a
// scripted host rather than a database. SetUp fills Store with canned answers, the panel calls
// Store::request for its loads and saves, and the tests compare the saved texts with what the user
// entered. Commands open modal forms, so each test registers a WhenShown handler before issuing
// one. The application object made here must exist before any widget does.
QApplication& app() {
    return kalmora::test::GuiApplication("homepanel_gui_tests");
}

// Plays the host: it answers each command from a table and records what saveProfile sends, decoded
// from Windows-1252. A command with no entry, saveProfile included, gets an empty string and not a
// null pointer.
struct Store {
    QMap<QString, QByteArray> answers;
    QStringList saved;
    // Owns the bytes of the latest answer. The pointer returned by request stays good only until
    // the next request replaces them.
    QByteArray last;
    static const char* request(void* d, const char* c, const char* a) {
        // d is the address of the Store given to InitializeDovarisArchiver; a static callback has
        // no other way to reach it.
        auto* s = static_cast<Store*>(d);
        const QString command = QString::fromLatin1(c);
        if (command == "saveProfile")
            s->saved << rtl::fromCp1252(a);
        // nothing is stored under a number the host never gave
        const bool unknown = command == "loadProfile" && QByteArray(a) == "-1";
        s->last = unknown ? QByteArray() : s->answers.value(command);
        return s->last.constData();
    }
};

class ProfileForms : public ::testing::Test {
protected:
    // Declared before hp so that it is destroyed after it: the panel holds this object's address
    // for its callbacks.
    Store store;
    std::unique_ptr<THomepanel> hp;
    void SetUp() override {
        app();
        store.answers["UserID"] = "AGENT";
        store.answers["loadResourceItems"] = "1;Un;A\r\n2;Deux;B";
        store.answers["loadProfiles_SelectedProfilIDForUser"] = "11";
        // Each line reads ID, owner, shared flag, caption. Profile 11 is the user's own and
        // private; 26 belongs to BOB and is shared.
        store.answers["loadProfiles_AllProfilesForUser"] =
            rtl::toCp1252(u"11;AGENT;0;Mon profil\r\n26;BOB;1;Partagé de Bob");
        // The same content answers for 11 and 26 alike, so a copy of 26 is expected to hold
        // "Deux=1,2".
        store.answers["loadProfile"] = "IconSize=3\r\nDeux=1,2\r\n";
        store.answers["getNewProfilID"] = "27";
        hp = std::make_unique<THomepanel>();
        hp->SetAvailableIDs("1,2");
        hp->InitializeDovarisArchiver(nullptr, nullptr, &Store::request, &store);
        hp->CreateMainMenu(0);
        hp->SetSize(400, 500);
        hp->InitializeMenu();
    }
    // Issues a menu command through a temporary action that carries its number as data. In these
    // tests 2 makes a profile, 4 opens its properties and 8 copies it, each with the right of the
    // same value granted first.
    void command(int tag) {
        QAction a;
        a.setData(tag);
        hp->Menu()->ProfileCommand(&a);
    }
};

} // namespace

TEST_F(ProfileForms, VisibilityNeedsTheAdministratorRight) {
    // 2 | 4 | 8 is 14: the three command rights together without 256. Only the second value may
    // enable the visibility choice, while the name stays editable in both.
    for (const qint32 rights : {2 | 4 | 8, 256}) {
        hp->Rights = rights;
        TFProfileForm form(hp.get(), nullptr);
        EXPECT_EQ(form.rgVisibility->isEnabled(), rights == 256);
        EXPECT_TRUE(form.edName->isEnabled());
        // A null profile means a new one: the form proposes a default name and private visibility.
        form.ShowProfile(nullptr);
        EXPECT_EQ(form.edName->text(), "Nouveau profil");
        EXPECT_FALSE(form.SharedChosen());
        EXPECT_EQ(form.size(), QSize(363, 94));
    }
}

TEST_F(ProfileForms, NewProfileCancelledOrMadeCurrentWithANewCategory) {
    hp->Rights = 2;
    WhenShown<TFProfileForm>([](TFProfileForm& f) { f.BtCancel->Click(); });
    command(2);
    EXPECT_EQ(hp->Profiles().Count(), 2);
    EXPECT_EQ(hp->CurrentProfile()->ID, 11);

    WhenShown<TFProfileForm>([](TFProfileForm& f) {
        f.edName->clear(); // an empty name is accepted
        f.BtValide->Click();
    });
    command(2);
    ASSERT_EQ(hp->Profiles().Count(), 3);
    TProfile* p = hp->CurrentProfile();
    // -1 marks a profile the host has not numbered yet; the number 27 it could hand out has not
    // been used.
    EXPECT_EQ(p->ID, -1);
    EXPECT_EQ(p->Caption, "");
    EXPECT_EQ(p->Owner, "AGENT");
    EXPECT_FALSE(p->Shared);
    ASSERT_EQ(p->Categories.Count(), 1);
    EXPECT_EQ(p->Categories.At(0)->Caption, "<Nouvelle catégorie>");
}

TEST_F(ProfileForms, CopyIsTheUsersOwnSavedAndCurrent) {
    hp->Rights = 8 | 256;
    hp->LoadProfile(hp->Profiles().FindByID(26));
    // Drops anything saved earlier, so that what is found below comes from the copy alone.
    store.saved.clear();
    WhenShown<TFProfileForm>([](TFProfileForm& f) {
        EXPECT_EQ(f.edName->text(), "Copie de Partagé de Bob");
        // The source is shared, yet the copy is proposed as private.
        EXPECT_TRUE(f.rbPrivate->isChecked());
        f.edName->setText("Ma copie; la bonne");
        f.BtValide->Click();
    });
    command(8);
    TProfile* copy = hp->CurrentProfile();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Caption, "Ma copie; la bonne");
    EXPECT_EQ(copy->ID, 27);
    EXPECT_EQ(copy->Owner, "AGENT");
    ASSERT_FALSE(store.saved.isEmpty());
    // The name is quoted because it holds the ";" that separates fields; unquoted, "la bonne"
    // would be read as the start of the content. The ID is the 27 handed out by the host.
    EXPECT_EQ(store.saved.last(), "27;AGENT;0;\"Ma copie; la bonne\";IconSize=3\r\nDeux=1,2\r\n");
}

TEST_F(ProfileForms, PropertiesOfAnotherUsersProfileKeepItsOwner) {
    hp->Rights = 4 | 256;
    hp->LoadProfile(hp->Profiles().FindByID(26));
    store.saved.clear();
    WhenShown<TFProfileForm>([](TFProfileForm& f) {
        EXPECT_TRUE(f.rbPublic->isChecked());
        f.edName->setText("Renommé");
        // Takes the shared flag from 1 to 0, a choice open to the user only because 256 is among
        // the rights.
        f.rbPrivate->setChecked(true);
        f.BtValide->Click();
    });
    command(4);
    TProfile* p = hp->Profiles().FindByID(26);
    EXPECT_EQ(p->Caption, "Renommé");
    EXPECT_EQ(p->Owner, "BOB");
    EXPECT_FALSE(p->Shared);
    ASSERT_FALSE(store.saved.isEmpty());
    // another's profile goes out without an owner: the host keeps the stored one
    EXPECT_TRUE(store.saved.last().startsWith("26;;0;Renommé;")) << store.saved.last().toStdString();
}

TEST_F(ProfileForms, NewProfilesCategoryOpensForNaming) {
    hp->Rights = 2;
    WhenShown<TFProfileForm>([](TFProfileForm& f) { f.BtValide->Click(); });
    command(2);
    TProfile* p = hp->CurrentProfile();
    ASSERT_EQ(p->Categories.Count(), 1);
    EXPECT_TRUE(p->Categories.At(0)->EditingCaption);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : hp->Menu()->findChildren<QLineEdit*>())
        if (e->isVisibleTo(hp->Menu()))
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "<Nouvelle catégorie>");
}

TEST_F(ProfileForms, AddShortcutGlyphAddsTheConfirmedShortcut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = dir.filePath("note.txt");
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TCategory* category = hp->CurrentProfile()->Categories.At(0);
    const int before = category->Count();

    WhenShown<TFExternalExecForm>([](TFExternalExecForm& form) { form.reject(); });
    // The signal is handled directly, so the form has opened and closed by the time emit returns
    // and the count can be checked at once.
    emit hp->Menu()->NewShortcutRequested(category);
    EXPECT_EQ(category->Count(), before);

    WhenShown<TFExternalExecForm>([&document](TFExternalExecForm& form) {
        form.SetType(0);
        form.edCaption->setText("Note");
        form.edFilePath->SetText(document);
        form.Validate();
    });
    emit hp->Menu()->NewShortcutRequested(category);
    ASSERT_EQ(category->Count(), before + 1);
    // The new shortcut goes to the end of the category, so the old count is its index.
    auto* added = dynamic_cast<TUserDefinedItem*>(category->At(before));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Caption, "Note");
    EXPECT_EQ(added->FilePath, document);
    // The icon may be missing, but a hash that is present must have its full 32 characters.
    EXPECT_TRUE(added->IconHash.isEmpty() || added->IconHash.size() == 32);
}

// The profile form, for an administrator and an agent, and the shortcut form, of each kind, show
// their labels whole at their own font, beside their fields: off screen, and on the display pass
// at scale 1 and then 2.
TEST_F(ProfileForms, EveryLabelReadsWhole) {
    // 256 shows the form with the visibility choice enabled and 2 with it disabled.
    for (const qint32 rights : {256, 2}) {
        hp->Rights = rights;
        TFProfileForm form(hp.get(), nullptr);
        form.ShowProfile(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(kalmora::test::LabelsReadable(&form)) << "profile, rights " << rights;
    }
    TFExternalExecForm shortcut(hp.get(), nullptr);
    shortcut.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortcut));
    for (const int type : {0, 1, 2}) {
        shortcut.SetType(type);
        EXPECT_TRUE(kalmora::test::LabelsReadable(&shortcut)) << "shortcut of type " << type;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}
