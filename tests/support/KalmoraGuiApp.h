#pragma once
// The one application object of a widget test program, made on first use and never destroyed:
// libraries' own statics still use it while the program exits. A test calls it before any
// widget; the name becomes the application's name (settings and temporary files follow it).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace kalmora::test {

inline QApplication& GuiApplication(const char* name) {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    return *new QApplication(argc, argv);
}

// Acts once on the next modal window of type W (and passing `wanted`), whenever it opens. A
// fixed delay races the event loop on a real display, where the boxes shown first run it: the
// timer would fire before the window is up, or on another one, and the test would wait forever.
// Gives up after `patienceMs`, so the test fails on what did not happen instead of hanging.
template <class W = QWidget>
void OnNextModal(std::function<void(W*)> act, std::function<bool(W*)> wanted = {},
                 int patienceMs = 20000) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, wanted, since, patienceMs] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (w && (!wanted || wanted(w))) {
            poll->stop();
            poll->deleteLater();
            act(w);
        } else if (since->elapsed() > patienceMs) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected modal window did not open";
        }
    });
    poll->start();
}

// Runs the current test again in a child process whose screen is scaled by `factor`
// (QT_SCALE_FACTOR: Qt reads it only when the application starts). Returns true in the child,
// where the test goes on; in the parent the child's outcome becomes the test's, and it returns
// false.
inline bool OnScaledScreen(const QByteArray& factor) {
    if (qgetenv("QT_SCALE_FACTOR") == factor)
        return true;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the scaled run did not end";
        return false;
    }
    const QString out = QString::fromUtf8(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !out.contains(QLatin1String("[  PASSED  ] 1 test")))
        ADD_FAILURE() << "with QT_SCALE_FACTOR=" << factor.constData() << ":\n"
                      << out.toStdString();
    return false;
}

// With a window manager, a window just shown is framed, placed and sometimes sized again a little
// later, and laid out once more after that: what a check sees is what the user sees only once its
// geometry has stayed the same for a while. A bare server or the offscreen platform answers at
// once.
inline void SettleWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QApplication::processEvents();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->isVisible())
        return;
    QRect frame = window->frameGeometry(), inner = window->geometry();
    QElapsedTimer still, clock;
    still.start();
    clock.start();
    while (still.elapsed() < 150 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (window->frameGeometry() != frame || window->geometry() != inner) {
            frame = window->frameGeometry();
            inner = window->geometry();
            still.restart();
        }
    }
    QApplication::processEvents();
}

