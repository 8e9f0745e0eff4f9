/*
 * Tests TBddRequest against real databases: the lock row in KM_DIV that lets one station at a time
 * hold the plan, and the queries on plots, settings and version. Most tests build a fresh SQLite
 * file in a temporary folder, fill it through createSchema and then work on connections of their
 * own. The lock checks that take a connection string are shared, so the same steps also run on
 * PostgreSQL and, for the threaded race, on MariaDB. Lock ages are driven by a hand-moved Clock,
 * while the threaded race sets no clock and depends on real concurrency.
 */
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "KalmoraTestSupport.h"
#include "UBddRequest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <barrier>
#include <gtest/gtest.h>
#include <thread>

using namespace plandesk;

namespace {

// KM_DIV has no key or unique constraint, so the database itself accepts two LOCK rows; keeping a
// single one is up to the way the lock is written. No LOCK row is seeded, which is the state of a
// new site.
const char* kSchema[] = {
    "CREATE TABLE KM_DIV (TYPE VARCHAR(20), CODE VARCHAR(30), VALEUR VARCHAR(250))",
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(10), VERSION_BD VARCHAR(10))",
    "CREATE TABLE KM_CARTO_EMPL (ID_CARTO_EMPL VARCHAR(20), NUM_EMPL_COURT VARCHAR(20), ID_DECOUP1 VARCHAR(20), "
    "ID_BATI VARCHAR(20))",
    "INSERT INTO APPLI VALUES ('CIM', '34')",
    "INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'CARTO_ID_SEP', '/')",
};

// Opens the connection itself, so callers pass one that is not open yet and can go on using it
// afterwards.
void createSchema(ado::Connection& c) {
    c.open();
    for (const char* sql : kSchema)
        c.execute(QString::fromLatin1(sql));
}

// A clock the test moves.
struct Clock {
    // The date lies in winter on purpose of the old-form test: Paris is then one hour ahead of
    // UTC, so 09:00 here reads 10:00 there.
    QDateTime now = QDateTime(QDate(2026, 12, 27), QTime(9, 0), Qt::UTC);
    // The function captures this object's address, so the clock must stay in place while a request
    // uses it. In return, one change of the time is seen by every session that was given it.
    std::function<QDateTime()> fn() {
        return [this] { return now; };
    }
};

// Two sessions of the lock on one database, each with its own connection.
struct LockSites {
    // The connections are declared before the requests, so they are destroyed after them; the
    // requests are handed raw pointers to them.
    std::unique_ptr<ado::Connection> a, b;
    TBddRequest first, second;
    Clock clock;

    void open(const QString& cs) {
        a = std::make_unique<ado::Connection>(cs);
        b = std::make_unique<ado::Connection>(cs);
        first.initWithConnection(a.get(), cs, QString());
        second.initWithConnection(b.get(), cs, QString());
        // Both sessions live in one process, so they are given different identities by hand.
        // Ownership of the lock is judged by this holder text, and with equal identities neither
        // session would be locked out by the other.
        first.setHolderIdentity(QStringLiteral("poste1"), QStringLiteral("alice"));
        second.setHolderIdentity(QStringLiteral("poste2"), QStringLiteral("bob"));
        first.setClock(clock.fn());
        second.setClock(clock.fn());
    }

    // The steps build on each other and must run in this order. On entry no LOCK row may exist; on
    // exit the lock is released, so the caller can go on with the same two sessions.
    void scenario() {
        EXPECT_FALSE(first.IsLocked()) << "no LOCK row yet";
        ASSERT_TRUE(first.SetLock());
        // The stored value is the holder, a semicolon and the time in UTC, which lets stations in
        // different time zones compare ages.
        EXPECT_TRUE(first.lockValue().startsWith(first.lockHolder() + u';'));
        EXPECT_TRUE(first.lockValue().endsWith(QStringLiteral("2026-12-27T09:00:00Z"))) << first.lockValue().toStdString();
        EXPECT_FALSE(first.IsLocked()) << "our own lock does not lock us out";
        EXPECT_TRUE(second.IsLocked());
        EXPECT_FALSE(second.SetLock()) << "a fresh lock of another station is not taken";
        EXPECT_FALSE(second.UnLock()) << "nor released by it";

        // Time adds up from 09:00: at 09:05 the lock still holds, at 09:07 it has lapsed. The age
        // limit therefore lies between five and seven minutes, and the exact point is not pinned
        // here.
        clock.now = clock.now.addSecs(5 * 60);
        EXPECT_TRUE(second.IsLocked()) << "5 minutes old: still held";
        clock.now = clock.now.addSecs(2 * 60);
        EXPECT_FALSE(second.IsLocked()) << "7 minutes old: aged out";
        // A lapsed lock is taken over directly, without the first holder releasing it.
        ASSERT_TRUE(second.SetLock());
        EXPECT_TRUE(first.IsLocked());

        ASSERT_TRUE(second.UnLock());
        EXPECT_EQ(second.lockValue(), QString());
        EXPECT_FALSE(first.IsLocked());
    }
};

