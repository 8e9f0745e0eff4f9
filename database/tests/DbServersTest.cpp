/*
 * Runs the connection, query, catalogue and batch load code against real PostgreSQL and MariaDB
 * servers. Each test that needs tables creates a database, opens the data module's connection on
 * it, creates its tables with plain statements and only then calls AdoptConnection, which reads
 * the catalogue and settles the schema. After that, statements go through TRequete, which rewrites
 * them, while ado::Query and openSchema look at the result without that rewriting.
 */
#include "AdoSchema.h"
#include "BatchLoadCases.h"
#include "DbFixture.h"
#include "KalmoraTestSupport.h"
#include "UFonctionsSql.h"
#include "URequete.h"

using namespace database;

TEST_F(DbFixture, PostgresSchemaPrefixAndPositionalParameters) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    data->ADOCnx.setConnectionString(kalmora::test::postgresConnectionString(db));
    data->ADOCnx.open(db.user, db.password);
    data->ADOCnx.execute("CREATE SCHEMA cim");
    data->ADOCnx.execute(
        "CREATE TABLE cim.vq_appli (id_appli INTEGER PRIMARY KEY, code VARCHAR(10))");
    data->ADOCnx.execute("CREATE TABLE cim.vq_elements (id_appli INTEGER REFERENCES cim.vq_appli, "
                         "code VARCHAR(10))");
    cnx->AdoptConnection({"agent", ""}, "CIM", ado::tbPostGre); // typed in capitals
    EXPECT_EQ(cnx->Tables->Count(), 2);                       // found again in small letters
    EXPECT_TRUE(cnx->Tables->ColumnExists("VQ_APPLI", "CODE"));

    TRequete q(*cnx);
    q.SetSql("INSERT INTO VQ_APPLI (ID_APPLI, CODE) VALUES (:pParam0, :pParam1)");
    // The table takes the schema as it was typed; without quotes PostgreSQL folds CIM to cim, so
    // the prefix still reaches the schema created above. Each named parameter becomes a question
    // mark, and its value is bound by position.
    EXPECT_EQ(q.Sql, "Insert into CIM.VQ_APPLI (ID_APPLI, CODE) VALUES (?, ?)");
    q.SetParam("pParam0", 1);
    q.SetParam("pParam1", QString("CIM'1"));
    // The trace shows the values in place of the marks: the number 1 is quoted too, and the quote
    // inside CIM'1 is doubled.
    EXPECT_EQ(q.GetTraceText(), "Insert into CIM.VQ_APPLI (ID_APPLI, CODE) VALUES ('1', 'CIM''1')");
    ASSERT_TRUE(q.Execute()) << messages.join("\n").toStdString();
    ASSERT_TRUE(q.ExecuteSql("INSERT INTO VQ_ELEMENTS (ID_APPLI, CODE) VALUES (1, 'E1')"));
    // The first parameter sits inside the subquery and the second after it, so a wrong order of
    // binding would find no row: CIM'1 leads to ID_APPLI 1, and E1 is the element stored under it.
    q.SetSql(
        "SELECT * FROM VQ_ELEMENTS WHERE ID_APPLI = (SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = "
        ":pParam0) AND CODE = :pParam1");
    q.SetParam("pParam0", QString("CIM'1"));
    q.SetParam("pParam1", QString("E1"));
    ASSERT_TRUE(q.Execute()) << messages.join("\n").toStdString();
    EXPECT_EQ(q.RecordCount, 1);

    cFonctionsSql f(*cnx);
    EXPECT_EQ(f.LookupValue("VQ_APPLI", "CODE", "ID_APPLI", 1).toString(), "CIM'1");
    // The highest ID_APPLI stored is 1, so the next is 2.
    EXPECT_EQ(f.NextId("VQ_APPLI", "ID_APPLI"), 2);

    ado::Query s(data->ADOCnx);
    // The restrictions go by position, an empty one leaving its place open: here the schema comes
    // second, and the table third in the calls that name one. Names are given in small letters, as
    // the catalogue holds them.
    ado::openSchema(s, ado::SchemaKind::ForeignKeys, {"", "cim"});
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.fieldByName("PK_TABLE_NAME").asString(), "vq_appli");
    ado::openSchema(s, ado::SchemaKind::Indexes, {"", "cim", "vq_appli"});
    // The only index is the one PostgreSQL makes for the primary key.
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.fieldByName("PRIMARY_KEY").asInteger(), 1);
    ado::openSchema(s, ado::SchemaKind::Constraints, {"", "cim"});
    // The primary key of vq_appli and the foreign key of vq_elements.
    EXPECT_EQ(s.recordCount(), 2);
}

TEST_F(DbFixture, PostgresBatchLoadThroughCopy) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    data->ADOCnx.setConnectionString(kalmora::test::postgresConnectionString(db));
    data->ADOCnx.open(db.user, db.password);
    // The shared checks create their table without a prefix, which by default lands in public, so
    // that is the schema adopted.
    cnx->AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
    checkBatchLoad(*cnx);
}

TEST_F(DbFixture, PostgresWrongPasswordIsReported) {
    KALMORA_REQUIRE_POSTGRES(server);
    data->ADOCnx.setConnectionString(kalmora::test::postgresConnectionString(server));
    // Caught by hand because the message itself is checked: it must say something, yet never
    // repeat the password.
    try {
        data->ADOCnx.open(server.user, "wrong-password");
        FAIL();
    } catch (const ado::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains("wrong-password"));
    }
    // A refused open leaves the connection closed, so another connection string can be set on it.
    EXPECT_FALSE(data->ADOCnx.isOpen());
    data->ADOCnx.setConnectionString(
        "Provider=PostgreSQL OLE DB Provider;Data Source=127.0.0.1;Port=1");
    // A server that cannot be reached raises the same exception type as a refused login.
    EXPECT_THROW(data->ADOCnx.open("u", "p"), ado::Error);
}

