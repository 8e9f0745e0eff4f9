// ChargeCarto of the synthetic cemetery (50,000 plots, or the larger one --data names) to the
// first painted frame: plots joined on NUM_EMPL, divisions, an outline drawn round them, a
// SQLite database with one map row per plot.
// The cemetery's folder is found by the shared main (--data=FOLDER, else KALMORA_BENCH_DATA,
// else the one the build generated) before any benchmark runs; without it the program ends 2.
#include "BenchSupport.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisLayerVector.h"
#include "GisProject.h"
#include "GisViewerWnd.h"
#include "KalmoraTestSupport.h"
#include "MapdeckFixture.h"
#include "ULayerCarto.h"
#include "UQrvMainControl.h"
#include "WinMsg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

struct BenchSite {
    QTemporaryDir dir;
    QString project;
    QString connection;
};

// The map tables with one row per plot of the shapefile and the cemetery row.
void fillDatabase(QSqlDatabase& sql, const QString& kind, const QString& plotsPath) {
    mapdeck::fixture::createTables(sql, kind);
    gis::TGIS_LayerSHP plots;
    plots.Path = plotsPath;
    plots.Open();
    sql.transaction();
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, OCCUPATION) VALUES (?, ?, ?)"));
    int key = 0;
    for (gis::TGIS_Shape* p : plots.Loop()) {
        q.addBindValue(++key);
        q.addBindValue(p->GetField(QStringLiteral("NUM_EMPL")).toString());
        q.addBindValue(p->GetField(QStringLiteral("OCCUPATION")).toInt());
        q.exec();
    }
    QSqlQuery(sql).exec(QStringLiteral("INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, PLAN_A) VALUES ('COM', 'CIM', 'Cimetière', 'CIM1')"));
    sql.commit();
}

