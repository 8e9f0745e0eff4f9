# The update report's template "dbupgrade_Rapport.eta": built in code with the report model by a
# small generator, run at build time so that the file lies in the programs' folder beside
# dbupgrade.
if(TARGET reportgen_model AND TARGET kalmora_richtext)
    kalmora_library(dbupgrade_rapport_eta_model
        SOURCES report/URapportEta.cpp report/URapportEta.h
        LIBS reportgen_model kalmora_richtext Qt6::Gui)
    target_include_directories(dbupgrade_rapport_eta_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/report)

    add_executable(make_rapport_eta report/make_rapport_eta.cpp)
    target_link_libraries(make_rapport_eta PRIVATE dbupgrade_rapport_eta_model Qt6::Gui)
    set_target_properties(make_rapport_eta PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                      ${CMAKE_BINARY_DIR}/tools)
    kalmora_target_defaults(make_rapport_eta)

    set(DBUPGRADE_RAPPORT_ETA ${KALMORA_BIN_DIR}/dbupgrade_Rapport.eta)
    add_custom_command(OUTPUT ${DBUPGRADE_RAPPORT_ETA}
        # Sanitized trees: a leak in the font libraries must not fail the build.
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:make_rapport_eta> ${DBUPGRADE_RAPPORT_ETA}
        DEPENDS make_rapport_eta
        COMMENT "Modèle du rapport de mise à jour dbupgrade_Rapport.eta"
        VERBATIM)
    add_custom_target(dbupgrade_rapport_eta ALL DEPENDS ${DBUPGRADE_RAPPORT_ETA})
    if(TARGET dbupgrade)
        add_dependencies(dbupgrade dbupgrade_rapport_eta)
    endif()

    # The update report printed to PDF through reportgen.so after an update of the test product.
    function(dbupgrade_rapport_tests)
        if(KALMORA_BUILD_TESTS AND TARGET dbupgrade_app AND TARGET dbupgrade_products
           AND TARGET reportgen)
            kalmora_test(dbupgrade_report_tests GUI_MAIN LABELS gui sqlite
                SOURCES tests/app_report_test.cpp tests/app_fixture.h
                LIBS dbupgrade_app dbupgrade_products dbupgrade_rapport_eta_model
                     PkgConfig::DBUPGRADE_LIBZIP dbupgrade_maj_fixture kalmora_guiapp)
            if(TARGET dbupgrade_report_tests)
                add_dependencies(dbupgrade_report_tests reportgen dbupgrade_rapport_eta)
            endif()
        endif()
    endfunction()
    dbupgrade_rapport_tests()
endif()
