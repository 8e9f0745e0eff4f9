/*
 * Builds the progress window and changes it on three kinds of input: direct calls from the run,
 * numbered messages received through a registered handle, and the user's STOP or close. The mode
 * is the state they share: it picks the look when the window is shown and decides what STOP and
 * closing do. A start therefore sets the mode before it shows the window. During a merge, STOP
 * calls the function handed in by SetMergeThread and closing is refused while the thread runs;
 * during printing only a flag is raised, for the caller to query.
 */
#include "UFProgress.h"

#include "UDocument.h"
#include "UGlobals.h"
#include "UStatus.h"
#include "UTrace.h"

#include "UColor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace reportgen {

// Only the totals are emptied, the objects stay. The status line comes after that, so a reader of
// "fusion end" is told once the totals are gone.
void FinishFusion(TDocument& document, const QString& jobId) {
    for (const auto& objet : document.Objets)
        objet->Totals.clear();
    WriteTrace(QStringLiteral("Fusion : gParam.JobID=%1 ; boImpressionDirecte=%2")
                   .arg(jobId, BoolToOuiNon(false)));
    WriteStatus(QStringLiteral("info"), QStringLiteral("fusion end"));
    WriteTrace(QStringLiteral("Fusion terminée."));
}

// Members are initialised in the order the class declares them, and several take an earlier one as
// parent: the status text needs the status bar, the progress bar the status text, and its caption
// the progress bar. Changing the declaration order would pass pointers that are not set yet. The
// parents delete all these widgets.
TFProgress::TFProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_pageLabel(new QLabel(this)),
      m_pageCounter(new QLabel(this)), m_lineLabel(new QLabel(this)),
      m_lineCounter(new QLabel(this)), m_stopButton(new QPushButton(this)),
      m_statusBar(new QStatusBar(this)), m_statusText(new QLabel(m_statusBar)),
      m_clockText(new QLabel(m_statusBar)), m_progressBar(new QProgressBar(m_statusText)),
      m_progressText(new QLabel(m_progressBar)), m_clock(new QTimer(this)) {
    setObjectName(QStringLiteral("FProgress"));
    setWindowTitle(QStringLiteral("Progression"));
    // The run's common look.
    if (Globals().Param) {
        // The colour is read once, here; a later change of the parameter does not reach the
        // window.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window,
                         rtl::TColorToQColor(rtl::TColor(Globals().Param->BackgroundColour)));
        setPalette(palette);
        setAutoFillBackground(true);
    }

    m_pageLabel->setText(QStringLiteral("Traîtement de la page n° "));
    m_pageCounter->setText(QStringLiteral("0"));
    m_lineLabel->setText(QStringLiteral("Lecture de la ligne n°"));
    m_lineCounter->setText(QStringLiteral("0"));
    // The line counter stays hidden until message 5 asks for it.
    m_lineLabel->hide();
    m_lineCounter->hide();
    m_stopButton->setObjectName(QStringLiteral("BtnStop"));
    m_stopButton->setText(QStringLiteral("STOP"));
    m_stopButton->setToolTip(QStringLiteral("Interrompre la fusion\n(Termine la page en cours)"));
    connect(m_stopButton, &QPushButton::clicked, this, &TFProgress::Stop);

    auto* counters = new QGridLayout;
    counters->addWidget(m_pageLabel, 0, 0);
    counters->addWidget(m_pageCounter, 0, 1);
    counters->addWidget(m_lineLabel, 1, 0);
    counters->addWidget(m_lineCounter, 1, 1);
    counters->setColumnStretch(2, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(counters, 1);
    top->addWidget(m_stopButton, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_statusBar);
    layout->setContentsMargins(8, 8, 8, 0);

    m_statusBar->setSizeGripEnabled(false);
    // The progress bar is a child of this label but in no layout, so it cannot ask for room
    // itself; the minimum size keeps space for it.
    m_statusText->setMinimumSize(220, 20);
    m_clockText->setMinimumWidth(70);
    m_clockText->setAlignment(Qt::AlignCenter);
    m_clockText->setText(QStringLiteral("0:00:00"));
    m_statusBar->addWidget(m_statusText, 1);
    m_statusBar->addPermanentWidget(m_clockText);

    m_progressBar->setRange(0, 100);
    // The bar's own percentage is off because a caption label lies over it.
    m_progressBar->setTextVisible(false);
    QPalette barPalette = m_progressBar->palette();
    barPalette.setColor(QPalette::Base, QColor(251, 249, 240));
    barPalette.setColor(QPalette::Window, QColor(251, 249, 240));
    m_progressBar->setPalette(barPalette);
    m_progressBar->hide();
    m_progressText->setText(QStringLiteral("Ecriture des pages..."));
    m_progressText->setAlignment(Qt::AlignCenter);
    PlaceProgressBar();

    // Twice a second, so the shown time stays at most about half a second behind.
    m_clock->setInterval(500);
    connect(m_clock, &QTimer::timeout, this, &TFProgress::UpdateClock);

    resize(340, 110);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));

    // Registered last, when all the widgets a message may touch exist. The result is 1 for a
    // handled message and 0 for any other.
    m_handle = winmsg::RegisterWindow(
        this, [this](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
            if (msg != WM_PROGRESS)
                return 0;
            ProgressMessage(int(w), int(l));
            return 1;
        });
}

TFProgress::~TFProgress() {
    // The registered function holds this window, so it must go before the window does.
    winmsg::UnregisterWindow(m_handle);
}

// Either function may be empty: both are tested before they are called.
void TFProgress::SetMergeThread(std::function<void()> stop, std::function<bool()> running) {
    m_stopThread = std::move(stop);
    m_threadRunning = std::move(running);
}

