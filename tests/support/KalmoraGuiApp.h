#pragma once
// The one application object of a widget test program, made on first use and never destroyed:
// libraries' own statics still use it while the program exits. A test calls it before any
// widget; the name becomes the application's name (settings and temporary files follow it).

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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

// A message box that a loaded library (reportgen.so and the like) raises through its own copy
// of the dialogs layer, out of reach of the test's responder: on a real display it is read and
// answered with its default button once it is up; offscreen the library answers it unseen. The
// text it showed (empty until then, and offscreen).
inline std::shared_ptr<QString> AnswerLibraryBox(int patienceMs = 20000) {
    auto text = std::make_shared<QString>();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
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
inline void MovePointer(QWidget* widget, QPoint pos) {
    const QPoint global = widget->mapToGlobal(pos);
    if (QCursor::pos() == global) {
        // The pointer is there already: no server sends a move for that.
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(global), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        return;
    }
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
    watch.at = global;
    qApp->installEventFilter(&watch);
    QCursor::setPos(global);
    QElapsedTimer clock;
    clock.start();
    while (!watch.arrived && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
}

} // namespace kalmora::test

// A test of what a user sees on screen runs on a real display: scripts/test runs the display
// tests a second time under a throw-away Xvfb with QT_QPA_PLATFORM=xcb. On the offscreen pass
// there is no screen to look at.
#define KALMORA_REQUIRE_DISPLAY()                                                                  \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                   \
    GTEST_SKIP() << "looks at a real display: run with QT_QPA_PLATFORM=xcb (scripts/test does)"
