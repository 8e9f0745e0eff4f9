// A fixture database in a temporary folder (SQLite) or on the throw-away server (PostgreSQL),
// with the connection text the map control takes.
#pragma once

#include "MapdeckFixture.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUuid>

namespace mapdeck::test {

// Makes a fresh temporary folder the current one (the logs go below it).
class WorkDir {
public:
    WorkDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~WorkDir() { QDir::setCurrent(previous_); }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A SQLite fixture database; closed again before the control opens its own connection.
inline QString sqliteFixture(const QString& path, bool withWorks = true, bool withRows = true) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        fixture::createTables(db, QStringLiteral("sqlite"), withWorks);
        if (withRows)
            fixture::fillRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

// The template form of a connection text, as hosts send it.
inline QString asTemplate(QString connection) {
    return connection.replace(QLatin1String("="), QLatin1String("%EGAL%"))
        .replace(QLatin1String(";"), QLatin1String("%PV%"));
}

} // namespace mapdeck::test
