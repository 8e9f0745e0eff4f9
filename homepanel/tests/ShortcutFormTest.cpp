// The custom shortcut form: hints by type, titles suggested by the target, the checks of
// "Valider" and what the menu's commands do with the confirmed item.
#include "ModalDriver.h"
#include "QVEditButton.h"
#include "UExternalExecForm.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "UMenuSupport.h"

#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// Takes the shortcut form from switching types to the confirmed item, then goes through
// EditShortcut and NewShortcut, which open the same form modally. Types run 0 for a document, 1
// for a program and 2 for a web address, and they decide the hints, the visible fields and the
// checks. Message boxes are answered from the scripted responder, so a reply must be queued before
// each Validate that is expected to refuse. The last test saves pictures and looks at pixels of
// one of them.
QApplication& app() {
    return kalmora::test::GuiApplication("homepanel_gui_tests");
}

class ShortcutForm : public ::testing::Test {
protected:
    // Must come before scope, which points to it for its whole life.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    void SetUp() override { app(); }
};

} // namespace

TEST_F(ShortcutForm, TypeSwitchSetsTheHintAndEmptiesTheParameters) {
    TFExternalExecForm form(nullptr, nullptr);
    EXPECT_EQ(form.size(), QSize(489, 180));
    EXPECT_EQ(form.edCaption->text(), "<Saisir le libellé du raccourci>");
    EXPECT_EQ(form.edFilePath->Text(), "<Saisir ou sélectionner le document>");
    EXPECT_TRUE(form.edFilePath->ShowDetailButton());
    EXPECT_TRUE(form.edParams->isHidden());
    form.SetType(1);
    EXPECT_FALSE(form.edParams->isHidden());
    // This text belongs to the program type. Going to type 2 and back to 1 must lose it, so the
    // hint is expected again below.
    form.edParams->setText("-v");
    form.SetType(2);
    EXPECT_EQ(form.edFilePath->Text(), "<Saisir l'adresse du site Internet>");
    EXPECT_FALSE(form.edFilePath->ShowDetailButton());
    EXPECT_TRUE(form.edParams->isHidden());
    form.SetType(1);
    EXPECT_EQ(form.edParams->text(), "<Préciser les paramètres (Facultatif)>");
    EXPECT_EQ(TFExternalExecForm::FilterOf(1),
              "Programmes (*.EXE *.BAT *.PIF *LNK);;Tous les fichiers (*.*)");
}

TEST_F(ShortcutForm, TitlesFromTheTarget) {
    // A file gives its name without folder or extension, with either slash. An address gives its
    // host alone, so "/particuliers/vosdroits" is dropped, and one without a scheme is taken as it
    // stands.
    const struct {
        const char* target;
        int type;
        const char* title;
    } cases[] = {
        {"/srv/docs/Règlement intérieur.pdf", 0, "Règlement intérieur"},
        {"C:\\Mes documents\\tarifs.xls", 0, "tarifs"},
        {"https://www.service-public.fr/particuliers/vosdroits", 2, "www.service-public.fr"},
        {"mairie.example.org", 2, "mairie.example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFExternalExecForm::TitleOf(QString::fromUtf8(c.target), c.type),
                  QString::fromUtf8(c.title));

    TFExternalExecForm form(nullptr, nullptr);
    // Replaces the file dialog, which would otherwise wait for a user. The spaces around the path
    // check that Browse trims what it receives.
    form.PickFile = [](QWidget*, const QString& filter) {
        EXPECT_TRUE(filter.startsWith("Documents"));
        return QString("  /srv/docs/plan.pdf ");
    };
    form.Browse();
    EXPECT_EQ(form.edFilePath->Text(), "/srv/docs/plan.pdf");
    // Browse also fills in the title, which still held its hint: "plan.pdf" gives "plan".
    EXPECT_EQ(form.edCaption->text(), "plan");
}

TEST_F(ShortcutForm, ValiderChecksTitleTargetAndExistence) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = "kalmora-outil";
    QFile f(dir.filePath(tool));
    // Opening for writing is what creates the file. It stays empty and without execute permission,
    // so being found by name is enough for the check to accept it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray oldPath = qgetenv("PATH");
    // The first folder does not exist, so the search has to go on to the second one to find the
    // tool.
    qputenv("PATH", QFile::encodeName("/nonexistent:" + dir.path()));

    TFExternalExecForm form(nullptr, nullptr);
    // The form still shows its hints, and a hint does not count as a title. Validate stops at the
    // first failed check, so each refused call uses up exactly one reply.
    answers.push(dialogs::mrOk);
    form.Validate();
    form.edCaption->setText("Outil");
    answers.push(dialogs::mrOk);
    form.Validate();
    form.SetType(1);
    form.edFilePath->SetText("absent-partout");
    answers.push(dialogs::mrOk);
    form.Validate();
    EXPECT_EQ(answers.texts(), (QStringList{"Veuillez saisir le titre du raccourci",
                                            "Veuillez saisir la cible du raccourci",
                                            "La cible du raccourci n'existe pas"}));
    // Three refusals have left the result at 0: the form has not been accepted.
    EXPECT_EQ(form.result(), 0);

    // a program named bare is found on PATH and kept as typed
    form.edFilePath->SetText(tool);
    form.edParams->setText("--rapide");
    form.Validate();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Item().FilePath, tool);
    EXPECT_EQ(form.Item().Params, "--rapide");
    EXPECT_EQ(form.Item().Type, 1);
    // The key of a new shortcut is derived from the target and its parameters, using the target as
    // typed and not the path found.
    EXPECT_EQ(form.Item().Key, ShortcutKey(tool, "--rapide"));
    // PATH belongs to the whole process, so it is put back for the tests that run after this one.
    qputenv("PATH", oldPath);

    // an address is not looked for
    TFExternalExecForm web(nullptr, nullptr);
    web.SetType(2);
    web.edCaption->setText("Site");
    // Names under .invalid are reserved and never resolve, so accepting this one shows that no
    // lookup decides the matter.
    web.edFilePath->SetText("https://nowhere.invalid/x");
    web.Validate();
    EXPECT_EQ(web.result(), QDialog::Accepted);
    // The parameter field is hidden for an address, and its hint must not leak into the item.
    EXPECT_EQ(web.Item().Params, "");
}

