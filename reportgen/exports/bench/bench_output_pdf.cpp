// Merging list reports of 10,000 rows (the six-column list also 100,000: pages a second stay the
// same when the time grows with the rows) and writing them to PDF through reportgen.so's
// CreePDF: pages per second of wall time (the merge and the drawing run on two threads) and the
// process's peak memory; the six-column list beside Qt's PDF writer alone drawing as many rows
// to as many pages. Runs off screen unless QT_QPA_PLATFORM says otherwise. With
// KALMORA_BENCH_KEEP_PDF set to a folder, each run's PDF is kept there (report and rows in its
// name), to compare the output of two builds.
#include "UEtaFile.h"
#include "UParam.h"
#include "reportgen_merge_ListSample.h"
#include "reportgen_output_Support.h"

#include "PdfOutlines.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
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

// The anchor Run sets beside a list: Qt's PDF writer alone drawing as many rows of as many
// words, a rule under each, on as many pages.
struct Anchor {
    int rows = 0, columns = 0;
};

// Returns our pages per second (0 when the run failed).
double Run(benchmark::State& state, CreePDFFn creePdf, const QString& report,
           const QByteArray& data, QTemporaryDir& dir, Anchor anchor = {});

// Seconds.
double BarePdfWriter(const QString& path, int pages, const Anchor& a) {
    QElapsedTimer clock;
    clock.start();
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QPainter painter(&pdf);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    const int perPage = qMax(1, (a.rows + pages - 1) / qMax(1, pages));
    const int width = painter.device()->width(), line = 600 * 5 / 25; // 5 mm a row
    for (int r = 0; r < a.rows; ++r) {
        if (r > 0 && r % perPage == 0)
            pdf.newPage();
        const int y = (r % perPage) * line + line;
        for (int c = 0; c < a.columns; ++c)
            painter.drawText(QPointF(40 + c * width / a.columns, y),
                             QStringLiteral("Colonne %1 %2").arg(c).arg(r));
        painter.drawLine(0, y + 20, width, y + 20);
    }
    painter.end();
    return clock.elapsed() / 1000.0;
}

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

// Six columns a row, a break on the sector with a count and a sum. The 100,000-row run also
// gives the 10,000-row run's pages a second over its own (ratio_10k_to_100k): what a run pays
// once, whatever its length, shows there.
void BM_SixColumnListToPdf(benchmark::State& state) {
    static double tenThousand = 0;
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
    const double ours =
        Run(state, creePdf, report,
            rtl::toCp1252(QStringLiteral("([[Defunts@#@L@#@") + list + QStringLiteral("]])")),
            dir, {int(state.range(0)), 6});
    if (state.range(0) == 10000)
        tenThousand = ours;
    else if (state.range(0) == 100000 && tenThousand > 0 && ours > 0)
        state.counters["ratio_10k_to_100k"] = benchmark::Counter(tenThousand / ours);
}

double Run(benchmark::State& state, CreePDFFn creePdf, const QString& report,
           const QByteArray& data, QTemporaryDir& dir, Anchor anchor) {
    const QByteArray reportBytes = rtl::toCp1252(report);
    const QByteArray pdf = rtl::toCp1252(dir.filePath(QStringLiteral("liste.pdf")));
    int pages = 0;
    double ours = 0, bare = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (creePdf(0, reportBytes.constData(), pdf.constData(), 0, 0, data.constData(),
                    "Silencieux=1\r\nHidePdfCreated=1") != 0) {
            state.SkipWithError("CreePDF failed");
            return 0;
        }
        ours += clock.elapsed() / 1000.0;
        // Counting the pages is not part of the run.
        state.PauseTiming();
        const QString keep = qEnvironmentVariable("KALMORA_BENCH_KEEP_PDF");
        if (!keep.isEmpty()) {
            const QString kept = keep + u'/' + QFileInfo(report).baseName() + u'_' +
                                 QString::number(state.range(0)) + QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(QString::fromLocal8Bit(pdf), kept);
        }
        printing::PdfSummary summary;
        printing::readPdfSummary(QString::fromLocal8Bit(pdf), summary, nullptr);
        pages += summary.pages;
        if (anchor.rows > 0)
            bare += BarePdfWriter(dir.filePath(QStringLiteral("nu.pdf")), summary.pages, anchor);
        state.ResumeTiming();
    }
    if (anchor.rows > 0) {
        state.counters["anchor_pages_per_second"] = benchmark::Counter(bare > 0 ? pages / bare : 0);
        state.counters["ours_pages_per_second"] = benchmark::Counter(ours > 0 ? pages / ours : 0);
        state.counters["time_ratio_ours_to_anchor"] =
            benchmark::Counter(bare > 0 ? ours / bare : 0);
    }
    state.counters["pages"] = benchmark::Counter(pages / double(state.iterations()));
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_memory_MiB"] = benchmark::Counter(usage.ru_maxrss / 1024.0);
    return ours > 0 ? pages / ours : 0;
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
