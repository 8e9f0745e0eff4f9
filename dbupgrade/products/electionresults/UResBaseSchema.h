#pragma once
// The election-results database at version 3, the first version the updater brings forward: the
// ballot, list, candidate and computation tables its steps read or change and the shared rights
// tables, one script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::belvoran {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 3 (the file must not exist yet).
bool CreateResultsDatabase(const QString& path, QString& error);

} // namespace dbupgrade::belvoran
