/*
 * Reads an Oracle feature class in two steps: initLayer stores what the catalogue knows (geometry
 * column, owner, envelope, offsets, scale, columns), and getLayer uses that state to select rows,
 * decode each point blob into a shape and copy the attributes. initLayer has to succeed first,
 * since getLayer takes its connection string, names and coordinate reference from the members it
 * fills. newerCatalogue_ switches both steps between two sets of catalogue tables and changes how
 * rows without points are treated. With memory management on, a complete read is kept in
 * memoryLayer and answers later calls until close or another initLayer drops it.
 */
#include "USDELayerDirect.h"

#include "CartoLog_p.h"
#include "CatalogueRows_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "USDEDirectSql.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "UWaitingBar.h"

#include <algorithm>
#include <climits>

namespace qvcarto {

SDELayerDirect::SDELayerDirect(CatalogueFactory catalogue) : catalogueFactory_(std::move(catalogue)) {}

int SDELayerDirect::geomTypeOfCode(int code) {
    switch (code) {
    case 1:
        return extGeomPoint;
    case 3:
    case 9:
        return extGeomLine;
    case 5:
    case 11:
        return extGeomPolygon;
    // An unlisted code is not an error: initLayer goes on with extGeomNone and getLayer passes
    // that value to shapeTypeOfGeomType.
    default:
        return extGeomNone;
    }
}

// Does nothing until initLayer has set cWriteToLog and the file name from the user context, so
// callers need no test of their own.
void SDELayerDirect::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// Returns false in every case, so that initLayer can end with it directly. The statement goes to
// the log alone; msgError, which the caller reads, gets just the message.
bool SDELayerDirect::catalogueError(const QString& message, const QString& sql) {
    WriteToLog(QStringLiteral("<initLayer>Erreur ") + message + QStringLiteral(" dans la requete :") + sql);
    msgError = kRequestError + QStringLiteral(" :") + message;
    return false;
}

// Appends to lstFields and lstFieldsName without clearing them, and keeps the two in step:
// getLayer selects by the names and copies values by the fields. Has to run after the first
// catalogue request, because the geometry column is recognised by the thegeomName found there. An
// error from open goes through to the caller.
int SDELayerDirect::readColumns(OracleCatalogue& catalogue, const QString& sql, bool skipId,
                                bool logKept) {
    int kept = 0;
    for (const OracleRow& row : catalogue.open(sql)) {
        const QString name = rowText(row, "COLUMN_NAME");
        if (logKept)
            WriteToLog(QStringLiteral("initLayer FldName origin= ") + name);
        // The geometry column is left out because getLayer passes it to the select on its own and
        // decodes it as a blob, not as an attribute.
        if (name.compare(thegeomName, Qt::CaseInsensitive) == 0 ||
            (skipId && name.compare(thefidName, Qt::CaseInsensitive) == 0))
            continue;
        const QString type = rowText(row, "DATA_TYPE");
        const int length = intOrZero(rowText(row, "DATA_LENGTH"));
        const int scale = intOrZero(rowText(row, "DATA_SCALE"));
        // The scale decides between integer and float: NUMBER with scale 2 gives a float field
        // with 2 decimals, while scale 0 or a negative one gives an integer field. Any other data
        // type, dates included, is read as text.
        if (type.compare(QLatin1String("NUMBER"), Qt::CaseInsensitive) == 0)
            lstFields.append(scale < 1 ? TField(name, gis::gisFieldTypeNumber, length, 0)
                                       : TField(name, gis::gisFieldTypeFloat, length, scale));
        else
            lstFields.append(TField(name, gis::gisFieldTypeString, length, 0));
        lstFieldsName << name;
        ++kept;
        WriteToLog(logKept ? QStringLiteral("initLayer FldName ok = ") + name
                           : QStringLiteral("<initLayer>theFldName =") + name);
    }
    return kept;
}

bool SDELayerDirect::initLayer(const QString& connectionString, const QString& geomName,
                               const QString& fidName, const QString& layerName,
                               const QString& identName, const QString& schem, TUserContext* ctx,
                               TWaitingBar* panelWaitMessage, bool withMemory) {
    panelWaitMsg = panelWaitMessage;
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSRID = QStringLiteral("NULL");
    schemaOwner.clear();
    lstFields.clear();
    lstFieldsName.clear();
    // Without a user context logging is off; this has to be set before the first WriteToLog below.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(logPrefix_, ctx);
    // Drops the shapes of an earlier initialisation; otherwise getLayer would answer for the new
    // table with the old table's layer.
    memoryLayer.reset();
    withMemoryManagement = withMemory;
    // Checked before the connection is opened and before any statement is built, because the table
    // name is later joined unquoted into the count statement. An empty result means that no name
    // was refused.
    msgError = refusedName({{QStringLiteral("la table"), theLayerName},
                            {QStringLiteral("la colonne géométrique"), thegeomName},
                            {QStringLiteral("la colonne identifiant"), thefidName}},
                           schem);
    if (!msgError.isEmpty())
        return false;

    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue) {
        msgError = error;
        return false;
    }
    // The schema may come with or without its dot. "GIS." gives the owner GIS for the catalogue
    // condition, where a dot would match no owner, and "GIS" gives the prefix "GIS." that goes
    // before the table name. An empty schema puts no condition on the owner.
    QString owner = schem;
    owner.remove(QLatin1Char('.'));
    const QString ownerCondition =
        schem.isEmpty() ? QString() : QStringLiteral(" AND L.OWNER=") + sqlQuoted(owner);
    // Set before the request, so the prefix holds even when the catalogue returns no row. The
    // older catalogue sets it inside the row loop, and there no row leaves the table name
    // unqualified.
    if (newerCatalogue_ && !schem.isEmpty())
        schemaOwner = schem.contains(QLatin1Char('.')) ? schem : schem + QLatin1Char('.');