QString sqliteString(const QString& file) {
    return QStringLiteral("Provider=SQLite;Data Source=") + file;
}

// Two stations released at the same instant, each on its own connection and thread, round after
// round on a site with no LOCK row yet: exactly one takes the lock and one LOCK row is made.
void raceFromNoRow(const QString& cs, int rounds) {
    ado::Connection setup(cs);
    setup.open();
    // Three parties meet: the two stations and this thread. Each round has two meetings. The first
    // lets both stations go once the old row is deleted; the second holds this thread back until
    // both attempts are over, so it neither counts nor deletes while one is still writing.
    std::barrier sync(3);
    // One counter per round, atomic because both stations may raise the same one.
    std::vector<std::atomic<int>> winners(rounds);
    auto station = [&](const QString& machine) {
        // Connection and request are created inside the thread, so no connection is shared between
        // threads.
        ado::Connection c(cs);
        TBddRequest r;
        r.initWithConnection(&c, cs, QString());
        r.setHolderIdentity(machine, QStringLiteral("agent"));
        for (int i = 0; i < rounds; ++i) {
            sync.arrive_and_wait();
            if (r.SetLock())
                ++winners[i];
            sync.arrive_and_wait();
        }
    };
    std::thread one(station, QStringLiteral("poste1"));
    std::thread two(station, QStringLiteral("poste2"));
    int both = 0, none = 0, doubled = 0;
    for (int i = 0; i < rounds; ++i) {
        // Deleting the row puts every round back to the new-site state; otherwise the winner of
        // the last round would still hold the lock.
        setup.execute(QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'LOCK'"));
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        // Each comparison adds 0 or 1, so these count bad rounds: two winners raise the first sum,
        // no winner raises the second.
        both += winners[i] == 2;
        none += winners[i] == 0;
        ado::Query q(setup);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM KM_DIV WHERE CODE = 'LOCK'"));
        q.open();
        doubled += q.field(0).asInteger() != 1;
    }
    // Both threads are joined before the results are checked, since destroying a thread that is
    // still joinable ends the program.
    one.join();
    two.join();
    EXPECT_EQ(both, 0) << "rounds where both stations took the lock, of " << rounds;
    EXPECT_EQ(none, 0) << "rounds where neither did";
    EXPECT_EQ(doubled, 0) << "rounds that did not end with one LOCK row";
}

} // namespace

TEST(PlanLock, SqliteSessionsTakeAgeAndRelease) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    {
        // The inner scope destroys the setup connection before the two sessions start.
        ado::Connection setup(sqliteString(file));
        createSchema(setup);
    }
    LockSites sites;
    sites.open(sqliteString(file));
    sites.scenario();
}

TEST(PlanLock, SqliteRaceHasOneWinner) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    {
        ado::Connection setup(sqliteString(file));
        createSchema(setup);
    }
    LockSites sites;
    sites.open(sqliteString(file));
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    bool secondGot = false;
    // Makes the race repeatable without threads: the hook runs inside the first station's SetLock,
    // just before its write, and lets the second station try for the lock at that moment.
    sites.first.beforeLockWrite = [&] { secondGot = sites.second.SetLock(); };
    const bool firstGot = sites.first.SetLock();
    // Either station may win on SQLite, so the test asks only that the two answers differ. The
    // next check follows from it: the first station is locked out exactly when the second one won.
    EXPECT_NE(firstGot, secondGot) << "exactly one station holds the lock";
    EXPECT_EQ(sites.first.IsLocked(), secondGot);
}

