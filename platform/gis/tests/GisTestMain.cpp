// Test entry point for suites that measure or draw text: a QApplication must exist.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // test discovery runs the program without the test environment
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
