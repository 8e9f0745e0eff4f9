/*
 * Filters map ids down to those that the database returns and that the layer's id dictionary also
 * holds. initIndexEmpl() stores the settings, dictionary pointer and connection that isIndexed()
 * later reads, so it has to run first. isIndexed() picks table and column from the layer code,
 * then queries slice by slice and tests the returned rows against the dictionary.
 */
#include "UIndexFinder.h"

#include "UBddRequest.h"
#include "UConnection.h"
#include "UUserContext.h"

#include <stdexcept>

namespace mapdeck {

QString IndexFinder::initIndexEmpl(const QString& connexionString, const TShapeById* thedictIDS,
                                   const QString& bddSchem, const QString&, int theLayerCode,
                                   qvcarto::TUserContext* ctx) {
    dictShpId = thedictIDS;
    bddSchema = bddSchem;
    typeLayerCode = theLayerCode;
    context = ctx;
    connectionADO = qvcarto::Connection::getConnection(connexionString);
    return connectionADO ? QStringLiteral("OK") : qvcarto::Connection::getErrorMessage();
}

QStringList IndexFinder::isIndexed(const QStringList& lstIDCarto) {
    QStringList found;
    const QList<QStringList> slices = sliceIds(lstIDCarto, true);
    // An empty list ends here, before the set-up check, so it gives an empty result even without a
    // connection.
    if (slices.isEmpty())
        return found;
    QString head;
    QString column;
    bool locationTable = true;
    if (typeLayerCode >= 0 && typeLayerCode < 10) {
        head = QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + bddSchema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN (");
        column = QStringLiteral("ID_CARTO_EMPL");
    } else if (typeLayerCode == 20) {
        head = QStringLiteral("SELECT DISTINCT ID_DECOUP1 FROM ") + bddSchema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_DECOUP1 IN (");
        column = QStringLiteral("ID_DECOUP1");
    } else if (typeLayerCode == 30) {
        head = QStringLiteral("SELECT PLAN_A FROM ") + bddSchema +
               QStringLiteral("KM_ADR WHERE PLAN_A IN (");
        column = QStringLiteral("PLAN_A");
        locationTable = false;
    }
    // A layer code outside 0-9, 20 and 30, such as 12, leaves head empty and raises here like a
    // null connection.
    if (!connectionADO || head.isEmpty())
        throw std::runtime_error("Index des emplacements non initialisé");
    const RestrictedZones zones(context ? context->getUserRights() : 0,
                                context ? context->getLstZones() : QStringList());
    for (const QStringList& slice : slices) {
        TBoundSelect select = boundInList(head, slice);
        if (locationTable)
            zones.appendTo(select);
        runSelect(*connectionADO, select, {column}, [&](const QStringList& row) {
            // Without a dictionary nothing passes, so the result is empty.
            if (!row[0].isEmpty() && dictShpId && dictShpId->contains(row[0]))
                found << row[0];
        });
    }
    return found;
}

} // namespace mapdeck
