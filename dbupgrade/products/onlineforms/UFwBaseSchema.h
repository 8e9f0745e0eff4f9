#pragma once
// The online-forms web database at version 1, the first version the updater brings forward:
// the earlier user, dossier and parameter tables and the copies of the shared tables.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::nerolanweb {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 1 (the file must not exist yet).
bool CreateOnlineFormsDatabase(const QString& path, QString& error);

} // namespace dbupgrade::nerolanweb
