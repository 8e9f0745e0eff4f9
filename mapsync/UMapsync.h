#pragma once
// The worker of one update run: reads the map settings from the product database, backs up the
// GIS project and its plan layers, rebuilds the plan layers as new shapefiles with the dressing
// layers beside them, writes the product section and the theme files, and completes the
// drawing-tool configuration. One instance serves one run; steps return "" / "OK" on success or
// a French message; failures no step turns into a message raise (MapsyncError, the platform's
// own exceptions) and end the run at that step.
//
// The worker works on the project file and the layer files themselves: no hidden map viewer.
// A run that fails after the project was saved without its plan layers can be undone by
// restoreAfterFailure, which puts the project file and the moved layer files back.

#include "GisCoordinateSystem.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace gis {
class TGIS_LayerSHP;
}

namespace mapsync {

enum TDSN_Type { dtUSER, dtSYSTEM };
using TDSN_Types = std::set<TDSN_Type>;

// One plan layer of the project, by role.
struct TPlanLayer {
    QString nom;       // layer name in the project
    QString fldId;     // identifying field of the old layer
    QString fldLib;    // label field of the old layer
    QString path;      // file (absolute)
    QString pathSave;  // file in the layer backup folder
    int position = -1; // place in the project's drawing order (layer section index, from 0)
};

class Mapsync {
public:
    Mapsync();
    ~Mapsync();

    // Connection and project
    QString connexionName;
    QString userName;
    QString password;
    bool typOracle = false;
    QString pathTTKGP;
    QString connectionString;
    QString schema;
    QString versionKalmora;
    bool withTTKLSLayer = false;
    int codePageKalmora = 0;
    QString fldAltParam, fldHautParam;
    // Login given beside the connection string (parameter mode): never put into its text.
    QString connectionUser, connectionPassword;
    // Set when the database refused the connection itself (server down, login, file missing).
    bool connectionFailed = false;

    TPlanLayer cim, empl, decoup1, bati;
    int positionBati = 1;

    // Folder of the program (its "ParamCarto" holds the drawing-tool configuration).
    QString appFolder;

    // Parameter mode: connection string and schema (with its "." or empty).
    void setConnectionString(const QString& theCon, const QString& theSchema);
    bool initMapsync(const QString& pwd, const QString& user, const QString& schem,
                     const QString& dsn);
    static QString GetConnexionName(const QString& dsn, const QString& valueName);
    static QStringList GetDSNList(const TDSN_Types& types, const QString& driverFilter);
    QString getCartoParameters();

    static bool IsDirecoryWriteable(const QString& AName);
    bool containsHTTPSLayers(const QString& projectPath);
    bool containsLayerTTKLS() const { return withTTKLSLayer; }
    QString loadProject();
    QString moveFiles();
    QString generateNewShapeFile();
    void convertTTKGPToAnsi();
    bool MAJConfigProject();
    QString majAppConfigFile();

    // Undoes the file work of a run that failed after loadProject saved the project without its
    // plan layers: new layer files removed, moved files put back, project file restored.
    // Returns false when something could not be put back (logged).
    bool restoreAfterFailure();
    bool projectSavedWithoutPlanLayers() const { return m_projectSaved && !m_newLayersListed; }

    // A valid plain schema (letters, digits, "_"), with or without its trailing ".".
    static bool isPlainSchema(const QString& schema);

    // Tests: a hook called after each new layer of generateNewShapeFile is made.
    std::function<void(const QString& step)> onStep;

private:
    struct ProjectLayer {
        QStringList keys, values;                       // the section's lines
        QString name, path;                             // path resolved
        QList<QPair<QStringList, QStringList>> classes; // "<section> 1" ...: keys, values
    };
    QList<ProjectLayer> readProjectLayers() const;
    void writeProjectLayers(const QList<ProjectLayer>& layers) const;
    QString layerFolder() const;
    QString moveKeepingEarlier(const QString& from, const QString& toFolder);
    QString lockMessage(const QString& value) const;

    QByteArray m_projectBefore; // the project file as the run found it
    bool m_projectSaved = false;
    bool m_newLayersListed = false;
    QList<QPair<QString, QString>> m_moved; // from -> to, in order
    QStringList m_created;                  // files this run made
    QString m_lockValue;
};

} // namespace mapsync
