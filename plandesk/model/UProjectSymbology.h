#pragma once
// Three independent helpers of the plan: the plan layers' standard look (theme 1, with or without
// labels), where a copy of a plot goes when the user duplicates it next to itself, and the
// vertices of a curved guide from four control points (cubic Bezier, adaptive subdivision).

#include "UApplicationLayer.h"

#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
}

namespace plandesk {

class TError;

class TProjectSymbology {
public:
    bool initProjectSymbology(TError* errors, TLayerDict* layers, const QString& projectPath);
    // Only theme 1 changes anything.
    void applySymbology(int theme, bool withLabels);

private:
    TError* errors = nullptr;
    TLayerDict* layers = nullptr;
    QString projectPath;
};

class TPointDistance {
public:
    TPointDistance(const gis::TGIS_Point& p, double d) : point(p), distance(d) {}
    const gis::TGIS_Point& getPoint() const { return point; }
    double getDistance() const { return distance; }

private:
    gis::TGIS_Point point;
    double distance;
};

class TGeometryDuplicate {
public:
    // The point on which the copy's centroid is placed, so that it lies against the side of the
    // plot nearest the clicked point; the clicked point itself when fewer than two vertices are
    // seen from it.
    static gis::TGIS_Point computeDuplicatePosition(const gis::TGIS_Shape& plot, const gis::TGIS_Point& clicked);
};

class TCurve {
public:
    static std::vector<std::unique_ptr<gis::TGIS_Shape>> computeBezier(const gis::TGIS_Point& p0,
                                                                       const gis::TGIS_Point& p1,
                                                                       const gis::TGIS_Point& p2,
                                                                       const gis::TGIS_Point& p3);
};

} // namespace plandesk
