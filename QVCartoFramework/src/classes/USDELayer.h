#pragma once
// The read-only reader of a feature class through the middleware's own SQL functions: each
// geometry comes as WKB (sde.st_asbinary) and the GIS layer builds the shape; the view filter is
// sde.ST_EnvIntersects on the window cut to the layer's envelope.
//
// Failures: initLayer gives false with the reason; an error while rows are read leaves the layer
// as far as it was built, with the reason in getErrorMessage.

#include "UExternalLayer.h"
#include "UField.h"
#include "UOracleLayerDOA.h"

namespace qvcarto {

class SDELayer : public ReadOnlyLayer {
public:
    using CatalogueFactory = OracleLayerDOA::CatalogueFactory;
    explicit SDELayer(CatalogueFactory catalogue = pooledOracleCatalogue);

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override;

    int getGeomType() const { return geomType; }
    const QString& getSRID() const { return theSRID; }
    const QList<TField>& getFields() const { return lstFields; }
    QString selectStatement(const gis::TGIS_Extent& extent) const;

    // "ST_Point", "ST_MultiPoint" 1; line strings 2; polygons 3 (any case); else -1.
    static int geomTypeOfName(const QString& type);

private:
    void WriteToLog(const QString& text) const;
    bool requestError(const QString& where, const QString& message, const QString& sql);

    CatalogueFactory catalogueFactory_;
    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSchema;
    QString theSRID = QStringLiteral("NULL");
    int geomType = extGeomNone;
    QString schemaOwner;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    QString fldAltitude;
    QString fldHauteur;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace qvcarto
