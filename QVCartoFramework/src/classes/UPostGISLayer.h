#pragma once
// The outside-store reader of a PostgreSQL table holding its geometry in one column, registered
// in the PostGIS catalogue geometry_columns or in the ArcGIS one sde.sde_geometry_columns.
// initLayer reads the table's description from the catalogues; getLayer loads the rows meeting
// an extent into a vector layer of the viewer (geometry as WKB); the editing operations insert,
// update and delete rows from shapes (geometry as WKT).
//
// Failures: initLayer gives false with the reason in getErrorMessage; errors of getLayer and of
// the editing statements reach the caller as exceptions. A table neither catalogue registers is
// still read, as points, with the SRID "NULL".
// Identifiers reach the SQL quoted as the catalogue spells them; values are bound. The
// identifier column is the one the layer-set file names when the table has it, else the last
// column with a default; new identifiers come from that column's sequence.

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

class PostGISLayer : public ExternalLayer {
public:
    PostGISLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    QString getErrorMessage() override { return msgError; }
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override { memoryLayer.reset(); }
    QStringList createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    bool deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) override;

    // The next identifier of the identifier column's sequence; -1 when none can be read.
    qint64 GenerateID();

    // What the catalogues gave (for the map control and tests).
    int getGeomType() const { return geomType; }
    const QString& getGeomTypePostGIS() const { return geomTypePostGIS; }
    const QString& getGeomName() const { return thegeomName; }
    const QString& getFidName() const { return thefidName; }
    const QString& getSRID() const { return theSRID; }
    int getCoordDimension() const { return coordDimension; }
    const QList<TField>& getFields() const { return lstFields; }
    // The WKT form of a shape as the editing statements send it.
    QString shapeToWKT(const gis::TGIS_Shape& shape) const;

private:
    void mapGeometryType();
    QString columnIdent(const QString& name) const;
    QString sridText() const;
    void WriteToLog(const QString& text) const;

    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSchema;
    QString theSRID = QStringLiteral("NULL");
    QString msgError;
    QString theSequence;
    int geomType = extGeomNone;
    QString geomTypePostGIS;
    int coordDimension = 2;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    QString fldAltitude;
    QString fldHauteur;
    int nbLevelGeom = 1;
    QString geomTypWKT;
    bool cWriteToLog = false;
    QString cLogFileName;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;

    QString qualifiedName_;  // schema and table as the statements name them
    QStringList allColumns_; // every column of the table, geometry included
};

} // namespace qvcarto
