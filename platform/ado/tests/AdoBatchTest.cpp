// A batch of runs against the same runs one after the other, on SQLite, PostgreSQL and MariaDB:
// the same rows (NULLs, accents, quotes, separators, dates, bytes, reals), and on a failing row
// the same error with the transaction in the same state.

#include "AdoConnection.h"
#include "AdoNative_p.h"
#include "AdoQuery.h"
#include "KalmoraTestSupport.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

enum class Engine { SQLite, PostgreSQL, MariaDB };

// Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    switch (info.param) {
    case Engine::SQLite:
        return "SQLite";
    case Engine::PostgreSQL:
        return "PostgreSQL";
    default:
        return "MariaDB";
    }
}

QVariant null() {
    return QVariant();
}

// id, nom, naiss, poids, photo, note
std::vector<QVariantList> sampleRows(int count) {
    // Texts that a bulk format could mistake for its own syntax: a tab and a line break are
    // separators in COPY's text format, "\N" is its NULL, and the empty string must not turn into
    // NULL.
    static const QStringList noms = {"O'Brien",         "Lefèvre",     "Œillet", "tab\there",
                                     "ligne\nsuivante", "anti\\slash", "\\N",    ""};
    // The NULLs come at periods of 7, 5, 4 and 3 rows, so they fall in changing combinations of
    // columns: row 3 has no nom, row 2 neither naiss nor photo. The length 5 given for the bytes
    // is needed because the first of them is zero, where a C string would end.
    std::vector<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i + 1, i % 7 == 3 ? null() : QVariant(noms[i % noms.size()]),
                        i % 5 == 2 ? null() : QVariant(QDate(1901, 1, 1).addDays(i * 97)),
                        i % 4 == 1 ? null() : QVariant(i * 1.25),
                        i % 3 ? null() : QVariant(QByteArray("\x00\x01\\ \xff", 5)),
                        QVariant(QStringLiteral("Çà et là %1").arg(i))});
    return rows;
}

// Two tables of the same shape let runs one by one serve as the reference for the batch. The
// connection is declared after the directory, so it is destroyed before the SQLite file's
// directory is removed.
class AdoBatch : public ::testing::TestWithParam<Engine> {
protected:
    // False means that the server has no settings, which cannot happen for SQLite; a failure to
    // connect is thrown, not returned.
    bool open() {
        switch (GetParam()) {
        case Engine::SQLite:
            Connection::createSqliteDatabase(dir.path() + "/b.db");
            cnx.setConnectionString("Provider=SQLite;Data Source=" + dir.path() + "/b.db");
            cnx.open();
            break;
        case Engine::PostgreSQL: {
            auto s = kalmora::test::postgresSettings();
            if (!s)
                return false;
            const auto db = kalmora::test::createPostgresDatabase(*s);
            cnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            cnx.open(db.user, db.password);
            break;
        }
        case Engine::MariaDB: {
            auto s = kalmora::test::mariadbSettings();
            if (!s)
                return false;
            const auto db = kalmora::test::createMariadbDatabase(*s);
            // The roles are swapped compared with the PostgreSQL string: here Data Source is the
            // database and Location the host.
            cnx.setConnectionString(QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                                        .arg(db.database, db.host)
                                        .arg(db.port));
            cnx.open(db.user, db.password);
            break;
        }
        }
        // PostgreSQL has neither a DOUBLE nor a BLOB type, hence its own names for both.
        const QString real = GetParam() == Engine::PostgreSQL ? "DOUBLE PRECISION" : "DOUBLE";
        const QString bytes = GetParam() == Engine::PostgreSQL ? "BYTEA"
                              : GetParam() == Engine::MariaDB  ? "BLOB"
                                                               : "BLOB";
        for (const char* t : {"un_par_un", "en_lot"})
            cnx.execute(QString("CREATE TABLE %1 (id INTEGER PRIMARY KEY, nom VARCHAR(60), "
                                "naiss DATE, poids %2, photo %3, note VARCHAR(60))")
                            .arg(t, real, bytes));
        return true;
    }

    // Sets every place, NULLs included, because one Query serves all the rows and a place left out
    // could keep the value of the row before.
    void bind(Query& q, const QVariantList& row) {
        for (int i = 0; i < row.size(); ++i) {
            if (row[i].isValid())
                q.parameters().at(i).setValue(row[i]);
            else
                q.parameters().at(i).setNull();
        }
    }

    // The error of the first failing run, empty when none failed.
    QString oneByOne(const QString& sql, const std::vector<QVariantList>& rows) {
        Query q(cnx);
        q.setSql(sql);
        try {
            for (const QVariantList& r : rows) {
                bind(q, r);
                q.execSql();
            }
        } catch (const Error& e) {
            // Returned as text so that the caller can compare it with the batch's error. The loop
            // has stopped, so no later row is tried.
            return e.message();
        }
        return {};
    }

