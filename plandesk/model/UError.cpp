/*
 * Keeps the messages of an operation and draws copies of the offending shapes on the error layer.
 * That layer is set first by initError; showShapes then swaps its content and redraws the viewer,
 * and clear empties both list and layer.
 */
#include "UError.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "PlanLog.h"

namespace plandesk {

void TError::initError(gis::TGIS_LayerVector* layer) {
    errorLayer = layer;
    messages.clear();
    hasShapes_ = false;
}

void TError::addError(const QString& message) {
    messages.append(message);
    logEnabled = true;
    planLog(logFileName, QStringLiteral("[addError] eror value = ") + message);
}

void TError::showShapes(const QList<const gis::TGIS_Shape*>& shapes) {
    if (!errorLayer)
        return;
    // Items can still hold shapes already deleted, hence the IsDeleted test before each Delete.
    for (const auto& s : errorLayer->Items())
        if (!s->IsDeleted())
            errorLayer->Delete(s->Uid());
    hasShapes_ = false;
    for (const gis::TGIS_Shape* s : shapes) {
        // Null entries are skipped, and hasShapes_ turns true only once a shape has been added.
        if (!s)
            continue;
        gis::TGIS_Shape* added = errorLayer->AddShape(*s, false);
        added->Invalidate();
        hasShapes_ = true;
    }
    if (auto* viewer = errorLayer->Viewer()) {
        viewer->SetZOrder(errorLayer, 0);
        viewer->InvalidateWholeMap();
    }
}

void TError::clear() {
    if (!errorLayer)
        return;
    for (const auto& s : errorLayer->Items())
        if (!s->IsDeleted())
            errorLayer->Delete(s->Uid());
    hasShapes_ = false;
    messages.clear();
}

} // namespace plandesk
