#pragma once
// The mini map: a small tool window with a second viewer that shows the current cemetery with
// its first-level divisions and a red rectangle for the part of the cemetery seen in the main
// map. Dragging the rectangle (or moving with Ctrl held) moves it, Shift also moves the main map;
// its release centres the main map on it; a double click on a division frames the main map on
// that division.
//
// The window is owned by the host's window when one is given; the main viewer is not owned.
// Without "DECOUP1_MINIMAP" the rectangle is still drawn; without "DECOUP1" a double click does
// nothing.

#include "GisTypes.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class TfrmMiniMap : public QWidget {
public:
    explicit TfrmMiniMap(QWidget* owner = nullptr);
    ~TfrmMiniMap() override;

    void initMiniMap(const QMap<QString, std::shared_ptr<gis::TGIS_LayerVector>>& layers,
                     gis::TGIS_ViewerWnd* mainViewer);
    void setExtentCemetery(const gis::TGIS_Extent& extent);
    // With shapes: the rectangle is hidden and the divisions that hold them are selected.
    void refreshMiniMap(const gis::TGIS_Extent& extent,
                        const std::vector<const gis::TGIS_Shape*>* shapes);

    gis::TGIS_ViewerWnd* GIS_Mini = nullptr;
    gis::TGIS_Shape* rectangle() const { return minishp; }
    std::shared_ptr<gis::TGIS_LayerVector> layer(const QString& name) const;
    // Milliseconds of the day (tests give their own clock).
    std::function<qint64()> clock;

    void GIS_MiniMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GIS_MiniMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void GIS_MiniMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    bool isDragging() const { return fminiMove; }

private:
    bool isEmptyMap() const;
    void moveRectangleTo(const gis::TGIS_Point& centre);
    void setRectangle(const gis::TGIS_Extent& e);
    gis::TGIS_Extent rectangleExtent() const;

    std::shared_ptr<gis::TGIS_LayerVector> rectLayer, outlineLayer;
    gis::TGIS_Shape* minishp = nullptr;
    gis::TGIS_Shape* minishpo = nullptr;
    bool fminiMove = false;
    gis::TGIS_ViewerWnd* _GIS = nullptr;
    bool dlbClickOK = false;
    int xPrec = 0, yPrec = 0;
    qint64 clicTime1 = 0;
};

} // namespace mapdeck
