#pragma once
// The citizen-portal database at version 11, the first version the updater brings forward: the
// request tables it works on and the shared rights tables, one script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::dremont {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 11 (the file must not exist yet).
bool CreatePortalDatabase(const QString& path, QString& error);

} // namespace dbupgrade::dremont
