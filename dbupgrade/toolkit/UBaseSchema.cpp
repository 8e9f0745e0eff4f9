/*
 * Builds a product's starting database from an SQL script. The script is cut into statements,
 * which are run in one transaction on an open connection; CreateBaseDatabase does the same on a
 * new SQLite file that it creates first.
 */
#include "UBaseSchema.h"

#include "AdoConnection.h"
#include "AdoError.h"

#include <QFile>

namespace dbupgrade {

QStringList BaseSchemaStatements(const TBaseSchemaScripts& scripts, bool postgres) {
    QFile f(postgres ? scripts.Postgres : scripts.Sqlite);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        // Only a ";" that ends a line closes a statement; one inside a line stays in the text. The
        // ";" itself is removed, and text after the last closed statement is dropped.
        if (line.endsWith(u';')) {
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    return statements;
}

bool ApplyBaseSchema(ado::Connection& connection, const TBaseSchemaScripts& scripts,
                     QString& error) {
    const bool postgres = connection.engine() == ado::tbPostGre;
    if (!postgres && connection.engine() != ado::tbSQLite) {
        error = QStringLiteral("Aucun schéma de base pour ce type de base de données.");
        return false;
    }
    const QStringList statements = BaseSchemaStatements(scripts, postgres);
    // A script that cannot be opened and one without any closed statement both end here, before a
    // transaction is started.
    if (statements.isEmpty()) {
        error = QStringLiteral("Script du schéma de base introuvable.");
        return false;
    }
    try {
        connection.beginTrans();
        for (const QString& s : statements)
            connection.execute(s);
        connection.commitTrans();
    } catch (const ado::Error& e) {
        error = e.message();
        // beginTrans may itself be what failed, in which case there is nothing to roll back.
        if (connection.inTransaction())
            connection.rollbackTrans();
        return false;
    }
    return true;
}

bool CreateBaseDatabase(const QString& path, const TBaseSchemaScripts& scripts, QString& error) {
    try {
        ado::Connection::createSqliteDatabase(path);
        ado::Connection connection(QStringLiteral("Provider=SQLite;Data Source=") + path);
        connection.open();
        const bool ok = ApplyBaseSchema(connection, scripts, error);
        // Closed before the file is removed, since Windows does not delete a file that is still
        // open.
        connection.close();
        if (!ok)
            QFile::remove(path);
        return ok;
    } catch (const ado::Error& e) {
        error = e.message();
        return false;
    }
}

} // namespace dbupgrade