TEST_F(DbFixture, MariadbStatementsAndCatalogue) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto db = kalmora::test::createMariadbDatabase(server);
    data->ADOCnx.setConnectionString(
        QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
            .arg(db.database, db.host)
            .arg(db.port));
    data->ADOCnx.open(db.user, db.password);
    data->ADOCnx.execute(
        "CREATE TABLE DEFUNT (ID INT PRIMARY KEY, NOM VARCHAR(40), NAISS DATETIME)");
    cnx->AdoptConnection({"agent", ""}, "", ado::tbMySql);
    EXPECT_TRUE(cnx->TableExists("defunt"));
    TRequete q(*cnx);
    q.SetSql("INSERT INTO DEFUNT (ID, NOM, NAISS) VALUES (:pId, :pNom, :pDate)");
    q.SetParam("pId", 1);
    // Backslash and quote both have a meaning in a MariaDB literal, and the accent tests the
    // character set; the bound value must come back unchanged.
    q.SetParam("pNom", QString("Lefèvre \\ d'Artois"));
    q.SetParam("pDate", QDateTime(QDate(1921, 3, 4), QTime(10, 5)));
    ASSERT_TRUE(q.Execute()) << messages.join("\n").toStdString();
    ASSERT_TRUE(q.ExecuteSql("SELECT NOM, NAISS FROM DEFUNT"));
    EXPECT_EQ(q.FieldValue("NOM").toString(), "Lefèvre \\ d'Artois");
    EXPECT_EQ(q.FieldByName("NAISS")->asDateTime(), QDateTime(QDate(1921, 3, 4), QTime(10, 5)));
    cFonctionsSql f(*cnx);
    // The literal a\'b is written as 'a\\''b', with backslash and quote both doubled, and the
    // server reads it back as a\'b.
    ASSERT_TRUE(q.ExecuteSql("SELECT " + f.SqlConcat("NOM", "'!'") + " AS X, " +
                             f.QuotedSql("a\\'b") + " AS Y FROM DEFUNT"));
    EXPECT_EQ(q.FieldValue("X").toString(), "Lefèvre \\ d'Artois!");
    EXPECT_EQ(q.FieldValue("Y").toString(), "a\\'b");
    ado::Query s(data->ADOCnx);
    ado::openSchema(s, ado::SchemaKind::Columns, {"", "", "DEFUNT"});
    ASSERT_EQ(s.recordCount(), 3);
    // Moves from ID to NOM, the second column, whose declared length is 40.
    s.next();
    EXPECT_EQ(s.fieldByName("CHARACTER_MAXIMUM_LENGTH").asInteger(), 40);
    ado::openSchema(s, ado::SchemaKind::PrimaryKeys, {"", "", "DEFUNT"});
    ASSERT_EQ(s.recordCount(), 1);
}

// A schema typed in other letters, or whose name needs quotes, is the one of the catalogue; a
// schema that does not exist is named in the refusal.
TEST_F(DbFixture, PostgresSchemaAsTheCatalogueNamesIt) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    data->ADOCnx.setConnectionString(kalmora::test::postgresConnectionString(db));
    data->ADOCnx.open(db.user, db.password);
    data->ADOCnx.execute("CREATE SCHEMA \"Cimetière Nord\"");
    data->ADOCnx.execute("CREATE TABLE \"Cimetière Nord\".vq_appli (id_appli INTEGER, code "
                         "VARCHAR(10))");
    // A table of the same name in public: an insert sent to the wrong schema would succeed, and
    // only the count at the end would show it.
    data->ADOCnx.execute("CREATE TABLE public.vq_appli (id_appli INTEGER, code VARCHAR(10))");
    // Asks the server itself, on the shared connection, which schema AdoptConnection left current.
    auto currentSchema = [this] {
        ado::Query q(data->ADOCnx);
        q.setSql("SELECT current_schema()");
        q.open();
        return q.field(0).asString();
    };
    cnx->AdoptConnection({"agent", ""}, "PUBLIC", ado::tbPostGre);
    EXPECT_EQ(currentSchema(), "public");
    EXPECT_EQ(cnx->AlterRightsProblem(), "");

    cnx->AdoptConnection({"agent", ""}, "cimetière nord", ado::tbPostGre);
    EXPECT_EQ(currentSchema(), "Cimetière Nord");
    EXPECT_EQ(cnx->AlterRightsProblem(), "");
    TRequete q(*cnx);
    q.SetSql("INSERT INTO VQ_APPLI (ID_APPLI, CODE) VALUES (:pParam0, :pParam1)");
    q.SetParam("pParam0", 1);
    q.SetParam("pParam1", QString("CIM"));
    EXPECT_TRUE(q.Execute()) << messages.join("\n").toStdString();
    ado::Query n(data->ADOCnx);
    // Names the schema in full, so the count does not depend on the current schema or on the
    // prefix under test.
    n.setSql("SELECT count(*) FROM \"Cimetière Nord\".vq_appli");
    n.open();
    EXPECT_EQ(n.field(0).asInteger(), 1);

    // Adopting a schema that does not exist does not throw; the refusal is read from
    // AlterRightsProblem.
    cnx->AdoptConnection({"agent", ""}, "absent", ado::tbPostGre);
    EXPECT_TRUE(cnx->AlterRightsProblem().contains("Le schéma « absent » n'existe pas"))
        << cnx->AlterRightsProblem().toStdString();
}
