# Runs one benchmark program once, headless: its first benchmark at its first (smallest) size for
# a single iteration, with KALMORA_BENCH_SMOKE=1 for the programs that shrink their data then.
# Fails when the program does not exit 0, a crash at exit included.
#   cmake -DBENCH=<program> [-DDATA=<folder> -DBUILD_DIR=<build tree>] -P RunBenchmarkOnce.cmake
# DATA: the program measures on the synthetic cemetery the build generated there; it must find
# it with nothing but the build tree (no KALMORA_BENCH_DATA), and say so in its run's context.
cmake_minimum_required(VERSION 3.25)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{KALMORA_BENCH_SMOKE} 1)
unset(ENV{KALMORA_BENCH_DATA})
execute_process(COMMAND ${BENCH} --benchmark_list_tests=true
                OUTPUT_VARIABLE listed RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} --benchmark_list_tests: exit ${rc}\n${errors}")
endif()
string(REPLACE "\n" ";" names "${listed}")
list(FILTER names EXCLUDE REGEX "^$")
if(NOT names)
    message(FATAL_ERROR "${BENCH} lists no benchmark")
endif()
list(GET names 0 first)
string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" escaped "${first}")
execute_process(COMMAND ${BENCH} "--benchmark_filter=^${escaped}$" --benchmark_min_time=0
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} exited with ${rc}")
endif()
if(DEFINED DATA)
    # The context names the folder the program measured on.
    if(NOT "${out}${err}" MATCHES "cimetière: ([^\n]*)")
        message(FATAL_ERROR "${BENCH} does not name the cemetery's folder in its context")
    endif()
    set(used "${CMAKE_MATCH_1}")
    file(REAL_PATH "${DATA}" expected)
    file(REAL_PATH "${BUILD_DIR}" build)
    string(FIND "${used}/" "${build}/" at)
    if(NOT used STREQUAL expected OR NOT at EQUAL 0)
        message(FATAL_ERROR "${BENCH} measured on ${used}, not on the build's ${expected}")
    endif()
endif()
