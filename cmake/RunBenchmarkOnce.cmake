# Runs one benchmark program once, headless: its first benchmark at its first (smallest) size for
# a single iteration, with KALMORA_BENCH_SMOKE=1 for the programs that shrink their data then.
# Fails when the program does not exit 0, a crash at exit included.
#   cmake -DBENCH=<program> -P RunBenchmarkOnce.cmake
cmake_minimum_required(VERSION 3.25)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{KALMORA_BENCH_SMOKE} 1)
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
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} exited with ${rc}")
endif()
