# Connection component shared by dbupgrade, querydesk, homepanel, regie and tillcore: named
# connections and ODBC sources, the component that opens a connection, and its dialogs.
kalmora_library(kalmora_connexion
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UAdoConfig.cpp ${CMAKE_CURRENT_LIST_DIR}/UAdoConfig.h
        ${CMAKE_CURRENT_LIST_DIR}/UAdoCnx.cpp ${CMAKE_CURRENT_LIST_DIR}/UAdoCnx.h
        ${CMAKE_CURRENT_LIST_DIR}/UAdoCnxForm.cpp ${CMAKE_CURRENT_LIST_DIR}/UAdoCnxForm.h
        ${CMAKE_CURRENT_LIST_DIR}/UCnxArgs.cpp ${CMAKE_CURRENT_LIST_DIR}/UCnxArgs.h
    LIBS kalmora_ado kalmora_registry kalmora_dialogs kalmora_rtl Qt6::Widgets)

if(KALMORA_BUILD_TESTS)
    kalmora_test(connexion_tests GUI_MAIN LABELS unit gui
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/UAdoConfigTest.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/UAdoCnxTest.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/UCnxArgsTest.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/ConnexionFixture.h
        LIBS kalmora_connexion)
endif()
