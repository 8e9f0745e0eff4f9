# Whether a display is there before a program creates its QApplication.
pkg_check_modules(KALMORA_XCB REQUIRED IMPORTED_TARGET xcb)
kalmora_library(kalmora_display
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UDisplay.cpp ${CMAKE_CURRENT_LIST_DIR}/UDisplay.h
    LIBS Qt6::Core PkgConfig::KALMORA_XCB)
kalmora_test(Commun_UDisplay_tests LABELS unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_UDisplay.cpp
    LIBS kalmora_display)
