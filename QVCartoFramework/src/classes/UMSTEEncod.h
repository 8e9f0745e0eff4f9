#pragma once
// Turns the attributes of the locations drawn in the map editor into the MSTE text the host
// reads after the new-location notice: an array of one dictionary per location with the keys
// CIM, D1 .. D5, EMPL and IDC (each only when the entry holds its input key).

#include "UQVUtils.h"

#include <QList>
#include <QString>

namespace qvcarto {

class MSTEEncod {
public:
    void initMSTEEncod(bool withLog, const QString& loggerFileName);
    // An absent entry gives an empty dictionary, an absent list the text of an empty array.
    QString encodeListToMSTE(const QList<const TDictObjString*>* lst) const;
    QString encodeListToMSTE(const QList<TDictObjString>& lst) const;

    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace qvcarto
