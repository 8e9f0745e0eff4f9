#pragma once
// The plan editor's request object on the product database: settings rows of KM_DIV
// (TYPE 'CONF_CARTO'), cemeteries of KM_ADR, map ids of KM_CARTO_EMPL (or the view
// VIEW_CARTO_EMPL on a version 31 database), and the plan-edit lock shared by the stations.
//
// Every statement and error goes to "CartoLogs\ZAZLogBddRequest.log" whatever the logger mode,
// with passwords masked under any key spelling. Values are always bound; identifier lists go in
// IN lists of at most 500 bound values; the schema must be a plain identifier (letters, digits,
// "_"), otherwise no connection is taken. A failing statement shows "Une erreur est survenue dans
// la requête (<statement>) :<message>" and the operation gives its failure value.
//
// The lock (row CONF_CARTO / LOCK): its value is "<holder>;<time>", the holder being machine,
// user and a session id of this request object, the time ISO 8601 UTC (the old local
// "dd/mm/yyyy hh:nn:ss" form is read too). A lock is held for 6 minutes after its time; one whose
// time cannot be read is not held. Taking,
// renewing and releasing compare the value read with the value written in one conditional
// UPDATE (or INSERT when the row is missing) inside a transaction: the row count decides, so of
// two stations racing only one gets it.

#include "UDictionary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace ado {
class Connection;
}

namespace plandesk {

class TBddRequest {
public:
    TBddRequest();

    void initConnection(const QString& conStr, const QString& schem);
    // Same on a connection the caller keeps (tests, a second session of one process).
    void initWithConnection(ado::Connection* connection, const QString& conStr, const QString& schem);
    bool connected() const { return connectionADO != nullptr; }
    const QString& schemaPrefix() const { return schema; }
    const QString& getBddVersion() const { return bddVersion; }

    QString getPathProject();
    QString getCharSeparator();
    int getMsgHandle();
    // PLAN_A -> NOM_A of the cemeteries; rows with an empty code or name skipped.
    std::unique_ptr<TDictionary<QString>> getMnemoCemetery();
    QString getNumEmplForIdCarto(const QString& idCarto);
    // Whether one of ids is known to the product database for the layer kind.
    bool isIndexed(const QStringList& ids, const QString& layerType);
    QStringList initAuthorizedEmpl(const QStringList& ids, const QStringList& zones);

    // The statement isIndexed sends for count bound ids; empty when the kind asks nothing.
    QString indexedStatement(const QString& layerType, int count) const;
    bool isOracle() const;
    // The version the statements follow, for their texts without a server (an Oracle view
    // without catalogue answer names its id column ID_EMPL).
    void setBddVersion(const QString& version);

    // Lock
    bool IsLocked();
    bool SetLock();
    bool UnLock();
    QString lockHolder() const;
    QString lockValue(); // the row's value as read
    void setHolderIdentity(const QString& machine, const QString& user);
    void setClock(std::function<QDateTime()> utcNow) { clock = std::move(utcNow); }
    // Called between the read and the conditional write of SetLock (tests of races).
    std::function<void()> beforeLockWrite;
    // Time of a lock value's time part: ISO 8601, else the old local form; invalid otherwise.
    static QDateTime parseLockTime(const QString& text);

    void closeConnexion() {}

private:
    QList<QStringList> select(const QString& sql, const QVariantList& params,
                              const QString& logTitle, bool* failed = nullptr);
    int exec(const QString& sql, const QVariantList& params, const QString& logTitle);
    QString shown(const QString& sql, const QVariantList& params) const;
    void log(const QString& text) const;
    void failure(const QString& statement, const QString& message) const;
    bool lockIsFresh(const QString& value) const;
    bool writeLock(const QString& newValue, bool onlyWhenFreeOrOwn);
    QDateTime now() const;

    ado::Connection* connectionADO = nullptr;
    QString connectString;
    QString schema;
    QString bddVersion;
    QString oracleViewIdColumn = QStringLiteral("ID_CARTO_EMPL");
    QString machine;
    QString user;
    QString session;
    std::function<QDateTime()> clock;
    QString logFileName = QStringLiteral("CartoLogs/ZAZLogBddRequest.log");
};

} // namespace plandesk
