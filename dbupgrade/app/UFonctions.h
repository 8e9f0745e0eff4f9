#pragma once
// The program-wide services object of dbupgrade: the paths of its four text files (log, error
// file, trace, SQL trace) and their writers, the trace indentation, small text and date
// utilities, the current user's registry, a forced file copy and the French phonetic key
// through soundkey32.so (loaded from the program's folder and freed again for every key).
//
// Every writer opens its file, writes and closes it; a file that cannot be written raises
// EInOutError. Texts are written in Windows-1252 with CR LF line ends.

#include "UFonctionsSql.h"
#include "URunConnexion.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace dbupgrade {

class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cFonctions : public cRunFonctionsSql {
public:
    cFonctions(); // for the running program
    explicit cFonctions(const QString& programPath);

    QString LogFile;
    QString ErrorFile;
    QString TraceFile;
    bool TracingOn = false;
    QString SqlTraceFile;
    QString Indentation;
    QString ProgramFolder; // ends with "/"
    QString TempFolder;    // ends with "/"

    static QString AddPathDelimiter(const QString& folder);
    void LogError(const QString& message, const QString& detail1 = {}, const QString& detail2 = {});
    void WriteLog(const QString& message, const QString& detail1 = {}, const QString& detail2 = {});
    // One entry whose lines (a report) each stand on a line of the file.
    void WriteLogLines(const QString& message, const QStringList& lines);
    void WriteSqlTrace(const QString& statement, const QString& detail1 = {},
                       const QString& detail2 = {});
    static void AppendScriptLine(const QString& file, const QString& statement);
    void Trace(const QString& message, const QString& detail1 = {}, const QString& detail2 = {});
    void Indent();
    void Unindent();
    bool InitTrace();
    bool InitSqlTrace();
    QString PhoneticKey(const QString& text) const;
    static QString RemoveAccentsUpper(const QString& text);
    static QString RemoveAccentsLower(const QString& text);
    static bool IsZeroText(const QString& text);
    static bool IsYyyymmdd(const QString& text);
    static QDate DateFromYyyymmdd(const QString& text); // null date for "0"
    // Throws std::invalid_argument when a part is not a number or the date or time is invalid.
    static QDateTime DateTimeFromText(const QString& date, const QString& time);
    // Throws std::out_of_range for n below 1.
    static QString GetDelimitedItem(const QString& text, int n, const QString& separator);
    static QString ReadRegistryString(const QString& key, const QString& name,
                                      const QString& defaultValue);
    static int ReadRegistryInteger(const QString& key, const QString& name, int defaultValue);
    static bool ReadRegistryBool(const QString& key, const QString& name, bool defaultValue);
    static void WriteRegistryString(const QString& key, const QString& name, const QString& value);
    bool IsTestMode() const;
    static bool CopyFileForced(const QString& source, const QString& destination,
                               bool failIfExists);

    // The stamped entry as written (two empty lines first when the file exists).
    static void WriteStamped(const QString& file, const QString& message, const QString& detail1,
                             const QString& detail2);
    static void WriteStamped(const QString& file, const QString& message,
                             const QStringList& details);
};

// The program-wide functions object; nullptr outside its lifetime.
extern cFonctions* Fonctions;

} // namespace dbupgrade
