#pragma once
// Basic value types of the GIS layer: points, extents, shape and field kinds, and the one
// exception of the layer (EGIS_Exception, a French message meant for the user).
// Extents are stored XMin, YMin, XMax, YMax; the empty extent has XMin > XMax.

#include <QString>
#include <cmath>
#include <stdexcept>

namespace gis {

class EGIS_Exception : public std::runtime_error {
public:
    explicit EGIS_Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct TGIS_Point {
    double X = 0;
    double Y = 0;
    bool operator==(const TGIS_Point& o) const { return X == o.X && Y == o.Y; }
};

struct TGIS_Point3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double M = 0;
    TGIS_Point toPoint() const { return {X, Y}; }
};

struct TGIS_Extent {
    double XMin = 0;
    double YMin = 0;
    double XMax = 0;
    double YMax = 0;

    bool operator==(const TGIS_Extent& o) const {
        return XMin == o.XMin && YMin == o.YMin && XMax == o.XMax && YMax == o.YMax;
    }
    bool operator!=(const TGIS_Extent& o) const { return !(*this == o); }
    bool isEmpty() const { return XMin > XMax || YMin > YMax; }
    double width() const { return isEmpty() ? 0 : XMax - XMin; }
    double height() const { return isEmpty() ? 0 : YMax - YMin; }
    TGIS_Point center() const { return {(XMin + XMax) / 2, (YMin + YMax) / 2}; }
    bool intersects(const TGIS_Extent& o) const {
        return !isEmpty() && !o.isEmpty() && XMin <= o.XMax && o.XMin <= XMax && YMin <= o.YMax &&
               o.YMin <= YMax;
    }
    bool contains(const TGIS_Point& p) const {
        return p.X >= XMin && p.X <= XMax && p.Y >= YMin && p.Y <= YMax;
    }
    bool containsExtent(const TGIS_Extent& o) const {
        return !isEmpty() && !o.isEmpty() && o.XMin >= XMin && o.XMax <= XMax && o.YMin >= YMin &&
               o.YMax <= YMax;
    }
    // Non-finite points and extents are left out.
    void include(const TGIS_Point& p);
    void include(const TGIS_Extent& o);
};

// Whole world: no spatial restriction. Its bounds are huge but finite so that arithmetic on
// them stays defined.
constexpr double kGisWholeWorldValue = 1e38;
inline TGIS_Extent GisWholeWorld() {
    return {-kGisWholeWorldValue, -kGisWholeWorldValue, kGisWholeWorldValue, kGisWholeWorldValue};
}
inline TGIS_Extent GisNoWorld() {
    return {1, 1, -1, -1};
}
inline TGIS_Extent GisExtent(double xmin, double ymin, double xmax, double ymax) {
    return {xmin, ymin, xmax, ymax};
}
inline TGIS_Point GisPoint(double x, double y) {
    return {x, y};
}
inline TGIS_Point3D GisPoint3D(double x, double y, double z, double m = 0) {
    return {x, y, z, m};
}
// True for an extent every bound of which lies beyond a tenth of the whole-world value.
bool GisIsWholeWorld(const TGIS_Extent& e);
TGIS_Extent GisCommonExtent(const TGIS_Extent& a, const TGIS_Extent& b);

enum TGIS_ShapeType {
    gisShapeTypeUnknown = 0,
    gisShapeTypePoint,
    gisShapeTypeMultiPoint,
    gisShapeTypeArc,
    gisShapeTypePolygon,
};

// Dimension codes as callers pass them when creating shapes and shapefiles.
enum TGIS_DimensionType {
    gisDimensionUnknown = 0,
    gisDimensionXY = 1,
    gisDimensionXYZ = 2,
    gisDimensionXYM = 8,
    gisDimensionXYZM = 16,
};

enum TGIS_FieldType {
    gisFieldTypeString = 0,
    gisFieldTypeNumber = 1,
    gisFieldTypeFloat = 2,
    gisFieldTypeBoolean = 3,
    gisFieldTypeDate = 4,
};

QString GisShapeTypeName(TGIS_ShapeType t);

} // namespace gis
