/*
 * Runs the ado layer against real SQLite files in temporary directories. The fixture gives each
 * test a new database holding two related tables, a two-column unique index and a view, plus an
 * open connection; the tests write through Query or the connection, then read back what was
 * stored. The schema test counts exactly what SetUp creates, so a column, index or constraint
 * added there changes its expected rows. The last test stands outside the fixture and opens two
 * connections on a file of its own.
 */
#include "AdoCatalogueCases.h"
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "AdoTrace.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ado;

namespace {

class AdoSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // directory.
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/cim.db";
        // The file has to be made before open(), which refuses a path that does not exist.
        Connection::createSqliteDatabase(path);
        cnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        cnx.open();
        // Other tests lean on these declarations: NOT NULL on NOM gives the refused insert, while
        // VARCHAR(50) and DECIMAL(8,2) are read back as length 50, precision 8 and scale 2.
        cnx.execute("CREATE TABLE DEFUNT (ID_DEF INTEGER PRIMARY KEY, NOM VARCHAR(50) NOT NULL, "
                    "NAISS TEXT, POIDS DECIMAL(8,2), PHOTO BLOB)");
        cnx.execute("CREATE TABLE INHUM (ID_INH INTEGER NOT NULL, ID_DEF INTEGER REFERENCES "
                    "DEFUNT(ID_DEF), PRIMARY KEY (ID_INH))");
        // SQLite counts NULLs as distinct in a unique index, so rows with the same NOM and no
        // NAISS would not collide.
        cnx.execute("CREATE UNIQUE INDEX IX_NOM ON DEFUNT (NOM, NAISS)");
        cnx.execute("CREATE VIEW V_DEF AS SELECT NOM FROM DEFUNT");
    }
    // Members are destroyed in reverse order: the connection goes first, and the directory is
    // removed after it.
    QTemporaryDir dir;
    QString path;
    Connection cnx;
};

} // namespace

TEST_F(AdoSqlite, OpensOnlyExistingFiles) {
    Connection other("Provider=SQLite;Data Source=" + dir.path() + "/absent.db");
    try {
        other.open();
        FAIL() << "opened a missing file";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("introuvable"));
    }
    EXPECT_FALSE(other.isOpen());
    // SQLite's default open creates a missing file, so the refusal must also leave nothing on
    // disk.
    EXPECT_FALSE(QFile::exists(dir.path() + "/absent.db"));
    // Creating over an existing database is refused too; otherwise it could replace the fixture's
    // file.
    EXPECT_THROW(Connection::createSqliteDatabase(path), Error);
    EXPECT_EQ(cnx.engine(), tbSQLite);
    // The connection string spells it "Data Source"; properties are found ignoring case.
    EXPECT_EQ(cnx.property("data source"), path);
}

