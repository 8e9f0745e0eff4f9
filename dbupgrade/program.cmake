# The program dbupgrade: start-up, catalogue and command line, main window, update run, report.
if(TARGET dbupgrade_maj)
    kalmora_library(dbupgrade_app
        SOURCES
            UFonctions.cpp UFonctions.h
            UOptions.cpp UOptions.h
            UConstAppli.cpp UConstAppli.h
            UCatalogue.cpp UCatalogue.h
            USplash.cpp USplash.h
            UMiseEnGarde.cpp UMiseEnGarde.h
            UMain.cpp UMain.h
            UProgram.cpp UProgram.h
        LIBS dbupgrade_maj dbupgrade_db CommunWidgets CommunReportgen CommunLog kalmora_connexion
             kalmora_registry kalmora_dialogs kalmora_rtl soundkey32_api Qt6::Widgets)

    add_executable(dbupgrade main.cpp)
    target_link_libraries(dbupgrade PRIVATE dbupgrade_app)
    kalmora_target_defaults(dbupgrade)

    # The product updaters come from products.cmake, read after this file.
    function(dbupgrade_link_products)
        if(TARGET dbupgrade_products)
            target_link_libraries(dbupgrade PRIVATE dbupgrade_products)
            target_compile_definitions(dbupgrade PRIVATE DBUPGRADE_WITH_PRODUCTS=1)
        endif()
    endfunction()
    cmake_language(DEFER CALL dbupgrade_link_products)
endif()

if(TARGET dbupgrade AND KALMORA_BUILD_TESTS)
    kalmora_test(dbupgrade_app_process_tests LABELS sqlite postgres gui
        SOURCES tests/app_process_test.cpp
        LIBS kalmora_testsupport kalmora_rtl Qt6::Sql)
    if(TARGET dbupgrade_app_process_tests)
        add_dependencies(dbupgrade_app_process_tests dbupgrade)
    endif()
    kalmora_test(dbupgrade_app_testproduct_tests LABELS sqlite postgres
        SOURCES tests/app_testproduct_process_test.cpp
        LIBS kalmora_testsupport kalmora_rtl Qt6::Sql PkgConfig::DBUPGRADE_LIBZIP)
    if(TARGET dbupgrade_app_testproduct_tests)
        add_dependencies(dbupgrade_app_testproduct_tests dbupgrade)
    endif()
    kalmora_test(dbupgrade_app_gui_tests LABELS gui sqlite
        SOURCES tests/app_gui_main.cpp tests/app_main_test.cpp tests/app_fixture.h
        LIBS dbupgrade_app)
    kalmora_test(dbupgrade_app_unit_tests LABELS unit
        SOURCES tests/app_fonctions_test.cpp
        LIBS dbupgrade_app)
    if(TARGET dbupgrade_app_unit_tests)
        add_dependencies(dbupgrade_app_unit_tests soundkey32)
    endif()
endif()

# The update report's template, generated at build time.
include(${CMAKE_CURRENT_LIST_DIR}/report.cmake)
