#pragma once
// The cemetery database at version 20, the first version the updater brings forward: one script
// per kind of database kept as a resource. A new site starts from it.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::cim {

// The statements of the base script of the connection's engine (SQLite or PostgreSQL); empty for
// any other engine.
QStringList BaseSchemaStatements(bool postgres);

// Runs the base script on an open connection, in one transaction; false with the message of the
// first failure.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);

// Creates a new cemetery SQLite database file at version 20 (the file must not exist yet).
bool CreateCemeteryDatabase(const QString& path, QString& error);

} // namespace dbupgrade::cim
