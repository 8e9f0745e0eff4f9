/*
 * Reads a SQL Server feature class registered in the sde catalogue tables, with the server itself
 * turning each geometry into WKB. initLayer stores the geometry column, owner, projection text and
 * field list; getLayer then runs selectStatement for the window and builds one shape per row.
 * initLayer has to come first, because the statement is made entirely from the names it stored.
 * The two report failures differently: initLayer returns false with msgError set, while errors in
 * getLayer reach the caller as exceptions.
 */
#include "USQLServerSDEBinary.h"

#include "CartoLog_p.h"
#include "CatalogueRows_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "UWaitingBar.h"

#include <algorithm>
#include <climits>

namespace qvcarto {

SQLServerSDEBinary::SQLServerSDEBinary(CatalogueFactory catalogue)
    : catalogueFactory_(std::move(catalogue)) {}

void SQLServerSDEBinary::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// The schema argument is unnamed and unused: the prefix for the table name is schemaOwner, which
// readSdeLayerRow is given together with the catalogue row.
bool SQLServerSDEBinary::initLayer(const QString& connectionString, const QString& geomName,
                                   const QString& fidName, const QString& layerName,
                                   const QString& identName, const QString&, TUserContext* ctx,
                                   TWaitingBar* panelWaitMessage, bool withMemory) {
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSRID = QStringLiteral("NULL");
    projText.clear();
    lstFields.clear();
    lstFieldsName.clear();
    // A layer kept from an earlier table must not answer for the new one.
    memoryLayer.reset();
    withMemoryManagement = withMemory;
    panelWaitMsg = panelWaitMessage;
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogSQLServerSDEBinary_"), ctx);
    // The table name is checked before connecting, since it is later joined unquoted into the
    // count and select statements.
    msgError = refusedName({{QStringLiteral("la table"), theLayerName}}, QString());
    if (!msgError.isEmpty())
        return false;
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue) {
        msgError = error;
        return false;
    }
    try {
        QString sql = QStringLiteral(
            "select L.LAYER_ID LAYER_ID,L.GSIZE1 GSIZE1,L.GSIZE2 GSIZE2,L.GSIZE3 GSIZE3,"
            "L.SPATIAL_COLUMN SPATIAL_COLUMN,L.OWNER OWNER,L.MINX MINX,L.MINY MINY,L.MAXX MAXX,"
            "L.MAXY MAXY,L.SRID SRID, R.SRTEXT SRTEXT,R.FALSEX X_OFFSET,R.FALSEY Y_OFFSET,"
            "R.XYUNITS XYUNITS from sde.SDE_LAYERS L, sde.SDE_SPATIAL_REFERENCES R where "
            "L.TABLE_NAME=") + sqlQuoted(theLayerName) + QStringLiteral(" AND L.SRID=R.SRID");
        WriteToLog(QStringLiteral("Request = ") + sql);
        const QList<OracleRow> rows = catalogue->open(sql);
        WriteToLog(QStringLiteral("Request Open"));
        // If several rows match, the last one decides; with no row the caller's geometry name
        // stays and projText is empty, so getLayer sets no coordinate system.
        for (const OracleRow& row : rows) {
            if (!readSdeLayerRow(row, thegeomName, schemaOwner, theSRID, sde_)) {
                msgError = kRequestError + QStringLiteral(" GEOMETRY column not found");
                return false;
            }
            projText = rowText(row, "SRTEXT");
        }
        sql = QStringLiteral("select distinct column_name,sde_type,column_size,decimal_digits from "
                             "sde.SDE_column_registry where table_name = upper(") +
              sqlQuoted(theLayerName) + QLatin1Char(')');
        WriteToLog(QStringLiteral("<initLayer>Request3 =") + sql);
        const QList<OracleRow> columns = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request3 Open"));
        for (const OracleRow& row : columns) {
            const QString name = rowText(row, "COLUMN_NAME");
            // The geometry is selected separately as WKB, so it must not appear among the
            // attributes as well. This needs thegeomName as the catalogue request left it, hence
            // the order of the two requests.
            if (name.compare(thegeomName, Qt::CaseInsensitive) == 0)
                continue;
            const int type = int(rowNumber(row, "SDE_TYPE"));
            const int size = int(rowNumber(row, "COLUMN_SIZE"));
            // The registry's type code picks the field type: 1, 2, 11 and 12 become integers
            // without decimals, 3 and 4 floats with DECIMAL_DIGITS decimals, and every other code
            // text. getLayer's conversion of each value follows from this choice.
            if (type == 1 || type == 2 || type == 11 || type == 12)
                lstFields.append(TField(name, gis::gisFieldTypeNumber, size, 0));
            else if (type == 3 || type == 4)
                lstFields.append(TField(name, gis::gisFieldTypeFloat, size,
                                        int(rowNumber(row, "DECIMAL_DIGITS"))));
            else
                lstFields.append(TField(name, gis::gisFieldTypeString, size, 0));
            lstFieldsName << name;
            WriteToLog(QStringLiteral("<initLayer>theFldName =") + name);
        }
        sql = QStringLiteral("select count(*) NBREC from ") + schemaOwner + theLayerName;
        WriteToLog(QStringLiteral("<initLayer>Request4 =") + sql);
        const QList<OracleRow> counts = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request4 Open"));
        qint64 count = 0;
        for (const OracleRow& row : counts)
            count = row.values.value(QStringLiteral("NBREC")).toLongLong();
        // The count is cut to INT_MAX because the bar takes int bounds; an empty table leaves the
        // range alone.
        if (count > 0 && panelWaitMsg)
            panelWaitMsg->setMinMax(1, int(std::min<qint64>(count, INT_MAX)));
        WriteToLog(QStringLiteral("<initLayer>Nb Rec found in table = ") + QString::number(count));
    } catch (const std::exception& e) {
        msgError = kRequestError + QStringLiteral(" :") + failureText(e);
        return false;
    }
    return true;
}

