#pragma once
// The outside-store reader of one layer of a web map service (WMS 1.0.0 GetMap over HTTPS):
// for each window it asks for one PNG picture of the viewer's size and shows it as a picture
// layer at the bottom of the viewer (order 99), so the map's own layers lie over it. The
// vector layer it returns holds nothing.
//
// Failures: a fixed query without "EPSG:" leaves "Système de coordonnées non trouvé"; an image
// that does not arrive gives "Image non générée" and no picture layer. A plain-HTTP address
// makes no request.

#include "UExternalLayer.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qvcarto {

class WMSLayer : public ExternalLayer {
public:
    WMSLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    QString getErrorMessage() override { return msgError; }
    void setFldAltitude(const QString&) override;
    void setFldHauteur(const QString&) override;
    void setGeometryType(const QString&) override;
    void close() override { memoryLayer.reset(); }
    QStringList createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override;
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override;
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override;
    void setProxyParams(std::shared_ptr<const TProxyParams> params) override {
        _proxyParams = std::move(params);
    }

    QString getSRID() const { return theSRID; }
    // The GetMap address of extent for a picture of width by height pixels.
    QString getMapUrl(const gis::TGIS_Extent& extent, int width, int height) const;

private:
    void WriteToLog(const QString& text) const;

    QString theConnectionString;
    QString serverUrl;
    QString reqParams;
    QString theLayerName;
    QString msgError;
    QString theSRID;
    bool cWriteToLog = false;
    QString cLogFileName;
    QByteArray imgStream;
    std::shared_ptr<const TProxyParams> _proxyParams;
    QString _userLogName;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
};

// name=value pairs joined by "&", each value URL-encoded.
QString encodeQueryValues(const QString& query);

} // namespace qvcarto
