#pragma once
// The program's log "ZAZLogMapsync.log" in the current folder: one line per call, the file opened
// for appending (created when missing, readable and writable by its owner only) and closed again. A
// line is the local time "dd/mm/yyyy - hh:nn:ss - zzz", one blank and the text, Windows-1252, CR
// LF. Passwords of connection strings ("Password=", "PWD=" ..., also inside a template written with
// the "%PV%" and "%EGAL%" escapes) and every secret registered with addSecret are masked as "***"
// before the line is written. A line that cannot be written raises MapsyncError, which stops the
// run.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mapsync {

class MapsyncError : public std::runtime_error {
public:
    explicit MapsyncError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

QString logFileName(); // "ZAZLogMapsync.log"
// A value that must never reach the log (passwords from the command line, the window, the
// environment); empty values are ignored.
void addSecret(const QString& secret);
void clearSecrets();
// The text as it would be logged (passwords masked).
QString maskSecrets(const QString& text);
void writeLog(const QString& text);

} // namespace mapsync
