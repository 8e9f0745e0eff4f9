// The host's locations and works on the 50,000-plot synthetic cemetery: finishing a work zone
// drawn over some 200 plots (growth to whole plots, union, storage in SQLite, notice 7037)
// against GEOS's own union of the same 200 plots, and affEmpl with 1,000 ids (selection,
// highlight and framing).
#include "MapBenchSite.h"

#include "GisShape.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>

using namespace mapdeck::bench;

namespace {

// A square around the middle of the plots holding about count plots, and those plots.
gis::TGIS_Extent squareOf(Loaded& m, int count, std::vector<gis::TGIS_Shape*>& inside) {
    // Grows a square from a half-side of 5 by 10% a step until it holds at least count plots, so
    // the result overshoots: each step adds 21% of area, and a request for 200 can return more. A
    // plot counts as soon as its extent touches the square. After 60 steps, at a half-side of
    // about 1,384, it gives up, and inside may then hold fewer than count.
    mapdeck::QVLayerCarto* plots = m.control.getLayerByType(0);
    const gis::TGIS_Extent all = plots->getOriginalLayer()->Extent();
    const gis::TGIS_Point c = all.center();
    double half = 5;
    gis::TGIS_Extent e;
    for (int i = 0; i < 60; ++i) {
        e = gis::GisExtent(c.X - half, c.Y - half, c.X + half, c.Y + half);
        // Every step counts afresh, since the larger square finds the earlier plots again and they
        // would otherwise be listed twice.
        inside.clear();
        for (gis::TGIS_Shape* s : plots->getOriginalLayer()->Loop(e))
            if (!s->IsDeleted() && e.intersects(s->Extent()))
                inside.push_back(s);
        if (int(inside.size()) >= count)
            break;
        half *= 1.1;
    }
    return e;
}

} // namespace