TEST_F(AdoSqlite, BoundParametersRoundTripTypes) {
    Query ins(cnx);
    ins.setSql("INSERT INTO DEFUNT (ID_DEF, NOM, NAISS, POIDS, PHOTO) VALUES (:pId, :pNom, :pDate, "
               ":pPoids, :pPhoto)");
    // The list is built by setSql from the names in the text, before any value is given.
    ASSERT_EQ(ins.parameters().count(), 5);
    ins.parameters().paramByName("pId").setValue(7);
    ins.parameters().paramByName("pNom").setValue(QString("Lefèvre d'Artois"));
    ins.parameters().paramByName("pDate").setValue(QDateTime(QDate(1921, 3, 4), QTime(10, 5, 0)));
    ins.parameters().paramByName("pPoids").setValue(72.5);
    // The length is explicit because the array starts with a zero byte; without it the text would
    // end there and the array would be empty.
    ins.parameters().paramByName("pPhoto").setValue(QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(ins.execSql(), 1);
    ins.parameters().paramByName("pId").setValue(8);
    // The word "Null" must stay a four-letter text. Bound as NULL it would break the NOT NULL rule
    // on NOM.
    ins.parameters().paramByName("pNom").setValue(QString("Null"));
    // Parameters keep their values between runs, so each one left out of the second row has to be
    // set to null or it would repeat the first row's value.
    ins.parameters().paramByName("pDate").setNull();
    ins.parameters().paramByName("pPoids").setNull();
    ins.parameters().paramByName("pPhoto").setNull();
    EXPECT_EQ(ins.execSql(), 1);

    Query q(cnx);
    q.setSql("SELECT * FROM DEFUNT WHERE NOM LIKE :p ORDER BY ID_DEF");
    // The text says :p and the lookup says "P": parameter names ignore case, as field names do
    // below.
    q.parameters().paramByName("P").setValue(QString("%"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // recNo counts from 1 and falls back to 0 once the cursor is past the last row.
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.fieldByName("nom").asString(), "Lefèvre d'Artois");
    EXPECT_EQ(q.fieldByName("NAISS").asString(), "1921-03-04 10:05:00");
    EXPECT_EQ(q.fieldByName("NAISS").asDateTime(), QDateTime(QDate(1921, 3, 4), QTime(10, 5)));
    EXPECT_DOUBLE_EQ(q.fieldByName("POIDS").asFloat(), 72.5);
    EXPECT_EQ(q.fieldByName("PHOTO").asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(q.fieldByName("ID_DEF").asInteger(), 7);
    q.next();
    // A null field also reads as an empty text and as 0, so isNull is what tells it from a stored
    // "" or 0.
    EXPECT_TRUE(q.fieldByName("NAISS").isNull());
    EXPECT_EQ(q.fieldByName("NAISS").asString(), "");
    EXPECT_EQ(q.fieldByName("POIDS").asInteger(), 0);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_THROW(q.fieldByName("ABSENT"), Error);
    // The select yields five fields, numbered 0 to 4, so 5 is the first index refused.
    EXPECT_THROW(q.field(5), Error);
}

TEST_F(AdoSqlite, HostileTextStaysAValue) {
    Query ins(cnx);
    ins.setSql("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (1, :pNom)");
    // Pasted into the SQL, the apostrophe would close the literal and the rest would run as
    // statements. Bound, the whole text comes back unchanged, and the select below shows that the
    // table still exists.
    ins.parameters().paramByName("pNom").setValue(QString("x'); DROP TABLE DEFUNT; --"));
    ins.execSql();
    Query q(cnx);
    q.setSql("SELECT NOM FROM DEFUNT");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "x'); DROP TABLE DEFUNT; --");
}

TEST_F(AdoSqlite, TransactionsAndErrors) {
    cnx.beginTrans();
    EXPECT_TRUE(cnx.inTransaction());
    // Transactions do not nest. The refused call leaves the first one open, which the rollback
    // below then ends.
    EXPECT_THROW(cnx.beginTrans(), Error);
    cnx.execute("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (1, 'A')");
    cnx.rollbackTrans();
    cnx.beginTrans();
    cnx.execute("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (2, 'B')");
    cnx.commitTrans();
    Query q(cnx);
    q.setSql("SELECT ID_DEF FROM DEFUNT");
    q.open();
    // Row 1 was rolled back and row 2 committed, so a single row with key 2 remains.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asInteger(), 2);

    Query bad(cnx);
    bad.setSql("INSERT INTO DEFUNT (ID_DEF) VALUES (3)");
    try {
        bad.execSql();
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("NOT NULL")) << e.message().toStdString();
    }
    EXPECT_FALSE(bad.active());

    // The engine runs one statement a text: a text of two is refused with the driver's words
    // on every path, and nothing of it runs.
    const QString two = "INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (4, 'D'); SELECT 1";
    // Each entry sends the two-statement text by another route. The lambdas hold references to
    // locals and run inside this test. The executePrepared entry adds a WHERE so that its one
    // value has a place to bind to.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"execute", [&] { cnx.execute(two); }},
        {"executePrepared", [&] { cnx.executePrepared(two + " WHERE 1 = ?", {1}); }},
        {"execSql",
         [&] {
             Query q(cnx);
             q.setSql(two);
             q.execSql();
         }},
        {"open",
         [&] {
             Query q(cnx);
             q.setSql(two);
             q.open();
         }},
    };
    // ADD_FAILURE does not leave the function, so the remaining routes are still tried after one
    // fails.
    for (const auto& [name, run] : paths) {
        try {
            run();
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("multiple statements"))
                << name << ": " << e.message().toStdString();
        }
    }
    Query count(cnx);
    count.setSql("SELECT count(*) FROM DEFUNT WHERE ID_DEF = 4");
    count.open();
    // Had the first half of the pair run on any route, key 4 would be here.
    EXPECT_EQ(count.field(0).asInteger(), 0);
}

