// The columbarium requests on a SQLite file.
#include "RequestColumbChecks.h"

#include <QUuid>

namespace {

// A database file with its tables, private to one test. The random connection name keeps it from
// colliding in Qt's global registry of connections.
struct SqliteDb {
    QTemporaryDir dir;
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    SqliteDb() {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(dir.filePath("base.sqlite"));
        db.open();
        mapdeck::fixture::createTables(db, "sqlite", true);
    }
    ~SqliteDb() {
        db.close();
        // The handle must be let go before removeDatabase(), or Qt reports the connection as still
        // in use.
        db = {};
        QSqlDatabase::removeDatabase(name);
    }
    // Points at the same file, so the requests open their own connection to the tables created
    // here.
    QString connection() const { return "Provider=SQLite;Data Source=" + dir.filePath("base.sqlite"); }
};

} // namespace

TEST(RequestColumbSqlite, ClassesZonesWorksAndRepeatedIds) {
    SqliteDb s;
    columbarium_checks::checkClassesZonesAndWorks(s.db, s.connection());
}

TEST(RequestColumbSqlite, IdsGoOutFiveHundredAStatement) {
    SqliteDb s;
    columbarium_checks::checkSlices(s.db, s.connection());
}

TEST(RequestColumbSqlite, AnUnreadableFileGivesNothing) {
    SqliteDb s;
    columbarium_checks::Setup setup;
    QDir().mkpath(setup.data() + "Columbarium");
    QFile f(setup.data() + "Columbarium/colomb_X.json");
    f.open(QIODevice::WriteOnly);
    f.write("{\"faces\":[{\"id\":\"1\"}]}");
    // Closing flushes the text before the request reads the file.
    f.close();
    auto r = setup.request(s.connection());
    EXPECT_TRUE(r->attributesFromId("X").isEmpty());
    // An id containing path parts gives nothing either.
    EXPECT_TRUE(r->attributesFromId("../Columbarium/colomb_X").isEmpty());
}
