// The built statements run on SQLite.
#include "LiveScenario.h"

#include <QTemporaryDir>

using namespace querydesk;

TEST(LiveSqlite, StatementsRun) {
    // Declared before the connection, so it is destroyed after it: the folder goes away only once
    // cnx no longer exists.
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    querydesk::test::liveScenario(cnx, ado::tbSQLite);
}

TEST(LiveSqlite, HostileConditionValues) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    // A new file for this test, since the scenario starts with CREATE TABLE statements that fail
    // on existing tables.
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    querydesk::test::hostileValuesScenario(cnx, ado::tbSQLite);
}
