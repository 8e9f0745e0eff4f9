/*
 * Reads a layer from the binary storage in two stages. initLayer takes the layer number, grid
 * size, bounds and coordinate reference from the catalogue; getLayer then runs the statement of
 * selectStatement and makes one shape per row. The statement and the decoding both rest on the
 * numbers kept in sde_, so initLayer has to succeed first. Each stage asks the factory for its own
 * catalogue and drops it on return.
 */
#include "USDEBinaryLayer.h"

#include "CartoLog_p.h"
#include "CatalogueRows_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "USDELayerDirect.h"
#include "UQVUtils.h"
#include "UUserContext.h"

#include <algorithm>
#include <cmath>

namespace qvcarto {

// Gives 2 for 2.5 and 4 for 3.5. Code that changes the floating-point rounding mode of the thread
// would change the cells asked for.
qint64 sdeGridCell(double value) {
    // The default rounding mode rounds halves to the even integer.
    return qint64(std::nearbyint(value));
}

// Adding 0.5 before the cut rounds a coordinate above the origin to the nearest unit: with origin
// 100 and 10 units, 102.36 gives trunc(23.6 + 0.5) = 24.
qint64 sdeSystemUnits(double value, double origin, double units) {
    return qint64(std::trunc((value - origin) * units + 0.5));
}

// The first pair is a magnitude added to the false origin, whatever its sign flag says; later
// pairs are signed steps from the last point added. With falsex 1000 and xyunits 10, the X values
// 250 and negative 30 give 1025 and then 1022.
void decodeSdeBlobAsOneRun(const QByteArray& blob, const SdeCoordRef& ref, gis::TGIS_Shape& shape) {
    shape.AddPart();
    // Guards the division by xyunits below; the shape then keeps one part without points.
    if (ref.xyunits == 0)
        return;
    bool expectX = true, first = true;
    double x = 0, y = 0, px = 0, py = 0;
    // A blob of 8 bytes or fewer, an empty one included, never enters the loop.
    for (qsizetype pos = 8; pos < blob.size();) {
        const SdeBlobNumber n = readSdeBlobNumber(blob, pos);
        // A length of 0 would leave pos unchanged and the loop would not end. An X already read
        // without its Y is dropped.
        if (n.length == 0)
            break;
        pos += n.length;
        const double m = double(n.magnitude) / ref.xyunits;
        const double sign = n.negative ? -1.0 : 1.0;
        if (expectX) {
            x = first ? m + ref.falsex : px + sign * m;
            expectX = false;
            continue;
        }
        y = first ? m + ref.falsey : py + sign * m;
        expectX = true;
        first = false;
        if (y != 0) {
            shape.AddPoint({x, y});
            px = x;
            py = y;
        }
    }
}

SDEBinaryLayer::SDEBinaryLayer(CatalogueFactory catalogue)
    : ReadOnlyLayer({QStringLiteral("Create entity not Supported"),
                     QStringLiteral("Modify entity not Supported"),
                     QStringLiteral("Delete entity not Supported")}),
      catalogueFactory_(std::move(catalogue)) {}

void SDEBinaryLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

bool SDEBinaryLayer::initLayer(const QString& connectionString, const QString& geomName,
                               const QString& fidName, const QString& layerName,
                               const QString& identName, const QString&, TUserContext* ctx,
                               TWaitingBar*, bool) {
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSRID = QStringLiteral("NULL");
    // Settled before the first request, since WriteToLog relies on both values. Without a context
    // nothing is logged.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogSDEBinaryLayer_"), ctx);
    // Both names are pasted into SQL text, so they are checked before a catalogue is even asked
    // for. The schema parameter is not used by this reader, hence the empty last argument.
    msgError = refusedName({{QStringLiteral("la table"), theLayerName},
                            {QStringLiteral("le champ de jointure"), theIdentName}},
                           QString());
    if (!msgError.isEmpty())
        return false;
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue) {
        msgError = error;
        return false;
    }
    try {
        // The join on SRID brings offsets and units in the same row as the bounds; a layer whose
        // SRID has no spatial reference yields no row.
        QString sql = QStringLiteral(
            "select L.LAYER_ID LAYER_ID,L.GSIZE1 GSIZE1,L.GSIZE2 GSIZE2,L.GSIZE3 GSIZE3,"
            "L.SPATIAL_COLUMN SPATIAL_COLUMN,L.OWNER OWNER,L.MINX MINX,L.MINY MINY,L.MAXX MAXX,"
            "L.MAXY MAXY,L.SRID SRID,R.X_OFFSET X_OFFSET,R.Y_OFFSET Y_OFFSET,R.XYUNITS XYUNITS "
            "from sde.LAYERS L, sde.ST_SPATIAL_REFERENCES R where L.TABLE_NAME=") +
                      sqlQuoted(theLayerName) + QStringLiteral(" AND L.SRID=R.SRID");
        WriteToLog(QStringLiteral("Request = ") + sql);
        const QList<OracleRow> rows = catalogue->open(sql);
        WriteToLog(QStringLiteral("Request Open"));
        for (const OracleRow& row : rows) {
            if (!readSdeLayerRow(row, thegeomName, schemaOwner, theSRID, sde_)) {
                msgError = kRequestError + QStringLiteral(" GEOMETRY column not found");
                return false;
            }
        }
        sql = QStringLiteral("select GEOMETRY_TYPE as TYPE from sde.GEOMETRY_COLUMNS WHERE F_TABLE_NAME =") +
              sqlQuoted(theLayerName);
        WriteToLog(QStringLiteral("Request =") + sql);
        const QList<OracleRow> types = catalogue->open(sql);
        WriteToLog(QStringLiteral("Request Open"));
        for (const OracleRow& row : types)
            geomType = SDELayerDirect::geomTypeOfCode(int(rowNumber(row, "TYPE")));
    } catch (const std::exception& e) {
        msgError = kRequestError + QStringLiteral(" :") + failureText(e);
        return false;
    }
    return true;
}