    // Declared outside the try because the handler needs the text of the statement that failed;
    // each request therefore assigns sql before it is opened.
    QString sql;
    try {
        // Both statements give their columns the same aliases (MINX, X_OFFSET, XYUNITS and so on),
        // so one loop reads either catalogue. LAYER_ID and the GSIZE columns exist in the older
        // form alone and are read under the same test.
        sql = newerCatalogue_
                  ? QStringLiteral("select L.COLUMN_NAME SPATIAL_COLUMN,L.OWNER OWNER,R.MIN_X MINX,"
                                   "R.MIN_Y MINY,R.MAX_X MAXX,R.MAX_Y MAXY,L.SRID SRID,R.X_OFFSET "
                                   "X_OFFSET,R.Y_OFFSET Y_OFFSET,R.XYUNITS XYUNITS,R.Z_SCALE ZUNITS,"
                                   "R.Z_OFFSET Z_OFFSET,R.M_SCALE MUNITS,R.M_OFFSET M_OFFSET from "
                                   "sde.ST_GEOMETRY_COLUMNS L, sde.ST_SPATIAL_REFERENCES R where "
                                   "L.TABLE_NAME=")
                  : QStringLiteral("select L.LAYER_ID LAYER_ID,L.GSIZE1 GSIZE1,L.GSIZE2 GSIZE2,"
                                   "L.GSIZE3 GSIZE3,L.SPATIAL_COLUMN SPATIAL_COLUMN,L.OWNER OWNER,"
                                   "L.MINX MINX,L.MINY MINY,L.MAXX MAXX,L.MAXY MAXY,L.SRID SRID,"
                                   "R.FALSEX X_OFFSET,R.FALSEY Y_OFFSET,R.XYUNITS XYUNITS,R.ZUNITS "
                                   "ZUNITS,R.FALSEZ Z_OFFSET,R.MUNITS MUNITS,R.FALSEM M_OFFSET from "
                                   "sde.LAYERS L, sde.SPATIAL_REFERENCES R where L.TABLE_NAME=");
        sql += sqlQuoted(theLayerName) + ownerCondition + QStringLiteral(" AND L.SRID=R.SRID");
        WriteToLog(QStringLiteral("<initLayer>Request1 = ") + sql);
        const QList<OracleRow> rows = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request1 Open"));
        // When several rows match, for instance the same table name under two owners with no
        // schema given, the last row wins. No row is not a failure: the geometry name given by the
        // caller and the SRID text "NULL" then stay.
        for (const OracleRow& row : rows) {
            // The catalogue's spelling replaces the caller's geometry name, and both the column
            // filter and getLayer work with it from here on.
            thegeomName = rowText(row, "SPATIAL_COLUMN");
            if (thegeomName.isEmpty()) {
                msgError = kRequestError + QStringLiteral(" GEOMETRY column not found");
                return false;
            }
            if (schem.isEmpty())
                schemaOwner = catalogueName(rowText(row, "OWNER")) + QLatin1Char('.');
            else if (!newerCatalogue_)
                schemaOwner = schem.contains(QLatin1Char('.')) ? schem : schem + QLatin1Char('.');
            minX = rowNumber(row, "MINX");
            minY = rowNumber(row, "MINY");
            maxX = rowNumber(row, "MAXX");
            maxY = rowNumber(row, "MAXY");
            const QString srid = rowText(row, "SRID");
            theSRID = srid.isEmpty() ? QStringLiteral("NULL") : srid;
            falsex = rowNumber(row, "X_OFFSET");
            falsey = rowNumber(row, "Y_OFFSET");
            falsez = rowNumber(row, "Z_OFFSET");
            falsem = rowNumber(row, "M_OFFSET");
            xyunits = rowNumber(row, "XYUNITS");
            zunits = rowNumber(row, "ZUNITS");
            munits = rowNumber(row, "MUNITS");
            if (!newerCatalogue_) {
                sdeLayerId = intOrZero(rowText(row, "LAYER_ID"));
                gridSize1 = rowNumber(row, "GSIZE1");
                gridSize2 = rowNumber(row, "GSIZE2");
                gridSize3 = rowNumber(row, "GSIZE3");
            }
        }
        WriteToLog(QStringLiteral("<initLayer>Request1 OK schemaOwner = ") + schemaOwner +
                   QStringLiteral(" fld geometry") + thegeomName);
        // The order of the entries matters: the first loop logs 0 to 3, the envelope, and the
        // second 4 to 7, the offsets, with the SRID between them.
        const QList<std::pair<const char*, double>> values = {
            {"minX", minX},       {"minY", minY},       {"maxX", maxX},       {"maxY", maxY},
            {"falsex", falsex},   {"falsey", falsey},   {"falsez", falsez},   {"falsem", falsem}};
        for (int i = 0; i < 4; ++i)
            WriteToLog(QStringLiteral("<initLayer>%1 =").arg(QLatin1String(values[i].first)) +
                       floatToStrDot(values[i].second));
        WriteToLog(QStringLiteral("<initLayer>theSRID =") + theSRID);
        for (int i = 4; i < 8; ++i)
            WriteToLog(QStringLiteral("<initLayer>%1 =").arg(QLatin1String(values[i].first)) +
                       floatToStrDot(values[i].second));
        if (!newerCatalogue_)
            WriteToLog(QStringLiteral("<initLayer>sdeLayerId =") + QString::number(sdeLayerId));
        WriteToLog(QStringLiteral("<initLayer>xyunits =") + floatToStrDot(xyunits));
        WriteToLog(QStringLiteral("<initLayer>zunits =") + floatToStrDot(zunits));
        WriteToLog(QStringLiteral("<initLayer>munits =") + floatToStrDot(munits));
        if (!newerCatalogue_) {
            WriteToLog(QStringLiteral("<initLayer>gridSize1 =") + floatToStrDot(gridSize1));
            WriteToLog(QStringLiteral("<initLayer>gridSize2 =") + floatToStrDot(gridSize2));
            WriteToLog(QStringLiteral("<initLayer>gridSize3 =") + floatToStrDot(gridSize3));

            // Just the older catalogue is asked for the geometry type here; with the newer one
            // geomType keeps the value it has. No row leaves code at -1 and the type at
            // extGeomNone.
            sql = QStringLiteral("select GEOMETRY_TYPE as TYPE from sde.GEOMETRY_COLUMNS WHERE "
                                 "F_TABLE_NAME =") + sqlQuoted(theLayerName);
            WriteToLog(QStringLiteral("<initLayer>Request2 =") + sql);
            const QList<OracleRow> types = catalogue->open(sql);
            WriteToLog(QStringLiteral("<initLayer>Request2 Open"));
            int code = -1;
            geomType = extGeomNone;
            for (const OracleRow& row : types) {
                code = intOrZero(rowText(row, "TYPE"));
                geomType = geomTypeOfCode(code);
            }
            WriteToLog(QStringLiteral("<initLayer>Request2 OK Geometry type = ") + QString::number(code));
        }

        const QString condition = QStringLiteral(" where table_name = upper(") +
                                  sqlQuoted(theLayerName) + QLatin1Char(')');
        const QString columns =
            QStringLiteral("select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from ");
        // user_tab_columns lists the tables owned by the connected user, so for the newer
        // catalogue an empty answer may mean that the table belongs to someone else; the second
        // attempt below covers that case.
        sql = columns + (newerCatalogue_ ? QStringLiteral("user_tab_columns")
                                         : QStringLiteral("ALL_TAB_COLUMNS")) + condition;
        WriteToLog(QStringLiteral("<initLayer>Request3 =") + sql);
        WriteToLog(QStringLiteral("<initLayer>Request3 Open"));
        const int found = readColumns(*catalogue, sql, false, false);
        WriteToLog(newerCatalogue_ ? QStringLiteral("<initLayer>Request3 OK")
                                   : QStringLiteral("<initLayer>Request3 OK --> Nb fields found=") +
                                         QString::number(found));

        // schemaOwner already ends with its dot or is empty, so plain joining gives OWNER.TABLE or
        // TABLE.
        sql = QStringLiteral("select count(*) NBREC from ") + schemaOwner + theLayerName;
        WriteToLog(QStringLiteral("<initLayer>Request4 =") + sql);
        const QList<OracleRow> counts = catalogue->open(sql);
        WriteToLog(QStringLiteral("<initLayer>Request4 Open"));
        qint64 count = 0;
        for (const OracleRow& row : counts)
            count = row.values.value(QStringLiteral("NBREC")).toLongLong();
        // The bar takes int bounds, so a larger count is cut to INT_MAX; an empty table leaves the
        // bar's range as it was.
        if (count > 0 && panelWaitMsg)
            panelWaitMsg->setMinMax(1, int(std::min<qint64>(count, INT_MAX)));
        WriteToLog(QStringLiteral("<initLayer>Nb Rec found in table = ") + QString::number(count));

        // found is 0 also when the geometry column is the only one listed, as readColumns does not
        // count it. Unlike the first attempt, this one leaves out the identifier column and logs
        // each name it meets.
        if (newerCatalogue_ && found == 0) {
            // Outside the protection above: its errors reach the caller.
            sql = columns + QStringLiteral("all_tab_columns") + condition;
            WriteToLog(QStringLiteral("<initLayer>Request3Bis =") + sql);
            readColumns(*catalogue, sql, true, true);
        }
    } catch (const std::exception& e) {
        // Tells the second attempt from the other requests by the text in sql. The comparison is
        // case-sensitive, so the older catalogue's ALL_TAB_COLUMNS does not match; changing the
        // case of either literal would change which errors are rethrown.
        if (newerCatalogue_ && sql.contains(QLatin1String("all_tab_columns")))
            throw;
        return catalogueError(failureText(e), sql);
    }
    return true;
}

