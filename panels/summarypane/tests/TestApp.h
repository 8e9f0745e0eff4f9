// The one QApplication of the test program, with the panel's pictures loaded.
#pragma once

#include "UDatas.h"

#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "summarypane_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        auto* created = new QApplication(argc, argv);
        Q_INIT_RESOURCE(summarypane);
        summarypane::LoadPictures();
        return created;
    }();
    return *a;
}
