#include "UWebLayer.h"

#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "UQVHTTPSReq.h"
#include "UUserContext.h"

namespace qvcarto {

void WebLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

void WebLayer::setFldAltitude(const QString&) {
    msgError = QStringLiteral("setFldAltitude not supported");
}
void WebLayer::setFldHauteur(const QString&) {
    msgError = QStringLiteral("setFldHauteur not supported");
}
void WebLayer::setGeometryType(const QString&) {
    msgError = QStringLiteral("setGeometryType not supported");
}
QStringList WebLayer::createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    msgError = QStringLiteral("Create entity not supported");
    return {};
}
QStringList WebLayer::modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    msgError = QStringLiteral("modifyEntity entity not supported");
    return {};
}
bool WebLayer::deleteEntity(const QList<gis::TGIS_Shape*>&) {
    msgError = QStringLiteral("deleteEntity entity not supported");
    return false;
}

void WebLayer::initWebLayer(const QString& layerName, TUserContext* ctx,
                            TWaitingBar* panelWaitMessage, bool withMemory,
                            const QString& logPrefix) {
    theLayerName = layerName;
    panelWaitMsg = panelWaitMessage;
    withMemoryManagement = withMemory;
    cWriteToLog = ctx && ctx->getEnableLog();
    _userLogName = webUserLogName(ctx);
    cLogFileName = readerLogFileName(logPrefix, ctx);
}

TQVHTTPSReq& WebLayer::request() const {
    TQVHTTPSReq& req = sharedHTTPSReq(_userLogName);
    if (_proxyParams)
        applyProxyParams(req, *_proxyParams);
    return req;
}

} // namespace qvcarto
