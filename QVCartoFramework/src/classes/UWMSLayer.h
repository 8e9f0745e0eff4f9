#pragma once
// The outside-store reader of one layer of a web map service (WMS 1.0.0 GetMap over HTTPS):
// for each window it asks for one PNG picture of the viewer's size and shows it as a picture
// layer at the bottom of the viewer (order 99), so the map's own layers lie over it. The
// vector layer it returns holds nothing.
//
// Failures: a fixed query without "EPSG:" leaves "Système de coordonnées non trouvé"; an image
// that does not arrive gives "Image non générée" and no picture layer. A plain-HTTP address
// makes no request.

#include "UWebLayer.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qvcarto {

class WMSLayer : public WebLayer {
public:
    WMSLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;

    // The GetMap address of extent for a picture of width by height pixels.
    QString getMapUrl(const gis::TGIS_Extent& extent, int width, int height) const;

private:
    QString theConnectionString;
    QString serverUrl;
    QString reqParams;
    QByteArray imgStream;
};

// name=value pairs joined by "&", each value URL-encoded.
QString encodeQueryValues(const QString& query);

} // namespace qvcarto
