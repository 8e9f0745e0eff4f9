#pragma once
// Drawing aids of the plan: constructions (rectangles in which plot rows or building plots are
// generated), guides (construction lines) with their perpendicular and parallel guides, and two
// layer helpers. Azimuths are measured from +y clockwise. Nothing here is owned but the shapes
// returned to the caller (rectangleFromGuides).

#include "UApplicationLayer.h"

#include <memory>

namespace gis {
class TGIS_Shape;
class TGIS_LayerVector;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;

class TConstruct {
public:
    bool initConstruct(TLayerDict* layers, TError* errors, qvcarto::TUserContext* userContext);
    bool initConstructForShape(gis::TGIS_Shape* shape, TLayerDict* layers, TError* errors,
                               qvcarto::TUserContext* userContext);
    gis::TGIS_LayerVector* getLayer() const { return layer; }
    bool isOverlapping(const gis::TGIS_Shape& shape);
    bool isForbiddenZone(const gis::TGIS_Shape& shape);
    qint64 getMaxId() const;
    // The rectangle from a base guide and a second guide crossing its direction; null when the
    // base guide has no length.
    std::unique_ptr<gis::TGIS_Shape> rectangleFromGuides(const gis::TGIS_Shape& g1, const gis::TGIS_Shape& g2);
    gis::TGIS_Point getStartCorner() const { return startCorner; }

private:
    gis::TGIS_LayerVector* layer = nullptr;
    QString alias;
    gis::TGIS_Point startCorner;
    TError* errors = nullptr;
    qvcarto::TUserContext* userContext = nullptr;
    TLayerDict* layers = nullptr;
};

class TGuide {
public:
    void initGuide(TLayerDict* layers);
    gis::TGIS_LayerVector* getLayer() const { return layer; }
    // The one selected guide; null (with an information box when asked) for none or several.
    gis::TGIS_Shape* getSelectedGuide(bool showMessages);
    gis::TGIS_Shape* createPerpendicularGuide(const gis::TGIS_Shape& guide, const gis::TGIS_Point& clicked);
    gis::TGIS_Shape* createParallelGuide(const gis::TGIS_Shape& guide, const gis::TGIS_Point& clicked);

private:
    gis::TGIS_LayerVector* layer = nullptr;
    QString alias;
};

class TToolsCarto {
public:
    static bool fieldExists(const gis::TGIS_LayerVector& layer, const QString& name);
    static int getLayerShapeType(const gis::TGIS_LayerVector& layer);
};

} // namespace plandesk
