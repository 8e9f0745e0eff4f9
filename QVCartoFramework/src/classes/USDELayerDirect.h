#pragma once
// The read-only reader of a feature class kept in an Oracle database with the geometry object
// type of the spatial database middleware, read without its SQL functions: its catalogue tables
// and the geometry object's attributes with plain SQL, the compressed point blob decoded here.
// Rows read are those whose envelope meets the view (widened by 5 units and cut to the layer's
// envelope), so that shapes crossing the view's edge are not lost.
//
// Failures: initLayer gives false with the reason (catalogue errors included); an error while
// rows are read leaves the layer as far as it was built, with the reason in getErrorMessage.
// Names come from the layer-set file and the catalogue; the table name reaches the catalogue
// statements as a quoted SQL string.

#include "UExternalLayer.h"
#include "UField.h"
#include "UOracleLayerDOA.h"
#include "USDEPointBlob.h"

#include <functional>
#include <memory>

namespace qvcarto {

class SDELayerDirect : public ReadOnlyLayer {
public:
    using CatalogueFactory = OracleLayerDOA::CatalogueFactory;

    // The default: the pooled connection of the connection string.
    explicit SDELayerDirect(CatalogueFactory catalogue = pooledOracleCatalogue);

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override { memoryLayer.reset(); }

    int getGeomType() const { return geomType; }
    const QString& getSRID() const { return theSRID; }
    const QString& getSchemaOwner() const { return schemaOwner; }
    const QString& getGeomName() const { return thegeomName; }
    const QList<TField>& getFields() const { return lstFields; }
    SdeCoordRef coordRef() const { return {falsex, falsey, xyunits}; }

    // 1 point, 2 line (3, 9), 3 polygon (5, 11), -1 other.
    static int geomTypeOfCode(int code);

protected:
    // What the newer catalogue's reader changes.
    bool newerCatalogue_ = false;
    QString logPrefix_ = QStringLiteral("ZAZLogSDELayerDOA_");

    void WriteToLog(const QString& text) const;
    // One catalogue row per column: appended unless it is the geometry column (or skipId and the
    // identifier column); returns the number kept.
    int readColumns(OracleCatalogue& catalogue, const QString& sql, bool skipId, bool logKept);
    bool catalogueError(const QString& message, const QString& sql);

    CatalogueFactory catalogueFactory_;
    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSRID = QStringLiteral("NULL");
    int geomType = extGeomNone;
    QString schemaOwner;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double falsex = 0, falsey = 0, falsez = 0, falsem = 0;
    double xyunits = 0, zunits = 0, munits = 0;
    int sdeLayerId = 0;
    double gridSize1 = 0, gridSize2 = 0, gridSize3 = 0;
    QString fldAltitude;
    QString fldHauteur;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    bool cWriteToLog = false;
    QString cLogFileName;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
};

} // namespace qvcarto
