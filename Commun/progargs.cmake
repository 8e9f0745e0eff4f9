# What every program does with its own command line before it starts: the usage on --help,
# refusals on standard error, and the texts of boxes no one can see.
kalmora_library(kalmora_progargs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UProgramArgs.cpp ${CMAKE_CURRENT_LIST_DIR}/UProgramArgs.h
    LIBS kalmora_dialogs kalmora_display Qt6::Gui)
