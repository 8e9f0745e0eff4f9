/*
 * Checks the dialogs layer without showing a window, by looking at the request a call builds and
 * at how the answer comes back to the caller. Where answers are scripted, a ScriptedResponder is
 * declared before the ScopedResponder that installs it, so it is uninstalled before it is
 * destroyed. The headless tests install none and read the process-wide history, or the file named
 * by the environment, so they reset that state themselves. A QCoreApplication lives only inside
 * the tests that need one.
 */
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <unistd.h>

using namespace dialogs;

TEST(Dialogs, MessageDlgShowsTypeCaptionAndButtonsInOrder) {
    ScriptedResponder script;
    ScopedResponder use(&script);
    script.push(mrNo);
    // The set keeps bits, not the written order: No, Cancel, Yes becomes 2 + 8 + 1 = 11. The
    // buttons therefore come back as Yes, No, Cancel.
    EXPECT_EQ(MessageDlg("Supprimer ?", mtConfirmation, {mbNo, mbCancel, mbYes}, 0), mrNo);
    ASSERT_EQ(script.shown().size(), 1);
    const Request& r = script.shown().first();
    EXPECT_EQ(r.title, "Confirmation");
    EXPECT_EQ(r.text, "Supprimer ?");
    EXPECT_EQ(r.icon, Icon::Question);
    EXPECT_EQ(r.buttons, (QStringList{"&Oui", "&Non", "Annuler"}));
    EXPECT_EQ(r.results, (QList<int>{mrYes, mrNo, mrCancel}));
    // The default is the first displayed button, recorded independently of the scripted mrNo that
    // was returned.
    EXPECT_EQ(r.defaultResult, mrYes);
}

TEST(Dialogs, EmptyQueueAnswersTheDefaultButton) {
    ScriptedResponder script;
    ScopedResponder use(&script);
    EXPECT_EQ(MessageDlg("a", mtWarning, mbYesNo, 0, mbNo), mrNo);
    EXPECT_EQ(MessageDlg("b", mtError, {mbOK}, 0), mrOk);
    // With no explicit default, the first button answers, here Abort.
    EXPECT_EQ(MessageDlg("c", mtInformation, mbAbortRetryIgnore, 0), mrAbort);
    ShowMessage("d");
    EXPECT_EQ(script.texts(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(script.shown()[1].title, "Erreur");
    EXPECT_EQ(script.shown()[3].buttons, QStringList{"OK"});
}

TEST(Dialogs, MessageBoxFlags) {
    struct Case {
        unsigned flags;
        QList<int> results;
        int defaultResult;
        Icon icon;
    };
    // A case's flags combine separate fields: 0x4 | 0x20 | 0x100 = 0x124 asks for Yes/No, the
    // question icon and the second button as default, hence IDNO.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, Icon::None},
        {MB_OKCANCEL | MB_ICONINFORMATION, {IDOK, IDCANCEL}, IDOK, Icon::Information},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, Icon::Question},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         Icon::Warning},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, Icon::Error},
        {MB_RETRYCANCEL | MB_TOPMOST, {IDRETRY, IDCANCEL}, IDRETRY, Icon::None},
    };
    for (const Case& c : cases) {
        // A new responder for each case keeps first() on the current request, and its empty queue
        // makes the call return the flags' default button.
        ScriptedResponder script;
        ScopedResponder use(&script);
        EXPECT_EQ(MessageBox(nullptr, "texte", "titre", c.flags), c.defaultResult) << c.flags;
        const Request& r = script.shown().first();
        EXPECT_EQ(r.results, c.results) << c.flags;
        EXPECT_EQ(r.icon, c.icon) << c.flags;
        EXPECT_EQ(r.title, "titre");
    }
}

TEST(Dialogs, InputBoxesReturnTheScriptedText) {
    ScriptedResponder script;
    ScopedResponder use(&script);
    // Answers are taken front first, so these must stay in the order of the three calls below.
    script.push(Answer::ok("Nouveau nom"));
    script.push(Answer::cancel());
    script.push(Answer::ok("secret"));
    EXPECT_EQ(InputBox("Renommer", "Nom :", "Ancien"), "Nouveau nom");
    // The queued cancel makes InputBox return the initial text, so the caller cannot tell it from
    // an unchanged OK.
    EXPECT_EQ(InputBox("Renommer", "Nom :", "Ancien"), "Ancien");
    QString pwd;
    EXPECT_TRUE(InputQuery("Connexion", "Mot de passe :", pwd, true));
    EXPECT_EQ(pwd, "secret");
    EXPECT_TRUE(script.shown()[2].masked);
    EXPECT_EQ(script.shown()[0].value, "Ancien");
    QString kept = "tel quel";
    EXPECT_TRUE(InputQuery("t", "p", kept)) << "empty queue: OK with the initial text";
    EXPECT_EQ(kept, "tel quel");
}

