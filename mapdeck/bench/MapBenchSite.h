// The 50,000-plot synthetic cemetery of the benchmarks, loaded once per run into a control of
// a 1920 x 1080 host window (offscreen). The cemetery's folder is found by the shared main
// (--data=FOLDER, else KALMORA_BENCH_DATA, else the one the build generated) before any
// benchmark runs; without it the program ends with 2.
#pragma once

#include "BenchSupport.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisLayerVector.h"
#include "GisProject.h"
#include "GisViewerWnd.h"
#include "MapdeckFixture.h"
#include "UQrvMainControl.h"
#include "WinMsg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace mapdeck::bench {

// Prepares one temporary map site and one loaded map control that the benchmarks share. site()
// copies the cemetery, adds an outline layer, a project file and a SQLite database, and keeps the
// project path and connection string. loaded() starts the application, calls site() and loads the
// control from those two values. Both build their object on the first call and return the same one
// afterwards, so what one benchmark changes is seen by the next.
struct BenchSite {
    QTemporaryDir dir;
    QString project;
    QString connection;
};

inline BenchSite& site() {
    static BenchSite s = [] {
        BenchSite b;
        const QDir d(b.dir.path());
        // Has to come first: the divisions and plots files opened below are read from this folder.
        kalmora::bench::copyCemetery(d.path());
        gis::TGIS_LayerSHP divisions;
        divisions.Path = d.filePath(QStringLiteral("divisions.shp"));
        divisions.Open();
        gis::TGIS_Extent e = divisions.Extent();
        // Widens the box by 5 map units on each side, so the outline encloses the divisions with a
        // margin: 0 to 100 would become -5 to 105.
        e = gis::GisExtent(e.XMin - 5, e.YMin - 5, e.XMax + 5, e.YMax + 5);
        gis::TGIS_LayerSHP outline;
        outline.Build(d.filePath(QStringLiteral("outline.shp")), e, gis::gisShapeTypePolygon,
                      gis::gisDimensionXY);
        outline.AddField(QStringLiteral("CODE_CIM"), gis::gisFieldTypeString, 20);
        gis::TGIS_Shape* shape = outline.CreateShape(gis::gisShapeTypePolygon);
        shape->AddPart();
        // The ring runs clockwise, as shapefiles expect of an outer ring, and repeats its first
        // point to close.
        for (const gis::TGIS_Point& p : {gis::TGIS_Point{e.XMin, e.YMin},
                                         {e.XMin, e.YMax},
                                         {e.XMax, e.YMax},
                                         {e.XMax, e.YMin},
                                         {e.XMin, e.YMin}})
            shape->AddPoint(p);
        // The same code is stored as PLAN_A in the KM_ADR row below; keep the two equal.
        shape->SetField(QStringLiteral("CODE_CIM"), QStringLiteral("CIM1"));
        outline.SaveData();

        gis::GisIniFile ini;
        const QString k = QStringLiteral("KALMORA");
        ini.writeString(k, QStringLiteral("VERSION_KALMORA"), QStringLiteral("04.03.000"));
        // The NAME_ values must match the layer names written in the loop below, and the FLD_
        // values name fields of those layers.
        ini.writeString(k, QStringLiteral("NAME_EMPLACEMENT"), QStringLiteral("plots"));
        ini.writeString(k, QStringLiteral("FLD_EMPLACEMENT_ID_CARTO"), QStringLiteral("NUM_EMPL"));
        ini.writeString(k, QStringLiteral("NAME_DECOUP1"), QStringLiteral("outline"));
        ini.writeString(k, QStringLiteral("FLD_DECOUP1_NOM"), QStringLiteral("CODE_CIM"));
        ini.writeString(k, QStringLiteral("NAME_DECOUP2"), QStringLiteral("divisions"));
        ini.writeString(k, QStringLiteral("FLD_DECOUP2_NOM"), QStringLiteral("CODE"));
        // The order fixes the section numbers, which start at 1. Plots come third, and the
        // Area.Color entry below relies on that.
        const char* layers[][2] = {
            {"outline.shp", "outline"}, {"divisions.shp", "divisions"}, {"plots.shp", "plots"}};
        int n = 0;
        for (const auto& l : layers) {
            const QString section = gis::TGIS_Project::LayerSection(++n);
            ini.writeString(section, QStringLiteral("Path"), QString::fromLatin1(l[0]));
            ini.writeString(section, QStringLiteral("Name"), QString::fromLatin1(l[1]));
            ini.writeString(section, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
        }
        ini.writeString(gis::TGIS_Project::LayerSection(3), QStringLiteral("Area.Color"),
                        QStringLiteral("$7ED18F"));
        b.project = d.filePath(QStringLiteral("bench.ttkgp"));
        ini.saveToFile(b.project);

        const QString db = d.filePath(QStringLiteral("bench.db"));
        // Qt keeps connections in a registry by name, so a fresh name cannot replace one already
        // in use.
        const QString name = QUuid::createUuid().toString();
        {
            // The connection and its queries live in this inner block because they must be gone
            // before removeDatabase is called.
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            sql.setDatabaseName(db);
            sql.open();
            mapdeck::fixture::createTables(sql, QStringLiteral("sqlite"));
            gis::TGIS_LayerSHP plots;
            plots.Path = d.filePath(QStringLiteral("plots.shp"));
            plots.Open();
            // One transaction for all the rows; otherwise SQLite would commit each insert
            // separately, which is very slow for 50,000 plots.
            sql.transaction();
            QSqlQuery q(sql);
            q.prepare(QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, "
                                     "OCCUPATION) VALUES (?, ?, ?)"));
            int key = 0;
            for (gis::TGIS_Shape* p : plots.Loop()) {
                // Keys start at 1 and follow the order of the shapefile, so its first plot gets
                // CLE_EMPL 1.
                q.addBindValue(++key);
                q.addBindValue(p->GetField(QStringLiteral("NUM_EMPL")).toString());
                q.addBindValue(p->GetField(QStringLiteral("OCCUPATION")).toInt());
                q.exec();
            }
            QSqlQuery(sql).exec(QStringLiteral("INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, PLAN_A) "
                                               "VALUES ('COM', 'CIM', 'Cimetière', 'CIM1')"));
            sql.commit();
            sql.close();
        }
        QSqlDatabase::removeDatabase(name);
        // %EGAL% and %PV% take the place of = and ; here, because loaded() puts this value in a
        // list that uses those signs itself.
        b.connection = QStringLiteral("Provider%EGAL%SQLite%PV%Data Source%EGAL%") + db;
        return b;
    }();
    return s;
}

