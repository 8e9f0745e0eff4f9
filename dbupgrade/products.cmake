# The product updaters, each in its unit under products/, registered with the toolkit's registry
# by RegisterProductUpdaters (products/UMajProducts.h).
set(DBUPGRADE_PRODUCT_SOURCES
    products/UMajProducts.cpp products/UMajProducts.h
    products/UMajTEST.cpp products/UMajTEST.h
)
kalmora_library(dbupgrade_products
    SOURCES ${DBUPGRADE_PRODUCT_SOURCES}
    LIBS dbupgrade_maj)
target_include_directories(dbupgrade_products PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/products)

if(KALMORA_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/maj_TestProductTest.cpp)
    kalmora_test(maj_products_tests LABELS unit sqlite
        SOURCES tests/maj_TestProductTest.cpp
        LIBS dbupgrade_products)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/products/cemetery/cemetery.cmake)
