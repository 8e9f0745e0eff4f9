#pragma once
// The shapes of a layer wrapper by map id. The layer's own shapes are read where the layer holds
// them (the layer kept alive with the dictionary, a change to a shape seen at once, a deleted
// shape no longer found), one entry an id, the last shape of an id winning; shapes added one by
// one (copies of shapes of other layers) are held by the dictionary and win over the layer's.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
} // namespace gis

namespace mapdeck {

class TShapeById {
public:
    void clear();
    // The layer's shapes not deleted, under the text of their field; what was held goes.
    void assign(std::shared_ptr<gis::TGIS_LayerVector> layer, const QString& field);
    void insert(const QString& id, std::shared_ptr<gis::TGIS_Shape> shape);
    // Null when the id is unknown or its layer shape was deleted.
    std::shared_ptr<gis::TGIS_Shape> value(const QString& id) const;
    bool contains(const QString& id) const;
    qsizetype size() const;
    // The id as held (its text shared with the layer's); null when the id is not held.
    const QString* key(const QString& id) const;

private:
    struct Entry {
        QString id;
        gis::TGIS_Shape* shape;
    };
    const Entry* find(const QString& id) const;
    std::shared_ptr<gis::TGIS_LayerVector> layer_;
    std::vector<Entry> byId_; // sorted by id, one entry an id
    QHash<QString, std::shared_ptr<gis::TGIS_Shape>> added_;
};

} // namespace mapdeck
