#include "FolderTree.h"
#include "UFallingBlocks.h"
#include "UFilepicker.h"
#include "filepicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "KalmoraGuiApp.h"

#include <cstring>

using namespace filepicker;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// The library as a host loads it, with the dialog answered by a button once it shows.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        lib.setFileName(QStringLiteral(KALMORA_BIN_DIR "/filepicker.so"));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        select = reinterpret_cast<Select_function>(lib.resolve("Select"));
        ASSERT_NE(select, nullptr);
        ASSERT_TRUE(dir.isValid());
        touch(dir.filePath("b.pdf"));
        touch(dir.filePath("a.txt"));
    }
    // Clicks the named button of the dialog once it is up; what it showed is kept.
    void answerWith(const char* button) {
        QTimer::singleShot(0, [this, button] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            shownFolderFiles.clear();
            auto* list = d->findChild<QListWidget*>("FileList");
            for (int i = 0; list && i < list->count(); ++i)
                shownFolderFiles << list->item(i)->text();
            d->findChild<QPushButton*>(button)->click();
        });
    }
    QLibrary lib;
    Select_function select = nullptr;
    QTemporaryDir dir;
    QStringList shownFolderFiles;
};

TEST_F(Library, EmptyBuffersAreFilledAndTheFirstFileIsPicked) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    char folder[FILEPICKER_MAX_PATH] = {};
    char filter[FILEPICKER_MIN_FILTER] = {};
    char result[FILEPICKER_MAX_PATH] = {};
    answerWith("Bt_select");
    EXPECT_EQ(select(folder, filter, result), 1);
    QDir::setCurrent(before);
    EXPECT_EQ(QString::fromLatin1(folder), dir.path());
    EXPECT_STREQ(filter, "Tous les fichiers (*.*)|*.*");
    EXPECT_EQ(shownFolderFiles, (QStringList{"a.txt", "b.pdf"}));
    EXPECT_EQ(QString::fromLatin1(result), dir.filePath("a.txt"));
}

TEST_F(Library, CancelGivesZeroAndStillThePath) {
    QByteArray folder = dir.path().toLatin1();
    folder.resize(FILEPICKER_MAX_PATH);
    char filter[64] = "Documents PDF|*.pdf|Tous|*.*";
    char result[FILEPICKER_MAX_PATH] = {};
    answerWith("Bt_Annule");
    EXPECT_EQ(select(folder.data(), filter, result), 0);
    // The filter box shows its first entry; the list keeps every file until one is picked.
    EXPECT_EQ(shownFolderFiles, (QStringList{"a.txt", "b.pdf"}));
    EXPECT_EQ(QString::fromLatin1(result), dir.filePath("a.txt"));
}

TEST_F(Library, AFolderThatCannotBeShownOpensOnTheRoot) {
    char folder[FILEPICKER_MAX_PATH] = "/nulle/part";
    char filter[FILEPICKER_MIN_FILTER] = {};
    char result[FILEPICKER_MAX_PATH] = {};
    QString shownFolder;
    QTimer::singleShot(0, [&shownFolder] {
        QWidget* d = QApplication::activeModalWidget();
        auto* tree = d->findChild<QTreeWidget*>("DirList");
        shownFolder = tree->currentItem() ? tree->currentItem()->text(0) : QString();
        d->findChild<QPushButton*>("Bt_Annule")->click();
    });
    EXPECT_EQ(select(folder, filter, result), 0);
    EXPECT_EQ(shownFolder, "/");
}

// ---- the dialog itself ----

class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        touch(dir.filePath("one/two/three/acte.eta"));
        touch(dir.filePath("one/liste.pdf"));
        RevealBuffer().clear();
    }
    void type(TFFilepicker& d, const QString& text) {
        // Letters outside ASCII have no key code: the event carries the text alone.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(d.FileList, &press);
        }
    }
    QTemporaryDir dir;
};

