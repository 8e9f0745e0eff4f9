# reportgen_output: bar codes, page drawing, printers and trays, printing, PDF and mail.
set(REPORTGEN_OUTPUT_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET reportgen_merge AND TARGET kalmora_printing AND TARGET kalmora_mail)
    set(REPORTGEN_OUTPUT_SOURCES)
    foreach(unit IN ITEMS UBarCodeEx UPrintersInfo URunState UImpression UPdf UMail UObjControls)
        if(EXISTS ${REPORTGEN_OUTPUT_DIR}/${unit}.cpp)
            list(APPEND REPORTGEN_OUTPUT_SOURCES ${REPORTGEN_OUTPUT_DIR}/${unit}.cpp
                 ${REPORTGEN_OUTPUT_DIR}/${unit}.h)
        endif()
    endforeach()
    kalmora_library(reportgen_output
        SOURCES ${REPORTGEN_OUTPUT_SOURCES}
        LIBS reportgen_widgets reportgen_merge reportgen_engine reportgen_model kalmora_printing kalmora_mail
             kalmora_dialogs kalmora_rtl Qt6::Gui Qt6::Widgets)

    set(REPORTGEN_OUTPUT_TESTS)
    foreach(name IN ITEMS BarCode Printers Impression Pdf Mail ObjControls)
        if(EXISTS ${REPORTGEN_OUTPUT_DIR}/tests/reportgen_output_${name}.cpp)
            list(APPEND REPORTGEN_OUTPUT_TESTS ${REPORTGEN_OUTPUT_DIR}/tests/reportgen_output_${name}.cpp)
        endif()
    endforeach()
    if(REPORTGEN_OUTPUT_TESTS)
        kalmora_test(reportgen_output_tests LABELS unit
            SOURCES ${REPORTGEN_OUTPUT_DIR}/tests/reportgen_output_main.cpp
                    ${REPORTGEN_OUTPUT_DIR}/tests/reportgen_output_Support.h
                    ${REPORTGEN_OUTPUT_TESTS}
            LIBS reportgen_output kalmora_dialogs)
    endif()
endif()