TEST(PlanLock, SqliteStationsReleasedTogetherOnANewSite) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    {
        ado::Connection setup(sqliteString(file));
        createSchema(setup);
    }
    raceFromNoRow(sqliteString(file), 40);
}

// A site left with two LOCK rows by the old insert: a fresh one in either row holds the plan, and
// the next lock taken leaves one row.
void twoOldRows(const QString& cs) {
    ado::Connection c(cs);
    c.open();
    // The caller may have run the race before, which leaves a LOCK row behind; it must go so that
    // exactly two rows exist.
    c.execute(QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'LOCK'"));
    // The fresh row is inserted first and the stale one second, so code that kept just the last
    // row read would wrongly see a free plan. At 09:01 the ages are 1 and 61 minutes.
    c.execute(QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('CONF_CARTO', "
                             "'LOCK', 'poste9/x/y;2026-12-27T09:00:00Z')"));
    c.execute(QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('CONF_CARTO', "
                             "'LOCK', 'poste8/x/y;2026-12-27T08:00:00Z')"));
    TBddRequest r;
    r.initWithConnection(&c, cs, QString());
    Clock clock;
    clock.now = clock.now.addSecs(60);
    r.setClock(clock.fn());
    EXPECT_TRUE(r.IsLocked()) << "the fresh row holds, whichever row comes last";
    EXPECT_FALSE(r.SetLock());
    // At 09:11 both rows are past the limit, so the lock can be taken, and taking it must turn two
    // rows into one.
    clock.now = clock.now.addSecs(10 * 60);
    EXPECT_FALSE(r.IsLocked());
    ASSERT_TRUE(r.SetLock());
    ado::Query q(c);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM KM_DIV WHERE CODE = 'LOCK'"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_TRUE(r.lockValue().startsWith(r.lockHolder()));
}

TEST(PlanLock, TwoOldLockRowsOnSqlite) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    {
        ado::Connection setup(sqliteString(file));
        createSchema(setup);
    }
    twoOldRows(sqliteString(file));
}

TEST(PlanLock, OldLocalFormIsReadAndAnUnreadableTimeHoldsNothing) {
    // The old form is day/month/year in Paris local time with no zone mark, so it must be
    // converted before it is compared with UTC.
    const QDateTime old = TBddRequest::parseLockTime(QStringLiteral("27/12/2026 10:00:00"));
    ASSERT_TRUE(old.isValid());
    EXPECT_EQ(old, QDateTime(QDate(2026, 12, 27), QTime(9, 0), Qt::UTC)) << "Paris time, one hour ahead";
    EXPECT_FALSE(TBddRequest::parseLockTime(QStringLiteral("demain")).isValid());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    ado::Connection c(sqliteString(file));
    createSchema(c);
    // 09:57 in Paris is 08:57 UTC, three minutes before the clock's 09:00. Adding four minutes
    // makes the lock seven minutes old.
    c.execute(QStringLiteral("INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'LOCK', '10.0.0.5;27/12/2026 09:57:00')"));
    TBddRequest r;
    r.initWithConnection(&c, sqliteString(file), QString());
    Clock clock;
    r.setClock(clock.fn());
    EXPECT_TRUE(r.IsLocked()) << "an old-form lock taken 3 minutes ago";
    clock.now = clock.now.addSecs(4 * 60);
    EXPECT_FALSE(r.IsLocked()) << "7 minutes later";
    // A time that cannot be read counts as no lock. Otherwise such a row could never age out and
    // would block the site for good.
    c.execute(QStringLiteral("UPDATE KM_DIV SET VALEUR = '10.0.0.5;xx' WHERE CODE = 'LOCK'"));
    EXPECT_FALSE(r.IsLocked());
    EXPECT_TRUE(r.SetLock());
}