TEST_F(ShortcutForm, ChangingAShortcutKeepsItsKey) {
    THomepanel hp;
    TUserDefinedItem item;
    item.Type = 2;
    item.Caption = "Ancien";
    item.FilePath = "https://ancien.example";
    // Deliberately not a value ShortcutKey would give for this target, so a key computed again
    // after the edit would show up.
    item.Key = "CLE-ORIGINALE";
    WhenShown<TFExternalExecForm>([](TFExternalExecForm& f) {
        EXPECT_TRUE(f.rbType[2]->isChecked());
        EXPECT_EQ(f.edCaption->text(), "Ancien");
        f.edFilePath->SetText("https://nouveau.example");
        f.BtValide->Click();
    });
    // The item is changed in place when the form is confirmed: the address is new, the key is the
    // old one.
    ASSERT_TRUE(EditShortcut(hp, nullptr, item));
    EXPECT_EQ(item.FilePath, "https://nouveau.example");
    EXPECT_EQ(item.Key, "CLE-ORIGINALE");

    TCategory category("Liens");
    WhenShown<TFExternalExecForm>([](TFExternalExecForm& f) {
        f.SetType(2);
        f.edCaption->setText("Mairie");
        f.edFilePath->SetText("https://mairie.example");
        f.BtValide->Click();
    });
    ASSERT_TRUE(NewShortcut(hp, nullptr, category));
    ASSERT_EQ(category.Count(), 1);
    auto* made = dynamic_cast<TUserDefinedItem*>(category.At(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption, "Mairie");
    EXPECT_EQ(made->Key, ShortcutKey("https://mairie.example", ""));
    EXPECT_NE(made->ResourceItem, nullptr);
    WhenShown<TFExternalExecForm>([](TFExternalExecForm& f) { f.BtCancel->Click(); });
    // Cancelling returns false and leaves the category with the one shortcut made above.
    EXPECT_FALSE(NewShortcut(hp, nullptr, category));
    EXPECT_EQ(category.Count(), 1);
}

// Pictures of the shortcut form (empty with its hints, then a program with parameters) and of
// edit controls in their formats, in $HOMEPANEL_SHOTS (else the temporary folder).
TEST_F(ShortcutForm, PicturesOfTheFormAndTheEditControl) {
    const QString folder = qEnvironmentVariableIsSet("HOMEPANEL_SHOTS")
                               ? qEnvironmentVariable("HOMEPANEL_SHOTS")
                               : QDir::tempPath();
    TFExternalExecForm form(nullptr, nullptr);
    form.show();
    // Lets pending layout and paint events run, so the grabbed picture shows the finished form.
    QApplication::processEvents();
    const QImage empty = form.grab().toImage();
    EXPECT_TRUE(empty.save(folder + "/homepanel-raccourci.png"));
    form.SetType(1);
    form.edCaption->setFocus();
    form.edCaption->setText("Tableur");
    form.edFilePath->SetText("/usr/bin/localc");
    form.edFilePath->SetTextColor(Qt::black);
    form.edParams->setText("--calc");
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().toImage().save(folder + "/homepanel-raccourci-application.png"));
    // the grey hint of the empty title field
    bool grey = false;
    // Taken in the form's coordinates and used directly as pixel positions in the picture grabbed
    // while the fields were still empty.
    const QRect caption = form.edCaption->geometry();
    // Scans a strip of at most 120 pixels from the left, four pixels inside the border, and stops
    // at the first grey pixel.
    for (int x = caption.left() + 4; x < caption.left() + 120 && !grey; ++x)
        for (int y = caption.top() + 4; y < caption.bottom() - 4 && !grey; ++y) {
            const QColor c = empty.pixelColor(x, y);
            // A mid grey such as (128, 128, 128) counts. White at 255 and black at 0 fall outside
            // the range, so neither background nor normal text can pass for the hint.
            grey = c.red() > 100 && c.red() < 220 && c.red() == c.green() && std::abs(c.blue() - c.red()) <= 6;
        }
    EXPECT_TRUE(grey);

    QWidget panel;
    panel.resize(260, 130);
    const struct {
        TInputFormat format;
        const char* text;
        bool detail, del;
    } fields[] = {{ifNone, "Texte libre", true, false},
                  {ifDecimal, "1234,5", false, true},
                  {ifCapitalizeAllFirst, "Jean Dupont", true, true},
                  {ifPassword, "secret", false, false}};
    int y = 8;
    for (const auto& f : fields) {
        // The panel is the parent and deletes the controls when it goes out of scope.
        auto* e = new TQVEditButton(&panel);
        e->setGeometry(8, y, 240, 21);
        e->SetInputFormat(f.format);
        e->SetText(QString::fromUtf8(f.text));
        e->SetShowDetailButton(f.detail);
        e->SetShowDeleteButton(f.del);
        // 21 pixels of height plus a gap of 8. The fields start at 8, 37, 66 and 95, so the last
        // ends at 116, inside the panel's 130.
        y += 29;
    }
    panel.show();
    QApplication::processEvents();
    EXPECT_TRUE(panel.grab().save(folder + "/homepanel-champs.png"));
}
