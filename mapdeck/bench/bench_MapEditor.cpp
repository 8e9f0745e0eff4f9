// Edit mode on the 50,000-plot synthetic cemetery: one frame of a vertex drag (the shape editor's
// snap search through the plots' index with a 10-pixel margin, then the repaint of the edited
// extent) in a view of about 2,000 plots, and saveObjects writing the plots to "Edition" beside
// ogr2ogr copying the same file in the same run.
// The cemetery's folder: --data=FOLDER, else KALMORA_BENCH_DATA, else the one the build generated.
#include "MapBenchSite.h"

#include "GisEditor.h"
#include "UCartoEditor.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

using namespace mapdeck::bench;

static void BM_VertexDragFrame(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    gis::TGIS_ViewerWnd* v = m.control.viewer();
    mapdeck::QVLayerCarto* plots = m.control.getLayerByType(0);
    const gis::TGIS_Extent all = plots->getOriginalLayer()->Extent();
    const gis::TGIS_Point c = all.center();
    // About 2,000 plots in view.
    const double half = std::sqrt(all.width() * all.height() * 2000.0 / 50000.0 * 9 / 16) / 2;
    v->SetVisibleExtent(gis::GisExtent(c.X - half * 16 / 9, c.Y - half, c.X + half * 16 / 9, c.Y + half));
    m.control.GISExtentChange();
    gis::TGIS_LayerVector* layer = plots->getOriginalLayer().get();
    gis::TGIS_Shape* s = layer->Locate(c, half);
    if (!s) {
        state.SkipWithError("no plot in view");
        return;
    }
    int inView = 0;
    for (gis::TGIS_Shape* p : layer->Loop(v->VisibleExtent()))
        inView += p->IsDeleted() ? 0 : 1;
    gis::TGIS_Editor editor;
    editor.SnapLayer = layer;
    editor.SnapType = gis::gisSnapTypeLine;
    editor.SnapMargin = -10;
    editor.Zoom = v->Zoom();
    editor.EditShape(*s);
    editor.SetActivePoint(1);
    const gis::TGIS_Point start = s->GetPoint(0, 1);
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ % 20) * 0.05;
        const gis::TGIS_Extent before = s->ProjectedExtent();
        editor.MovePoint(gis::GisPoint(start.X + dx, start.Y + dx / 2));
        const gis::TGIS_Extent after = s->ProjectedExtent();
        v->InvalidateExtent(before);
        v->InvalidateExtent(after);
        v->repaint();
    }
    editor.RevertShape();
    state.counters["plots_in_view"] = inView;
}
BENCHMARK(BM_VertexDragFrame)->Unit(benchmark::kMillisecond);

static void BM_SaveObjectsBesideOgr2ogr(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    mapdeck::QVLayerCarto* plots = m.control.getLayerByType(0);
    mapdeck::CartoEditor editor(nullptr, m.control);
    double ogr = 0;
    for (auto _ : state) {
        editor.exportLayerToEdition(plots, gis::gisShapeTypePolygon);
        state.PauseTiming();
        const QFileInfo source(plots->getShapeFilePath());
        const QString copy = source.absoluteDir().filePath(QStringLiteral("ogr_copie.shp"));
        QElapsedTimer t;
        t.start();
        QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("-overwrite"), copy, source.absoluteFilePath()});
        ogr = double(t.elapsed());
        state.ResumeTiming();
    }
    state.counters["ogr2ogr_ms"] = ogr;
}
BENCHMARK(BM_SaveObjectsBesideOgr2ogr)->Unit(benchmark::kMillisecond)->Iterations(2);
