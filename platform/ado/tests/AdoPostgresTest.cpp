// Statements run row after row on a PostgreSQL server: values of every kind, rows whose values
// the driver sends itself mixed with the others, failures, and transactions.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "KalmoraTestSupport.h"

#include <QSqlDatabase>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace ado;
using ::testing::HasSubstr;

namespace {

// The user and password are left out of the string: open() below hands them to Connection::open
// separately. Host and database are filled in by one arg() call and the port by a second, which
// takes the marker still left, %3.
QString pgString(const kalmora::test::ServerSettings& s) {
    return QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(s.host, s.database)
        .arg(s.port);
}

// Gives the first column of the first row, or an invalid QVariant when no row comes back. An
// invalid variant turns into 0, an empty text or a null date, so a missing row and a count of 0
// look alike to a caller that uses toInt(). The query lives only for the call, so nothing has to
// be closed by the tests.
QVariant cell(Connection& cnx, const QString& sql) {
    Query q(cnx);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// Seven named places, in the order setRow fills them. The eighth column gets a literal holding
// both a question mark and a colon word: neither may be taken for a place, or the parameter count
// would no longer be 7 and the stored note would change.
const QString kInsert =
    "INSERT INTO defunt (id, nom, naiss, quand, poids, photo, vivant, note) VALUES "
    "(:pId, :pNom, :pNaiss, :pQuand, :pPoids, :pPhoto, :pVivant, 'Qui? :pas')";

// Fills the parameters by position. An invalid QVariant becomes an explicit null, which matters
// because the same query runs row after row and would otherwise keep the value of the row before.
// A variant holding a null QString is still valid, so it goes through setValue. A list shorter
// than the parameters leaves the last ones as they were.
void setRow(Query& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isValid())
            q.parameters().at(i).setValue(values[i]);
        else
            q.parameters().at(i).setNull();
    }
}

// Each test gets its own fixture object, hence its own connection. A test first runs
// KALMORA_REQUIRE_POSTGRES, which introduces the server settings under the given name, then calls
// open() with them before it touches cnx.
class AdoPostgres : public ::testing::Test {
protected:
    // Connects with the settings createPostgresDatabase returns, not with those passed in. The
    // primary key on id is what the tests use to provoke failures; the other columns accept nulls,
    // so a row may give just an id and a name.
    void open(const kalmora::test::ServerSettings& server) {
        const auto db = kalmora::test::createPostgresDatabase(server);
        cnx.setConnectionString(pgString(db));
        cnx.open(db.user, db.password);
        cnx.execute("CREATE TABLE defunt (id INTEGER PRIMARY KEY, nom VARCHAR(60), naiss DATE, "
                    "quand TIMESTAMP, poids DOUBLE PRECISION, photo BYTEA, vivant BOOLEAN, "
                    "note TEXT)");
    }
    Connection cnx;
};

} // namespace

// Schema, table and column of each row, as read by the query.
QStringList columnRows(Query& q) {
    // The rows keep the order they were read in, and callers compare whole lists, so a different
    // column order counts as a difference. The query is closed at the end and must be opened again
    // before another read.
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName("TABLE_SCHEMA").asString() + "." +
                    q.fieldByName("TABLE_NAME").asString() + "." +
                    q.fieldByName("COLUMN_NAME").asString();
    q.close();
    return rows;
}

// The same question is put to the server twice, once through the Columns rowset of openSchema and
// once through the statement postgresColumnNames builds, and both must give the same rows in the
// same order.
TEST_F(AdoPostgres, ColumnNamesFromTheCatalogueAreTheColumnsRowsets) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    // Objects on which two catalogue readings could disagree: names differing only by case (quoted
    // "T2" keeps its capital), a dropped column, a view, an index and a sequence, a partitioned
    // table with its partition, a second schema holding a table of the same name, and a temporary
    // table, which PostgreSQL keeps in a schema of its own.
    for (const char* sql :
         {"CREATE TABLE \"T2\" (\"A\" INTEGER, \"b\" TEXT)", "CREATE TABLE t2 (z INTEGER, a INTEGER)",
          "CREATE TABLE gone (a INTEGER, b INTEGER, c INTEGER)", "ALTER TABLE gone DROP COLUMN b",
          "CREATE VIEW v_t2 AS SELECT z FROM t2", "CREATE INDEX i_t2 ON t2 (z)",
          "CREATE SEQUENCE s_t2", "CREATE TABLE part (k INTEGER) PARTITION BY RANGE (k)",
          "CREATE TABLE part_1 PARTITION OF part FOR VALUES FROM (0) TO (10)",
          "CREATE SCHEMA autre", "CREATE TABLE autre.t2 (y INTEGER)",
          "CREATE TEMPORARY TABLE brouillon (w INTEGER)"})
        cnx.execute(sql);
    // Pairs of schema and tables. An empty table list means no filter on tables. "autre" is also
    // asked for T2, which exists only in public, and "nulle" is a schema that was never created.
    const std::pair<QString, QStringList> cases[] = {
        {"public", {}}, {"public", {"T2", "t2"}}, {"", {"t2"}}, {"autre", {"t2", "T2"}},
        {"public", {"v_t2", "gone", "part", "i_t2", "s_t2"}}, {"", {}}, {"nulle", {"t2"}}};
    for (const auto& [schema, tables] : cases) {
        Query rowset(cnx);
        openSchema(rowset, SchemaKind::Columns, {QString(), schema});
        // The rowset is asked for the whole schema and filtered here. The table is the second part
        // of schema.table.column, which works because no name in this test contains a dot. The
        // comparison respects case, so T2 and t2 stay apart.
        QStringList expected;
        for (const QString& row : columnRows(rowset))
            if (tables.isEmpty() || tables.contains(row.section('.', 1, 1)))
                expected << row;
        Query names(cnx);
        openStatement(names, postgresColumnNames(schema, tables));
        EXPECT_EQ(columnRows(names), expected) << schema.toStdString() << " "
                                               << tables.join(",").toStdString();
        // Two empty lists would compare equal and prove nothing, so every case must find at least
        // one column, except the schema that does not exist.
        EXPECT_FALSE(expected.isEmpty() && schema != "nulle") << schema.toStdString();
    }
}

