#pragma once
// The police database at version 44, the first version the updater brings forward: one script
// per kind of database kept as a resource. A new site starts from it.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::holmira {

// The statements of the base script for SQLite or PostgreSQL.
QStringList BaseSchemaStatements(bool postgres);

// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction; false
// with the message of the first failure (nothing is left of the script then).
bool ApplyBaseSchema(ado::Connection& connection, QString& error);

// Creates a new police SQLite database file at version 44 (the file must not exist yet).
bool CreatePoliceDatabase(const QString& path, QString& error);

} // namespace dbupgrade::holmira
