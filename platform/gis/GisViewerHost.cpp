/*
 * Holds two process-wide function pointers that lead from the core to the viewer; each is loaded
 * once per call, so the null test and the call use the same value.
 */
#include "GisViewerHost.h"

#include <atomic>

namespace gis {

namespace {
std::atomic<GisViewerHost::Hook> hook{nullptr};
std::atomic<GisViewerHost::CSHook> csHook{nullptr};
} // namespace

void GisViewerHost::setHook(Hook h) {
    hook = h;
}

void GisViewerHost::invalidate(TGIS_ViewerWnd* viewer) {
    if (Hook h = hook.load())
        h(viewer);
}

void GisViewerHost::setCSHook(CSHook h) {
    csHook = h;
}

const TGIS_CSCoordinateSystem* GisViewerHost::viewerCS(const TGIS_ViewerWnd* viewer) {
    CSHook h = csHook.load();
    return (h && viewer) ? h(viewer) : nullptr;
}

} // namespace gis
