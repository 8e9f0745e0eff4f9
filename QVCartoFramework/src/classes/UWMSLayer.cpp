/*
 * Splits a configured map address into server and fixed parameters, then turns each window into a
 * single image request whose bytes go to the viewer. initLayer has to run first, because getMapUrl
 * builds on the serverUrl and reqParams it stores. The picture reaches the viewer as a side effect
 * of getLayer, while the returned vector layer carries only the name. A missing coordinate system
 * or image is reported through msgError, not through the return value.
 */
#include "UWMSLayer.h"

#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerPixel.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "HttpClient.h"
#include "UQVHTTPSReq.h"
#include "UQVUtils.h"
#include "UUserContext.h"

namespace qvcarto {

// Cuts each pair at its first "=" only, so "A=b=c" gives the name "A" and the value "b=c". A part
// without "=" passes through unchanged.
QString encodeQueryValues(const QString& query) {
    QStringList parts = query.split(QLatin1Char('&'));
    for (QString& p : parts) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq >= 0)
            p = p.left(eq + 1) + urlEncode(p.mid(eq + 1));
    }
    return parts.join(QLatin1Char('&'));
}

bool WMSLayer::initLayer(const QString& connectionString, const QString&, const QString&,
                         const QString& layerName, const QString&, const QString&,
                         TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) {
    theConnectionString = connectionString;
    initWebLayer(layerName, ctx, panelWaitMessage, withMemory, QStringLiteral("ZAZLogWMSLayer_"));
    const qsizetype q = connectionString.indexOf(QLatin1Char('?'));
    // Without "?" the whole string is the server and reqParams stays empty, so the search below
    // finds no code.
    serverUrl = q < 0 ? connectionString : connectionString.left(q);
    reqParams = q < 0 ? QString() : connectionString.mid(q + 1);
    // The code after "EPSG:" in any case, every digit of it.
    const qsizetype at = reqParams.indexOf(QLatin1String("EPSG:"), 0, Qt::CaseInsensitive);
    theSRID.clear();
    // The offset 5 is the length of "EPSG:". From "SRS=EPSG:2154&LAYERS=x" the loop collects
    // "2154" and stops at "&"; the size test ends it when the code closes the string.
    if (at >= 0) {
        qsizetype i = at + 5;
        while (i < reqParams.size() && reqParams.at(i).isDigit())
            theSRID += reqParams.at(i++);
    }
    if (theSRID.isEmpty())
        msgError = QStringLiteral("Système de coordonnées non trouvé");
    WriteToLog(QStringLiteral("[initLayer] theLayerName = ") + theLayerName +
               QStringLiteral(" SRID = ") + theSRID);
    return true;
}

QString WMSLayer::getMapUrl(const gis::TGIS_Extent& extent, int width, int height) const {
    // BBOX gives the lower left corner, then the upper right one, in the units of the extent.
    const QString query = reqParams + QStringLiteral("&VERSION=1.0.0&REQUEST=GetMap&STYLES=&BBOX=") +
                          floatToStrDot(extent.XMin) + QLatin1Char(',') + floatToStrDot(extent.YMin) +
                          QLatin1Char(',') + floatToStrDot(extent.XMax) + QLatin1Char(',') +
                          floatToStrDot(extent.YMax) + QStringLiteral("&WIDTH=") +
                          QString::number(width) + QStringLiteral("&HEIGHT=") +
                          QString::number(height) + QStringLiteral("&FORMAT=image/png");
    return serverUrl + QLatin1Char('?') + encodeQueryValues(query);
}

std::shared_ptr<gis::TGIS_LayerVector> WMSLayer::getLayer(const gis::TGIS_Extent& extent,
                                                          gis::TGIS_ViewerWnd* GIS,
                                                          const QString&) {
    auto result = std::make_shared<gis::TGIS_LayerVector>();
    result->Name = theLayerName;
    WriteToLog(QStringLiteral("[getLayer] 1"));
    if (gis::GisIsWholeWorld(extent) || !GIS)
        return result;
    WriteToLog(QStringLiteral("[getLayer] 2"));
    const QString url = getMapUrl(extent, GIS->width(), GIS->height());
    WriteToLog(QStringLiteral("[getLayer] 3"));
    WriteToLog(QStringLiteral("[getLayer] 4"));
    if (!url.contains(QLatin1String("https"), Qt::CaseInsensitive))
        return result;
    WriteToLog(QStringLiteral("[getLayer] 5"));
    TQVHTTPSReq& req = request();
    WriteToLog(QStringLiteral("[getLayer] 6"));
    // The previous picture goes before the request is made, so a failed image leaves the viewer
    // without this layer instead of showing a picture of another window.
    if (GIS->Get(theLayerName))
        GIS->Delete(theLayerName);
    WriteToLog(QStringLiteral("[getLayer] Resquest Image : ") + http::redactUrl(url));
    imgStream = req.RequestImage(url, QStringLiteral("image/png"));
    WriteToLog(QStringLiteral("[getLayer] after function"));
    WriteToLog(QStringLiteral("[getLayer] stream conversion"));
    if (imgStream.isEmpty()) {
        msgError = QStringLiteral("Image non générée");
        WriteToLog(QStringLiteral("[getLayer] Error :") + msgError);
        return result;
    }
    GIS->Lock();
    // The destructor releases the viewer's lock on leaving the function, also when addPictureLayer
    // throws.
    struct Unlock {
        gis::TGIS_ViewerWnd* g;
        ~Unlock() { g->Unlock(); }
    } unlock{GIS};
    addPictureLayer(GIS, imgStream, extent);
    WriteToLog(QStringLiteral("[getLayer] bitmap layer created"));
    return result;
}

} // namespace qvcarto
