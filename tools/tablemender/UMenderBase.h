#pragma once
// What every command of tablemender shares: its message boxes (the program's name as title, one
// OK button), the opening of a database file found from a data source, and quoted names.

#include "AdoConnection.h"

#include <QString>
#include <memory>

namespace tablemender {

QString ProgramName();
// An error box; the command then counts as failed (the program ends with 1).
void ShowError(const QString& text);
void ShowWarning(const QString& text);
// A failure the window does not show (a data source that is not registered): said on standard
// error only.
void ReportFailure(const QString& text);
// Whether a command failed since the last reset.
bool CommandFailed();
void ResetCommandFailed();

// Opens the SQLite database file (never creating it); throws ado::Error.
std::unique_ptr<ado::Connection> OpenDatabase(const QString& file);

// A name as an SQL identifier ("name", inner quotes doubled), whatever it holds.
QString QuotedName(const QString& name);
// A text as an SQL literal.
QString QuotedText(const QString& text);

} // namespace tablemender