static void BM_FinishZoneOver200Plots(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    std::vector<gis::TGIS_Shape*> inside;
    // The view is framed 20 map units wider than the square, so that all four corners fall on
    // screen when they are turned into click positions.
    const gis::TGIS_Extent zone = squareOf(m, 200, inside);
    gis::TGIS_ViewerWnd* v = m.control.viewer();
    v->SetVisibleExtent(
        gis::GisExtent(zone.XMin - 20, zone.YMin - 20, zone.XMax + 20, zone.YMax + 20));
    m.control.GISExtentChange();
    m.control.drawWorkMode(true, -1, 1, true);
    // The clicked corners lie 0.3 map units inside the square, so the drawn outline is slightly
    // smaller than the extent used to choose the plots.
    const double inset = 0.3;
    const QList<gis::TGIS_Point> corners{gis::GisPoint(zone.XMin + inset, zone.YMin + inset),
                                         gis::GisPoint(zone.XMin + inset, zone.YMax - inset),
                                         gis::GisPoint(zone.XMax - inset, zone.YMax - inset),
                                         gis::GisPoint(zone.XMax - inset, zone.YMin + inset)};
    // The notice counter belongs to the loaded site, not to this run, so only the difference is
    // reported.
    const int before = m.workNotices;
    int zones = 0;
    for (auto _ : state) {
        // Drawing the corners is setup and stays out of the measurement; only the double click
        // that follows is timed.
        state.PauseTiming();
        m.control.setViewerMode(true);
        m.control.setDrawWorkMode(true);
        QPoint last;
        for (const gis::TGIS_Point& p : corners) {
            // The simulated clock jumps before each corner so that no two corner clicks pair up as
            // a double click, which would finish the zone early.
            m.now += 5000;
            last = v->MapToScreen(p);
            m.control.GISMouseDown(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
            m.control.GISMouseUp(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
        }
        // Only 100 separates the next press from the last corner click, and it lands on the same
        // pixel, so the control takes the two as a double click.
        m.now += 100;
        state.ResumeTiming();
        // The double click finishes the zone.
        m.control.GISMouseDown(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
        m.control.GISMouseUp(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
        state.PauseTiming();
        m.now += 5000;
        // Read before the next call, which leaves no zone to count.
        zones = m.control.getNbWorkZoneForId(-1);
        m.control.actualizeWorkCode(-1, -1); // the next round starts without a zone to merge
        state.ResumeTiming();
    }
    state.counters["plots"] = double(inside.size());
    state.counters["notices"] = double(m.workNotices - before);
    state.counters["zones"] = zones;
}
BENCHMARK(BM_FinishZoneOver200Plots)->Unit(benchmark::kMillisecond);

static void BM_GeosUnionOfThe200Plots(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    std::vector<gis::TGIS_Shape*> inside;
    // The same call as in the zone benchmark, so both unions start from the same choice of plots.
    squareOf(m, 200, inside);
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSWKBReader* reader = GEOSWKBReader_create_r(ctx);
    std::vector<GEOSGeometry*> parts;
    for (gis::TGIS_Shape* s : inside) {
        // The byte array has to outlive the read, as the reader is handed a pointer into it. The
        // geometry that comes back belongs to parts until the end of the benchmark.
        const QByteArray wkb = s->ExportToWKB();
        parts.push_back(GEOSWKBReader_read_r(
            ctx, reader, reinterpret_cast<const unsigned char*>(wkb.constData()),
            std::size_t(wkb.size())));
    }
    for (auto _ : state) {
        // A GEOS collection takes ownership of its members, so each round gives it clones; handing
        // over parts itself would free them in the first round and leave the second with dangling
        // pointers. The cloning is therefore included in the measured time.
        std::vector<GEOSGeometry*> copies;
        for (GEOSGeometry* g : parts)
            copies.push_back(GEOSGeom_clone_r(ctx, g));
        GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, copies.data(),
                                                        unsigned(copies.size()));
        GEOSGeometry* u = GEOSUnaryUnion_r(ctx, all);
        benchmark::DoNotOptimize(u);
        GEOSGeom_destroy_r(ctx, u);
        // Destroying the collection also frees the clones, so they are not destroyed one by one.
        GEOSGeom_destroy_r(ctx, all);
    }
    for (GEOSGeometry* g : parts)
        GEOSGeom_destroy_r(ctx, g);
    // The reader was created in the context and must go before it.
    GEOSWKBReader_destroy_r(ctx, reader);
    GEOS_finish_r(ctx);
    state.counters["plots"] = double(inside.size());
}
BENCHMARK(BM_GeosUnionOfThe200Plots)->Unit(benchmark::kMillisecond);

static void BM_AffEmpl1000Ids(benchmark::State& state) {
    Loaded& m = loaded();
    if (!m.ok) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    // The zone benchmark calls this with true and does not undo it, so the drawing mode is
    // switched off here before the selection is measured.
    m.control.drawWorkMode(false, -1, 0, false);
    std::vector<gis::TGIS_Shape*> inside;
    squareOf(m, 1000, inside);
    // The square may hold more than 1,000 plots; the loop stops adding at 1,000, and the ids
    // counter shows how many were really sent.
    QStringList ids;
    for (gis::TGIS_Shape* s : inside)
        if (ids.size() < 1000)
            ids << s->GetField(QStringLiteral("NUM_EMPL")).toString();
    const QString list = ids.join(QLatin1Char(','));
    // Arg 1: only the rebuild of the memory copies that the framing starts (themes and joined
    // data of the framed view), to tell affEmpl's own work from that repaint.
    const bool rebuildOnly = state.range(0) == 1;
    // One untimed call selects and frames the plots for both arguments. Without it the
    // rebuild-only run would measure whatever view was left before.
    bool ok = m.control.affEmpl(list, QStringLiteral("0"), false, 0);
    // Taken after the untimed call, so its rebuild is not counted. The difference is later divided
    // by the iterations: 50 rebuilds in 50 rounds show as 1.
    const int rebuildsBefore = m.control.rebuildCount();
    for (auto _ : state) {
        if (rebuildOnly) {
            m.control.forceRebuild();
            m.control.GISExtentChange();
        } else {
            ok = m.control.affEmpl(list, QStringLiteral("0"), false, 0);
        }
    }
    state.SetLabel(rebuildOnly ? "rebuild of the framed view alone" : "affEmpl");
    state.counters["ids"] = double(ids.size());
    // With argument 1 the selection and the ok value are those of the untimed call, since the loop
    // does not call affEmpl.
    state.counters["selected"] = double(m.control.getLayerByType(0)->getSelectedIds().size());
    state.counters["ok"] = ok ? 1 : 0;
    // Each call rebuilds the framed view once, never twice.
    state.counters["rebuilds"] =
        benchmark::Counter(double(m.control.rebuildCount() - rebuildsBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AffEmpl1000Ids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
