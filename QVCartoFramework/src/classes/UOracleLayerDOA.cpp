/*
 * Reads an Oracle spatial table into a vector layer and writes edited shapes back as SQL text. Two
 * channels are used: a catalogue, made anew by the factory for each use, answers the metadata
 * queries and the highest-identifier query, while one long-lived Session reads the geometry rows
 * and runs and commits the changes. initLayer must succeed first, since it fills the names, SRID,
 * geometry type and field lists that the other methods build their statements from. Refused names
 * and a missing catalogue are reported through msgError there; most later failures are raised as
 * exceptions.
 */
#include "UOracleLayerDOA.h"

#include "CatalogueRows_p.h"
#include "AdoConnection.h"
#include "AdoConnectionSyntax.h"
#include "AdoQuery.h"
#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UConnection.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "UWaitingBar.h"

#include <algorithm>

namespace qvcarto {

OracleCatalogue::~OracleCatalogue() = default;
OracleSession::~OracleSession() = default;

namespace {

// The pooled connection of the connection string, read-only queries.
class PooledCatalogue : public OracleCatalogue {
public:
    // The connection is borrowed, so it must outlive this object; nothing here closes or deletes
    // it.
    explicit PooledCatalogue(ado::Connection& c) : connection_(c) {}
    QList<OracleRow> open(const QString& sql) override {
        Connection::openOnDemand(connection_);
        ado::Query query(connection_);
        // The statements arrive complete, with their values already in the text, so there are no
        // parameters to look for.
        query.setParamCheck(false);
        query.setSql(sql);
        query.open();
        const QStringList names = query.fieldNames();
        QList<OracleRow> rows;
        for (; !query.eof(); query.next()) {
            OracleRow row;
            // Keys are stored in upper case, and the lookups in this code use upper case too, so
            // the spelling of a column name in the settings does not matter. Only values are
            // filled here; row.geometry keeps its default, which is why shapes are read through
            // the session instead.
            for (int i = 0; i < names.size(); ++i)
                row.values.insert(names[i].toUpper(), query.field(i).value());
            rows << row;
        }
        return rows;
    }

private:
    ado::Connection& connection_;
};

// No Oracle client library on this host: the session refuses to log on.
class RefusingSession : public OracleSession {
public:
    // Accepts the logon values without complaint so that the failure comes from logOn, the step
    // where initLayer would really connect.
    void setLogon(const QString&, const QString&, const QString&) override {}
    void logOn() override { refuse(); }
    QList<OracleRow> open(const QString&, const QString&) override { refuse(); }
    void execute(const QString&) override { refuse(); }
    void commit() override { refuse(); }

private:
    // Being noreturn, it lets open() end without a return value.
    [[noreturn]] static void refuse() {
        throw Exception(QStringLiteral("Aucun client Oracle n'est installé sur ce poste : "
                                       "la couche Oracle ne peut pas être ouverte"));
    }
};

// A column absent from the row and a NULL value both give an empty string, so callers cannot tell
// the two apart.
QString textOf(const OracleRow& row, const QString& column) {
    return row.values.value(column.toUpper()).toString();
}

} // namespace

// error is written only on failure, when the result is null. The returned object is owned by the
// caller, the connection behind it is not.
std::unique_ptr<OracleCatalogue> pooledOracleCatalogue(const QString& connectionString, QString* error) {
    ado::Connection* c = Connection::getConnection(connectionString);
    if (!c) {
        *error = Connection::getErrorMessage();
        return nullptr;
    }
    return std::make_unique<PooledCatalogue>(*c);
}

OracleLayerDOA::OracleLayerDOA() : OracleLayerDOA(pooledOracleCatalogue) {}

OracleLayerDOA::OracleLayerDOA(CatalogueFactory catalogue, SessionFactory session)
    : catalogueFactory_(std::move(catalogue)), sessionFactory_(std::move(session)) {
    // An empty session factory is replaced here, so initLayer can call it without a test. The
    // catalogue factory gets no such replacement and has to be callable.
    if (!sessionFactory_)
        sessionFactory_ = [] { return std::make_unique<RefusingSession>(); };
}

OracleLayerDOA::~OracleLayerDOA() = default;

void OracleLayerDOA::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// Appends to lstFields and lstFieldsName in step: the same index must mean the same column in
// both, because insertShapes and modifyEntity test the name in one and take the type from the
// other. A missing catalogue raises here, whereas initLayer itself returns false for it.
void OracleLayerDOA::readColumns(const QString& sql) {
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue)
        throw Exception(error);
    for (const OracleRow& row : catalogue->open(sql)) {
        const QString name = textOf(row, QStringLiteral("COLUMN_NAME"));
        WriteToLog(QStringLiteral("initLayer FldName origin= ") + name);
        // The geometry and identifier columns are left out because reading and writing handle them
        // separately; keeping them would list them twice in the layer and in an INSERT.
        if (name.compare(thegeomName, Qt::CaseInsensitive) == 0 ||
            name.compare(thefidName, Qt::CaseInsensitive) == 0)
            continue;
        const QString type = textOf(row, QStringLiteral("DATA_TYPE"));
        const int length = intOrZero(textOf(row, QStringLiteral("DATA_LENGTH")));
        const int scale = intOrZero(textOf(row, QStringLiteral("DATA_SCALE")));
        // The scale decides between whole and decimal numbers: a scale of 2 makes a float field
        // with two decimals, a scale of 0 or below a whole-number field. Types other than NUMBER
        // are kept as text.
        if (type.compare(QLatin1String("NUMBER"), Qt::CaseInsensitive) == 0)
            lstFields.append(scale < 1 ? TField(name, gis::gisFieldTypeNumber, length, 0)
                                       : TField(name, gis::gisFieldTypeFloat, length, scale));
        else
            lstFields.append(TField(name, gis::gisFieldTypeString, length, 0));
        lstFieldsName << name;
        WriteToLog(QStringLiteral("initLayer FldName ok = ") + name);
    }
}

