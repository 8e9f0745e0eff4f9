/*
 * Reads a layer through the database's ST_ functions, so geometry arrives as well-known binary and
 * the storage format does not matter here. initLayer runs three requests in a fixed order: the
 * first gives the geometry column and owner that the second needs, and the third lists the
 * attribute columns. getLayer builds its statement and its fields from those results, so initLayer
 * has to succeed first. Exceptions in either method end in requestError, which logs the statement
 * and sets msgError.
 */
#include "USDELayer.h"

#include "CartoLog_p.h"
#include "CatalogueRows_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UQVUtils.h"
#include "UUserContext.h"

#include <algorithm>

namespace qvcarto {

SDELayer::SDELayer(CatalogueFactory catalogue)
    : ReadOnlyLayer({QStringLiteral("Create Entity not Supported"),
                     QStringLiteral("Modify entity not supported"),
                     QStringLiteral("Delete entity not supported")}),
      catalogueFactory_(std::move(catalogue)) {}

// Single and multi forms share one type. The whole name is compared, so blanks have to be trimmed
// by the caller, as initLayer does; an unlisted name gives extGeomNone.
int SDELayer::geomTypeOfName(const QString& type) {
    const auto is = [&](const char* n) { return type.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("ST_Point") || is("ST_MultiPoint"))
        return extGeomPoint;
    if (is("ST_LineString") || is("ST_MultiLineString"))
        return extGeomLine;
    if (is("ST_Polygon") || is("ST_MultiPolygon"))
        return extGeomPolygon;
    return extGeomNone;
}

void SDELayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// The result is always false, so initLayer can log, keep the message and fail in one statement;
// getLayer ignores it.
bool SDELayer::requestError(const QString& where, const QString& message, const QString& sql) {
    WriteToLog(where + QStringLiteral("Erreur ") + message + QStringLiteral(" dans la requete :") + sql);
    msgError = kRequestError + QStringLiteral(" :") + message;
    return false;
}

bool SDELayer::initLayer(const QString& connectionString, const QString& geomName,
                         const QString& fidName, const QString& layerName, const QString& identName,
                         const QString& schem, TUserContext* ctx, TWaitingBar*, bool) {
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSchema = schem;
    theSRID = QStringLiteral("NULL");
    // Without this a second initLayer on the same object would add its columns to those of the
    // first.
    lstFields.clear();
    lstFieldsName.clear();
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogSDELayer_"), ctx);
    // These names end up in SQL text, so a refused one stops the call before a catalogue is asked
    // for.
    msgError = refusedName({{QStringLiteral("la table"), theLayerName},
                            {QStringLiteral("la colonne géométrique"), thegeomName},
                            {QStringLiteral("la colonne identifiant"), thefidName}},
                           theSchema);
    if (!msgError.isEmpty())
        return false;
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue) {
        msgError = error;
        return false;
    }
    // Declared outside the try so that the handler can log the statement that was under way when
    // the exception came.
    QString sql;
    try {
        sql = QStringLiteral("select SPATIAL_COLUMN,OWNER,MINX,MINY,MAXX,MAXY from sde.LAYERS where "
                             "TABLE_NAME=") + sqlQuoted(theLayerName);
        WriteToLog(QStringLiteral("<initLayer>Request1 = ") + sql);
        const QList<OracleRow> rows = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request1 Open"));
        for (const OracleRow& row : rows) {
            // The catalogue's column name replaces the one the caller gave; the later requests and
            // the column filter use this one.
            thegeomName = rowText(row, "SPATIAL_COLUMN");
            if (thegeomName.isEmpty()) {
                msgError = kRequestError + QStringLiteral(" GEOMETRY column not found");
                return false;
            }
            // The result is pasted straight before the table name and so must end in a dot. A
            // schema "GIS" becomes "GIS.", "GIS." stays as it is, and an empty one falls back on
            // the row's OWNER.
            schemaOwner = theSchema.isEmpty() ? catalogueName(rowText(row, "OWNER")) + QLatin1Char('.')
                          : theSchema.contains(QLatin1Char('.')) ? theSchema
                                                                 : theSchema + QLatin1Char('.');
            minX = rowNumber(row, "MINX");
            minY = rowNumber(row, "MINY");
            maxX = rowNumber(row, "MAXX");
            maxY = rowNumber(row, "MAXY");
        }
        WriteToLog(QStringLiteral("<initLayer>Request1 OK schemaOwner = ") + schemaOwner +
                   QStringLiteral("fld geometry") + thegeomName);
        WriteToLog(QStringLiteral("<initLayer>minX =") + floatToStrDot(minX));
        WriteToLog(QStringLiteral("<initLayer>minY =") + floatToStrDot(minY));
        WriteToLog(QStringLiteral("<initLayer>maxX =") + floatToStrDot(maxX));
        WriteToLog(QStringLiteral("<initLayer>maxY =") + floatToStrDot(maxY));

        const QString G = catalogueName(thegeomName);
        // DISTINCT reduces the table to one row for each pair of SRID and type. A table holding
        // ST_Polygon and ST_MultiPolygon gives two rows that both map to extGeomPolygon; where
        // rows differ, the last one read decides.
        sql = QStringLiteral("select distinct sde.ST_SRID(") + G + QStringLiteral(") as SRID, sde.ST_GeometryType(") +
              G + QStringLiteral(") as TYPE from ") + schemaOwner + theLayerName;
        WriteToLog(QStringLiteral("<initLayer>Request2 =") + sql);
        const QList<OracleRow> types = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request2 Open"));
        QString typeText;
        for (const OracleRow& row : types) {
            const QString srid = rowText(row, "SRID");
            theSRID = srid.isEmpty() ? QStringLiteral("NULL") : srid;
            typeText = rowText(row, "TYPE");
            geomType = geomTypeOfName(typeText.trimmed());
        }
        WriteToLog(QStringLiteral("<initLayer>Request2 OK theSRID = ") + theSRID +
                   QStringLiteral(" readingType =") + typeText);

        // Oracle keeps unquoted table names in upper case, hence upper() around the caller's
        // spelling.
        sql = QStringLiteral("select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from "
                             "user_tab_columns where table_name = upper(") + sqlQuoted(theLayerName) +
              QLatin1Char(')');
        WriteToLog(QStringLiteral("<initLayer>Request3 =") + sql);
        const QList<OracleRow> columns = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request3 Open"));
        for (const OracleRow& row : columns) {
            const QString name = rowText(row, "COLUMN_NAME");
            WriteToLog(QStringLiteral("<initLayer> Column found =") + name);
            // The geometry is selected apart, as SHAPEWKT, and the identifier column is not
            // carried as an attribute. Case is ignored because the caller may spell the identifier
            // differently from the catalogue.
            if (name.compare(thegeomName, Qt::CaseInsensitive) == 0 ||
                name.compare(thefidName, Qt::CaseInsensitive) == 0)
                continue;
            const QString type = rowText(row, "DATA_TYPE");
            const int length = intOrZero(rowText(row, "DATA_LENGTH"));
            const int scale = intOrZero(rowText(row, "DATA_SCALE"));
            // The field type chosen here decides how getLayer converts the value. A NUMBER of
            // scale 2 becomes a float field with two decimals, one of scale 0 or less a whole
            // number; other types, dates included, become text.
            if (type.compare(QLatin1String("NUMBER"), Qt::CaseInsensitive) == 0)
                lstFields.append(scale < 1 ? TField(name, gis::gisFieldTypeNumber, length, 0)
                                           : TField(name, gis::gisFieldTypeFloat, length, scale));
            else
                lstFields.append(TField(name, gis::gisFieldTypeString, length, 0));
            // Has to grow together with lstFields: this list makes the columns of the SELECT, the
            // other makes the fields that getLayer fills from them.
            lstFieldsName << name;
            WriteToLog(QStringLiteral("<initLayer>theFldName =") + name);
        }
        WriteToLog(QStringLiteral("<initLayer>Request3 OK"));
    } catch (const std::exception& e) {
        return requestError(QStringLiteral("<initLayer>"), failureText(e), sql);
    }
    return true;
}

