#pragma once
// The citizen-requests database at version 2, the first version the updater brings forward: the
// request tables it works on and the shared rights tables, one script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::plm {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 2 (the file must not exist yet).
bool CreateRequestsDatabase(const QString& path, QString& error);

} // namespace dbupgrade::plm
