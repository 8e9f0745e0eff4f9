#pragma once
// Base of every layer: name, caption, file path, coordinate system, parameters, extent.
// A layer belongs to at most one viewer at a time; the viewer shares its ownership.

#include "GisCoordinateSystem.h"
#include "GisParams.h"
#include "GisTypes.h"

#include <QString>
#include <memory>

namespace gis {

class TGIS_ViewerWnd;

class TGIS_Layer {
public:
    TGIS_Layer();
    virtual ~TGIS_Layer();
    TGIS_Layer(const TGIS_Layer&) = delete;
    TGIS_Layer& operator=(const TGIS_Layer&) = delete;

    QString Name;
    QString Caption;
    QString Path;
    int Tag = 0;
    bool Active = true;
    bool HideFromLegend = false;
    bool UseConfig = false;
    bool IgnoreShapeParams = false;

    // Opens the layer's data (file layers); throws EGIS_Exception with a French message.
    virtual void Open() {}
    virtual bool IsVector() const { return false; }
    bool IsOpened() const { return opened_; }

    virtual TGIS_Extent Extent() const { return extent_; }
    virtual void SetExtent(const TGIS_Extent& e) { extent_ = e; }
    TGIS_Extent ProjectedExtent() const { return Extent(); }

    const TGIS_CSCoordinateSystem& CS() const { return cs_; }
    void SetCS(const TGIS_CSCoordinateSystem& cs) { cs_ = cs; }
    void SetCSByEPSG(int epsg); // throws EGIS_Exception for an unknown code
    void SetCSByWKT(const QString& wkt);

    TGIS_ParamsList ParamsList;
    TGIS_ParamsSection& Params() { return ParamsList.Main(); }
    const TGIS_ParamsSection& Params() const { return ParamsList.Main(); }
    bool Visible() const { return Params().Visible; }
    void SetVisible(bool v) { Params().Visible = v; }
    // Loads ParamsList from a layer-parameter ini file (main section and classes).
    void LoadFromIni(const QString& path) { ParamsList.LoadFromIni(path); }

    TGIS_ViewerWnd* Viewer() const { return viewer_; }
    void setViewer(TGIS_ViewerWnd* v) { viewer_ = v; }
    // Asks the viewer (if any) for a repaint.
    void Invalidate();

protected:
    TGIS_Extent extent_ = GisNoWorld();
    bool opened_ = false;

private:
    TGIS_CSCoordinateSystem cs_;
    TGIS_ViewerWnd* viewer_ = nullptr;
};

} // namespace gis