// Starts by clearing what a former table left behind, then checks names, reads the metadata, and
// logs the session on last. A refused name or a missing catalogue therefore returns false with
// msgError set before any logon is tried. Failures in readColumns or logOn leave as exceptions, so
// callers have to handle both ways.
bool OracleLayerDOA::initLayer(const QString& connectionString, const QString& geomName,
                               const QString& fidName, const QString& layerName,
                               const QString& identName, const QString& schem, TUserContext* ctx,
                               TWaitingBar* panelWaitMessage, bool withMemory) {
    memoryLayer.reset();
    withMemoryManagement = withMemory;
    panelWaitMsg = panelWaitMessage;
    msgError.clear();
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSchema = schem;
    // The text NULL marks an unknown reference system. It goes as it stands into the window query,
    // and makes sdoGeometryConstructor raise when a shape is to be written.
    theSRID = QStringLiteral("NULL");
    geomType = 0;
    lstFields.clear();
    lstFieldsName.clear();
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogOracleLayerDOA_"), ctx);
    // These names are joined unquoted into almost every later statement, so they are checked
    // before the first one is built.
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
    const QString table = theSchema + theLayerName;
    const QString request1 = QStringLiteral("select distinct g.") + thegeomName +
                             QStringLiteral(".sdo_srid, g.") + thegeomName +
                             QStringLiteral(".sdo_gtype from ") + table + QStringLiteral(" g");
    WriteToLog(QStringLiteral("<initLayer>Request1 = ") + request1);
    // An empty table returns no row: geomType then stays 0 and the SRID is left to the metadata
    // query below. The keys looked up carry no "g." prefix, for example GEOM.SDO_SRID for a column
    // GEOM.
    for (const OracleRow& row : catalogue->open(request1)) {
        const QString srid = textOf(row, thegeomName + QStringLiteral(".sdo_srid"));
        theSRID = srid.isEmpty() ? QStringLiteral("NULL") : srid;
        geomType = oracleGeomTypeOfCode(textOf(row, thegeomName + QStringLiteral(".sdo_gtype")));
    }
    if (theSRID == QLatin1String("NULL")) {
        const QString request2 =
            QStringLiteral("select SRID from USER_SDO_GEOM_METADATA WHERE TABLE_NAME=") +
            sqlQuoted(theLayerName.toUpper());
        WriteToLog(QStringLiteral("<initLayer>Request2 =") + request2);
        for (const OracleRow& row : catalogue->open(request2)) {
            const QString srid = textOf(row, QStringLiteral("SRID"));
            theSRID = srid.isEmpty() ? QStringLiteral("NULL") : srid;
        }
    }
    WriteToLog(QStringLiteral("<initLayer>SRID = ") + theSRID);

    const QString columns = QStringLiteral(
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from ");
    const QString condition =
        QStringLiteral(" where table_name = upper(") + sqlQuoted(theLayerName) + QLatin1Char(')');
    const QString request3 = columns + QStringLiteral("user_tab_columns") + condition;
    WriteToLog(QStringLiteral("<initLayer>Request3 =") + request3);
    readColumns(request3);
    // user_tab_columns lists only tables owned by the connected user. A table of another schema
    // gives no field there and is looked up again in all_tab_columns.
    if (lstFields.isEmpty()) {
        const QString request3bis = columns + QStringLiteral("all_tab_columns") + condition;
        WriteToLog(QStringLiteral("<initLayer>Request3Bis =") + request3bis);
        readColumns(request3bis);
    }

    const QString request4 = QStringLiteral("select count(*) NBREC from ") + table;
    WriteToLog(QStringLiteral("<initLayer>Request4 =") + request4);
    qint64 count = 0;
    for (const OracleRow& row : catalogue->open(request4))
        count = row.values.value(QStringLiteral("NBREC")).toLongLong();
    // The count serves only the waiting bar, whose limits are int, hence the cap at INT_MAX. An
    // empty table leaves the bar's limits untouched.
    if (count > 0 && panelWaitMsg)
        panelWaitMsg->setMinMax(1, int(std::min<qint64>(count, INT_MAX)));
    WriteToLog(QStringLiteral("<initLayer>Nb Rec found in table = ") + QString::number(count));

    // Logon values as separate settings; the connection string's own syntax (quoted values may
    // hold ";") decides what each value is.
    const ado::ConnectionString parsed = ado::ConnectionString::parse(theConnectionString);
    Session = sessionFactory_();
    Session->setLogon(ado::unquoteValue(parsed.value(QStringLiteral("User ID"))),
                      ado::unquoteValue(parsed.value(QStringLiteral("Password"))),
                      ado::unquoteValue(parsed.value(QStringLiteral("Data Source"))));
    Session->logOn();
    return true;
}

// Builds a layer from the rows meeting extent, with one shape for each row. With memory management
// on, the layer read is kept, and later calls are served from it without a query until initLayer
// or close drops it.
std::shared_ptr<gis::TGIS_LayerVector> OracleLayerDOA::getLayer(const gis::TGIS_Extent& extent,
                                                                gis::TGIS_ViewerWnd* GIS,
                                                                const QString& layerName) {
    if (memoryLayer && withMemoryManagement) {
        WriteToLog(QStringLiteral("<getLayer> withMemoryManagement=TRUE"));
        return importFromMemory(*memoryLayer, extent, layerName);
    }
    if (!Session)
        throw Exception(QStringLiteral("La couche Oracle n'est pas ouverte"));
    const bool showBar = withMemoryManagement && panelWaitMsg;
    if (showBar)
        panelWaitMsg->show();
    BarGuard guard{showBar ? panelWaitMsg : nullptr};

    const QString sql =
        oracleSelectStatement(theSchema, theLayerName, thegeomName, theSRID, extent);
    WriteToLog(QStringLiteral("<getLayer> request=") + sql);
    WriteToLog(QStringLiteral("<getLayer>Before Execute"));
    // The whole result is fetched before the layer is built, so memory must hold the rows and the
    // shapes together. The second argument names the column the session is to deliver as
    // row.geometry.
    const QList<OracleRow> rows = Session->open(sql, thegeomName);
    WriteToLog(QStringLiteral("<getLayer>After Execute"));

    QList<TField> layerFields;
    // readColumns left the identifier out, so it is added here, ahead of the other fields.
    if (!thefidName.isEmpty()) {
        WriteToLog(QStringLiteral("<getLayer>Add Field in Layer=") + thefidName);
        layerFields << TField(thefidName, gis::gisFieldTypeNumber, 20, 0);
    }
    for (const TField& f : lstFields) {
        WriteToLog(QStringLiteral("<getLayer>Add Field in Layer=") + f.getFieldName());
        layerFields << f;
    }
    auto layer = makeReaderLayer(GIS, layerName, layerFields);
    layer->Params().Area.OutlineStyle = gis::gisPsSolid;
    layer->Params().Area.OutlineWidth = -1;
    layer->Params().Area.OutlineColor = Qt::black;
    layer->Params().Area.Pattern = gis::gisBsSolid;
    layer->Lock();

    const bool hasAltitude = !fldAltitude.isEmpty();
    WriteToLog(QStringLiteral("<getLayer>Before loop"));
    int step = 0;
    for (const OracleRow& row : rows) {
        if (showBar)
            panelWaitMsg->setIncrement(++step);
        // The shape is made with Z and M because decodeSdoGeometry puts the altitude in Z and the
        // height in M. A row whose geometry gives no points still yields a shape carrying its
        // attributes.
        gis::TGIS_Shape* shape =
            layer->CreateShape(shapeTypeOfGeomType(geomType), gis::gisDimensionXYZM);
        if (!thefidName.isEmpty())
            shape->SetField(thefidName, row.values.value(thefidName.toUpper()).toLongLong());
        for (const TField& f : lstFields) {
            const QVariant v = row.values.value(f.getFieldName().toUpper());
            // A NULL is skipped rather than converted, since the conversions below would turn it
            // into 0 or empty text.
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
        // Without an altitude column the 0.0 is never used, because hasAltitude goes along to
        // decodeSdoGeometry. The height has no such flag: its 0.0 becomes the M value of any point
        // added with Z.
        const double altitude =
            hasAltitude ? strToFloatAnySep(textOf(row, fldAltitude)) : 0.0;
        const double height =
            fldHauteur.isEmpty() ? 0.0 : strToFloatAnySep(textOf(row, fldHauteur));
        decodeSdoGeometry(row.geometry, *shape, hasAltitude, altitude, height);
    }
    WriteToLog(QStringLiteral("<getLayer>After loop"));
    layer->Unlock();
    layer->SaveData();
    // The cache and the caller share one layer object, so changes the caller makes to it also show
    // in the cached one.
    if (withMemoryManagement)
        memoryLayer = layer;
    WriteToLog(QStringLiteral("<getLayer>after SaveData"));
    return layer;
}

// Both must go: getLayer looks at the cached layer before it tests Session, so a layer left here
// would still be served after closing. Reading and writing then raise until initLayer has run
// again.
void OracleLayerDOA::close() {
    memoryLayer.reset();
    Session.reset();
}

// Gives the highest stored identifier plus one: 42 when the highest is 41, and 1 for an empty
// table, where MAX is NULL and converts to 0. Returns -1 when there is no catalogue. The query
// does not run on the writing session, so rows inserted but not yet committed are not counted.
qint64 OracleLayerDOA::GenerateID() {
    QString error;
    auto catalogue = catalogueFactory_(theConnectionString, &error);
    if (!catalogue)
        return -1;
    const QString sql = QStringLiteral("SELECT MAX(") + thefidName +
                        QStringLiteral(") as IDMAX FROM ") + theSchema + theLayerName;
    WriteToLog(QStringLiteral("GenerateID request=") + sql);
    qint64 id = 0;
    for (const OracleRow& row : catalogue->open(sql))
        id = row.values.value(QStringLiteral("IDMAX")).toLongLong();
    return id + 1;
}

// Both write paths call this before building a statement, because these two names are joined
// unquoted into INSERT and UPDATE and are not among those initLayer checks.
void OracleLayerDOA::requirePlainWriteNames() const {
    // The altitude and height columns come from the map parameters.
    const QString refused = refusedName({{QStringLiteral("la colonne d'altitude"), fldAltitude},
                                         {QStringLiteral("la colonne de hauteur"), fldHauteur}},
                                        QString());
    if (!refused.isEmpty())
        throw Exception(refused);
}

// Gives the SQL literal for one attribute, chosen by the field's type and not the value's: in a
// numeric field 12.5 becomes 12.5 and "abc" becomes NULL, while in a text field both are quoted.
QString OracleLayerDOA::valueText(const TField& field, const gis::TGIS_Shape& shape) const {
    const QVariant v = shape.GetField(field.getFieldName());
    if (field.getFieldType() == gis::gisFieldTypeNumber ||
        field.getFieldType() == gis::gisFieldTypeFloat) {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("NULL");
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value that is no number cannot reach the statement as SQL.
        return ok ? floatToStrDot(d) : QStringLiteral("NULL");
    }
    return sqlQuoted(v.toString());
}

// Inserts without committing, so that the caller decides when the changes become permanent. The
// caller also has to reset lastGivenId_ and msgError beforehand. Returns the identifiers given,
// which is an empty list when no identifier column is set. Running out of identifiers ends the
// loop with msgError filled instead of an exception.
QStringList OracleLayerDOA::insertShapes(const QList<gis::TGIS_Shape*>& lstSHP,
                                         const QStringList& lstUpdateFields) {
    QStringList result;
    if (!Session)
        throw Exception(QStringLiteral("La couche Oracle n'est pas ouverte"));
    const bool hasAltitude = !fldAltitude.isEmpty();
    requirePlainWriteNames();
    for (gis::TGIS_Shape* shape : lstSHP) {
        // Raises for a table without reference system, before any statement.
        const QString geometry = sdoGeometryConstructor(*shape, theSRID, hasAltitude);
        QStringList columns{thegeomName};
        QStringList values{geometry};
        if (hasAltitude) {
            columns << fldAltitude;
            // Reading gives the points of a 2D row the same Z, its altitude, so the highest Z
            // hands that value back unchanged. The height does the same through M.
            values << floatToStrDot(shape->GetPointsZMax());
        }
        if (!fldHauteur.isEmpty()) {
            columns << fldHauteur;
            values << floatToStrDot(shape->GetPointsMMax());
        }
        if (!thefidName.isEmpty()) {
            qint64 id = GenerateID();
            if (id < 0) {
                msgError = QStringLiteral("Aucun identifiant n'a pu être attribué à la nouvelle "
                                          "zone : ") + Connection::getErrorMessage();
                break;
            }
            // The inserts of this call are not committed yet: the highest identifier read
            // does not see them.
            id = std::max(id, lastGivenId_ + 1);
            lastGivenId_ = id;
            columns << thefidName;
            values << QString::number(id);
            result << QString::number(id);
        }
        for (int i = 0; i < lstFields.size(); ++i)
            if (lstUpdateFields.contains(lstFieldsName[i])) {
                // Field names come from the database catalogue and have not been through
                // refusedName, hence the separate treatment by catalogueName.
                columns << catalogueName(lstFieldsName[i]);
                values << valueText(lstFields[i], *shape);
            }
        const QString sql = QStringLiteral("INSERT INTO ") + theSchema + theLayerName +
                            QLatin1Char('(') + columns.join(QLatin1Char(',')) +
                            QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) +
                            QLatin1Char(')');
        WriteToLog(QStringLiteral("createEntity SQL") + sql);
        Session->execute(sql);
    }
    return result;
}

QStringList OracleLayerDOA::createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                         const QStringList& lstUpdateFields) {
    // Numbering can restart because the inserts of an earlier call were committed, and GenerateID
    // sees them.
    lastGivenId_ = 0;
    msgError.clear();
    QStringList result = insertShapes(lstSHP, lstUpdateFields);
    // Reached only when no statement raised. insertShapes has already refused a missing Session,
    // so the pointer is set here.
    Session->commit();
    return result;
}

