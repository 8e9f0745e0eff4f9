// The designer tests drive real widgets offscreen, with French settings.
#include <gtest/gtest.h>

#include "UGlobals.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which picks the platform plugin; a non-empty value
    // from the environment wins.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    reportgen::InitReportgenUnit();
    ::testing::InitGoogleTest(&argc, argv);
    // Kept in a variable so that DoneReportgenUnit runs before returning.
    const int result = RUN_ALL_TESTS();
    reportgen::DoneReportgenUnit();
    return result;
}
