// A small cemetery for the map control's tests and benchmark: an outline (the cemetery layer),
// two divisions and their plots as shapefiles, a GIS project whose product section names them,
// theme files, and the database rows of the map tables (schema scripts in mapdeck/sql).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace mapdeck::fixture {

struct Plot {
    QString idCarto;  // map id, "CIM1/A/3"
    QString number;   // "A-3"
    QString division; // "D1"
    int key = 0;      // CLE_EMPL
    int occupation = 0;
};

struct Options {
    bool withCemeteryLayer = true;
    bool withLocationLayer = true;
    bool withWorksLayerFile = false; // a works layer of the project's own (no database one)
    QString productExtra; // more "KEY=value" lines for [KALMORA], separated by "\n"
};

constexpr int kPlotsPerDivision = 15;
QList<Plot> plots();
// The plot that the database does not know (on the map only).
QString plotMissingFromDatabase();

// Writes the project and its files into folder; returns the project's path.
QString writeProject(const QString& folder, const Options& options = {});

// Runs the map and works schema scripts of the kind ("sqlite" or "postgres") and fills the rows.
// Throws std::runtime_error with the driver's message.
void createTables(QSqlDatabase& db, const QString& kind, bool withWorks = true);
void fillRows(QSqlDatabase& db);
void runScript(QSqlDatabase& db, const QString& path);
QString scriptPath(const QString& name);

} // namespace mapdeck::fixture
