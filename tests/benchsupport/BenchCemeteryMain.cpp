// The main of a benchmark program on the synthetic cemetery that has none of its own: the
// cemetery's folder is found (or the program ends with 2) before anything is measured.
#include "BenchSupport.h"

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::cemetery))
        return *status;
    return kalmora::bench::runBenchmarks(argc, argv);
}
