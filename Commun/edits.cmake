# The date and number edit controls of the revenue windows.
kalmora_library(CommunEdits
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/QVDateEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/QVDateEdit.h
        ${CMAKE_CURRENT_LIST_DIR}/QVNumericEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/QVNumericEdit.h
    LIBS Qt6::Widgets)
set_target_properties(CommunEdits PROPERTIES AUTOMOC ON)

if(KALMORA_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    kalmora_test(CommunEdits_tests GUI_MAIN LABELS gui
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_QVDateEdit.cpp
        LIBS CommunEdits kalmora_guiapp Qt6::Test
        DISPLAY_TESTS "FrenchWeekdayNamesShowWhole")
endif()
