// What every benchmark program shares: the answer to -h / --help, and for the map benchmarks the
// folder of the synthetic cemetery (plots.shp, divisions.shp) they measure on.
//
// The folder is the one given by --data=FOLDER (or --data FOLDER), else by the variable
// KALMORA_BENCH_DATA, else the one the build generated in its own tree (bench-data). A folder
// that lacks one of the layers' files is refused: the program says so in French on standard
// error and ends with 2, before anything is measured.
#pragma once

#include <QString>
#include <optional>

namespace kalmora::bench {

enum class Reads { nothing, cemetery };

// Set-up of a benchmark's main, before any Qt object: the status to end with at once (0 after
// the usage when asked for help, 2 without the cemetery), or nothing to go on. For a benchmark
// that reads the cemetery, --data is taken out of the arguments and the folder found is kept
// for cemeteryFolder() and shown in the run's context ("cimetière").
std::optional<int> start(int& argc, char** argv, Reads reads);

// Google Benchmark's run of the registered benchmarks, after start(): 1 on an argument it does
// not know, else 0.
int runBenchmarks(int& argc, char** argv);

// The cemetery's folder found by start(), absolute; empty before it.
QString cemeteryFolder();

// Copies the layers' files (.shp, .shx, .dbf, .prj of plots and divisions) into folder, for a
// benchmark that changes them. On a failure it says which file in French on standard error and
// ends the program with 2, as a missing cemetery does.
void copyCemetery(const QString& folder);

} // namespace kalmora::bench
