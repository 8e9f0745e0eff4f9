/*
 * Checks the pool that keeps one database connection per connection string and the log of failed
 * attempts. A caller asks for a connection by its string, gets it closed, and opens it on demand;
 * a failed attempt returns null, stores the last error text and adds one line to the log. The pool
 * is shared by the whole process, so the fixture empties it before and after each test. SQLite
 * files cover most cases, PostgreSQL the second driver, and a child process shows what happens
 * when a program ends with connections still pooled.
 */
#include "AdoConnection.h"
#include "KalmoraTestSupport.h"
#include "QVCartoTestHelpers.h"
#include "UConnection.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {
QString sqliteString(const QString& file) {
    return QStringLiteral("Provider=SQLite;Data Source=") + file;
}
} // namespace

class ConnectionPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Connection::releaseConnexions(); }
    // Runs before the work folder is destroyed, so connections to database files in it are let go
    // first.
    void TearDown() override { Connection::releaseConnexions(); }
    test::ScopedWorkDir work;
};

TEST_F(ConnectionPoolTest, OneConnectionPerExactString) {
    const QString file = work.file("cimetiere.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection* first = Connection::getConnection(sqliteString(file));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isOpen()); // pooled connections rest closed
    EXPECT_EQ(Connection::getConnection(sqliteString(file)), first);
    // Same database, but the string differs in one letter's case. The pool compares the text as it
    // stands, so this is a second connection and the count becomes 2.
    ado::Connection* other = Connection::getConnection("provider=SQLite;Data Source=" + file);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(Connection::pooledCount(), 2);

    Connection::openOnDemand(*first);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(first->execute("CREATE TABLE T (A INTEGER)"), 0);

    Connection::releaseConnexions();
    EXPECT_EQ(Connection::pooledCount(), 0);
    // The string can be used again after a release, and the pool then starts from one.
    ASSERT_NE(Connection::getConnection(sqliteString(file)), nullptr);
    EXPECT_EQ(Connection::pooledCount(), 1);
}

TEST_F(ConnectionPoolTest, FailuresAreLoggedAndTheLastErrorStays) {
    const QString file = work.file("ok.db");
    ado::Connection::createSqliteDatabase(file);
    EXPECT_EQ(Connection::getConnection(sqliteString(work.file("absent1.db"))), nullptr);
    EXPECT_EQ(Connection::getConnection("Provider=Nothing;Data Source=x"), nullptr);
    const QString lastError = Connection::getErrorMessage();
    EXPECT_TRUE(lastError.startsWith("Bad connection :")) << qPrintable(lastError);
    EXPECT_EQ(Connection::pooledCount(), 0);
    ASSERT_NE(Connection::getConnection(sqliteString(file)), nullptr);
    // A success does not clear the last error, so the text alone does not tell whether the latest
    // call failed; the null result does.
    EXPECT_EQ(Connection::getErrorMessage(), lastError);

    const QStringList lines =
        work.read("CartoLogs/erreurs_connexion.log").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Day, month and year, the time, then three digits, all ahead of the fixed text.
    const QRegularExpression stamp(
        R"(^\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d - \d{3} Error connexion :)");
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << qPrintable(line);
    // Log and last error carry the same detail after different openings, so the opening is cut off
    // before they are compared.
    EXPECT_TRUE(lines[1].endsWith(lastError.mid(QString("Bad connection :").size())));

    // A second attempt with a failed string tries again (nothing was pooled).
    EXPECT_EQ(Connection::getConnection(sqliteString(work.file("absent1.db"))), nullptr);
    // Two lines from before and one for this attempt: a failure is not remembered, and a database
    // created later can still be reached with the same string.
    EXPECT_EQ(work.read("CartoLogs/erreurs_connexion.log").count('\n'), 3);
}

TEST_F(ConnectionPoolTest, AnUnwritableLogIsRaisedAndChangesNothing) {
    // A first failure provides an error text to compare with later and makes the log folder exist,
    // which the removal below needs.
    EXPECT_EQ(Connection::getConnection(sqliteString(work.file("absent.db"))), nullptr);
    const QString before = Connection::getErrorMessage();
    ASSERT_TRUE(QDir(work.file("CartoLogs")).removeRecursively());
    QFile blocker(work.file("CartoLogs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // The failure to log takes the place of the usual null result, and the connection error behind
    // it does not replace the stored text.
    EXPECT_THROW(Connection::getConnection("Provider=Nothing;Data Source=y"), EInOutError);
    EXPECT_EQ(Connection::getErrorMessage(), before);
}

TEST_F(ConnectionPoolTest, PostgreSQLConnectionsArePooledToo) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "qvcarto");
    const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;"
                                        "User ID=%4;Password=%5")
                             .arg(db.host)
                             .arg(db.port)
                             .arg(db.database, db.user, db.password);
    ado::Connection* c = Connection::getConnection(text);
    ASSERT_NE(c, nullptr) << qPrintable(Connection::getErrorMessage());
    EXPECT_EQ(Connection::getConnection(text), c);
    EXPECT_FALSE(c->isOpen());
    Connection::openOnDemand(*c);
    EXPECT_EQ(c->engine(), ado::tbPostGre);

    QString wrong = text;
    // Replaces the text together with its "Password=" label, so a user or database name that
    // contains the same word stays as it is.
    wrong.replace("Password=" + db.password, "Password=wrong" + db.password);
    EXPECT_EQ(Connection::getConnection(wrong), nullptr);
    // The log must not reveal the password of a rejected attempt.
    EXPECT_FALSE(work.read("CartoLogs/erreurs_connexion.log").contains("wrong" + db.password));
}

