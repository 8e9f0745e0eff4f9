/*
 * Reads from the location table the values of one column for the shapes of a layer that lie in an
 * extent. initLocalize stores the connection, the layer and the schema and has to run before
 * getIds, which answers empty without them. getIds collects the shapes' ids, queries them slice by
 * slice and fills, on the way, the type counts that getTypeMax reads, so getTypeMax speaks of the
 * latest getIds call.
 */
#include "ULocalizeExtent.h"

#include "AdoConnection.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UBddRequest.h"
#include "UConnection.h"
#include "UUserContext.h"

#include <QRegularExpression>

namespace mapdeck {

namespace {

// Column names come from the caller: only plain identifiers reach the statement.
bool plainIdentifier(const QString& name) {
    static const QRegularExpression id(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return id.match(name).hasMatch();
}

// A value a;b comes out as "a;b" and 5"x as "5""x", so that a reader of the joined list can tell a
// separator from a semicolon inside a value.
QString delimited(const QString& value) {
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

void LocalizeExtent::initLocalize(const QString& connectionString, const QString& idField,
                                  std::shared_ptr<gis::TGIS_LayerVector> layer,
                                  const QString& schema, qvcarto::TUserContext* ctx) {
    connectionADO = qvcarto::Connection::getConnection(connectionString);
    fieldIDCarto = idField;
    searchLayer = std::move(layer);
    bddSchema = schema;
    context = ctx;
}

QString LocalizeExtent::getIds(const gis::TGIS_Extent& extent, const QString& fieldName) {
    dicoMaxType.clear();
    lstTypes.clear();
    if (!connectionADO || !searchLayer || !plainIdentifier(fieldName))
        return {};
    const int index = searchLayer->FindField(fieldIDCarto);
    if (index < 0)
        return {};
    const bool text = searchLayer->FieldInfo(index).FieldType == gis::gisFieldTypeString;
    QStringList ids;
    for (gis::TGIS_Shape* s : searchLayer->Loop(extent))
        if (!s->IsDeleted())
            ids << s->GetField(fieldIDCarto).toString();
    QStringList found;
    const RestrictedZones zones(context ? context->getUserRights() : 0,
                                context ? context->getLstZones() : QStringList());
    const QString head = QStringLiteral("SELECT ") + fieldName + QStringLiteral(",TYPE_C FROM ") +
                         bddSchema + QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN (");
    for (const QStringList& slice : sliceIds(ids, text)) {
        TBoundSelect select = boundInList(head, slice);
        zones.appendTo(select);
        try {
            runSelect(*connectionADO, select, {fieldName, QStringLiteral("TYPE_C")},
                      [&](const QStringList& row) {
                          if (!row[0].trimmed().isEmpty())
                              found << row[0];
                          // The type goes through toInt, so an empty or unreadable TYPE_C counts
                          // under "0". A row whose column value is blank adds nothing to found but
                          // is still counted here.
                          const QString type = QString::number(row[1].toInt());
                          if (!dicoMaxType.contains(type))
                              lstTypes << type;
                          ++dicoMaxType[type];
                      });
        } catch (const std::exception& e) {
            // The break spares the user one error box per remaining slice; found keeps the rows
            // already read.
            showRequestError(select.shown, QString::fromUtf8(e.what()));
            break;
        }
    }
    // A sorted list that keeps each value once, whatever its case.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList unique;
    for (const QString& v : found)
        if (unique.isEmpty() || QString::compare(unique.last(), v, Qt::CaseInsensitive) != 0)
            unique << delimited(v);
    return unique.join(QLatin1Char(';'));
}

QString LocalizeExtent::getTypeMax() const {
    QString best;
    // lstTypes holds the types in the order they were met and a later one needs a strictly higher
    // count: with type 3 met first and type 5 after it, four times each, the answer is 3.
    int count = 0;
    for (const QString& t : lstTypes)
        if (dicoMaxType.value(t) > count) {
            best = t;
            count = dicoMaxType.value(t);
        }
    return best;
}

} // namespace mapdeck
