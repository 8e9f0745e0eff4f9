# reportgen_merge: the merge of a report with the host's data (data string and list files), the
# merge thread and folder, merged pages with their reading and drawing, image objects, export of
# list data (text, CSV, XML, old binary workbook), troubleshooting files.
set(REPORTGEN_MERGE_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(PkgConfig REQUIRED)
pkg_check_modules(REPORTGEN_LIBZIP REQUIRED IMPORTED_TARGET libzip)
set(REPORTGEN_MERGE_UNITS UDonnees UDrawImage UPageFus UThreadFusion UDateUtils UScriptFunc UScript)
foreach(unit IN ITEMS UBiffWorkbook UExport UTroubleshooting)
    if(EXISTS ${REPORTGEN_MERGE_DIR}/${unit}.cpp)
        list(APPEND REPORTGEN_MERGE_UNITS ${unit})
    endif()
endforeach()
set(REPORTGEN_MERGE_SOURCES)
foreach(unit IN LISTS REPORTGEN_MERGE_UNITS)
    list(APPEND REPORTGEN_MERGE_SOURCES ${REPORTGEN_MERGE_DIR}/${unit}.cpp ${REPORTGEN_MERGE_DIR}/${unit}.h)
endforeach()
kalmora_library(reportgen_merge
    SOURCES ${REPORTGEN_MERGE_SOURCES}
    LIBS reportgen_engine reportgen_model kalmora_richtext kalmora_rtl kalmora_dialogs
         kalmora_pascalscript kalmora_ado_syntax Qt6::Core Qt6::Gui ZLIB::ZLIB PkgConfig::REPORTGEN_LIBZIP)

set(REPORTGEN_MERGE_TESTS)
foreach(name IN ITEMS Donnees PageFus DrawImage Fusion Export Excel Troubleshooting Archive
        Script)
    if(EXISTS ${REPORTGEN_MERGE_DIR}/tests/reportgen_merge_${name}.cpp)
        list(APPEND REPORTGEN_MERGE_TESTS ${REPORTGEN_MERGE_DIR}/tests/reportgen_merge_${name}.cpp)
    endif()
endforeach()
if(REPORTGEN_MERGE_TESTS)
    kalmora_test(reportgen_merge_tests LABELS unit
        SOURCES ${REPORTGEN_MERGE_DIR}/tests/reportgen_merge_main.cpp ${REPORTGEN_MERGE_TESTS}
        LIBS reportgen_merge kalmora_testsupport)
endif()
kalmora_fuzzer(fuzz_merge_data
    SOURCES ${REPORTGEN_MERGE_DIR}/fuzz/fuzz_merge_data.cpp
    LIBS reportgen_merge)
if(EXISTS ${REPORTGEN_MERGE_DIR}/bench/bench_merge_list.cpp)
    kalmora_benchmark(bench_merge_list
        SOURCES ${REPORTGEN_MERGE_DIR}/bench/bench_merge_list.cpp
        LIBS reportgen_merge)
    if(TARGET bench_merge_list)
        target_include_directories(bench_merge_list PRIVATE ${REPORTGEN_MERGE_DIR}/tests)
    endif()
endif()

# reportgen_scripts_ui: the script editor, the scripts window of a script object and the
# password prompt of protected scripts.
if(TARGET Qt6::Widgets AND EXISTS ${REPORTGEN_MERGE_DIR}/UFScriptEdit.cpp)
    kalmora_library(reportgen_scripts_ui
        SOURCES ${REPORTGEN_MERGE_DIR}/UFPwd.cpp ${REPORTGEN_MERGE_DIR}/UFPwd.h
                ${REPORTGEN_MERGE_DIR}/UFScriptEdit.cpp ${REPORTGEN_MERGE_DIR}/UFScriptEdit.h
                ${REPORTGEN_MERGE_DIR}/UFScriptGlobal.cpp ${REPORTGEN_MERGE_DIR}/UFScriptGlobal.h
        LIBS reportgen_merge kalmora_dialogs Qt6::Widgets)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    kalmora_test(reportgen_scripts_ui_tests LABELS gui
        SOURCES ${REPORTGEN_MERGE_DIR}/tests/reportgen_engine_ui_main.cpp
                ${REPORTGEN_MERGE_DIR}/tests/reportgen_scripts_ui_Windows.cpp
        LIBS reportgen_scripts_ui kalmora_testsupport Qt6::Test)
endif()