TEST(PlanLock, PostgresSessionsAndARace) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "planlock");
    const QString cs = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;Password=%5")
                           .arg(db.host)
                           .arg(db.port)
                           .arg(db.database, db.user, db.password);
    {
        ado::Connection setup(cs);
        createSchema(setup);
    }
    LockSites sites;
    sites.open(cs);
    sites.scenario();

    // both read a free lock; the second writes first inside the first's transaction
    bool secondGot = false;
    // Here the winner is fixed, unlike on SQLite: the second station's write lands first, so the
    // first one's write no longer finds the value it had read and must report failure.
    sites.first.beforeLockWrite = [&] { secondGot = sites.second.SetLock(); };
    const bool firstGot = sites.first.SetLock();
    EXPECT_TRUE(secondGot);
    EXPECT_FALSE(firstGot) << "the conditional write saw the value change";
    EXPECT_TRUE(sites.first.IsLocked());

    // The lock still held from the step above does not matter, as each round starts by deleting
    // the row. The hook does not fire either, because the stations use requests of their own.
    raceFromNoRow(cs, 100);
    twoOldRows(cs);
}

TEST(PlanLock, MariadbStationsReleasedTogetherOnANewSite) {
    KALMORA_REQUIRE_MARIADB(my);
    const auto db = kalmora::test::createMariadbDatabase(my, "planlock");
    // The keys mean different things for this provider: Data Source is the database, Location the
    // host, and the port has its own key. For PostgreSQL, Data Source is host:port and Location
    // the database.
    const QString cs =
        QStringLiteral(
            "Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3;User ID=%4;Password=%5")
            .arg(db.database, db.host)
            .arg(db.port)
            .arg(db.user, db.password);
    {
        ado::Connection setup(cs);
        createSchema(setup);
    }
    raceFromNoRow(cs, 50);
}