TEST_F(AdoSqlite, EditInsertPostWriteBack) {
    cnx.execute("INSERT INTO DEFUNT (ID_DEF, NOM) VALUES (1, 'A')");
    Query q(cnx);
    q.setSql("SELECT ID_DEF, NOM, PHOTO FROM DEFUNT");
    q.open();
    // After open() the cursor stands on the first row, which is the one edit() changes.
    q.edit();
    q.fieldByName("PHOTO").setValue(QByteArray("img"));
    q.post();
    q.insert();
    q.fieldByName("ID_DEF").setValue(2);
    q.fieldByName("NOM").setValue("B");
    q.post();
    // A second Query reads the table itself, so the check does not rest on the rows q holds in
    // memory.
    Query check(cnx);
    check.setSql("SELECT ID_DEF, NOM, PHOTO FROM DEFUNT ORDER BY ID_DEF");
    check.open();
    ASSERT_EQ(check.recordCount(), 2);
    EXPECT_EQ(check.field(2).asBytes(), "img");
    check.next();
    EXPECT_EQ(check.field(1).asString(), "B");
}

TEST_F(AdoSqlite, SchemaRowsets) {
    Query s(cnx);
    openSchema(s, SchemaKind::Tables);
    QStringList names;
    for (; !s.eof(); s.next())
        names << s.fieldByName("TABLE_NAME").asString() + ":" +
                     s.fieldByName("TABLE_TYPE").asString();
    EXPECT_EQ(names, QStringList({"DEFUNT:TABLE", "INHUM:TABLE", "V_DEF:VIEW"}));

    // The third restriction is the table name, and lower case still finds DEFUNT.
    openSchema(s, SchemaKind::Columns, {"", "", "defunt"});
    ASSERT_EQ(s.recordCount(), 5);
    // Columns come in declaration order: one step reaches NOM, two more pass NAISS and reach
    // POIDS.
    s.next();
    EXPECT_EQ(s.fieldByName("COLUMN_NAME").asString(), "NOM");
    EXPECT_EQ(s.fieldByName("IS_NULLABLE").asString(), "NO");
    EXPECT_EQ(s.fieldByName("CHARACTER_MAXIMUM_LENGTH").asInteger(), 50);
    s.next();
    s.next();
    EXPECT_EQ(s.fieldByName("NUMERIC_PRECISION").asInteger(), 8);
    EXPECT_EQ(s.fieldByName("NUMERIC_SCALE").asInteger(), 2);

    openSchema(s, SchemaKind::PrimaryKeys, {"", "", "INHUM"});
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.fieldByName("COLUMN_NAME").asString(), "ID_INH");

    openSchema(s, SchemaKind::ForeignKeys);
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.fieldByName("FK_TABLE_NAME").asString(), "INHUM");
    EXPECT_EQ(s.fieldByName("PK_TABLE_NAME").asString(), "DEFUNT");
    EXPECT_EQ(s.fieldByName("PK_COLUMN_NAME").asString(), "ID_DEF");

    // One row comes back for each indexed column, hence two for IX_NOM. ID_DEF adds none, since an
    // INTEGER PRIMARY KEY is SQLite's rowid and has no index of its own.
    openSchema(s, SchemaKind::Indexes, {"", "", "DEFUNT"});
    ASSERT_EQ(s.recordCount(), 2);
    EXPECT_EQ(s.fieldByName("INDEX_NAME").asString(), "IX_NOM");
    EXPECT_EQ(s.fieldByName("UNIQUE").asInteger(), 1);
    s.next();
    EXPECT_EQ(s.fieldByName("COLUMN_NAME").asString(), "NAISS");
    EXPECT_EQ(s.fieldByName("ORDINAL_POSITION").asInteger(), 2);

    openSchema(s, SchemaKind::Constraints);
    QStringList types;
    for (; !s.eof(); s.next())
        types << s.fieldByName("CONSTRAINT_TYPE").asString();
    // Sorting keeps the check independent of row order. Each table gives a primary key and INHUM a
    // foreign key; the unique index is not listed as a constraint.
    types.sort();
    EXPECT_EQ(types, QStringList({"FOREIGN KEY", "PRIMARY KEY", "PRIMARY KEY"}));

    openSchema(s, SchemaKind::Views);
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_TRUE(s.fieldByName("VIEW_DEFINITION").asString().contains("SELECT NOM"));
}

