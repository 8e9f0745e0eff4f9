#pragma once
// The one application object of a widget test program, made on first use and never destroyed:
// libraries' own statics still use it while the program exits. A test calls it before any
// widget; the name becomes the application's name (settings and temporary files follow it).

#include <QApplication>

namespace kalmora::test {

inline QApplication& GuiApplication(const char* name) {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    return *new QApplication(argc, argv);
}

} // namespace kalmora::test

// A test of what a user sees on screen runs on a real display: scripts/test runs the display
// tests a second time under a throw-away Xvfb with QT_QPA_PLATFORM=xcb. On the offscreen pass
// there is no screen to look at.
#define KALMORA_REQUIRE_DISPLAY()                                                                  \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                   \
    GTEST_SKIP() << "looks at a real display: run with QT_QPA_PLATFORM=xcb (scripts/test does)"
