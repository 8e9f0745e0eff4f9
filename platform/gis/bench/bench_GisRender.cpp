// Map figures on the synthetic cemetery: opening plots.shp, and a full repaint at 1920x1080
// with outlines and a fill by OCCUPATION, without and with labels.
//
// The synthetic cemetery's folder (plots.shp, divisions.shp) is found by the benchmarks' shared
// lookup (--data=FOLDER, KALMORA_BENCH_DATA, or the one the build generated); without it the
// program says so and ends with 2.
#include "BenchSupport.h"
#include "GisLayerSHP.h"
#include "GisRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace gis;

namespace {
// Set by main before the benchmarks run, since openPlots reads it at each call.
QString kPlots;

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is the peak of the whole process
// and never goes down, so it includes whatever ran earlier.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

std::shared_ptr<TGIS_LayerSHP> openPlots() {
    auto layer = std::make_shared<TGIS_LayerSHP>();
    layer->Path = kPlots;
    layer->Open();
    return layer;
}

// Opened and styled on the first call, then shared by the repaint benchmarks. They get the same
// layer, so a change made by one is seen by the next.
std::shared_ptr<TGIS_LayerSHP>& plots() {
    static std::shared_ptr<TGIS_LayerSHP> layer = [] {
        auto l = openPlots();
        l->Params().Area.Color = QColor(0xDE, 0xD8, 0xD3);
        l->Params().Area.OutlineColor = Qt::black;
        l->Params().Area.OutlineWidth = -1;
        const QColor colours[] = {QColor(0, 0xFF, 0x80), QColor(0xDD, 0, 0), QColor(0xF5, 0x9F, 0),
                                  QColor(0xFF, 0xFF, 0), QColor(0, 0x80, 0xC0)};
        // Class i selects OCCUPATION=i and takes colours[i], so 3 is drawn yellow. The bound must
        // match the length of the colour array.
        for (int i = 0; i < 5; ++i) {
            TGIS_ParamsSection& s = l->ParamsList.Add();
            s.Query = QStringLiteral("OCCUPATION=%1").arg(i);
            s.Area.Color = colours[i];
        }
        return l;
    }();
    return layer;
}

void repaint(benchmark::State& state, bool labels, bool antialias) {
    auto layer = plots();
    // Labels are set both ways on each call because the layer is shared; otherwise a labelled run
    // would leave them on for the next one.
    for (int i = 0; i < layer->ParamsList.Count(); ++i) {
        layer->ParamsList[i].Label.Field = labels ? QStringLiteral("NUM_EMPL") : QString();
        layer->ParamsList[i].Label.Position = gisLabelPositionMiddleCenter;
        layer->ParamsList[i].Label.FontSize = 6;
    }
    GisViewport vp;
    vp.size = QSizeF(1920, 1080);
    vp.fit(layer->Extent());
    std::vector<std::shared_ptr<TGIS_Layer>> layers{layer};
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        // Taken inside the loop, so the time covers both the snapshot and the drawing.
        const GisRenderSnapshot snap = GisRenderer::snapshot(layers, vp);
        GisRenderer::render(p, snap, GisSelectionStyle(), antialias);
        // Ends the painting before the pixels are accessed below.
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}
} // namespace

static void BM_OpenPlots(benchmark::State& state) {
    for (auto _ : state) {
        auto layer = openPlots();
        benchmark::DoNotOptimize(layer->GetShapeCount());
        state.counters["shapes"] = layer->GetShapeCount();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
// One iteration, registered first: in the default order the peak is read before the repaint
// benchmarks open their own layer and allocate their picture.
BENCHMARK(BM_OpenPlots)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_RepaintNoLabels(benchmark::State& s) {
    repaint(s, false, false);
}
static void BM_RepaintNoLabelsAntialias(benchmark::State& s) {
    repaint(s, false, true);
}
static void BM_RepaintLabels(benchmark::State& s) {
    repaint(s, true, false);
}
BENCHMARK(BM_RepaintNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintNoLabelsAntialias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLabels)->Unit(benchmark::kMillisecond);

// The shared start comes first, as it may end the program with a status and the folder is asked
// for only after it.
int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::cemetery))
        return *status;
    kPlots = QDir(kalmora::bench::cemeteryFolder()).filePath(QStringLiteral("plots.shp"));
    // Must precede the application object, which picks its platform when constructed. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
