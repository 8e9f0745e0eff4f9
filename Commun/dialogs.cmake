# Widgets and dialogs of the database update program that the other programs share: list-box
# rows, image button, panel, message dialog, waiting animation; and the report binding.
kalmora_library(CommunWidgets
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UListBoxItem.cpp ${CMAKE_CURRENT_LIST_DIR}/UListBoxItem.h
        ${CMAKE_CURRENT_LIST_DIR}/ImgBtn.cpp ${CMAKE_CURRENT_LIST_DIR}/ImgBtn.h
        ${CMAKE_CURRENT_LIST_DIR}/ExtPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/ExtPanel.h
        ${CMAKE_CURRENT_LIST_DIR}/UDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/UDialog.h
        ${CMAKE_CURRENT_LIST_DIR}/UWaitingThread.cpp ${CMAKE_CURRENT_LIST_DIR}/UWaitingThread.h
    LIBS kalmora_dialogs kalmora_rtl Qt6::Widgets)

kalmora_library(CommunReportgen
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UReportgen.cpp ${CMAKE_CURRENT_LIST_DIR}/UReportgen.h
    LIBS kalmora_dialogs kalmora_rtl Qt6::Core)

if(KALMORA_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    # A stand-in for the report generator library, in a folder of its own.
    kalmora_module(fake_reportgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FakeReportgen.cpp)
    set_target_properties(fake_reportgen PROPERTIES OUTPUT_NAME reportgen
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fake_reportgen
        DISABLE_PRECOMPILE_HEADERS ON)
    kalmora_test(CommunWidgets_tests GUI_MAIN LABELS gui display
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_UListBoxItem.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/test_ImgBtn.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/test_UDialog.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/test_UWaitingThread.cpp
        LIBS CommunWidgets kalmora_guiapp Qt6::Test)
    kalmora_test(CommunReportgen_tests LABELS unit
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_UReportgen.cpp
        LIBS CommunReportgen)
    if(TARGET CommunReportgen_tests)
        add_dependencies(CommunReportgen_tests fake_reportgen)
        target_compile_definitions(CommunReportgen_tests PRIVATE
            KALMORA_FAKE_REPORTGEN_DIR="${CMAKE_BINARY_DIR}/tests/fake_reportgen")
    endif()
endif()