QString SDELayer::selectStatement(const gis::TGIS_Extent& extent) const {
    const QString G = catalogueName(thegeomName);
    // The alias ends in WKT but the value is binary; getLayer looks it up under exactly this name.
    QString sql = QStringLiteral("SELECT sde.st_asbinary(") + G + QStringLiteral(") AS SHAPEWKT");
    // The comma is added only with columns to follow, so a table without attributes still gives a
    // valid statement.
    if (!lstFieldsName.isEmpty())
        sql += QStringLiteral(", ") + catalogueNames(lstFieldsName).join(QLatin1Char(','));
    sql += QStringLiteral(" FROM ") + schemaOwner + theLayerName;
    if (gis::GisIsWholeWorld(extent))
        return sql;
    // The window is cut to the layer's bounds: an XMin of -50 with minX 0 is sent as 0. The
    // numbers need "." as decimal sign, since a comma would split one argument into two.
    return sql + QStringLiteral(" WHERE sde.ST_EnvIntersects(") + G + QLatin1Char(',') +
           floatToStrDot(std::max(extent.XMin, minX)) + QLatin1Char(',') +
           floatToStrDot(std::max(extent.YMin, minY)) + QLatin1Char(',') +
           floatToStrDot(std::min(extent.XMax, maxX)) + QLatin1Char(',') +
           floatToStrDot(std::min(extent.YMax, maxY)) + QStringLiteral(")=1");
}

