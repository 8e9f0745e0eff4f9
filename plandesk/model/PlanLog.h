#pragma once
// Log lines of the plan editor: "dd/mm/yyyy - hh:nn:ss - zzz", a blank and the text, appended
// to a file below the current folder (folder and file created when missing, the file closed
// after each line). Names may be written with "\" as the other modules give them. Writing never
// throws; false when the line could not be written.

#include <QString>

namespace plandesk {

bool planLog(const QString& fileName, const QString& text);
// "CartoLogs/" + prefix + machine + "_" + user + ".log", path separators in the two names
// replaced so that a name cannot lead the file elsewhere.
QString planLogFileName(const QString& prefix, const QString& machine, const QString& user);

} // namespace plandesk
