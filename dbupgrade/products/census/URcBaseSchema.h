#pragma once
// The census database at version 11, the first version the updater brings forward: the
// records, settings, streets, reference tables and the older rights tables, one
// script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::marvost {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 11 (the file must not exist yet).
bool CreateCensusDatabase(const QString& path, QString& error);

} // namespace dbupgrade::marvost