// Hides a window and waits until it is down: shown again while a window manager is still taking it
// down, it may never be exposed.
inline void HideWindow(QWidget* window) {
    window->hide();
    QElapsedTimer clock;
    clock.start();
    while (window->windowHandle() && window->windowHandle()->isExposed() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A window manager on a loaded X server may frame, place or size a window again well after it
// seemed settled: a check of what it shows is tried again as events come for a while, and fails
// only if it never holds. A bare server or the offscreen platform answers at once.
template <class Check> ::testing::AssertionResult Eventually(Check check) {
    ::testing::AssertionResult result = check();
    if (result || QGuiApplication::platformName() != QLatin1String("xcb"))
        return result;
    QElapsedTimer clock;
    clock.start();
    while (!result && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        result = check();
    }
    return result;
}

inline ::testing::AssertionResult InsideScreenNow(QWidget* window) {
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window->metaObject()->className() << " at " << frame.x() << "," << frame.y() << " "
           << frame.width() << "x" << frame.height() << " outside the screen's " << area.width()
           << "x" << area.height();
}

// The window, frame included, lies inside its screen's free area.
// With KALMORA_WINDOW_SHOTS naming a folder, the screen is pictured there first
// ("<class>-<n>.png"), to look at what the test saw.
inline ::testing::AssertionResult InsideScreen(QWidget* window) {
    SettleWindow(window);
    const QString shots = qEnvironmentVariable("KALMORA_WINDOW_SHOTS");
    if (!shots.isEmpty()) {
        static int count = 0;
        QApplication::processEvents();
        window->screen()->grabWindow(0).save(
            QStringLiteral("%1/%2-%3.png")
                .arg(shots, QString::fromLatin1(window->metaObject()->className()))
                .arg(++count));
    }
    return Eventually([window] { return InsideScreenNow(window); });
}

// The shown button lowest and then rightmost in `root` (a window's "Valider", "Fermer"...): the
// one cut first when a window is too tall or too wide for its screen.
inline QAbstractButton* LastButton(QWidget* root) {
    QAbstractButton* last = nullptr;
    QPoint far(-1, -1);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // A tool window owned by `root` has its own buttons.
        if (!b->isVisibleTo(root) || b->width() < 4 || b->window() != root->window())
            continue;
        const QPoint corner = b->mapTo(root, QPoint(b->width(), b->height()));
        if (corner.y() > far.y() || (corner.y() == far.y() && corner.x() > far.x())) {
            far = corner;
            last = b;
        }
    }
    return last;
}

// A widget a user must reach (a status bar, the last button) is shown whole inside its window,
// and so on the screen: scrolled to first when it lies in a scroll area.
inline ::testing::AssertionResult ReachableOnScreenNow(QWidget* widget) {
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(widget, 0, 0);
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    if (!widget->isVisible())
        return ::testing::AssertionFailure() << name.toStdString() << " is hidden";
    const QRect shown = widget->visibleRegion().boundingRect();
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (shown != widget->rect() || !widget->screen()->availableGeometry().contains(global))
        return ::testing::AssertionFailure()
               << name.toStdString() << " shows " << shown.width() << "x" << shown.height()
               << " of " << widget->width() << "x" << widget->height() << " at " << global.x()
               << "," << global.y();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ReachableOnScreen(QWidget* widget) {
    SettleWindow(widget);
    return Eventually([widget] { return ReachableOnScreenNow(widget); });
}

// A window that fits its screen is never scrolled sideways as a whole (the scroll area the window
// was put in to fit), nor through two scroll areas one inside the other.
inline ::testing::AssertionResult NoSidewaysScroll(QWidget* window) {
    QApplication::processEvents();
    for (QAbstractScrollArea* scroll : window->findChildren<QAbstractScrollArea*>()) {
        if (!scroll->isVisible() || !scroll->horizontalScrollBar()->isVisible())
            continue;
        if (scroll->objectName() == QLatin1String("fitToScreenScroll"))
            return ::testing::AssertionFailure()
                   << "the window scrolls sideways in " << scroll->viewport()->width();
        for (QWidget* p = scroll->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* outer = qobject_cast<QAbstractScrollArea*>(p);
                outer && outer->horizontalScrollBar()->isVisible())
                return ::testing::AssertionFailure()
                       << scroll->objectName().toStdString() << " scrolls sideways inside "
                       << outer->objectName().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// A tool bar's button is in reach: on the bar, or behind the bar's extension button when the bar
// is too narrow, which is then in reach and shows it once pressed.
inline ::testing::AssertionResult ReachableOnItsToolBar(QWidget* widget) {
    SettleWindow(widget);
    auto* bar = qobject_cast<QToolBar*>(widget->parentWidget());
    if (widget->isVisible() || !bar)
        return ReachableOnScreen(widget);
    auto* more = bar->findChild<QAbstractButton*>(QStringLiteral("qt_toolbar_ext_button"));
    // A window just fitted to its screen may have its tool bar laid out again a little later,
    // on a loaded X server: the button, or the extension that holds it, shows then.
    QElapsedTimer settle;
    settle.start();
    while (!widget->isVisible() && !(more && more->isVisible()) && settle.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (widget->isVisible())
        return ReachableOnScreen(widget);
    if (!more || !more->isVisible())
        return ::testing::AssertionFailure()
               << widget->objectName().toStdString() << " is hidden, and no extension button shows"
               << " (bar " << (bar->isVisible() ? "shown" : "hidden") << ", " << bar->width()
               << " wide, window " << (bar->window()->isVisible() ? "shown" : "hidden") << ")";
    if (auto r = ReachableOnScreen(more); !r)
        return r;
    more->click();
    QElapsedTimer clock;
    clock.start();
    while (!widget->isVisible() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto r = ReachableOnScreen(widget);
    more->click();
    QApplication::processEvents();
    return r;
}

// Every shown plain-text label of `root`'s window holds its whole text at its own font (a form
// of fixed geometries cuts the end of a label wider than its box) and lies beside the fields of
// its parent, never under one; nor does its text run under a button.
inline ::testing::AssertionResult LabelsReadable(QWidget* root) {
    QApplication::processEvents();
    QStringList faults;
    int checked = 0;
    auto isField = [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
               qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
    };
    for (QLabel* l : root->findChildren<QLabel*>()) {
        const QString text = l->text();
        if (!l->isVisibleTo(root) || l->window() != root->window() || text.isEmpty() ||
            l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        l->ensurePolished();
        ++checked;
        const QFontMetrics fm = l->fontMetrics();
        const int m = l->margin();
        QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        if (l->indent() > 0)
            room.adjust(l->indent(), 0, 0, 0);
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QSize need = fm.boundingRect(room, flags, text).size();
        int wide = 0;
        for (const QString& line : text.split(u'\n'))
            wide = std::max(wide, fm.horizontalAdvance(line));
        const QString name = QStringLiteral("\"%1\"").arg(text);
        if ((!l->wordWrap() && wide > room.width()) || need.height() > room.height())
            faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                          .arg(name)
                          .arg(l->wordWrap() ? need.width() : wide)
                          .arg(need.height())
                          .arg(room.width())
                          .arg(room.height());
        const QRect drawn =
            QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                QSize(std::min(wide, room.width()), fm.height()), room)
                .translated(l->pos());
        for (QObject* o : l->parentWidget()->children()) {
            auto* s = qobject_cast<QWidget*>(o);
            if (!s || s == l || !s->isVisibleTo(root) || s->isWindow())
                continue;
            if ((isField(s) && s->geometry().intersects(l->geometry())) ||
                (qobject_cast<QAbstractButton*>(s) && s->geometry().intersects(drawn)))
                faults << QStringLiteral("%1 lies under %2")
                              .arg(name, s->objectName().isEmpty() ? s->metaObject()->className()
                                                                   : s->objectName());
        }
    }
    if (checked == 0)
        faults << QStringLiteral("no shown label");
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << root->metaObject()->className() << ": "
                                         << faults.join(QStringLiteral("; ")).toStdString();
}

// Whether a box that a loaded library raises comes up on screen: not offscreen, nor in an
// unattended run (KALMORA_UNSEEN_BOXES set, as the demo does), where it is answered unseen.
inline bool LibraryBoxesShown() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           qEnvironmentVariableIsEmpty("KALMORA_UNSEEN_BOXES");
}

// A message box that a loaded library (reportgen.so and the like) raises through its own copy
// of the dialogs layer, out of reach of the test's responder: on a real display it is read and
// answered with its default button once it is up; offscreen the library answers it unseen. The
// text it showed (empty until then, and when the box is answered unseen).
inline std::shared_ptr<QString> AnswerLibraryBox(int patienceMs = 20000) {
    auto text = std::make_shared<QString>();
    if (!LibraryBoxesShown())
        return text;
    OnNextModal<QMessageBox>(
        [text](QMessageBox* box) {
            *text = box->text();
            if (QPushButton* ok = box->defaultButton())
                ok->click();
            else
                box->accept();
        },
        {}, patienceMs);
    return text;
}

// Moves the pointer over `widget` to `pos` (its coordinates), no button held, and returns once
// the move has reached the application. QTest's mouseMove moves the real pointer then, and on a
// real display the X server's answer comes some time later (and merged with the next moves).
// A window manager places and frames a new window after it is shown, so where the widget stands
// on screen is read again at each try: a point read too early lies outside the window.
inline void MovePointer(QWidget* widget, QPoint pos) {
    QElapsedTimer clock;
    clock.start();
    if (QWindow* window = widget->window()->windowHandle())
        while (!window->isExposed() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    struct Watch : QObject {
        QPoint at;
        bool arrived = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove &&
                static_cast<QMouseEvent*>(e)->globalPosition().toPoint() == at)
                arrived = true;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    clock.restart();
    while (!watch.arrived && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QPoint global = widget->mapToGlobal(pos);
        if (QCursor::pos() == global) {
            // The pointer is there already: no server sends a move for that.
            QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(global), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
            break;
        }
        watch.at = global;
        QCursor::setPos(global);
        QElapsedTimer wait;
        wait.start();
        while (!watch.arrived && wait.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Moved by its window manager meanwhile: the pointer is not where it was meant to be.
        if (watch.arrived && widget->mapToGlobal(pos) != global)
            watch.arrived = false;
    }
    qApp->removeEventFilter(&watch);
}

} // namespace kalmora::test

// A test of what a user sees on screen runs on a real display: scripts/test runs the display
// tests a second time under a throw-away Xvfb with QT_QPA_PLATFORM=xcb. On the offscreen pass
// there is no screen to look at.
#define KALMORA_REQUIRE_DISPLAY()                                                                  \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                   \
    GTEST_SKIP() << "looks at a real display: run with QT_QPA_PLATFORM=xcb (scripts/test does)"

// The rest of the test runs in a child process on a screen scaled by `factor` (a string, "2").
#define KALMORA_ON_SCALED_SCREEN(factor)                                                           \
    if (!kalmora::test::OnScaledScreen(factor))                                                    \
    return
