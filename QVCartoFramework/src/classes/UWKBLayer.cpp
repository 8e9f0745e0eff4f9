/*
 * Reads a database table whose geometry column holds WKB into a vector layer, and writes shapes
 * back as INSERT, UPDATE and DELETE statements. initLayer comes first: it notes the names and
 * learns the columns from a query without rows, and both reading and writing then work from that
 * field list. getLayer builds a new layer from the rows, or answers from the layer it kept when
 * memory management is on. modifyEntity updates the rows that exist and hands the others to
 * createEntity, which numbers them through GenerateID. The write methods catch exceptions and
 * report them through requestFailed, while initLayer and getLayer let them pass to the caller.
 */
#include "UWKBLayer.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "QVLocalizationPack.h"
#include "UConnection.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "UWaitingBar.h"

namespace qvcarto {

namespace {

// Hides the waiting bar when the scope ends, so that an exception from the query in getLayer does
// not leave it on screen. A null bar means that none was shown.
struct BarGuard {
    TWaitingBar* bar;
    ~BarGuard() {
        if (bar)
            bar->hide();
    }
};

// Turns a column definition into a layer field; the last two arguments are width and decimals.
// Negative sizes become 0, and a type without a case of its own is carried as text.
TField fieldOfDef(const ado::FieldDef& def) {
    const int size = qMax(def.size, 0);
    switch (def.dataType) {
    case ado::DataType::String:
    case ado::DataType::WideString:
        return TField(def.name, gis::gisFieldTypeString, size, 0);
    case ado::DataType::SmallInt:
    case ado::DataType::Integer:
    case ado::DataType::LargeInt:
        return TField(def.name, gis::gisFieldTypeNumber, size, 0);
    case ado::DataType::Float:
        // Kept with its fraction.
        return TField(def.name, gis::gisFieldTypeFloat, size, qMax(def.precision, 0));
    // Here the definition's precision is the width and its size the number of decimals, the
    // reverse of the float case. A column of precision 10 and size 2 gives a number field 10 wide
    // with 2 decimals, which getLayer then reads as a float because it has decimals.
    case ado::DataType::BCD:
        return TField(def.name, gis::gisFieldTypeNumber, qMax(def.precision, 0), size);
    default:
        return TField(def.name, gis::gisFieldTypeString, size, 0);
    }
}

// Binds one attribute of the shape to a statement parameter, shared by insertOne and modifyEntity.
// A missing or null attribute is written as SQL NULL, not as 0 or an empty text.
void bindShapeValue(ado::Parameter& param, const TField& field, const gis::TGIS_Shape& shape) {
    const QVariant v = shape.GetField(field.getFieldName());
    if (!v.isValid() || v.isNull()) {
        param.setNull();
        return;
    }
    if (field.getFieldType() == gis::gisFieldTypeString) {
        param.setValue(v.toString());
        return;
    }
    // Numbers go through double, and the field's own type is not looked at: 3.0 is bound as the
    // integer 3, 2.5 stays a double.
    const double d = v.toDouble();
    if (d == double(qint64(d)))
        param.setValue(qint64(d));
    else
        param.setValue(d);
}

} // namespace

void WKBLayer::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// Logs the message at each call and leaves it in place; initLayer is what empties it.
QString WKBLayer::getErrorMessage() {
    if (!msgError.isEmpty())
        WriteToLog(QStringLiteral("ERROR : ") + msgError);
    return msgError;
}

// Finds the connection by its string and opens it if need be. Gives null when there is none, and
// an exception while opening goes to the caller, which is why GenerateID and insertOne call it
// inside a try.
ado::Connection* WKBLayer::connection() {
    ado::Connection* c = Connection::getConnection(theConnectionString);
    if (c)
        Connection::openOnDemand(*c);
    return c;
}

// Uses the spelling the table itself has for the column, since a quoted name can be case-sensitive
// in SQL. A name not found among the columns read by initLayer is used as given.
QString WKBLayer::columnIdent(const QString& name) const {
    const QString spelled = catalogueSpelling(allColumns_, name);
    return sqlIdent(spelled.isEmpty() ? name : spelled);
}

// Falls back to the bare layer name as long as no connection has allowed the qualified name to be
// worked out.
QString WKBLayer::table() const {
    return qualifiedName_.isEmpty() ? sqlIdent(theLayerName) : qualifiedName_;
}

// Keeps the failed statement together with the reason in msgError, then shows it to the user.
// Callers still have to return their own failure value.
void WKBLayer::requestFailed(const QString& sql, const QString& message) {
    msgError =
        TLocalizationPack::Instance().Translate(
            QStringLiteral("WKBLayer"), QStringLiteral("Une erreur est survenue dans la requête")) +
        QStringLiteral(" (") + sql + QStringLiteral(") :") + message;
    dialogs::MessageDlg(msgError, dialogs::mtError, {dialogs::mbOK});
}

bool WKBLayer::initLayer(const QString& connectionString, const QString& geomName,
                         const QString& fidName, const QString& layerName, const QString& identName,
                         const QString& schem, TUserContext* ctx, TWaitingBar* panelWaitMessage,
                         bool withMemory) {
    theConnectionString = connectionString;
    thegeomName = geomName;
    thefidName = fidName;
    theLayerName = layerName;
    theIdentName = identName;
    theSchema = schem;
    panelWaitMsg = panelWaitMessage;
    withMemoryManagement = withMemory;
    theSRID = QStringLiteral("NULL");
    msgError.clear();
    lstFields.clear();
    lstFieldsName.clear();
    allColumns_.clear();
    qualifiedName_.clear();
    // Without a user context nothing is logged.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("ZAZLogWKBLayer_"), ctx);

    ado::Connection* c = connection();
    // A missing connection is not a failure here: the field list stays empty, and getLayer asks
    // for the connection again.
    if (!c)
        return true;
    qualifiedName_ = qualifiedTable(*c, theSchema, theLayerName);
    ado::Query query(*c);
    // The condition is false for every row, so the query brings back the column definitions and no
    // data.
    query.setSql(QStringLiteral("SELECT * FROM ") + qualifiedName_ + QStringLiteral(" WHERE 1=2"));
    query.open();
    for (int i = 0; i < query.fieldCount(); ++i) {
        const ado::FieldDef& def = query.field(i).def();
        // The geometry column goes into allColumns_, where columnIdent looks up its spelling, but
        // stays out of lstFields, so it is neither read nor written as an attribute.
        allColumns_ << def.name;
        if (def.name.compare(thegeomName, Qt::CaseInsensitive) == 0)
            continue;
        lstFields.append(fieldOfDef(def));
        lstFieldsName << def.name;
    }
    return true;
}

std::shared_ptr<gis::TGIS_LayerVector> WKBLayer::getLayer(const gis::TGIS_Extent& extent,
                                                          gis::TGIS_ViewerWnd* GIS,
                                                          const QString& layerName) {
    // Once a layer is kept, the database is no longer asked: the extent is applied to the shapes
    // in memory.
    if (memoryLayer && withMemoryManagement) {
        WriteToLog(QStringLiteral("<getLayer> withMemoryManagement=TRUE"));
        return importFromMemory(*memoryLayer, extent, layerName);
    }
    const bool showBar = withMemoryManagement && panelWaitMsg;
    if (showBar)
        panelWaitMsg->show();
    BarGuard guard{showBar ? panelWaitMsg : nullptr};

    auto layer = makeReaderLayer(GIS, layerName, lstFields);
    layer->Params().Area.OutlineStyle = gis::gisPsSolid;
    layer->Params().Area.OutlineColor = Qt::red;
    layer->Params().Area.OutlineWidth = -4;
    layer->Params().Area.Color = Qt::yellow;
    layer->Params().Area.Pattern = gis::gisBsFDiagonal;
    int step = 1;
    if (showBar)
        panelWaitMsg->setIncrement(step);

    ado::Connection* c = connection();
    // Makes up for an initLayer that had no connection and so could not qualify the table name.
    if (c && qualifiedName_.isEmpty())
        qualifiedName_ = qualifiedTable(*c, theSchema, theLayerName);
    QString sql = QStringLiteral("SELECT * FROM ") + table();
    // Filters on the table's own XMIN, YMIN, XMAX and YMAX columns, which must exist unless the
    // whole world is asked for. A row passes when its box lies entirely inside the extent: with X
    // from 0 to 10, a shape from 8 to 12 is left out because 12 is above 10.
    if (!gis::GisIsWholeWorld(extent))
        sql += QStringLiteral(" WHERE (") + columnIdent(QStringLiteral("XMIN")) +
               QStringLiteral(" >= ") + floatToStrDot(extent.XMin) + QStringLiteral(") AND (") +
               columnIdent(QStringLiteral("YMIN")) + QStringLiteral(" >= ") +
               floatToStrDot(extent.YMin) + QStringLiteral(") AND (") +
               columnIdent(QStringLiteral("XMAX")) + QStringLiteral(" <= ") +
               floatToStrDot(extent.XMax) + QStringLiteral(") AND (") +
               columnIdent(QStringLiteral("YMAX")) + QStringLiteral(" <= ") +
               floatToStrDot(extent.YMax) + QLatin1Char(')');
    WriteToLog(QStringLiteral("<getLayer> request=") + sql);
    // The caller still gets a layer, styled but without shapes; the reason is in msgError.
    if (!c) {
        msgError = Connection::getErrorMessage();
        return layer;
    }
    ado::Query query(*c);
    // The values are already in the text, so there are no parameters to look for.
    query.setParamCheck(false);
    query.setSql(sql);
    query.open();
    // Negative when the table has no such column; each row then takes the path of a row without
    // geometry.
    const int geomIndex = query.fieldIndex(thegeomName);
    for (; !query.eof(); query.next()) {
        if (showBar)
            panelWaitMsg->setIncrement(++step);
        std::unique_ptr<gis::TGIS_Shape> read;
        if (geomIndex >= 0 && !query.field(geomIndex).isNull())
            read = gis::TGIS_Shape::CreateFromWKB(query.field(geomIndex).asBytes());
        // A row whose geometry is null or gives no shape still becomes a shape, a point without
        // coordinates, so that its attributes are not lost.
        gis::TGIS_Shape* shape =
            layer->CreateShape(read ? read->ShapeType() : gis::gisShapeTypePoint,
                               read ? read->Dimension() : gis::gisDimensionXY);
        for (const TField& f : lstFields) {
            const int i = query.fieldIndex(f.getFieldName());
            // Null columns are left unset on the shape, which bindShapeValue can write back as
            // NULL.
            if (i < 0 || query.field(i).isNull())
                continue;
            const ado::Field value = query.field(i);
            // The decimals count as well as the type, because a BCD column is a number field that
            // may have a fraction; read as an integer it would lose it.
            if (f.getFieldType() == gis::gisFieldTypeString)
                shape->SetField(f.getFieldName(), value.asString());
            else if (f.getFieldType() == gis::gisFieldTypeFloat || f.getFieldDecimal() > 0)
                shape->SetField(f.getFieldName(), value.asFloat());
            else
                shape->SetField(f.getFieldName(), value.asLargeInt());
        }
        if (read)
            shape->CopyGeometry(*read);
    }
    query.close();
    layer->SaveData();
    WriteToLog(QStringLiteral("<getLayer> Processing end"));
    // The kept layer is the very one returned, not a copy, so the caller and later reads share it.
    if (withMemoryManagement)
        memoryLayer = layer;
    return layer;
}

// Gives the highest identifier in the table plus one, so 41 leads to 42. Failures give -1, which
// insertOne takes as the order to stop. Nothing is reserved in the table: the number counts as
// taken once the row is inserted, so each row must be written before the next number is asked for.
qint64 WKBLayer::GenerateID() {
    const QString sql = QStringLiteral("SELECT MAX(") + columnIdent(thefidName) +
                        QStringLiteral(") as IDMAX FROM ") + table();
    WriteToLog(QStringLiteral("GenerateID request=") + sql);
    ado::Connection* c = nullptr;
    try {
        c = connection();
    } catch (const std::exception& e) {
        requestFailed(sql, failureText(e));
        return -1;
    }
    if (!c) {
        msgError = Connection::getErrorMessage();
        return -1;
    }
    try {
        ado::Query query(*c);
        query.setParamCheck(false);
        query.setSql(sql);
        query.open();
        const qint64 max = query.eof() ? 0 : query.field(0).asLargeInt();
        return max + 1;
    } catch (const std::exception& e) {
        requestFailed(sql, failureText(e));
        return -1;
    }
}

// One INSERT; false when it failed. stop asks the caller to stop creating.
bool WKBLayer::insertOne(gis::TGIS_Shape& shape, const QStringList& lstUpdateFields,
                         QStringList& result, bool& stop) {
    // Takes the fields the caller named, whatever their case, except the identifier, which is
    // generated below. The pointers lead into lstFields, so that list must not change before the
    // statement has run.
    QList<const TField*> written;
    for (const TField& f : lstFields)
        if (lstUpdateFields.contains(f.getFieldName(), Qt::CaseInsensitive) &&
            f.getFieldName().compare(thefidName, Qt::CaseInsensitive) != 0)
            written << &f;
    // The two lists grow in step, one value for each column. With identifier 42 and two attributes
    // the values read :geometry,42,:pValue0,:pValue1.
    QStringList columns{columnIdent(thegeomName)};
    QStringList values{QStringLiteral(":geometry")};
    qint64 id = -1;
    // Without an identifier column the row is written all the same, but id stays -1 and nothing is
    // added to the result.
    if (!thefidName.isEmpty()) {
        id = GenerateID();
        if (id < 0) {
            stop = true;
            return false;
        }
        columns << columnIdent(thefidName);
        values << QString::number(id);
    }
    for (int i = 0; i < written.size(); ++i) {
        columns << sqlIdent(written[i]->getFieldName());
        values << QStringLiteral(":pValue") + QString::number(i);
    }
    const QString sql = QStringLiteral("INSERT INTO ") + table() + QLatin1Char('(') +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        values.join(QLatin1Char(',')) + QLatin1Char(')');
    WriteToLog(QStringLiteral("<createEntity> request=") + sql);
    ado::Connection* c = nullptr;
    try {
        c = connection();
    } catch (const std::exception& e) {
        requestFailed(sql, failureText(e));
        stop = true;
        return false;
    }
    // Leaves stop unset, so createEntity goes on to the next shape.
    if (!c) {
        msgError = Connection::getErrorMessage();
        return false;
    }
    try {
        ado::Query query(*c);
        query.setSql(sql);
        // WKB is binary, so the parameter is declared as a blob before it receives its bytes.
        query.parameters().paramByName(QStringLiteral("geometry")).dataType = ado::DataType::Blob;
        query.parameters().paramByName(QStringLiteral("geometry")).setValue(shape.ExportToWKB());
        // Must run over the same list in the same order as the loop that named the parameters, or
        // values would land in the wrong columns.
        for (int i = 0; i < written.size(); ++i)
            bindShapeValue(
                query.parameters().paramByName(QStringLiteral("pValue") + QString::number(i)),
                *written[i], shape);
        query.execSql();
    } catch (const std::exception& e) {
        requestFailed(sql, failureText(e));
        stop = true;
        return false;
    }
    if (id >= 0)
        result << QString::number(id);
    return true;
}

// Gives the identifiers of the rows written, in the order of the shapes. After a failure that sets
// stop, the remaining shapes are not tried, so the list can be shorter than the input.
QStringList WKBLayer::createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                   const QStringList& lstUpdateFields) {
    QStringList result;
    for (gis::TGIS_Shape* shape : lstSHP) {
        bool stop = false;
        // A failed row gives no identifier; the rows written before it keep theirs.
        insertOne(*shape, lstUpdateFields, result, stop);
        if (stop)
            break;
    }
    return result;
}

