#pragma once
// Log lines of the map framework: "dd/mm/yyyy - hh:nn:ss - zzz", a blank and the text on one
// line (its line breaks become blanks), appended to a file below the current working folder
// (folder and file created when missing). File names may be written with "\" as the hosts
// give them.

#include <QString>
#include <QStringList>

namespace qvcarto {

QString cartoStampLine(const QString& text);
// False when the line could not be written.
bool cartoAppendLog(const QString& fileName, const QString& text);
bool cartoAppendStampedLines(const QString& fileName, const QStringList& lines);

} // namespace qvcarto
