# A benchmark program's answers that measure nothing:
#  - with -h or --help it prints its usage (Google Benchmark's options) and ends 0, even with no
#    cemetery to be found;
#  - with CEMETERY, given a folder without the cemetery's files (empty, or with plots.shp
#    alone), by --data= or by KALMORA_BENCH_DATA, it ends 2 with its French line on stderr.
#   cmake -DBENCH=<program> -DCEMETERY=<ON|OFF> -DDATA=<the build's cemetery> -DWORK=<scratch folder>
#         -P BenchmarkAnswers.cmake
cmake_minimum_required(VERSION 3.25)
set(ENV{QT_QPA_PLATFORM} offscreen)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty" "${WORK}/plots-only")
file(TOUCH "${WORK}/plots-only/plots.shp")
set(failures "")

set(ENV{KALMORA_BENCH_DATA} "${WORK}/empty")
foreach(flag -h --help)
    execute_process(COMMAND ${BENCH} ${flag} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0)
        string(APPEND failures "${flag}: exit ${rc}\n${out}${err}\n")
    elseif(NOT out MATCHES "--benchmark_filter")
        string(APPEND failures "${flag}: no usage on stdout\n${out}\n")
    elseif("${out}${err}" MATCHES "Run on \\(|Iterations")
        string(APPEND failures "${flag}: benchmarks ran\n${out}${err}\n")
    endif()
endforeach()

if(CEMETERY)
    set(cases "env:${WORK}/empty" "arg:${WORK}/empty" "arg:${WORK}/plots-only"
              "arg:${WORK}/nowhere")
    foreach(case IN LISTS cases)
        string(REGEX REPLACE "^([a-z]+):(.*)$" "\\1" how "${case}")
        string(REGEX REPLACE "^([a-z]+):(.*)$" "\\2" folder "${case}")
        if(how STREQUAL "env")
            set(ENV{KALMORA_BENCH_DATA} "${folder}")
            set(args "")
        else()
            # --data wins over the variable, which names the good folder here.
            set(ENV{KALMORA_BENCH_DATA} "${DATA}")
            set(args "--data=${folder}")
        endif()
        execute_process(COMMAND ${BENCH} ${args} --benchmark_min_time=0 RESULT_VARIABLE rc
                        OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
        if(NOT rc EQUAL 2)
            string(APPEND failures "${case}: exit ${rc}, not 2\n${out}${err}\n")
        elseif(NOT err MATCHES "^Données du cimetière de mesure introuvables : le dossier « ")
            string(APPEND failures "${case}: no French line on stderr\n${err}\n")
        elseif(out MATCHES "Run on \\(|Iterations")
            string(APPEND failures "${case}: benchmarks ran\n${out}\n")
        endif()
    endforeach()
endif()

file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "${BENCH}:\n${failures}")
endif()