TEST(PlanRequests, IdsAreBoundInSlicesOf500AndPasswordsMasked) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    ado::Connection c(sqliteString(file));
    createSchema(c);
    c.execute(QStringLiteral("INSERT INTO KM_CARTO_EMPL VALUES ('1201', 'A12', 'CIM1', '')"));
    c.execute(QStringLiteral("INSERT INTO KM_CARTO_EMPL VALUES ('o''k', 'B1', 'CIM2', '')"));
    const QString cwd = QDir::currentPath();
    // The log path is relative to the current folder, so the folder is switched before the request
    // is initialised, which already writes a line. It is set back once the log has been read.
    QDir::setCurrent(dir.path());
    TBddRequest r;
    // Two spellings of the password key, one in mixed case, check that masking covers both and
    // ignores case.
    r.initWithConnection(&c, sqliteString(file) + QStringLiteral(";pWd=secret1;Password=secret2"), QString());
    EXPECT_EQ(r.getBddVersion(), QStringLiteral("34"));
    EXPECT_EQ(r.getCharSeparator(), QStringLiteral("/"));
    QStringList ids;
    for (int i = 0; i < 1200; ++i)
        ids << QString::number(i);
    EXPECT_FALSE(r.isIndexed(ids, QStringLiteral("EMPLACEMENT")));
    // The one known id is the 1201st, so it falls in the third slice, after 500 and 500. A search
    // that stopped after the first slice would miss it.
    ids << QStringLiteral("1201");
    EXPECT_TRUE(r.isIndexed(ids, QStringLiteral("EMPLACEMENT")));
    EXPECT_TRUE(r.isIndexed({QStringLiteral("o'k")}, QStringLiteral("EMPLACEMENT"))) << "a quote is a value, not SQL";
    EXPECT_FALSE(r.isIndexed({QStringLiteral("x') OR ('1'='1")}, QStringLiteral("EMPLACEMENT")));
    // An empty id and a kind other than those known here answer false without sending a statement;
    // the count at the end relies on that.
    EXPECT_FALSE(r.isIndexed({QString()}, QStringLiteral("EMPLACEMENT")));
    EXPECT_FALSE(r.isIndexed({QStringLiteral("1201")}, QStringLiteral("GUIDE")));
    EXPECT_EQ(r.getNumEmplForIdCarto(QStringLiteral("1201")), QStringLiteral("A12"));
    EXPECT_EQ(r.getNumEmplForIdCarto(QStringLiteral("''")), QString());
    EXPECT_EQ(r.getMsgHandle(), 0) << "no row";
    c.execute(QStringLiteral("INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'ID_HANDLE_MSG', '4242')"));
    c.execute(QStringLiteral("INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'CARTO_PROJET', '/sites/a.ttkgp')"));
    c.execute(QStringLiteral("INSERT INTO KM_DIV VALUES ('CONF_CARTO', 'CARTO_PROJET', '/sites/b.ttkgp')"));
    EXPECT_EQ(r.getMsgHandle(), 4242);
    EXPECT_EQ(r.getPathProject(), QStringLiteral("/sites/b.ttkgp")) << "the last row read wins";
    // The unknown id "9" is dropped, and the result follows the order of the ids asked for, not
    // the order of the rows.
    EXPECT_EQ(r.initAuthorizedEmpl({QStringLiteral("o'k"), QStringLiteral("1201"), QStringLiteral("9")},
                                   {QStringLiteral("CIM1"), QStringLiteral("CIM2")}),
              (QStringList{QStringLiteral("o'k"), QStringLiteral("1201")}));

    QFile log(dir.filePath(QStringLiteral("CartoLogs/ZAZLogBddRequest.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QDir::setCurrent(cwd);
    EXPECT_FALSE(text.contains(QStringLiteral("secret1")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret2")));
    EXPECT_TRUE(text.contains(QStringLiteral("[initConnection] connectString=Provider=SQLite;Data Source=") + file +
                              QStringLiteral(";pWd=***;Password=***")));
    // The log shows the values written into the statement with quotes doubled, although they are
    // bound when it runs.
    EXPECT_TRUE(text.contains(QStringLiteral("isIndexed SQL=SELECT ID_CARTO_EMPL FROM KM_CARTO_EMPL WHERE "
                                             "ID_CARTO_EMPL IN ('o''k')")));
    // 1201 ids: three statements of 500, 500 and 201 values
    EXPECT_EQ(text.count(QStringLiteral("isIndexed SQL=")), 3 + 3 + 1 + 1);
}

TEST(PlanRequests, SchemaMustBeAPlainIdentifier) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    ado::Connection::createSqliteDatabase(file);
    ado::Connection c(sqliteString(file));
    createSchema(c);
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TBddRequest r;
    // A schema name becomes part of the statement text and cannot be bound like a value, so
    // anything but a plain identifier is refused before the first query.
    r.initWithConnection(&c, sqliteString(file), QStringLiteral("x; DROP TABLE KM_DIV; --"));
    EXPECT_FALSE(r.connected());
    EXPECT_TRUE(answers.shown().isEmpty()) << "a refused schema reaches no statement";
    // The same request can be initialised again after a refusal. This name is accepted, so
    // initialising goes on to the version query.
    r.initWithConnection(&c, sqliteString(file), QStringLiteral("cimetiere"));
    EXPECT_EQ(r.schemaPrefix(), QStringLiteral("cimetiere."));
    // SQLite has no such schema: the version query names the prefixed table in its error.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("cimetiere.APPLI")));
}

TEST(PlanRequests, OracleViewStatementOnVersion31) {
    // no Oracle server: the statement text of the view branch
    TBddRequest r;
    // A null connection is enough, since only statement text is built. The second argument of
    // indexedStatement is the number of ids and gives one placeholder each, numbered from 0.
    r.initWithConnection(nullptr, QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=site"), QStringLiteral("KM"));
    EXPECT_EQ(r.indexedStatement(QStringLiteral("DECOUP2"), 1),
              QStringLiteral("SELECT ID_DECOUP1 FROM KM.KM_SUBDIV WHERE ID_DECOUP1 IN (:I0)"));
    // Version 31 switches plots to the view and its own id column. For divisions the statement
    // comes back empty, which stands for no query at all.
    r.setBddVersion(QStringLiteral("31"));
    EXPECT_EQ(r.indexedStatement(QStringLiteral("EMPLACEMENT"), 2),
              QStringLiteral("SELECT ID_EMPL FROM KM.VIEW_CARTO_EMPL WHERE ID_EMPL IN (:I0,:I1)"));
    EXPECT_EQ(r.indexedStatement(QStringLiteral("DECOUP2"), 1), QString()) << "divisions answer false on 31";
}