TEST_F(Dialog, TreeSelectsADeepFolderAndFollowsNewOnes) {
    TFFilepicker d;
    d.Tag = 0;
    const QString deep = dir.filePath("one/two/three");
    ASSERT_NE(d.DirList->SelectPath(deep), nullptr);
    EXPECT_EQ(d.DirList->SelectedPath(), deep);
    EXPECT_EQ(d.Folder(), deep);
    EXPECT_EQ(d.FileList->count(), 1);
    EXPECT_EQ(d.SelectedFile(), deep + "/acte.eta");
    EXPECT_EQ(d.DirList->SelectPath(dir.filePath("one/missing")), nullptr);
    EXPECT_EQ(d.DirList->currentItem(), nullptr);

    // A folder made under a loaded folder comes into the tree.
    QTreeWidgetItem* one = d.DirList->FindNode(dir.filePath("one"), true);
    ASSERT_NE(one, nullptr);
    one->setExpanded(true);
    QDir().mkpath(dir.filePath("one/nouveau"));
    QTRY_VERIFY_WITH_TIMEOUT(d.DirList->FindNode(dir.filePath("one/nouveau"), true) != nullptr,
                             5000);

    // Files coming and going in a loaded folder keep the selection; a sibling folder too.
    ASSERT_NE(d.DirList->SelectPath(deep), nullptr);
    touch(dir.filePath("one/bruit.txt"));
    QDir().mkpath(dir.filePath("one/two/voisin"));
    QTRY_VERIFY_WITH_TIMEOUT(
        d.DirList->FindNode(dir.filePath("one/two/voisin"), true) != nullptr, 5000);
    EXPECT_EQ(d.DirList->SelectedPath(), deep);
    EXPECT_EQ(d.Folder(), deep);

    d.DirList->SetDisplayMode(dmUppercase);
    EXPECT_EQ(d.DirList->FindNode(dir.filePath("one"), true)->text(0), "ONE");
    d.DirList->setCurrentItem(d.DirList->ComputerNode());
    EXPECT_TRUE(d.DirList->SelectedPath().isEmpty());
}

