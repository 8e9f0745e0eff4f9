// A fixture database on the throw-away PostgreSQL server, for the suites that link the test
// support library.
#pragma once

#include "KalmoraTestSupport.h"
#include "MapdeckFixture.h"

#include <QSqlDatabase>
#include <QUuid>

namespace mapdeck::test {

// A fresh fixture database on the throw-away PostgreSQL server (its tables, no rows), held open
// under its own connection name, with the connection text the map control takes.
struct PostgresFixture {
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    kalmora::test::ServerSettings s;
    PostgresFixture(const kalmora::test::ServerSettings& server, const char* prefix,
                    bool withWorks)
        : s(kalmora::test::createPostgresDatabase(server, prefix)) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        db.open();
        fixture::createTables(db, QStringLiteral("postgres"), withWorks);
    }
    ~PostgresFixture() {
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(name);
    }
    QString connection() const {
        return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                              "Port=%3;User ID=%4;Password=%5")
            .arg(s.host, s.database)
            .arg(s.port)
            .arg(s.user, s.password);
    }
};

} // namespace mapdeck::test
