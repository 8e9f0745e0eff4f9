#pragma once
// querydesk's run-time routines: the program's own temporary folder (owner-only, removed to
// the trash at exit), its temporary files, the log in the user's data folder, the options
// key, and the text and date routines the windows and the conditions share.

#include <QDate>
#include <QString>
#include <QTime>

namespace querydesk {

// "querydesk" + the tick count as eight hexadecimal digits, below the user's temporary
// folder, mode 0700; empty, with message set, when it cannot be made.
QString CreateTempFolder(QString* message = nullptr);
// A new empty file "QRQ..." in the folder, mode 0600; empty on failure.
QString NewTempFileName(const QString& folder);
// Removes the folder's files and the folder; what stays goes to the trash.
void DeleteTempFolder(const QString& folder);
bool DeleteToRecycleBin(const QString& path);

// "querydesk.Log" in the user's data folder (logFolder overrides it): the stamp, " - " and the
// text, then extra on a line of its own; an existing file gets an empty line first.
bool WriteLog(const QString& text, const QString& extra = {}, const QString& logFolder = {});

// The "InfoOpen" option of HKCU "Software\Quorvel\querydesk\Options"; reading keeps value
// when the setting is absent and creates it.
bool ReadOptions(bool& infoOpen);
bool WriteOptions(bool infoOpen);

// "yyyymmdd" as a date in the short French format, or "dd/mm/yyyy" from its parts.
QString StoredDateToDisplay(const QString& text);
QTime TimeFromHHNN(const QString& text); // invalid for an empty text
QString TimeToHHNN(const QTime& time);   // empty for an invalid time
QString RelativeOffsetText(const QString& prefix, int n, const QString& unit, bool withPlus);

} // namespace querydesk
