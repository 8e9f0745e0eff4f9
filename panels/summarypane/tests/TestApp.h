// The one QApplication of the test program, with the panel's pictures loaded.
#pragma once

#include "UDatas.h"
#include "KalmoraGuiApp.h"

#include <QApplication>

inline QApplication& testApp() {
    static QApplication* a = [] {
        auto* created = &kalmora::test::GuiApplication("summarypane_tests");
        Q_INIT_RESOURCE(summarypane);
        summarypane::LoadPictures();
        return created;
    }();
    return *a;
}