void TFProgress::PlaceProgressBar() {
    m_progressBar->setGeometry(0, 2, m_statusText->width(), 16);
    // One pixel is left free on each side, so a bar of 220 gives a caption of 218. The bound keeps
    // the width from going negative on a very narrow label.
    m_progressText->setGeometry(1, 1, std::max(0, m_progressBar->width() - 2), 16);
}

void TFProgress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceProgressBar();
}

// The mode is set first because showEvent reads it. The clock starts before the thread is created,
// so the elapsed time covers the creation as well.
void TFProgress::StartFusion(bool silent, const std::function<void()>& createThread) {
    m_mode = pmMerge;
    m_pageCounter->setText(QStringLiteral("0"));
    m_lineCounter->setText(QStringLiteral("0"));
    m_pageLabel->setText(QStringLiteral("Traitement de la page"));
    m_statusText->setText(QStringLiteral("Fusion en cours..."));
    m_clockText->setText(QStringLiteral("00:00"));
    setWindowTitle(QStringLiteral("Progression"));
    StartClock();
    WriteTrace(QStringLiteral("Création du thread de fusion"));
    if (createThread)
        createThread();
    if (!silent)
        show();
}

void TFProgress::FinThreadFusion(TDocument& document, const QString& jobId) {
    StopClock();
    // Leaving merge mode lifts the check on the thread in closeEvent.
    m_mode = pmIdle;
    FinishFusion(document, jobId);
}

void TFProgress::StartPrint(int first, int last) {
    // Mode and range must be in place before the window is shown: showEvent takes its look from
    // the mode, and later bar positions are computed from the range.
    m_mode = pmPrint;
    FirstPage = first;
    LastPage = last;
    m_pageCounter->setText(QStringLiteral("0"));
    if (isVisible())
        hide(); // showing again sets the print look and clears the stop request
    show();
    StartClock();
}

void TFProgress::PrintedPage(int page) {
    // Pages count from 0, so page 0 reads "1"; the bar takes the number unchanged, like FirstPage
    // and LastPage.
    m_pageCounter->setText(QString::number(page + 1));
    SetProgressPosition(page);
}

void TFProgress::EndPrint() {
    m_stopRequested = true;
    // Closing only hides the window, as delete-on-close is not set, so the same object can serve
    // the next run.
    close();
}

// Codes 2 and 5 show their widgets only for the value 1 and hide them for any other, while code 8
// shows the window for any value but 0. Showing a hidden window this way goes through showEvent,
// which also clears the stop flag and the bar. Code 1 ignores values outside 1 to 3, and unknown
// codes do nothing.
void TFProgress::ProgressMessage(int code, int value) {
    switch (code) {
    case 1:
        if (value == 1)
            m_statusText->setText(QStringLiteral("Ecriture des pages"));
        else if (value == 2)
            m_statusText->setText(QStringLiteral("Impression..."));
        else if (value == 3)
            m_statusText->setText(QStringLiteral("Fusion en cours..."));
        break;
    case 2:
        m_progressBar->setVisible(value == 1);
        break;
    case 3:
        m_progressBar->setValue(value);
        break;
    case 5:
        m_lineLabel->setVisible(value == 1);
        m_lineCounter->setVisible(value == 1);
        break;
    case 6:
        m_pageCounter->setText(QString::number(value));
        break;
    case 7:
        m_lineCounter->setText(QString::number(value));
        break;
    case 8:
        setVisible(value != 0);
        break;
    default:
        break;
    }
}

void TFProgress::SetProgressPosition(int page) {
    m_progressBar->setValue(ProgressBarPosition(page, FirstPage, LastPage));
}

// STOP does not wait or close anything. In a merge it passes the request to the thread and changes
// the title; in printing, the flag is all the caller gets.
void TFProgress::Stop() {
    m_stopRequested = true;
    if (m_mode == pmMerge) {
        if (m_stopThread)
            m_stopThread();
        setWindowTitle(QStringLiteral("Arrêt du traîtement..."));
    }
}

void TFProgress::closeEvent(QCloseEvent* event) {
    // In a merge the window closes only when the thread has ended or no function to ask was given,
    // and the stop flag is left as it is. In the other modes closing counts as a stop request.
    if (m_mode == pmMerge) {
        // The merge thread must have finished before the window goes.
        if (m_threadRunning && m_threadRunning()) {
            event->ignore();
            return;
        }
    } else {
        m_stopRequested = true;
    }
    StopClock();
    event->accept();
}

void TFProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(QStringLiteral("Progression"));
    // A stop left over from the previous run must not end the new one.
    m_stopRequested = false;
    m_progressBar->setValue(0);
    if (m_mode == pmPrint) {
        m_pageLabel->setText(QStringLiteral("Impression de la page"));
        m_lineLabel->hide();
        m_lineCounter->hide();
        m_progressText->setText(QStringLiteral("Impression en cours..."));
        m_progressBar->show();
    } else {
        m_pageLabel->setText(QStringLiteral("Traitement de la page"));
        m_progressText->setText(QStringLiteral("Ecriture des pages"));
        m_progressBar->hide();
    }
    // The label may have changed size or the caption its text while the window was hidden.
    PlaceProgressBar();
}

void TFProgress::StartClock() {
    StartTime = QDateTime::currentDateTime();
    m_clock->start();
}

void TFProgress::StopClock() {
    m_clock->stop();
}

void TFProgress::UpdateClock() {
    m_clockText->setText(ElapsedText(StartTime.msecsTo(QDateTime::currentDateTime())));
}

QString TFProgress::ElapsedText(qint64 milliseconds) {
    // A system clock set back during a run would give a negative span, which is shown as zero.
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    // Hours are neither padded nor wrapped at 24. 3,725,000 ms are 3725 seconds and give
    // "1:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace reportgen
