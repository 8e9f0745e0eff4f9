#pragma once
// The civil-status database at version 19, the first version the updater brings forward: one
// script per kind of database kept as a resource. A new site starts from it.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::jorvane {

// The statements of the base script of the engine (SQLite or PostgreSQL).
QStringList BaseSchemaStatements(bool postgres);

// Runs the base script on an open connection, in one transaction; false with the message of the
// first failure.
bool ApplyBaseSchema(ado::Connection& connection, QString& error);

} // namespace dbupgrade::jorvane
