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
