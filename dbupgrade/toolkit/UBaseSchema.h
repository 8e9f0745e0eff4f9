#pragma once
// A product's database at the first version its updater brings forward: one SQL script per kind
// of database, kept as a resource of the product's library. Statements end with ";" at the end
// of a line; lines starting with "--" are comments.

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade {

struct TBaseSchemaScripts {
    QString Sqlite;   // resource path of the SQLite script
    QString Postgres; // resource path of the PostgreSQL script
};

// The statements of the script of that engine; empty when the resource is missing.
QStringList BaseSchemaStatements(const TBaseSchemaScripts& scripts, bool postgres);

// Runs the script of the connection's engine (SQLite or PostgreSQL) in one transaction; false
// with the message of the first failure.
bool ApplyBaseSchema(ado::Connection& connection, const TBaseSchemaScripts& scripts,
                     QString& error);

// Creates a new SQLite database file from the script (the file must not exist yet); a failed
// script removes the file again.
bool CreateBaseDatabase(const QString& path, const TBaseSchemaScripts& scripts, QString& error);

} // namespace dbupgrade
