#pragma once
// One plan layer as the editor sees it: the GIS layer the user edits (for a file layer, the
// working copy in the "Edition" folder beside the source file), its display name, its field map
// (logical key -> descriptor naming the real attribute), the per-layer options of the project,
// the connector of a database layer and the edit rights of its entities, kept in each shape's
// Tag (15 every right, 0 never tagged).
//
// Ownership: the field map is the application layer's; the GIS layer belongs to the viewer,
// except the working copy opened by initEditCopy, which this object keeps alive until it is
// released to the viewer (or setLayer names another layer). The connector is not owned.
// Working copies are written in a temporary folder and moved into "Edition" only once complete,
// so a failed copy leaves the previous copy (or none) and never a half-written one.

#include "UDictionary.h"
#include "UField.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
} // namespace gis

namespace qvcarto {
class ExternalLayer;
}

namespace plandesk {

using TFieldMap = TDictionary<qvcarto::TField>;

class TAppLayer {
public:
    TAppLayer();
    ~TAppLayer();

    void initAppLayer(gis::TGIS_LayerVector* layer, const QString& alias,
                      std::unique_ptr<TFieldMap> fieldMap, const QString& path);
    // Throws gis::EGIS_Exception when the copy cannot be written.
    void initEditCopy(gis::TGIS_LayerVector* layer, const QString& alias,
                      std::unique_ptr<TFieldMap> fieldMap, const QString& path, bool makeCopy,
                      QString& copyPath);
    // The working copy initEditCopy opened, for the viewer to own; this object still works on it.
    std::shared_ptr<gis::TGIS_LayerVector> releaseEditCopy() { return std::move(ownedLayer); }

    gis::TGIS_LayerVector* getLayer() const { return layer; }
    void setLayer(gis::TGIS_LayerVector* l);
    const QString& getAlias() const { return alias; }
    void setAlias(const QString& a) { alias = a; }
    const QString& getPath() const { return path; }
    void setPath(const QString& p) { path = p; }
    TFieldMap* getFieldMap() const { return fieldMap.get(); }
    void setFieldMap(std::unique_ptr<TFieldMap> map) { fieldMap = std::move(map); }
    const QStringList& getConcatFields() const { return concatFields; }
    void setConcatFields(const QStringList& l) { concatFields = l; }
    const QString& getSeparator() const { return separator; }
    void setSeparator(const QString& s) { separator = s; }
    bool isAutoNumber() const { return autoNumber; }
    void setAutoNumber(bool on) { autoNumber = on; }
    bool isExternal() const { return external; }
    void setExternal(bool on) { external = on; }
    qvcarto::ExternalLayer* getConnector() const { return connector; }
    void setConnector(qvcarto::ExternalLayer* c) { connector = c; }
    const QString& getAltitudeField() const { return altitudeField; }
    void setAltitudeField(const QString& name);
    const QString& getHeightField() const { return heightField; }
    void setHeightField(const QString& name);
    QStringList getStringFieldNames() const;
    QStringList getNumberFieldNames() const;
    void setRightEntities(const QStringList& ids);
    void setRightValue(int value) { rightValue = value; }
    void UpdateRightOnEntity();
    void writeLog(const QString& message) const;

    // The real attribute name of a logical key; empty when the key is not kept.
    QString fieldName(const QString& key) const;
    bool keeps(const QString& key) const { return !fieldName(key).isEmpty(); }
    // The shape's value of a logical key as text; empty when not kept or not a field.
    QString text(const gis::TGIS_Shape& shape, const QString& key) const;
    // Writes the value when the key is kept and the layer has the field.
    void write(gis::TGIS_Shape& shape, const QString& key, const QVariant& value) const;

private:
    gis::TGIS_LayerVector* layer = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> ownedLayer; // working copy until setLayer
    QString alias;
    std::unique_ptr<TFieldMap> fieldMap;
    QString path;
    QStringList concatFields;
    QString separator;
    bool autoNumber = false;
    bool external = false;
    qvcarto::ExternalLayer* connector = nullptr;
    QString altitudeField;
    QString heightField;
    QStringList rightIds;
    std::unique_ptr<TDictionary<int>> rightSet;
    int rightValue = 0;
    bool logEnabled = false;
    QString logFileName = QStringLiteral("CartoLogs/TApplicationLayer.log");
};

// The editor's layers by kind (GUIDE, CONSTRUCTION, EMPLACEMENT, DECOUP1 .. DECOUP5, BATI).
using TLayerDict = TDictionary<TAppLayer>;
// The application layer of a kind; null without a dictionary or such a layer.
TAppLayer* appLayerOf(const TLayerDict* layers, const QString& kind);
// The vector layer of a kind; null when absent.
gis::TGIS_LayerVector* layerOf(const TLayerDict* layers, const QString& kind);
// Shapes of layer (in layer order, deleted ones left out) that relate to reference by the DE-9IM
// pattern read with the reference first: "T*F**F" gives the shapes the reference lies within,
// "T*****FF" the shapes it contains; query narrows them by attributes.
QList<gis::TGIS_Shape*> relatedShapes(gis::TGIS_LayerVector* layer, const gis::TGIS_Shape& reference,
                                      const QString& pattern, const QString& query = {});
// "FIELD='value'" (spaced: "FIELD = 'value'"), inner quotes doubled.
QString equalsQuery(const QString& field, const QString& value, bool spaced = false);

} // namespace plandesk