// Exceptions stop here, so the caller has to look at the result and at msgError. If the connection
// or the request fails the result is null; if a later row fails, it is the layer with the shapes
// made so far.
std::shared_ptr<gis::TGIS_LayerVector> SDELayer::getLayer(const gis::TGIS_Extent& extent,
                                                          gis::TGIS_ViewerWnd* GIS,
                                                          const QString& layerName) {
    const QString sql = selectStatement(extent);
    std::shared_ptr<gis::TGIS_LayerVector> layer;
    try {
        QString error;
        auto catalogue = catalogueFactory_(theConnectionString, &error);
        if (!catalogue)
            throw Exception(error);
        WriteToLog(QStringLiteral("<getLayer> SQL=") + sql);
        const QList<OracleRow> rows = catalogue->open(sql);
        WriteToLog(QStringLiteral("<getLayer> Open"));
        layer = makeReaderLayer(GIS, layerName, lstFields);
        layer->Params().Area.OutlineStyle = gis::gisPsSolid;
        layer->Params().Area.OutlineWidth = -1;
        layer->Params().Area.OutlineColor = Qt::black;
        layer->Params().Area.Pattern = gis::gisBsSolid;
        for (const OracleRow& row : rows) {
            // Created before the geometry is looked at, so a row with a null or unreadable
            // geometry still gives a shape that carries its attributes.
            gis::TGIS_Shape* shape =
                layer->CreateShape(shapeTypeOfGeomType(geomType), gis::gisDimensionXYZM);
            const QVariant wkb = row.values.value(QStringLiteral("SHAPEWKT"));
            if (wkb.isValid() && !wkb.isNull())
                if (auto read = gis::TGIS_Shape::CreateFromWKB(wkb.toByteArray()))
                    shape->CopyGeometry(*read);
            for (const TField& f : lstFields) {
                // Row values are keyed by upper-case column names, while the field keeps the name
                // the catalogue gave.
                const QVariant v = row.values.value(f.getFieldName().toUpper());
                // A null leaves the field unset instead of storing the 0 or empty text that the
                // conversions below would make of it.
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
        WriteToLog(QStringLiteral("<getLayer> layer loaded"));
        layer->SaveData();
    } catch (const std::exception& e) {
        requestError(QStringLiteral("<getLayer>"), failureText(e), sql);
    }
    return layer;
}

// Nothing has to be released: the catalogues are local to initLayer and getLayer and are gone when
// those return.
void SDELayer::close() {
    WriteToLog(QStringLiteral("Close SDE Layer connexion"));
}

} // namespace qvcarto
