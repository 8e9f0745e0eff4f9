#include "GisViewerHost.h"

#include <atomic>

namespace gis {

namespace {
std::atomic<GisViewerHost::Hook> hook{nullptr};
}

void GisViewerHost::setHook(Hook h) {
    hook = h;
}

void GisViewerHost::invalidate(TGIS_ViewerWnd* viewer) {
    if (Hook h = hook.load())
        h(viewer);
}

} // namespace gis
