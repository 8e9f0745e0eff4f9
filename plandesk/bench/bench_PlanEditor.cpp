// Plan editor figures on the synthetic 50,000-plot cemetery: one frame of a vertex drag with
// snapping to the plot layer, about 2,000 plots in view (expected under 16 ms); and loadMap up
// to the first painted frame, working copies of the plan layers made (expected under 2 s),
// beside ogr2ogr copying the same two layers in the same run.
//
// The cemetery's folder comes from the benchmarks' shared lookup: --data=FOLDER, else
// KALMORA_BENCH_DATA, else the one the build generated.
#include "AdoConnection.h"
#include "BenchSupport.h"
#include "GisLayerSHP.h"
#include "GisViewerWnd.h"
#include "UMainApplication.h"
#include "UPlanEditor.h"
#include "WinMsg.h"

#include <QApplication>
#include <gdal.h>
#include <gdal_utils.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plandesk;

namespace {

// A copy of the bench layers with a project naming them and a settings base naming the project.
struct BenchSite {
    // The folder and all it holds are deleted when the site is destroyed, so project and
    // connection, which point into it, are good only while the BenchSite lives.
    QTemporaryDir dir;
    QString project, connection;
    BenchSite() {
        kalmora::bench::copyCemetery(dir.path());
        project = dir.filePath(QStringLiteral("plan.ttkgp"));
        QFile p(project);
        p.open(QIODevice::WriteOnly);
        // Each file is named twice: in a layer section to be shown, and under KALMORA to give its
        // role and the field that names its shapes. Renaming a shapefile means changing both
        // places.
        p.write("[TatukGIS Layer1]\nPath=divisions.shp\nName=Divisions\n\n[TatukGIS Layer2]\nPath=plots.shp\n"
                "Name=Emplacements\n\n[KALMORA]\nPATH_DECOUP1=divisions.shp\nFLD_DECOUP1_NOM=CODE\n"
                "PATH_EMPLACEMENT=plots.shp\nFLD_EMPLACEMENT_NOM_EMPL=NUM_EMPL\n");
        p.close();
        // Opening for writing and closing leaves a file of zero bytes, which SQLite takes as an
        // empty database ready for the CREATE TABLE statements.
        QFile db(dir.filePath(QStringLiteral("site.db")));
        db.open(QIODevice::WriteOnly);
        db.close();
        connection = QStringLiteral("Provider=SQLite;Data Source=") + db.fileName();
        ado::Connection c(connection);
        c.open();
        c.execute(QStringLiteral("CREATE TABLE KM_DIV (TYPE TEXT, CODE TEXT, VALEUR TEXT)"));
        c.execute(QStringLiteral("CREATE TABLE KM_ADR (MNEMO_A TEXT, FAM_A TEXT, NOM_A TEXT, PLAN_A TEXT)"));
        c.execute(QStringLiteral("INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'CARTO_PROJET', '%1')").arg(project));
    }
    // The outer string separates its pairs with = and ;, so those signs inside the nested
    // connection string are replaced first. "Provider=SQLite;Data Source=/tmp/x/site.db" becomes
    // "Provider%EGAL%SQLite%PV%Data Source%EGAL%/tmp/x/site.db", which can be put after
    // ZAZ_DSN_DataSource= without being cut.
    QString configuration() const {
        QString t = connection;
        t.replace(QStringLiteral("="), QStringLiteral("%EGAL%")).replace(QStringLiteral(";"), QStringLiteral("%PV%"));
        return QStringLiteral("ZAZ_DSN_DataSource=") + t + QStringLiteral(";ZAZ_CURRENT_USER=BANC");
    }
};

void BM_VertexDragFrameWithSnapping(benchmark::State& state) {
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(1000, 700);
    // Declared before the editor, and so destroyed after it: the editor receives this layer and
    // one of its shapes as plain pointers.
    auto plots = std::make_shared<gis::TGIS_LayerSHP>();
    plots->Path = QDir(kalmora::bench::cemeteryFolder()).filePath(QStringLiteral("plots.shp"));
    plots->Open();
    viewer.Add(plots);
    const gis::TGIS_Extent all = plots->Extent();
    // A window of 140 by 90 map units, counted from the south-west corner of the layer. On 1000 by
    // 700 pixels the width is the tighter side, at about 7 pixels a unit.
    const gis::TGIS_Extent view{all.XMin + 300, all.YMin + 150, all.XMin + 440, all.YMin + 240};
    viewer.SetVisibleExtent(view);
    int inView = int(plots->Loop(view).size());
    gis::TGIS_Shape* edited = plots->Loop(view).at(inView / 2);
    TPlanEditor editor(&viewer);
    editor.setSnapLayer(plots.get(), -10);
    editor.editShape(edited);
    // Read before the drag starts, so that each target is measured from a fixed point and not from
    // wherever the last snap left the vertex.
    const gis::TGIS_Point v0 = editor.point(0);
    editor.beginDrag(0);
    int i = 0;
    for (auto _ : state) {
        // The mouse wanders around the vertex; each move snaps, redraws the outline and the
        // viewer paints a whole frame.
        const double d = (i++ % 20) * 0.05;
        // d goes 0, 0.05, up to 0.95, then back to 0 on the 21st frame, so consecutive frames have
        // different targets and the 30 iterations make one and a half rounds.
        editor.dragTo({v0.X + d, v0.Y + d});
        QImage frame = viewer.Snapshot();
        benchmark::DoNotOptimize(frame.constBits());
    }
    editor.endDrag();
    state.counters["emplacements_visibles"] = inView;
}
BENCHMARK(BM_VertexDragFrameWithSnapping)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same frame painted from the layers, as a repaint without the frozen picture costs.
void BM_FullRepaintOfTheSameView(benchmark::State& state) {
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(1000, 700);
    auto plots = std::make_shared<gis::TGIS_LayerSHP>();
    plots->Path = QDir(kalmora::bench::cemeteryFolder()).filePath(QStringLiteral("plots.shp"));
    plots->Open();
    viewer.Add(plots);
    const gis::TGIS_Extent all = plots->Extent();
    // Must stay the same rectangle, in a window of the same size, as in the drag benchmark, or the
    // two times can no longer be compared.
    viewer.SetVisibleExtent({all.XMin + 300, all.YMin + 150, all.XMin + 440, all.YMin + 240});
    for (auto _ : state) {
        QImage frame = viewer.Snapshot();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FullRepaintOfTheSameView)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_LoadMapToFirstFrame(benchmark::State& state) {
    BenchSite site;
    QWidget host;
    host.resize(1000, 700);
    host.show();
    const HWND parent = winmsg::RegisterWindow(&host);
    // Answers 0 to every message the plan sends. It is registered once for all iterations and
    // removed after the last plan has been destroyed.
    const HWND sink = winmsg::RegisterSink([](UINT, WPARAM, LPARAM) { return LRESULT(0); });
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the site back as it was before the first load, off the clock. With the folder left
        // by an earlier iteration in place, later loads would not do the same work as the first.
        QDir(site.dir.filePath(QStringLiteral("Edition"))).removeRecursively();
        QFile(site.dir.filePath(QStringLiteral("site.db"))).exists();
        {
            // A lock row left by the previous iteration would stand in the way of the next load.
            // The inner block destroys this connection before the new plan is built.
            ado::Connection c(site.connection);
            c.open();
            c.execute(QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'LOCK'"));
        }
        auto plan = std::make_unique<TKalmoraPlan>();
        TKalmoraPlan::setInstance(plan.get());
        plan->initMap(parent, sink, true);
        plan->SetSize(1000, 700, 0, 0);
        state.ResumeTiming();
        if (!plan->loadMap(site.configuration()))
            state.SkipWithError("loadMap refusé");
        // grab() paints the widget at once, without waiting for the event loop, so the first frame
        // falls inside the measured time.
        QImage frame = plan->viewer()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        // The instance pointer stays set while the destructor runs and is cleared straight after,
        // so it does not dangle until the next iteration.
        plan.reset();
        TKalmoraPlan::setInstance(nullptr);
        state.ResumeTiming();
    }
    winmsg::UnregisterWindow(sink);
}
BENCHMARK(BM_LoadMapToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ogr2ogrCopiesThePlanLayers(benchmark::State& state) {
    // ogr2ogr itself when installed, else the same translation through the library it runs on.
    QTemporaryDir out;
    // execute() returns a negative value when the program cannot be started, so only an exit code
    // of 0 selects the tool.
    const bool tool = QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("--version")}) == 0;
    GDALAllRegister();
    for (auto _ : state) {
        for (const char* f : {"plots", "divisions"}) {
            const QString target = out.filePath(QString::fromLatin1(f) + QStringLiteral(".shp"));
            const QString source = QDir(kalmora::bench::cemeteryFolder()).filePath(QString::fromLatin1(f) + QStringLiteral(".shp"));
            // Removes the previous iteration's output, since ogr2ogr does not write over an
            // existing layer unless told to.
            for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
                QFile::remove(out.filePath(QString::fromLatin1(f) + QString::fromLatin1(ext)));
            if (tool) {
                QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), target, source});
                continue;
            }
            GDALDatasetH src = GDALOpenEx(source.toLocal8Bit().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
            char* argv[] = {const_cast<char*>("-f"), const_cast<char*>("ESRI Shapefile"), nullptr};
            GDALVectorTranslateOptions* o = GDALVectorTranslateOptionsNew(argv, nullptr);
            // With a name and no destination handle, GDAL creates the dataset and the caller owns
            // it. Closing it writes out what is still buffered, so the close belongs to the copy
            // being timed.
            GDALDatasetH dst = GDALVectorTranslate(target.toLocal8Bit().constData(), nullptr, 1, &src, o, nullptr);
            GDALVectorTranslateOptionsFree(o);
            if (dst)
                GDALClose(dst);
            GDALClose(src);
        }
    }
    // Tool times include starting a process for each layer and library times do not, so the label
    // has to go with the figure.
    state.SetLabel(tool ? "ogr2ogr" : "GDALVectorTranslate (ogr2ogr absent)");
}
BENCHMARK(BM_Ogr2ogrCopiesThePlanLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // A status means the run ends here with that exit code; an empty one lets the benchmarks go
    // on.
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::cemetery))
        return *status;
    // Qt picks its platform when the application object is built, so the variable has to be set
    // before that. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
