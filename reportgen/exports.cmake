# reportgen.so: the exported functions and the run driver over the engine's libraries.
set(REPORTGEN_EXPORTS_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET reportgen_output AND TARGET kalmora_winmsg)
    kalmora_module(reportgen
        SOURCES ${REPORTGEN_EXPORTS_DIR}/URunDriver.cpp ${REPORTGEN_EXPORTS_DIR}/URunDriver.h
                ${REPORTGEN_EXPORTS_DIR}/UReportgenExports.cpp
        LIBS reportgen_preview reportgen_designer reportgen_output reportgen_engine_ui kalmora_winmsg
             Qt6::Widgets)
    # The version the query designer checks before it starts (at least 2.2.7).
    kalmora_version_text(reportgen 3.0.0)
    # Every symbol resolved at link time; not in a sanitizer build, whose runtime comes with
    # the program that loads the library.
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        target_link_options(reportgen PRIVATE -Wl,--no-undefined)
    endif()

    if(EXISTS ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_exports_Exports.cpp)
        kalmora_test(reportgen_exports_tests LABELS unit
            SOURCES ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_output_main.cpp
                    ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_exports_Exports.cpp
                    ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_output_CupsJobs.h
            LIBS reportgen_model kalmora_richtext kalmora_printing kalmora_rtl Qt6::Widgets
                 ${KALMORA_CUPS_LIBRARY} ${CMAKE_DL_LIBS})
        if(TARGET reportgen_exports_tests)
            add_dependencies(reportgen_exports_tests reportgen)
            # A host process without any Qt application.
            add_executable(reportgen_exports_barehost
                ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_exports_BareHost.cpp)
            set_target_properties(reportgen_exports_barehost PROPERTIES
                RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
            target_link_libraries(reportgen_exports_barehost PRIVATE ${CMAKE_DL_LIBS})
            kalmora_target_defaults(reportgen_exports_barehost)
            add_dependencies(reportgen_exports_tests reportgen_exports_barehost)
            target_compile_definitions(reportgen_exports_tests PRIVATE
                KALMORA_BAREHOST="$<TARGET_FILE:reportgen_exports_barehost>")
        endif()
    endif()
    # A copy of the library loaded with the trace switch on is checked for its trace.
    kalmora_test(reportgen_engine_ui_trace_tests LABELS gui
        SOURCES ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_output_main.cpp
                ${REPORTGEN_EXPORTS_DIR}/tests/reportgen_engine_ui_Trace.cpp
        LIBS reportgen_model kalmora_richtext kalmora_printing kalmora_rtl Qt6::Widgets
             ${CMAKE_DL_LIBS})
    if(TARGET reportgen_engine_ui_trace_tests)
        target_include_directories(reportgen_engine_ui_trace_tests PRIVATE ${REPORTGEN_EXPORTS_DIR}/tests)
        add_dependencies(reportgen_engine_ui_trace_tests reportgen)
    endif()

    if(EXISTS ${REPORTGEN_EXPORTS_DIR}/bench/bench_output_pdf.cpp)
        kalmora_benchmark(bench_output_pdf
            SOURCES ${REPORTGEN_EXPORTS_DIR}/bench/bench_output_pdf.cpp
            LIBS reportgen_model kalmora_richtext kalmora_printing kalmora_rtl Qt6::Widgets
                 ${CMAKE_DL_LIBS})
        if(TARGET bench_output_pdf)
            target_include_directories(bench_output_pdf PRIVATE ${REPORTGEN_EXPORTS_DIR}/tests)
            add_dependencies(bench_output_pdf reportgen)
        endif()
    endif()
    # A whole process, timed from the outside: not a Google Benchmark program.
    if(KALMORA_BUILD_BENCHMARKS AND TARGET CommunReportgen)
        add_executable(bench_pdf_host ${REPORTGEN_EXPORTS_DIR}/bench/bench_pdf_host.cpp)
        set_target_properties(bench_pdf_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
        target_include_directories(bench_pdf_host PRIVATE ${REPORTGEN_EXPORTS_DIR}/tests)
        target_link_libraries(bench_pdf_host PRIVATE CommunReportgen reportgen_model kalmora_richtext
            kalmora_printing kalmora_dialogs kalmora_rtl Qt6::Widgets)
        target_compile_definitions(bench_pdf_host PRIVATE KALMORA_BIN_DIR="${KALMORA_BIN_DIR}")
        kalmora_target_defaults(bench_pdf_host)
        add_dependencies(bench_pdf_host reportgen)
        if(KALMORA_BUILD_TESTS)
            add_test(NAME bench_pdf_host_runs_once COMMAND bench_pdf_host ours
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
            set_tests_properties(bench_pdf_host_runs_once PROPERTIES LABELS "bench"
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KALMORA_BENCH_SMOKE=1")
        endif()
    endif()
endif()
