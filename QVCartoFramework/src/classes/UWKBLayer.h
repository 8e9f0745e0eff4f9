#pragma once
// The outside-store reader of an ordinary table of the product database that keeps each row's
// geometry as WKB in a binary column, beside the bounding-box columns XMIN, YMIN, XMAX, YMAX
// and attribute columns: the works-zone table of the map. getLayer reads the rows whose box lies
// wholly inside an extent; the editing operations insert, update and delete rows, the geometry
// going as a bound binary value. New identifiers are the largest identifier plus one.
//
// Failures: initLayer is true even without a connection (no attribute fields then; the next
// getLayer returns an empty layer and reports the connection error). A failed editing statement
// shows the error box "Une erreur est survenue dans la requête (<SQL>) :<message>" and keeps the
// same text for getErrorMessage; other database errors reach the caller.
// The table, schema and column names reach the SQL quoted as the catalogue spells them; values
// are bound.

#include "UExternalLayer.h"
#include "UField.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace ado {
class Connection;
}

namespace qvcarto {

class WKBLayer : public ExternalLayer {
public:
    WKBLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    // Also writes "ERROR : " + the text to the log when there is one.
    QString getErrorMessage() override;
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override { memoryLayer.reset(); }
    QStringList createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    bool deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) override;

    // The largest identifier plus one (1 for an empty table); -1 on failure.
    qint64 GenerateID();
    const QList<TField>& getFields() const { return lstFields; }

private:
    ado::Connection* connection();
    QString columnIdent(const QString& name) const;
    QString table() const;
    void requestFailed(const QString& sql, const QString& message);
    bool insertOne(gis::TGIS_Shape& shape, const QStringList& lstUpdateFields, QStringList& result,
                   bool& stop);
    void WriteToLog(const QString& text) const;

    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSchema;
    QString theSRID = QStringLiteral("NULL");
    QString msgError;
    int geomType = extGeomNone;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    bool cWriteToLog = false;
    QString cLogFileName;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    QString fldAltitude;
    QString fldHauteur;

    QStringList allColumns_; // every column of the table, as the engine spells it
    QString qualifiedName_;  // empty until the catalogue was read
};

} // namespace qvcarto
