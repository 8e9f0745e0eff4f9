#pragma once
// The database side of the columbarium views: for one columbarium, the theme attributes of every
// case its description file lists (occupation, state, due-date class, danger, duration, notable,
// works state, excluded, in a building), read from KM_CARTO_EMPL and KM_CARTO_TRAV with the ids
// bound, at most 500 to a statement, and the user's restricted zones left out.
//
// A missing description file, one that lists no case or one that cannot be read gives an empty
// result and sends nothing (the last is logged). Without a connection the requests give empty
// results. A database error during a request goes to the caller (std::exception).
// The caller owns what the requests return; the parameters, context and work-zone manager stay
// the caller's.

#include "UCartoServices.h"

#include <QDateTime>
#include <QStringList>

namespace ado {
class Connection;
}

namespace mapdeck {

class WorkManager;

class RequestColumb : public TRequestColumb {
public:
    static constexpr int kIdsPerStatement = 500;

    void initWithDictionary(const Setup& setup) override;
    void setDateReference(const QDateTime& date) override { _dtRef = date; }
    void setWorkZoneMgr(const WorkManager* mgr) override { _wMgr = mgr; }
    const QStringList& lstFldStats() const { return _lstFieldsStat; }
    QHash<QString, QHash<QString, int>> attributesFromId(const QString& colId) override;
    // The case ids of a columbarium, each once, in file order.
    QStringList dictIdCartoFromColomb(const QString& idCol) const;
    // The case ids listed by its description file, in file order, repeats kept.
    QStringList caseIdsOfColumbarium(const QString& idCol) const;
    const QString& logFileName() const { return cLogFileName; }

private:
    using TResult = QHash<QString, QHash<QString, int>>;
    void copyAttribute(const QStringList& ids, TResult& result);
    void WriteToLog(const QString& text) const;

    Setup _setup;
    ado::Connection* _connectionADO = nullptr;
    const WorkManager* _wMgr = nullptr;
    QStringList _lstFieldsStat;
    QDateTime _dtRef = QDateTime::currentDateTime();
    QString _schema;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace mapdeck
