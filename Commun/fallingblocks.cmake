# The falling-blocks game control, shared by the file dialog and the report designer (each with
# its own options).
kalmora_library(CommunFallingBlocks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UFallingBlocks.cpp ${CMAKE_CURRENT_LIST_DIR}/UFallingBlocks.h
    LIBS kalmora_dialogs Qt6::Widgets)

if(KALMORA_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    kalmora_test(CommunFallingBlocks_tests GUI_MAIN LABELS gui
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_UFallingBlocks.cpp
        LIBS CommunFallingBlocks kalmora_dialogs Qt6::Test)
endif()
