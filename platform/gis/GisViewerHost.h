#pragma once
// The one call the core makes into the viewer: a repaint request. The widget library installs
// the hook; without it (core alone) the request is dropped.

namespace gis {

class TGIS_ViewerWnd;

struct GisViewerHost {
    using Hook = void (*)(TGIS_ViewerWnd*);
    static void setHook(Hook h);
    static void invalidate(TGIS_ViewerWnd* viewer);
};

} // namespace gis
