/*
 * Reads a PostGIS table into a vector layer and writes edited shapes back as SQL. initLayer has to
 * run first: it learns from the database catalogue the geometry column, SRID, geometry type,
 * columns, key column and key sequence, and the other methods build their statements from that
 * state. getLayer turns rows into shapes through WKB, while the write methods go the other way
 * through WKT made by shapeToWKT. Inserts draw their key from GenerateID, and modifyEntity falls
 * back to createEntity for a key the table does not hold. initLayer reports failure by false and
 * an error text, whereas exceptions in the later calls reach the caller.
 */
#include "UPostGISLayer.h"

#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "AdoQuery.h"
#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "RtlStrings.h"
#include "UConnection.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "UWaitingBar.h"

#include <QRegularExpression>

namespace qvcarto {

namespace {

// Ties the spellings of a catalogue type to the reader's own type and to the WKT it writes. The
// spellings stand in one string separated by bars, so a new one is added there without touching
// the lookup.
struct GeomKind {
    const char* names;
    int type;
    // The keyword shapeToWKT puts before the coordinates. It is stored separately because the
    // catalogue may hold another spelling: ST_MultiPolygon is still written as MULTIPOLYGON.
    const char* wkt;
    // Depth of parentheses around a coordinate list in WKT: 1 gives LINESTRING(0 0,1 1), 2 gives
    // POLYGON((...)), 3 gives MULTIPOLYGON(((...))).
    int levels;
};

// Catalogue geometry types, compared ignoring case.
const GeomKind kGeomKinds[] = {
    {"POINT|MULTIPOINT|ST_Point|ST_MultiPoint|1|7", extGeomPoint, "POINT", 1},
    {"LINESTRING|ST_LineString|3", extGeomLine, "LINESTRING", 1},
    {"MULTILINESTRING|ST_MultiLineString|9", extGeomLine, "MULTILINESTRING", 2},
    {"POLYGON|ST_Polygon|5", extGeomPolygon, "POLYGON", 2},
    {"MULTIPOLYGON|ST_MultiPolygon|11", extGeomPolygon, "MULTIPOLYGON", 3},
};

// Hides the waiting bar when the read ends, however it ends.
struct BarGuard {
    // Borrowed, not owned; null means that no bar was shown and the destructor does nothing.
    TWaitingBar* bar;
    ~BarGuard() {
        if (bar)
            bar->hide();
    }
};

// Catalogue numbers arrive as text, and a NULL one as empty text, so anything that does not parse
// gives the default: "12" gives 12, "" with default 50 gives 50.
int intOr(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool isWholeNumber(double v) {
    return v == double(qint64(v));
}

} // namespace

// Does nothing until initLayer has found logging enabled in the user context; the text is built by
// the caller in either case.
void PostGISLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// Quoted names are case-sensitive in PostgreSQL, so a name from the settings is first replaced by
// the catalogue's spelling. This needs allColumns_ filled; a name not found there is used as
// given.
QString PostGISLayer::columnIdent(const QString& name) const {
    const QString spelled = catalogueSpelling(allColumns_, name);
    return sqlIdent(spelled.isEmpty() ? name : spelled);
}

// The SRID as the statements write it: a number, or NULL.
QString PostGISLayer::sridText() const {
    // theSRID is text from the catalogue and goes straight into statements, so it is rebuilt from
    // the parsed integer: "4326" gives 4326, while "NULL" or any other text that is no number
    // gives NULL.
    bool ok = false;
    const int srid = theSRID.toInt(&ok);
    return ok ? QString::number(srid) : QStringLiteral("NULL");
}

// Derives geomType, geomTypWKT and nbLevelGeom from geomTypePostGIS. The three belong together:
// getLayer takes the shape type from the first, shapeToWKT the text form from the other two.
void PostGISLayer::mapGeometryType() {
    // Reset first, so that a type missing from the table leaves no values from an earlier
    // initialisation, but extGeomNone and an empty keyword.
    geomType = extGeomNone;
    geomTypWKT.clear();
    nbLevelGeom = 1;
    for (const GeomKind& k : kGeomKinds) {
        const QStringList names = QString::fromLatin1(k.names).split(QLatin1Char('|'));
        // Whole names are compared, not parts of them, so "1" does not match "11": "11" reaches
        // the last entry and gives MULTIPOLYGON with 3 levels.
        for (const QString& n : names)
            if (n.compare(geomTypePostGIS, Qt::CaseInsensitive) == 0) {
                geomType = k.type;
                geomTypWKT = QString::fromLatin1(k.wkt);
                nbLevelGeom = k.levels;
                return;
            }
    }
}

// Runs the catalogue questions in a fixed order, as each needs the previous answer: the geometry
// column is skipped in the column list, the column list gives the key and the quoting of names,
// and the quoted names serve the type and count queries. Returns false with msgError set when
// there is no connection or a step throws.
bool PostGISLayer::initLayer(const QString& connectionString, const QString& geomName,
                             const QString& fidName, const QString& layerName,
                             const QString& identName, const QString& schem, TUserContext* ctx,
                             TWaitingBar* panelWaitMessage, bool withMemory) {
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSchema = schem;
    panelWaitMsg = panelWaitMessage;
    withMemoryManagement = withMemory;
    // The results of an earlier call are cleared here because the loops below append to the lists
    // and may find no row to overwrite the rest.
    theSRID = QStringLiteral("NULL");
    msgError.clear();
    theSequence.clear();
    geomTypePostGIS.clear();
    lstFields.clear();
    lstFieldsName.clear();
    allColumns_.clear();
    // Has to be set before the first WriteToLog below, which depends on both the flag and the file
    // name. Without a user context nothing is logged.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogPostGISLayer_"), ctx);

    ado::Connection* connection = Connection::getConnection(theConnectionString);
    // The connection string carries the password, so it is masked before it reaches the log file.
    WriteToLog(QStringLiteral("connect string for PostGIS") +
               ado::maskPasswords(theConnectionString));
    if (!connection) {
        msgError = Connection::getErrorMessage();
        return false;
    }
    try {
        Connection::openOnDemand(*connection);
        ado::Query query(*connection);

        // Which catalogue registers the geometry columns.
        query.setSql(QStringLiteral("select table_name from information_schema.columns where "
                                    "table_name=:pTable and table_schema=:pSchema"));
        // Looks for geometry_columns in the public schema by its columns; a single row is enough
        // to choose that catalogue over the sde one.
        query.parameters()
            .paramByName(QStringLiteral("pTable"))
            .setValue(QStringLiteral("geometry_columns"));
        query.parameters()
            .paramByName(QStringLiteral("pSchema"))
            .setValue(QStringLiteral("public"));
        WriteToLog(QStringLiteral("before Request : ") + query.traceText());
        query.open();
        const bool postgisCatalogue = !query.eof();
        query.close();
        if (postgisCatalogue)
            WriteToLog(QStringLiteral("Table geometry_columns found it is old version"));

        // Both forms return the same four values in the same order, which the read loop relies on.
        query.setSql(postgisCatalogue
                         ? QStringLiteral("select f_geometry_column,coord_dimension,srid,type "
                                          "from geometry_columns where f_table_name=:pTable and "
                                          "f_table_schema =:pSchema")
                         : QStringLiteral("select f_geometry_column,coord_dimension,srid,"
                                          "geometry_type from sde.sde_geometry_columns where "
                                          "f_table_name=:pTable and f_table_schema =:pSchema"));
        query.parameters().paramByName(QStringLiteral("pTable")).setValue(theLayerName);
        query.parameters().paramByName(QStringLiteral("pSchema")).setValue(theSchema);
        WriteToLog(QStringLiteral("First Request : ") + query.traceText());
        query.open();
        // With no row registered, the geometry column stays the one the caller passed, the SRID
        // stays NULL and the type stays empty, which mapGeometryType turns into extGeomNone.
        for (; !query.eof(); query.next()) {
            const QString srid = query.fieldByName(QStringLiteral("srid")).asString();
            theSRID = srid.isEmpty() ? QStringLiteral("NULL") : srid;
            WriteToLog(QStringLiteral("First Request theSRID : ") + theSRID);
            // Read by position because the fourth column is called type in one catalogue and
            // geometry_type in the other.
            geomTypePostGIS = query.field(3).asString();
            WriteToLog(QStringLiteral("First Request geomTypePostGIS : ") + geomTypePostGIS);
            // The catalogue's name replaces the caller's, so that the comparison in the column
            // loop finds the geometry column.
            thegeomName = query.fieldByName(QStringLiteral("f_geometry_column")).asString();
            WriteToLog(QStringLiteral("First Request thegeomName : ") + thegeomName);
            coordDimension = query.fieldByName(QStringLiteral("coord_dimension")).asInteger();
            WriteToLog(QStringLiteral("First Request coordDimension : ") +
                       QString::number(coordDimension));
        }
        query.close();
        WriteToLog(QStringLiteral("First Request OK"));

        // Every column of the table, for the columns step and for quoting names.
        query.setSql(
            QStringLiteral("select column_name,udt_name,character_maximum_length,numeric_precision,"
                           "numeric_scale,column_default from information_schema.columns where "
                           "table_name=:pTable and table_schema=:pSchema"));
        query.parameters().paramByName(QStringLiteral("pTable")).setValue(theLayerName);
        query.parameters().paramByName(QStringLiteral("pSchema")).setValue(theSchema);
        WriteToLog(QStringLiteral("Second Request : ") + query.traceText());
        query.open();
        QString lastDefaultColumn;
        QString lastDefault;
        QStringList defaults;
        for (; !query.eof(); query.next()) {
            const QString name = query.fieldByName(QStringLiteral("column_name")).asString();
            // allColumns_ and defaults grow together, before the geometry column is skipped, so
            // that one index serves both when the key column is looked up. Moving the skip above
            // these two lines would shift nothing but would lose the geometry column's spelling
            // for columnIdent.
            allColumns_ << name;
            defaults << query.fieldByName(QStringLiteral("column_default")).asString();
            // The geometry is fetched separately as WKB, so it must not appear among the attribute
            // fields that getLayer selects and the write methods bind.
            if (name.compare(thegeomName, Qt::CaseInsensitive) == 0)
                continue;
            const QString udt = query.fieldByName(QStringLiteral("udt_name")).asString();
            const QString length =
                query.fieldByName(QStringLiteral("character_maximum_length")).asString();
            QString precision = query.fieldByName(QStringLiteral("numeric_precision")).asString();
            QString scale = query.fieldByName(QStringLiteral("numeric_scale")).asString();
            if (precision.isEmpty())
                precision = QStringLiteral("10");
            if (scale.isEmpty())
                scale = QStringLiteral("0");
            const bool numeric = udt.compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0 ||
                                 udt.compare(QLatin1String("int4"), Qt::CaseInsensitive) == 0 ||
                                 udt.compare(QLatin1String("int2"), Qt::CaseInsensitive) == 0 ||
                                 udt.compare(QLatin1String("float8"), Qt::CaseInsensitive) == 0;
            if (udt.compare(QLatin1String("varchar"), Qt::CaseInsensitive) == 0) {
                // A varchar without a length is read like any other text column.
                lstFields.append(TField(name, gis::gisFieldTypeString, intOr(length, 50), 0));
            } else if (numeric && intOr(scale, 0) < 1) {
                // A numeric column without decimals becomes an integer field: numeric(8,0) gives
                // width 8 and is later read with asLargeInt.
                lstFields.append(TField(name, gis::gisFieldTypeNumber, intOr(precision, 10), 0));
            } else if (numeric) {
                // A scale of at least 1 makes a float field: numeric(12,3) gives width 12 with 3
                // decimals.
                lstFields.append(
                    TField(name, gis::gisFieldTypeFloat, intOr(precision, 10), intOr(scale, 0)));
            } else {
                // Types not named above, such as dates and booleans, are carried as text, with
                // width 50 when the catalogue gives no length.
                lstFields.append(TField(name, gis::gisFieldTypeString, intOr(length, 50), 0));
            }
            lstFieldsName << name;
            const QString def = defaults.last();
            if (!def.isEmpty()) {
                // Overwritten by each further column with a default, so the last one remains as
                // the fallback key.
                lastDefaultColumn = name;
                lastDefault = def;
            }
        }
        query.close();
        WriteToLog(QStringLiteral("Second Request OK"));

        // The identifier column the layer-set file names wins over a column that merely has a
        // default (a time stamp default would otherwise be taken for the key).
        const int named = allColumns_.indexOf(catalogueSpelling(allColumns_, thefidName));
        // Example: the settings name "ID" and the table has id and a time stamp column with a
        // default. The catalogue spelling is id at index 0, so the key is id with its own default,
        // and the time stamp is ignored.
        if (!thefidName.isEmpty() && named >= 0) {
            thefidName = allColumns_[named];
            theSequence = defaults[named];
        } else if (!lastDefaultColumn.isEmpty()) {
            thefidName = lastDefaultColumn;
            theSequence = lastDefault;
        }
        // PostgreSQL shows a serial default as nextval('t_id_seq'::regclass). Without the cast it
        // reads nextval('t_id_seq'), the form the pattern in GenerateID matches.
        theSequence.remove(QStringLiteral("::regclass"));

        // Has to precede the queries below and any later read or write, since they all insert this
        // name into their text.
        qualifiedName_ = qualifiedTable(*connection, theSchema, theLayerName);

        // A generic geometry type: the types the rows hold.
        if (geomTypePostGIS.compare(QLatin1String("GEOMETRY"), Qt::CaseInsensitive) == 0) {
            // A column declared only as GEOMETRY says nothing about its content, so the rows are
            // asked. The answers look like ST_Polygon, a spelling the type table also knows; with
            // several types in the table the last one returned is kept, and with no rows the type
            // stays GEOMETRY.
            query.setSql(QStringLiteral("SELECT distinct ST_GeometryType(") +
                         columnIdent(thegeomName) + QStringLiteral(") AS GEOMTYPE  FROM ") +
                         qualifiedName_);
            WriteToLog(QStringLiteral("find geometry type for ArcGIS: ") + query.sql());
            query.open();
            for (; !query.eof(); query.next()) {
                geomTypePostGIS = query.field(0).asString();
                WriteToLog(QStringLiteral("First Request ArcGIS geomTypePostGIS : ") +
                           geomTypePostGIS);
            }
            query.close();
        }
        // Must follow the query above, which may have replaced the generic type name.
        mapGeometryType();

        query.setSql(QStringLiteral("select count(*) AS NBREC from ") + qualifiedName_);
        WriteToLog(QStringLiteral("Third Request : ") + query.sql());
        query.open();
        const int count = query.eof() ? 0 : query.field(0).asInteger();
        query.close();
        // An empty table leaves the bar's range alone, as 1 to 0 would be no range.
        if (count > 0 && panelWaitMsg)
            panelWaitMsg->setMinMax(1, count);
        WriteToLog(QStringLiteral("<initLayer>Nb Rec found in table = ") + QString::number(count));
        return true;
    } catch (const std::exception& e) {
        // Turns the exception into the error text, so that the caller has only the return value to
        // test. getLayer and the write methods have no such handler.
        msgError = QStringLiteral("Error was found :") + failureText(e);
        WriteToLog(QStringLiteral("<initLayer>") + msgError);
        return false;
    }
}

// Selects the rows that meet the extent and builds a layer of shapes with their attributes. With
// memory management the first call reads the database and keeps the layer, and later calls are
// served from it without a query. Throws when no connection can be had.
std::shared_ptr<gis::TGIS_LayerVector> PostGISLayer::getLayer(const gis::TGIS_Extent& extent,
                                                              gis::TGIS_ViewerWnd* GIS,
                                                              const QString& layerName) {
    if (memoryLayer && withMemoryManagement)
        return importFromMemory(*memoryLayer, extent, layerName);

    const bool showBar = withMemoryManagement && panelWaitMsg;
    if (showBar)
        panelWaitMsg->show();
    // Created before the connection is asked for, because the throw below and any failing query
    // would otherwise leave the bar on screen.
    BarGuard guard{showBar ? panelWaitMsg : nullptr};

    // ST_AsBinary returns bytea. The added setting asks the PostgreSQL ODBC driver to present it
    // as long binary data, which asBytes below depends on. The string therefore differs from the
    // one the other methods pass to getConnection.
    ado::Connection* connection =
        Connection::getConnection(theConnectionString + QStringLiteral(";ByteaAsLongVarBinary=1"));
    if (!connection)
        throw Exception(Connection::getErrorMessage());
    Connection::openOnDemand(*connection);

    QStringList columns;
    // These names come from the catalogue already, so they are quoted directly, without the lookup
    // in columnIdent.
    for (const QString& name : lstFieldsName)
        columns << sqlIdent(name);
    QString sql = QStringLiteral("SELECT ST_AsBinary(") + columnIdent(thegeomName) +
                  QStringLiteral(") AS SHAPEWKT");
    // A table with nothing but a geometry column has no attributes, and a trailing comma would
    // break the statement.
    if (!columns.isEmpty())
        sql += QStringLiteral(", ") + columns.join(QLatin1Char(','));
    sql += QStringLiteral(" FROM ") + qualifiedName_;
    // For the whole world the filter is left out. That also changes the rows: st_intersects gives
    // NULL for a row without geometry, so such rows come back only in the unfiltered read.
    if (!gis::GisIsWholeWorld(extent)) {
        // WKT wants a decimal point; a decimal comma would be read as the separator between two
        // points.
        const QString xmin = floatToStrDot(extent.XMin), ymin = floatToStrDot(extent.YMin);
        const QString xmax = floatToStrDot(extent.XMax), ymax = floatToStrDot(extent.YMax);
        // Builds the extent as a closed ring, ending where it began. For X 0 to 10 and Y 0 to 5 it
        // reads polygon ((0 0, 10 0, 10 5, 0 5, 0 0)). The SRID is attached because PostGIS
        // refuses to intersect geometries of different reference systems.
        const QString window =
            QStringLiteral("ST_PolyFromWKB(st_asbinary(CAST('polygon ((") + xmin +
            QLatin1Char(' ') + ymin + QStringLiteral(", ") + xmax + QLatin1Char(' ') + ymin +
            QStringLiteral(", ") + xmax + QLatin1Char(' ') + ymax + QStringLiteral(", ") + xmin +
            QLatin1Char(' ') + ymax + QStringLiteral(", ") + xmin + QLatin1Char(' ') + ymin +
            QStringLiteral("))' AS geometry)),") + sridText() + QLatin1Char(')');
        sql += QStringLiteral(" WHERE st_intersects (") + columnIdent(thegeomName) +
               QLatin1Char(',') + window + QStringLiteral(") = 't'");
    }
    int step = 1;
    if (showBar)
        panelWaitMsg->setIncrement(step);
    WriteToLog(QStringLiteral("Request Carto =") + sql);
    ado::Query query(*connection);
    // The statement binds nothing, so a colon inside a quoted column name must not be taken for a
    // parameter.
    query.setParamCheck(false);
    query.setSql(sql);
    query.open();
    WriteToLog(QStringLiteral("Request Open"));

    auto layer = makeReaderLayer(GIS, layerName, lstFields);
    layer->Params().Area.OutlineStyle = gis::gisPsSolid;
    layer->Params().Area.OutlineWidth = -1;
    layer->Params().Area.OutlineColor = Qt::black;
    layer->Params().Area.Pattern = gis::gisBsSolid;

    // In spite of its alias the column holds WKB bytes, not WKT. The position is looked up once,
    // ahead of the row loop.
    const int wkbIndex = query.fieldIndex(QStringLiteral("SHAPEWKT"));
    for (; !query.eof(); query.next()) {
        if (showBar)
            panelWaitMsg->setIncrement(++step);
        const ado::Field wkbField = query.field(wkbIndex);
        std::unique_ptr<gis::TGIS_Shape> read;
        // A NULL geometry leaves read empty; the row still becomes a shape, with attributes but no
        // coordinates.
        if (!wkbField.isNull())
            read = gis::TGIS_Shape::CreateFromWKB(wkbField.asBytes());
        // The shape type follows the table's geometry type, while the dimension follows the
        // geometry actually read, so that Z and M values have room when they are copied.
        gis::TGIS_Shape* shape = layer->CreateShape(shapeTypeOfGeomType(geomType),
                                                    read ? read->Dimension() : gis::gisDimensionXY);
        if (read)
            shape->CopyGeometry(*read);
        for (const TField& f : lstFields) {
            const ado::Field value = query.fieldByName(f.getFieldName());
            // A NULL leaves the field unset, which bindShapeValue writes back as NULL instead of 0
            // or empty text.
            if (value.isNull())
                continue;
            switch (f.getFieldType()) {
            case gis::gisFieldTypeNumber:
                shape->SetField(f.getFieldName(), value.asLargeInt());
                break;
            case gis::gisFieldTypeFloat:
                shape->SetField(f.getFieldName(), value.asFloat());
                break;
            default:
                shape->SetField(f.getFieldName(), value.asString());
                break;
            }
        }
    }
    query.close();
    WriteToLog(QStringLiteral("Carto Request OK"));
    layer->SaveData();
    // The kept layer and the returned one are the same shared object, so changes the first caller
    // makes to it are visible in later imports from memory.
    if (withMemoryManagement)
        memoryLayer = layer;
    return layer;
}

// Writes the shape in the text form the write statements cast to geometry. Keyword and nesting
// come from the table's type, not from the shape, and the number of coordinates per point comes
// from coordDimension.
QString PostGISLayer::shapeToWKT(const gis::TGIS_Shape& shape) const {
    // With three coordinates the third may be Z or M, and only the type name tells which: an
    // ending in M means M, unless it is ZM, where both are present.
    const bool withM = geomTypePostGIS.endsWith(QLatin1Char('M'), Qt::CaseInsensitive) &&
                       !geomTypePostGIS.endsWith(QLatin1String("ZM"), Qt::CaseInsensitive);
    auto pointText = [&](const gis::TGIS_Point3D& p) {
        QString t = floatToStrDot(p.X) + QLatin1Char(' ') + floatToStrDot(p.Y);
        // The coordinates the column holds: a Z or M column takes three numbers, a ZM one four.
        if (coordDimension == 3)
            t += QLatin1Char(' ') + floatToStrDot(withM ? p.M : p.Z);
        else if (coordDimension >= 4)
            t += QLatin1Char(' ') + floatToStrDot(p.Z) + QLatin1Char(' ') + floatToStrDot(p.M);
        return t;
    };
    auto partText = [&](const std::vector<gis::TGIS_Point3D>& part) {
        QStringList pts;
        for (const gis::TGIS_Point3D& p : part)
            pts << pointText(p);
        return pts.join(QLatin1Char(','));
    };
    const auto& parts = shape.Parts();
    QString body;
    if (parts.empty()) {
        body = QString();
    } else if (nbLevelGeom <= 1) {
        body = partText(parts.front());
    } else {
        // Each part is a ring (polygon), a line (multi-line) or a polygon (multi-polygon).
        QStringList pieces;
        // One level is left to the outer parentheses added at the return. A polygon therefore
        // opens each part with one, giving POLYGON((0 0,1 0,1 1,0 0)), and a multi-polygon with
        // two, giving MULTIPOLYGON(((0 0,1 0,1 1,0 0))).
        const QString open(nbLevelGeom - 1, QLatin1Char('('));
        const QString close(nbLevelGeom - 1, QLatin1Char(')'));
        for (const auto& part : parts)
            pieces << open + partText(part) + close;
        body = pieces.join(QLatin1Char(','));
    }
    return geomTypWKT + QLatin1Char('(') + body + QLatin1Char(')');
}

// Takes the next key from the database sequence; -1 means that there is no connection or that the
// sequence answered NULL. PostgreSQL does not take a nextval back, so a key drawn for an insert
// that then fails leaves a gap.
qint64 PostGISLayer::GenerateID() {
    ado::Connection* connection = Connection::getConnection(theConnectionString);
    if (!connection)
        return -1;
    Connection::openOnDemand(*connection);
    ado::Query query(*connection);
    // The sequence named by the column's default, bound as a value; otherwise the sequence
    // the column owns.
    static const QRegularExpression nextval(
        QStringLiteral("^\\s*nextval\\('((?:[^']|'')+)'\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: nextval('t_id_seq') captures t_id_seq. A default of another form, or none, does not
    // match and leads to the owned sequence below.
    const QRegularExpressionMatch m = nextval.match(theSequence);
    if (m.hasMatch()) {
        query.setSql(QStringLiteral("select nextval(:pSequence) as nextID"));
        // The captured name is still in SQL literal form, with quotes doubled. It is now bound as
        // a value, so the doubling is undone.
        query.parameters()
            .paramByName(QStringLiteral("pSequence"))
            .setValue(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
    } else {
        query.setSql(
            QStringLiteral("select nextval(pg_get_serial_sequence(:pTable, :pColumn)) as nextID"));
        // pg_get_serial_sequence parses its first argument as an identifier, so the quoted table
        // name is right there, but takes the second literally, so the column name is passed
        // without quotes.
        query.parameters().paramByName(QStringLiteral("pTable")).setValue(qualifiedName_);
        query.parameters().paramByName(QStringLiteral("pColumn")).setValue(thefidName);
    }
    WriteToLog(QStringLiteral("GenerateID request=") + query.traceText());
    query.open();
    qint64 id = -1;
    for (; !query.eof(); query.next())
        id = query.field(0).isNull() ? -1 : query.field(0).asLargeInt();
    return id;
}

namespace {

// Sends an attribute in the form its field type calls for; a missing or null attribute becomes SQL
// NULL.
void bindShapeValue(ado::Parameter& param, const TField& field, const gis::TGIS_Shape& shape) {
    const QVariant v = shape.GetField(field.getFieldName());
    if (!v.isValid() || v.isNull()) {
        param.setNull();
        return;
    }
    if (field.getFieldType() == gis::gisFieldTypeNumber ||
        field.getFieldType() == gis::gisFieldTypeFloat) {
        // Whole values are bound as integers, so that an integer column receives 12 and not 12.0;
        // 12.5 is bound as a double.
        const double d = v.toDouble();
        if (isWholeNumber(d))
            param.setValue(qint64(d));
        else
            param.setValue(d);
        return;
    }
    param.setValue(v.toString());
}

} // namespace

// Inserts the shapes one statement at a time and returns the new keys in the order of the list.
// The result is empty without a connection and shorter than the list when a key cannot be had.
// Without a key column the rows are inserted but no keys are returned.
QStringList PostGISLayer::createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                       const QStringList& lstUpdateFields) {
    QStringList result;
    ado::Connection* connection = Connection::getConnection(theConnectionString);
    if (!connection)
        return result;
    for (gis::TGIS_Shape* shape : lstSHP) {
        // Points into lstFields, so that list must not change while the statement is built. The
        // key is left out even when the caller lists it, because it is written separately from
        // GenerateID and a column may appear only once.
        QList<const TField*> written;
        for (const TField& f : lstFields)
            if (lstUpdateFields.contains(f.getFieldName(), Qt::CaseInsensitive) &&
                f.getFieldName().compare(thefidName, Qt::CaseInsensitive) != 0)
                written << &f;
        QStringList columns{columnIdent(thegeomName)};
        // The WKT is bound as text and cast to geometry; going through WKB lets ST_GeomFromWKB
        // attach the table's SRID, which plain WKT does not carry.
        QStringList values{QStringLiteral("ST_GeomFromWKB(st_asbinary(CAST(:pGeometry AS "
                                          "geometry)),") +
                           sridText() + QLatin1Char(')')};
        qint64 id = -1;
        if (!thefidName.isEmpty()) {
            // Drawn before the insert, so that the key can be returned without asking the database
            // for it afterwards.
            id = GenerateID();
            if (id < 0)
                break;
            result << QString::number(id);
            columns << columnIdent(thefidName);
            values << QStringLiteral(":pIdent");
        }
        for (int i = 0; i < written.size(); ++i) {
            columns << sqlIdent(written[i]->getFieldName());
            // The index in pValue0, pValue1 and so on is the position in written; the binding loop
            // below walks the same list, which keeps columns and values paired.
            values << QStringLiteral(":pValue") + QString::number(i);
        }
        Connection::openOnDemand(*connection);
        ado::Query query(*connection);
        query.setSql(QStringLiteral("INSERT INTO ") + qualifiedName_ + QLatin1Char('(') +
                     columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                     values.join(QLatin1Char(',')) + QLatin1Char(')'));
        query.parameters().paramByName(QStringLiteral("pGeometry")).setValue(shapeToWKT(*shape));
        // The :pIdent parameter exists only when the table has a key column, which is when id was
        // set.
        if (id >= 0)
            query.parameters().paramByName(QStringLiteral("pIdent")).setValue(id);
        for (int i = 0; i < written.size(); ++i)
            bindShapeValue(
                query.parameters().paramByName(QStringLiteral("pValue") + QString::number(i)),
                *written[i], *shape);
        WriteToLog(QStringLiteral("createEntity SQL") + query.traceText());
        query.execSql();
        WriteToLog(QStringLiteral("createEntity SQL OK"));
    }
    return result;
}

// Updates the rows that exist and inserts the others. The result holds only the keys of inserted
// shapes, so for a list of known shapes it is empty.
QStringList PostGISLayer::modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                       const QStringList& lstUpdateFields) {
    QStringList result;
    ado::Connection* connection = Connection::getConnection(theConnectionString);
    if (!connection)
        return result;
    for (gis::TGIS_Shape* shape : lstSHP) {
        const qint64 id = shape->GetField(thefidName).toLongLong();
        Connection::openOnDemand(*connection);
        ado::Query query(*connection);
        // An UPDATE that meets no row succeeds silently, so the row is counted first to tell an
        // edited shape from a new one.
        query.setSql(QStringLiteral("SELECT count(*) AS NBENREG FROM ") + qualifiedName_ +
                     QStringLiteral(" WHERE ") + columnIdent(thefidName) + QStringLiteral(" = ") +
                     QString::number(id));
        WriteToLog(QStringLiteral("modifyEntity Select SQL") + query.sql());
        query.open();
        const int count = query.eof() ? 0 : query.field(0).asInteger();
        query.close();
        if (count <= 0) {
            // The insert draws a new key from the sequence and ignores the one in the shape; the
            // caller learns it from the result.
            result << createEntity({shape}, lstUpdateFields);
            continue;
        }
        QList<const TField*> written;
        for (const TField& f : lstFields)
            if (lstUpdateFields.contains(f.getFieldName(), Qt::CaseInsensitive) &&
                f.getFieldName().compare(thefidName, Qt::CaseInsensitive) != 0)
                written << &f;
        // The geometry is always set and comes first, so each attribute can be added with a
        // leading comma, and an empty attribute list still gives a valid statement.
        QString sql =
            QStringLiteral("UPDATE ") + qualifiedName_ + QStringLiteral(" SET ") +
            columnIdent(thegeomName) +
            QStringLiteral("= ST_GeomFromWKB(st_asbinary(CAST(:pGeometry AS geometry)),") +
            sridText() + QLatin1Char(')');
        for (int i = 0; i < written.size(); ++i)
            sql += QLatin1Char(',') + sqlIdent(written[i]->getFieldName()) +
                   QStringLiteral("=:pValue") + QString::number(i);
        sql += QStringLiteral(" WHERE ") + columnIdent(thefidName) + QStringLiteral(" = ") +
               QString::number(id);
        query.setSql(sql);
        query.parameters().paramByName(QStringLiteral("pGeometry")).setValue(shapeToWKT(*shape));
        for (int i = 0; i < written.size(); ++i)
            bindShapeValue(
                query.parameters().paramByName(QStringLiteral("pValue") + QString::number(i)),
                *written[i], *shape);
        WriteToLog(QStringLiteral("modifyEntity SQL") + query.traceText());
        query.execSql();
        WriteToLog(QStringLiteral("modifyEntity SQL OK"));
    }
    return result;
}

bool PostGISLayer::deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) {
    ado::Connection* connection = Connection::getConnection(theConnectionString);
    // An empty list stops here, because IN () is a syntax error in PostgreSQL.
    if (!connection || lstSHP.isEmpty())
        return true;
    QStringList ids;
    // Keys pass through a 64-bit integer, so only digits and a sign enter the statement text. Keys
    // 4, 7 and 9 give IN (4,7,9), one statement for the whole list.
    for (gis::TGIS_Shape* shape : lstSHP)
        ids << QString::number(shape->GetField(thefidName).toLongLong());
    Connection::openOnDemand(*connection);
    ado::Query query(*connection);
    query.setSql(QStringLiteral("DELETE FROM ") + qualifiedName_ + QStringLiteral(" WHERE ") +
                 columnIdent(thefidName) + QStringLiteral(" IN (") + ids.join(QLatin1Char(',')) +
                 QLatin1Char(')'));
    WriteToLog(QStringLiteral("deleteEntity SQL") + query.sql());
    query.execSql();
    WriteToLog(QStringLiteral("deleteEntity OK"));
    return true;
}

} // namespace qvcarto
