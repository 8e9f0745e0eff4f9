#pragma once
// A site made by the tests: a GIS project in the old layout with its plan layers (two
// cemeteries, one subdivision, plots among which a two-ring one, one across both cemeteries and
// one with a padded identifier and no label; buildings with and without plots), and a product
// database holding its map settings.

#include "GisLayerSHP.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace mapsync::test {

struct Site {
    QString root;              // everything lives below
    QString project;           // the .ttkgp
    QString layerFolder;       // the old plan layers
    QString database;          // SQLite file
    QString appFolder;         // program folder with ParamCarto
    QString parameter() const; // the map parameter string for the SQLite database
};

struct SiteOptions {
    bool layersInSubfolder = false;
    bool heightFields = true; // FAM_SURF TOMBE names height and altitude fields
    bool withSubdivision = true;
    QString lockValue; // CONF_CARTO / LOCK row when not empty
    QString projectName = QStringLiteral("site.ttkgp");
};

// Writes the site into dir (which must exist).
Site makeSite(const QString& dir, const SiteOptions& options = {});
// Plan layer files and the project only (no database).
void writeLayers(const Site& site, const SiteOptions& options);
// SQL statements that create and fill the two tables (schema prefix in front of table names).
QStringList databaseStatements(const QString& project, const SiteOptions& options,
                               const QString& schema = {});

gis::TGIS_Shape* addRect(gis::TGIS_LayerVector& l, double x0, double y0, double x1, double y1,
                         double z = 0, double m = 0);

// The current folder for the log, restored afterwards.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString& dir) : m_old(QDir::currentPath()) {
        QDir::setCurrent(dir);
    }
    ~ScopedCurrentDir() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

QByteArray readAll(const QString& path);

} // namespace mapsync::test