// Updates the shapes whose identifier exists in the table and inserts the others, all under the
// single commit at the end. An exception on any shape skips that commit.
QStringList OracleLayerDOA::modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                         const QStringList& lstUpdateFields) {
    if (!Session)
        throw Exception(QStringLiteral("La couche Oracle n'est pas ouverte"));
    // Reset once for the call and not inside insertShapes, which runs separately for each missing
    // shape below; otherwise two new shapes would get the same identifier.
    lastGivenId_ = 0;
    msgError.clear();
    QStringList result;
    const bool hasAltitude = !fldAltitude.isEmpty();
    requirePlainWriteNames();
    for (gis::TGIS_Shape* shape : lstSHP) {
        const qint64 id = shape->GetField(thefidName).toLongLong();
        const QString where =
            QStringLiteral(" WHERE ") + thefidName + QStringLiteral(" = ") + QString::number(id);
        const QString count = QStringLiteral("SELECT count(*) AS NBENREG FROM ") + theSchema +
                              theLayerName + where;
        WriteToLog(QStringLiteral("modifyEntity Select SQL") + count);
        qint64 found = 0;
        // Asked through the session and not the catalogue, because a session sees its own
        // uncommitted rows, including those inserted earlier in this loop.
        for (const OracleRow& row : Session->open(count, QString()))
            found = row.values.value(QStringLiteral("NBENREG")).toLongLong();
        if (found <= 0) {
            result = insertShapes({shape}, lstUpdateFields);
            // insertShapes reports a missing identifier only through msgError, so it has to be
            // tested here to stop the loop.
            if (!msgError.isEmpty())
                break;
            continue;
        }
        QString sql = QStringLiteral("UPDATE ") + theSchema + theLayerName + QStringLiteral(" SET ") +
                      thegeomName + QStringLiteral("= ") +
                      sdoGeometryConstructor(*shape, theSRID, hasAltitude) + QLatin1Char(',');
        if (hasAltitude)
            sql += fldAltitude + QLatin1Char('=') + floatToStrDot(shape->GetPointsZMax()) +
                   QLatin1Char(',');
        if (!fldHauteur.isEmpty())
            sql += fldHauteur + QLatin1Char('=') + floatToStrDot(shape->GetPointsMMax()) +
                   QLatin1Char(',');
        for (int i = 0; i < lstFields.size(); ++i)
            if (lstUpdateFields.contains(lstFieldsName[i]))
                sql += catalogueName(lstFieldsName[i]) + QLatin1Char('=') + valueText(lstFields[i], *shape) +
                       QLatin1Char(',');
        // Every assignment above ends with a comma. The geometry is always assigned, so there is a
        // comma to remove even when no other column is written.
        sql.chop(1);
        sql += where;
        WriteToLog(QStringLiteral("modifyEntity SQL") + sql);
        Session->execute(sql);
    }
    Session->commit();
    return result;
}

// Removes the shapes with one statement and commits at once. The session is tested first, so a
// closed layer raises even for an empty list.
bool OracleLayerDOA::deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) {
    if (!Session)
        throw Exception(QStringLiteral("La couche Oracle n'est pas ouverte"));
    QList<qint64> ids;
    for (gis::TGIS_Shape* shape : lstSHP)
        ids << shape->GetField(thefidName).toLongLong();
    const QString sql = oracleDeleteStatement(theSchema, theLayerName, thefidName, ids);
    // Without shapes there is no statement, and returning here also avoids a commit with nothing
    // to commit.
    if (sql.isEmpty())
        return true; // nothing to delete: no statement
    WriteToLog(QStringLiteral("deleteEntity SQL") + sql);
    Session->execute(sql);
    Session->commit();
    return true;
}

} // namespace qvcarto
