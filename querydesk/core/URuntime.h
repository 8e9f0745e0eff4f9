#pragma once
// querydesk's run-time routines: the program's own temporary folder (owner-only, removed to
// the trash at exit), its temporary files, the log in the user's data folder, the options
// key, and the text and date routines the windows and the conditions share.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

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

// Messages for the user go through one sink that the windows install (their message boxes);
// without one they are kept in LastMessages (headless runs, tests).
enum class TMessageKind { Info, Warning, Error };
using TMessageSink = std::function<void(TMessageKind, const QString& caption, const QString& text)>;
void SetMessageSink(TMessageSink sink);
void ShowMessageText(TMessageKind kind, const QString& caption, const QString& text);
// An information box; pending events run first.
void ShowInfo(const QString& caption, const QString& text);
// "caption: text" of the messages shown without a sink, oldest first.
QStringList& LastMessages();

// The user's login name, as the windows and the entries' authors show it.
QString ReadUserName();
// True when a tracer (debugger) is attached to the process.
bool UnderDebugger();

// Developer mode: the user names of the setting "DeveloperNames" (comma text of
// HKCU "Software\Quorvel\querydesk\Options", empty by default), compared in capitals.
QStringList DeveloperNames();
bool IsDeveloperName(const QString& userName);
// The developer switch: a listed name and an attached debugger.
bool DeveloperSwitch(const QString& userName, bool underDebugger);
// With the switch on, a stored text is also copied to name (for example "ReqIni-Save.Txt") in
// the program's temporary folder, owner-only. Returns the path written, else empty.
QString DeveloperDump(bool developerSwitch, const QString& tempFolder, const QString& name,
                      const QByteArray& text);

} // namespace querydesk
