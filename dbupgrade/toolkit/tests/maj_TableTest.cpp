/*
 * Compares the SQL text the toolkit builds for tables, indexes, column types and expressions with
 * exact strings, double and trailing spaces included. The database kind is switched by assigning
 * cnx->TypeBase on the fixture's connection object, which TdbType and GetCreateStatement reach
 * through globals->run(); TdbFunction takes the kind as an argument instead. No test here opens a
 * database, so a kind needs no server behind it. Within a test a kind stays in force until the
 * next assignment, so the order of the lines matters.
 */
#include "UDbType.h"
#include "UTable.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

TEST_F(MajFixture, TableDefinitionOnOracleAndElsewhere) {
    cnx->TypeBase = ado::tbOracle;
    TTable t("T", "DATA");
    // The constraint keeps its own leading space and is joined to the type with another, hence the
    // two spaces before NOT NULL in the expected text.
    t.AddColumnConstraint("ID", "INTEGER", " NOT NULL");
    t.AddColumn("LIB", "VARCHAR2(50)");
    t.SetStorage("4096K", "4096K", "0");
    EXPECT_EQ(t.GetCreateStatement(globals->run()),
              "CREATE TABLE T ( ID INTEGER  NOT NULL,LIB VARCHAR2(50)  ) TABLESPACE DATA  "
              "STORAGE (  INITIAL 4096K NEXT 4096K PCTINCREASE 0)");
    EXPECT_EQ(t.GetColumnList(",", true), "ID,LIB");
    TTable bare("T", "DATA");
    bare.AddColumn("ID", "INTEGER");
    EXPECT_EQ(bare.GetCreateStatement(globals->run()),
              "CREATE TABLE T ( ID INTEGER  ) TABLESPACE DATA");
    // Without one, the data tablespace of the run the statement is made for.
    cnx->TableTablespace = "DONNEES";
    TTable plain("T");
    plain.AddColumn("ID", "INTEGER");
    EXPECT_EQ(plain.GetCreateStatement(globals->run()),
              "CREATE TABLE T ( ID INTEGER  ) TABLESPACE DONNEES");
    // The same t, described with a tablespace and storage, yields neither for SQLite: these
    // clauses are decided when the statement is made, not when the table is described.
    cnx->TypeBase = ado::tbSQLite;
    EXPECT_EQ(t.GetCreateStatement(globals->run()),
              "CREATE TABLE T ( ID INTEGER  NOT NULL,LIB VARCHAR2(50)  )");
}

TEST_F(MajFixture, ExtensionTableLayout) {
    cnx->TypeBase = ado::tbPostGre;
    TTableExtension e(TdbType(&globals->run()), "GPM", "GPM", "BS");
    EXPECT_EQ(e.Name, "GPM_BS_EXT");
    EXPECT_EQ(e.PrimaryKey()->Name, "PK_GPM_BS_EXT");
    EXPECT_EQ(e.PrimaryKey()->Columns, "GPM_BS_EXT_ID");
    // Only the start is compared: the owner column comes first, then the key column, then the
    // common columns.
    EXPECT_TRUE(e.GetCreateStatement(globals->run())
                    .startsWith("CREATE TABLE GPM_BS_EXT ( GPM_EXT_OWNER_ID INTEGER NOT "
                                "NULL,GPM_BS_EXT_ID INTEGER  NOT "
                                "NULL,GPM_CDATE VARCHAR(14) ,"));
    QStringList names;
    for (TTableIndex* i : *e.GetIndexes())
        names << i->Name;
    EXPECT_EQ(names, QStringList({"IDX_OWNER_GPM_BS_EXT_ID", "IDX_DOMAIN_GPM_BS_EXT",
                                  "IDX_HCODE_GPM_BS_EXT", "IDX_NAME_GPM_BS_EXT"}));
    // A new owner key takes the place of the INTEGER one seen above: OWNER becomes
    // GPM_EXT_OWNER_ID, a single entry remains, and its index is still the first of four rather
    // than a fifth.
    e.AddOwnerKey("OWNER", "NUMERIC(10)", true);
    EXPECT_EQ(e.OwnerKeys, QStringList{"GPM_EXT_OWNER_ID NUMERIC(10) NOT NULL"});
    EXPECT_EQ(e.GetIndexes()->first()->Name, "IDX_OWNER_GPM_BS_EXT_ID");
    EXPECT_EQ(e.GetIndexes()->size(), 4);
}

TEST_F(MajFixture, IndexColumnsParsedLikeCommaText) {
    EXPECT_EQ(TTableIndex("I", "T", "ID_RUE, PAIR_D").ColumnsText(), "ID_RUE,PAIR_D");
    // An unquoted space separates items just as a comma does, while quotes keep a comma inside one
    // item: three items, not four.
    EXPECT_EQ(ParseCommaText("A B,\"C,D\""), QStringList({"A", "B", "C,D"}));
}

