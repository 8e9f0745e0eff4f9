# reportgen_preview: the preview and the editable preview of merged pages, the PDF settings and
# list export windows they open, and the preview's hidden falling-blocks game.
set(REPORTGEN_PREVIEW_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET reportgen_designer AND TARGET CommunFallingBlocks)
    kalmora_library(reportgen_preview
        SOURCES ${REPORTGEN_PREVIEW_DIR}/UApercu.cpp ${REPORTGEN_PREVIEW_DIR}/UApercu.h
                ${REPORTGEN_PREVIEW_DIR}/UApModif.cpp ${REPORTGEN_PREVIEW_DIR}/UApModif.h
                ${REPORTGEN_PREVIEW_DIR}/UExtra.cpp ${REPORTGEN_PREVIEW_DIR}/UExtra.h
                ${REPORTGEN_PREVIEW_DIR}/../UFConfPDF.cpp ${REPORTGEN_PREVIEW_DIR}/../UFConfPDF.h
                ${REPORTGEN_PREVIEW_DIR}/../UFExport.cpp ${REPORTGEN_PREVIEW_DIR}/../UFExport.h
        LIBS reportgen_designer reportgen_widgets reportgen_output CommunFallingBlocks
             kalmora_registry kalmora_dialogs Qt6::Widgets Qt6::PrintSupport)
    target_include_directories(reportgen_preview PUBLIC ${REPORTGEN_PREVIEW_DIR}
                                                        ${REPORTGEN_PREVIEW_DIR}/..)

    if(EXISTS ${REPORTGEN_PREVIEW_DIR}/tests/reportgen_preview_Preview.cpp)
        find_package(Qt6 REQUIRED COMPONENTS Test)
        kalmora_test(reportgen_preview_tests LABELS gui
            SOURCES ${REPORTGEN_PREVIEW_DIR}/tests/reportgen_designer_main.cpp
                    ${REPORTGEN_PREVIEW_DIR}/tests/reportgen_preview_Preview.cpp
                    ${REPORTGEN_PREVIEW_DIR}/tests/reportgen_preview_SavePage.cpp
                    ${REPORTGEN_PREVIEW_DIR}/tests/reportgen_preview_Fixture.h
            LIBS reportgen_preview kalmora_testsupport kalmora_guiapp Qt6::Test
            DISPLAY_TESTS "FitsAScaledScreen|EveryLabelReadsWhole|CloseButtonReadable")
        if(TARGET reportgen_preview_tests)
            target_include_directories(reportgen_preview_tests PRIVATE
                                       ${REPORTGEN_PREVIEW_DIR}/../tests)
        endif()
    endif()

    kalmora_benchmark(bench_preview_pageturn
        SOURCES ${REPORTGEN_PREVIEW_DIR}/bench/bench_preview_pageturn.cpp
        LIBS reportgen_preview)
    if(TARGET bench_preview_pageturn)
        target_include_directories(bench_preview_pageturn PRIVATE ${REPORTGEN_PREVIEW_DIR}/../tests)
    endif()
endif()
