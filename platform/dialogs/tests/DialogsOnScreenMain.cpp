// The boxes' own widget tests: one application for the run (a real display when one is set).
#include "KalmoraGuiApp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    kalmora::test::GuiApplication("kalmora_dialogs_gui_tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
