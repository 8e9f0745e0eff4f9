# reportgen_model: the report document model, the ".eta" report file reader and writer with its
# layout upgrades, the run parameters and the object library file.
set(REPORTGEN_MODEL_DIR ${CMAKE_CURRENT_LIST_DIR})
set(REPORTGEN_MODEL_UNITS UReportError UReportServices UEtaText UDocument UParam UEtaUpgrade)
foreach(unit IN ITEMS UEtaFile UObjetLibrary)
    if(EXISTS ${REPORTGEN_MODEL_DIR}/${unit}.cpp)
        list(APPEND REPORTGEN_MODEL_UNITS ${unit})
    endif()
endforeach()
set(REPORTGEN_MODEL_SOURCES ${REPORTGEN_MODEL_DIR}/UEtaText_p.h)
foreach(unit IN LISTS REPORTGEN_MODEL_UNITS)
    list(APPEND REPORTGEN_MODEL_SOURCES ${REPORTGEN_MODEL_DIR}/${unit}.cpp)
    if(EXISTS ${REPORTGEN_MODEL_DIR}/${unit}.h)
        list(APPEND REPORTGEN_MODEL_SOURCES ${REPORTGEN_MODEL_DIR}/${unit}.h)
    endif()
endforeach()
kalmora_library(reportgen_model
    SOURCES ${REPORTGEN_MODEL_SOURCES}
    LIBS kalmora_rtl Qt6::Core Qt6::Gui ZLIB::ZLIB)
target_include_directories(reportgen_model PUBLIC ${REPORTGEN_MODEL_DIR})

set(REPORTGEN_MODEL_TEST_DIR ${REPORTGEN_MODEL_DIR}/tests)
set(REPORTGEN_MODEL_TESTS)
foreach(test IN ITEMS EtaFile EtaCorrupt EtaUpgrade Document Param ObjetLibrary FuzzSeeds)
    if(EXISTS ${REPORTGEN_MODEL_TEST_DIR}/reportgen_model_${test}.cpp)
        list(APPEND REPORTGEN_MODEL_TESTS ${REPORTGEN_MODEL_TEST_DIR}/reportgen_model_${test}.cpp)
    endif()
endforeach()
kalmora_test(reportgen_model_tests LABELS unit
    SOURCES ${REPORTGEN_MODEL_TESTS}
        ${REPORTGEN_MODEL_TEST_DIR}/reportgen_model_EtaFixtures.cpp
        ${REPORTGEN_MODEL_TEST_DIR}/reportgen_model_EtaFixtures.h
        ${REPORTGEN_MODEL_TEST_DIR}/reportgen_model_TestServices.h
    LIBS reportgen_model ZLIB::ZLIB)

kalmora_fuzzer(fuzz_eta_reader
    SOURCES ${REPORTGEN_MODEL_DIR}/fuzz/fuzz_eta_reader.cpp
    LIBS reportgen_model)

kalmora_benchmark(bench_model_eta
    SOURCES ${REPORTGEN_MODEL_DIR}/bench/bench_model_eta.cpp
    LIBS reportgen_model)
