#pragma once
// The one application object of a widget test program, made on first use and never destroyed:
// libraries' own statics still use it while the program exits. A test calls it before any
// widget; the name becomes the application's name (settings and temporary files follow it).

#include <QApplication>
#include <QElapsedTimer>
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

} // namespace kalmora::test

// A test of what a user sees on screen runs on a real display: scripts/test runs the display
// tests a second time under a throw-away Xvfb with QT_QPA_PLATFORM=xcb. On the offscreen pass
// there is no screen to look at.
#define KALMORA_REQUIRE_DISPLAY()                                                                  \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                   \
    GTEST_SKIP() << "looks at a real display: run with QT_QPA_PLATFORM=xcb (scripts/test does)"
