#pragma once
// What the readers of the web picture services (WMS, WMTS) share: the layer's name, error and
// log, the proxy and the request set-up over the shared HTTPS client, and the writes and
// settings a picture layer does not support.

#include "UExternalLayer.h"

#include <QString>
#include <memory>

namespace qvcarto {

class TQVHTTPSReq;

class WebLayer : public ExternalLayer {
public:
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

protected:
    // initLayer's common part: the layer, the waiting panel, the memory, the log (file name
    // logPrefix + the user) and the user of the requests.
    void initWebLayer(const QString& layerName, TUserContext* ctx, TWaitingBar* panelWaitMessage,
                      bool withMemory, const QString& logPrefix);
    // The shared HTTPS client of the user, with this layer's proxy.
    TQVHTTPSReq& request() const;
    void WriteToLog(const QString& text) const;

    QString theLayerName;
    QString msgError;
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