// The WKB column is given the geometry column's own name as its alias, which is the key getLayer
// looks it up by. A whole-world extent returns early, without the filter and without the table
// alias t that the filter needs.
QString SQLServerSDEBinary::selectStatement(const gis::TGIS_Extent& extent) const {
    const QString G = catalogueName(thegeomName);
    QString sql = QStringLiteral("SELECT ") + G + QStringLiteral(".STAsBinary() AS ") + G;
    if (!lstFieldsName.isEmpty())
        sql += QStringLiteral(", ") + catalogueNames(lstFieldsName).join(QLatin1Char(','));
    sql += QStringLiteral(" FROM ") + schemaOwner + theLayerName;
    if (gis::GisIsWholeWorld(extent))
        return sql;
    // Envelopes meeting the window: lower corner below its upper bounds, upper corner above its
    // lower bounds.
    const QString e = QStringLiteral("(t.") + G + QStringLiteral(".STEnvelope().STPointN(");
    // For a window with X from 100 to 200, an envelope from 150 to 260 is kept (150 <= 200 and 260
    // >= 100) and one from 210 to 260 is dropped (210 > 200). Envelopes that just touch the window
    // count as meeting it.
    return sql + QStringLiteral(" t WHERE ") + e + QStringLiteral("1).STX <= ") +
           floatToStrDot(extent.XMax) + QStringLiteral(") AND ") + e + QStringLiteral("1).STY <= ") +
           floatToStrDot(extent.YMax) + QStringLiteral(") AND ") + e + QStringLiteral("3).STX >= ") +
           floatToStrDot(extent.XMin) + QStringLiteral(") AND ") + e + QStringLiteral("3).STY >= ") +
           floatToStrDot(extent.YMin) + QLatin1Char(')');
}

// No handler here: a failed connection, query or row leaves by exception, and memoryLayer, set at
// the very end, stays empty, so the next call reads from the database again.
std::shared_ptr<gis::TGIS_LayerVector> SQLServerSDEBinary::getLayer(const gis::TGIS_Extent& extent,
                                                                    gis::TGIS_ViewerWnd* GIS,
                                                                    const QString& layerName) {
    if (memoryLayer && withMemoryManagement)
        return importFromMemory(*memoryLayer, extent, layerName);
    const bool showBar = withMemoryManagement && panelWaitMsg;
    if (showBar)
        panelWaitMsg->show();
    BarGuard guard{showBar ? panelWaitMsg : nullptr};
    const QString sql = selectStatement(extent);
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue)
        throw Exception(error);
    WriteToLog(QStringLiteral("Request =") + sql);
    const QList<OracleRow> rows = catalogue->open(sql);
    WriteToLog(QStringLiteral("Request Open"));
    auto layer = makeReaderLayer(GIS, layerName, {});
    layer->Params().Area.OutlineStyle = gis::gisPsSolid;
    layer->Params().Area.OutlineWidth = -1;
    layer->Params().Area.OutlineColor = Qt::black;
    layer->Params().Area.Pattern = gis::gisBsSolid;
    if (!projText.isEmpty())
        layer->SetCSByWKT(projText);
    // Fields are added before the row loop, so they exist when SetField fills them by name.
    for (const TField& f : lstFields)
        layer->AddField(f.getFieldName(), f.getFieldType(), f.getFieldSize(), f.getFieldDecimal());
    int step = 0;
    for (const OracleRow& row : rows) {
        if (showBar)
            panelWaitMsg->setIncrement(++step);
        const QVariant wkb = row.values.value(thegeomName.toUpper());
        std::unique_ptr<gis::TGIS_Shape> read;
        // A null geometry leaves read empty; the row still gets a shape with its attributes, but
        // no coordinates.
        if (wkb.isValid() && !wkb.isNull())
            read = gis::TGIS_Shape::CreateFromWKB(wkb.toByteArray());
        // geomType is a member and keeps the last type read, so a row without a readable geometry
        // takes the type of the row before it.
        if (read)
            geomType = read->ShapeType();
        gis::TGIS_Shape* shape = layer->CreateShape(geomType, gis::gisDimensionXY);
        if (read)
            shape->CopyGeometry(*read);
        for (const TField& f : lstFields) {
            // Keys are upper case, whatever the spelling in the registry. Null values are passed
            // over, which leaves the field unset and not 0 or empty.
            const QVariant v = row.values.value(f.getFieldName().toUpper());
            if (!v.isValid() || v.isNull())
                continue;
            switch (f.getFieldType()) {
            case gis::gisFieldTypeNumber:
                shape->SetField(f.getFieldName(), v.toLongLong());
                break;
            case gis::gisFieldTypeFloat:
                shape->SetField(f.getFieldName(), v.toDouble());
                break;
            default:
                shape->SetField(f.getFieldName(), v.toString());
                break;
            }
        }
    }
    layer->SaveData();
    WriteToLog(QStringLiteral("Processing end"));
    // Later calls are cut from this layer by importFromMemory; it is shared with the caller, not
    // copied.
    if (withMemoryManagement)
        memoryLayer = layer;
    return layer;
}

} // namespace qvcarto
