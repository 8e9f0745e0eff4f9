#pragma once
// Counters of the locations of each division or building shown on the map, by theme class:
// due date, occupation, state, danger, duration, notable flag, kind of surface, concession kind,
// last movement and works state. Only locations present on the map's location layer count; ids
// and restricted zones go to the database as bound values. Database errors are raised to the
// caller (std::exception).

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace ado {
class Connection;
}
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;

// The value holder of counters and joined values.
class Attribute {
public:
    void setIntValue(int v) { intValue = v; }
    int getIntValue() const { return intValue; }
    void setStringValue(const QString& v) { stringValue = v; }
    const QString& getStringValue() const { return stringValue; }

private:
    int intValue = 0;
    QString stringValue;
};

// Counter name -> grouping id -> count.
using TStatDict = QMap<QString, QMap<QString, Attribute>>;

// Due-date class of a yyyymmdd integer against the reference day: 0 not due within five years
// (or no date), 1 due within five years, 2 due for at most two years, 3 due for longer.
int dueDateClass(int yyyymmdd, const QDate& reference);
// Works state from Unix times (seconds, UTC; none for a null column): -1 without dates, 0 in
// progress, 1 planned, 2 finished.
int worksState(std::optional<qint64> startPlanned, std::optional<qint64> start,
               std::optional<qint64> endPlanned, std::optional<qint64> end,
               const QDateTime& reference);
// The state a location with several works rows shows: 0 before 1 before 2; -1 without any.
int joinedWorksState(const QList<int>& states);
// A Unix-time column read as text: none when empty.
std::optional<qint64> unixColumn(const QString& text);

class ProcessingStat {
public:
    void initProcessingStat(QVLayerCarto* counted, QVLayerCarto* locations,
                            ado::Connection* connection, const QString& schema,
                            qvcarto::TUserContext* ctx, bool workManagement);
    // ids: the grouping ids (unquoted). None (empty optional) when the counted kind has no
    // grouping column.
    std::optional<TStatDict> calculateStat(const QStringList& ids, const QDateTime& dtRef);
    static QString groupingColumn(int typeCode);

private:
    QVLayerCarto* layerKalmora = nullptr;
    QVLayerCarto* layerKalmoraEmpl = nullptr;
    ado::Connection* connection = nullptr;
    QString bddSchema;
    qvcarto::TUserContext* userContext = nullptr;
    bool WorkMnanagementEnable = false;
};

} // namespace mapdeck