// One Query, its text set once, runs five rows whose values change in type and nullness from row
// to row, so a value or type left over from an earlier run would show in what is read back.
TEST_F(AdoPostgres, EveryRunBindsItsOwnValues) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    Query q(cnx);
    q.setSql(kInsert);
    ASSERT_EQ(q.parameters().count(), 7);
    // The length is given because the first byte is zero: without it the constructor would stop
    // there and make an empty array. The backslash, the quote and the byte 0xff check that binary
    // data is neither escaped wrongly nor decoded as text.
    const QByteArray bytes("\x00\\'\xff", 4);
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
    // Row 2 has a null string and nulls after a full row; row 3 has an empty string and empty
    // bytes, which must stay distinct from null. Rows 4 and 5 give the same dates and photo, but 3
    // and 2.5 as poids: a fractional number makes the driver send the row, so the pair compares
    // the two ways of sending. Row 4 also puts an integer in a text column and a midnight
    // date-time in a DATE column.
    const QList<QVariantList> rows = {
        {1, QString("O'Brien \\ é"), QDate(1921, 3, 4), QVariant(), 72.5, bytes, true},
        {2, QString(), QVariant(), QVariant(), QVariant(), QVariant(), false},
        {3, QString(""), QDate(1950, 1, 1), when, -1.25, QByteArray(""), QVariant()},
        {4, qint64(5), QDateTime(QDate(1930, 5, 6), QTime(0, 0)), when, 3, bytes, true},
        {5, QString("x"), QDateTime(QDate(1930, 5, 6), QTime(0, 0)), when, 2.5, bytes, true},
    };
    for (const QVariantList& r : rows) {
        setRow(q, r);
        EXPECT_EQ(q.execSql(), 1);
    }
    EXPECT_EQ(cell(cnx, "SELECT nom FROM defunt WHERE id = 1").toString(), "O'Brien \\ é");
    EXPECT_EQ(cell(cnx, "SELECT naiss FROM defunt WHERE id = 1").toDate(), QDate(1921, 3, 4));
    EXPECT_EQ(cell(cnx, "SELECT photo FROM defunt WHERE id = 4").toByteArray(), bytes);
    // Checked on the server rather than by reading the values back, so a null string stored as an
    // empty text would be caught. The false must not have become null either.
    EXPECT_EQ(cell(cnx, "SELECT count(*) FROM defunt WHERE id = 2 AND nom IS NULL AND naiss IS "
                        "NULL AND photo IS NULL AND vivant = false")
                  .toInt(),
              1);
    // In PostgreSQL an empty text is not null and nom = '' is not true for a null, so the count is
    // 1 only if both empty values were stored as such.
    EXPECT_EQ(
        cell(cnx, "SELECT count(*) FROM defunt WHERE id = 3 AND nom = '' AND photo = ''").toInt(),
        1);
    // Date-times keep the day and hour given, whichever way the row went.
    for (int id : {3, 4, 5})
        EXPECT_EQ(cell(cnx, QString("SELECT quand FROM defunt WHERE id = %1").arg(id)).toDateTime(),
                  when)
            << id;
    for (int id : {4, 5})
        EXPECT_EQ(cell(cnx, QString("SELECT naiss FROM defunt WHERE id = %1").arg(id)).toDate(),
                  QDate(1930, 5, 6))
            << id;
    // The integer 5 bound to the VARCHAR column is stored as its digits.
    EXPECT_EQ(cell(cnx, "SELECT nom FROM defunt WHERE id = 4").toString(), "5");
    EXPECT_DOUBLE_EQ(cell(cnx, "SELECT poids FROM defunt WHERE id = 4").toDouble(), 3.0);
    EXPECT_EQ(cell(cnx, "SELECT note FROM defunt WHERE id = 4").toString(), "Qui? :pas");
}

