// One statement text run row after row with new values: every run binds its own values, a
// failed run leaves the statement usable, and schema changes between runs are seen.

#include "AdoConnection.h"
#include "AdoNative_p.h"
#include "AdoQuery.h"
#include "AdoSchema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// One row in the column order of kInsert. A member left as {} is an invalid QVariant and stands
// for NULL.
struct Row {
    QVariant id, nom, naiss, poids, photo, vivant;
};

class StatementReuse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + "/r.db";
        Connection::createSqliteDatabase(path);
        cnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        cnx.open();
        cnx.execute("CREATE TABLE DEFUNT (ID_DEF INTEGER PRIMARY KEY, NOM TEXT, NAISS TEXT, "
                    "POIDS REAL, PHOTO BLOB, VIVANT INTEGER)");
    }
    // Returns the first field of the first row, or an invalid QVariant when there is no row, which
    // then reads as 0 or as an empty text. Each call uses its own Query, so checking a value does
    // not touch the statement text and parameters of the query under test.
    QVariant cell(const QString& sql) {
        Query q(cnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }
    QTemporaryDir dir;
    Connection cnx;
};

// The places follow the order of Row's members; setRow relies on this because it fills them by
// position.
const QString kInsert = "INSERT INTO DEFUNT (ID_DEF, NOM, NAISS, POIDS, PHOTO, VIVANT) VALUES "
                        "(:pId, :pNom, :pNaiss, :pPoids, :pPhoto, :pVivant)";

// Gives all six parameters a value or a null, so nothing set for the previous row is carried into
// the next run. The query must already hold kInsert, otherwise the positions do not match.
void setRow(Query& q, const Row& r) {
    Parameters& p = q.parameters();
    const QVariant* values[] = {&r.id, &r.nom, &r.naiss, &r.poids, &r.photo, &r.vivant};
    for (int i = 0; i < 6; ++i) {
        // The test is isValid, not isNull: a QVariant holding a null QString is valid, so it goes
        // through setValue and checks that path's own handling of null texts.
        if (values[i]->isValid())
            p.at(i).setValue(*values[i]);
        else
            p.at(i).setNull();
    }
}

} // namespace

TEST_F(StatementReuse, EveryRunBindsItsOwnValues) {
    Query q(cnx);
    q.setSql(kInsert);
    const QByteArray bytes("\x00\x01\xff", 3);
    // The order matters. Row 2, nearly all null, follows a full row, so a binding left over from
    // row 1 would show. Row 3 has the empty text and empty bytes that must not be confused with
    // null, and a year below 1000. Row 4 puts a full date and time where plain dates were bound
    // before.
    const Row rows[] = {
        {1, QString("Dupré"), QDate(1921, 3, 4), 72.5, bytes, true},
        {2, QString(), QVariant(), QVariant(), QVariant(), false}, // a null text is NULL
        {3, QString(""), QDate(999, 12, 31), 0.0, QByteArray(""), QVariant()},
        {4, QString("O'Brien"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), -1.25, bytes, 7},
    };
    for (const Row& r : rows) {
        setRow(q, r);
        EXPECT_EQ(q.execSql(), 1);
    }
    EXPECT_EQ(cell("SELECT NOM FROM DEFUNT WHERE ID_DEF = 1").toString(), "Dupré");
    // Covers both ways to a null in row 2: NOM was a null QString given to setValue, the other
    // three were set with setNull.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM DEFUNT WHERE ID_DEF = 2 AND NOM IS NULL AND NAISS IS "
                   "NULL AND POIDS IS NULL AND PHOTO IS NULL")
                  .toInt(),
              1);
    // An empty text stays an empty text; SQLite keeps it apart from NULL.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM DEFUNT WHERE ID_DEF = 3 AND NOM = ''").toInt(), 1);
    // A date without a time is stored with midnight added, so it has the same shape as the date
    // and time of row 4.
    EXPECT_EQ(cell("SELECT NAISS FROM DEFUNT WHERE ID_DEF = 1").toString(), "1921-03-04 00:00:00");
    EXPECT_EQ(cell("SELECT NAISS FROM DEFUNT WHERE ID_DEF = 3").toString(),
              QDate(999, 12, 31).toString("yyyy-MM-dd 00:00:00"));
    EXPECT_EQ(cell("SELECT NAISS FROM DEFUNT WHERE ID_DEF = 4").toString(), "2001-02-03 04:05:06");
    // Row 3 bound empty bytes just before, so the full three bytes, leading zero included, show
    // that the length is renewed on each run.
    EXPECT_EQ(cell("SELECT PHOTO FROM DEFUNT WHERE ID_DEF = 4").toByteArray(), bytes);
    EXPECT_EQ(cell("SELECT VIVANT FROM DEFUNT WHERE ID_DEF = 1").toInt(), 1);
    EXPECT_EQ(cell("SELECT VIVANT FROM DEFUNT WHERE ID_DEF = 2").toInt(), 0);
    EXPECT_DOUBLE_EQ(cell("SELECT POIDS FROM DEFUNT WHERE ID_DEF = 4").toDouble(), -1.25);
}

