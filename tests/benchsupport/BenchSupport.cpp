/*
 * Prepares a benchmark program's run and hands it to Google Benchmark. start() comes first: it
 * answers a request for help, or finds and checks the cemetery's folder and keeps it in gFolder,
 * which cemeteryFolder() and copyCemetery() then read. It also takes --data out of argc and argv,
 * because runBenchmarks() refuses the arguments that Google Benchmark does not know.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kalmora::bench {

namespace {

QString gFolder;

// Eight names, plots.shp to divisions.prj, built once. findCemetery() checks this list and
// copyCemetery() copies it, so a file added here is both required and copied.
const QStringList& layerFiles() {
    static const QStringList files = [] {
        QStringList names;
        for (const char* stem : {"plots", "divisions"})
            for (const char* ext : {"shp", "shx", "dbf", "prj"})
                names << QStringLiteral("%1.%2").arg(QLatin1String(stem), QLatin1String(ext));
        return names;
    }();
    return files;
}

bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

void printUsage(const char* program, Reads reads) {
    if (reads == Reads::nothing) {
        std::printf("Usage : %s [options de Google Benchmark]\n\n", program);
    } else {
        std::printf("Usage : %s [--data=DOSSIER] [options de Google Benchmark]\n"
                    "Le dossier du cimetière de mesure (plots.shp, divisions.shp) vient de "
                    "--data=DOSSIER, sinon de la variable KALMORA_BENCH_DATA, sinon du dossier "
                    "produit par la construction (%s).\n"
                    "Exemple : %s --data=$HOME/cimetiere --benchmark_repetitions=3\n\n",
                    program, KALMORA_BENCH_DATA_DIR, program);
    }
    benchmark::PrintDefaultHelp();
}

// The value of --data=FOLDER or --data FOLDER, taken out of the arguments.
std::optional<QString> takeDataArgument(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        // How many arguments to remove: 1 for --data=FOLDER, 2 for --data FOLDER. A --data at the
        // very end has no value and is left in place.
        int used = 1;
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            value = argv[i] + 7;
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            value = argv[i + 1], used = 2;
        if (!value)
            continue;
        const QString folder = QString::fromLocal8Bit(value);
        // The bound includes argv[argc], so the closing null pointer moves too. With "prog --data
        // X --foo", argc 4 and used 2, argv[1] becomes --foo, argv[2] null, and argc 2.
        for (int k = i; k + used <= argc; ++k)
            argv[k] = argv[k + used];
        argc -= used;
        return folder;
    }
    return std::nullopt;
}

void sayMissing(const QString& folder, const QString& from, const QString& file) {
    std::fprintf(stderr,
                 "Données du cimetière de mesure introuvables : le dossier « %s » (%s) ne "
                 "contient pas %s. Donnez le dossier de plots.shp et divisions.shp par "
                 "--data=DOSSIER ou par la variable KALMORA_BENCH_DATA.\n",
                 qUtf8Printable(QDir::toNativeSeparators(folder)), qUtf8Printable(from),
                 qUtf8Printable(file));
}

// The folder named by the arguments, the variable or the build, when it holds every file.
QString findCemetery(int& argc, char** argv) {
    // The first source present is the only one tried: a wrong --data is refused, without falling
    // back to the variable or the build's folder.
    QString folder, from;
    if (const auto given = takeDataArgument(argc, argv)) {
        folder = *given, from = QStringLiteral("--data");
    } else if (!qEnvironmentVariableIsEmpty("KALMORA_BENCH_DATA")) {
        folder = qEnvironmentVariable("KALMORA_BENCH_DATA"), from = QStringLiteral("KALMORA_BENCH_DATA");
    } else {
        folder = QStringLiteral(KALMORA_BENCH_DATA_DIR), from = QStringLiteral("produit par la construction");
    }
    const QDir dir(folder);
    // The test for an empty name is needed for "--data=": QDir takes an empty path as the current
    // directory, whose files could otherwise pass.
    for (const QString& file : layerFiles())
        if (folder.isEmpty() || !QFileInfo(dir.filePath(file)).isFile()) {
            sayMissing(folder, from, file);
            return {};
        }
    // Absolute and with links resolved, so it still holds if the program changes its working
    // directory.
    return QFileInfo(folder).canonicalFilePath();
}

} // namespace

std::optional<int> start(int& argc, char** argv, Reads reads) {
    if (asksForHelp(argc, argv)) {
        printUsage(argc > 0 ? argv[0] : "benchmark", reads);
        return 0;
    }
    if (reads == Reads::nothing)
        return std::nullopt;
    gFolder = findCemetery(argc, argv);
    if (gFolder.isEmpty())
        return 2;
    // The context is printed with the run's header, so it must be added before runBenchmarks().
    benchmark::AddCustomContext("cimetière", gFolder.toStdString());
    return std::nullopt;
}

QString cemeteryFolder() {
    return gFolder;
}

void copyCemetery(const QString& folder) {
    const QDir from(gFolder), to(folder);
    for (const QString& file : layerFiles()) {
        // QFile::copy() does not overwrite: the target folder must exist and hold none of these
        // files, or the program ends here.
        if (QFile::copy(from.filePath(file), to.filePath(file)))
            continue;
        sayMissing(gFolder, QStringLiteral("copie vers %1").arg(folder), file);
        std::exit(2);
    }
}

int runBenchmarks(int& argc, char** argv) {
    // Initialize() removes the options it knows from argv; what remains besides the program's name
    // is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kalmora::bench