TEST_F(AdoPostgres, FailuresReadTheSameOnEveryPathAndTheStatementGoesOn) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    Query q(cnx);
    q.setSql(kInsert);
    setRow(q, {1, QString("A"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    q.execSql();
    // Runs the query again with whatever parameters it holds now and gives the error message, or
    // an empty string if it went through. An unexpected success therefore fails the check on the
    // error code below.
    auto failure = [&] {
        try {
            q.execSql();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    const QString plain = failure(); // same key again
    setRow(q, {1, QString("A"), QVariant(), QVariant(), 1.5, QVariant(),
               QVariant()}); // a fractional number: the driver sends the row
    const QString viaDriver = failure();
    // 23505 is the SQLSTATE for a unique violation. Checking it on one message is enough, since
    // the next line requires the other message to be identical.
    EXPECT_TRUE(plain.contains("(23505)")) << plain.toStdString();
    EXPECT_EQ(plain, viaDriver);
    // No transaction is open, so the two failures leave nothing to roll back, and the same Query
    // must accept a new key straight away.
    setRow(q, {2, QString("B"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    EXPECT_EQ(q.execSql(), 1);
}

TEST_F(AdoPostgres, StatementsLastAcrossTransactions) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    Query q(cnx);
    q.setSql(kInsert);
    // The keys are round * 10 + i: 0 to 4, 10 to 14 and 20 to 24. Round 1 is rolled back, so 10 of
    // the 15 rows stay and none between 10 and 19.
    for (int round = 0; round < 3; ++round) {
        cnx.beginTrans();
        for (int i = 0; i < 5; ++i) {
            setRow(q, {round * 10 + i, QString("N%1").arg(i), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant()});
            q.execSql();
        }
        if (round == 1)
            cnx.rollbackTrans();
        else
            cnx.commitTrans();
    }
    EXPECT_EQ(cell(cnx, "SELECT count(*) FROM defunt").toInt(), 10);
    EXPECT_EQ(cell(cnx, "SELECT count(*) FROM defunt WHERE id BETWEEN 10 AND 19").toInt(), 0);
    // A failed transaction: its statements are refused until the rollback, then run again.
    cnx.beginTrans();
    // Key 0 was committed in round 0, so this insert fails and PostgreSQL marks the transaction as
    // aborted.
    setRow(q, {0, QString("dup"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    EXPECT_THROW(q.execSql(), Error);
    // Key 50 is free: this run is refused only because the transaction is already aborted.
    setRow(q, {50, QString("x"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    EXPECT_THROW(q.execSql(), Error);
    cnx.rollbackTrans();
    // The query still holds the row for key 50, so the very run that was refused now succeeds,
    // outside any transaction.
    EXPECT_EQ(q.execSql(), 1);
    EXPECT_EQ(cell(cnx, "SELECT nom FROM defunt WHERE id = 50").toString(), "x");
}

TEST_F(AdoPostgres, SelectReadsRowsAsOpenDoesAndRowsMayRunStatements) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    cnx.execute("INSERT INTO defunt (id, nom, naiss, poids, vivant) VALUES "
                "(1, 'Dupré', '1921-03-04', 72.5, true), (2, NULL, NULL, NULL, NULL)");
    Query q(cnx);
    q.setSql("SELECT id, nom, naiss, poids, vivant FROM defunt WHERE id IN (:a, :b) ORDER BY id");
    q.parameters().at(0).setValue(1);
    // The second key is given as text although the column is an integer; selectPrepared below gets
    // the same mix of types.
    q.parameters().at(1).setValue(QString("2"));
    q.open();
    std::vector<QVariantList> expected;
    for (; !q.eof(); q.next()) {
        QVariantList r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r << q.field(i).value();
        expected.push_back(r);
    }
    const QString sql =
        "SELECT id, nom, naiss, poids, vivant FROM defunt WHERE id IN (?, ?) ORDER BY id";
    // The second run repeats the same text, so a statement kept from the first must give the same
    // rows.
    for (int run = 0; run < 2; ++run) {
        std::vector<QVariantList> got;
        cnx.selectPrepared(sql, {1, QString("2")}, {}, [&](const QVariantList& r) {
            // Query fields give an invalid QVariant for a null, while the rows handed over here
            // may carry typed nulls; without this step the second row would compare as different.
            QVariantList plain; // nulls as the query's fields give them
            for (const QVariant& v : r)
                plain << (v.isNull() ? QVariant() : v);
            got.push_back(plain);
            // The same text while its rows are read.
            int inner = 0;
            // Both places get the id of the current row, so IN (1, 1) or IN (2, 2) matches exactly
            // one row. The outer read must go on undisturbed, which the comparison with expected
            // shows once it has ended.
            cnx.selectPrepared(sql, {r[0], r[0]}, {"NOM"}, [&](const QVariantList&) { ++inner; });
            EXPECT_EQ(inner, 1);
        });
        EXPECT_EQ(got, expected);
    }
}

TEST_F(AdoPostgres, SelectOfEveryColumnKindReadsAsOpenDoes) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    cnx.execute(
        "CREATE TABLE carto (cle NUMERIC(10), id VARCHAR(20), occ NUMERIC(1), surf NUMERIC(8,2), "
        "n SMALLINT, big BIGINT, f REAL, ok BOOLEAN, code CHAR(3), t TEXT, d DATE)");
    // Row 1 has a number beyond 32 bits (9000000000) and a CHAR(3) given two characters, which the
    // server pads with a blank. Row 2 is null but for its key. Row 3 has negative numbers, a
    // doubled quote, NaN and an empty text.
    cnx.execute("INSERT INTO carto VALUES (1, 'A-1', 3, 12.5, 7, 9000000000, 0.25, false, 'ab', "
                "'é', '2020-01-02'), "
                "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                "(3, 'A''3', 0, -0.01, -2, -1, 'NaN', true, 'xyz', '', NULL)");
    // Statements of the map's kinds (numbers, texts) and others (64-bit integers, dates).
    for (const char* columns :
         {"cle, id, occ, surf, n, f, ok, code, t", "cle, big", "cle, d", "*"}) {
        SCOPED_TRACE(columns);
        const QString named =
            QString("SELECT %1 FROM carto WHERE cle IN (:a, :b, :c) ORDER BY cle").arg(columns);
        Query q(cnx);
        q.setSql(named);
        q.parameters().at(0).setValue(1);
        q.parameters().at(1).setValue(QString("2"));
        q.parameters().at(2).setValue(3);
        q.open();
        std::vector<QVariantList> expected;
        for (; !q.eof(); q.next()) {
            QVariantList r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r << q.field(i).value();
            expected.push_back(r);
        }
        const QString sql =
            QString("SELECT %1 FROM carto WHERE cle IN (?, ?, ?) ORDER BY cle").arg(columns);
        for (int run = 0; run < 2; ++run) {
            std::vector<QVariantList> got;
            cnx.selectPrepared(sql, {1, QString("2"), 3}, {}, [&](const QVariantList& r) {
                QVariantList plain;
                for (const QVariant& v : r)
                    plain << (v.isNull() ? QVariant() : v);
                got.push_back(plain);
            });
            // Stops here on a mismatch, because the loop below indexes both lists with the same
            // row number.
            ASSERT_EQ(got.size(), expected.size());
            for (size_t y = 0; y < got.size(); ++y)
                for (qsizetype c = 0; c < got[y].size(); ++c) {
                    SCOPED_TRACE(QString("row %1 column %2").arg(y).arg(c).toStdString());
                    // The text alone would not tell an integer 3 from a double 3, so the type is
                    // compared as well.
                    EXPECT_STREQ(got[y][c].typeName(), expected[y][c].typeName());
                    // NaN is not equal to itself: compared as text.
                    EXPECT_EQ(got[y][c].toString(), expected[y][c].toString());
                }
        }
    }
}

// The driver's session closed, or opened anew, under statements prepared on the engine: they
// neither touch the freed session nor run on the new one under an unknown name.
TEST_F(AdoPostgres, StatementsOutliveASessionClosedUnderThem) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    const QString insert = "INSERT INTO defunt (id, nom) VALUES (?, ?)";
    EXPECT_EQ(cnx.executePrepared(insert, {1, QString("Martin")}), 1);
    // A QSqlDatabase is a handle, and its copies share one connection. Closing it here closes the
    // session under cnx without cnx being told.
    QSqlDatabase db = cnx.database();
    db.close();
    ASSERT_TRUE(db.open());
    // Prepared statements belong to a session in PostgreSQL, so the one made for the first insert
    // is gone. The same text has to be prepared again on the new session.
    EXPECT_EQ(cnx.executePrepared(insert, {2, QString("Durand")}), 1);
    EXPECT_EQ(cell(cnx, "SELECT count(*) FROM defunt").toInt(), 2);
    db.close();
    cnx.close(); // frees the kept statements with the session already gone
    EXPECT_FALSE(cnx.isOpen());
}

TEST_F(AdoPostgres, StatementsStayPreparedOverCommitsRollbacksAndFollowTheSession) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    Query ins(cnx), sel(cnx), row(cnx);
    ins.setSql("INSERT INTO defunt (id, nom) VALUES (:id, :nom)");
    sel.setSql("SELECT count(*) AS n, max(nom) AS nom FROM defunt WHERE id >= :lo");
    row.setSql("SELECT * FROM defunt WHERE id = :id");
    // pg_prepared_statements lists what the current session holds. The names are sorted so that
    // two readings can be compared as strings, and coalesce gives an empty text instead of null
    // when there are none.
    const QString names = "SELECT coalesce(string_agg(name, ',' ORDER BY name), '') FROM "
                          "pg_prepared_statements";
    QString first;
    // Even rounds commit and odd rounds roll back, so keys 0, 2 and 4 stay at the end.
    for (int round = 0; round < 6; ++round) {
        cnx.beginTrans();
        ins.parameters().at(0).setValue(round);
        ins.parameters().at(1).setValue(QString("N%1").arg(round));
        EXPECT_EQ(ins.execSql(), 1);
        sel.parameters().at(0).setValue(0);
        sel.open();
        // The rows seen are the committed even keys before this round plus the one just inserted.
        // Round 3 sees 0, 2 and 3: (3 + 1) / 2 + 1 = 3. Round 4 sees 0, 2 and 4: 5 / 2 + 1 = 3, by
        // integer division.
        EXPECT_EQ(sel.fieldByName("n").value().toInt(), (round + 1) / 2 + 1) << round;
        if (round == 1) {
            // A text first prepared in a transaction that is rolled back stays usable.
            row.parameters().at(0).setValue(round);
            row.open();
            EXPECT_EQ(row.recordCount(), 1);
        }
        if (round % 2)
            cnx.rollbackTrans();
        else
            cnx.commitTrans();
        // Taken after the rollback of round 1, when all three texts have run at least once; four
        // more rounds follow before the list is read again.
        if (round == 1)
            first = cell(cnx, names).toString();
    }
    // The same statements all along: none dropped and prepared again.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(cell(cnx, names).toString(), first);

    // A column added: a statement kept from before reads the new columns.
    cnx.execute("ALTER TABLE defunt ADD COLUMN extra INTEGER");
    // PostgreSQL refuses to run a prepared SELECT * once its result columns have changed, so the
    // kept statement cannot simply be run again. Key 0 was committed in round 0, so there is a row
    // to read.
    row.parameters().at(0).setValue(0);
    row.open();
    EXPECT_TRUE(row.hasField("extra"));

    // The driver's session closed and opened under the kept statements: prepared again there.
    QSqlDatabase db = cnx.database();
    db.close();
    ASSERT_TRUE(db.open());
    // Of the committed keys 0, 2 and 4, only 4 is at least 4, hence one row named N4.
    sel.parameters().at(0).setValue(4);
    sel.open();
    EXPECT_EQ(sel.fieldByName("n").value().toInt(), 1);
    EXPECT_EQ(sel.fieldByName("nom").value().toString(), "N4");
    // Only the key is set: the name is still N5 from the last round, since parameters keep their
    // values when the session changes.
    ins.parameters().at(0).setValue(9);
    EXPECT_EQ(ins.execSql(), 1);
}

// A release told later goes out before whatever follows it, or with the next savepoint.
TEST_F(AdoPostgres, ASavepointReleasedLaterIsGoneBeforeTheNextStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    const QString count = "SELECT COUNT(*) FROM defunt";
    const QString insert = "INSERT INTO defunt (id, nom) VALUES (?, 'A')";
    cnx.beginTrans();
    cnx.execute("SAVEPOINT s");
    cnx.executePrepared(insert, {1});
    cnx.releaseSavepointLater("s");
    cnx.execute("SAVEPOINT s"); // with the release
    // The key is already taken by the row inserted under the first savepoint. The error aborts the
    // transaction until the rollback to s.
    EXPECT_THROW(cnx.executePrepared(insert, {1}), Error);
    // This s is the second one, set after row 1 was inserted, so the row survives. Going back to
    // the first s would have removed it.
    cnx.execute("ROLLBACK TO SAVEPOINT s");
    cnx.releaseSavepointLater("s");
    EXPECT_EQ(cell(cnx, count).toInt(), 1); // the failure undid only its own statement
    cnx.execute("SAVEPOINT t");
    cnx.executePrepared(insert, {2});
    cnx.releaseSavepointLater("t");
    EXPECT_THROW(cnx.execute("ROLLBACK TO SAVEPOINT t"), Error); // released already
    // The refused rollback to t has aborted the transaction, so it can only be given up as a
    // whole: rows 1 and 2 both go and the count returns to 0.
    cnx.rollbackTrans();
    EXPECT_EQ(cell(cnx, count).toInt(), 0);
    cnx.beginTrans();
    cnx.execute("SAVEPOINT u");
    cnx.executePrepared(insert, {3});
    cnx.releaseSavepointLater("u");
    // The release is still waiting when the commit comes. Row 3 must be kept all the same.
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, count).toInt(), 1);
    // A release that cannot be made fails the savepoint sent with it.
    cnx.beginTrans();
    // No error is expected at this call: inside a transaction the release is only noted, and its
    // failure comes out of the next statement.
    cnx.releaseSavepointLater("missing");
    EXPECT_THROW(cnx.execute("SAVEPOINT v"), Error);
    cnx.rollbackTrans();
    // Outside a transaction the release is made at once.
    EXPECT_THROW(cnx.releaseSavepointLater("w"), Error);
}

// A statement's savepoint goes with the statement: a failure undoes that statement only, with
// the engine's own text, and what ran before it under its own savepoint stays, also when the
// failing text is refused before it ever ran (kept prepared or not).
TEST_F(AdoPostgres, AStatementSavepointSentWithItsStatementUndoesThatStatementOnly) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    const QString count = "SELECT COUNT(*) FROM defunt";
    const QString insert = "INSERT INTO defunt (id, nom) VALUES (?, 'A')";
    // Runs one statement between the beginning and the end of a savepoint and gives the error
    // message, or an empty string on success. Both paths must end the savepoint: with false the
    // statement is undone, which is what lets the transaction go on after a failure.
    auto guarded = [&](const QString& sql, const QVariantList& values) {
        cnx.beginStatementSavepoint("maj_statement");
        bool ok = true;
        try {
            cnx.executePrepared(sql, values);
        } catch (const Error& e) {
            ok = false;
            cnx.endStatementSavepoint(false);
            return e.message();
        }
        cnx.endStatementSavepoint(ok);
        return QString();
    };
    cnx.beginTrans();
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(guarded(insert, {id}), QString());
    // Three different failures in a row: a key already present, a table that does not exist, so
    // the text cannot even be prepared, and an update that moves row 2 onto key 1.
    EXPECT_THAT(guarded(insert, {3}).toStdString(), HasSubstr("duplicate key"));
    EXPECT_THAT(guarded("INSERT INTO missing_table VALUES (?)", {1}).toStdString(),
                HasSubstr("missing_table"));
    EXPECT_THAT(guarded("UPDATE defunt SET id = 1 WHERE id = ?", {2}).toStdString(),
                HasSubstr("duplicate key"));
    // Works only if each of the three failures was undone; otherwise the transaction would be
    // aborted and would refuse it. With rows 1 to 5 it makes the 6 counted after the commit.
    EXPECT_EQ(guarded(insert, {6}), QString());
    EXPECT_FALSE(cnx.transactionAborted());
    // Nothing sent under a savepoint: nothing undone, nothing left open.
    cnx.beginStatementSavepoint("maj_statement");
    cnx.endStatementSavepoint(false);
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, count).toInt(), 6);
}

// Texts built for one row each (keys written into them) run unprepared with the savepoint
// waiting: their rows are counted, a failure undoes that text alone with the engine's words,
// none is left prepared on the session; a text that comes back is prepared and kept.
TEST_F(AdoPostgres, ATextRunOnceIsNotPreparedAndOneThatComesBackIs) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    // Counts the session's prepared statements by the prefix of their names, leaving out any
    // prepared under another name.
    const QString kept = "SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE "
                         "'kalmora_ado_ps_%'";
    // The row count is written only on success, so after a failure the caller's variable keeps its
    // earlier value.
    auto guarded = [&](const QString& sql, const QVariantList& values, int* rows = nullptr) {
        cnx.beginStatementSavepoint("maj_statement");
        try {
            const int n = cnx.executePrepared(sql, values);
            if (rows)
                *rows = n;
        } catch (const Error& e) {
            cnx.endStatementSavepoint(false);
            return e.message();
        }
        cnx.endStatementSavepoint(true);
        return QString();
    };
    cnx.beginTrans();
    // The key is part of the text and only the name is bound, so these are twenty different texts,
    // each run once.
    for (int id = 1; id <= 20; ++id)
        EXPECT_EQ(guarded(QString("INSERT INTO defunt (id, nom) VALUES (%1, ?)").arg(id), {"A"}),
                  QString());
    // Starts at a value no statement can return, so a count that was never written would be
    // noticed.
    int rows = -1;
    EXPECT_EQ(guarded("UPDATE defunt SET nom = ? WHERE id IN (1, 2, 3)", {"B"}, &rows), QString());
    EXPECT_EQ(rows, 3);
    // Row 4 exists, so this fails. The columns are in another order than in the loop, which makes
    // it a text not seen before.
    EXPECT_THAT(guarded("INSERT INTO defunt (nom, id) VALUES (?, 4)", {"C"}).toStdString(),
                HasSubstr("duplicate key"));
    EXPECT_FALSE(cnx.transactionAborted());
    EXPECT_EQ(cell(cnx, kept).toInt(), 0);
    // Here the key is bound, so the four runs for ids 5 to 8 share one text and must leave exactly
    // one prepared statement, not four.
    const QString again = "UPDATE defunt SET nom = ? WHERE id = ?";
    for (int id = 5; id <= 8; ++id)
        EXPECT_EQ(guarded(again, {"D", id}, &rows), QString());
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cell(cnx, kept).toInt(), 1);
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt").toInt(), 20);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt WHERE nom = 'B'").toInt(), 3);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt WHERE nom = 'D'").toInt(), 4);
}