TEST_F(StatementReuse, FailedRunLeavesTheStatementUsable) {
    Query q(cnx);
    q.setSql(kInsert);
    // The duplicate fails inside an open transaction. SQLite undoes just the failing statement, so
    // row 1 must still be there at commit.
    cnx.beginTrans();
    setRow(q, {1, QString("A"), {}, {}, {}, {}});
    q.execSql();
    try {
        q.execSql(); // same key again
        FAIL() << "duplicate key accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("UNIQUE constraint failed")) << e.message().toStdString();
    }
    // Runs the same Query straight after its failure, with no new setSql: the text has to accept
    // new values and report one row again.
    setRow(q, {2, QString("B"), {}, {}, {}, {}});
    EXPECT_EQ(q.execSql(), 1);
    cnx.commitTrans();
    // Rows 1 and 2; the refused duplicate added nothing and the error did not undo row 1.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM DEFUNT").toInt(), 2);
}

TEST_F(StatementReuse, SchemaChangesBetweenRunsAreSeen) {
    Query q(cnx);
    q.setSql(kInsert);
    setRow(q, {1, QString("A"), {}, {}, {}, {}});
    q.execSql();
    // kInsert names its columns, so its six values still fit the wider table and the new column
    // takes its default, 'x'.
    cnx.execute("ALTER TABLE DEFUNT ADD COLUMN REMARQUE TEXT DEFAULT 'x'");
    setRow(q, {2, QString("B"), {}, {}, {}, {}});
    EXPECT_EQ(q.execSql(), 1);
    EXPECT_EQ(cell("SELECT REMARQUE FROM DEFUNT WHERE ID_DEF = 2").toString(), "x");
    // The table comes back under the same name with two columns, while kInsert still names six. A
    // statement prepared for the old table must not be used on the new one.
    cnx.execute("DROP TABLE DEFUNT");
    cnx.execute("CREATE TABLE DEFUNT (ID_DEF INTEGER PRIMARY KEY, NOM TEXT)");
    setRow(q, {3, QString("C"), {}, {}, {}, {}});
    EXPECT_THROW(q.execSql(), Error); // the columns are gone: refused, not a stale statement
}

TEST_F(StatementReuse, ParametersFollowTheirNamesWhenTheListChanges) {
    Query q(cnx);
    q.setSql("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (:pId, :pNom)");
    q.parameters().paramByName("pId").setValue(1);
    q.parameters().paramByName("pNom").setValue(QString("A"));
    q.execSql();
    // The same text again keeps the values set; an emptied list is rebuilt from the text.
    q.setSql("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (:pId, :pNom)");
    EXPECT_EQ(q.parameters().paramByName("pNom").value().toString(), "A");
    // With the list emptied, comparing the text alone is not enough: setSql has to notice that the
    // parameters are gone and make the two again.
    q.parameters().clear();
    q.setSql("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (:pId, :pNom)");
    ASSERT_EQ(q.parameters().count(), 2);
    // A list the caller rebuilt in another order still binds by name.
    q.parameters().clear();
    // PNOM now comes first although the text asks for :pId first. Bound by position, "B" would go
    // to the integer key; bound by name ignoring case, ID_DEF gets 2 and NOM gets "B".
    q.parameters().createParameter("PNOM", DataType::String, ParamDirection::Input, 60,
                                   QString("B"));
    q.parameters().createParameter("pid", DataType::Integer, ParamDirection::Input, 0, 2);
    q.execSql();
    EXPECT_EQ(cell("SELECT NOM FROM DEFUNT WHERE ID_DEF = 2").toString(), "B");
}

