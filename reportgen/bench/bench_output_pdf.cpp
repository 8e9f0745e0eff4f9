// Merging list reports of 10,000 rows (the six-column list also 100,000: pages a second stay the
// same when the time grows with the rows) and writing them to PDF through reportgen.so's
// CreePDF: pages per second of wall time (the merge and the drawing run on two threads) and the
// process's peak memory. Runs off screen unless QT_QPA_PLATFORM says
// otherwise.
#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_merge_ListSample.h"
#include "reportgen_output_Support.h"

#include "PdfOutlines.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/resource.h>

using namespace reportgen;

namespace {

using CreePDFFn = int (*)(uintptr_t, const char*, const char*, int, int, const char*, const char*);

// The application the host would have; off screen, as in the tests, unless a platform is set.
CreePDFFn Library() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    static void* lib = dlopen(KALMORA_BIN_DIR "/reportgen.so", RTLD_NOW);
    return lib ? reinterpret_cast<CreePDFFn>(dlsym(lib, "CreePDF")) : nullptr;
}

void Run(benchmark::State& state, CreePDFFn creePdf, const QString& report, const QByteArray& data,
         QTemporaryDir& dir);

void BM_ListReportToPdf(benchmark::State& state) {
    CreePDFFn creePdf = Library();
    if (!creePdf) {
        state.SkipWithError(dlerror());
        return;
    }
    QTemporaryDir dir;
    TDocument doc;
    sample::BuildBurialReport(doc);
    const QString report = dir.filePath(QStringLiteral("liste.eta"));
    TParam param;
    param.Silent = true;
    SauveETA(doc, report, param);
    const QString list = dir.filePath(QStringLiteral("defunts.txt"));
    sample::WriteDefuntsList(list, sample::SampleDefunts(int(state.range(0))));
    Run(state, creePdf, report, rtl::toCp1252(sample::BurialData(list)), dir);
}

// Six columns a row, a break on the sector with a count and a sum.
void BM_SixColumnListToPdf(benchmark::State& state) {
    CreePDFFn creePdf = Library();
    if (!creePdf) {
        state.SkipWithError(dlerror());
        return;
    }
    QTemporaryDir dir;
    TDocument doc;
    sample::BuildSixColumnList(doc);
    const QString report = dir.filePath(QStringLiteral("registre.eta"));
    TParam param;
    param.Silent = true;
    SauveETA(doc, report, param);
    const QString list = dir.filePath(QStringLiteral("defunts.txt"));
    sample::WriteSixColumnList(list, int(state.range(0)));
    Run(state, creePdf, report,
        rtl::toCp1252(QStringLiteral("([[Defunts@#@L@#@") + list + QStringLiteral("]])")), dir);
}

void Run(benchmark::State& state, CreePDFFn creePdf, const QString& report, const QByteArray& data,
         QTemporaryDir& dir) {
    const QByteArray reportBytes = rtl::toCp1252(report);
    const QByteArray pdf = rtl::toCp1252(dir.filePath(QStringLiteral("liste.pdf")));
    int pages = 0;
    for (auto _ : state) {
        if (creePdf(0, reportBytes.constData(), pdf.constData(), 0, 0, data.constData(),
                    "Silencieux=1\r\nHidePdfCreated=1") != 0) {
            state.SkipWithError("CreePDF failed");
            return;
        }
        printing::PdfSummary summary;
        printing::readPdfSummary(QString::fromLocal8Bit(pdf), summary, nullptr);
        pages += summary.pages;
    }
    state.counters["pages"] = benchmark::Counter(pages / double(state.iterations()));
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_memory_MiB"] = benchmark::Counter(usage.ru_maxrss / 1024.0);
}
BENCHMARK(BM_ListReportToPdf)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SixColumnListToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
