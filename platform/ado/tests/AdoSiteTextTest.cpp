// Old sites' Windows-1252 texts on SQLite.

#include "AdoSiteTextCases.h"

#include <QTemporaryDir>

using namespace ado;
using namespace ado::test;

TEST(AdoSiteText, SqliteWindows1252TextsReadWithAccentsAndBoundBackAsStored) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/site.db";
    Connection::createSqliteDatabase(path);
    Connection cnx("Provider=SQLite;Data Source=" + path);
    cnx.open();
    cnx.execute("CREATE TABLE site (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute("CREATE TABLE copie (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute(oldRowsSql("site", false));
    checkSite(cnx, "hex(code)");
    // The Jet functions read them alike.
    cnx.registerJetFunctions();
    EXPECT_EQ(readAll(cnx, "SELECT UCASE(code) FROM site WHERE id = 2", {}), QStringList{"HÉLÈNE"});
    // Another session's reads are its own: a text typed there goes as UTF-8.
    Connection other("Provider=SQLite;Data Source=" + path);
    other.open();
    other.executePrepared("INSERT INTO copie (id, code) VALUES (?, ?)", {50, QString("Hélène")});
    EXPECT_EQ(readAll(other, "SELECT hex(code) FROM copie WHERE id = 50", {}),
              QStringList{"48C3A96CC3A86E65"});
}