// Updates each shape's row, or inserts the shape when the table has no row with its identifier.
// The result holds the identifiers of inserted rows; updates add nothing, so an empty list is also
// the normal answer when every row existed. A failed count or update ends the loop, and the rows
// handled before it stay written.
QStringList WKBLayer::modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                   const QStringList& lstUpdateFields) {
    QStringList result;
    ado::Connection* c = Connection::getConnection(theConnectionString);
    if (!c) {
        msgError = Connection::getErrorMessage();
        return result;
    }
    for (gis::TGIS_Shape* shape : lstSHP) {
        // An identifier that is missing or not a number converts to 0, and row 0 is then looked
        // for.
        const qint64 id = shape->GetField(thefidName).toLongLong();
        QString sql = QStringLiteral("SELECT count(*) AS NBENREG FROM ") + table() +
                      QStringLiteral(" WHERE ") + columnIdent(thefidName) + QStringLiteral(" = ") +
                      QString::number(id);
        WriteToLog(QStringLiteral("<modifyEntity> Select NBENREG SQL") + sql);
        int count = 0;
        try {
            // Opened inside the try, so that a failure to connect is reported like a failed query.
            Connection::openOnDemand(*c);
            ado::Query query(*c);
            query.setParamCheck(false);
            query.setSql(sql);
            query.open();
            count = query.eof() ? 0 : query.field(0).asInteger();
        } catch (const std::exception& e) {
            requestFailed(sql, failureText(e));
            return result;
        }
        // The inserted row gets a new number, not the one the shape carries: a shape with 7,
        // absent from a table whose highest identifier is 12, is stored as 13. The caller learns
        // this from the result, as the shape's own field is not changed here.
        if (count <= 0) {
            result << createEntity({shape}, lstUpdateFields);
            continue;
        }
        QList<const TField*> written;
        for (const TField& f : lstFields)
            if (lstUpdateFields.contains(f.getFieldName(), Qt::CaseInsensitive) &&
                f.getFieldName().compare(thefidName, Qt::CaseInsensitive) != 0)
                written << &f;
        // The geometry is always set, so the list after SET is never empty, even when no attribute
        // is to be written.
        sql = QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET ") +
              columnIdent(thegeomName) + QStringLiteral("=:geometry");
        for (int i = 0; i < written.size(); ++i)
            sql += QLatin1Char(',') + sqlIdent(written[i]->getFieldName()) +
                   QStringLiteral("=:pValue") + QString::number(i);
        sql += QStringLiteral(" WHERE ") + columnIdent(thefidName) + QLatin1Char('=') +
               QString::number(id);
        WriteToLog(QStringLiteral("<modifyEntity> SQL Update = ") + sql);
        try {
            ado::Query query(*c);
            query.setSql(sql);
            query.parameters().paramByName(QStringLiteral("geometry")).dataType =
                ado::DataType::Blob;
            query.parameters()
                .paramByName(QStringLiteral("geometry"))
                .setValue(shape->ExportToWKB());
            for (int i = 0; i < written.size(); ++i)
                bindShapeValue(
                    query.parameters().paramByName(QStringLiteral("pValue") + QString::number(i)),
                    *written[i], *shape);
            query.execSql();
        } catch (const std::exception& e) {
            requestFailed(sql, failureText(e));
            return result;
        }
    }
    return result;
}

