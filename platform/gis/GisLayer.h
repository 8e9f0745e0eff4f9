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
    // The extent in the viewer's coordinate system (the layer's own without a viewer, or when
    // either system is unknown).
    TGIS_Extent ProjectedExtent() const;
    // Layer coordinates <-> viewer coordinates; unchanged when no conversion applies. Throw
    // EGIS_Exception when PROJ cannot convert.
    TGIS_Point Project(const TGIS_Point& p) const;
    TGIS_Point Unproject(const TGIS_Point& p) const;
    TGIS_Extent ProjectExtent(const TGIS_Extent& e) const;
    TGIS_Extent UnprojectExtent(const TGIS_Extent& e) const;
    // The conversion from this layer's system to the viewer's (identity when none applies).
    const GisCSTransform& ViewerTransform() const;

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
    // The layer's own configuration: the parameter file "<Path>.ini" beside the data, read when
    // it exists; returns whether it was read.
    bool ReadConfig();
    QString ConfigPath() const {
        return Path.isEmpty() ? QString() : Path + QStringLiteral(".ini");
    }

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
    mutable GisCSTransform toViewer_;
};

} // namespace gis
