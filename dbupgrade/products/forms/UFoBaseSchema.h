#pragma once
// The administrative-forms database at version 25, the first version the updater brings
// forward: one script per kind of database kept as a resource. A new site starts from it.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::nerolan {

QStringList BaseSchemaStatements(bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 25 (the file must not exist yet).
bool CreateFormsDatabase(const QString& path, QString& error);

} // namespace dbupgrade::nerolan
