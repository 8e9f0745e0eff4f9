# The report file converters: reportmigrate.so (the oldest layout to layout 200, loaded by the
# engine while it opens such a file) and reportrefresh (upgrades and re-owns a folder of
# reports through reportgen.so).
set(REPORTGEN_CONVERT_DIR ${CMAKE_CURRENT_LIST_DIR}/convert)

kalmora_library(reportmigrate_core
    SOURCES ${REPORTGEN_CONVERT_DIR}/UMigrate.cpp ${REPORTGEN_CONVERT_DIR}/UMigrate.h
    LIBS kalmora_richtext kalmora_rtl Qt6::Core Qt6::Gui)
target_include_directories(reportmigrate_core PUBLIC ${REPORTGEN_CONVERT_DIR})

kalmora_module(reportmigrate
    SOURCES ${REPORTGEN_CONVERT_DIR}/UReportmigrateExports.cpp
    LIBS reportmigrate_core)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(reportmigrate PRIVATE -Wl,--no-undefined)
endif()

kalmora_fuzzer(fuzz_eta1_reader
    SOURCES ${REPORTGEN_CONVERT_DIR}/fuzz/fuzz_eta1_reader.cpp
    LIBS reportmigrate_core)

if(TARGET reportgen)
    kalmora_library(reportrefresh_core
        SOURCES ${REPORTGEN_CONVERT_DIR}/URefresh.cpp ${REPORTGEN_CONVERT_DIR}/URefresh.h
                ${REPORTGEN_CONVERT_DIR}/UForm1.cpp ${REPORTGEN_CONVERT_DIR}/UForm1.h
                ${REPORTGEN_CONVERT_DIR}/UInfo.cpp ${REPORTGEN_CONVERT_DIR}/UInfo.h
        LIBS reportgen kalmora_dialogs kalmora_rtl Qt6::Widgets)
    target_include_directories(reportrefresh_core PUBLIC ${REPORTGEN_CONVERT_DIR})
    add_executable(reportrefresh ${REPORTGEN_CONVERT_DIR}/reportrefresh.cpp)
    target_link_libraries(reportrefresh PRIVATE reportrefresh_core kalmora_progargs)
    kalmora_target_defaults(reportrefresh)
    add_dependencies(reportrefresh reportmigrate)

    find_package(Qt6 REQUIRED COMPONENTS Test)
    # The converter on its own, its output read and merged by the engine's libraries.
    kalmora_test(reportgen_convert_tests LABELS gui
        SOURCES ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_main.cpp
                ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_Eta1Writer.h
                ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_Migrate.cpp
        LIBS reportmigrate_core reportgen_merge reportgen_model kalmora_testsupport Qt6::Test)
    # The upgrader over the report library itself (no second copy of the engine in the test).
    kalmora_test(reportrefresh_tests LABELS gui
        SOURCES ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_main.cpp
                ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_Eta1Writer.h
                ${REPORTGEN_CONVERT_DIR}/tests/reportgen_convert_Refresh.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/reportgen_model_EtaFixtures.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/reportgen_model_EtaFixtures.h
        LIBS reportrefresh_core kalmora_dialogs kalmora_rtl kalmora_guiapp ZLIB::ZLIB Qt6::Test)
    if(TARGET reportrefresh_tests)
        target_include_directories(reportrefresh_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
        add_dependencies(reportrefresh_tests reportmigrate reportgen)
    endif()
    if(EXISTS ${REPORTGEN_CONVERT_DIR}/bench/bench_convert.cpp)
        kalmora_benchmark(bench_convert
            SOURCES ${REPORTGEN_CONVERT_DIR}/bench/bench_convert.cpp
            LIBS reportrefresh_core reportmigrate_core)
        if(TARGET bench_convert)
            target_include_directories(bench_convert PRIVATE ${REPORTGEN_CONVERT_DIR}/tests)
            add_dependencies(bench_convert reportmigrate reportgen)
        endif()
    endif()
endif()
