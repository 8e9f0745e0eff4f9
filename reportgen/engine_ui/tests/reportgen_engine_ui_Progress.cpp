/*
 * Exercises the progress window from the outside, through its messages, its buttons and its mode
 * changes, and checks the resulting texts, visibility and flags. StartFusion enters merge mode and
 * FinThreadFusion leaves it; in between, closing depends on a callback that tells whether the
 * merge thread still runs. No test starts a real merge: lambdas play the thread, and a temporary
 * file receives the status lines. Timed behaviour is awaited by pumping the event loop with an
 * upper bound, so a failure ends the test instead of hanging it.
 */
#include "UFProgress.h"

#include "UDocument.h"
#include "UStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <thread>

using namespace reportgen;

namespace {

// Returns everything written so far, from the start of the file. The flush pushes buffered writes
// out before the rewind, and reading to the end leaves the position there, so later writes are
// appended.
QByteArray ReadAll(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    QByteArray data;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, qsizetype(n));
    return data;
}

} // namespace

TEST(Progress, StartsHiddenWithItsTexts) {
    TFProgress w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Progression"));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Traîtement de la page n° "));
    EXPECT_EQ(w.LineLabel()->text(), QStringLiteral("Lecture de la ligne n°"));
    // isHidden is tested instead of isVisible because the window was never shown: every child
    // would be invisible then, whether or not it had been hidden explicitly.
    EXPECT_TRUE(w.LineLabel()->isHidden());
    EXPECT_TRUE(w.LineCounter()->isHidden());
    EXPECT_TRUE(w.ProgressBar()->isHidden());
    EXPECT_EQ(w.ProgressText()->text(), QStringLiteral("Ecriture des pages..."));
    EXPECT_EQ(w.StopButton()->text(), QStringLiteral("STOP"));
    EXPECT_TRUE(w.StopButton()->toolTip().startsWith(QStringLiteral("Interrompre la fusion")));
    EXPECT_EQ(w.ClockText()->text(), QStringLiteral("0:00:00"));
    EXPECT_EQ(w.Clock()->interval(), 500);
    EXPECT_EQ(w.ProgressBar()->minimum(), 0);
    EXPECT_EQ(w.ProgressBar()->maximum(), 100);
    // The bar sits inside the status bar's text panel, the text inside the bar.
    EXPECT_EQ(w.ProgressBar()->parentWidget(), w.StatusText());
    EXPECT_EQ(w.ProgressBar()->geometry(), QRect(0, 2, w.StatusText()->width(), 16));
    EXPECT_EQ(w.ProgressText()->geometry(), QRect(1, 1, w.ProgressBar()->width() - 2, 16));
    EXPECT_EQ(w.Mode(), TFProgress::pmIdle);
}

// The cases share one window and run in order, so later rows rely on earlier ones: the unknown
// code 4 must leave the "17" that code 6 wrote, and {8, 0} must hide what {8, 1} showed.
TEST(Progress, MessagesChangeTheWindow) {
    TFProgress w;
    struct Case {
        int code, value;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {1, 1, [&] { return w.StatusText()->text() == QStringLiteral("Ecriture des pages"); }},
        {1, 2, [&] { return w.StatusText()->text() == QStringLiteral("Impression..."); }},
        {1, 3, [&] { return w.StatusText()->text() == QStringLiteral("Fusion en cours..."); }},
        {2, 1, [&] { return !w.ProgressBar()->isHidden(); }},
        {3, 42, [&] { return w.ProgressBar()->value() == 42; }},
        {2, 0, [&] { return w.ProgressBar()->isHidden(); }},
        {5, 1, [&] { return !w.LineLabel()->isHidden() && !w.LineCounter()->isHidden(); }},
        {6, 17, [&] { return w.PageCounter()->text() == QStringLiteral("17"); }},
        {7, 230, [&] { return w.LineCounter()->text() == QStringLiteral("230"); }},
        {5, 0, [&] { return w.LineLabel()->isHidden() && w.LineCounter()->isHidden(); }},
        {8, 1, [&] { return w.isVisible(); }},
        {8, 0, [&] { return !w.isVisible(); }},
        {4, 9, [&] { return w.PageCounter()->text() == QStringLiteral("17"); }}, // unknown code
    };
    for (const Case& c : cases) {
        w.ProgressMessage(c.code, c.value);
        EXPECT_TRUE(c.check()) << "code " << c.code << " value " << c.value;
    }
}