std::shared_ptr<gis::TGIS_LayerVector> SDELayerDirect::getLayer(const gis::TGIS_Extent& extent,
                                                                gis::TGIS_ViewerWnd* GIS,
                                                                const QString& layerName) {
    // An earlier complete read answers without touching the database or the waiting bar.
    if (memoryLayer && withMemoryManagement)
        return importFromMemory(*memoryLayer, extent, layerName);
    const bool showBar = withMemoryManagement && panelWaitMsg;
    if (showBar)
        panelWaitMsg->show();
    // Lives until the function ends, so it spans each return below, the one in the handler
    // included. It gets null when no bar was shown.
    BarGuard guard{showBar ? panelWaitMsg : nullptr};

    const QString sql = sdeDirectSelectStatement(catalogueName(thegeomName), catalogueNames(lstFieldsName),
                                                 schemaOwner, theLayerName,
                                                 extent, {minX, minY, maxX, maxY}, !newerCatalogue_);
    WriteToLog(QStringLiteral("<getLayer> SQL=") + sql);
    std::shared_ptr<gis::TGIS_LayerVector> layer;
    try {
        QString error;
        auto catalogue = catalogueFactory_(theConnectionString, &error);
        // Thrown so that a failed connection is logged and reported like a failed read. layer is
        // still null at this point, and so null is what the caller receives.
        if (!catalogue)
            throw Exception(error);
        layer = makeReaderLayer(GIS, layerName, lstFields);
        layer->Params().Area.OutlineStyle = gis::gisPsSolid;
        layer->Params().Area.OutlineWidth = -1;
        layer->Params().Area.OutlineColor = Qt::black;
        layer->Params().Area.Pattern = gis::gisBsSolid;
        WriteToLog(QStringLiteral("<getLayer> Execute"));
        const QList<OracleRow> rows = catalogue->open(sql);
        // The offsets and scale belong to the layer, not to the row, so one copy serves the whole
        // loop.
        const SdeCoordRef ref = coordRef();
        auto log = [this](const QString& t) { WriteToLog(t); };
        int step = 0;
        for (const OracleRow& row : rows) {
            if (showBar)
                panelWaitMsg->setIncrement(++step);
            const int nbPoints = row.values.value(QStringLiteral("NBPOINTS")).toInt();
            // With the newer catalogue a row without points is logged with its attributes and
            // gives no shape. With the older one it still becomes a shape that carries its
            // attributes.
            if (newerCatalogue_ && nbPoints == 0) {
                WriteToLog(QStringLiteral("<getLayer> Nb points = 0 for entity : "));
                for (const QString& name : lstFieldsName)
                    WriteToLog(QStringLiteral("Attribute value for =") + name + QLatin1Char('=') +
                               row.values.value(name.toUpper()).toString());
                WriteToLog(QStringLiteral("<getLayer> ---------------------------- "));
                continue;
            }
            gis::TGIS_Shape* shape =
                layer->CreateShape(shapeTypeOfGeomType(geomType), gis::gisDimensionXYZM);
            // The returned shape replaces the pointer, so the points and fields set below go to
            // the editable one.
            if (newerCatalogue_)
                shape = shape->MakeEditable();
            // Row values are looked up by upper-case column name, here and for the attributes. The
            // newer catalogue also closes a ring when the point count is reached, and passes an
            // empty function so that parts are not logged.
            decodeSdePointBlob(row.values.value(thegeomName.toUpper()).toByteArray(), nbPoints, ref,
                               *shape, newerCatalogue_,
                               newerCatalogue_ ? std::function<void(const QString&)>() : log);
            for (const TField& f : lstFields) {
                const QVariant v = row.values.value(f.getFieldName().toUpper());
                // A null column leaves the field unset, so it is not turned into 0 or an empty
                // text.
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
    } catch (const std::exception& e) {
        // The rows built so far are returned, but SaveData is skipped and memoryLayer is not set,
        // so the next call queries the database again and does not reuse a partial layer.
        WriteToLog(QStringLiteral("<getLayer>Erreur ") + failureText(e) +
                   QStringLiteral(" dans la requete :") + sql);
        msgError = kRequestError + QStringLiteral(" :") + failureText(e);
        return layer;
    }
    if (newerCatalogue_)
        layer->RecalcExtent();
    layer->SaveData();
    // Kept after SaveData and just for a read that ran to its end; the caller and this reader then
    // share the same layer object.
    if (withMemoryManagement)
        memoryLayer = layer;
    WriteToLog(QStringLiteral("<getLayer> Processing end"));
    return layer;
}

} // namespace qvcarto
