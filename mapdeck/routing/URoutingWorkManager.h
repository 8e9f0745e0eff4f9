#pragma once
// Which works are in progress around a time and what they close on the path network: the arcs
// lying in their zones and the locations recorded as affected, each with the mask of the
// transport modes the work closes. Reads the works tables of the product database, or the
// kiosk's copies when the kiosk is not connected to it, and the map's work-zone layer.

#include "UCartoServices.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace gis {
class TGIS_LayerVector;
}

namespace mapdeck {

class TInteger {
public:
    explicit TInteger(int AValue) : Value(AValue) {}
    int getValue() const { return Value; }
    int Value;
};

using TMaskDict = QMap<QString, std::shared_ptr<TInteger>>;

class RoutingWorkManager {
public:
    explicit RoutingWorkManager(TServiceLog log = {});

    // A schema without "." gets one; a schema that is no plain name is refused (no query runs).
    void initRoutingWorkManager(const QString& conStr, const QString& schem, bool connected);
    // Codes of the works active within deltaTimeMin minutes of dtRef (a date-time in days).
    QStringList getListAvailableCode(double dtRef, int deltaTimeMin);
    // Arc uid -> the mask of the work whose zone meets the arc.
    TMaskDict getListArcInWork(gis::TGIS_LayerVector& layerRoutes, gis::TGIS_LayerVector& layerWork,
                               const QStringList& lstCodeT);
    // Location map id -> the mask of its work, null when no zone of that work exists.
    TMaskDict getListEmplInWork(gis::TGIS_LayerVector& layerWork, const QStringList& lstCodeT);

    // Whether a work running from t to u counts in the window c .. v (no date: kNoDate).
    static bool counts(double c, double v, double t, double u);
    QString schemaPrefix() const { return schema; }

private:
    QString zoneFilter(const QStringList& codes) const;
    void WriteToLog(const QString& text) const;

    TServiceLog _log;
    QString connectString, schema;
    bool borneConnected = true;
    bool schemaRefused = false;
};

} // namespace mapdeck
