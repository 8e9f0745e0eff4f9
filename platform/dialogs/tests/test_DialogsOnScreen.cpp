// The boxes as a user sees them: on a real display each is shown, grabbed, then answered.
#include "Dialogs.h"
#include "KalmoraGuiApp.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace dialogs;

TEST(DialogsOnScreen, EveryBoxKindShowsItsText) {
    KALMORA_REQUIRE_DISPLAY();
    ScriptedResponder script;
    ScopedResponder use(&script);
    MessageDlg("Attention : le fichier existe déjà.", mtWarning, {mbOK}, 0);
    MessageDlg("Impossible d'ouvrir la base.", mtError, {mbOK}, 0);
    MessageDlg("Traitement terminé.", mtInformation, {mbOK}, 0);
    MessageDlg("Souhaitez-vous vraiment quitter l'application ?", mtConfirmation, mbYesNo, 0);
    MessageDlg("Enregistrer ?", mtConfirmation, mbYesNoCancel, 0);
    ShowMessage("Aucun document");
    MessageBox(nullptr, "Réessayer l'impression ?", "Impression", MB_RETRYCANCEL | MB_ICONWARNING);
    InputBox("Nom", "Nom de la requête :", "Requête 1");
    ASSERT_EQ(script.seen().size(), 8);
    for (const Seen& s : script.seen()) {
        ASSERT_FALSE(s.picture.isNull()) << s.text.toStdString();
        EXPECT_FALSE(s.textArea.isEmpty()) << s.text.toStdString();
        EXPECT_TRUE(readable(s.picture, s.textArea)) << s.text.toStdString();
    }
}

TEST(DialogsOnScreen, AFlatAreaIsNotReadable) {
    QImage flat(40, 20, QImage::Format_RGB32);
    flat.fill(Qt::black);
    EXPECT_FALSE(readable(flat, flat.rect()));
    EXPECT_FALSE(readable(flat, QRect())); // no text area at all
    flat.setPixel(3, 3, qRgb(128, 128, 128));
    flat.setPixel(4, 3, qRgb(255, 255, 255));
    EXPECT_TRUE(readable(flat, flat.rect()));
}

// Escape answers the box's no or cancel, as a user closing the box means.
TEST(DialogsOnScreen, EscapeAnswersNoOrCancel) {
    KALMORA_REQUIRE_DISPLAY();
    struct Case {
        MsgDlgButtons buttons;
        int result;
    };
    const Case cases[] = {
        {mbYesNo, mrNo},
        {mbYesNoCancel, mrCancel},
        {mbOKCancel, mrCancel},
        {MsgDlgButtons{mbOK}, mrOk},
        {MsgDlgButtons{mbRetry, mbCancel}, mrCancel},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(200, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // A box that ignores Escape is closed with no button (answered as mrCancel).
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        fallback.start(1500);
        EXPECT_EQ(MessageDlg("Sûr ?", mtConfirmation, c.buttons, 0), c.result) << c.result;
    }
}

// Qt's own texts are French from the start (its translations folder), the suite's stay its own.
TEST(DialogsOnScreen, QtTextsAreFrench) {
    // Loaded when the application started, before anyone asked.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Enregistrer sous");
    EXPECT_TRUE(LoadQtTranslations()); // again: nothing more
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
    EXPECT_EQ(buttonCaption(mbCancel), "Annuler");
    EXPECT_EQ(buttonCaption(mbOK), "OK");
}

// A file dialog opens in the caller's folder, else in the user's documents, else home: never in
// the program's folder.
TEST(DialogsOnScreen, FileDialogsStartInTheCallersFolderOrTheDocuments) {
    KALMORA_REQUIRE_DISPLAY();
    const QString home = qEnvironmentVariable("HOME");
    struct Case {
        QString initialDir, fileName, expected;
    };
    const QString reports = QDir::tempPath();
    const Case cases[] = {
        {reports, "", reports},
        {"", reports + "/Etat.pdf", reports},
        {"", "Document.pdf",
         QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).isDir()
             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
             : QDir::homePath()},
    };
    for (const Case& c : cases) {
        QString seen;
        QTimer::singleShot(300, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                seen = d->directory().absolutePath();
                d->reject();
            }
        });
        TSaveDialog save;
        save.InitialDir = c.initialDir;
        save.FileName = c.fileName;
        save.Filter = "Fichiers PDF|*.pdf";
        EXPECT_FALSE(save.Execute());
        EXPECT_EQ(seen, QDir(c.expected).absolutePath()) << c.fileName.toStdString();
        EXPECT_NE(seen, QCoreApplication::applicationDirPath());
    }
}

// A window made for a large screen opens inside a small one (a scaled screen, or the test's).
TEST(DialogsOnScreen, MainWindowsFitTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    QWidget window;
    window.setMinimumSize(area.width() + 100, 100);
    window.resize(area.width() + 400, area.height() + 300);
    FitToScreen(&window);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.frameGeometry().width(), area.width());
    EXPECT_LE(window.frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(window.geometry()))
        << window.geometry().x() << "," << window.geometry().y();
    // A window that fits keeps its size.
    QWidget small;
    small.resize(300, 200);
    FitToScreen(&small);
    EXPECT_EQ(small.size(), QSize(300, 200));
}

