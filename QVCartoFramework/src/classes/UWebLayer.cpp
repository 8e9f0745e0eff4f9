/*
 * Holds the steps common to the picture readers. initWebLayer stores the name, the log settings
 * and the user that request, WriteToLog and addPictureLayer read later, so it has to run before
 * them.
 */
#include "UWebLayer.h"

#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerPixel.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UQVHTTPSReq.h"
#include "UUserContext.h"

namespace qvcarto {

void WebLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// This setter and the next two leave an error text in msgError and change nothing else.
void WebLayer::setFldAltitude(const QString&) {
    msgError = QStringLiteral("setFldAltitude not supported");
}
void WebLayer::setFldHauteur(const QString&) {
    msgError = QStringLiteral("setFldHauteur not supported");
}
void WebLayer::setGeometryType(const QString&) {
    msgError = QStringLiteral("setGeometryType not supported");
}

void WebLayer::initWebLayer(const QString& layerName, TUserContext* ctx,
                            TWaitingBar* panelWaitMessage, bool withMemory,
                            const QString& logPrefix) {
    theLayerName = layerName;
    panelWaitMsg = panelWaitMessage;
    withMemoryManagement = withMemory;
    // A null context turns logging off here, and WriteToLog then returns without touching the
    // file.
    cWriteToLog = ctx && ctx->getEnableLog();
    _userLogName = webUserLogName(ctx);
    cLogFileName = readerLogFileName(logPrefix, ctx);
}

TQVHTTPSReq& WebLayer::request() const {
    // The client is shared, so this layer's proxy is applied at each call instead of once at
    // initialisation.
    TQVHTTPSReq& req = sharedHTTPSReq(_userLogName);
    if (_proxyParams)
        applyProxyParams(req, *_proxyParams);
    return req;
}

void WebLayer::addPictureLayer(gis::TGIS_ViewerWnd* GIS, const QByteArray& stream,
                               const gis::TGIS_Extent& extent) const {
    auto bmp = std::make_shared<gis::TGIS_LayerBMP>();
    bmp->Name = theLayerName;
    bmp->SetStream(stream);
    bmp->Open();
    // Placed before it joins the viewer, so that a first layer does not zoom onto pixel units.
    bmp->SetExtent(extent);
    GIS->Add(bmp);
    bmp->SetVisible(true);
    // toInt gives 0 when theSRID is empty or not a number.
    bmp->SetCSByEPSG(theSRID.toInt());
    GIS->SetZOrder(bmp.get(), 99); // the bottom: the map's own layers lie over the picture
}

} // namespace qvcarto
