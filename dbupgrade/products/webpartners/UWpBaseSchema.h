#pragma once
// The Ferratil database and the web-partners database at version 1, the first version their
// updaters bring forward, one script per kind of database.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade::webpartners {

enum class TBase { Ferratil, Partners };

QStringList BaseSchemaStatements(TBase base, bool postgres);
// Runs the base script on an open SQLite or PostgreSQL connection, in one transaction.
bool ApplyBaseSchema(TBase base, ado::Connection& connection, QString& error);
// Creates a new SQLite database file at version 1 (the file must not exist yet).
bool CreateBaseDatabase(TBase base, const QString& path, QString& error);

} // namespace dbupgrade::webpartners