TEST(Dialogs, FileDialogs) {
    ScriptedResponder script;
    ScopedResponder use(&script);
    TSaveDialog save;
    save.Title = "Enregistrer le PDF";
    save.Filter = "Fichiers PDF|*.pdf|Tous (*.*)|*.*";
    save.DefaultExt = "pdf";
    save.FileName = "etat";
    script.push(Answer::ok("/tmp/sortie"));
    ASSERT_TRUE(save.Execute());
    // The answer has no extension, so DefaultExt is appended to it.
    EXPECT_EQ(save.FileName, "/tmp/sortie.pdf");
    EXPECT_EQ(script.shown()[0].kind, RequestKind::SaveFile);
    // The recorded request keeps the name as asked, although FileName now holds the chosen path.
    EXPECT_EQ(script.shown()[0].value, "etat");
    EXPECT_EQ(script.shown()[0].filter, save.Filter);

    TOpenDialog open;
    open.AllowMultiSelect = true;
    // The value is left empty, so FileName has to come from the first entry of the file list;
    // filter index 2 replaces the initial 1.
    Answer many{mrOk, {}, {"/a.jpg", "/b.jpg"}, 2};
    script.push(many);
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.Files, (QStringList{"/a.jpg", "/b.jpg"}));
    EXPECT_EQ(open.FileName, "/a.jpg");
    EXPECT_EQ(open.FilterIndex, 2);
    // FileName still holds /a.jpg from the previous call, yet an initial name does not count as a
    // choice.
    EXPECT_FALSE(open.Execute()) << "no answer: cancelled";

    QString folder = "/depart";
    script.push(Answer::ok("/choisi"));
    EXPECT_TRUE(SelectDirectory("Dossier", "", folder));
    EXPECT_EQ(folder, "/choisi");
    EXPECT_FALSE(SelectDirectory("Dossier", "", folder));
    EXPECT_EQ(folder, "/choisi");
}

TEST(Dialogs, QtFilterForm) {
    // The second label already ends with its pattern in parentheses, so the pattern is not added
    // again.
    EXPECT_EQ(qtFilter("Fichiers PDF|*.pdf|Tous (*.*)|*.*"), "Fichiers PDF (*.pdf);;Tous (*.*)");
    EXPECT_EQ(qtFilter("Images|*.jpg;*.png"), "Images (*.jpg *.png)");
    EXPECT_EQ(qtFilter(""), "");
}

TEST(Dialogs, HeadlessDefaultAnswersAndRecords) {
    setResponder(nullptr);
    // Earlier unanswered boxes would otherwise count towards the two expected below.
    clearHeadlessHistory();
    EXPECT_EQ(MessageDlg("Continuer ?", mtConfirmation, mbYesNo, 0, mbNo), mrNo);
    std::thread worker([] { ShowMessage("depuis un fil"); });
    // Joining before the history is read makes the worker's entry present, and second.
    worker.join();
    const auto history = headlessHistory();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].text, "Continuer ?");
    EXPECT_EQ(history[1].text, "depuis un fil");
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
}

// An unattended run lists the boxes no one saw, errors marked, in the file it names.
TEST(Dialogs, UnseenBoxesAreListedForUnattendedRuns) {
    const QString path =
        QDir::temp().filePath(QStringLiteral("kalmora-unseen-%1.txt").arg(getpid()));
    // Boxes are added to an existing file, so a leftover one would upset the line count.
    QFile::remove(path);
    qputenv("KALMORA_UNSEEN_BOXES", path.toLocal8Bit());
    // The line break inside the message must be folded into one space, as the list holds one box
    // per line.
    MessageDlg("Une erreur est survenue dans la requête (SELECT VALEUR) :\r\nno such column: PARAM",
               mtError, {mbOK}, 0);
    MessageDlg("Terminé.", mtInformation, {mbOK}, 0);
    // The icon is only informative; the caption alone makes this an error.
    MessageDlgCaption("Erreur", "Droits insuffisants", mtInformation, {mbOK});
    InputBox("Nom", "Nom :", "x"); // not a message box
    qunsetenv("KALMORA_UNSEEN_BOXES");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("ERREUR\t"));
    EXPECT_TRUE(lines[0].endsWith("(SELECT VALEUR) : no such column: PARAM"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("boîte\t")));
    EXPECT_TRUE(lines[2].startsWith("ERREUR\t"));
    file.remove();
}

TEST(Dialogs, ReportFolderIsTheReportsOwnOrNone) {
    const QString tmp = QDir::tempPath();
    EXPECT_EQ(ReportFolder(""), "");
    // The folder must exist, so that the empty result comes from its place under the temporary
    // folder and not from its absence.
    QDir().mkpath(tmp + "/querydesk0001ABCD");
    EXPECT_EQ(ReportFolder(tmp + "/querydesk0001ABCD/QRQ123456"), "")
        << "a working copy in a temporary folder: the documents, where the file outlives it";
    EXPECT_EQ(ReportFolder(tmp + "/etat.eta"), "");
    QDir(tmp + "/querydesk0001ABCD").removeRecursively();
    // Created under the home folder because a report in the temporary folder is refused.
    QTemporaryDir home(QDir::homePath() + "/kalmora-etatsXXXXXX");
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(ReportFolder(home.filePath("etat.eta")), QDir(home.path()).absolutePath());
    EXPECT_EQ(ReportFolder("etat.eta"), "") << "relative: the program's folder, never";
    EXPECT_EQ(ReportFolder("/nulle/part/etat.eta"), "");
    int argc = 1;
    char name[] = "kalmora_dialogs_tests";
    char* argv[] = {name, nullptr};
    // applicationDirPath() needs an application object; argc and argv are declared first because
    // they must outlive it.
    QCoreApplication app(argc, argv);
    EXPECT_EQ(ReportFolder(QCoreApplication::applicationDirPath() + "/RG_Brd_E.eta"), "")
        << "a layout beside the program: the documents, not the program's folder";
    EXPECT_EQ(ReportFolder(home.filePath("etat.eta")), QDir(home.path()).absolutePath());
}

TEST(Dialogs, QtTextsAreFrenchOnceTheApplicationStarts) {
    int argc = 1;
    char name[] = "kalmora_dialogs_tests";
    char* argv[] = {name, nullptr};
    // Constructing the application is what loads the French texts; nothing here calls
    // LoadQtTranslations().
    QCoreApplication app(argc, argv);
    // The file dialog's types too, which Qt's own French file leaves out.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Enregistrer sous");
    // The third argument is the disambiguation text, part of the lookup key along with the context
    // and the source text.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              "Dossier");
}
