#pragma once
// Reader of the GIS kit's layer-set files: ".ttkls" (a layer kept in a spatial database) and
// ".ttkwp" (a layer served by a web map service). It reads one file, says whether its storage is
// one the map modules read themselves, creates the matching outside-store reader, initialises
// it and asks it for the layer.
//
// Lines are "key=value" (Windows-1252); a line sets a field when the key word occurs anywhere in
// it, ignoring case, so one line may set several fields. The value is what follows the first
// "=". The file's password is kept for the connection string only and never logged.
// Failures: an empty path gives "Fichier *.ttkls inexitant"; a file that cannot be read, a proxy
// key met twice and a WFS page size that is no integer raise; a reader whose initLayer fails
// gives none with "Problème lors de l'ouverture de la couche <name>:<reason>".
// The created reader, the authorized-field list and the proxy dictionary pass to the caller.

#include "UExternalLayer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis

namespace qvcarto {

class TUserContext;
class TWaitingBar;

// Makes a reader of one class ("OracleLayerDOA", "WFSLayer" ...). The PostGIS, Oracle and
// web readers are known from the start; the readers built elsewhere register their class here.
using ExternalLayerFactory = std::function<std::shared_ptr<ExternalLayer>()>;
void registerExternalLayerClass(const QString& className, ExternalLayerFactory factory);

class TTKLSReader {
public:
    TTKLSReader() = default;

    void initReader(gis::TGIS_ViewerWnd* theGIS, const QString& path, const QString& accessMode,
                    TUserContext* theCtx, TWaitingBar* panelWaitMessage);
    bool isExternalLayer() const;
    // The layer name as read (without namespace).
    const QString& getLayerName() const { return extLayerName; }
    std::shared_ptr<gis::TGIS_LayerVector> AddLayer(const QString& champJointCouche);
    std::shared_ptr<ExternalLayer> getExternalLayer() const { return theExtLayer; }
    const QString& getErrorMsg() const { return errorMsg; }

    // What the file gave (for the map load and tests).
    const QString& getStorage() const { return extLayerStorage; }
    const QString& getSchema() const { return schema; }
    const QString& getNameSpace() const { return nameSpace; }
    const QString& getGeomColumn() const { return extLayerGeom; }
    const QString& getFidColumn() const { return extLayerFID; }
    const QString& getConnectString() const { return connectString; }
    bool hasPassword() const { return !extLayerPWD.isEmpty(); }
    bool getLoadOnlyOneCemetery() const { return loadOnlyOneCemetery; }
    bool getKeepInMemory() const { return keepInMemory; }
    std::shared_ptr<const QStringList> getAuthorizedFields() const { return lstAuthorizedFiels; }
    std::shared_ptr<const TProxyParams> getProxyParams() const { return proxyParams; }
    // The class of reader the storage asks for; empty when the storage is none of them.
    QString readerClassName() const;

private:
    void readLines(const QStringList& lines, bool layerSet);
    void WriteToLog(const QString& text) const;

    gis::TGIS_ViewerWnd* GIS = nullptr;
    QString pathTTKLS;
    QString errorMsg;
    QString extLayerStorage;
    QString extLayerName;
    QString extLayerGeom;
    QString extLayerFID;
    QString extLayerDATABASE;
    QString extLayerUserName;
    QString extLayerPWD;
    QString schema;
    QString loadOnlyZone;
    QString geomType;
    QString nameSpace;
    QString reverseAxis;
    QString wfsPaging = QStringLiteral("0");
    std::shared_ptr<QStringList> lstAuthorizedFiels;
    QString StrAuthorizedFiels;
    std::shared_ptr<TProxyParams> proxyParams;
    std::shared_ptr<ExternalLayer> theExtLayer;
    QString connectString;
    QString bddAccessMode;
    QString dialect;
    TUserContext* ctx = nullptr;
    bool loadOnlyOneCemetery = false;
    bool keepInMemory = false;
    TWaitingBar* panelWaitMsg = nullptr;
    bool cWriteToLog = false;
    QString cLogFileName;
    QString keepInMemoryText;
};

} // namespace qvcarto