inline QApplication& application() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "mapdeck_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the database module's own statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct Loaded {
    QWidget host;
    HWND handle = 0, sink = 0;
    // Both counters are raised by the sink that loaded() registers.
    int selections = 0;
    int workNotices = 0; // 7037
    // The gesture clock reads this field, so time stands still until a benchmark changes it.
    qint64 now = 36000000;
    mapdeck::TQrvMainControl control;
    bool ok = false;
};

// One loaded control for every benchmark of the run.
inline Loaded& loaded() {
    static Loaded* l = [] {
        // Must be set before the application is created, since Qt picks its platform plugin then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application();
        BenchSite& s = site();
        // This applies to the whole process: relative paths now resolve in the temporary folder.
        QDir::setCurrent(s.dir.path());
        auto* m = new Loaded;
        m->host.resize(1920, 1080);
        m->host.show();
        m->handle = winmsg::RegisterWindow(&m->host);
        // The sink captures m, which stays valid because it is never deleted. It is in place
        // before the map loads, so the counters may already be above zero when loaded() returns;
        // compare differences.
        m->sink = winmsg::RegisterSink([m](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) {
            if (msg == 7027)
                ++m->selections;
            if (msg == 7037)
                ++m->workNotices;
            return winmsg::LRESULT(0);
        });
        m->control.CreateMainControl(m->handle, m->sink);
        m->control.SetSize(1920, 1080, 0, 0);
        m->control.mapGesture().clock = [m] { return m->now; };
        // A failed load is only recorded in ok and the object is still returned, so check ok
        // before measuring.
        m->ok = m->control.ChargeCarto(QStringLiteral("ZAZ_PROJET=") + s.project +
                                       QStringLiteral(";ZAZ_DSN_DataSource=") + s.connection);
        // Handles the events still pending after the load, so they do not count in the first
        // benchmark.
        QApplication::processEvents();
        return m;
    }();
    return *l;
}

} // namespace mapdeck::bench
