#pragma once
// The shapes of a layer wrapper by map id. The layer's own shapes are read where the layer holds
// them (the layer kept alive with the dictionary, a change to a shape seen at once, a deleted
// shape no longer found), one entry an id, the last shape of an id winning; shapes added one by
// one (copies of shapes of other layers) are held by the dictionary and win over the layer's.
// The layer's ids are held as they were when assigned, in one block of text (Latin-1 when every
// id is), each entry a shape's place in the layer and its id's start in the block.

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
    // The id as held, its text shared with the layer's shape while the shape still holds it;
    // a null text when the id is not held.
    QString key(const QString& id) const;

private:
    struct Entry {
        quint32 shape; // its place in the layer's items
        quint32 text;  // its id's start in the block
    };
    const Entry* find(const QString& id) const;
    gis::TGIS_Shape* shapeOf(const Entry& e) const;
    QString idOf(const gis::TGIS_Shape& shape) const; // its id field's text now
    int compare(size_t at, QStringView id) const;     // the id of entry at against id
    std::shared_ptr<gis::TGIS_LayerVector> layer_;
    int field_ = -1;
    QString fieldName_;
    std::vector<Entry> byId_; // sorted by id, one entry an id; ids end where the next begins
    QByteArray latin1_;       // the ids, when every one is Latin-1
    QString utf16_;           // the ids, otherwise
    QHash<QString, std::shared_ptr<gis::TGIS_Shape>> added_;
};

} // namespace mapdeck