// Compares the detail formatters with Qt's own output instead of fixed texts, so they must agree
// even where Qt's result is unusual. Years 999 and 10000 lie on either side of the four-digit
// range; for 10000, Qt::ISODate gives an empty text. 29 February and single-digit months, days and
// seconds cover leap days and zero padding.
TEST(AdoDateTexts, SameAsTheGeneralFormatter) {
    for (const QDate d : {QDate(1900, 1, 1), QDate(1921, 3, 4), QDate(2024, 2, 29),
                          QDate(9999, 12, 31), QDate(999, 1, 5), QDate(10000, 1, 1)}) {
        EXPECT_EQ(detail::isoDate(d), d.toString(Qt::ISODate)) << d.year();
        EXPECT_EQ(detail::isoDateMidnight(d), d.toString("yyyy-MM-dd 00:00:00")) << d.year();
        const QDateTime dt(d, QTime(23, 59, 7));
        EXPECT_EQ(detail::isoDateTime(dt), dt.toString("yyyy-MM-dd hh:mm:ss")) << d.year();
    }
}

// Only a ? outside quotes is a place, and only places advance the number: the text has four
// question marks, yet the last becomes $2. Both '...' literals and "..." names are skipped, and a
// text without places comes back as it was.
TEST(AdoPlaces, NumberedOutsideQuotedTexts) {
    EXPECT_EQ(detail::numberedPlaces("INSERT INTO T VALUES (?, 'a?b', \"c?\", ?)"),
              "INSERT INTO T VALUES ($1, 'a?b', \"c?\", $2)");
    EXPECT_EQ(detail::numberedPlaces("SELECT 1"), "SELECT 1");
}

