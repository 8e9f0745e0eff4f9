// Plan figures on the synthetic 50,000-plot cemetery (divisions as DECOUP2): the whole-plan
// coherence scan and the duplicate-id scan (each expected under 2 s), beside a bare GEOS STRtree
// pass over the same plots and divisions in the same run; and 2,000 plots generated in one
// construction, layer saved and undo entry recorded (expected under 1 s).
//
// The cemetery's folder comes from the benchmarks' shared lookup: --data=FOLDER, else
// KALMORA_BENCH_DATA, else the one the build generated.
#include "BenchSupport.h"
#include "GisLayerSHP.h"
#include "UError.h"
#include "UPlace.h"
#include "UPlaces.h"
#include "UUndoRedo.h"
#include "UVerifyCoherence.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <geos_c.h>

using namespace plandesk;

namespace {

// Reads the list two by two: the application's name for a field, then the field's name in the
// layer. The number of strings must be even, because the loop steps by two and would pass the end
// of an odd list.
std::unique_ptr<TFieldMap> map(std::initializer_list<const char*> pairs) {
    auto m = std::make_unique<TFieldMap>(true);
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        m->addItem(QString::fromLatin1(*it), new qvcarto::TField(QString::fromLatin1(*(it + 1)), gis::gisFieldTypeString, 0, 0));
    return m;
}

// The cemetery as the plan editor holds it: plots with their DECOUP2 code (one in a hundred
// wrong) and a map id (one in a thousand repeated), divisions as DECOUP2.
struct BenchPlan {
    // Declared first and so destroyed last: the folder goes after the layers that opened files in
    // it. In the same way layers is destroyed before plots and divisions, to which its entries
    // hold raw pointers.
    QTemporaryDir dir;
    std::shared_ptr<gis::TGIS_LayerSHP> plots = std::make_shared<gis::TGIS_LayerSHP>();
    std::shared_ptr<gis::TGIS_LayerSHP> divisions = std::make_shared<gis::TGIS_LayerSHP>();
    TLayerDict layers{true};
    TError errors;
    std::shared_ptr<gis::TGIS_LayerVector> errorLayer = std::make_shared<gis::TGIS_LayerVector>();

    BenchPlan() {
        kalmora::bench::copyCemetery(dir.path());
        plots->Path = dir.filePath(QStringLiteral("plots.shp"));
        plots->Open();
        divisions->Path = dir.filePath(QStringLiteral("divisions.shp"));
        divisions->Open();
        // The fields must exist before the loop below writes to them.
        for (const char* f : {"DECOUP2", "ID_CARTO", "RANG", "ID", "IDCONSTRUC"})
            plots->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 20);
        int i = 0;
        for (gis::TGIS_Shape* p : plots->Loop()) {
            // The plot's extent narrows the search and the plot itself decides. A plot that
            // matches no division keeps an empty code.
            gis::TGIS_Shape* d = divisions->FindFirst(p->Extent(), QString(), p, QStringLiteral("T"));
            QString code = d ? d->GetField(QStringLiteral("CODE")).toString() : QString();
            // Plots 7, 107, 207 and so on get a code that differs from their division's.
            if (i % 100 == 7)
                code += QStringLiteral("X");
            p->SetField(QStringLiteral("DECOUP2"), code);
            // Plots 5, 1005, 2005 and so on take the number of the plot before them: plot 5 writes
            // "4", which plot 4 has too. Each of these makes one duplicate pair.
            p->SetField(QStringLiteral("ID_CARTO"), QString::number(i % 1000 == 5 ? i - 1 : i));
            ++i;
        }
        auto* a = new TAppLayer;
        a->initAppLayer(plots.get(), QStringLiteral("Emplacements"),
                        map({"NOM_EMPL", "NUM_EMPL", "DECOUP2", "DECOUP2", "ID_CARTO", "ID_CARTO", "RANG", "RANG",
                             "ID", "ID", "IDCONSTRUC", "IDCONSTRUC"}),
                        plots->Path);
        layers.addItem(QStringLiteral("EMPLACEMENT"), a);
        auto* d = new TAppLayer;
        d->initAppLayer(divisions.get(), QStringLiteral("Divisions"), map({"NOM", "CODE"}), divisions->Path);
        layers.addItem(QStringLiteral("DECOUP2"), d);
        errors.initError(errorLayer.get());
    }
};

// Built at the first call, so after main has set up the application, and shared by the benchmarks
// from then on. They call it before their timed loop, which keeps the building out of the figures.
// A benchmark that changes the layers has to undo it, or the later ones measure another plan.
BenchPlan& plan() {
    static BenchPlan p;
    return p;
}