BenchSite& site() {
    static BenchSite s = [] {
        BenchSite b;
        const QDir d(b.dir.path());
        kalmora::bench::copyCemetery(d.path());
        gis::TGIS_LayerSHP divisions;
        divisions.Path = d.filePath(QStringLiteral("divisions.shp"));
        divisions.Open();
        gis::TGIS_Extent e = divisions.Extent();
        e = gis::GisExtent(e.XMin - 5, e.YMin - 5, e.XMax + 5, e.YMax + 5);
        gis::TGIS_LayerSHP outline;
        outline.Build(d.filePath(QStringLiteral("outline.shp")), e, gis::gisShapeTypePolygon,
                      gis::gisDimensionXY);
        outline.AddField(QStringLiteral("CODE_CIM"), gis::gisFieldTypeString, 20);
        gis::TGIS_Shape* shape = outline.CreateShape(gis::gisShapeTypePolygon);
        shape->AddPart();
        for (const gis::TGIS_Point& p : {gis::TGIS_Point{e.XMin, e.YMin}, {e.XMin, e.YMax},
                                         {e.XMax, e.YMax}, {e.XMax, e.YMin}, {e.XMin, e.YMin}})
            shape->AddPoint(p);
        shape->SetField(QStringLiteral("CODE_CIM"), QStringLiteral("CIM1"));
        outline.SaveData();

        gis::GisIniFile ini;
        const QString k = QStringLiteral("KALMORA");
        ini.writeString(k, QStringLiteral("VERSION_KALMORA"), QStringLiteral("04.03.000"));
        ini.writeString(k, QStringLiteral("NAME_EMPLACEMENT"), QStringLiteral("plots"));
        ini.writeString(k, QStringLiteral("FLD_EMPLACEMENT_ID_CARTO"), QStringLiteral("NUM_EMPL"));
        ini.writeString(k, QStringLiteral("NAME_DECOUP1"), QStringLiteral("outline"));
        ini.writeString(k, QStringLiteral("FLD_DECOUP1_NOM"), QStringLiteral("CODE_CIM"));
        ini.writeString(k, QStringLiteral("NAME_DECOUP2"), QStringLiteral("divisions"));
        ini.writeString(k, QStringLiteral("FLD_DECOUP2_NOM"), QStringLiteral("CODE"));
        const char* layers[][2] = {{"outline.shp", "outline"}, {"divisions.shp", "divisions"}, {"plots.shp", "plots"}};
        int n = 0;
        for (const auto& l : layers) {
            const QString section = gis::TGIS_Project::LayerSection(++n);
            ini.writeString(section, QStringLiteral("Path"), QString::fromLatin1(l[0]));
            ini.writeString(section, QStringLiteral("Name"), QString::fromLatin1(l[1]));
            ini.writeString(section, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
        }
        ini.writeString(gis::TGIS_Project::LayerSection(3), QStringLiteral("Area.Color"), QStringLiteral("$7ED18F"));
        b.project = d.filePath(QStringLiteral("bench.ttkgp"));
        ini.saveToFile(b.project);

        const QString db = d.filePath(QStringLiteral("bench.db"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            sql.setDatabaseName(db);
            sql.open();
            fillDatabase(sql, QStringLiteral("sqlite"), d.filePath(QStringLiteral("plots.shp")));
            sql.close();
        }
        QSqlDatabase::removeDatabase(name);
        b.connection = QStringLiteral("Provider%EGAL%SQLite%PV%Data Source%EGAL%") + db;
        return b;
    }();
    return s;
}

QApplication& application() {
    static int argc = 1;
    static char name[] = "mapdeck_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the database module's own statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The memory anchor: what a bare renderer keeps to draw the same plots filled by OCCUPATION
// with their numbers at hand (a ring of points, a class and a label text per plot), taken from
// an opened layer that is then dropped, and one draw of it on a 1920 x 1080 picture; the bytes
// kept are those its release gives back.
struct BareMap {
    double kept = 0; // bytes of heap
    double drawMs = 0;
};

// The heap in use, the blocks large enough to be mapped on their own included: whether a large
// array is mapped or taken from the heap's free room depends on what was freed before.
double heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

BareMap bareMap(const gis::TGIS_LayerSHP& source) {
    struct Plot {
        QPolygonF ring;
        QString label;
        quint8 occupation;
    };
    auto plots = std::make_unique<std::vector<Plot>>();
    {
        gis::TGIS_LayerSHP layer;
        layer.Path = source.Path;
        layer.Open();
        const int number = layer.FindField(QStringLiteral("NUM_EMPL"));
        const int occupation = layer.FindField(QStringLiteral("OCCUPATION"));
        plots->reserve(size_t(layer.GetShapeCount()));
        for (const auto& s : layer.Items()) {
            Plot p{{},
                   s->GetFieldAt(number).toString(),
                   quint8(std::clamp(s->GetFieldAt(occupation).toInt(), 0, 2))};
            p.ring.reserve(s->GetPartSize(0));
            for (int i = 0; i < s->GetPartSize(0); ++i) {
                const gis::TGIS_Point pt = s->GetPoint(0, i);
                p.ring << QPointF(pt.X, pt.Y);
            }
            plots->push_back(std::move(p));
        }
    }
    BareMap out;
    QRectF box;
    for (const Plot& p : *plots)
        box |= p.ring.boundingRect();
    const double k = std::min(1920 / box.width(), 1080 / box.height());
    const QColor colours[3] = {QColor(0x7E, 0xD1, 0x8F), QColor(0xE0, 0x40, 0x40),
                               QColor(0x40, 0x60, 0xE0)};
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setPen(QPen(Qt::black, 0));
    QPolygonF screen;
    for (const Plot& p : *plots) {
        painter.setBrush(colours[p.occupation]);
        screen.clear();
        for (const QPointF& v : p.ring)
            screen << QPointF((v.x() - box.left()) * k, 1080 - (v.y() - box.top()) * k);
        painter.drawPolygon(screen);
    }
    painter.end();
    out.drawMs = t.nsecsElapsed() / 1e6;
    benchmark::DoNotOptimize(frame.constBits());
    // What the plots hold is what their release gives back (whatever the layer left behind).
    const double held = heapInUse();
    plots.reset();
    out.kept = held - heapInUse();
    return out;
}

} // namespace

static void BM_ChargeCartoToFirstFrame(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    BenchSite& s = site();
    QDir::setCurrent(s.dir.path());
    QWidget host;
    host.resize(1920, 1080);
    host.show();
    const HWND handle = winmsg::RegisterWindow(&host);
    const QString params = QStringLiteral("ZAZ_PROJET=") + s.project +
                           QStringLiteral(";ZAZ_DSN_DataSource=") + s.connection;
    // What the first map loaded keeps: the heap in use once its first frame is painted, less the
    // heap before the control was made, per plot; and the plots' layer alone, read from its file.
    double kept = 0, plots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = heapInUse();
        state.ResumeTiming();
        mapdeck::TQrvMainControl control;
        control.CreateMainControl(handle, 0);
        control.SetSize(1920, 1080, 0, 0);
        if (!control.ChargeCarto(params)) {
            state.SkipWithError(control.errorMessageBuffer().toStdString().c_str());
            break;
        }
        const QImage frame = control.viewer()->Snapshot();
        benchmark::DoNotOptimize(frame.constBits());
        state.counters["layers"] = double(control.layers().size());
        state.PauseTiming();
        if (kept == 0)
            kept = heapInUse() - before;
        if (const mapdeck::QVLayerCarto* l = control.getLayerByType(0))
            if (l->getOriginalLayer())
                plots = double(l->getOriginalLayer()->GetShapeCount());
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
    if (plots > 0) {
        const double bare = heapInUse();
        gis::TGIS_LayerSHP shp;
        shp.Path = QDir(s.dir.path()).filePath(QStringLiteral("plots.shp"));
        shp.Open();
        state.counters["kept_MiB"] = kept / (1 << 20);
        state.counters["kept_B_per_plot"] = kept / plots;
        state.counters["shp_layer_B_per_plot"] = (heapInUse() - bare) / plots;
        const BareMap anchor = bareMap(shp);
        state.counters["anchor_kept_MiB"] = anchor.kept / (1 << 20);
        state.counters["anchor_draw_ms"] = anchor.drawMs;
        state.counters["kept_ratio_to_anchor"] = anchor.kept > 0 ? kept / anchor.kept : 0;
    }
}
BENCHMARK(BM_ChargeCartoToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// The same rows on a database of the throw-away PostgreSQL server (KALMORA_PG_* settings);
// empty when there is none.
QString postgresConnection() {
    static const QString connection = [] {
        const auto server = kalmora::test::postgresSettings();
        if (!server)
            return QString();
        const auto db = kalmora::test::createPostgresDatabase(*server, QStringLiteral("mapbench"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            sql.setHostName(db.host);
            sql.setPort(db.port);
            sql.setUserName(db.user);
            sql.setPassword(db.password);
            sql.setDatabaseName(db.database);
            if (!sql.open())
                return QString();
            fillDatabase(sql, QStringLiteral("postgres"), QDir(site().dir.path()).filePath(QStringLiteral("plots.shp")));
            sql.close();
        }
        QSqlDatabase::removeDatabase(name);
        return QStringLiteral("Provider%EGAL%PostgreSQL OLE DB Provider%PV%Data Source%EGAL%%1%PV%"
                              "Location%EGAL%%2%PV%Port%EGAL%%3%PV%User ID%EGAL%%4%PV%Password%EGAL%%5")
            .arg(db.host, db.database)
            .arg(db.port)
            .arg(db.user, db.password);
    }();
    return connection;
}

// A control loaded on the bench site in a 1920 x 1080 host, freed with the benchmark.
struct LoadedSite {
    QWidget host;
    mapdeck::TQrvMainControl control;
    bool loaded = false;
    explicit LoadedSite(const QString& connection = site().connection) {
        BenchSite& s = site();
        QDir::setCurrent(s.dir.path());
        host.resize(1920, 1080);
        host.show();
        control.CreateMainControl(winmsg::RegisterWindow(&host), 0);
        control.SetSize(1920, 1080, 0, 0);
        loaded = control.ChargeCarto(QStringLiteral("ZAZ_PROJET=") + s.project +
                                     QStringLiteral(";ZAZ_DSN_DataSource=") + connection);
    }
};

} // namespace

// The anchor: the same 50,000 plots read from the shapefile and filled in three class colours
// (by their OCCUPATION) on a 1920 x 1080 picture, with no database and no map control. Mean
// of three draws, measured once per run.
double bareDrawMs() {
    static const double ms = [] {
        const QString path = QDir(site().dir.path()).filePath(QStringLiteral("plots.shp"));
        const QColor colours[3] = {QColor(0x7E, 0xD1, 0x8F), QColor(0xE0, 0x40, 0x40),
                                   QColor(0x40, 0x60, 0xE0)};
        const int runs = 3;
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < runs; ++r) {
            gis::TGIS_LayerSHP plots;
            plots.Path = path;
            plots.Open();
            const gis::TGIS_Extent e = plots.Extent();
            QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::white);
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            const double k = std::min(1920 / (e.XMax - e.XMin), 1080 / (e.YMax - e.YMin));
            const int occupationAt = plots.FindField(QStringLiteral("OCCUPATION"));
            QPolygonF ring;
            for (gis::TGIS_Shape* s : plots.Loop()) {
                const int c = std::clamp(s->GetFieldAt(occupationAt).toInt(), 0, 2);
                p.setBrush(colours[c]);
                p.setPen(QPen(Qt::black, 0));
                for (int part = 0; part < s->GetNumParts(); ++part) {
                    ring.clear();
                    for (int i = 0; i < s->GetPartSize(part); ++i) {
                        const gis::TGIS_Point pt = s->GetPoint(part, i);
                        ring << QPointF((pt.X - e.XMin) * k, 1080 - (pt.Y - e.YMin) * k);
                    }
                    p.drawPolygon(ring);
                }
            }
            p.end();
            benchmark::DoNotOptimize(frame.constBits());
        }
        return t.nsecsElapsed() / 1e6 / runs;
    }();
    return ms;
}

// A theme change with the whole cemetery in view: the theme's symbology over the kept join and
// the repaint; after a notice naming no rows, also the join of every plot and the division
// counters; after a notice naming the plot it changed, that plot's row and its division's.
enum class Notice { none, unnamed, onePlot, removedAndAdded };

// The host's own write on the bench database (SQLite) before its notice.
void hostWrites(const QString& connection, const QString& sql) {
    const QString file = connection.section(QStringLiteral("Data Source%EGAL%"), 1);
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open())
            QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

static void themeChange(benchmark::State& state, const QString& connection,
                        Notice notice = Notice::none) {
    LoadedSite site(connection);
    mapdeck::TQrvMainControl* control = &site.control;
    if (!site.loaded) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    control->viewer()->FullExtent();
    QString firstPlot; // the plot of CLE_EMPL 1
    if (const mapdeck::QVLayerCarto* plots = control->getLayerByType(0))
        if (plots->getOriginalLayer())
            for (gis::TGIS_Shape* p : plots->getOriginalLayer()->Loop()) {
                firstPlot = p->GetField(QStringLiteral("NUM_EMPL")).toString();
                break;
            }
    int theme = 0;
    const double anchor = bareDrawMs();
    qint64 spent = 0; // the host's writes left out
    int n = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        QElapsedTimer t;
        if (notice == Notice::onePlot || notice == Notice::removedAndAdded) {
            state.PauseTiming();
            hostWrites(connection,
                       notice == Notice::onePlot
                           ? QStringLiteral("UPDATE KM_CARTO_EMPL SET OCCUPATION = %1 WHERE "
                                            "CLE_EMPL = 1").arg(round % 3)
                       : round % 2 ? QStringLiteral("DELETE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1")
                                   : QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, "
                                                    "ID_CARTO_EMPL, OCCUPATION) VALUES (1, '%1', 1)")
                                         .arg(firstPlot));
            state.ResumeTiming();
        }
        t.start();
        if (notice == Notice::unnamed) {
            control->refreshMap();
        } else if (notice != Notice::none) {
            control->refreshLocations({firstPlot});
        }
        control->changeTheme(theme);
        theme = theme == 0 ? 2 : 0;
        const QImage frame = control->viewer()->Snapshot();
        benchmark::DoNotOptimize(frame.constBits());
        spent += t.nsecsElapsed();
        ++n;
    }
    if (n > 0) {
        const double ours = spent / 1e6 / n;
        state.counters["ours_ms"] = ours;
        state.counters["bare_draw_ms"] = anchor;
        state.counters["ratio"] = ours / anchor;
    }
}