// A read with the savepoint waiting goes with it in one round trip: its fields and values are
// those the driver reads, for every kind of column (those the driver must read itself read
// again by it), and a failing read undoes itself only, with the engine's words.
TEST_F(AdoPostgres, AReadGoesWithTheSavepointWaitingAndReadsAsTheDriverDoes) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    // The same columns as in the earlier comparison, plus r, a NUMERIC without precision or scale,
    // to check the size and precision reported for such a column.
    cnx.execute(
        "CREATE TABLE carto (cle NUMERIC(10), id VARCHAR(20), occ NUMERIC(1), surf NUMERIC(8,2), "
        "n SMALLINT, big BIGINT, f REAL, ok BOOLEAN, code CHAR(3), t TEXT, d DATE, r NUMERIC)");
    cnx.execute("INSERT INTO carto VALUES (1, 'A-1', 3, 12.5, 7, 9000000000, 0.25, false, 'ab', "
                "'é', '2020-01-02', 1.5), "
                "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                "(3, 'A''3', 0, -0.01, -2, -1, 'NaN', true, 'xyz', '', NULL, 0)");
    // What one read gave: field definitions, rows and error message. An empty error means success;
    // if opening fails, the other two stay empty.
    struct Read {
        std::vector<FieldDef> defs;
        std::vector<QVariantList> rows;
        QString error;
    };
    // Both kinds of read go through the same Query calls, and the only difference is whether a
    // savepoint is waiting when open() runs. The query is declared inside the try block, so it is
    // already gone when the savepoint is ended.
    auto read = [&](const QString& sql, bool waiting, const QVariantList& values) {
        Read out;
        if (waiting)
            cnx.beginStatementSavepoint("maj_statement");
        try {
            Query q(cnx);
            q.setSql(sql);
            for (int i = 0; i < values.size(); ++i)
                q.parameters().at(i).setValue(values[i]);
            q.open();
            for (int i = 0; i < q.fieldCount(); ++i)
                out.defs.push_back(q.field(i).def());
            for (; !q.eof(); q.next()) {
                QVariantList r;
                for (int i = 0; i < q.fieldCount(); ++i)
                    r << q.field(i).value();
                out.rows.push_back(r);
            }
        } catch (const Error& e) {
            out.error = e.message();
        }
        if (waiting)
            cnx.endStatementSavepoint(out.error.isEmpty());
        return out;
    };
    for (const char* columns :
         {"cle, id, occ, surf, n, f, ok, code, t, r", "cle, big", "cle, d", "*"}) {
        SCOPED_TRACE(columns);
        const QString sql =
            QString("SELECT %1 FROM carto WHERE cle = :a OR cle = :b OR cle = :c ORDER BY cle")
                .arg(columns);
        const Read driver = read(sql, false, {1, QString("2"), 3}); // outside a transaction
        // A savepoint can only exist inside a transaction, so this second read needs one, unlike
        // the first.
        cnx.beginTrans();
        const Read ours = read(sql, true, {1, QString("2"), 3});
        cnx.commitTrans();
        // Checked before the contents: two reads that both failed would have no fields and no
        // rows, and would compare as equal.
        ASSERT_EQ(driver.error, QString());
        ASSERT_EQ(ours.error, QString());
        ASSERT_EQ(ours.defs.size(), driver.defs.size());
        for (size_t i = 0; i < ours.defs.size(); ++i) {
            SCOPED_TRACE(driver.defs[i].name.toStdString());
            EXPECT_EQ(ours.defs[i].name, driver.defs[i].name);
            EXPECT_EQ(ours.defs[i].dataType, driver.defs[i].dataType);
            EXPECT_EQ(ours.defs[i].size, driver.defs[i].size);
            EXPECT_EQ(ours.defs[i].precision, driver.defs[i].precision);
        }
        ASSERT_EQ(ours.rows.size(), driver.rows.size());
        for (size_t y = 0; y < ours.rows.size(); ++y)
            for (qsizetype c = 0; c < ours.rows[y].size(); ++c) {
                SCOPED_TRACE(QString("row %1 column %2").arg(y).arg(c).toStdString());
                EXPECT_STREQ(ours.rows[y][c].typeName(), driver.rows[y][c].typeName());
                // A null and an empty text both print as nothing, as column t does in rows 2 and
                // 3, so nullness is compared separately.
                EXPECT_EQ(ours.rows[y][c].isNull(), driver.rows[y][c].isNull());
                EXPECT_EQ(ours.rows[y][c].toString(), driver.rows[y][c].toString());
            }
    }
    cnx.beginTrans();
    EXPECT_THAT(read("SELECT nothing FROM carto", true, {}).error.toStdString(),
                HasSubstr("nothing"));
    EXPECT_FALSE(cnx.transactionAborted());
    EXPECT_EQ(read("SELECT COUNT(*) FROM carto", true, {}).rows.at(0).at(0).toInt(), 3);
    // A read that calls a function runs once.
    cnx.execute("CREATE SEQUENCE compteur");
    // nextval is never undone by a rollback, so the sequence counts how often a read really ran,
    // even if one run was taken back to the savepoint.
    EXPECT_EQ(read("SELECT nextval('compteur')", true, {}).rows.at(0).at(0).toInt(), 1);
    // The second value is 2, and 1 January plus 2 days is 3 January. The result is a date, a kind
    // the driver must read itself, so this is where a second run could slip in: it would give 4
    // January.
    EXPECT_EQ(read("SELECT DATE '2020-01-01' + CAST(nextval('compteur') AS INTEGER)", true, {})
                  .rows.at(0)
                  .at(0)
                  .toDate(),
              QDate(2020, 1, 3));
    // The value 3 confirms that the date read used up one number only; a hidden extra run would
    // make this 4.
    EXPECT_EQ(read("SELECT nextval('compteur')", true, {}).rows.at(0).at(0).toInt(), 3);
    cnx.commitTrans();
}

