#pragma once
// Base of the map drawing tools: the palette entry a tool was made from, the layer it draws
// into, the pair "current shape" (editing layer) and "memory shape" (the thematic copy), the
// shared pool of new map ids, deletion, rotation and the areas that contain the shape.

#include "GisShape.h"
#include "GisTypes.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;

// A palette entry: texts, and "parameters" as a map of texts.
using TToolEntry = QVariantMap;
// Attributes shown by the inspector: texts, and for the containing areas a list of three texts.
using TAttributes = QVariantMap;

// "FIELD = 'text'" with the text's quotes doubled, for the layer filters.
QString fieldEqualsText(const QString& field, const QString& text);
// Bearing (clockwise from north) of the vector, in [0, 2 pi).
double bearingOf(double dx, double dy);
// +1 when r lies right of p -> q, -1 left, 0 on the line.
int sideOf(const gis::TGIS_Point& p, const gis::TGIS_Point& q, const gis::TGIS_Point& r);
double distanceToSegment(const gis::TGIS_Point& p, const gis::TGIS_Point& a,
                         const gis::TGIS_Point& b);

class TEditorTool {
public:
    virtual ~TEditorTool() = default;
    virtual QString className() const = 0;

    void initFromDictionary(const TToolEntry& dict, gis::TGIS_LayerVector* layerEditing,
                            qvcarto::TUserContext* userContext,
                            const std::vector<QVLayerCarto*>& listLayersCarto,
                            gis::TGIS_ViewerWnd* gis, int layerType,
                            const QStringList& lstIdCartoKm);

    // The pool of new map ids, shared by every tool: types 0, 50, 120 and 130.
    static void generateNewIDs(const std::vector<QVLayerCarto*>& listLayersCarto,
                               const QStringList& lstIdCartoKm);
    // Throws std::out_of_range ("Elément introuvable") for a type without a list.
    static QString NewID(int typeLayer);
    static void resetIdPool(); // for the tests: forget counters and lists
    // The layers of the last rebuild go away (the editor ends): no refill until the next one.
    static void releaseIdPoolLayers();

    QVLayerCarto* parametersForLayer(int codeLayer) const;

    virtual void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) = 0;
    virtual void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) = 0;
    virtual void redimGeometryDiagForXY(const gis::TGIS_Point& ptOrigine, int side);
    virtual TAttributes loadAttributes(QVLayerCarto* layerCarto) = 0;

    void setCurrentShape(gis::TGIS_Shape* s) { _currentShape = s; }
    gis::TGIS_Shape* currentShape() const { return _currentShape; }
    gis::TGIS_Shape* currentShapeMem() const { return _currentShapeMem; }
    void setCurrentShapeMem(gis::TGIS_Shape* aShp);
    void clearShapes() { _currentShape = _currentShapeMem = nullptr; }
    qint64 currentShapeUid() const { return _currentShape ? _currentShape->Uid() : -1; }
    const TAttributes* currentShapeAttributes() const {
        return _currentShape ? &_attributes : nullptr;
    }
    void deleteCurrentShape();
    double rotationValueShape() const;
    TAttributes currentShapeLocation() const;

    const TToolEntry& entry() const { return _dict; }
    gis::TGIS_LayerVector* layerEditing() const { return _layerEditing; }
    int layerType() const { return _layerType; }
    // The map id of the current shape (join field of the wrapper of the tool's type).
    QString currentMapId() const;
    // Replaces the geometry of the current shape and of its memory twin by one part.
    void setGeometry(const std::vector<gis::TGIS_Point>& points, bool closeRing);
    void repaintCurrent() const;

protected:
    // A flat object text of the entry's "parameters" ("caracteristic", "text") as texts.
    QMap<QString, QString> parameterTexts(const QString& key) const;
    // An integer of a palette text; 0 when the text is not one.
    static int integerOf(const QString& text);
    // Sets the field on the shape when its layer has it.
    static void setFieldIfAny(gis::TGIS_Shape* s, const QString& field, const QVariant& value);
    // Places the entry's "geometry" template at the point; false without a usable template.
    bool placeTemplate(const gis::TGIS_Point& p, double angle, gis::TGIS_ShapeType type);
    std::vector<gis::TGIS_Point> firstPart(const gis::TGIS_Shape& s) const;

    TToolEntry _dict;
    gis::TGIS_ViewerWnd* _gis = nullptr;
    gis::TGIS_LayerVector* _layerEditing = nullptr;
    int _layerType = -1;
    QString _layerMemName;
    gis::TGIS_Shape* _currentShape = nullptr;
    gis::TGIS_Shape* _currentShapeMem = nullptr;
    TAttributes _attributes;
    std::vector<QVLayerCarto*> _listLayersCarto;
    gis::TGIS_LayerVector* _memLayer = nullptr;
    QStringList _lstIdCartoKm;
};

} // namespace mapdeck
