/*
 * Finds the works that count around a time, then turns their codes into closure masks keyed by arc
 * uid or location id. getListAvailableCode reads the works table and yields codes; the two
 * dictionary builders pass such codes through zoneFilter to pick zones on the map layer.
 * initRoutingWorkManager has to come first, since the connection, schema, table names and field
 * names used later depend on what it stores. A query failure is shown in a message box, not passed
 * on to the caller.
 */
#include "URoutingWorkManager.h"

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UBddRequest.h"
#include "UConnection.h"
#include "UQVUtils.h"

#include <QRegularExpression>
#include <cmath>

namespace mapdeck {

namespace {
// Marks a missing or unreadable date; counts relies on it lying below any real window as well as
// on equality.
constexpr double kNoDate = -693594;

void requestError(const QString& sql, const QString& message) {
    dialogs::MessageDlg(QStringLiteral("Une erreur est survenue dans la requête") + QStringLiteral(" (") + sql +
                            QStringLiteral(") ") + message,
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// "yyyymmdd" of a date-time in days from 30/12/1899.
QString ymd(double dt) {
    const QDate d = QDate(1899, 12, 30).addDays(qint64(std::floor(dt)));
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// An unparsable date or time becomes kNoDate, so one bad row does not stop the reading and the
// planned date can still be tried.
double when(const QString& date, const QString& time) {
    try {
        return qvcarto::strToDateTimeYMD(date.trimmed(), time.trimmed());
    } catch (const std::exception&) {
        return kNoDate;
    }
}
} // namespace

RoutingWorkManager::RoutingWorkManager(TServiceLog log) : _log(std::move(log)) {}

void RoutingWorkManager::WriteToLog(const QString& text) const {
    if (_log)
        _log(text);
}

void RoutingWorkManager::initRoutingWorkManager(const QString& conStr, const QString& schem, bool connected) {
    connectString = conStr;
    borneConnected = connected;
    schema = schem;
    if (!schema.isEmpty() && !schema.contains(QLatin1Char('.')))
        schema += QLatin1Char('.');
    // The schema goes into the statements' text: only a plain name (optionally qualified) does.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    // An empty schema is accepted and leaves table names unqualified. A refusal is only logged
    // here; the queries test the flag later and report a connection error instead of running.
    schemaRefused = !schema.isEmpty() && !plain.match(schema).hasMatch();
    if (schemaRefused)
        WriteToLog(QStringLiteral("initRoutingWorkManager schéma refusé : ") + schem);
}

// A work with no end counts whatever its start: the last test takes starts up to v, and the third
// takes later ones because kNoDate is below v. For a window of 10 to 12, t = 40 without an end
// passes, while t = 5 with u = 9 fails every test.
bool RoutingWorkManager::counts(double c, double v, double t, double u) {
    return (c <= u && u <= v) || (c <= t && t <= v) || (t >= c && u <= v) || (t <= c && u >= v) ||
           (u == kNoDate && t <= v);
}

QStringList RoutingWorkManager::getListAvailableCode(double dtRef, int deltaTimeMin) {
    QStringList codes;
    const double c = dtRef - deltaTimeMin / 1440.0, v = dtRef + deltaTimeMin / 1440.0;
    const QString table = borneConnected ? QStringLiteral("KM_TRAV") : QStringLiteral("BI_TRAV");
    TBoundSelect select;
    // Drops only works whose end day is before the day of c, leaving the hours to counts; yyyymmdd
    // texts sort in date order. A null end makes the NOT condition null and an empty one sorts
    // before any date, hence the second condition for each mode.
    select.sql = QStringLiteral("SELECT * FROM ") + schema + table + QStringLiteral(" WHERE NOT (DT_FIN_T < :V0) OR ") +
                 (borneConnected ? QStringLiteral("(DT_FIN_T IS NULL)") : QStringLiteral("(DT_FIN_T = :V1)"));
    select.values = {ymd(c)};
    // An empty text, not a null: a null never equals the kiosk's empty end dates.
    if (!borneConnected)
        select.values << QStringLiteral("");
    select.shown = QString(select.sql).replace(QStringLiteral(":V0"), QLatin1Char('\'') + ymd(c) + QLatin1Char('\'')).replace(QStringLiteral(":V1"), QStringLiteral("''"));
    WriteToLog(QStringLiteral("getListAvailableCode SQL=") + select.shown);
    ado::Connection* connection = schemaRefused ? nullptr : qvcarto::Connection::getConnection(connectString);
    if (!connection) {
        requestError(select.shown, QStringLiteral("Connection Error"));
        return codes;
    }
    const QString code = borneConnected ? QStringLiteral("CD_T") : QStringLiteral("ID_T");
    try {
        runSelect(*connection, select,
                  {code, "DT_DEB_T", "HR_DEB_T", "DT_DEB_PREV_T", "HR_DEB_PREV_T", "DT_FIN_T", "HR_FIN_T",
                   "DT_FIN_PREV_T", "HR_FIN_PREV_T"},
                  [&](const QStringList& r) {
                      double t = when(r.value(1), r.value(2));
                      // The planned start stands in only when the actual one gives no date; the
                      // end follows the same rule.
                      if (t == kNoDate)
                          t = when(r.value(3), r.value(4));
                      double u = when(r.value(5), r.value(6));
                      if (u == kNoDate)
                          u = when(r.value(7), r.value(8));
                      if (counts(c, v, t, u))
                          codes << r.value(0);
                  });
    } catch (const std::exception& e) {
        requestError(select.shown, QString::fromUtf8(e.what()));
        // Drops the codes read before the failure, so no partial list is returned.
        codes.clear();
    }
    return codes;
}

// When connected, "7", " 12 " and "x" give "CD_T IN (7,12)". With no number left the result is
// empty, and both callers return before looping over zones.
QString RoutingWorkManager::zoneFilter(const QStringList& codes) const {
    // Codes are numbers: anything else is left out of the filter.
    QStringList numbers;
    for (const QString& c : codes) {
        bool ok = false;
        c.trimmed().toLongLong(&ok);
        if (ok)
            numbers << c.trimmed();
    }
    if (numbers.isEmpty())
        return {};
    return (borneConnected ? QStringLiteral("CD_T") : QStringLiteral("ID_T")) + QStringLiteral(" IN (") +
           numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

TMaskDict RoutingWorkManager::getListArcInWork(gis::TGIS_LayerVector& layerRoutes, gis::TGIS_LayerVector& layerWork,
                                               const QStringList& lstCodeT) {
    TMaskDict out;
    const QString filter = zoneFilter(lstCodeT);
    if (filter.isEmpty())
        return out;
    for (gis::TGIS_Shape* zone : layerWork.Loop(gis::GisWholeWorld(), filter)) {
        const auto mask = std::make_shared<TInteger>(zone->GetField(QStringLiteral("PRATICABLE")).toInt());
        // The arcs of a zone share one mask object. An arc met by several zones keeps the mask of
        // the zone looped last, as insert replaces the entry.
        for (gis::TGIS_Shape* arc : layerRoutes.Loop(zone->Extent(), QString(), zone, QStringLiteral("T")))
            out.insert(QString::number(arc->Uid()), mask);
    }
    return out;
}

TMaskDict RoutingWorkManager::getListEmplInWork(gis::TGIS_LayerVector& layerWork, const QStringList& lstCodeT) {
    TMaskDict out;
    const QString filter = zoneFilter(lstCodeT);
    if (filter.isEmpty())
        return out;
    const QString code = borneConnected ? QStringLiteral("CD_T") : QStringLiteral("ID_T");
    QMap<QString, std::shared_ptr<TInteger>> masks;
    for (gis::TGIS_Shape* zone : layerWork.Loop(gis::GisWholeWorld(), filter))
        masks.insert(zone->GetField(code).toString(),
                     std::make_shared<TInteger>(zone->GetField(QStringLiteral("PRATICABLE")).toInt()));
    // Takes the checked numbers back out of the filter: "CD_T IN (7,12)" becomes "7,12)", then
    // "7,12", then two items. This depends on the exact form zoneFilter writes.
    QStringList numbers = filter.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(','));
    TBoundSelect select = boundInList(QStringLiteral("SELECT * FROM ") + schema +
                                          (borneConnected ? QStringLiteral("KM_CARTO_TRAV WHERE CD_T IN (")
                                                          : QStringLiteral("BI_CARTO_TRAV WHERE ID_T IN (")),
                                      numbers);
    const QString impact = borneConnected ? QStringLiteral(" AND IMPACTE_TRAV = ") : QStringLiteral(" AND IMPACTE_E = ");
    select.sql += impact + QStringLiteral("'1'");
    select.shown += impact + QStringLiteral("'1'");
    WriteToLog(QStringLiteral("getListAvailableCode SQL=") + select.shown);
    ado::Connection* connection = schemaRefused ? nullptr : qvcarto::Connection::getConnection(connectString);
    if (!connection) {
        requestError(select.shown, QStringLiteral("Connection Error"));
        return out;
    }
    const QString id = borneConnected ? QStringLiteral("ID_CARTO_EMPL") : QStringLiteral("ID_CARTO_E");
    try {
        runSelect(*connection, select, {id, code}, [&](const QStringList& r) {
            // A work without a zone has no entry in masks, so the location is listed with a null
            // pointer that readers must test.
            out.insert(r.value(0), masks.value(r.value(1)));
        });
    } catch (const std::exception& e) {
        requestError(select.shown, QString::fromUtf8(e.what()));
    }
    return out;
}

} // namespace mapdeck
