// The main of a benchmark program that has none of its own: Google Benchmark's, with -h taken
// as --help.
#include "BenchSupport.h"

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    return kalmora::bench::runBenchmarks(argc, argv);
}
