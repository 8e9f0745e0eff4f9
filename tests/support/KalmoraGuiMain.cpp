// The main of a widget test program (kalmora_test GUI_MAIN): one application object for the
// whole run, on the platform the test environment chose (offscreen unless a display pass sets
// one), made before any test so that test discovery sees the same program.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Set but empty, the variable is left so by the environment: stay headless then too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
