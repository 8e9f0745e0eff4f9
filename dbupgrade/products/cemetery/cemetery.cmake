# The cemetery product's updaters (main database, kiosk and kiosk import databases), their
# burial and exhumation repair and the base schema of a cemetery database.
set(_cim ${CMAKE_CURRENT_LIST_DIR})
set(_cim_sources
    ${_cim}/UCimSql.cpp ${_cim}/UCimSql.h
    ${_cim}/UPaiement.cpp ${_cim}/UPaiement.h
    ${_cim}/UInh.cpp ${_cim}/UInh.h
    ${_cim}/UExh.cpp ${_cim}/UExh.h
    ${_cim}/UExhList.cpp ${_cim}/UExhList.h
    ${_cim}/UKalmoraTraiteInhAndExh.cpp ${_cim}/UKalmoraTraiteInhAndExh.h
    ${_cim}/UMajKalmora.cpp ${_cim}/UMajKalmora.h
    ${_cim}/UMajKalmora21.cpp ${_cim}/UMajKalmora28.cpp
    ${_cim}/UMajKmBorne.cpp ${_cim}/UMajKmBorne.h
    ${_cim}/UMajKmImportBase.cpp ${_cim}/UMajKmImportBase.h
    ${_cim}/UCimBaseSchema.cpp ${_cim}/UCimBaseSchema.h
    ${_cim}/cemetery.qrc)
foreach(_f UMajKalmora31.cpp UMajKalmora32.cpp)
    if(EXISTS ${_cim}/${_f})
        list(APPEND _cim_sources ${_cim}/${_f})
    endif()
endforeach()
kalmora_library(dbupgrade_cemetery SOURCES ${_cim_sources} LIBS dbupgrade_maj)
set_target_properties(dbupgrade_cemetery PROPERTIES AUTORCC ON)
target_include_directories(dbupgrade_cemetery PUBLIC ${_cim})
if(TARGET dbupgrade_products)
    target_link_libraries(dbupgrade_products PUBLIC dbupgrade_cemetery)
endif()

if(KALMORA_BUILD_TESTS)
    file(GLOB _cim_tests ${_cim}/tests/*.cpp)
    if(_cim_tests)
        kalmora_test(cim_updater_tests LABELS unit sqlite postgres
            SOURCES ${_cim_tests} ${_cim}/tests/CimFixture.h
            LIBS dbupgrade_cemetery kalmora_testsupport)
    endif()
endif()
if(EXISTS ${_cim}/bench/cim_chain_bench.cpp)
    kalmora_benchmark(cim_chain_bench SOURCES ${_cim}/bench/cim_chain_bench.cpp
        LIBS dbupgrade_cemetery)
endif()
