#pragma once
// The population-register database at version 1, the first version the updater brings forward:
// the household, person, label and edition tables it works on and the older rights tables, one
// script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::corsalis {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 1 (the file must not exist yet).
bool CreateRegisterDatabase(const QString& path, QString& error);

} // namespace dbupgrade::corsalis
