#pragma once
// The small request object of the map control: settings rows of KM_DIV (TYPE 'CONF_CARTO'),
// cemeteries of KM_ADR, subdivisions of KM_SUBDIV, map ids of KM_CARTO_EMPL and the version row
// of APPLI, on the pooled connection of the connection text. Values always go in bound; the
// statement shown in error boxes carries them as quoted literals.
//
// Failures, per request: "message" requests show "Une erreur est survenue dans la requête
// (<statement>) :<message>" and return their failure value (or what they had filled);
// getBddVersion is silent; the others raise (std::exception) to their caller. Without a
// connection every request fails in its own way. Writes no log.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace ado {
class Connection;
}

namespace mapdeck {

// The value of the dictionaries the requests return.
class TOjbString {
public:
    explicit TOjbString(const QString& str = {}) : theString(str) {}
    const QString& getString() const { return theString; }

private:
    QString theString;
};
using TDictOjbString = QMap<QString, TOjbString>;

// Id lists go to IN lists in slices: a slice ends after the ids at positions 500, 1000 ...
// (counted from 0 over the whole list, skipped ids included), so the first holds up to 501 ids
// and each later one up to 500. skipBlank leaves out ids that are empty once trimmed; a slice
// without ids is not returned.
QList<QStringList> sliceIds(const QStringList& ids, bool skipBlank);
// "'a','b'" with inner quotes doubled.
QString quotedList(const QStringList& ids);

// A statement with ":I0", ":I1" ... placeholders and the text shown for it.
struct TBoundSelect {
    QString sql;
    QString shown;
    QVariantList values;
};
// head + one bound value per id + ")" + tail (head ends with "IN (").
TBoundSelect boundInList(const QString& head, const QStringList& ids, const QString& tail = {});
// Appends text + one bound value per id + ")", the places numbered after those already there.
void appendInList(TBoundSelect& select, const QString& text, const QStringList& ids);
// " and ID_DECOUP1 NOT IN (...)" for a user whose rights lack the value 1 and who has
// restricted zones; nothing otherwise.
class RestrictedZones {
public:
    RestrictedZones(int rights, const QStringList& zones);
    bool applies() const { return !zones_.isEmpty(); }
    void appendTo(TBoundSelect& select) const;

private:
    QStringList zones_;
};
// Runs a select on a pooled connection, calling row for each row with the values of columns.
// Raises ado::Error (or another std::exception) on failure.
void runSelect(ado::Connection& connection, const TBoundSelect& select, const QStringList& columns,
               const std::function<void(const QStringList&)>& row);
// The same with the row's values as the driver gives them, for callers that convert each
// column once to its type.
void runSelectValues(ado::Connection& connection, const TBoundSelect& select,
                     const QStringList& columns, const std::function<void(const QVariantList&)>& row);
// A value's text, and that text's whole number (0 when it is none), without making the text
// for numbers and plain texts.
QString valueText(const QVariant& v);
int valueInt(const QVariant& v);
// The error box of a failed request.
void showRequestError(const QString& statement, const QString& message);

class TBddRequest {
public:
    void initConnection(const QString& conStr, const QString& schem);
    const QString& schemaPrefix() const { return schema; }
    bool connected() const { return connectionADO != nullptr; }

    QString getPathProject();
    QString getCharSeparator();
    QString getBddVersion();
    TDictOjbString getCartoParameters();
    TDictOjbString getMameCemetery();
    TDictOjbString getMnemoCemetery();
    TDictOjbString getDecoupNamefromID();
    QStringList idCartoList();
    QStringList getEmplForZone(const QString& idSubdiv);
    QString getNumEmplForIdCarto(const QString& idCarto);
    bool isIndexed(const QString& lstID, const QString& layerType);
    QStringList initAuthorizedEmpl(const QStringList& lstID, const QString& lstIdSubdiv);
    bool isExistTable(const QString& tableName);
    bool IsApplicationUpdate();
    bool SetApplicationUpdate();
    quint32 getMsgHandle();
    // The plan-edit lock row ("address;time stamp", empty when free), shared with the plan
    // editor: held by another workstation when written by another address less than 360 seconds
    // ago. IsLocked raises on a value it cannot read.
    bool IsLocked();
    bool IsLockedOtherMachine();
    // The plan editor holds the same row while it writes "Edition" ("holder;time", the time ISO
    // 8601 UTC or the old local form): true while a readable time is less than 6 minutes old.
    bool IsPlanEditLocked();
    bool SetLock();
    bool UnLock();
    // This workstation's IPv4 address in dotted form ("7.0.0.1" when its name does not resolve).
    static QString getLocalIP();
    void closeConnexion();

private:
    ado::Connection& connection(); // raises when there is none
    QStringList column(const TBoundSelect& select, const QString& name);
    QString lastValue(const TBoundSelect& select, const QString& name);
    TDictOjbString pairs(const TBoundSelect& select, const QString& key, const QString& value,
                         bool skipEmptyValue, bool skipEmptyKey);
    bool writeSetting(const QString& code, const QString& value);

    QString connectString;
    QString schema;
    ado::Connection* connectionADO = nullptr;
};

} // namespace mapdeck