TEST_F(AdoSqlite, JetFunctionsOnRequest) {
    Query q(cnx);
    q.setSql("SELECT MID('Cimetière', 2, 3)");
    // MID is not a SQLite function, so the text fails until the Jet functions are registered on
    // this connection.
    EXPECT_THROW(q.open(), Error);
    cnx.registerJetFunctions();
    // Registering twice must do no harm.
    cnx.registerJetFunctions();
    // MID counts from 1 and in characters: in 'Cimetière' the seventh is è, so three from there
    // give "ère". LEN gives 3 for 'été' although it takes 5 bytes in UTF-8. UCASE and LCASE also
    // change accented letters, which SQLite's built-in upper and lower leave alone.
    q.setSql("SELECT MID('Cimetière', 7, 3), LEN('été'), UCASE('été'), LCASE('ÉTÉ'), "
             "NZ(NULL, 'x'), NZ(NULL), MID('abc', 2), MID(NULL, 1, 1)");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "ère");
    EXPECT_EQ(q.field(1).asInteger(), 3);
    EXPECT_EQ(q.field(2).asString(), "ÉTÉ");
    EXPECT_EQ(q.field(3).asString(), "été");
    EXPECT_EQ(q.field(4).asString(), "x");
    EXPECT_EQ(q.field(5).asString(), "");
    EXPECT_EQ(q.field(6).asString(), "bc");
    EXPECT_TRUE(q.field(7).isNull());
}

TEST_F(AdoSqlite, TraceMasksSecrets) {
    QStringList lines;
    // The handler is set for the whole process and writes to a local list, so it has to be removed
    // before that list goes out of scope.
    setTraceHandler([&](const QString& l) { lines << l; });
    cnx.execute("CREATE TABLE U (CODE TEXT, PASSWORD TEXT)");
    Query q(cnx);
    q.setSql("INSERT INTO U VALUES (:pCode, :pPassword)");
    q.parameters().paramByName("pCode").setValue("ADMIN");
    q.parameters().paramByName("pPassword").setValue("hunter2");
    q.execSql();
    Connection other("Provider=SQLite;Data Source=" + path + ";Password=topsecret");
    other.open();
    // Selects with unnamed places: values shown, unless the text names a secret column.
    cnx.selectPrepared("SELECT CODE FROM U WHERE CODE = ?", {QString("ADMIN")}, {}, [](const QVariantList&) {});
    cnx.selectPrepared("SELECT CODE FROM U WHERE PASSWORD = ?", {QString("hunter2")}, {},
                       [](const QVariantList&) {});
    setTraceHandler({});
    const QString all = lines.join("\n");
    // Seeing 'ADMIN' shows that values do reach the trace; without that, the absence checks below
    // would prove nothing.
    EXPECT_TRUE(all.contains("'ADMIN'"));
    EXPECT_TRUE(all.contains("***"));
    EXPECT_FALSE(all.contains("hunter2"));
    EXPECT_FALSE(all.contains("topsecret"));
}

// Schema lookups after each kind of schema change answer as the file's catalogue stands.
TEST(AdoSqliteCatalogue, ALookupMadeAgainAnswersAsTheSchemaStands) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/cim.db";
    Connection::createSqliteDatabase(path);
    Connection cnx("Provider=SQLite;Data Source=" + path);
    cnx.open();
    cnx.execute("CREATE TABLE lieux (id INTEGER)");
    // The second connection lets the helper look at the same file from another session.
    Connection other("Provider=SQLite;Data Source=" + path);
    other.open();
    ado::test::checkCatalogueAfterChanges(cnx, other, QString(), {});
}
