#pragma once
// The outside-store reader of an Oracle table whose geometry column holds spatial geometry
// objects. Catalogue questions, the row count and new identifiers go through a catalogue
// connection (the pooled connection of the connection string); rows are read and written
// through an Oracle session logged on with the user, password and data source of that string.
// Both are small interfaces of ours, so that a host without an Oracle client refuses in French
// and tests record the statements.
//
// Failures: initLayer gives false with the reason in getErrorMessage. Writing for a table
// without reference system raises EOracleGeometryError before any statement; a write whose new
// identifier cannot be had (-1) stops with an error text and writes nothing more. An empty
// delete sends no statement. Errors of the session and of the catalogue reach the caller.

#include "UExternalLayer.h"
#include "UField.h"
#include "UOracleGeometry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace qvcarto {

// One row of a statement: columns by upper-case name; geometry: the geometry column's object.
struct OracleRow {
    QHash<QString, QVariant> values;
    SdoGeometry geometry;
};

// The numbers the middleware's catalogue keeps of a layer: its extent, the offsets and units of
// its integer coordinates, its number and its grid sizes.
struct SdeLayerNumbers {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double falsex = 0, falsey = 0, xyunits = 0;
    int layerId = 0;
    double gridSize1 = 0, gridSize2 = 0, gridSize3 = 0;
};

// Questions asked of the catalogue connection.
class OracleCatalogue {
public:
    virtual ~OracleCatalogue();
    virtual QList<OracleRow> open(const QString& sql) = 0;
};

// The pooled connection of the connection string as a catalogue; none (and the pool's error
// text) when it cannot be had.
std::unique_ptr<OracleCatalogue> pooledOracleCatalogue(const QString& connectionString, QString* error);

// The Oracle session: logon values as separate settings, statements as text.
class OracleSession {
public:
    virtual ~OracleSession();
    virtual void setLogon(const QString& user, const QString& password, const QString& database) = 0;
    virtual void logOn() = 0;
    // geomColumn: the column read as a geometry object into OracleRow::geometry.
    virtual QList<OracleRow> open(const QString& sql, const QString& geomColumn) = 0;
    virtual void execute(const QString& sql) = 0;
    virtual void commit() = 0;
};

class OracleLayerDOA : public ExternalLayer {
public:
    using CatalogueFactory =
        std::function<std::unique_ptr<OracleCatalogue>(const QString& connectionString, QString* error)>;
    using SessionFactory = std::function<std::unique_ptr<OracleSession>()>;

    // The defaults: the pooled connection, and a session that refuses (no Oracle client here).
    OracleLayerDOA();
    // No session factory: the session that refuses.
    explicit OracleLayerDOA(CatalogueFactory catalogue, SessionFactory session = {});
    ~OracleLayerDOA() override;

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
    void close() override;
    QStringList createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) override;
    bool deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) override;

    // The next identifier of the table; -1 when the catalogue connection cannot be had.
    qint64 GenerateID();

    int getGeomType() const { return geomType; }
    const QString& getSRID() const { return theSRID; }
    const QList<TField>& getFields() const { return lstFields; }

private:
    void WriteToLog(const QString& text) const;
    void readColumns(const QString& sql);
    QString valueText(const TField& field, const gis::TGIS_Shape& shape) const;
    void requirePlainWriteNames() const; // raises for an altitude or height name that is not plain
    QStringList insertShapes(const QList<gis::TGIS_Shape*>& lstSHP, const QStringList& lstUpdateFields);

    CatalogueFactory catalogueFactory_;
    SessionFactory sessionFactory_;

    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theSchema;
    QString theSRID = QStringLiteral("NULL");
    QString msgError;
    int geomType = 0;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    std::unique_ptr<OracleSession> Session;
    QString fldAltitude;
    QString fldHauteur;
    bool cWriteToLog = false;
    QString cLogFileName;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    qint64 lastGivenId_ = 0; // the highest identifier given in the running write call
};

} // namespace qvcarto
