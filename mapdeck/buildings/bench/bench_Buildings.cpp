// 300 vault buildings of 40 cells (12,000 cells): buildings computed and ID_BATI written, on
// SQLite and, when the throw-away server runs, PostgreSQL on loopback and over the benchmarks'
// link, beside SQLite's time of the same process (each pass and the first, whose links are all
// new). A wall of 600 cells exported to a 4,000-pixel JPEG, beside ImageMagick's Lanczos resize
// of the same picture in the same run.
#include "BenchLink.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "KalmoraTestSupport.h"
#include "MapdeckFixture.h"
#include "UBuildingManager.h"
#include "UPanelEnfeu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <optional>

using namespace mapdeck;

namespace {

// Times two kinds of work. The database benchmarks build an in-memory site, copy its location ids
// into a new database over a short-lived Qt connection, then let a building manager compute and
// update through its own connection string. The SQLite benchmark leaves its times in a
// process-wide variable that the PostgreSQL ones read, so it has to be registered, and so run,
// before them. The wall benchmark fills a panel, times its exports inside the benchmark loop, and
// times the external program afterwards in a plain loop.
constexpr int kBuildings = 300, kCells = 40;

// QApplication keeps references to argc and argv, so both are static and outlive the call. The
// instance is created on the first call and later calls return the same one.
QApplication& app() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& instance = *new QApplication(argc, argv);
    return instance;
}

gis::TGIS_Shape* rect(gis::TGIS_LayerVector& layer, const QString& id, double x0, double y0, double x1, double y1,
                      double z) {
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
    s->AddPart();
    // Five points for four corners: the first is repeated to close the ring. The first element
    // names std::pair and so fixes the type of the bare braces after it.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
        s->AddPoint3D(x, y, z, 1);
    s->SetField("ID_CARTO", id);
    return s;
}

// The manager in run() receives pointers to these layers, so the Site must outlive it. The
// temporary folder, and a SQLite file in it, goes with the Site.
struct Site {
    QTemporaryDir dir;
    gis::TGIS_LayerVector buildings, locations, cells;
    Site() {
        for (gis::TGIS_LayerVector* l : {&buildings, &locations, &cells})
            l->AddField("ID_CARTO", gis::gisFieldTypeString, 50);
        for (int b = 0; b < kBuildings; ++b) {
            // Twenty buildings a row at a pitch of 30: building 45 has its corner at x = 150, y =
            // 60 and covers 150 to 170 by 60 to 64, so outlines never touch.
            const double x = (b % 20) * 30.0, y = (b / 20) * 30.0;
            rect(buildings, QStringLiteral("BAT%1").arg(b), x, y, x + 20, y + 4, 0);
            // Ten cells a level, the level stored as z. Cell 37 is column 7 of level 3, from x +
            // 13.6 to x + 15.1; the last column ends at x + 18.7, inside the 20-wide outline.
            for (int c = 0; c < kCells; ++c)
                rect(locations, QStringLiteral("BAT%1/%2").arg(b).arg(c), x + 1 + (c % 10) * 1.8, y + 1,
                     x + 2.5 + (c % 10) * 1.8, y + 3, c / 10);
        }
    }
    void fillRows(QSqlDatabase& db) {
        // One transaction for all 12,000 rows, which spares a commit per insert. ID_BATI starts
        // empty, so the timed update has every link to write.
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_BATI) VALUES (?, ?, '')");
        int key = 1;
        for (const auto& s : locations.Items()) {
            q.addBindValue(key++);
            q.addBindValue(s->GetField("ID_CARTO"));
            q.exec();
        }
        db.commit();
    }
    // Milliseconds of one calculation and update, the first (the links all new) apart.
    struct Times {
        // The mean includes the first pass: passes of 90, 30 and 30 ms give first = 90 and each =
        // 50.
        double first = 0, each = 0;
    };
    Times run(benchmark::State& state, const QString& connection) {
        // Built once, outside the loop, so the passes after the first work with the same manager
        // and a database already updated.
        TBuildingManager manager;
        TBuildingManager::Layers layers;
        layers.buildings = &buildings;
        layers.buildingJoin = layers.locationJoin = "ID_CARTO";
        layers.locations = &locations;
        layers.cells = &cells;
        manager.setLayers(layers);
        manager.setConnection(connection, "");
        Times t;
        int runs = 0;
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            manager.calculateBuildings(nullptr);
            if (!manager.updateDataBase())
                state.SkipWithError("update failed");
            const double ms = clock.nsecsElapsed() / 1e6;
            if (runs++ == 0)
                t.first = ms;
            t.each += ms;
        }
        t.each = runs ? t.each / runs : 0;
        state.counters["first_ms"] = t.first;
        return t;
    }
};

// The SQLite run comes first: its times are the anchor of the PostgreSQL run's ratios.
Site::Times sqliteTimes;