// Reads sent with the savepoint waiting in one round trip: a SELECT whose brackets open lists,
// sub-reads or plain built-ins; never one that calls anything else, even behind a quote, a
// comment or a schema's name, which may change data and must run once.
TEST(AdoPlainRead, CallsOnlyTheEnginesPlainBuiltIns) {
    // The answer leans towards false: the WITH text only reads and is refused all the same.
    // Quoting decides several cases. In 'nextval(''s'')' the doubled quotes keep the call inside
    // the literal, and "f(x)" is a column name. In the $$'$$ text, a scan that took the inner
    // quote for the start of a literal would believe nextval was inside it. Names matter too: MAX
    // alone is plain, pg_catalog.max is not, while pg_catalog.pg_has_role is.
    const struct {
        const char* text;
        bool plain;
    } cases[] = {
        {"SELECT ID_V FROM public.VILLES WHERE CODE_DEP = '75' AND ACTUAL IN ('1', '9', '3')",
         true},
        {"select Max(ID_LIB ) from public.GPM_LIB", true},
        {"SELECT COUNT(*) FROM t WHERE x = -(1) AND y IN (SELECT z FROM u WHERE v = $1)", true},
        {"SELECT a FROM t JOIN u USING (id) WHERE EXISTS (SELECT 1 FROM w)", true},
        {"SELECT UPPER(nom), CAST(n AS INTEGER) FROM t WHERE nom = 'nextval(''s'')'", true},
        {"SELECT \"f(x)\" FROM t", true},
        {"SELECT nextval('compteur')", false},
        {"SELECT DATE '2020-01-01' + CAST(nextval('compteur') AS INTEGER)", false},
        {"SELECT pg_catalog.max (a) FROM t", false},
        {"SELECT site.renumber (1)", false},
        {"SELECT f/**/(1)", false},
        {"SELECT 1 -- (\n", false},
        {"SELECT E'\\'' , f(1) FROM t", false},
        {"SELECT 1; SELECT 2", false},
        {"SELECT 'open", false},
        {"UPDATE t SET a = 1", false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false},
        {"SELECT $$'$$, nextval('s'), '' ''", false},
        {"SELECT c.relname FROM pg_catalog.pg_class c WHERE pg_catalog.pg_has_role(c.relowner, "
         "'USAGE') OR has_table_privilege(c.oid, 'SELECT')",
         true},
    };
    // Uses the form without the second argument; the table below gives it explicitly.
    for (const auto& c : cases)
        EXPECT_EQ(detail::plainRead(c.text), c.plain) << c.text;
    // A backslash is itself in a plain quoted text only where the session's strings are
    // standard, and not after an escaped text, whose escapes it could hide a quote's end behind.
    const struct {
        // With standard strings, '\' is a whole literal holding one backslash. Without them, \' is
        // an escaped quote and the literal runs on, so the same ESCAPE text is plain in one case
        // and refused in the other. In E'a' followed by a newline and '\'', PostgreSQL joins the
        // pieces into one escaped literal; read as a plain literal, the second piece would end
        // early and the next quote would hide f(1).
        const char* text;
        bool standard;
        bool plain;
    } backslashes[] = {
        {"SELECT ID_GROUP FROM public.VQ_GROUPES WHERE CODE LIKE $1 ESCAPE '\\'", true, true},
        {"SELECT ID_GROUP FROM public.VQ_GROUPES WHERE CODE LIKE $1 ESCAPE '\\'", false, false},
        {"SELECT a FROM t WHERE n NOT LIKE '%\\_not\\_null' AND \"x\\y\" = 1", true, true},
        {"SELECT E'\\'' , f(1) FROM t", true, false},
        {"SELECT E'a'\n'\\'', f(1) FROM t", true, false},
        {"SELECT e'a', 'b\\' FROM t", true, false},
        {"SELECT U&'\\0041', 'x' FROM t", true, false},
        {"SELECT 1 \\ 2", true, false},
    };
    for (const auto& c : backslashes)
        EXPECT_EQ(detail::plainRead(c.text, c.standard), c.plain) << c.text;
}

