#pragma once
// Turns the MSTE text of a list of strings that the host passes (the restricted zones) into a
// list of texts. Decoding errors never leave decodeMSTEString: they are logged and give an
// empty list.

#include <QString>
#include <QStringList>

namespace qvcarto {

class MSTEDecod {
public:
    void initMSTEDecod(bool withLog, const QString& loggerFileName);
    // The non-empty strings of the root array, in order; anything else is skipped.
    QStringList decodeMSTEString(const QString& theMSTEString);

    bool cWriteToLog = false;
    QString cLogFileName;

private:
    void writeToLog(const QString& text) const;
};

} // namespace qvcarto