// A program that returns from main with connections still pooled (one of them open) ends
// cleanly, with or without a Qt application of its own, on either driver.
TEST_F(ConnectionPoolTest, AProgramEndingWithPooledConnectionsExitsCleanly) {
    // Runs the child once without and once with its own Qt application. An ASSERT that fails in
    // here leaves only this lambda, and the test goes on.
    const auto endsCleanly = [](const QString& target) {
        for (const QStringList& arguments : {QStringList{target}, QStringList{target, "app"}}) {
            // Keeps the label short. A PostgreSQL string is cut before its host, so user and
            // password do not show up in failure messages.
            const QString run = arguments.join(' ').left(30);
            QProcess child;
            child.start(QStringLiteral(POOL_EXIT_CHILD), arguments);
            ASSERT_TRUE(child.waitForFinished(30000)) << qPrintable(run);
            const QByteArray errors = child.readAllStandardError();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(run);
            EXPECT_EQ(child.exitCode(), 0) << qPrintable(run) << errors.constData();
            // Qt only prints this warning when a connection is removed while in use, and the exit
            // code can still be 0, so the error output has to be searched as well.
            EXPECT_FALSE(errors.contains("still in use")) << qPrintable(run);
        }
    };
    const QString file = work.file("exit.db");
    ado::Connection::createSqliteDatabase(file);
    endsCleanly(file);

    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "qvexit");
    endsCleanly(QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;"
                               "User ID=%4;Password=%5")
                    .arg(db.host)
                    .arg(db.port)
                    .arg(db.database, db.user, db.password));
}

// One failure, one line: a PostgreSQL error of several lines (the refused connection's hint)
// takes one line of the log; the last error text keeps it whole.
TEST_F(ConnectionPoolTest, AnErrorOfSeveralLinesTakesOneLogLine) {
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // without a server being needed.
    const QString refused = QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:1;"
                                           "Location=nothing;User ID=nobody");
    EXPECT_EQ(Connection::getConnection(refused), nullptr);
    // Makes sure the error really spans several lines; otherwise the count below would prove
    // nothing.
    ASSERT_TRUE(Connection::getErrorMessage().contains('\n'))
        << qPrintable(Connection::getErrorMessage());
    // Covers the other line endings: \r\n becomes one space, not two, and so does a single \r.
    Connection::writeErrorLog("Error connexion :first\r\nsecond\rthird");
    const QStringList lines =
        work.read("CartoLogs/erreurs_connexion.log").split('\n', Qt::SkipEmptyParts);
    // One line for the refused connection and one for the direct call.
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join("|"));
    EXPECT_TRUE(lines[0].contains("Error connexion :"));
    EXPECT_TRUE(lines[1].endsWith("Error connexion :first second third")) << qPrintable(lines[1]);
}
