// The progress window of a merge and of the printing of a merged document: page and line
// counters, a progress bar inside the status bar, an elapsed-time clock and a STOP button. It
// lives from load to unload and is only shown and hidden. The merge thread reaches it with the
// progress message (WM_USER + 1, a code and a value) posted to its handle; the run driver starts
// the thread through StartFusion and calls FinThreadFusion once the thread has ended.
#pragma once

#include "WinMsg.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace reportgen {

class TDocument;

inline constexpr winmsg::UINT WM_PROGRESS = winmsg::WM_USER + 1;

// The end of a merge that does not depend on the window: totals of every object emptied, the
// traces and the status line "fusion end".
void FinishFusion(TDocument& document, const QString& jobId);

class TFProgress : public QWidget {
    Q_OBJECT
public:
    enum TMode { pmIdle = 0, pmMerge = 1, pmPrint = 2 };

    explicit TFProgress(QWidget* parent = nullptr);
    ~TFProgress() override;

    // The handle the merge thread posts the progress message to.
    winmsg::HWND Handle() const { return m_handle; }

    // What the window needs of the merge thread: stop it after the current page, and whether it
    // still runs (the window cannot close before it has ended).
    void SetMergeThread(std::function<void()> stop, std::function<bool()> running);

    // Resets the counters and texts, starts the clock, traces and runs createThread, and shows
    // the window unless the run is silent.
    void StartFusion(bool silent, const std::function<void()>& createThread);
    // On the user-interface thread once the merge thread has ended (and the window is closed).
    void FinThreadFusion(TDocument& document, const QString& jobId);

    // Printing of a stored merged document, pages first..last (0-based): print mode, the range
    // of the bar, the window shown and its clock started. StopRequested tells whether STOP was
    // pressed since. EndPrint raises the stop flag and closes the window.
    void StartPrint(int first, int last);
    // After a printed packet: the page counter (1-based) and the bar at that page.
    void PrintedPage(int page);
    void EndPrint();

    // The effect of one progress message.
    void ProgressMessage(int code, int value);
    // Progress bar for a page of the range FirstPage..LastPage.
    void SetProgressPosition(int page);

    // STOP.
    void Stop();

    bool StopRequested() const { return m_stopRequested; }
    void SetStopRequested(bool on) { m_stopRequested = on; }
    TMode Mode() const { return m_mode; }
    void SetMode(TMode mode) { m_mode = mode; }
    int FirstPage = 0;
    int LastPage = 0;
    QDateTime StartTime;

    // Elapsed time as the clock panel shows it ("h:nn:ss").
    static QString ElapsedText(qint64 milliseconds);

    QLabel* PageLabel() const { return m_pageLabel; }
    QLabel* PageCounter() const { return m_pageCounter; }
    QLabel* LineLabel() const { return m_lineLabel; }
    QLabel* LineCounter() const { return m_lineCounter; }
    QLabel* ProgressText() const { return m_progressText; }
    QLabel* StatusText() const { return m_statusText; }
    QLabel* ClockText() const { return m_clockText; }
    QProgressBar* ProgressBar() const { return m_progressBar; }
    QPushButton* StopButton() const { return m_stopButton; }
    QTimer* Clock() const { return m_clock; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartClock();
    void StopClock();
    void UpdateClock();
    void PlaceProgressBar();

    QLabel* m_pageLabel;
    QLabel* m_pageCounter;
    QLabel* m_lineLabel;
    QLabel* m_lineCounter;
    QPushButton* m_stopButton;
    QStatusBar* m_statusBar;
    QLabel* m_statusText;
    QLabel* m_clockText;
    QProgressBar* m_progressBar;
    QLabel* m_progressText;
    QTimer* m_clock;
    winmsg::HWND m_handle = 0;
    bool m_stopRequested = false;
    TMode m_mode = pmIdle;
    std::function<void()> m_stopThread;
    std::function<bool()> m_threadRunning;
};

} // namespace reportgen
