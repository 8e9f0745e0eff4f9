// The map control's interaction on the 50,000-plot synthetic cemetery: a click on a plot to its
// 7027 notice, a rubber band over some 5,000 plots to its 7027 notice, and exportToImage of the
// whole cemetery at 1920 x 1080, without labels and with the labels forced.
// The cemetery's folder: --data=FOLDER, else KALMORA_BENCH_DATA, else the one the build generated.
#include "MapBenchSite.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace mapdeck::bench;

namespace {

// A view of about 200 m around the middle of the plots, where single plots are clicked.
QPoint plotInCloseView(Loaded& m) {
    gis::TGIS_ViewerWnd* v = m.control.viewer();
    mapdeck::QVLayerCarto* plots = m.control.getLayerByType(0);
    const gis::TGIS_Extent all = plots->getOriginalLayer()->Extent();
    const gis::TGIS_Point c = all.center();
    v->SetVisibleExtent(gis::GisExtent(c.X - 100, c.Y - 60, c.X + 100, c.Y + 60));
    m.control.GISExtentChange();
    gis::TGIS_Shape* s = plots->getLayer()->Locate(c, 50);
    return s ? v->MapToScreen(s->Centroid()) : QPoint(960, 540);
}

} // namespace

static void BM_ClickToSelectionNotice(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    const QPoint p = plotInCloseView(m);
    int before = m.selections;
    for (auto _ : state) {
        m.control.GISMouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        m.control.GISMouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        m.now += 5000; // never a double click
    }
    state.counters["notices"] = double(m.selections - before);
    state.counters["selected"] = double(m.control.getSelectedCount());
}
BENCHMARK(BM_ClickToSelectionNotice)->Unit(benchmark::kMillisecond);

static void BM_RubberBandOver5000Plots(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    gis::TGIS_ViewerWnd* v = m.control.viewer();
    mapdeck::QVLayerCarto* plots = m.control.getLayerByType(0);
    const gis::TGIS_Extent all = plots->getOriginalLayer()->Extent();
    v->SetVisibleExtent(all);
    m.control.GISExtentChange();
    // A band over the full height and a tenth of the width: about a tenth of the plots.
    const gis::TGIS_Point c = all.center();
    const QPoint a = v->MapToScreen(gis::GisPoint(c.X - all.width() / 20, all.YMax));
    const QPoint b = v->MapToScreen(gis::GisPoint(c.X + all.width() / 20, all.YMin));
    for (auto _ : state) {
        m.control.GISMouseDown(Qt::LeftButton, Qt::NoModifier, a.x(), a.y());
        m.control.GISMouseMove(Qt::NoModifier, b.x(), b.y());
        m.control.GISMouseUp(Qt::LeftButton, Qt::NoModifier, b.x(), b.y());
        m.now += 5000;
    }
    state.counters["selected"] = double(m.control.getSelectedCount());
    state.counters["scale_ok"] = v->ScaleAsFloat() >= plots->getMinScaleKalm() ? 1 : 0;
}
BENCHMARK(BM_RubberBandOver5000Plots)->Unit(benchmark::kMillisecond);

static void BM_ExportWholeCemetery1920(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    const bool labels = state.range(0) != 0;
    const QString path = QDir::current().filePath(QStringLiteral("Carte.bmp"));
    bool failed = false;
    const auto exportOnce = [&] {
        QString where, withMini;
        if (!failed && !m.control.exportToImage(path, 1920, 1080, 0, where, withMini, 0, 0)) {
            state.SkipWithError(m.control.errorMessageBuffer().toStdString().c_str());
            failed = true;
        }
    };
    const auto frame = [&](int labelMode) {
        m.control.deselectAll();
        m.control.setLabelMode(labelMode);
        m.control.ZoomToCemeteryLayer();
        m.control.GISExtentChange();
    };
    // The anchor: the same export without labels, timed in the same process.
    double anchor = 0;
    if (labels) {
        frame(-1);
        const int runs = 3;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < runs; ++i)
            exportOnce();
        anchor = t.nsecsElapsed() / 1e6 / runs;
    }
    frame(labels ? 3 : -1);
    QElapsedTimer t;
    t.start();
    int n = 0;
    for (auto _ : state) {
        exportOnce();
        ++n;
    }
    if (labels && n > 0 && anchor > 0) {
        const double ours = t.nsecsElapsed() / 1e6 / n;
        state.counters["ours_ms"] = ours;
        state.counters["no_labels_ms"] = anchor;
        state.counters["ratio"] = ours / anchor; // target under 4
    }
    state.SetLabel(labels ? "labels forced" : "no labels");
}
BENCHMARK(BM_ExportWholeCemetery1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
