#pragma once
// Where tablemender finds the database file of a command: commands name data sources, never
// files. The file is the "DBQ" value of the source's section in the workstation's ODBC files
// (the "Database" value, which the SQLite ODBC driver uses, when there is no "DBQ").

#include "AdoOdbc.h"

#include <QString>

namespace tablemender {

// The value of a source in one file; found only when the source and a non-empty value exist.
bool ReadDataSourceFile(ado::OdbcScope scope, const QString& source, QString& file);

// First name for the user, first for the system, second for the system, second for the user.
bool ResolveDataSource(const QString& first, const QString& second, QString& file);

} // namespace tablemender