// Where a window manager frames the windows and places them itself, a fitted window's frame
// still ends inside the screen: a window fitted once shown (its frame not known yet), two windows
// nearly as tall as the screen left to the manager to place, one whose native window was made
// before it was moved to the screen's corner.
TEST(DialogsOnScreen, FittedWindowsKeepTheirFrameOnScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget shownFirst;
    shownFirst.resize(area.size());
    shownFirst.show();
    FitToScreen(&shownFirst);
    QWidget first, second;
    for (QWidget* w : {&first, &second}) {
        w->resize(area.width() / 2 + 100, area.height() - 50);
        FitToScreen(w);
    }
    QWidget native;
    native.resize(area.width() - 30, area.height() - 60);
    native.winId();
    native.move(area.topLeft());
    FitToScreen(&native);
    first.show();
    second.show();
    native.show();
    for (QWidget* w : {&shownFirst, &first, &second, &native}) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(kalmora::test::InsideScreen(w));
    }
    // Shown again, it is put back where the manager moved it from.
    QApplication::processEvents();
    kalmora::test::HideWindow(&native);
    native.move(area.right() - 10, area.bottom() - 10);
    native.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&native));
    EXPECT_TRUE(kalmora::test::InsideScreen(&native));
    // Frames are whole pixels of the display, positions of the scaled screen.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

// Content that cannot shrink to the screen is scrolled to, never cut: a window drawn at a fixed
// size with children at fixed places, a dialog whose layout is wider than the screen, a main
// window whose central widget is. On a screen big enough, nothing changes.
TEST(DialogsOnScreen, ContentTooLargeForTheScreenScrolls) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize big = area.size() + QSize(200, 150);

    QWidget drawn;
    drawn.setFixedSize(big);
    auto* last = new QPushButton("Quitter", &drawn);
    last->setGeometry(big.width() - 90, big.height() - 30, 80, 24);
    FitToScreen(&drawn);
    drawn.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawn));
    EXPECT_TRUE(kalmora::test::InsideScreen(&drawn));
    // Its drawn size, and room for the scroll bars, stays its largest.
    const int bar = drawn.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(drawn.maximumSize(), big + QSize(bar, bar));
    EXPECT_EQ(last->parentWidget()->size(), big);
    EXPECT_EQ(last->geometry(), QRect(big.width() - 90, big.height() - 30, 80, 24));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(last));

    QDialog laidOut;
    auto* column = new QVBoxLayout(&laidOut);
    auto* wide = new QWidget(&laidOut);
    wide->setMinimumSize(big.width(), 100);
    column->addWidget(wide);
    auto* ok = new QPushButton("Valider", &laidOut);
    column->addWidget(ok, 0, Qt::AlignRight);
    FitToScreen(&laidOut);
    laidOut.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&laidOut));
    EXPECT_TRUE(kalmora::test::InsideScreen(&laidOut));
    EXPECT_EQ(ok->window(), &laidOut);
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(ok));

    QMainWindow main;
    auto* central = new QWidget;
    central->setMinimumSize(big);
    main.setCentralWidget(central);
    main.statusBar()->showMessage("Prêt");
    FitToScreen(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(kalmora::test::InsideScreen(&main));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(main.statusBar()));
    EXPECT_EQ(central->size(), big);

    QWidget fits;
    fits.setFixedSize(300, 200);
    auto* child = new QPushButton("OK", &fits);
    FitToScreen(&fits);
    EXPECT_EQ(child->parentWidget(), &fits);
    EXPECT_EQ(fits.size(), QSize(300, 200));
    EXPECT_EQ(fits.findChild<QScrollArea*>(), nullptr);
}

// An unattended run on a real display never waits for a click: the box is shown, its picture
// kept beside the list, and it is answered as offscreen.
TEST(DialogsOnScreen, UnattendedBoxesAreAnsweredAndPictured) {
    KALMORA_REQUIRE_DISPLAY();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("boites.txt"));
    qputenv("KALMORA_UNSEEN_BOXES", list.toLocal8Bit());
    const int result =
        MessageDlg("Enregistrer les modifications ?", mtConfirmation, mbYesNoCancel, 0);
    qunsetenv("KALMORA_UNSEEN_BOXES");
    EXPECT_EQ(result, mrYes);
    const QStringList pictures =
        QDir(dir.path()).entryList({QStringLiteral("boites-*.png")}, QDir::Files);
    ASSERT_EQ(pictures.size(), 1);
    const QImage picture(dir.filePath(pictures[0]));
    EXPECT_TRUE(readable(picture, picture.rect()));
    EXPECT_TRUE(QFileInfo::exists(list));
}