    // The counterpart of oneByOne, with the same result convention. Each addBatch() queues the
    // values bound at that moment, so bind() can then overwrite them for the next row.
    QString inOneBatch(const QString& sql, const std::vector<QVariantList>& rows) {
        Query q(cnx);
        q.setSql(sql);
        for (const QVariantList& r : rows) {
            bind(q, r);
            q.addBatch();
        }
        // Only the execution is covered: an error while queueing would escape and fail the test
        // rather than pass for an error of the batch.
        try {
            EXPECT_EQ(q.execBatch(), int(rows.size()));
        } catch (const Error& e) {
            // A failed batch must leave nothing queued, or its rows would run again with the next
            // one.
            EXPECT_EQ(q.batchSize(), 0);
            return e.message();
        }
        return {};
    }

    std::vector<QVariantList> read(const QString& table) {
        Query q(cnx);
        // Sorted by key, since the tables are compared row by row and SQL promises no order
        // without it.
        q.setSql("SELECT id, nom, naiss, poids, photo, note FROM " + table + " ORDER BY id");
        q.open();
        std::vector<QVariantList> rows;
        for (; !q.eof(); q.next()) {
            QVariantList r;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.field(i).value();
                // NULL gets a text of its own, so that it does not compare equal to an empty
                // string.
                r << (v.isNull() ? QString("<NULL>") : v.toString());
            }
            rows.push_back(r);
        }
        return rows;
    }

    // Throws when PostgreSQL has aborted the transaction, which the failing-row test uses to
    // detect that state.
    int count(const QString& table) {
        Query q(cnx);
        q.setSql("SELECT COUNT(*) FROM " + table);
        q.open();
        return q.field(0).value().toInt();
    }

    // Without the column list the table's own order decides, so the parameters stand in the order
    // of the CREATE TABLE.
    QString insert(const QString& table, bool columns = true) {
        return "INSERT INTO " + table +
               (columns ? QString(" (id, nom, naiss, poids, photo, note)") : QString()) +
               " VALUES (:pId, :pNom, :pNaiss, :pPoids, :pPhoto, :pNote)";
    }

    QTemporaryDir dir;
    Connection cnx;
};

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in,
// which has to be the test itself.
#define OPEN_OR_SKIP()                                                                             \
    if (!open()) {                                                                                 \
        if (kalmora::test::underCi())                                                              \
            FAIL() << "server missing under CI";                                                   \
        GTEST_SKIP() << "server not started (run scripts/test)";                                   \
    }

} // namespace

TEST_P(AdoBatch, GivesTheRowsOfRunsOneByOne) {
    OPEN_OR_SKIP();
    // Reals keep PostgreSQL off its COPY path; without them the rows go by COPY.
    for (const bool reals : {true, false}) {
        std::vector<QVariantList> rows = sampleRows(700); // two statements' worth
        // Place 3 is poids; an invalid value there is bound as NULL.
        if (!reals)
            for (QVariantList& r : rows)
                r[3] = QVariant();
        for (const bool inTransaction : {false, true}) {
            for (const bool columns : {true, false}) {
                SCOPED_TRACE(testing::Message() << "reals " << reals << " transaction "
                                                << inTransaction << " columns " << columns);
                // The same two tables serve all eight combinations, and ids left from the previous
                // one would break the primary key.
                cnx.execute("DELETE FROM un_par_un");
                cnx.execute("DELETE FROM en_lot");
                if (inTransaction)
                    cnx.beginTrans();
                EXPECT_EQ(oneByOne(insert("un_par_un", columns), rows), QString());
                EXPECT_EQ(inOneBatch(insert("en_lot", columns), rows), QString());
                if (inTransaction)
                    cnx.commitTrans();
                const auto expected = read("un_par_un");
                // Checked first, so that two empty or equally short tables cannot pass as a match.
                ASSERT_EQ(expected.size(), rows.size());
                EXPECT_EQ(read("en_lot"), expected);
            }
        }
    }
    // A transaction opened by text is the caller's: the batch neither commits nor ends it.
    cnx.execute("DELETE FROM en_lot");
    // Opened through execute() and not beginTrans(), so the batch has to respect a transaction
    // that was not begun by the connection's own method.
    cnx.execute(GetParam() == Engine::MariaDB ? "START TRANSACTION" : "BEGIN");
    EXPECT_EQ(inOneBatch(insert("en_lot"), sampleRows(700)), QString());
    cnx.execute("ROLLBACK");
    // Any row still there would mean that the batch had committed before the ROLLBACK.
    EXPECT_EQ(count("en_lot"), 0);
    // A text whose row is not places alone keeps its meaning run by run.
    const QString literal = "INSERT INTO en_lot (id, nom, note) VALUES (:pId, 'O''Brien', :pNote)";
    cnx.execute("DELETE FROM en_lot");
    Query q(cnx);
    q.setSql(literal);
    for (int i = 1; i <= 3; ++i) {
        // The quoted name is a constant, so the text has two places only: 0 is :pId and 1 is
        // :pNote.
        q.parameters().at(0).setValue(i);
        q.parameters().at(1).setValue(QString("n%1").arg(i));
        q.addBatch();
    }
    EXPECT_EQ(q.execBatch(), 3);
    EXPECT_EQ(count("en_lot"), 3);
}

