# reportgen_widgets: the designer's controls (handle, ruler, colour button, picture panel,
# numeric edit) and the creation and look of its windows. Below the object controls, which show
# pictures with the picture panel.
set(REPORTGEN_WIDGETS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(REPORTGEN_WIDGETS_SOURCES)
foreach(unit IN ITEMS Poignee Ruler ColorBtn ImgPanel NumEdit UDesignerForms)
    list(APPEND REPORTGEN_WIDGETS_SOURCES ${REPORTGEN_WIDGETS_DIR}/${unit}.cpp
         ${REPORTGEN_WIDGETS_DIR}/${unit}.h)
endforeach()
kalmora_library(reportgen_widgets
    SOURCES ${REPORTGEN_WIDGETS_SOURCES}
    LIBS reportgen_model CommunWidgets kalmora_winmsg Qt6::Widgets)
target_include_directories(reportgen_widgets PUBLIC ${REPORTGEN_WIDGETS_DIR}
                                                    ${CMAKE_SOURCE_DIR}/Commun)
# The script windows take the designer forms' look (InitForm) during a run.
if(TARGET reportgen_scripts_ui)
    target_link_libraries(reportgen_scripts_ui PUBLIC reportgen_widgets)
endif()