// What a text sent may change in the catalogue, and which catalogue reads stay over a change of
// columns: what a kept lookup answer relies on.
TEST(AdoSchemaEffect, TellsWhatATextMayChangeInTheCatalogue) {
    using detail::SchemaEffect;
    // Three levels: None, Columns, and Any for whatever cannot be narrowed down. An unknown
    // function may run DDL, so calling one is Any, whereas nextval moves a sequence and leaves the
    // schema alone, though plainRead refuses it. The word after RENAME decides: "RENAME a TO b"
    // touches a column, "RENAME TO u" the table's name. SERIAL and IDENTITY also create a
    // sequence, and CASCADE may drop dependent objects such as views, so these go beyond columns.
    // ROLLBACK TO can undo earlier schema changes.
    const struct {
        const char* text;
        SchemaEffect effect;
    } cases[] = {
        {"INSERT INTO t VALUES (1)", SchemaEffect::None},
        {"  update t set a = 1", SchemaEffect::None},
        {"SAVEPOINT maj_statement", SchemaEffect::None},
        {"SELECT MAX(id) FROM t WHERE nom IN ('a')", SchemaEffect::None},
        {"SELECT nextval('compteur')", SchemaEffect::None},
        {"SELECT ec_keep_views('EC_ACTE')", SchemaEffect::Any},
        {"SELECT \"Cree\"(1)", SchemaEffect::Any},
        {"SELECT f/**/(1)", SchemaEffect::Any},
        {"SELECT $$x$$", SchemaEffect::Any},
        {"ALTER TABLE KM_MVT ADD T_MAIL_M VARCHAR(255)", SchemaEffect::Columns},
        {"ALTER TABLE public.km_mvt DROP COLUMN a", SchemaEffect::Columns},
        {"alter table t alter column a type integer", SchemaEffect::Columns},
        {"ALTER TABLE t RENAME COLUMN a TO b", SchemaEffect::Columns},
        {"ALTER TABLE t RENAME a TO b", SchemaEffect::Columns},
        {"CREATE UNIQUE INDEX ix ON t (a)", SchemaEffect::Columns},
        {"DROP INDEX ix", SchemaEffect::Columns},
        {"ALTER TABLE t RENAME TO u", SchemaEffect::Any},
        {"ALTER TABLE t DROP COLUMN a CASCADE", SchemaEffect::Any},
        {"ALTER TABLE t ADD a INTEGER, OWNER TO x", SchemaEffect::Any},
        {"ALTER TABLE t SET SCHEMA s", SchemaEffect::Any},
        {"ALTER TABLE t ADD n SERIAL", SchemaEffect::Any},
        {"ALTER TABLE t ADD n INTEGER GENERATED ALWAYS AS IDENTITY", SchemaEffect::Any},
        {"DROP INDEX ix CASCADE", SchemaEffect::Any},
        {"ALTER TABLE t ADD a INTEGER; DROP TABLE u", SchemaEffect::Any},
        {"INSERT INTO t VALUES (1); DROP TABLE u", SchemaEffect::Any},
        {"CREATE TABLE t (a INTEGER)", SchemaEffect::Any},
        {"CREATE VIEW v AS SELECT 1", SchemaEffect::Any},
        {"DROP TABLE t", SchemaEffect::Any},
        {"ROLLBACK TO SAVEPOINT s", SchemaEffect::Any},
        {"SET ROLE proprietaire", SchemaEffect::Any},
        {"GRANT SELECT ON t TO x", SchemaEffect::Any},
        {"DO $$ BEGIN CREATE TABLE t (a INTEGER); END $$", SchemaEffect::Any},
    };
    // The cast makes a mismatch print as two numbers, next to the text that caused it.
    for (const auto& c : cases)
        EXPECT_EQ(int(detail::schemaEffect(c.text)), int(c.effect)) << c.text;
    // tableList holds for reads that a change of columns cannot alter; steady for reads that
    // depend on the schema alone. Without the relkind filter pg_class also lists indexes, and
    // relnatts counts columns, so neither text is a table list. reltuples and pg_relation_size
    // move with the data, current_schema() and current_setting with the session: none is steady.
    // The first four texts come from the library's own builders, so rewording one there can fail
    // this test.
    const struct {
        QString text;
        bool tableList;
        bool steady;
    } reads[] = {
        {schemaStatement(tbPostGre, SchemaKind::Tables, {QString(), "public"}).sql, true, true},
        {schemaStatement(tbPostGre, SchemaKind::Columns, {QString(), "public", "t"}).sql, false,
         true},
        {schemaStatement(tbPostGre, SchemaKind::Constraints, {QString(), "public", "t"}).sql, false,
         true},
        {postgresColumnNames("public", {"t"}).sql, false, true},
        {"SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind IN ('r', 'v')", true, true},
        {"SELECT c.relname FROM pg_catalog.pg_class c", false, true},
        {"SELECT c.relname, c.relnatts FROM pg_class c WHERE c.relkind = 'r'", false, true},
        {"SELECT c.relname FROM pg_class c WHERE c.relkind = 'r' AND c.reltuples > 0", false,
         false},
        {"SELECT relname FROM pg_stat_user_tables", false, false},
        {"SELECT c.relname FROM pg_class c WHERE pg_relation_size(c.oid) > 0", false, false},
        {"SELECT current_setting('search_path')", false, false},
        {"SELECT n.nspname FROM pg_namespace n WHERE n.nspname = current_schema()", false, false},
    };
    for (const auto& r : reads) {
        EXPECT_EQ(detail::readsTableListOnly(r.text), r.tableList) << r.text.toStdString();
        EXPECT_EQ(detail::steadyCatalogueRead(r.text), r.steady) << r.text.toStdString();
    }
}

namespace {

// Rows of a select, read by the Qt driver itself or with selectPrepared.
using Rows = std::vector<QVariantList>;

// Reads through QSqlQuery on the connection's own database, as the reference for selectPrepared.
// Checks use EXPECT because gtest's ASSERT macros need a function returning void. Values are bound
// by position even when the text has named places.
Rows driverRows(Connection& cnx, const QString& sql, const QVariantList& values) {
    QSqlQuery q(cnx.database());
    EXPECT_TRUE(q.prepare(sql));
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    EXPECT_TRUE(q.exec());
    Rows rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        rows.push_back(r);
    }
    return rows;
}

