# Build conventions shared by every folder.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

find_program(KALMORA_CCACHE ccache)
if(KALMORA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${KALMORA_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KALMORA_CCACHE})
endif()

# Programs and libraries side by side, as the hosts expect ("the programs' folder").
set(KALMORA_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KALMORA_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KALMORA_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "\$ORIGIN")
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

set(KALMORA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Debug information compressed in objects, archives and programs: uncompressed, the test
# programs alone (each linking its libraries statically) take some ten gigabytes.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz KALMORA_HAS_COMPRESSED_DEBUG)
if(KALMORA_HAS_COMPRESSED_DEBUG)
    add_compile_options(-gz)
    add_link_options(-gz)
endif()

# No precompiled headers: each weighed 160 MB, half the build tree, and a build from nothing
# took as long with them as without.
function(kalmora_target_defaults target)
    target_compile_options(${target} PRIVATE ${KALMORA_WARNINGS})
endfunction()

# A static platform layer or shared unit collection:
#   kalmora_library(name SOURCES ... LIBS ... [PRIVATE_LIBS ...])
# LIBS are what its headers need (passed on to its users), PRIVATE_LIBS what only its sources use.
function(kalmora_library name)
    cmake_parse_arguments(K "" "" "SOURCES;LIBS;PRIVATE_LIBS;PUBLIC_INCLUDE" ${ARGN})
    add_library(${name} STATIC ${K_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${K_PUBLIC_INCLUDE})
    target_link_libraries(${name} PUBLIC ${K_LIBS})
    if(K_PRIVATE_LIBS)
        target_link_libraries(${name} PRIVATE ${K_PRIVATE_LIBS})
    endif()
    kalmora_target_defaults(${name})
endfunction()

# A shared library loaded by file name: "X.so" beside the programs, no "lib" prefix.
function(kalmora_module name)
    cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${K_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden
                                             CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${K_LIBS})
    kalmora_target_defaults(${name})
endfunction()

# The sources of a program an option leaves out of this build (tests, benchmarks, fuzzers): a
# missing one still fails the configure, and the conventions check still finds them a target.
function(kalmora_unbuilt_sources)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "Cannot find source file: ${path}")
        endif()
        set_property(GLOBAL APPEND PROPERTY KALMORA_UNBUILT_SOURCES "${path}")
    endforeach()
endfunction()

# Writes the source files of every target of the build, one absolute path a line, with those of
# the programs left out (kalmora_unbuilt_sources). Called once every folder is read.
function(kalmora_write_target_sources file)
    set(dirs ${CMAKE_SOURCE_DIR})
    set(paths "")
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(base ${target} SOURCE_DIR)
            set(sources "")
            foreach(property SOURCES INTERFACE_SOURCES)
                get_target_property(listed ${target} ${property})
                if(listed)
                    list(APPEND sources ${listed})
                endif()
            endforeach()
            foreach(source IN LISTS sources)
                # Objects of other targets, and generator expressions, are no files of the tree.
                if(source MATCHES "\\$<")
                    continue()
                endif()
                get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${base}")
                list(APPEND paths "${path}")
            endforeach()
        endforeach()
    endwhile()
    get_property(unbuilt GLOBAL PROPERTY KALMORA_UNBUILT_SOURCES)
    list(APPEND paths ${unbuilt})
    list(REMOVE_DUPLICATES paths)
    list(SORT paths)
    list(JOIN paths "\n" text)
    file(WRITE ${file} "${text}\n")
endfunction()

# A GoogleTest suite: kalmora_test(name [GUI_MAIN] LABELS unit;sqlite SOURCES ... LIBS ...)
# Tests run headless with French settings; each case is its own CTest entry.
function(kalmora_test name)
    # DISPLAY_TESTS: a regular expression of the tests that also carry the `display` label (the
    # boxes, dialogs and layouts of a long suite). GUI_MAIN: the shared main of widget test
    # programs (one QApplication for the run) instead of GoogleTest's.
    cmake_parse_arguments(K "GUI_MAIN" "DISPLAY_TESTS" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
    if(NOT KALMORA_BUILD_TESTS)
        kalmora_unbuilt_sources(${K_SOURCES})
        return()
    endif()
    add_executable(${name} ${K_SOURCES} $<TARGET_OBJECTS:kalmora_testenv>)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(K_GUI_MAIN)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:kalmora_guimain>)
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
    endif()
    target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE KALMORA_BIN_DIR="${KALMORA_BIN_DIR}"
                                               KALMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    kalmora_target_defaults(${name})
    if(NOT K_LABELS)
        set(K_LABELS unit)
    endif()
    # The environment comes from kalmora_testenv. Labels are set from a file that ctest reads
    # after the discovered tests, since discovery's PROPERTIES cannot carry a list.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        TEST_LIST ${name}_TESTS)
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    # LOCKS: tests sharing an outside resource (a print queue read by "the newest file") run
    # one at a time.
    set(lock_property "")
    if(K_LOCKS)
        set(lock_property " RESOURCE_LOCK \"${K_LOCKS}\"")
    endif()
    # Widget tests hold one X server each on the display pass (scripts/test gives ctest one
    # `display` slot a server); without a resource file ctest ignores this.
    if("gui" IN_LIST K_LABELS)
        string(APPEND lock_property " RESOURCE_GROUPS \"display:1\"")
    endif()
    set(display_part "")
    if(K_DISPLAY_TESTS)
        string(REPLACE "\\" "\\\\" display_regex "${K_DISPLAY_TESTS}")
        set(display_part
            "  foreach(t IN LISTS ${name}_TESTS)\n    if(t MATCHES \"${display_regex}\")\n      set_tests_properties(\${t} PROPERTIES LABELS \"${K_LABELS};display\")\n    endif()\n  endforeach()\n")
    endif()
    file(WRITE ${label_file}
         "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${K_LABELS}\"${lock_property})\n${display_part}endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# The synthetic cemetery of the map benchmarks, generated in the build tree (tests/benchsupport).
set(KALMORA_BENCH_DATA_DIR ${CMAKE_BINARY_DIR}/bench-data)

# A benchmark program, built but not run by the test command:
#   kalmora_benchmark(name [CEMETERY] SOURCES ... LIBS ...)
# CEMETERY: it measures on the synthetic cemetery, generated before the program is built. Its
# main (its own or the shared one) calls kalmora::bench::start() first.
function(kalmora_benchmark name)
    cmake_parse_arguments(K "CEMETERY" "" "SOURCES;LIBS" ${ARGN})
    if(NOT KALMORA_BUILD_BENCHMARKS)
        kalmora_unbuilt_sources(${K_SOURCES})
        return()
    endif()
    add_executable(${name} ${K_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    # The shared main comes from a static library: a program's own main wins over it.
    if(K_CEMETERY)
        set(main kalmora_benchmain_cemetery)
        add_dependencies(${name} kalmora_bench_data)
    else()
        set(main kalmora_benchmain)
    endif()
    target_link_libraries(${name} PRIVATE ${K_LIBS} ${main} kalmora_benchsupport benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE KALMORA_BIN_DIR="${KALMORA_BIN_DIR}"
                                               KALMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    kalmora_target_defaults(${name})
    if(NOT KALMORA_BUILD_TESTS)
        return()
    endif()
    # The program runs once, at its smallest sizes, and exits 0; one on the cemetery does so on
    # the build's own, whatever KALMORA_BENCH_DATA says.
    set(data_args "")
    if(K_CEMETERY)
        set(data_args -DDATA=${KALMORA_BENCH_DATA_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR})
    endif()
    add_test(NAME ${name}_runs_once
             COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:${name}> ${data_args}
                     -P ${CMAKE_SOURCE_DIR}/cmake/RunBenchmarkOnce.cmake
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    # -h and --help print the usage and end 0, measuring nothing; without the cemetery, a
    # program that reads it ends 2 with its French line.
    add_test(NAME ${name}_answers
             COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:${name}> -DCEMETERY=${K_CEMETERY}
                     -DDATA=${KALMORA_BENCH_DATA_DIR}
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}_answers
                     -P ${CMAKE_SOURCE_DIR}/cmake/BenchmarkAnswers.cmake
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    set_tests_properties(${name}_runs_once ${name}_answers PROPERTIES LABELS "bench")
endfunction()

# A libFuzzer target, built only with KALMORA_BUILD_FUZZERS (clang); scripts/test runs each
# for a short fixed budget.
function(kalmora_fuzzer name)
    cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT KALMORA_BUILD_FUZZERS)
        kalmora_unbuilt_sources(${K_SOURCES})
        return()
    endif()
    add_executable(${name} ${K_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    # The fuzz tree is configured with -fsanitize=fuzzer-no-link,address,undefined for every
    # unit, so that the code under test is instrumented too; only the driver links libFuzzer.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${K_LIBS})
endfunction()

# The version text of a program or library: "FileVersion=<version>" in the ELF section
# ".kalmora_version", which callers read from the file without loading it.
function(kalmora_version_text target version)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.c)
    file(CONFIGURE OUTPUT ${source} CONTENT
         "__attribute__((used, section(\".kalmora_version\")))\nstatic const char kalmora_file_version[] = \"FileVersion=${version}\";\n")
    target_sources(${target} PRIVATE ${source})
endfunction()