// A text without places goes with the release and savepoint waiting, in one round trip: its rows
// are counted, a failure (of its last command too) undoes that text only, with the engine's own
// words, and the schema it changes is seen by the catalogue reads after it.
TEST_F(AdoPostgres, ATextGoesWithTheSavepointWaitingAndUndoesItselfOnly) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    // Goes through Query::execSql with no parameters at all. As before, the result is the error
    // message or an empty string, and the row count is written only on success.
    auto guarded = [&](const QString& sql, int* rows = nullptr) {
        cnx.beginStatementSavepoint("maj_statement");
        try {
            Query q(cnx);
            q.setSql(sql);
            const int n = q.execSql();
            if (rows)
                *rows = n;
        } catch (const Error& e) {
            cnx.endStatementSavepoint(false);
            return e.message();
        }
        cnx.endStatementSavepoint(true);
        return QString();
    };
    // Reads the catalogue on the same connection, so it sees an index created or dropped in the
    // transaction still open.
    auto indexes = [&] {
        return cell(cnx, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'idx_defunt_nom'")
            .toInt();
    };
    cnx.beginTrans();
    int rows = -1;
    EXPECT_EQ(guarded("INSERT INTO defunt (id, nom) VALUES (1, 'A'), (2, 'B')", &rows), QString());
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(guarded("CREATE INDEX idx_defunt_nom ON defunt (nom)"), QString());
    EXPECT_EQ(indexes(), 1);
    EXPECT_THAT(guarded("CREATE INDEX idx_defunt_nom ON defunt (nom)").toStdString(),
                HasSubstr("already exists"));
    // Two commands in one text: the DELETE succeeds before the INSERT fails, so undoing the text
    // must also bring back row 1.
    EXPECT_THAT(guarded("DELETE FROM defunt WHERE id = 1; INSERT INTO missing_table VALUES (1)")
                    .toStdString(),
                HasSubstr("missing_table"));
    // Counts 2 only if row 1 is back; had the DELETE stood, the update would have reached row 2
    // alone.
    EXPECT_EQ(guarded("UPDATE defunt SET nom = 'C' WHERE id <= 2", &rows), QString());
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(guarded("DROP INDEX idx_defunt_nom"), QString());
    EXPECT_EQ(indexes(), 0);
    EXPECT_FALSE(cnx.transactionAborted());
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt WHERE nom = 'C'").toInt(), 2);
}

