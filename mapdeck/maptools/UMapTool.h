#pragma once
// The map tools: what a press, a drag, a release and a key do on the viewer. The mode holder
// (UMapModes.h) installs the tool of the current mode and the gesture (UMapGesture.h) hands it
// each mouse event; a tool asks the map only through MapToolHost, which the control implements,
// so that a tool can be driven on its own.

#include "GisTypes.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>
#include <vector>

namespace gis {
class TGIS_Editor;
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class QVLayerCarto;
class TCartoEditor;
class TMapBand;
class WorkManager;

// What the tools read of the map and the commands they give back.
class MapToolHost {
public:
    virtual gis::TGIS_ViewerWnd* viewer() const = 0;
    virtual const std::vector<std::unique_ptr<QVLayerCarto>>& layers() const = 0;
    virtual QVLayerCarto* getLayerByType(int code) const = 0;
    // The rubber band of the gesture under way, shared by the tools of one gesture.
    virtual TMapBand& band() = 0;
    // "ZAZ_KEY_MODE" 0: a plain drag draws a band (Alt pans); else a plain drag pans.
    virtual bool keyLayoutSelect() const = 0;
    // 0 active, 1 no drag, 2 and 3 no selection nor opening.
    virtual int getActive() const = 0;
    // The locations selected on the map.
    virtual int getSelectedCount() const = 0;
    virtual bool isShapeEnabled(const gis::TGIS_Shape* shape) const = 0;
    virtual void WriteToLog(const QString& text) const = 0;

    // Notices to the host
    virtual void SendSelectedShapes() = 0;
    virtual void SendOpenShape(gis::TGIS_Shape* shape, QVLayerCarto* wrapper) = 0;
    virtual void notifyExclusion() = 0;
    virtual const QString& resultHint() const = 0;
    // The hovered location's id (empty: none) and its notice.
    virtual void setHoverHint(const QString& id) = 0;

    // Views and extent
    virtual bool buildingViewShown() const = 0;
    // The building's view with the storey's locations; false when nothing was shown.
    virtual bool openBuildingView(gis::TGIS_Shape* building, int x, int y) = 0;
    virtual void visibilityLabel(bool isVisible) = 0;
    virtual void refreshMap() = 0;
    virtual void GISExtentChange() = 0;
    // The view is rebuilt even if its extent did not change.
    virtual void redrawExtent() = 0;
    virtual void previousExtent() = 0;
    virtual void setModePan(bool on) = 0;
    virtual bool modePanOn() const = 0;
    virtual bool miniMapShown() const = 0;
    virtual int indexLayer() const = 0;
    virtual TCartoEditor* cartoEditor() const = 0;

    // Work zones
    virtual WorkManager* workManager() const = 0;
    virtual bool exclusionMode() const = 0;
    virtual bool isDrawingWork() const = 0;
    // True outside the work mode: zones are then shown, never grabbed.
    virtual bool worksShownAsExcluded() const = 0;
    virtual gis::TGIS_Editor& editor() = 0;
    // A stored zone is being reshaped (not a new one drawn).
    virtual bool reshapingZone() const = 0;
    virtual void setReshapingZone(bool on) = 0;
    // The viewer draws (its edit mode: the tool of a zone drawn) or selects.
    virtual void setViewerDrawing(bool drawing) = 0;
    virtual void revertSelectionOverlay() = 0;
    virtual void copySelectedZones() = 0;
    // A zone moved and stored: the locations it left and the selection overlay follow it.
    virtual void movedZoneStored() = 0;
    // A zone stored from here (drawnHere) or dropped: only those drawn here since the load are
    // stamped with the work's code later.
    virtual void sessionZone(qint64 id, bool drawnHere) = 0;
    // The work's zones changed: the host is told.
    virtual void notifyWorkZone() = 0;
    // A zone drawn or reshaped was stored: the tool bar back to its selection (after a new zone)
    // and active again.
    virtual void zoneToolsBack(bool created) = 0;
    // The tool bar's erase of the work's selected zone.
    virtual bool deleteWorkZone() = 0;

protected:
    ~MapToolHost() = default;
};

// One mouse event on the viewer, with the state of the gesture as the control tracks it.
struct MapMouseEvent {
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QPoint pos;
    gis::TGIS_Point map;
    bool leftHeld = false, middleHeld = false;
    // A press of the control started this gesture and no tool ended it.
    bool pressed = false;

    bool shift() const { return modifiers & Qt::ShiftModifier; }
    bool alt() const { return modifiers & Qt::AltModifier; }
    int x() const { return pos.x(); }
    int y() const { return pos.y(); }
};

class TMapTool {
public:
    explicit TMapTool(MapToolHost& host) : host(host) {}
    virtual ~TMapTool() = default;
    TMapTool(const TMapTool&) = delete;
    TMapTool& operator=(const TMapTool&) = delete;

    virtual QString name() const = 0;
    virtual void activate() {}
    virtual void deactivate() {}
    // A first press; false when it ended the gesture (its release is then nobody's).
    virtual bool press(const MapMouseEvent&) { return true; }
    // The second press of a double click.
    virtual void doubleClick(const MapMouseEvent&) {}
    virtual void move(const MapMouseEvent&) {}
    virtual void release(const MapMouseEvent&) {}
    // False: a right press only opens the popup menu, and the tool never sees it.
    virtual bool takesRightPress() const { return true; }
    // True: while its mode is on, every release is this tool's, whatever tool is installed.
    virtual bool claimsReleases() const { return false; }
    // A key pressed on the viewer: the cursor tells what a drag would do (Alt+Shift zooms, Alt
    // the other gesture), and Delete or Backspace erases the work zone as the tool bar does. A
    // key let go: the plain cursor again.
    virtual void keyDown(quint16 key, Qt::KeyboardModifiers modifiers);
    virtual void keyUp(quint16 key, Qt::KeyboardModifiers modifiers);
    // A wheel notch zooms about the point under the cursor (up by 5/4, down by 4/5) and ends a
    // pan; false while the viewer is empty or drawing, the notch then left to it.
    virtual bool wheel(bool up, const QPoint& at);

protected:
    // The shape within five pixels of the point; none while the viewer has no scale.
    gis::TGIS_Shape* locate(gis::TGIS_LayerVector& layer, const gis::TGIS_Point& p) const;
    // The visible building (type 50) at the point.
    gis::TGIS_Shape* buildingAt(const gis::TGIS_Point& p) const;

    MapToolHost& host;
};

// The shape's field as the host reads it: whole numbers without decimals.
QString mapFieldText(const gis::TGIS_Shape& s, const QString& field);
// A whole number of the shape's field (0 when empty).
qint64 mapFieldNumber(const gis::TGIS_Shape& s, const QString& field);
// A work zone's box fields (XMIN, YMIN, XMAX, YMAX), as stored beside its outline.
const QStringList& zoneBoxFields();
void stampZoneBox(gis::TGIS_Shape& zone);
// Whether a location may give a hint or open: ENABLE absent or true, ID_BATI absent or not 1.
bool mapHintable(const gis::TGIS_Shape& s);
gis::TGIS_Shape* locateOnViewer(const gis::TGIS_ViewerWnd* viewer, gis::TGIS_LayerVector& layer,
                                const gis::TGIS_Point& p);

} // namespace mapdeck