void BM_CalculateAndUpdate_Sqlite(benchmark::State& state) {
    Site site;
    const QString path = site.dir.filePath("base.sqlite"), name = QUuid::createUuid().toString();
    {
        // The inner block destroys this handle before removeDatabase is called; Qt warns that the
        // connection is still in use if a handle remains.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.open();
        fixture::createTables(db, "sqlite", false);
        site.fillRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The benchmark library may call this function several times while it settles the iteration
    // count; each call has a new site, and the last call's times stay.
    sqliteTimes = site.run(state, "Provider=SQLite;Data Source=" + path);
}
BENCHMARK(BM_CalculateAndUpdate_Sqlite)->Unit(benchmark::kMillisecond);

// The site is filled on loopback; with `overLink` its calculation and update then go through the
// benchmarks' link, as a station in another room would.
void calculateAndUpdateOnPostgres(benchmark::State& state, bool overLink) {
    const auto server = kalmora::test::postgresSettings();
    if (!server) {
        state.SkipWithError("PostgreSQL not started");
        return;
    }
    const auto s = kalmora::test::createPostgresDatabase(*server, "batibench");
    Site site;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        db.open();
        fixture::createTables(db, "postgres", false);
        site.fillRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Declared at function level so that the link stays up for the whole of site.run; without
    // overLink it stays empty and the server is reached directly.
    std::optional<kalmora::bench::Link> link;
    QString host = s.host;
    int port = s.port;
    if (overLink) {
        link.emplace();
        host = QStringLiteral("127.0.0.1");
        port = link->port();
    }
    // The counter is read before and after, so round_trips is the total over all passes of this
    // run, not a figure per pass.
    const quint64 tripsBefore = kalmora::bench::linkRoundTrips();
    // Each arg call fills the lowest markers left, so the order matters: host and database, then
    // port, then user and password.
    const Site::Times t = site.run(
        state,
        QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3;"
                       "User ID=%4;Password=%5")
            .arg(host, s.database)
            .arg(port)
            .arg(s.user, s.password));
    const QByteArray where = overLink ? " " + kalmora::bench::linkLabel().toUtf8() : QByteArray();
    if (overLink)
        state.counters["round_trips"] = double(kalmora::bench::linkRoundTrips() - tripsBefore);
    // Both times are still zero when the SQLite benchmark was filtered out; the ratios are then
    // left out instead of dividing by zero.
    if (sqliteTimes.each > 0 && sqliteTimes.first > 0) {
        state.counters["ratio_to_sqlite"] = t.each / sqliteTimes.each;
        state.counters["first_ratio_to_sqlite"] = t.first / sqliteTimes.first;
        std::fprintf(
            stderr,
            "calculate and update%s: PostgreSQL %.1f ms, SQLite %.1f ms, ratio %.2f; first pass "
            "PostgreSQL %.1f ms, SQLite %.1f ms, ratio %.2f\n",
            where.constData(), t.each, sqliteTimes.each, t.each / sqliteTimes.each, t.first,
            sqliteTimes.first, t.first / sqliteTimes.first);
    }
}

void BM_CalculateAndUpdate_Postgres(benchmark::State& state) {
    calculateAndUpdateOnPostgres(state, false);
}
BENCHMARK(BM_CalculateAndUpdate_Postgres)->Unit(benchmark::kMillisecond);

void BM_CalculateAndUpdate_PostgresOverLink(benchmark::State& state) {
    calculateAndUpdateOnPostgres(state, true);
}
BENCHMARK(BM_CalculateAndUpdate_PostgresOverLink)->Unit(benchmark::kMillisecond);

// 600 cells: two sides of 3 levels of 100 cells, exported 4,000 pixels wide.
void BM_WallExport4000(benchmark::State& state) {
    // A QWidget cannot be constructed without a QApplication, so this comes before the panel.
    app();
    TPanelEnfeu panel;
    panel.initFormEnfeu("0");
    for (const char* name : {"Nord", "Sud"}) {
        TEnfeuSide* side = panel.AddSide(name);
        for (int level = 0; level < 3; ++level)
            for (int i = 0; i < 100; ++i)
                side->Add(QStringLiteral("%1-%2-%3").arg(name).arg(level).arg(i), level, QString::number(i),
                          QColor::fromHsv((i * 7) % 360, 160, 220), btDefault, true);
    }
    panel.SetZoom(0.5);
    QTemporaryDir dir;
    // The -1 stays as the reported imagemagick_ms when no conversion succeeded.
    qint64 ours = 0, magick = -1;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!panel.ExportToFile(dir.filePath("mur.jpg"), 4000, 0))
            state.SkipWithError("export failed");
        ours += t.elapsed();
        ++runs;
    }
    // The same picture through ImageMagick, as many times, for comparison: the Debian program
    // itself, not a wrapper that may come first on the path.
    panel.ExportToFile(dir.filePath("source.bmp"), panel.width(), 0);
    QString program;
    // The first executable candidate wins; otherwise the bare name is looked up on the path.
    for (const QString& candidate : {QStringLiteral("/usr/bin/convert-im6.q16"), QStringLiteral("/usr/bin/convert")})
        if (QFileInfo(candidate).isExecutable()) {
            program = candidate;
            break;
        }
    if (program.isEmpty())
        program = QStringLiteral("convert");
    qint64 magickTotal = 0;
    int magickRuns = 0;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        QElapsedTimer t;
        t.start();
        // Blocks until the program ends, so its start-up, reading and writing count in the time. A
        // non-zero result, also returned when it cannot start, ends the loop and keeps the passes
        // already timed.
        if (QProcess::execute(program, {dir.filePath("source.bmp"), "-filter", "Lanczos", "-resize", "4000x",
                                        dir.filePath("magick.jpg")}) != 0)
            break;
        magickTotal += t.elapsed();
        ++magickRuns;
    }
    if (magickRuns)
        magick = magickTotal / magickRuns;
    state.counters["ours_ms"] = runs ? double(ours) / runs : 0;
    state.counters["imagemagick_ms"] = double(magick);
    // Zero means no comparison. With 900 ms over 3 exports and a 600 ms conversion, it is 0.5.
    state.counters["ours_over_imagemagick"] = magick > 0 && runs ? double(ours) / runs / double(magick) : 0;
    // Widths are read back from the written files; a picture that cannot be loaded gives 0.
    state.counters["ours_width"] = QImage(dir.filePath("mur.jpg")).width();
    state.counters["imagemagick_width"] = QImage(dir.filePath("magick.jpg")).width();
}
// A fixed count skips the library's calibration, so the slow export runs three times and the
// conversion loop matches it.
BENCHMARK(BM_WallExport4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