// Both branches share the head P, which joins the attribute table FEA to the feature table on FID.
// schemaOwner is pasted directly before each table name, so it must bring its own dot: "GIS." and
// layer 42 give GIS.F42 and GIS.S42.
QString SDEBinaryLayer::selectStatement(const gis::TGIS_Extent& extent) const {
    const QString I = theIdentName;
    const QString F = schemaOwner + QLatin1Char('F') + QString::number(sde_.layerId);
    const QString S = schemaOwner + QLatin1Char('S') + QString::number(sde_.layerId);
    const QString P = (I.isEmpty() ? QStringLiteral("SELECT (GEO.POINTS) AS POINTS FROM ")
                                   : QStringLiteral("SELECT FEA.") + I + QLatin1Char(' ') + I +
                                         QStringLiteral(" ,(GEO.POINTS) AS POINTS FROM ")) +
                      schemaOwner + theLayerName + QStringLiteral(" FEA, ") + F;
    if (gis::GisIsWholeWorld(extent))
        return P + QStringLiteral(" GEO WHERE (GEO.FID=FEA.FID)");
    const double xmin = std::max(extent.XMin, sde_.minX), ymin = std::max(extent.YMin, sde_.minY);
    const double xmax = std::min(extent.XMax, sde_.maxX), ymax = std::min(extent.YMax, sde_.maxY);
    // Stands in for a grid size of 0, which would otherwise be a divisor below.
    const double g = sde_.gridSize1 == 0 ? 1 : sde_.gridSize1;
    const auto n = [](qint64 v) { return QString::number(v); };
    // The half-cell margins keep cells at the edge of the window. With minX 0 and a grid of 100, X
    // from 250 to 430 asks for cells 2 (2.5 - 0.5) to 5 (4.8 rounded). The envelope tests, in
    // system units, then narrow the choice. A feature is indexed in every cell it touches, so
    // without DISTINCT it could come back several times.
    return P + QStringLiteral(" GEO, (SELECT DISTINCT SP_FID FROM ") + S +
           QStringLiteral(" IDX WHERE (GX>=") + n(sdeGridCell((xmin - sde_.minX) / g - 0.5)) +
           QStringLiteral(" AND GX<=") + n(sdeGridCell((xmax - sde_.minX) / g + 0.5)) +
           QStringLiteral(" AND GY>=") + n(sdeGridCell((ymin - sde_.minY) / g - 0.5)) +
           QStringLiteral(" AND GY<=") + n(sdeGridCell((ymax - sde_.minY) / g + 0.5)) +
           QStringLiteral(") AND EMAXX>=") + n(sdeSystemUnits(xmin, sde_.falsex, sde_.xyunits)) +
           QStringLiteral(" AND EMINX<=") + n(sdeSystemUnits(xmax, sde_.falsex, sde_.xyunits)) +
           QStringLiteral(" AND EMAXY>=") + n(sdeSystemUnits(ymin, sde_.falsey, sde_.xyunits)) +
           QStringLiteral(" AND EMINY<=") + n(sdeSystemUnits(ymax, sde_.falsey, sde_.xyunits)) +
           QStringLiteral(") IDX WHERE (GEO.FID=IDX.SP_FID) AND (GEO.FID=FEA.FID)");
}

std::shared_ptr<gis::TGIS_LayerVector> SDEBinaryLayer::getLayer(const gis::TGIS_Extent& extent,
                                                                gis::TGIS_ViewerWnd* GIS,
                                                                const QString& layerName) {
    const QString sql = selectStatement(extent);
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue)
        throw Exception(error);
    WriteToLog(QStringLiteral("Request =") + sql);
    const QList<OracleRow> rows = catalogue->open(sql);
    WriteToLog(QStringLiteral("Request Open"));
    QList<TField> fields;
    // Without an identifier the statement selects the points alone, so neither the field nor its
    // value may be set.
    if (!theIdentName.isEmpty())
        fields << TField(theIdentName, gis::gisFieldTypeString, 50, 0);
    auto layer = makeReaderLayer(GIS, layerName, fields);
    layer->Params().Area.OutlineStyle = gis::gisPsSolid;
    layer->Params().Area.OutlineWidth = -1;
    layer->Params().Area.OutlineColor = Qt::black;
    layer->Params().Area.Pattern = gis::gisBsSolid;
    const SdeCoordRef ref{sde_.falsex, sde_.falsey, sde_.xyunits};
    for (const OracleRow& row : rows) {
        gis::TGIS_Shape* shape = layer->CreateShape(shapeTypeOfGeomType(geomType), gis::gisDimensionXYZM);
        // A null POINTS value turns into an empty byte array, so the row still makes a shape, with
        // one part and no points.
        decodeSdeBlobAsOneRun(row.values.value(QStringLiteral("POINTS")).toByteArray(), ref, *shape);
        // The statement's alias is unquoted, so Oracle reports it in upper case; the field keeps
        // the caller's spelling.
        if (!theIdentName.isEmpty())
            shape->SetField(theIdentName, row.values.value(theIdentName.toUpper()).toString());
    }
    layer->SaveData();
    WriteToLog(QStringLiteral("Processing end"));
    return layer;
}

} // namespace qvcarto