TEST_P(AdoBatch, FailingRowGivesTheSameErrorAndTransaction) {
    OPEN_OR_SKIP();
    // Row 700 repeats the key of row 5: the rows before it are written, none after.
    std::vector<QVariantList> rows = sampleRows(1000);
    // Index 699 is row 700, whose id would have been 700. Ids 1 to 699 go in first, then 5
    // collides with the row at index 4.
    rows[699][0] = 5;
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "without a transaction");
        struct Outcome {
            QString error;
            // Stays -1 when the count is refused, so two aborted outcomes still compare equal.
            int rows = -1;
            bool aborted = false; // PostgreSQL refuses everything until the rollback
            std::vector<QVariantList> kept;
        };
        // Both ways on the same table, so that the errors name the same one.
        auto run = [&](bool batch) {
            Outcome o;
            // Done before the transaction begins, so the rollback below does not bring the old
            // rows back.
            cnx.execute("DELETE FROM en_lot");
            if (inTransaction)
                cnx.beginTrans();
            o.error = batch ? inOneBatch(insert("en_lot"), rows) : oneByOne(insert("en_lot"), rows);
            try {
                // Counted before the rollback, to see the state the failure left inside the
                // transaction.
                o.rows = count("en_lot");
            } catch (const Error&) {
                o.aborted = true;
            }
            // Must come before the read: an aborted PostgreSQL transaction would refuse it.
            if (inTransaction)
                cnx.rollbackTrans();
            o.kept = read("en_lot");
            return o;
        };
        const Outcome expected = run(false);
        const Outcome got = run(true);
        EXPECT_FALSE(expected.error.isEmpty());
        EXPECT_EQ(got.error, expected.error);
        EXPECT_EQ(got.aborted, expected.aborted);
        EXPECT_EQ(got.rows, expected.rows);
        if (!expected.aborted)
            EXPECT_EQ(expected.rows, 699);
        // In a transaction the rollback removes everything; without one, the 699 rows before the
        // failure stay, and the batch must keep them too.
        EXPECT_EQ(got.kept.size(), inTransaction ? 0u : 699u);
        EXPECT_EQ(got.kept, expected.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AdoBatch,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                         engineName);

// A text can be repeated for several rows only if it has one VALUES row made of bare places, with
// nothing after it but a semicolon. Anything else gives an empty head and 0 places.
TEST(AdoMultiRowInsert, OnlyRowsOfPlacesAreSplit) {
    struct Case {
        const char* sql;
        const char* head; // empty: left as it is
        int places;
    };
    // The second case gives a head without its leading spaces but with its letter case kept; in
    // the third, the quoted "values" is a column name, not the keyword. A question mark inside a
    // string is no place.
    const Case cases[] = {
        {"INSERT INTO t (a, b) VALUES (?, ?)", "INSERT INTO t (a, b)", 2},
        {"  insert into \"T\" values (?,?,?);", "insert into \"T\"", 3},
        {"INSERT INTO t (a, \"values\") VALUES (?, ?)", "INSERT INTO t (a, \"values\")", 2},
        {"INSERT INTO t (a) VALUES ('?')", "", 0},
        {"INSERT INTO t (a, b) VALUES (?, 'x')", "", 0},
        {"INSERT INTO t (a) VALUES ((SELECT MAX(a) + 1 FROM t))", "", 0},
        {"INSERT INTO t (a) VALUES (?) RETURNING a", "", 0},
        {"INSERT INTO t (a) VALUES (?) ON CONFLICT DO NOTHING", "", 0},
        {"INSERT INTO t (a) VALUES (?), (?)", "", 0},
        {"INSERT INTO t (a) SELECT a FROM u WHERE b = ?", "", 0},
        {"UPDATE t SET a = ?", "", 0},
    };
    for (const Case& c : cases) {
        const detail::MultiRowInsert m = detail::multiRowInsert(QString::fromUtf8(c.sql));
        EXPECT_EQ(m.head, QString::fromUtf8(c.head)) << c.sql;
        EXPECT_EQ(m.places, c.places) << c.sql;
    }
    const detail::MultiRowInsert m = detail::multiRowInsert("INSERT INTO t (a, b) VALUES (?, ?)");
    // Three rows of two places make six, the head and one VALUES being shared.
    EXPECT_EQ(m.text(3), "INSERT INTO t (a, b) VALUES (?,?),(?,?),(?,?)");
}
