# Log and trace files: time-stamped lines with nesting, trace switch files (passwords are masked
# with ado::maskPasswords, the connection-string scanner itself).
kalmora_library(CommunLog
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ULog.cpp ${CMAKE_CURRENT_LIST_DIR}/ULog.h
    LIBS kalmora_rtl Qt6::Core)
kalmora_test(Commun_ULog_tests LABELS unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_ULog.cpp
    LIBS CommunLog)