TEST_F(MajFixture, DialectTypesPerKind) {
    // The number in a field's name is the size passed to the type method, so number0 is the text
    // for a size of 0.
    struct Case {
        ado::TTypeBase kind;
        QString varchar255, varchar256, number9, number10, number0, blob, date, longRaw;
    };
    // The sizes sit on both sides of Access's limits: 255 is still TEXT but 256 is MEMO, and 9
    // digits fit INTEGER but 10 need DOUBLE. The trailing space of Oracle's "NUMBER " is part of
    // the answer.
    const Case cases[] = {
        {ado::tbAccess, "TEXT(255)", "MEMO", "INTEGER", "DOUBLE", "INTEGER", "IMAGE", "DATETIME",
         "IMAGE"},
        {ado::tbOracle, "VARCHAR2(255)", "VARCHAR2(256)", "NUMBER(9)", "NUMBER(10)", "NUMBER ",
         "BLOB", "DATE", "LONG RAW"},
        {ado::tbSQLServer, "VARCHAR(255)", "VARCHAR(256)", "NUMERIC(9)", "NUMERIC(10)",
         "NUMERIC(0)", "IMAGE", "DATETIME", "IMAGE"},
        {ado::tbDB2_400, "VARCHAR(255)", "VARCHAR(256)", "DECIMAL(9)", "DECIMAL(10)", "DECIMAL(0)",
         "LONG VARGRAPHIC", "DATE", "LONG VARGRAPHIC"},
        {ado::tbPostGre, "VARCHAR(255)", "VARCHAR(256)", "NUMERIC(9)", "NUMERIC(10)", "NUMERIC",
         "BYTEA", "DATE", "BYTEA"},
        {ado::tbMySql, "", "", "", "", "", "", "", ""},
        {ado::tbSQLite, "VARCHAR(255)", "VARCHAR(256)", "NUMERIC(9)", "NUMERIC(10)", "NUMERIC",
         "BLOB", "TEXT", "BLOB"},
    };
    for (const Case& c : cases) {
        cnx->TypeBase = c.kind;
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(TdbType(&globals->run()).VarCharType(255), c.varchar255);
        EXPECT_EQ(TdbType(&globals->run()).VarCharType(256), c.varchar256);
        EXPECT_EQ(TdbType(&globals->run()).NumberType(9), c.number9);
        EXPECT_EQ(TdbType(&globals->run()).NumberType(10), c.number10);
        EXPECT_EQ(TdbType(&globals->run()).NumberType(0), c.number0);
        EXPECT_EQ(TdbType(&globals->run()).BlobType(), c.blob);
        EXPECT_EQ(TdbType(&globals->run()).DateTimeType(), c.date);
        EXPECT_EQ(TdbType(&globals->run()).LongRawType(), c.longRaw);
        EXPECT_EQ(TdbType(&globals->run()).IntegerType(), "INTEGER");
    }
    cnx->TypeBase = ado::tbOracle;
    EXPECT_EQ(TdbFunction::Upper(ado::tbOracle, "O'BRIEN"), "UPPER('O''BRIEN') ");
    cnx->TypeBase = ado::tbDB2_400;
    // An empty string is the answer for a kind that has no such expression, so a caller has to
    // check before splicing it into a statement.
    EXPECT_EQ(TdbFunction::UpperNoAccent(ado::tbDB2_400, "NOM"), "");
    cnx->TypeBase = ado::tbMySql;
    // For MySql the value is only quoted and bracketed, with no function around it: the a stays
    // lower case.
    EXPECT_EQ(TdbFunction::Upper(ado::tbMySql, "a"), "('a') ");
    EXPECT_EQ(TdbType(&globals->run()).CharType(3), "CHAR(3)");
}

TEST_F(MajFixture, ExpressionPiecesPerKind) {
    TMajProbe m(app);
    cnx->TypeBase = ado::tbPostGre;
    EXPECT_EQ(m.SqlConcat("a", "b"), "Concat( a,b)");
    EXPECT_EQ(m.SqlTrim("x"), "trim(x)");
    cnx->TypeBase = ado::tbSQLServer;
    EXPECT_EQ(m.SqlConcat("a", "b"), "a+b");
    EXPECT_EQ(m.SqlToChar("x"), "STR(x)");
    EXPECT_EQ(m.SqlChar("10"), "char(10)");
    cnx->TypeBase = ado::tbAccess;
    EXPECT_EQ(m.SqlTrim("x"), "ltrim(rtrim(x))");
    cnx->TypeBase = ado::tbMySql;
    // As with the types, MySql gets an empty text here and not an error.
    EXPECT_EQ(m.SqlConcat("a", "b"), "");
    cnx->TypeBase = ado::tbSQLite;
    EXPECT_EQ(m.SqlConcat("a", "b"), "a||b");
}
