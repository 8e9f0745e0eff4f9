# The date and number edit controls of the revenue windows.
kalmora_library(CommunEdits
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/QVDateEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/QVDateEdit.h
        ${CMAKE_CURRENT_LIST_DIR}/QVNumericEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/QVNumericEdit.h
    LIBS Qt6::Widgets)
set_target_properties(CommunEdits PROPERTIES AUTOMOC ON)
