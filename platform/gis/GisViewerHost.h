#pragma once
// The calls the core makes into the viewer: a repaint request and the viewer's coordinate
// system. The widget library installs the hooks; without them (core alone) a repaint request is
// dropped and a layer has no viewer system to convert to.

namespace gis {

class TGIS_ViewerWnd;
class TGIS_CSCoordinateSystem;

struct GisViewerHost {
    using Hook = void (*)(TGIS_ViewerWnd*);
    using CSHook = const TGIS_CSCoordinateSystem* (*)(const TGIS_ViewerWnd*);
    static void setHook(Hook h);
    static void invalidate(TGIS_ViewerWnd* viewer);
    static void setCSHook(CSHook h);
    // Null without a hook or a viewer.
    static const TGIS_CSCoordinateSystem* viewerCS(const TGIS_ViewerWnd* viewer);
};

} // namespace gis