// Deletes the rows of all the shapes with one statement, so a failure is reported once for the
// whole list. True means that the statement ran; the number of rows removed is not looked at, so
// identifiers absent from the table go unnoticed.
bool WKBLayer::deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) {
    // An empty list would give IN (), which standard SQL does not accept.
    if (lstSHP.isEmpty())
        return false;
    ado::Connection* c = Connection::getConnection(theConnectionString);
    if (!c) {
        msgError = Connection::getErrorMessage();
        return false;
    }
    QStringList ids;
    // Passing through a number keeps the list to plain integers, such as IN (3,7); an identifier
    // that cannot be converted becomes 0.
    for (gis::TGIS_Shape* shape : lstSHP)
        ids << QString::number(shape->GetField(thefidName).toLongLong());
    const QString sql = QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE ") +
                        columnIdent(thefidName) + QStringLiteral(" IN (") +
                        ids.join(QLatin1Char(',')) + QLatin1Char(')');
    WriteToLog(QStringLiteral("<deleteEntity> SQL") + sql);
    try {
        Connection::openOnDemand(*c);
        ado::Query query(*c);
        query.setParamCheck(false);
        query.setSql(sql);
        query.execSql();
        return true;
    } catch (const std::exception& e) {
        requestFailed(sql, failureText(e));
        return false;
    }
}

} // namespace qvcarto