// Gathers every row handed to the callback. With no column names given, all columns come back in
// select order.
Rows selectRows(Connection& cnx, const QString& sql, const QVariantList& values,
                const QStringList& columns = {}) {
    Rows rows;
    cnx.selectPrepared(sql, values, columns, [&](const QVariantList& r) { rows.push_back(r); });
    return rows;
}

} // namespace

TEST_F(StatementReuse, SelectReadsValuesAsTheDriverDoes) {
    // The three rows cover the types and their edges: bytes with a leading zero, a row null but
    // for its key, empty text and empty bytes as opposed to null, a very large real, and
    // 12345678901, which does not fit in 32 bits.
    cnx.execute("INSERT INTO DEFUNT VALUES (1, 'Dupré', '1921-03-04', 72.5, x'0001ff', 1)");
    cnx.execute("INSERT INTO DEFUNT VALUES (2, NULL, NULL, NULL, NULL, NULL)");
    cnx.execute("INSERT INTO DEFUNT VALUES (3, '', '2001', 1e300, x'', 12345678901)");
    // Both texts ask for the same rows and columns and differ only in how places are written, so
    // any difference found comes from the way the values are read.
    const QString named = "SELECT ID_DEF, NOM AS \"Nom\", NAISS, POIDS, PHOTO, VIVANT FROM DEFUNT "
                          "WHERE ID_DEF IN (:a, :b, :c) ORDER BY ID_DEF";
    const QString positional = "SELECT ID_DEF, NOM AS \"Nom\", NAISS, POIDS, PHOTO, VIVANT FROM "
                               "DEFUNT WHERE ID_DEF IN (?, ?, ?) ORDER BY ID_DEF";
    // A text, an integer and a real are bound against an integer key. SQLite applies the column's
    // affinity, so "1" and 3.0 find keys 1 and 3, and all three rows come back.
    const QVariantList values = {QString("1"), 2, 3.0};
    const Rows expected = driverRows(cnx, named, values);
    // Without this check, two empty results would agree and the loop would compare nothing.
    ASSERT_EQ(expected.size(), 3u);
    const Rows got = selectRows(cnx, positional, values);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t r = 0; r < got.size(); ++r)
        for (qsizetype c = 0; c < got[r].size(); ++c) {
            SCOPED_TRACE(QString("row %1 column %2").arg(r).arg(c).toStdString());
            // The type is compared first because QVariant's == converts between numeric types: an
            // int 1 equals a 64-bit 1, and such a difference would go unseen.
            EXPECT_STREQ(got[r][c].typeName(), expected[r][c].typeName());
            EXPECT_EQ(got[r][c].isNull(), expected[r][c].isNull());
            EXPECT_EQ(got[r][c], expected[r][c]);
        }
    // Again with other values: the kept statement binds the new ones.
    EXPECT_EQ(selectRows(cnx, positional, {7, 8, 3}).size(), 1u);
    // Columns by name, ignoring case, in the order asked; a name the result lacks is refused
    // even without rows.
    const Rows picked = selectRows(cnx, positional, values, {"vivant", "NOM", "Id_Def"});
    ASSERT_EQ(picked.size(), 3u);
    // Asked for as vivant, NOM, Id_Def, which are columns 5, 1 and 0 of the select. NOM is found
    // although the alias is written "Nom".
    EXPECT_EQ(picked[0], QVariantList({expected[0][5], expected[0][1], expected[0][0]}));
    try {
        // Keys 7, 8 and 9 match nothing, so the refusal must come from the result's columns and
        // not from a row. ID_DEF exists, and the message names PRENOM alone.
        selectRows(cnx, positional, {7, 8, 9}, {"ID_DEF", "PRENOM"});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Champ « PRENOM » introuvable.");
    }
}

