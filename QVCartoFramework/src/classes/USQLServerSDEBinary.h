#pragma once
// The read-only reader of a SQL Server feature class registered in the middleware's catalogue:
// each geometry comes from the server as WKB and the GIS layer builds the shape; the layer
// takes the spatial reference's WKT as its coordinate system. Rows read are those whose
// envelope meets the view, so that shapes crossing its edge are not lost.
//
// Failures: initLayer gives false with the reason; errors while rows are read reach the caller.

#include "UExternalLayer.h"
#include "UField.h"
#include "UOracleLayerDOA.h"

namespace qvcarto {

class SQLServerSDEBinary : public ReadOnlyLayer {
public:
    using CatalogueFactory = OracleLayerDOA::CatalogueFactory;
    explicit SQLServerSDEBinary(CatalogueFactory catalogue = pooledOracleCatalogue);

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

    const QList<TField>& getFields() const { return lstFields; }
    const QString& getProjText() const { return projText; }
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
    QString projText;
    gis::TGIS_ShapeType geomType = gis::gisShapeTypePoint;
    QString schemaOwner;
    SdeLayerNumbers sde_;
    QString fldAltitude;
    QString fldHauteur;
    bool cWriteToLog = false;
    QString cLogFileName;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    bool withMemoryManagement = false;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    TWaitingBar* panelWaitMsg = nullptr;
};

} // namespace qvcarto
