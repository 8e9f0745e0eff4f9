# The updater toolkit: the base class of the product updaters with its schema, rights, script
# and package operations, the table definitions, the dialect, the shared key counter, lock and
# edition tables, the product catalogue records and the registry of updater classes.
pkg_check_modules(DBUPGRADE_LIBZIP REQUIRED IMPORTED_TARGET libzip)
kalmora_library(dbupgrade_maj
    SOURCES
        UApplications.cpp UApplications.h
        UMajRegistry.cpp UMajRegistry.h
        UMajRows.h
        UTable.cpp UTable.h
        UTableSpec.cpp UTableSpec.h
        UDbType.cpp UDbType.h
        UTableRebuild.cpp UTableRebuild.h
        UMaj.cpp UMajSchema.cpp UMajRights.cpp UMaj.h UMajInternal_p.h
        UKeyTable.cpp UKeyTable.h
        UStatementGuard.cpp UStatementGuard.h
        UObjectLocks.cpp UObjectLocks.h
        UMajAccessRights.cpp UMajAccessRights.h
        UParamQuerydesk.cpp UParamQuerydesk.h
    LIBS dbupgrade_db PkgConfig::DBUPGRADE_LIBZIP)

if(KALMORA_BUILD_TESTS)
    kalmora_test(maj_toolkit_tests LABELS unit sqlite
        SOURCES tests/maj_TableTest.cpp tests/maj_SchemaGoldenTest.cpp
                tests/maj_SchemaSqliteTest.cpp tests/maj_VersionLoopTest.cpp
                tests/maj_RightsTest.cpp tests/maj_ScriptsTest.cpp tests/maj_KeyTableTest.cpp
                tests/maj_AccessRightsTest.cpp tests/maj_QuerydeskTest.cpp
        LIBS dbupgrade_maj)
    kalmora_test(maj_toolkit_server_tests LABELS postgres mariadb
        SOURCES tests/maj_PostgresTest.cpp tests/maj_MariadbTest.cpp
        LIBS dbupgrade_maj kalmora_testsupport)
endif()

kalmora_benchmark(bench_maj_rebuild
    SOURCES bench/bench_maj_rebuild.cpp
    LIBS dbupgrade_maj)