TEST(Progress, MessagePostedFromAnotherThreadArrives) {
    TFProgress w;
    // The post comes from the worker, but the label can change only when this thread handles its
    // events. Joining first means the post call has returned before the polling starts; 20 rounds
    // limit the wait.
    std::thread worker([&] { winmsg::PostMessage(w.Handle(), WM_PROGRESS, 6, 12); });
    worker.join();
    for (int i = 0; i < 20 && w.PageCounter()->text() != QStringLiteral("12"); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w.PageCounter()->text(), QStringLiteral("12"));
}

TEST(Progress, BarPositionFollowsThePageRange) {
    TFProgress w;
    struct {
        // Percentages are rounded to the nearest integer, not cut: page 2 of 0..3 is 66.7 and
        // gives 67, page 1 gives 33. A range of a single page (3..3) has no width to divide by and
        // gives 100, and page 0 of 0..10 is expected at 100 too, not 0.
        int first, last, page, expected;
    } cases[] = {{3, 3, 3, 100}, {0, 10, 0, 100}, {0, 10, 5, 50},
                 {0, 3, 1, 33},  {0, 3, 2, 67},   {10, 20, 20, 100}};
    for (const auto& c : cases) {
        w.FirstPage = c.first;
        w.LastPage = c.last;
        w.SetProgressPosition(c.page);
        EXPECT_EQ(w.ProgressBar()->value(), c.expected)
            << c.first << ".." << c.last << " " << c.page;
    }
}

// Silent mode suppresses only the window: the callback, the mode, the reset counters and the clock
// are the same in both passes. The counter is preset to 8 so that the expected "0" proves a reset.
TEST(Progress, StartFusionShowsUnlessSilent) {
    for (bool silent : {false, true}) {
        TFProgress w;
        w.PageCounter()->setText(QStringLiteral("8"));
        bool created = false;
        w.StartFusion(silent, [&] { created = true; });
        EXPECT_TRUE(created);
        EXPECT_EQ(w.Mode(), TFProgress::pmMerge);
        EXPECT_EQ(w.PageCounter()->text(), QStringLiteral("0"));
        EXPECT_EQ(w.LineCounter()->text(), QStringLiteral("0"));
        EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Traitement de la page"));
        EXPECT_EQ(w.StatusText()->text(), QStringLiteral("Fusion en cours..."));
        // The start text has no hours field, unlike the "0:00:00" of a new window. The clock test
        // relies on this to recognise the first tick.
        EXPECT_EQ(w.ClockText()->text(), QStringLiteral("00:00"));
        EXPECT_TRUE(w.Clock()->isActive());
        EXPECT_TRUE(w.StartTime.isValid());
        EXPECT_EQ(w.isVisible(), !silent);
    }
}

TEST(Progress, CloseDuringMergeWaitsForTheThread) {
    TFProgress w;
    bool running = true, stopped = false;
    // The first lambda is what the stop button must call, the second answers whether the thread
    // still runs. Both capture locals by reference, so the test can end the "thread" by clearing
    // running.
    w.SetMergeThread([&] { stopped = true; }, [&] { return running; });
    w.StartFusion(false, [] {});
    ASSERT_TRUE(w.isVisible());
    // A close during a merge is refused while the thread runs, and must leave the window and its
    // clock as they were.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Clock()->isActive());

    w.StopButton()->click();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(w.StopRequested());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Arrêt du traîtement..."));

    // Requesting the stop is not enough to close; the close is accepted once the running callback
    // returns false, even though the mode has not been set back to idle.
    running = false;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.Clock()->isActive());
}

