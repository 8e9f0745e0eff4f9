# reportgen_engine: the report engine's logic that needs no window (conditions, list sections,
# field formats, words, options and trace, status lines, localizer, library-wide lists).
set(REPORTGEN_ENGINE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(REPORTGEN_ENGINE_UNITS UEnLettres UNumberText UTrace UStatus UOptions UGlobals UConditions
    URuptures UEngineServices)
foreach(unit IN ITEMS UFormats ULocalizer URoutines)
    if(EXISTS ${REPORTGEN_ENGINE_DIR}/${unit}.cpp)
        list(APPEND REPORTGEN_ENGINE_UNITS ${unit})
    endif()
endforeach()
set(REPORTGEN_ENGINE_SOURCES ${REPORTGEN_ENGINE_DIR}/resources/reportgen_pictures.qrc)
foreach(unit IN LISTS REPORTGEN_ENGINE_UNITS)
    list(APPEND REPORTGEN_ENGINE_SOURCES ${REPORTGEN_ENGINE_DIR}/${unit}.cpp
         ${REPORTGEN_ENGINE_DIR}/${unit}.h)
endforeach()
set(REPORTGEN_ENGINE_LIBS reportgen_model kalmora_registry kalmora_rtl kalmora_dialogs Qt6::Core Qt6::Gui
    ${CMAKE_DL_LIBS})
foreach(optional IN ITEMS CommunLog)
    if(TARGET ${optional})
        list(APPEND REPORTGEN_ENGINE_LIBS ${optional})
    endif()
endforeach()
kalmora_library(reportgen_engine
    SOURCES ${REPORTGEN_ENGINE_SOURCES}
    LIBS ${REPORTGEN_ENGINE_LIBS})

set(REPORTGEN_ENGINE_TESTS)
foreach(name IN ITEMS EnLettres Conditions Ruptures Status Options Globals Formats Localizer
        Routines)
    if(EXISTS ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_${name}.cpp)
        list(APPEND REPORTGEN_ENGINE_TESTS ${name})
    endif()
endforeach()
set(REPORTGEN_ENGINE_TEST_SOURCES)
foreach(name IN LISTS REPORTGEN_ENGINE_TESTS)
    list(APPEND REPORTGEN_ENGINE_TEST_SOURCES ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_${name}.cpp)
endforeach()
kalmora_test(reportgen_engine_tests LABELS unit
    SOURCES ${REPORTGEN_ENGINE_TEST_SOURCES}
    LIBS reportgen_engine kalmora_testsupport)

kalmora_benchmark(bench_engine_words
    SOURCES ${REPORTGEN_ENGINE_DIR}/bench/bench_engine_words.cpp
    LIBS reportgen_engine)

# reportgen_engine_ui: the engine's own windows (splash, progress of a merge or a print).
if(TARGET kalmora_winmsg)
    kalmora_library(reportgen_engine_ui
        SOURCES ${REPORTGEN_ENGINE_DIR}/UFSplash.cpp ${REPORTGEN_ENGINE_DIR}/UFSplash.h
                ${REPORTGEN_ENGINE_DIR}/UFProgress.cpp ${REPORTGEN_ENGINE_DIR}/UFProgress.h
        LIBS reportgen_engine kalmora_winmsg Qt6::Widgets)

    kalmora_test(reportgen_engine_ui_tests LABELS gui
        SOURCES ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_ui_main.cpp
                ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_ui_Splash.cpp
                ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_ui_Progress.cpp
                ${REPORTGEN_ENGINE_DIR}/tests/reportgen_engine_ui_Services.cpp
        LIBS reportgen_engine_ui kalmora_testsupport)

endif()
