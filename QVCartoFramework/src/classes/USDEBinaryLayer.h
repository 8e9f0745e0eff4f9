#pragma once
// The read-only reader of the middleware's binary storage: the geometry of feature FID lies in
// the feature table "F" + layer number as a compressed point blob, read as one run of points,
// and the grid index "S" + layer number chooses the features of a view: those indexed in a grid
// cell of the window whose envelope meets it. The grid and unit formulas are public for tests.
//
// Failures: initLayer gives false with the reason; errors while rows are read reach the caller.

#include "UExternalLayer.h"
#include "UOracleLayerDOA.h"
#include "USDEPointBlob.h"

namespace qvcarto {

// The grid cell of a coordinate: the nearest integer, halves to the even one.
qint64 sdeGridCell(double value);
// A coordinate in the middleware's integer system units: trunc((v - origin) * units + 0.5).
qint64 sdeSystemUnits(double value, double origin, double units);
// Every number of the blob from offset 8 is a coordinate: X, Y pairs, the first absolute.
void decodeSdeBlobAsOneRun(const QByteArray& blob, const SdeCoordRef& ref, gis::TGIS_Shape& shape);

class SDEBinaryLayer : public ReadOnlyLayer {
public:
    using CatalogueFactory = OracleLayerDOA::CatalogueFactory;
    explicit SDEBinaryLayer(CatalogueFactory catalogue = pooledOracleCatalogue);

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override {}

    int getGeomType() const { return geomType; }
    const QString& getSchemaOwner() const { return schemaOwner; }
    // The data statement of an extent.
    QString selectStatement(const gis::TGIS_Extent& extent) const;

private:
    void WriteToLog(const QString& text) const;

    CatalogueFactory catalogueFactory_;
    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSRID = QStringLiteral("NULL");
    int geomType = extGeomNone;
    QString schemaOwner;
    SdeLayerNumbers sde_;
    QString fldAltitude;
    QString fldHauteur;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace qvcarto
