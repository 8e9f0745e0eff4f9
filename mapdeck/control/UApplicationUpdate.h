#pragma once
// Brings a cemetery's theme files up to what the map expects, at every load: no scale keys in
// theme files, the neutral main fill of the location themes, due-date queries on DATE_ECHEANCE
// and the chart section of the danger and notable charts. Only ".ini" theme files are touched;
// each file is written through a temporary file, so a failed write leaves it whole.

#include <QString>
#include <memory>
#include <vector>

namespace mapdeck {

class QVLayerCarto;

class TApplicationUpdate {
public:
    // Fills ID_DECOUP<k> of the map rows from the division shapes of level k, in one
    // transaction: a failure shows its box, leaves no row written and answers false, so that
    // the next load runs it again. True without a connection (nothing written).
    bool updateIdSubdiv(const QString& connectString, const QString& schemaPrefix,
                        const std::vector<std::unique_ptr<QVLayerCarto>>& layers);

    // folder ends with a separator. Always true; a file's failure is logged and skipped.
    bool symbologyConversion(const QString& folder, bool withLog, const QString& logFile = {});

private:
    void WriteToLog(const QString& text) const;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace mapdeck