// Rows of one text that cannot be one multi-row statement go without waiting for each answer
// inside a transaction: the failing row raises its own error, the rows before it ran, none
// after, over more rows than one sync carries.
TEST_F(AdoPostgres, ABatchOfUpdatesStopsAtItsFailingRow) {
    KALMORA_REQUIRE_POSTGRES(server);
    open(server);
    std::vector<QVariantList> rows;
    for (int id = 1; id <= 1200; ++id)
        rows.push_back({id});
    cnx.beginTrans();
    // Single-row inserts like these could be joined into one multi-row INSERT; the updates below
    // cannot. In both cases the result is the total over all rows.
    EXPECT_EQ(cnx.executeBatch("INSERT INTO defunt (id, nom) VALUES (?, 'x')", rows), 1200);
    std::vector<QVariantList> updates;
    for (int id = 1; id <= 1200; ++id)
        updates.push_back({QString("N%1").arg(id), id});
    EXPECT_EQ(cnx.executeBatch("UPDATE defunt SET nom = ? WHERE id = ?", updates), 1200);
    // Lets the failed batch be undone alone, keeping the inserts and name changes made before it.
    cnx.execute("SAVEPOINT b");
    std::vector<QVariantList> moves;
    // Each row moves to 5000 + id, except row 900, which moves to 1100. Rows run in order, so row
    // 1100 has not moved yet and its key is still taken: the batch fails at row 900, after 899
    // moves.
    for (int id = 1; id <= 1200; ++id)
        moves.push_back({id == 900 ? 1100 : 5000 + id, id});
    try {
        cnx.executeBatch("UPDATE defunt SET id = ? WHERE id = ?", moves);
        // Without this, a batch that raised nothing would skip the catch block and its checks
        // unnoticed.
        ADD_FAILURE() << "the duplicate key was not reported";
    } catch (const Error& e) {
        EXPECT_THAT(e.message().toStdString(), HasSubstr("duplicate key"));
        // The key in the message shows that the error is that of row 900 itself, not the refusal
        // later statements get in an aborted transaction.
        EXPECT_THAT(e.message().toStdString(), HasSubstr("(id)=(1100)"));
    }
    // The batch does not clean up after itself: the transaction stays aborted until the caller
    // goes back to the savepoint.
    EXPECT_TRUE(cnx.transactionAborted());
    cnx.execute("ROLLBACK TO SAVEPOINT b");
    cnx.commitTrans();
    // The names set before the savepoint survive, while the 899 moves made before the failure are
    // gone, so no key above 5000 is left.
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt WHERE nom = 'N1200'").toInt(), 1);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM defunt WHERE id > 5000").toInt(), 0);
}
