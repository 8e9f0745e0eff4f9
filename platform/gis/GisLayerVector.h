#pragma once
// A vector layer held in memory: fields, shapes, a spatial grid index and searches by extent,
// attribute query and DE-9IM relation. File layers (shapefiles) derive from it and read and
// write their file in Open / SaveData. Shapes are owned by the layer; uids start at 1 and are
// never reused within the layer's life.

#include "GisLayer.h"
#include "GisQuery.h"
#include "GisShape.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

namespace gis {

class GisPainter;
class GisSpatialIndex;

class TGIS_LayerVector : public TGIS_Layer {
public:
    TGIS_LayerVector();
    ~TGIS_LayerVector() override;
    bool IsVector() const override { return true; }

    int CodePage = 1252;
    bool UseRTree = true;
    TGIS_ShapeType DefaultShapeType = gisShapeTypeUnknown;
    TGIS_DimensionType DefaultDimension = gisDimensionXY;

    // Fields
    void AddField(const QString& name, TGIS_FieldType type, int width, int decimals = 0);
    int FindField(const QString& name) const; // ignoring case; -1 when absent
    const QList<TGIS_FieldInfo>& Fields() const { return fields_; }
    const TGIS_FieldInfo& FieldInfo(int i) const { return fields_.at(i); }
    // The fields as one list that the layer's stand-alone copies hold between them.
    std::shared_ptr<const QList<TGIS_FieldInfo>> sharedFields() const;

    // Shapes
    TGIS_Shape* CreateShape(TGIS_ShapeType type, TGIS_DimensionType dim = gisDimensionXY);
    // Adds a copy of shape; field values of the same names are copied when copyFields.
    TGIS_Shape* AddShape(const TGIS_Shape& shape, bool copyFields = true);
    TGIS_Shape* GetShape(qint64 uid) const;
    void Delete(qint64 uid);
    int GetShapeCount() const; // not deleted
    // Every shape in layer order, deleted ones included (check IsDeleted).
    const std::vector<std::unique_ptr<TGIS_Shape>>& Items() const { return shapes_; }
    // Values that copies changed over those they share with their originals, held once between
    // the shapes that changed them alike (after a join of classes, for instance).
    void ShareChangedValues();
    void DeselectAll();
    void RevertAll(); // file layers: reload; memory layers: drop everything
    virtual void SaveData() {}
    bool IsModified() const { return modified_; }

    // Search. extent: shapes whose extent meets it (whole world = no limit); query: attribute
    // expression (GisQuery, throws EGIS_Exception when it does not parse); shape + de9im: keeps
    // shapes s for which s.Relate(shape, de9im) holds.
    TGIS_Shape* FindFirst(const TGIS_Extent& extent = GisWholeWorld(), const QString& query = {},
                          const TGIS_Shape* shape = nullptr, const QString& de9im = {},
                          bool skipDeleted = true);
    TGIS_Shape* FindNext();
    QList<TGIS_Shape*> Loop(const TGIS_Extent& extent = GisWholeWorld(), const QString& query = {},
                            const TGIS_Shape* shape = nullptr, const QString& de9im = {});
    bool MatchesQuery(const TGIS_Shape& s, const QString& query) const;
    bool MatchesQuery(const TGIS_Shape& s, const GisQuery& query) const;
    // Message of the first filter of the layer's parameter sections that does not parse; empty
    // when every one reads. A filter that failed is not parsed again.
    QString FilterError() const;
    // Nearest shape within tolerance map units of pt (points and lines by distance, polygons
    // containing the point first); null when none. pt and tolerance are in the viewer's
    // coordinate system (the layer's own without a viewer); extents of FindFirst and Loop are in
    // the layer's.
    TGIS_Shape* Locate(const TGIS_Point& pt, double tolerance);

    // Copies the shapes of source lying in extent (and matching scope when given) into this
    // layer; shapeType gisShapeTypeUnknown takes every type; missing fields are added first.
    // truncated: only the part inside the extent is kept (polygons and arcs are clipped).
    void ImportLayer(TGIS_LayerVector& source, const TGIS_Extent& extent, TGIS_ShapeType shapeType,
                     const QString& scope, bool truncated);

    TGIS_Extent Extent() const override;
    void RecalcExtent();

    void Lock() { ++lock_; }
    void Unlock();

    // Paint hook: called for each shape instead of the default drawing; the hook sets the
    // shape's parameters and calls shape->Draw() to draw it.
    std::function<void(TGIS_LayerVector* sender, TGIS_Shape* shape)> OnPaintShape;

    // Used by TGIS_Shape
    void shapeChanged(TGIS_Shape* s);
    GisPainter* currentPainter() const { return painter_; }
    void setCurrentPainter(GisPainter* p) { painter_ = p; }
    // Candidate shapes meeting extent through the index (may include deleted shapes).
    std::vector<TGIS_Shape*> candidates(const TGIS_Extent& extent) const;
    // The grid index, built by the first search of part of the layer; once released, the next
    // such search builds it again.
    bool HasSpatialIndex() const { return index_ != nullptr; }
    void ReleaseSpatialIndex();

protected:
    void clearShapes();
    TGIS_Shape* adopt(std::unique_ptr<TGIS_Shape> s);
    bool modified_ = false;

private:
    const GisQuery& cachedQuery(const QString& text) const;

    QList<TGIS_FieldInfo> fields_;
    mutable std::shared_ptr<const QList<TGIS_FieldInfo>> sharedFields_; // until a field is added
    std::vector<std::unique_ptr<TGIS_Shape>> shapes_;
    qint64 nextUid_ = 1;
    mutable std::unique_ptr<GisSpatialIndex> index_;
    mutable bool extentDirty_ = true;
    mutable TGIS_Extent cachedExtent_ = GisNoWorld();
    mutable QHash<QString, std::shared_ptr<GisQuery>> queries_;
    mutable QHash<QString, QString> badQueries_; // filter text -> its parse error
    int lock_ = 0;
    GisPainter* painter_ = nullptr;

    struct FindState {
        std::vector<TGIS_Shape*> list;
        size_t pos = 0;
        std::shared_ptr<GisQuery> query;
        const TGIS_Shape* shape = nullptr;
        QString de9im;
        bool skipDeleted = true;
    } find_;
};

} // namespace gis
