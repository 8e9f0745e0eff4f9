# reportgen_designer: the designer's dialogs (options, section, page and band properties, object
# library and section order, label sheets, report information, creation wizard with its document
# builder, about box and block game) over the object controls and printers.
set(REPORTGEN_DESIGNER_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET reportgen_output)
    set(REPORTGEN_DESIGNER_SOURCES)
    foreach(unit IN ITEMS UDesignerDialog UAssistBuilder UFSelChamp UFAssist UFOptions UFSection
            UFPropPage UFPropBande UFBiblio UFOrdreSec UFEtiquette UFinfos UPlumeGame UFPlume
            UFApropos UFSupSec UObjetProps UFCondi UFGesCondi USpell UWPEdit UChamps UCondiChamp
            UTailleCol UObjetXml UEditDialogs UEdit UFListe UConception)
        if(EXISTS ${REPORTGEN_DESIGNER_DIR}/${unit}.cpp)
            list(APPEND REPORTGEN_DESIGNER_SOURCES ${REPORTGEN_DESIGNER_DIR}/${unit}.cpp
                 ${REPORTGEN_DESIGNER_DIR}/${unit}.h)
        endif()
    endforeach()
    # The spelling dictionary ("DICO" and its affix file), carried inside the library.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(REPORTGEN_HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
    set(REPORTGEN_DICO_DIC /usr/share/hunspell/fr.dic CACHE FILEPATH "French Hunspell dictionary")
    set(REPORTGEN_DICO_AFF /usr/share/hunspell/fr.aff CACHE FILEPATH "French Hunspell affix file")
    set(REPORTGEN_DICO_QRC ${CMAKE_CURRENT_BINARY_DIR}/reportgen_dico.qrc)
    file(WRITE ${REPORTGEN_DICO_QRC}.in
         "<RCC>\n    <qresource prefix=\"/reportgen\">\n"
         "        <file alias=\"DICO\">${REPORTGEN_DICO_DIC}</file>\n"
         "        <file alias=\"DICO_AFF\">${REPORTGEN_DICO_AFF}</file>\n"
         "    </qresource>\n</RCC>\n")
    configure_file(${REPORTGEN_DICO_QRC}.in ${REPORTGEN_DICO_QRC} COPYONLY)
    kalmora_library(reportgen_designer
        SOURCES ${REPORTGEN_DESIGNER_SOURCES} ${REPORTGEN_DICO_QRC}
        LIBS reportgen_widgets reportgen_output reportgen_engine reportgen_model kalmora_richtext
             kalmora_registry kalmora_dialogs kalmora_printing reportgen_scripts_ui
             PkgConfig::REPORTGEN_HUNSPELL Qt6::Widgets Qt6::PrintSupport)

    set(REPORTGEN_DESIGNER_TESTS)
    foreach(name IN ITEMS Widgets Assist Dialogs Plume Conception Editor)
        if(EXISTS ${REPORTGEN_DESIGNER_DIR}/tests/reportgen_designer_${name}.cpp)
            list(APPEND REPORTGEN_DESIGNER_TESTS ${REPORTGEN_DESIGNER_DIR}/tests/reportgen_designer_${name}.cpp)
        endif()
    endforeach()
    if(REPORTGEN_DESIGNER_TESTS)
        find_package(Qt6 REQUIRED COMPONENTS Test)
        kalmora_test(reportgen_designer_tests LABELS gui display
            SOURCES ${REPORTGEN_DESIGNER_DIR}/tests/reportgen_designer_main.cpp
                    ${REPORTGEN_DESIGNER_TESTS}
            LIBS reportgen_designer kalmora_testsupport kalmora_guiapp Qt6::Test)
    endif()

    # The gallery: every dialog and wizard page offscreen, one picture each; and the list report
    # that the wizard builds from presets, for the demo.
    add_executable(designer-gallery ${REPORTGEN_DESIGNER_DIR}/gallery/DesignerGallery.cpp
                   ${REPORTGEN_DESIGNER_DIR}/gallery/GalleryShots.cpp
                   ${REPORTGEN_DESIGNER_DIR}/gallery/GalleryShots.h
                   ${REPORTGEN_DESIGNER_DIR}/gallery/GalleryFixtures.h)
    target_include_directories(designer-gallery PRIVATE ${REPORTGEN_DESIGNER_DIR}/gallery)
    target_link_libraries(designer-gallery PRIVATE reportgen_designer reportgen_scripts_ui kalmora_progargs ${CMAKE_DL_LIBS})
    kalmora_target_defaults(designer-gallery)

    foreach(name IN ITEMS poignee biblio conception editor)
        if(EXISTS ${REPORTGEN_DESIGNER_DIR}/bench/bench_designer_${name}.cpp)
            find_package(Qt6 REQUIRED COMPONENTS Test)
            kalmora_benchmark(bench_designer_${name}
                SOURCES ${REPORTGEN_DESIGNER_DIR}/bench/bench_designer_${name}.cpp
                LIBS reportgen_designer Qt6::Test)
        endif()
    endforeach()
endif()