static void BM_ThemeChangeWholeCemetery(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    themeChange(state, site().connection);
}
BENCHMARK(BM_ThemeChangeWholeCemetery)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ThemeChangeAfterADataNotice(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    themeChange(state, site().connection, Notice::unnamed);
    state.SetLabel("refreshMap: no rows named, the view read again");
}
BENCHMARK(BM_ThemeChangeAfterADataNotice)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ThemeChangeAfterANoticeOfOnePlot(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    themeChange(state, site().connection, Notice::onePlot);
}
BENCHMARK(BM_ThemeChangeAfterANoticeOfOnePlot)->Unit(benchmark::kMillisecond)->Iterations(4);

static void BM_ThemeChangeAfterAPlotRemovedOrAdded(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    themeChange(state, site().connection, Notice::removedAndAdded);
}
BENCHMARK(BM_ThemeChangeAfterAPlotRemovedOrAdded)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same on PostgreSQL, when the throw-away server runs (scripts/lib/servers.sh).
static void BM_ThemeChangeWholeCemeteryPostgres(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    const QString connection = postgresConnection();
    if (connection.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (KALMORA_PG_* settings)");
        return;
    }
    themeChange(state, connection);
}
BENCHMARK(BM_ThemeChangeWholeCemeteryPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rebuild and repaint after a pan at working zoom (about a 25th of the site in view),
// plot numbers as labels.
static void BM_RepaintAfterPanWithLabels(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    LoadedSite site;
    mapdeck::TQrvMainControl* control = &site.control;
    if (!site.loaded) {
        state.SkipWithError("ChargeCarto failed");
        return;
    }
    gis::TGIS_ViewerWnd* viewer = control->viewer();
    viewer->FullExtent();
    const gis::TGIS_Extent all = viewer->VisibleExtent();
    const double w = (all.XMax - all.XMin) / 5, h = (all.YMax - all.YMin) / 5;
    viewer->SetVisibleExtent({all.XMin + 2 * w, all.YMin + 2 * h, all.XMin + 3 * w, all.YMin + 3 * h});
    control->setLabelMode(3);
    double shift = 0;
    for (auto _ : state) {
        shift = shift > 0 ? -w / 10 : w / 10;
        const gis::TGIS_Extent e = viewer->VisibleExtent();
        viewer->SetVisibleExtent({e.XMin + shift, e.YMin, e.XMax + shift, e.YMax});
        control->GISExtentChange();
        const QImage frame = viewer->Snapshot();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_RepaintAfterPanWithLabels)->Unit(benchmark::kMillisecond)->Iterations(5);