void BM_AllBadCoherenceEmplacement(benchmark::State& state) {
    BenchPlan& p = plan();
    TVerifyCoherence v;
    v.initVerifyCoherence(&p.errors, &p.layers, nullptr, nullptr, nullptr, nullptr);
    size_t bad = 0;
    for (auto _ : state)
        bad = v.getAllBadCoherenceEmplacement().size();
    state.counters["plots"] = p.plots->GetShapeCount();
    state.counters["bad"] = double(bad);
}
// A fixed count of three passes replaces the library's own search for a number of iterations,
// which would take long with passes of this length.
BENCHMARK(BM_AllBadCoherenceEmplacement)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllDuplicatesId(benchmark::State& state) {
    BenchPlan& p = plan();
    TVerifyCoherence v;
    v.initVerifyCoherence(&p.errors, &p.layers, nullptr, nullptr, nullptr, nullptr);
    size_t groups = 0;
    for (auto _ : state)
        groups = v.getAllDuplicatesId().size();
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_AllDuplicatesId)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same plots against the same divisions with GEOS alone: an STRtree of the divisions, then
// every plot's candidates tested for intersection.
void BM_BareGeosStrtreeOverlap(benchmark::State& state) {
    BenchPlan& p = plan();
    GEOSContextHandle_t h = GEOS_init_r();
    // Goes through WKB, the form both libraries understand. The geometry returned belongs to the
    // caller and is destroyed after the timed loop.
    auto toGeos = [&](const gis::TGIS_Shape& s) {
        const QByteArray wkb = s.ExportToWKB();
        GEOSWKBReader* r = GEOSWKBReader_create_r(h);
        GEOSGeometry* g =
            GEOSWKBReader_read_r(h, r, reinterpret_cast<const unsigned char*>(wkb.constData()), size_t(wkb.size()));
        GEOSWKBReader_destroy_r(h, r);
        return g;
    };
    // The conversion is done once, before timing starts, so the loop measures the index and the
    // tests alone.
    std::vector<GEOSGeometry*> plotGeoms, divGeoms;
    for (gis::TGIS_Shape* s : p.plots->Loop())
        plotGeoms.push_back(toGeos(*s));
    for (gis::TGIS_Shape* s : p.divisions->Loop())
        divGeoms.push_back(toGeos(*s));
    long hits = 0;
    for (auto _ : state) {
        // The tree is built, queried and destroyed in each pass, so the cost of building the index
        // is part of the figure.
        GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
        // The tree keeps the pointer it is given, not a copy. The divisions must therefore live
        // until the tree is destroyed.
        for (GEOSGeometry* d : divGeoms)
            GEOSSTRtree_insert_r(h, tree, d, d);
        hits = 0;
        for (GEOSGeometry* g : plotGeoms) {
            // The GEOS callback is a plain C function pointer, so the lambda can capture nothing
            // and receives what it needs through this struct.
            struct Ctx {
                GEOSContextHandle_t h;
                GEOSGeometry* g;
                long* hits;
            } ctx{h, g, &hits};
            GEOSSTRtree_query_r(
                h, tree, g,
                [](void* item, void* data) {
                    auto* c = static_cast<Ctx*>(data);
                    // The query yields candidates whose bounding boxes meet, so the exact test is
                    // still needed. It returns 1 for true, 0 for false and 2 for an error;
                    // comparing with 1 keeps errors out of the count.
                    if (GEOSIntersects_r(c->h, c->g, static_cast<GEOSGeometry*>(item)) == 1)
                        ++*c->hits;
                },
                &ctx);
        }
        GEOSSTRtree_destroy_r(h, tree);
    }
    state.counters["hits"] = double(hits);
    // The geometries were created in this context, so they are destroyed before it is finished.
    for (GEOSGeometry* g : plotGeoms)
        GEOSGeom_destroy_r(h, g);
    for (GEOSGeometry* g : divGeoms)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
}
BENCHMARK(BM_BareGeosStrtreeOverlap)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000 plots (20 rows of 100) in a construction beside the cemetery: each saved through its
// plot object, the 52,000-plot layer written once, one undo entry.
void BM_Generate2000PlotsInAConstruction(benchmark::State& state) {
    BenchPlan& p = plan();
    TUndoRedo undo;
    undo.initUndoRedo(nullptr, &p.layers, nullptr, nullptr, &p.errors, 30);
    TRowTable rows(true);
    // The first string of a row is its name and the hundred after it are its plots: row 3 holds
    // R3, then G3-1 to G3-100.
    for (int i = 1; i <= 20; ++i) {
        auto* row = new QStringList{QStringLiteral("R%1").arg(i)};
        for (int j = 1; j <= 100; ++j)
            *row << QStringLiteral("G%1-%2").arg(i).arg(j);
        rows.addItem(QStringLiteral("RANG%1").arg(i), row);
    }
    // Taken once, before any plot is added, so each pass builds on the same spot, 50 units to the
    // right of the cemetery.
    const gis::TGIS_Extent e = p.plots->Extent();
    int made = 0;
    for (auto _ : state) {
        // Preparing the rectangle and the settings is kept out of the time; the clock runs again
        // just for createRows.
        state.PauseTiming();
        const double x = e.XMax + 50, y = e.YMin;
        gis::TGIS_Shape rect(gis::gisShapeTypePolygon);
        rect.AddPart();
        // The ring repeats its first corner to close. It measures 60 by 250.
        for (const auto& pt : {gis::TGIS_Point{x, y}, {x + 60, y}, {x + 60, y + 250}, {x, y + 250}, {x, y}})
            rect.AddPoint(pt);
        TPlaces places;
        places.initPlaces(&p.layers, &p.errors, nullptr, nullptr);
        places.setRows(&rows);
        places.setNbRows(20);
        places.setNbPlotsPerRow(100);
        places.setPlotGap(0.3);
        places.setRowGap(0.6);
        state.ResumeTiming();
        places.createRows(rect, &undo);
        made = int(places.getCreatedPlaces().size());
        state.PauseTiming();
        // The new plots are taken out again, so the next pass starts from the same layer.
        // Otherwise the second pass would already write 54,000 plots.
        for (const auto& pl : places.getCreatedPlaces())
            p.plots->Delete(pl->getShapeId());
        // The clock must be running when the loop takes its next step: the pause at the top of the
        // next pass, or the end of the loop, stops it.
        state.ResumeTiming();
    }
    state.counters["plots"] = made;
}
BENCHMARK(BM_Generate2000PlotsInAConstruction)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same generation into a plot file of its own: the generation's cost without the big write.
void BM_Generate2000PlotsInAFreshLayer(benchmark::State& state) {
    BenchPlan& p = plan();
    TRowTable rows(true);
    for (int i = 1; i <= 20; ++i) {
        auto* row = new QStringList{QStringLiteral("R%1").arg(i)};
        for (int j = 1; j <= 100; ++j)
            *row << QStringLiteral("G%1-%2").arg(i).arg(j);
        rows.addItem(QStringLiteral("RANG%1").arg(i), row);
    }
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new layer, dictionary and undo history are made in each pass, so there is nothing to
        // delete afterwards, unlike in the benchmark above.
        auto fresh = std::make_shared<gis::TGIS_LayerSHP>();
        fresh->Build(p.dir.filePath(QStringLiteral("neuf.shp")), gis::GisNoWorld(), gis::gisShapeTypePolygon,
                     gis::gisDimensionXYZM);
        // A layer just built has no fields of its own, so NUM_EMPL, to which the map below ties
        // NOM_EMPL, is in this list too.
        for (const char* f : {"NUM_EMPL", "DECOUP2", "ID_CARTO", "RANG", "ID", "IDCONSTRUC"})
            fresh->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 20);
        TLayerDict layers(true);
        auto* a = new TAppLayer;
        a->initAppLayer(fresh.get(), QStringLiteral("Emplacements"),
                        map({"NOM_EMPL", "NUM_EMPL", "DECOUP2", "DECOUP2", "ID_CARTO", "ID_CARTO", "RANG", "RANG",
                             "ID", "ID", "IDCONSTRUC", "IDCONSTRUC"}),
                        fresh->Path);
        layers.addItem(QStringLiteral("EMPLACEMENT"), a);
        TUndoRedo undo;
        undo.initUndoRedo(nullptr, &layers, nullptr, nullptr, &p.errors, 30);
        gis::TGIS_Shape rect(gis::gisShapeTypePolygon);
        rect.AddPart();
        // The same 60 by 250 as above, so both benchmarks create the same rows and their
        // difference comes from the layer.
        for (const auto& pt : {gis::TGIS_Point{0, 0}, {60, 0}, {60, 250}, {0, 250}, {0, 0}})
            rect.AddPoint(pt);
        TPlaces places;
        places.initPlaces(&layers, &p.errors, nullptr, nullptr);
        places.setRows(&rows);
        places.setNbRows(20);
        places.setNbPlotsPerRow(100);
        places.setPlotGap(0.3);
        places.setRowGap(0.6);
        state.ResumeTiming();
        places.createRows(rect, &undo);
        made = int(places.getCreatedPlaces().size());
    }
    state.counters["plots"] = made;
}
BENCHMARK(BM_Generate2000PlotsInAFreshLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the generation's one layer write costs on its own.
void BM_SaveThePlotLayer(benchmark::State& state) {
    // Uses the shared layer. Benchmarks run in the order they are registered, so in a full run it
    // is saved in the state the ones above left it in.
    BenchPlan& p = plan();
    for (auto _ : state)
        p.plots->SaveData();
}
BENCHMARK(BM_SaveThePlotLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// A status from start() ends the program before any benchmark is set up.
int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::cemetery))
        return *status;
    // Qt reads the platform when QApplication is constructed, so the variable must be set before
    // that. A value already given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
