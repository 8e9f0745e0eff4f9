// The whole update run on the bench cemetery (50,000 plots; an outline of all plots as the
// cemetery; the divisions as subdivisions), with the plot copy and the containment fill timed
// apart, beside GDAL's own translation of the plots to XYZM and its SQLite-dialect ST_Within join.
// The cemetery's folder: --data=FOLDER, else KALMORA_BENCH_DATA, else the one the build generated.
#include "AdoConnection.h"
#include "BenchSupport.h"
#include "Dialogs.h"
#include "GisLayerSHP.h"
#include "UMapsync.h"
#include "UMapsyncRun.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace mapsync;

namespace {

// The cemetery's folder found by the shared main before any benchmark runs, with its slash.
QString benchFolder() {
    return kalmora::bench::cemeteryFolder() + u'/';
}

// A site whose old plan layers are the bench files; returns the parameter string.
QString makeBenchSite(const QString& dir) {
    kalmora::bench::copyCemetery(dir);
    gis::TGIS_LayerSHP plots;
    plots.Path = dir + "/plots.shp";
    plots.Open();
    gis::TGIS_Extent e = plots.Extent();
    gis::TGIS_LayerSHP outline;
    outline.Build(dir + "/enceinte.shp", gis::GisNoWorld(), gis::gisShapeTypePolygon,
                  gis::gisDimensionXY);
    outline.SetCS(plots.CS());
    outline.AddField("CODE", gis::gisFieldTypeString, 20);
    gis::TGIS_Shape* s = outline.CreateShape(gis::gisShapeTypePolygon);
    s->AddPart();
    for (const auto& [x, y] : {std::pair{e.XMin - 1, e.YMin - 1},
                               {e.XMin - 1, e.YMax + 1},
                               {e.XMax + 1, e.YMax + 1},
                               {e.XMax + 1, e.YMin - 1},
                               {e.XMin - 1, e.YMin - 1}})
        s->AddPoint({x, y});
    s->SetField("CODE", "BANC");
    outline.SaveData();
    QFile p(dir + "/bench.ttkgp");
    p.open(QIODevice::WriteOnly);
    p.write("[TatukGIS Layer1]\r\nPath=enceinte.shp\r\nName=Cimetiere\r\n\r\n"
            "[TatukGIS Layer2]\r\nPath=divisions.shp\r\nName=Divisions\r\n\r\n"
            "[TatukGIS Layer3]\r\nPath=plots.shp\r\nName=Emplacements\r\n");
    p.close();
    const QString db = dir + "/site.db";
    ado::Connection::createSqliteDatabase(db);
    ado::Connection c("Provider=SQLite;Data Source=" + db);
    c.open();
    c.execute("CREATE TABLE KM_DIV (TYPE TEXT, CODE TEXT, VALEUR TEXT, PARAM TEXT)");
    c.execute("CREATE TABLE APPLI (APPLI_AP TEXT, VERSION_PRG TEXT)");
    c.execute("INSERT INTO APPLI VALUES ('CIM', '02.09.00')");
    c.execute("INSERT INTO KM_DIV VALUES ('CONF_CARTO','CARTO_PROJET','" + dir +
              "/bench.ttkgp','')");
    c.execute(
        "INSERT INTO KM_DIV VALUES ('CONF_CARTO','FAM_SURF','TOMBE','Emplacements:NUM_EMPL')");
    c.execute("INSERT INTO KM_DIV VALUES ('CONF_CARTO','FAM_SURF','CIMETIERE','Cimetiere:CODE')");
    c.execute("INSERT INTO KM_DIV VALUES ('CONF_CARTO','FAM_SURF','DECOUP1','Divisions:CODE')");
    c.close();
    return "ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%" + db;
}

void BM_WholeRun(benchmark::State& state) {
    double copy = 0, fill = 0, plots = 0, read = 0, write = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        const QString param = makeBenchSite(tmp.path());
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(tmp.path());
        dialogs::ScriptedResponder boxes;
        dialogs::ScopedResponder r(&boxes);
        TMapsyncRun run;
        run.parameter = param;
        run.appFolder = tmp.path();
        QElapsedTimer t;
        qint64 atBegin = 0, atLayers = 0, atCopy = 0, atFill = 0, atSave = 0;
        run.afterStep = [&](const QString& step, Mapsync& w) {
            if (step == QLatin1String("move"))
                w.onStep = [&](const QString& s) {
                    if (s == QLatin1String("begin"))
                        atBegin = t.nsecsElapsed();
                    else if (s == QLatin1String("save"))
                        atSave = t.nsecsElapsed();
                    else if (s == QLatin1String("layers"))
                        atLayers = t.nsecsElapsed();
                    else if (s == QLatin1String("copy"))
                        atCopy = t.nsecsElapsed();
                    else if (s == QLatin1String("fill"))
                        atFill = t.nsecsElapsed();
                };
        };
        state.ResumeTiming();
        t.start();
        const int code = run.run();
        state.PauseTiming();
        QDir::setCurrent(cwd);
        if (code != exOk)
            state.SkipWithError("the run failed");
        copy += (atCopy - atLayers) / 1e9;
        fill += (atFill - atCopy) / 1e9;
        read += (atLayers - atBegin) / 1e9;
        write += (atSave - atFill) / 1e9;
        // reading the old layers, copying, writing the new ones: the work ogr2ogr does
        plots += (atLayers - atBegin + atCopy - atLayers + atSave - atFill) / 1e9;
        state.ResumeTiming();
    }
    state.counters["copy_s"] = benchmark::Counter(copy / state.iterations());
    state.counters["fill_s"] = benchmark::Counter(fill / state.iterations());
    state.counters["read_s"] = benchmark::Counter(read / state.iterations());
    state.counters["write_s"] = benchmark::Counter(write / state.iterations());
    state.counters["read_copy_write_s"] = benchmark::Counter(plots / state.iterations());
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// GDAL's own copy of the plots as PolygonZM (what "ogr2ogr -dim XYZM" does).
void BM_GdalTranslateXYZM(benchmark::State& state) {
    GDALAllRegister();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        GDALDatasetH src = GDALOpenEx((benchFolder() + "plots.shp").toUtf8().constData(),
                                      GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        char* args[] = {const_cast<char*>("-dim"), const_cast<char*>("XYZM"), nullptr};
        GDALVectorTranslateOptions* o = GDALVectorTranslateOptionsNew(args, nullptr);
        state.ResumeTiming();
        GDALDatasetH out = GDALVectorTranslate((tmp.path() + "/plots.shp").toUtf8().constData(),
                                               nullptr, 1, &src, o, nullptr);
        GDALClose(out);
        state.PauseTiming();
        GDALVectorTranslateOptionsFree(o);
        GDALClose(src);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GdalTranslateXYZM)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same work through the GIS layer: the bench plots read and written again as XYZM with their
// own three fields (the like-for-like figure beside GDAL's translation).
void BM_GisLayerReadWriteXYZM(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        state.ResumeTiming();
        gis::TGIS_LayerSHP src;
        src.Path = benchFolder() + "plots.shp";
        src.Open();
        gis::TGIS_LayerSHP out;
        out.Build(tmp.path() + "/plots.shp", gis::GisNoWorld(), gis::gisShapeTypePolygon,
                  gis::gisDimensionXYZM);
        for (const auto& f : src.Fields())
            out.AddField(f.Name, f.FieldType, f.Width, f.Decimal);
        for (const auto& sh : src.Items())
            out.AddShape(*sh, true);
        out.SaveData();
    }
}
BENCHMARK(BM_GisLayerReadWriteXYZM)->Unit(benchmark::kMillisecond)->Iterations(3);

// GDAL's SQLite-dialect join of every plot with the division it lies within.
void BM_GdalSqliteWithinJoin(benchmark::State& state) {
    GDALAllRegister();
    for (auto _ : state) {
        GDALDatasetH ds = GDALOpenEx(benchFolder().toUtf8().constData(), GDAL_OF_VECTOR, nullptr,
                                     nullptr, nullptr);
        OGRLayerH l =
            GDALDatasetExecuteSQL(ds,
                                  "SELECT p.NUM_EMPL, d.CODE FROM plots p JOIN divisions d "
                                  "ON ST_Within(p.geometry, d.geometry)",
                                  nullptr, "SQLITE");
        long n = 0;
        if (l) {
            while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
                ++n;
                OGR_F_Destroy(f);
            }
            GDALDatasetReleaseResultSet(ds, l);
        } else {
            state.SkipWithError("the SQLite dialect is not available");
        }
        GDALClose(ds);
        state.counters["rows"] = double(n);
    }
}
BENCHMARK(BM_GdalSqliteWithinJoin)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
