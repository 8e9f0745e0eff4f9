// The main of a benchmark program that has none of its own: Google Benchmark's, with -h taken
// as --help.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