// Outside a merge no thread has to be waited for: the close is accepted at once and raises the
// stop flag itself.
TEST(Progress, CloseOutsideMergeRequestsStop) {
    TFProgress w;
    w.SetMode(TFProgress::pmPrint);
    w.show();
    EXPECT_FALSE(w.StopRequested()); // showing clears it
    EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Impression de la page"));
    EXPECT_EQ(w.ProgressText()->text(), QStringLiteral("Impression en cours..."));
    EXPECT_FALSE(w.ProgressBar()->isHidden());
    EXPECT_TRUE(w.LineLabel()->isHidden());
    w.StopButton()->click();
    EXPECT_TRUE(w.StopRequested());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Progression")); // only a merge changes it
    // The button click has already raised the flag. Clearing it here makes the check after close()
    // prove that closing raises it too.
    w.SetStopRequested(false);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.StopRequested());

    // The same window is shown again after its close, in another mode: the labels and the bar must
    // follow the mode current at that show, not keep those of the print.
    w.SetMode(TFProgress::pmIdle);
    w.show();
    EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Traitement de la page"));
    EXPECT_EQ(w.ProgressText()->text(), QStringLiteral("Ecriture des pages"));
    EXPECT_TRUE(w.ProgressBar()->isHidden());
}

TEST(Progress, ClockShowsElapsedTime) {
    EXPECT_EQ(TFProgress::ElapsedText(0), QStringLiteral("0:00:00"));
    // 61500 ms is 61 s and a half: the half second is dropped, leaving 1 min 1 s. Hours are not
    // padded to two digits, minutes and seconds are.
    EXPECT_EQ(TFProgress::ElapsedText(61500), QStringLiteral("0:01:01"));
    EXPECT_EQ(TFProgress::ElapsedText((10 * 3600 + 5 * 60 + 9) * 1000), QStringLiteral("10:05:09"));
    TFProgress w;
    w.StartFusion(true, [] {});
    // StartFusion sets StartTime itself, so the test moves it back afterwards. 3725 s is 1 h 2 min
    // 5 s; the first tick comes about 500 ms later and still falls within that second.
    w.StartTime = QDateTime::currentDateTime().addSecs(-3725);
    QElapsedTimer timer;
    timer.start();
    while (w.ClockText()->text() == QStringLiteral("00:00") && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(w.ClockText()->text(), QStringLiteral("1:02:05"));
}

TEST(Progress, EndOfMergeEmptiesTotalsAndWritesStatus) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    TStatusOutput& status = TStatusOutput::Instance();
    status.SetStreams(out, err);
    status.SetStatusLinesEnabled(true);
    TDocument document;
    document.Objets.push_back(std::make_unique<TObjet>());
    document.Objets.back()->Totals.push_back(std::make_unique<TCumul>());
    TFProgress w;
    w.StartFusion(true, [] {});
    w.FinThreadFusion(document, QStringLiteral("ABC"));
    EXPECT_EQ(w.Mode(), TFProgress::pmIdle);
    EXPECT_FALSE(w.Clock()->isActive());
    EXPECT_TRUE(document.Objets.back()->Totals.empty());
    // The whole stream is compared, so this also proves that StartFusion, called after the streams
    // were set, wrote no status line of its own to it.
    EXPECT_EQ(ReadAll(out),
              QByteArray("{\"process\":\"rgn\",\"action\":\"info\",\"msg\":\"fusion end\"}\r\n"));
    // The status object is a singleton that outlives the test, so it must let go of both streams
    // before they are closed.
    status.SetStatusLinesEnabled(false);
    status.SetStreams(nullptr, nullptr);
    std::fclose(out);
    std::fclose(err);
}

TEST(Progress, RendersItsCounters) {
    TFProgress w;
    w.StartFusion(true, [] {});
    w.ProgressMessage(6, 4);
    w.show();
    QCoreApplication::processEvents();
    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), w.size());
    // Something is drawn besides the window's background.
    const QColor background = shot.pixelColor(1, 1);
    // Every second pixel of every second row is sampled, and each sample that differs from the
    // background counts once. More than 50 are needed, so a few stray pixels do not pass for drawn
    // text.
    int other = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            other += shot.pixelColor(x, y) != background;
    EXPECT_GT(other, 50);
}
