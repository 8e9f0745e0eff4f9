// SQL text of the kinds without a server here, written in script-only mode.
#include "UTable.h"
#include "UTableList.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

namespace {
// T holds the columns the cases alter, index or key, and R is the parent that the foreign key case
// points at. Column C is left out of T so that AddColumn has something to add.
const char* base = "CREATE TABLE T (C1 INTEGER, C2 INTEGER, NOM TEXT, NUM INTEGER);"
                   "CREATE TABLE R (C1 INTEGER)";
}

// One table of cases drives one schema call each, under one database kind each, and compares the
// statement as text. No server has to accept it, so a change in quoting, owner prefix or word
// order shows up here first.
TEST_F(MajFixture, GoldenTableAndColumnStatements) {
    struct Case {
        ado::TTypeBase kind;
        std::function<quint8(TMaj&)> op;
        QString expected;
    };
    // An operation comes back under a second kind where the dialects part ways: DropIndex gives
    // "DROP INDEX IDX_A ON T" for Access but "DROP INDEX T.IDX_A" for SQL Server. Brackets are not
    // uniform either: SQL Server's CreateIndex writes [dbo].T where its AddColumn writes
    // [dbo].[T]. Copy the exact form when adding a case.
    const std::vector<Case> cases = {
        {ado::tbOracle, [](TMaj& m) { return m.AddColumn("T", "C", "INTEGER"); },
         "ALTER TABLE T ADD C INTEGER "},
        {ado::tbSQLServer, [](TMaj& m) { return m.AddColumn("T", "C", "INTEGER"); },
         "ALTER TABLE [dbo].[T] ADD [C] INTEGER "},
        {ado::tbDB2_400, [](TMaj& m) { return m.ModifyColumnType("T", "NOM", "VARCHAR(5)"); },
         "ALTER TABLE T ALTER COLUMN NOM SET DATA TYPE  VARCHAR(5) "},
        {ado::tbOracle,
         [](TMaj& m) { return m.ModifyColumn("T", "NOM", "VARCHAR2(5)", "NOT NULL"); },
         "ALTER TABLE T MODIFY NOM VARCHAR2(5) NOT NULL"},
        {ado::tbAccess, [](TMaj& m) { return m.ModifyColumnType("T", "NOM", "TEXT(5)"); },
         "ALTER TABLE T ALTER COLUMN [NOM] TEXT(5) "},
        {ado::tbOracle, [](TMaj& m) { return m.RenameColumn("T", "NOM", "NOM2"); },
         "ALTER TABLE T RENAME COLUMN NOM TO NOM2"},
        {ado::tbAccess, [](TMaj& m) { return m.TruncateTable("T"); }, "Delete From T"},
        {ado::tbSQLServer, [](TMaj& m) { return m.TruncateTable("T"); }, "TRUNCATE TABLE T"},
        {ado::tbSQLServer, [](TMaj& m) { return m.DropTable("T"); }, "DROP TABLE [dbo].[T]"},
        {ado::tbSQLServer, [](TMaj& m) { return m.DropColumn("T", "NOM"); },
         "ALTER TABLE [dbo].[T] DROP COLUMN [NOM]"},
        {ado::tbOracle, [](TMaj& m) { return m.RenameTable("T", "T2"); }, "RENAME T TO T2"},
        {ado::tbPostGre, [](TMaj& m) { return m.RenameTable("T", "T2"); },
         "ALTER TABLE T RENAME TO T2"},
        {ado::tbDB2_400,
         [](TMaj& m) { return m.ModifyColumnNullAttribute("T", "NOM", "VARCHAR(5)", true); },
         "ALTER TABLE T ALTER COLUMN NOM SET not null"},
        {ado::tbSQLServer,
         [](TMaj& m) { return m.ModifyColumnNullAttribute("T", "NOM", "VARCHAR(5)", false); },
         "ALTER TABLE [dbo].[T] ALTER COLUMN [NOM] VARCHAR(5) null"},
        {ado::tbSQLServer, [](TMaj& m) { return m.CreateIndex("IDX_A", "T", "C1,C2"); },
         "CREATE INDEX IDX_A ON [dbo].T (C1,C2)  ON [PRIMARY]"},
        {ado::tbSQLServer, [](TMaj& m) { return m.AddPrimaryKey("T", "C1, C2", "PK_T"); },
         "ALTER TABLE [dbo].[T]  ADD CONSTRAINT [PK_T]  PRIMARY KEY( [C1],[C2] ) ON [PRIMARY]"},
        {ado::tbOracle, [](TMaj& m) { return m.AddForeignKey("T", "C1", "FK_T", "R", "C1"); },
         "ALTER TABLE T  ADD CONSTRAINT FK_T  FOREIGN KEY( C1 ) REFERENCES R (C1)"},
        {ado::tbSQLServer, [](TMaj& m) { return m.DropConstraint("T", "FK_T"); },
         "ALTER TABLE [dbo].[T]  DROP CONSTRAINT [FK_T] "},
        {ado::tbAccess, [](TMaj& m) { return m.DropIndex("IDX_A", "T"); }, "DROP INDEX IDX_A ON T"},
        {ado::tbSQLServer, [](TMaj& m) { return m.DropIndex("IDX_A", "T"); }, "DROP INDEX T.IDX_A"},
        {ado::tbDB2_400, [](TMaj& m) { return m.DropView("V", true); }, "DROP VIEW V"},
        {ado::tbAccess, [](TMaj& m) { return m.DropView("V", true); }, "DROP VIEW V"},
        {ado::tbSQLServer, [](TMaj& m) { return m.DropView("V", true); }, "DROP VIEW [dbo].[V]"},
        {ado::tbOracle, [](TMaj& m) { return m.CreateSequence("SEQ_A"); }, "CREATE SEQUENCE SEQ_A"},
    };
    for (const Case& c : cases) {
        golden(c.kind, base);
        // The cases have no names, so the expected statement tells which one a failure belongs to.
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.op(*maj), 0);
        // The statement layer trims what it writes.
        ASSERT_EQ(stepScript().size(), 1);
        // Trimming both sides makes the closing blank in "ALTER TABLE T ADD C INTEGER "
        // irrelevant. Blanks inside still count, such as the two before ADD CONSTRAINT.
        EXPECT_EQ(stepScript().first().trimmed(), c.expected.trimmed());
        // GoogleTest sets the fixture up once per test, so the loop renews it by hand to keep one
        // case's script and log out of the next, which counts exactly one statement. The closing
        // SetUp also leaves a live fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// Several columns of one table: one statement where the dialect takes them together, one per
// column where it does not.
TEST_F(MajFixture, GoldenColumnTypesOfOneTable) {
    struct Case {
        ado::TTypeBase kind;
        // New types in the order of the columns passed below: the first goes to NOM, the second to
        // NUM.
        QStringList types;
        // One entry per statement, so the length of the list also says whether the dialect joins
        // the two changes.
        QStringList expected;
    };
    // PostgreSQL and MySQL give one entry holding both columns, the other four kinds give two. In
    // the PostgreSQL text the USING cast appears for NUM, which goes from INTEGER to NUMERIC(5),
    // and not for NOM, which stays text.
    const std::vector<Case> cases = {
        {ado::tbPostGre,
         {"VARCHAR(5)", "NUMERIC(5)"},
         {"ALTER TABLE T ALTER COLUMN NOM TYPE VARCHAR(5), ALTER COLUMN NUM TYPE NUMERIC(5) USING "
          "NUM::NUMERIC(5)"}},
        {ado::tbMySql,
         {"VARCHAR(5)", "NUMERIC(5)"},
         {"ALTER TABLE T MODIFY NOM VARCHAR(5) , "
          "MODIFY NUM NUMERIC(5)"}},
        {ado::tbOracle,
         {"VARCHAR2(5)", "NUMBER(5)"},
         {"ALTER TABLE T MODIFY NOM VARCHAR2(5)", "ALTER TABLE T MODIFY NUM NUMBER(5)"}},
        {ado::tbSQLServer,
         {"VARCHAR(5)", "NUMERIC(5)"},
         {"ALTER TABLE [dbo].[T] ALTER COLUMN [NOM] VARCHAR(5)",
          "ALTER TABLE [dbo].[T] ALTER COLUMN [NUM] NUMERIC(5)"}},
        {ado::tbDB2_400,
         {"VARCHAR(5)", "NUMERIC(5)"},
         {"ALTER TABLE T ALTER COLUMN NOM SET DATA TYPE  VARCHAR(5)",
          "ALTER TABLE T ALTER COLUMN NUM SET DATA TYPE  NUMERIC(5)"}},
        {ado::tbAccess,
         {"TEXT(5)", "DOUBLE"},
         {"ALTER TABLE T ALTER COLUMN [NOM] TEXT(5)", "ALTER TABLE T ALTER COLUMN [NUM] DOUBLE"}},
    };
    for (const Case& c : cases) {
        golden(c.kind, base);
        SCOPED_TRACE(c.expected.first().toStdString());
        EXPECT_EQ(maj->ModifyColumnTypes("T", {"NOM", "NUM"}, c.types), 0);
        QStringList written;
        for (const QString& line : stepScript())
            written << line.trimmed();
        // Comparing whole lists checks the number and the order of the statements along with their
        // text.
        EXPECT_EQ(written, c.expected);
        // This has to stop the test: with fewer than two rows the index below would go negative
        // and wrap round in size_t.
        ASSERT_GE(log.Count(), 2);
        // The log keeps one row per column even when one statement changed both: MySQL writes a
        // single ALTER TABLE, yet T.NOM and T.NUM each have their row.
        EXPECT_EQ(log.Rows[size_t(log.Count() - 2)].Text, " Modification d'une colonne : T.NOM");
        EXPECT_EQ(lastRow().Text, " Modification d'une colonne : T.NUM");
        EXPECT_EQ(lastRow().Status, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(MajFixture, GoldenOracleIndexTablespaceAndCreateTableGrants) {
    golden(ado::tbOracle, base);
    // The tablespace set on the connection ends up at the tail of both the index and the table
    // statement.
    cnx->TableTablespace = "DATA";
    EXPECT_EQ(maj->CreateIndex("IDX_A", "T", "C1"), 0);
    // Nothing is trimmed here, so the two blanks before TABLESPACE are part of what is compared.
    EXPECT_EQ(stepScript().last(), "CREATE INDEX IDX_A ON T (C1)  TABLESPACE DATA");
    TTable t("T");
    t.AddColumn("ID", "INTEGER");
    // Script-only: an existing table is written again.
    EXPECT_EQ(maj->CreateTable(t), 0);
    EXPECT_EQ(stepScript().last(), "CREATE TABLE T ( ID INTEGER  ) TABLESPACE DATA");
    // The name is recorded as created although script-only mode has made no table.
    EXPECT_TRUE(maj->CreatedObjects.contains("T"));
}

TEST_F(MajFixture, GoldenUnsupportedKindsAndDaoPath) {
    golden(ado::tbSQLServer, base);
    // A refusal for the database kind returns 2 and explains itself in the details of the log row.
    EXPECT_EQ(maj->RenameColumn("T", "NOM", "X"), 2);
    EXPECT_EQ(lastRow().Details, QStringList{"Fonction non supportée par ce SGBD."});
    EXPECT_EQ(maj->RenameTable("T", "X"), 2);
    EXPECT_EQ(lastRow().Details, QStringList{"Fonction non supportée pas ce SGBD."});
    // A sequence on SQL Server is passed over instead of refused: the result is 0, the row has
    // status 1 and nothing is written.
    EXPECT_EQ(maj->CreateSequence("S"), 0);
    EXPECT_EQ(lastRow().Status, 1);
    // This covers all three calls above, so neither the refusals nor the skipped sequence left a
    // line in the script.
    EXPECT_TRUE(stepScript().isEmpty());
    TearDown();
    SetUp();
    golden(ado::tbAccess, base);
    // Both variables are cleared so that a DAO library installed on the machine running the test
    // cannot be found.
    qunsetenv("COMMONPROGRAMFILES");
    qunsetenv("COMMONPROGRAMFILES(X86)");
    // On Access the null attribute goes through DAO instead of a plain statement, so a missing
    // library ends in 2 with a message.
    EXPECT_EQ(maj->ModifyColumnNullAttribute("T", "NOM", "TEXT(5)", true), 2);
    EXPECT_TRUE(errors.join("\n").contains("La version de l'ActiveX DAO n'a pas été trouvé."));
    TView v("V_T");
    v.AddColumn("C1");
    v.SetSelect("SELECT C1 FROM T");
    EXPECT_EQ(maj->CreateView(v), 0);
    // The view is looked up in the definitions' part, whose name CurrentDdlScript holds at that
    // moment.
    EXPECT_TRUE(scripts[CurrentDdlScript].join("\n").contains("CREATE VIEW V_T"));
    EXPECT_EQ(count("T"), 0);
}

TEST_F(MajFixture, FindDaoVersionTakesTheHighestLibrary) {
    QDir(dir.path()).mkpath("Microsoft Shared/DAO");
    // Opening for writing is enough to create the files. They stay empty because the version is
    // read from the name.
    for (const char* f : {"dao350.dll", "dao360.dll"})
        QFile(dir.path() + "/Microsoft Shared/DAO/" + f).open(QIODevice::WriteOnly);
    qputenv("COMMONPROGRAMFILES", dir.path().toUtf8());
    // With 350 and 360 side by side the higher one wins, and dao360 is returned as "3,6", with a
    // comma.
    EXPECT_EQ(TMaj::FindDaoVersion(), "3,6");
    qunsetenv("COMMONPROGRAMFILES");
    // The files are still on disk, but without the variable nothing leads to them and the answer
    // is an empty string.
    EXPECT_EQ(TMaj::FindDaoVersion(), "");
}