TEST_F(StatementReuse, SelectRowsMayRunOtherStatements) {
    for (int i = 1; i <= 3; ++i)
        cnx.execute(QString("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (%1, 'n%1')").arg(i));
    // The key's lower bound is the bound value, so the number of rows shows which value a run
    // really used.
    const QString all = "SELECT ID_DEF FROM DEFUNT WHERE ID_DEF >= ? ORDER BY ID_DEF";
    QStringList seen;
    cnx.selectPrepared(all, {1}, {}, [&](const QVariantList& r) {
        // The same text while its rows are read, then more texts than the connection keeps.
        const Rows inner = selectRows(cnx, all, {r[0]});
        // Records the outer key with the number of rows the inner run found. If the inner run
        // shared the outer one's cursor, the outer read would lose its place or end early.
        seen << QString("%1:%2").arg(r[0].toInt()).arg(inner.size());
        for (int k = 0; k < 10; ++k)
            selectRows(cnx, QString("SELECT NOM FROM DEFUNT WHERE ID_DEF = ? AND %1 = %1").arg(k),
                       {r[0]});
    });
    // Key 1 finds 1, 2 and 3, key 2 finds two rows and key 3 finds one; the outer read still
    // visits all three keys in order.
    EXPECT_EQ(seen, QStringList({"1:3", "2:2", "3:1"}));
    // A row that raises leaves the statement usable.
    EXPECT_THROW(cnx.selectPrepared(all, {1}, {}, [](const QVariantList&) { throw Error("stop"); }),
                 Error);
    // Keys 2 and 3: the read cut short by the exception does not leak rows or its old value into
    // this one.
    EXPECT_EQ(selectRows(cnx, all, {2}).size(), 2u);
}

TEST_F(StatementReuse, SelectRefusedTextIsReportedEachTime) {
    // Run twice because a text that failed to prepare must not be kept as usable: the second call
    // has to give the driver's message again, not an empty result.
    for (int run = 0; run < 2; ++run) {
        try {
            selectRows(cnx, "SELECT NOPE FROM DEFUNT WHERE ID_DEF = ?", {1});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("NOPE")) << e.message().toStdString();
        }
    }
    // Two values for a single place are refused instead of the extra one being dropped.
    EXPECT_THROW(selectRows(cnx, "SELECT ID_DEF FROM DEFUNT WHERE ID_DEF = ?", {1, 2}), Error);
}

// Names are found ignoring case, the first of a name first, however making and finding
// interleave (the table of names is filled only when a name is looked up).
TEST(AdoParameters, FirstOfANameFoundWhateverTheOrder) {
    Parameters p;
    p.createParameter("pA", DataType::String, ParamDirection::Input, 10, "1");
    p.createParameter("PA", DataType::String, ParamDirection::Input, 10, "2");
    // This lookup falls between two groups of additions, so the names added after it must still be
    // found. "pa" matches both entries, and the first made wins.
    EXPECT_EQ(p.findParam("pa"), &p.at(0));
    p.createParameter("pB", DataType::String, ParamDirection::Input, 10, "3");
    p.createParameter("pb", DataType::String, ParamDirection::Input, 10, "4");
    EXPECT_EQ(p.findParam("PB"), &p.at(2));
    // An unknown name gives a null pointer, unlike an unknown field name, which raises.
    EXPECT_EQ(p.findParam("pC"), nullptr);
    // Writing to the public name bypasses the list's methods, so a lookup has to check against the
    // parameters themselves and not trust names recorded earlier.
    p.at(3).name = "pC"; // renamed in place: the list decides
    EXPECT_EQ(p.findParam("pc"), &p.at(3));
    // Clearing must also forget the recorded names, or the next lookup could point to a parameter
    // that is gone.
    p.clear();
    EXPECT_EQ(p.findParam("pA"), nullptr);
    p.createParameter("pZ", DataType::String, ParamDirection::Input, 10, "5");
    p.createParameter("pA", DataType::String, ParamDirection::Input, 10, "6");
    // pA was first before the clear and is now second; a position kept from before would return
    // pZ.
    EXPECT_EQ(p.findParam("PA"), &p.at(1));
    EXPECT_EQ(p.findParam("pz"), &p.at(0));
}
