#pragma once
// The workstation's ODBC data sources, as unixODBC keeps them: the user file ($ODBCINI, else
// ~/.odbc.ini) and the system file ($ODBCSYSINI/odbc.ini, else /etc/odbc.ini); installed drivers
// in odbcinst.ini beside the system file. A source is a section of the file; its driver name is
// its value in the "[ODBC Data Sources]" section when present, else its "Driver" value. Missing
// or unreadable files give no sources. Names and keys are compared ignoring case.

#include <QMap>
#include <QString>
#include <QStringList>

namespace ado {

enum class OdbcScope { User, System };

QString odbcIniPath(OdbcScope scope);
QString odbcInstIniPath();

// Source names of one file, sorted ignoring case.
QStringList odbcSourceNames(OdbcScope scope);
// Driver name of a source in one file; empty when the file has no such source.
QString odbcDriverName(OdbcScope scope, const QString& source);
bool odbcSourceExists(OdbcScope scope, const QString& source);
// One value of a source's section ("Database", "Servername", ...); empty when missing.
QString odbcSourceValue(OdbcScope scope, const QString& source, const QString& key);
// Names of the installed ODBC drivers (sections of odbcinst.ini).
QStringList odbcInstalledDrivers();

} // namespace ado