// A deep folder with a long name is shown whole: the tree scrolls sideways, it cuts nothing.
TEST_F(Dialog, TreeShowsTheChosenFolderWhole) {
    const QString deep =
        dir.filePath(QString::fromUtf8("one/two/three/Modèles de documents funéraires"));
    QDir().mkpath(deep);
    TFFilepicker d;
    d.show();
    ASSERT_NE(d.DirList->SelectPath(deep), nullptr);
    QApplication::processEvents();
    // The folders just made may have refreshed the tree meanwhile: its node is taken anew.
    QTreeWidgetItem* item = d.DirList->FindNode(deep, true);
    ASSERT_NE(item, nullptr);
    const QRect shown = d.DirList->visualItemRect(item);
    const int text = d.DirList->fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_GE(d.DirList->columnWidth(0),
              shown.x() + d.DirList->horizontalScrollBar()->value() + text)
        << "the folder's name is cut";
    // And the tree opens scrolled to it: its name shows in the tree's window, start and end.
    auto shownWhole = [&] {
        QTreeWidgetItem* node = d.DirList->FindNode(deep, true);
        const QRect at = node ? d.DirList->visualItemRect(node) : QRect();
        return node && at.x() >= 0 &&
               at.x() + d.DirList->iconSize().width() + text <= d.DirList->viewport()->width();
    };
    QElapsedTimer clock;
    clock.start();
    while (!shownWhole() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shownWhole()) << "the tree opens scrolled away from the folder's name";
    // A window sized again later (the window manager does so on a real display), or a tree
    // that takes its upright scroll bar late, keeps the name in view.
    const QSize size = d.size();
    for (const QSize& other : {QSize(size.width() + 160, size.height()),
                               QSize(size.width() - 60, size.height()),
                               QSize(size.width(), d.minimumSizeHint().height()), size}) {
        d.resize(other);
        clock.restart();
        while (!shownWhole() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(shownWhole()) << "scrolled away at " << other.width() << "x"
                                  << other.height();
    }
    // A refresh (a mount, a folder made or removed beside one of the path's, as other programs do
    // in /tmp all the time) rebuilds the branch: the name stays in view once the rebuilt column
    // has its width.
    d.DirList->RefreshNode(d.DirList->ComputerNode());
    clock.restart();
    while (!shownWhole() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shownWhole()) << "scrolled away by a refresh";
}

TEST_F(Dialog, FilterChangesTheMask) {
    TFFilepicker d;
    d.SetFilter("Documents PDF|*.pdf|Modèles|*.eta;*.txt");
    ASSERT_TRUE(d.ShowFolder(dir.filePath("one")));
    EXPECT_EQ(d.FileList->count(), 1);
    EXPECT_EQ(d.Co_Filtre->count(), 2);
    d.Co_Filtre->setCurrentIndex(1);
    EXPECT_EQ(d.Mask(), "*.eta;*.txt");
    EXPECT_EQ(d.FileList->count(), 0);
}

TEST_F(Dialog, RevealWordWithinItsWindowShowsTheGame) {
    TFFilepicker d;
    d.show();
    type(d, "Tâb");
    type(d, "x"); // another key leaves the word going
    type(d, "îre");
    EXPECT_TRUE(d.GameBox->isVisible());
    EXPECT_EQ(d.Scor->text(), "Score : 0");

    d.Panel4Click();
    EXPECT_FALSE(d.GameBox->isVisible());
    // A wrong letter in the middle clears the buffer.
    type(d, "Târbîre");
    EXPECT_FALSE(d.GameBox->isVisible());
    // Once the window has closed, the word does nothing until a double click opens another.
    d.Timer1->stop();
    type(d, "Tâbîre");
    EXPECT_FALSE(d.GameBox->isVisible());
    d.Panel4DblClick();
    EXPECT_TRUE(d.Timer1->isActive());
    type(d, "Tâbîre");
    EXPECT_TRUE(d.GameBox->isVisible());
}

TEST_F(Dialog, TwoLinesAndThePieceScore201) {
    TFFilepicker d;
    d.show();
    d.FallingBlocks1->SetTimerEnabled(false);
    d.FallingBlocks1->SetNextShape(0); // the bar, which falls in column 3
    type(d, "Tâbîre");
    ASSERT_TRUE(d.GameBox->isVisible());
    for (int line : {18, 19})
        for (int c = 0; c < 9; ++c)
            if (c != 3)
                d.FallingBlocks1->SetCell(c, line, 0x123456);
    type(d, "2");
    EXPECT_EQ(Score(), 201);
    EXPECT_EQ(d.Scor->text(), "Score : 201");
    type(d, "4");
    EXPECT_EQ(d.FallingBlocks1->PieceColumn(), 1);
}

// On a screen of 800x500 (1600x1000 at scale 2) the dialog opens inside the screen, its
// buttons, filter and lowest corner in reach.
TEST_F(Dialog, FitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    TFFilepicker d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(kalmora::test::InsideScreen(&d));
    for (QWidget* w : std::initializer_list<QWidget*>{d.Bt_select, d.Bt_Annule, d.Co_Filtre,
                                                      d.FileList, d.DirList})
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(w));
}

// The dialog's only label, the game's score, reads whole at its own font up to a score of five
// figures: off screen, and on the display pass at scale 1 and then 2.
TEST_F(Dialog, EveryLabelReadsWhole) {
    TFFilepicker d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.FallingBlocks1->SetTimerEnabled(false);
    type(d, "Tâbîre");
    ASSERT_TRUE(d.GameBox->isVisible());
    for (const char* score : {"Score : 0", "Score : 99999"}) {
        d.Scor->setText(QString::fromLatin1(score));
        EXPECT_TRUE(kalmora::test::LabelsReadable(&d)) << score;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

} // namespace
