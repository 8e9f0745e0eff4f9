#pragma once
// What the readers of the web picture services (WMS, WMTS) share: the layer's name, error and
// log, the proxy and the request set-up over the shared HTTPS client, and the writes and
// settings a picture layer does not support.

#include "UExternalLayer.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qvcarto {

class TQVHTTPSReq;

class WebLayer : public ReadOnlyLayer {
public:
    QString getLayerName() override { return theLayerName; }
    void setFldAltitude(const QString&) override;
    void setFldHauteur(const QString&) override;
    void setGeometryType(const QString&) override;
    void close() override { memoryLayer.reset(); }
    void setProxyParams(std::shared_ptr<const TProxyParams> params) override {
        _proxyParams = std::move(params);
    }
    QString getSRID() const { return theSRID; }

protected:
    WebLayer()
        : ReadOnlyLayer({QStringLiteral("Create entity not supported"),
                         QStringLiteral("modifyEntity entity not supported"),
                         QStringLiteral("deleteEntity entity not supported")}) {}

    // initLayer's common part: the layer, the waiting panel, the memory, the log (file name
    // logPrefix + the user) and the user of the requests.
    void initWebLayer(const QString& layerName, TUserContext* ctx, TWaitingBar* panelWaitMessage,
                      bool withMemory, const QString& logPrefix);
    // The shared HTTPS client of the user, with this layer's proxy.
    TQVHTTPSReq& request() const;
    // The picture in stream (a PNG or BMP file's bytes) added to the viewer as a bitmap layer of
    // this layer's name, placed at extent in the layer's SRID, under the map's own layers.
    void addPictureLayer(gis::TGIS_ViewerWnd* GIS, const QByteArray& stream,
                         const gis::TGIS_Extent& extent) const;
    void WriteToLog(const QString& text) const;

    QString theLayerName;
    QString theSRID;
    bool cWriteToLog = false;
    QString cLogFileName;
    std::shared_ptr<const TProxyParams> _proxyParams;
    QString _userLogName;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
};

} // namespace qvcarto
