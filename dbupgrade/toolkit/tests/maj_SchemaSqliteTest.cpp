// The schema toolkit live on SQLite, with the table rebuild for what ALTER TABLE cannot do.
#include "UTable.h"
#include "UTableList.h"
#include "UTableRebuild.h"
#include "maj_Fixture.h"

#include <optional>

using namespace dbupgrade;

namespace {
// The table gathers what a rebuild could lose: a named check, plain and unique indexes, a trigger
// and a view. Bo's NULL age is there for the NOT NULL failure test. The two inserts come after the
// trigger, so AUDIT_P starts with two rows.
const char* people =
    "CREATE TABLE P (ID INTEGER NOT NULL, NOM VARCHAR(10), AGE INTEGER, VILLE VARCHAR(20), "
    "CONSTRAINT CK_AGE CHECK (AGE >= 0));"
    "CREATE INDEX IDX_NOM ON P (NOM);CREATE UNIQUE INDEX IDX_ID ON P (ID);"
    "CREATE INDEX IDX_VILLE ON P (VILLE);"
    "CREATE TABLE AUDIT_P (ID INTEGER);"
    "CREATE TRIGGER TR_P AFTER INSERT ON P BEGIN INSERT INTO AUDIT_P VALUES (new.ID); END;"
    "INSERT INTO P VALUES (1, 'Ana', 30, 'Lyon');INSERT INTO P VALUES (2, 'Bo', NULL, 'Metz');"
    "CREATE VIEW V_P AS SELECT NOM, VILLE FROM P";

// The file of a script-only run's part n (from 1), beside the step's script.
QString partName(const char* kind, int n) {
    // Part 1 has no number: kind "_DDL" gives "_DDL.sql" for n = 1 and "_DDL_2.sql" for n = 2.
    return QString::fromLatin1(kind) + (n == 1 ? QString() : "_" + QString::number(n)) + ".sql";
}

// Sorting by cid returns the columns in table order, so callers can check that a rebuild kept it.
// A table that does not exist gives an empty list, not an error.
QStringList columnsOf(MajFixture& f, const QString& table) {
    ado::Query q(f.data->ADOCnx);
    q.setSql("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    return names;
}
// SQLite stores no SQL for the indexes it makes itself for keys and UNIQUE constraints, so the
// NULL test leaves just the ones created by a statement. Sorting by name frees the callers from
// the order in which a rebuild makes them again.
QStringList indexesOf(MajFixture& f, const QString& table) {
    ado::Query q(f.data->ADOCnx);
    q.setSql("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='" + table +
             "' AND sql IS NOT NULL ORDER BY name");
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    return names;
}
} // namespace

TEST_F(MajFixture, TablesAndColumnsOnSqlite) {
    openSqlite("CREATE TABLE A (ID INTEGER)");
    // The table was created as "A": the lookup ignores case, as SQLite does for names.
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "a"));
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "B"));
    TTable b("B");
    b.AddColumnConstraint("ID", "INTEGER", "NOT NULL");
    EXPECT_EQ(maj->CreateTable(b), 0);
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "B"));
    // Creating what is already there counts as done: the result stays 0 and the log row says why
    // nothing was sent.
    EXPECT_EQ(maj->CreateTable(b), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Table déjà existante"});
    EXPECT_EQ(maj->AddColumn("A", "NOM", "VARCHAR(10)"), 0);
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "A", "nom"));
    EXPECT_EQ(maj->AddColumn("A", "NOM", "VARCHAR(10)"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Colonne déjà existante"});
    EXPECT_EQ(maj->RenameColumn("A", "NOM", "LIBELLE"), 0);
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "A", "LIBELLE"));
    // NOM became LIBELLE just above, so there is no column left to rename. That is an error,
    // whereas dropping a missing column below is not.
    EXPECT_EQ(maj->RenameColumn("A", "NOM", "X"), 2);
    // An absent column leaves nothing to drop and gives 0, but an absent table gives 2. DropTable
    // on that same absent table gives 0, since the wanted state is already reached.
    EXPECT_EQ(maj->DropColumn("A", "ABSENT"), 0);
    EXPECT_EQ(maj->DropColumn("Z", "ABSENT"), 2);
    EXPECT_EQ(maj->DropTable("Z"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Table inexistante"});
    EXPECT_EQ(maj->DropTable("B"), 0);
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "B"));
    EXPECT_EQ(maj->TruncateTable("A"), 0);
    // A NOT NULL column joins an empty table through the rebuild.
    EXPECT_EQ(maj->AddColumnConstraint("A", "CODE", "VARCHAR(5)", "NOT NULL"), 0);
    // SQLite's own ADD COLUMN refuses NOT NULL without a default, hence the rebuild. The new
    // column comes last, and LIBELLE keeps the name given by the earlier rename.
    EXPECT_EQ(columnsOf(*this, "A"), QStringList({"ID", "LIBELLE", "CODE"}));
    EXPECT_EQ(maj->RenameTable("A", "A2"), 0);
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "A2"));
}

TEST_F(MajFixture, ExistenceChecksSeeEveryChangeOnSqlite) {
    openSqlite();
    checksSeeEveryChange();
}

TEST_F(MajFixture, RebuildKeepsRowsOrderIndexesTriggersAndViews) {
    openSqlite(people);
    // SQLite has no statement to change a column's type, so this call copies P into a new table
    // and has to bring back everything attached to the old one.
    EXPECT_EQ(maj->ModifyColumnType("P", "NOM", "VARCHAR(50)"), 0);
    EXPECT_EQ(columnsOf(*this, "P"), QStringList({"ID", "NOM", "AGE", "VILLE"}));
    EXPECT_EQ(indexesOf(*this, "P"), QStringList({"IDX_ID", "IDX_NOM", "IDX_VILLE"}));
    // Reading through the view shows that it still resolves to the rebuilt table and finds the
    // copied rows.
    EXPECT_EQ(scalar("SELECT NOM FROM V_P WHERE VILLE = 'Metz'").toString(), "Bo");
    EXPECT_TRUE(scalar("SELECT sql FROM sqlite_master WHERE name='P'")
                    .toString()
                    .contains("NOM VARCHAR(50)"));
    // A fresh row tests the trigger: 2 audit rows plus 1 make 3. A lost trigger would leave 2, and
    // a copy that fired it for both old rows would give 5.
    exec("INSERT INTO P VALUES (3, 'Cy', 5, 'Nancy')");
    EXPECT_EQ(count("AUDIT_P"), 3); // two rows of the set-up, then the trigger came back
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "P", "CK_AGE"));

    // Dropping an indexed column takes its index along, the rest stays.
    EXPECT_EQ(maj->DropColumn("P", "VILLE"), 0);
    EXPECT_EQ(columnsOf(*this, "P"), QStringList({"ID", "NOM", "AGE"}));
    EXPECT_EQ(indexesOf(*this, "P"), QStringList({"IDX_ID", "IDX_NOM"}));
    // The two rows of the set-up and Cy went through the second rebuild as well.
    EXPECT_EQ(count("P"), 3);
    // The text goes on after the table name with its own WHERE clause. No working table of either
    // rebuild may be left in the schema.
    EXPECT_EQ(count("sqlite_master WHERE name LIKE 'maj_rebuild%'"), 0);
}

// A rebuilt table read by a view, itself read by a view: the step's script, run or only
// written, replayed on the table as it was gives the schema and rows of the live run; so do the
// parts of a script-only run, each part's definitions then its data, in order.
TEST_F(MajFixture, RebuildScriptReplaysUnderTheViewsOfTheTable) {
    // The set-up text ends without a semicolon, so the added view brings its own in front.
    const QString setup = QString(people) + ";CREATE VIEW V_P2 AS SELECT NOM FROM V_P";
    // Schema, rows of P and rows seen through both views are flattened into one list, each part
    // sorted, so two databases can be compared with a single equality. The ifnull calls matter
    // because joining with NULL gives NULL in SQL: Bo, who has no age, would otherwise lose his
    // whole line.
    const auto state = [this] {
        QStringList out;
        for (const char* sql : {"SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM "
                                "sqlite_master ORDER BY name",
                                "SELECT ID || NOM || ifnull(AGE, '') || VILLE FROM P ORDER BY ID",
                                "SELECT NOM FROM V_P2 ORDER BY NOM"}) {
            ado::Query q(data->ADOCnx);
            q.setSql(sql);
            q.open();
            for (; !q.eof(); q.next())
                out << q.field(0).asString();
        }
        return out;
    };
    // Filled by the first pass, the real run, and used as the reference by both passes, so false
    // has to come before true in the loop.
    QStringList live;
    for (const bool only : {false, true}) {
        SCOPED_TRACE(only ? "script only" : "run");
        openSqlite(setup);
        scripts.clear();
        scriptOnly = only;
        maj->CreateScriptFile("P_2.sql");
        EXPECT_EQ(maj->ModifyColumnType("P", "NOM", "VARCHAR(50)"), 0);
        // The step's own script is replayed in both passes. The script-only pass adds a second
        // replay built from the parts.
        std::vector<QStringList> replays{stepScript()};
        // Both names are copied before CloseScriptFile, which empties ScriptFile and
        // CurrentDdlScript.
        const QString ddl = CurrentDdlScript;
        // Cutting the four characters of ".sql" turns a name ending in P_2.sql into the stem for
        // the parts, such as P_2_DDL.sql.
        const QString base = maj->ScriptFile.chopped(4);
        maj->CloseScriptFile();
        scriptOnly = false;
        if (!only) {
            live = state();
            // Without this guard, a live run that changed nothing would match replays that changed
            // nothing.
            ASSERT_TRUE(live.join('\n').contains("NOM VARCHAR(50)"));
        } else {
            // The definitions' part renames under the same setting.
            const QStringList parts = scripts[ddl];
            // The string list matches a regular expression against the whole line, hence the ".*"
            // at both ends.
            const qsizetype rename = parts.indexOf(QRegularExpression(".* RENAME TO .*"));
            const qsizetype on = parts.indexOf("PRAGMA legacy_alter_table = ON");
            // indexOf returns -1 for a missing line, so this check comes first: the comparison
            // after it would accept -1. Together the three demand ON, then the rename, then OFF.
            // In legacy mode SQLite does not rewrite the views that name the table during a
            // rename.
            EXPECT_GE(on, 0);
            EXPECT_GT(rename, on);
            EXPECT_GT(parts.indexOf("PRAGMA legacy_alter_table = OFF"), rename);
            QStringList byPart;
            // A part that does not exist gives nullopt, not an empty list, which is how the loop
            // below knows where the numbering ends.
            const auto part = [&](const char* kind, int n) {
                const auto it = scripts.find(base + partName(kind, n));
                return it == scripts.end() ? std::optional<QStringList>() : it->second;
            };
            // Counting goes on while either kind has a part n, and a missing partner adds no
            // lines. For n = 1 and 2 the order is DDL 1, DML 1, DDL 2, DML 2.
            for (int n = 1; part("_DDL", n) || part("_DML", n); ++n)
                byPart << part("_DDL", n).value_or(QStringList())
                       << part("_DML", n).value_or(QStringList());
            replays.push_back(byPart);
        }
        for (const QStringList& lines : replays) {
            // Each replay starts again from the set-up, as a script is meant for the table before
            // the change.
            openSqlite(setup);
            // The replay sends lines one by one without opening a transaction, and SQLite refuses
            // a COMMIT when none is open, so those lines are left out.
            for (const QString& st : lines)
                if (st.compare("commit", Qt::CaseInsensitive) != 0) {
                    EXPECT_NO_THROW(data->ADOCnx.execute(st)) << st.toStdString();
                }
            EXPECT_EQ(state(), live);
        }
    }
}

TEST_F(MajFixture, RebuildFailureLeavesTheTableAsItWas) {
    openSqlite(people);
    // Bo has no age: the NOT NULL copy fails and the savepoint restores everything.
    EXPECT_EQ(maj->ModifyColumnNullAttribute("P", "AGE", "INTEGER", true), 2);
    // Status 3 in the log row goes with the result 2 of the call.
    EXPECT_EQ(lastRow().Status, 3);
    EXPECT_EQ(count("P"), 2);
    EXPECT_EQ(indexesOf(*this, "P"), QStringList({"IDX_ID", "IDX_NOM", "IDX_VILLE"}));
    // The stored definition is checked too, since a half-done change could keep the rows and still
    // alter the table.
    EXPECT_FALSE(scalar("SELECT sql FROM sqlite_master WHERE name='P'")
                     .toString()
                     .contains("AGE INTEGER NOT NULL"));
    // Filling the one NULL makes the same call succeed, which ties the refusal above to the data
    // and not to the statement.
    exec("UPDATE P SET AGE = 0 WHERE AGE IS NULL");
    EXPECT_EQ(maj->ModifyColumnNullAttribute("P", "AGE", "INTEGER", true), 0);
    EXPECT_TRUE(scalar("SELECT sql FROM sqlite_master WHERE name='P'")
                    .toString()
                    .contains("AGE INTEGER NOT NULL"));
    EXPECT_EQ(maj->ModifyColumnNullAttribute("P", "AGE", "INTEGER", false), 0);
    // The insert gives no age and would throw if NOT NULL were still in force. The check on AGE
    // lets it through, because a comparison with NULL does not count as a violation.
    exec("INSERT INTO P (ID, NOM) VALUES (9, 'Nul')");
}

TEST_F(MajFixture, KeysAndConstraintsOnSqlite) {
    // R holds parent 1 alone, so row 10 in C has a parent and row 11, which points at 2, has none.
    openSqlite("CREATE TABLE R (ID INTEGER NOT NULL);INSERT INTO R VALUES (1);"
               "CREATE TABLE C (ID INTEGER, RID INTEGER);INSERT INTO C VALUES (10, 1);"
               "INSERT INTO C VALUES (11, 2)");
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "R", "PK_R"));
    EXPECT_EQ(maj->AddPrimaryKey("R", "ID", "PK_R"), 0);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "R", "PK_R"));
    // The key is there already: nothing is sent, whatever its name.
    EXPECT_EQ(maj->AddPrimaryKey("R", "ID", "PK_R2"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé primaire déjà existante"});
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "R", "PK_R2"));
    // A key over other columns cannot be added next to it: a warning naming the one there.
    exec("ALTER TABLE R ADD CODE INTEGER");
    // The result is 1 and not 2: the existing key stays and the caller may go on.
    EXPECT_EQ(maj->AddPrimaryKey("R", "CODE", "PK_R3"), 1);
    EXPECT_EQ(lastRow().Details,
              QStringList{"La table a déjà une clé primaire sur d'autres colonnes : ID"});
    // The refused key is told in the log row alone and leaves no entry among the errors.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Row 11 refers to a missing parent: the key is refused, nothing changes.
    EXPECT_EQ(maj->AddForeignKey("C", "RID", "FK_C_R", "R", "ID"), 1);
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "C", "FK_C_R"));
    EXPECT_EQ(count("C"), 2);
    // With the orphan gone, row 10 still refers to the existing parent 1, and the same call now
    // succeeds.
    exec("DELETE FROM C WHERE ID = 11");
    EXPECT_EQ(maj->AddForeignKey("C", "RID", "FK_C_R", "R", "ID"), 0);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "C", "FK_C_R"));
    EXPECT_EQ(maj->AddForeignKey("C", "RID", "FK_C_R", "R", "ID"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé étrangère déjà existante"});
    // A missing parent table gives 1, and the detail names that table and not the one being
    // altered.
    EXPECT_EQ(maj->AddForeignKey("C", "RID", "FK_X", "ABSENT", "ID"), 1);
    EXPECT_EQ(lastRow().Details, QStringList{"Table inexistante : ABSENT"});
    EXPECT_EQ(maj->DropConstraint("C", "FK_C_R"), 0);
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "C", "FK_C_R"));
    // Unlike dropping a missing table or column, dropping a missing constraint is reported with 1.
    EXPECT_EQ(maj->DropConstraint("C", "FK_C_R"), 1);
    EXPECT_EQ(lastRow().Details, QStringList{"Contrainte inexistante : FK_C_R"});
    // Row 10 came through both the adding and the dropping of the key.
    EXPECT_EQ(count("C"), 1);
}

TEST_F(MajFixture, IndexesViewsAndExtensionTablesOnSqlite) {
    openSqlite("CREATE TABLE T (A INTEGER, B INTEGER)");
    EXPECT_EQ(maj->CreateIndex("IDX_A", "T", "A"), 0);
    EXPECT_EQ(maj->CreateIndex("IDX_A", "T", "A"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Index déjà existant"});
    EXPECT_EQ(maj->CreateUniqueIndex("IDX_B", "T", "B"), 0);
    // An index asked for on an absent table gives 1, while one that already exists gives 0.
    EXPECT_EQ(maj->CreateIndex("IDX_Z", "ABSENT", "A"), 1);
    EXPECT_EQ(maj->DropIndex("IDX_A", "T"), 0);
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "T", "IDX_A"));
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "T", "IDX_B"));
    TView v("V_T");
    v.AddColumn("A");
    v.SetSelect("SELECT A FROM T");
    EXPECT_EQ(maj->CreateView(v), 0);
    EXPECT_EQ(maj->CreateView(v), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Vue déjà existante"});
    EXPECT_EQ(maj->DropView("V_T", true), 0);
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "V_T"));
    // The second argument decides how a missing view is treated: with true the call returns 1,
    // with false it returns 0 and leaves a log row of status 2.
    EXPECT_EQ(maj->DropView("V_T", true), 1);
    EXPECT_EQ(maj->DropView("V_T", false), 0);
    EXPECT_EQ(lastRow().Status, 2);
    // The size is asserted because the third detail is read by position next.
    ASSERT_EQ(lastRow().Details.size(), 3);
    // The row carries the engine's own text.
    EXPECT_EQ(lastRow().Details.at(2), "Message de la base de données : no such view: V_T");

    TTableExtension ext(*maj, "T", "TX", "BS");
    EXPECT_EQ(maj->CreateTableExtension(ext), 0);
    // The table's name is built from the first and last arguments, T and BS giving T_BS_EXT, and
    // the key and index names put their prefix before it.
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "T_BS_EXT", "PK_T_BS_EXT"));
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "T_BS_EXT", "IDX_NAME_T_BS_EXT"));
    // Again: the table, its key and its indexes are found and left as they are.
    EXPECT_EQ(maj->CreateTableExtension(ext), 0);
    // Another last argument gives another table name, so the extension table made above cannot
    // explain the result.
    TTableExtension noOwner(*maj, "T", "TX", "NO");
    // Without owner keys the extension is refused with 2.
    noOwner.OwnerKeys.clear();
    EXPECT_EQ(maj->CreateTableExtension(noOwner), 2);
}

TEST_F(MajFixture, ColumnTypeChangesTrimTextColumns) {
    openSqlite("CREATE TABLE T (NOM VARCHAR(5), NUM INTEGER);INSERT INTO T VALUES ('  a ', 1)");
    TMajDbColumns cols(*maj);
    // With no column added there is nothing to do, and that counts as success.
    EXPECT_EQ(cols.Apply(), 0);
    cols.Add("NOM", "VARCHAR(50)");
    cols.Add("NUM", "NUMERIC(5)");
    EXPECT_EQ(cols.ApplyToTable("T"), 0);
    // The value '  a ' lost its blanks on both sides during the type change.
    EXPECT_EQ(scalar("SELECT NOM FROM T").toString(), "a");
    // The list survives ApplyToTable, so it is emptied before the next set of columns.
    cols.Clear();
    cols.Add("ABSENT", "VARCHAR(5)");
    // A column the table does not have ends in 2, with table and column named in the message.
    EXPECT_EQ(cols.ApplyToTable("T"), 2);
    EXPECT_TRUE(errors.join("\n").contains("La colonne \"T.ABSENT\" n'existe pas."));
}

TEST_F(MajFixture, SplitDefinitionsRespectsParenthesesAndQuotes) {
    // A comma separates definitions just outside parentheses and quotes, so 10,2 and 'x,y' and 1,2
    // stay whole and three pieces come out. The blank after each separating comma is dropped.
    EXPECT_EQ(SplitDefinitions("A NUMERIC(10,2), B TEXT DEFAULT 'x,y', CHECK (A IN (1,2))"),
              QStringList({"A NUMERIC(10,2)", "B TEXT DEFAULT 'x,y'", "CHECK (A IN (1,2))"}));
    // Passing false removes NOT NULL, but the NULL before it is the value of DEFAULT and has to
    // stay.
    EXPECT_EQ(WithNullAttribute("A INTEGER DEFAULT NULL NOT NULL", false),
              "A INTEGER DEFAULT NULL");
}

TEST_F(MajFixture, ChangedColumnDefinitionKeepsWhatTheOldOneSaid) {
    // Each row gives the old definition, the new type, the added text and the result. A type of
    // two words such as DOUBLE PRECISION is replaced whole, and a named NOT NULL goes together
    // with its CONSTRAINT NN_A. A NOT NULL inside CHECK is part of an expression and stays. A null
    // attribute may also come with the type: "VARCHAR(9) NULL" ends up as a closing NULL after the
    // default.
    const struct {
        const char* definition;
        const char* type;
        const char* constraint;
        const char* expected;
    } cases[] = {
        {"GR_GR VARCHAR(5) NOT NULL", "VARCHAR(10)", "", "GR_GR VARCHAR(10) NOT NULL"},
        {"CODE CHAR(3) NOT NULL DEFAULT '01' CHECK (CODE <> 'x y')", "VARCHAR(3)", "",
         "CODE VARCHAR(3) NOT NULL DEFAULT '01' CHECK (CODE <> 'x y')"},
        {"\"ID\" INTEGER PRIMARY KEY", "NUMERIC(10)", "", "\"ID\" NUMERIC(10) PRIMARY KEY"},
        {"A DOUBLE PRECISION UNIQUE", "NUMERIC(10, 2)", "", "A NUMERIC(10, 2) UNIQUE"},
        // The added text sets the null attribute and the default in place of the old ones.
        {"A VARCHAR(5) NULL DEFAULT 'a'", "VARCHAR(9)", " NOT NULL DEFAULT 'b'",
         "A VARCHAR(9) NOT NULL DEFAULT 'b'"},
        {"A VARCHAR(5) CONSTRAINT NN_A NOT NULL", "VARCHAR(9)", "NULL", "A VARCHAR(9) NULL"},
        {"A VARCHAR(5) DEFAULT NULL NOT NULL", "VARCHAR(9) NULL", "",
         "A VARCHAR(9) DEFAULT NULL NULL"},
        {"A INTEGER CHECK (A IS NOT NULL)", "NUMERIC(3)", "NULL",
         "A NUMERIC(3) CHECK (A IS NOT NULL) NULL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedColumnDefinition(c.definition, c.type, c.constraint), c.expected)
            << c.definition;
}

// A key's columns refuse NULL as on the other engines, and keep refusing it once the key is
// dropped or replaced; a key over a NULL value is not made.
TEST_F(MajFixture, APrimaryKeyMakesItsColumnsNotNull) {
    // ID_COM is declared without NOT NULL on purpose, so its refusal of NULL can come from the key
    // alone. SQLite itself lets NULL into key columns of an ordinary table unless they are INTEGER
    // PRIMARY KEY.
    openSqlite("CREATE TABLE R (CL_R NUMERIC(10) NOT NULL, ID_COM NUMERIC(4), LIB VARCHAR(5));"
               "INSERT INTO R VALUES (1, 1, 'a');"
               "CREATE TABLE N (A NUMERIC(4), B NUMERIC(4));INSERT INTO N VALUES (1, NULL)");
    EXPECT_EQ(maj->AddPrimaryKey("R", "CL_R, ID_COM", "PK_R2"), 0);
    EXPECT_ANY_THROW(exec("INSERT INTO R (CL_R, ID_COM) VALUES (2, NULL)"));
    EXPECT_EQ(maj->DropConstraint("R", "PK_R2"), 0);
    EXPECT_EQ(maj->AddPrimaryKey("R", "CL_R", "PK_R"), 0);
    // ID_COM is no longer in the key here. The value 2 is new in CL_R, so the refusal has to come
    // from the NOT NULL that the first key left behind.
    EXPECT_ANY_THROW(exec("INSERT INTO R (CL_R, ID_COM) VALUES (2, NULL)"));
    // LIB was in neither key and still takes NULL.
    exec("INSERT INTO R (CL_R, ID_COM, LIB) VALUES (2, 1, NULL)");
    EXPECT_NE(maj->AddPrimaryKey("N", "A, B", "PK_N"), 0);
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "N", "PK_N"));
    // The refused key left the row with the NULL in place.
    EXPECT_EQ(scalar("SELECT count(*) FROM N").toInt(), 1);
}

TEST_F(MajFixture, SeveralColumnsOfOneTableChangeTogether) {
    openSqlite();
    changeSeveralColumnsOfOneTable(false);
}

TEST_F(MajFixture, TypeChangeKeepsTheColumnsConstraints) {
    // Each column carries something different to keep: two are key columns with NOT NULL, NB has a
    // default and a check, and LIB has no constraint at all.
    openSqlite("CREATE TABLE G (GR_GR VARCHAR(5) NOT NULL, EL_GR VARCHAR(5) NOT NULL, "
               "NB INTEGER DEFAULT 7 CHECK (NB >= 0), LIB VARCHAR(5), "
               "CONSTRAINT PK_G PRIMARY KEY (GR_GR, EL_GR));"
               "INSERT INTO G VALUES ('A', 'B', 1, 'x')");
    // Three calls lead to a type change, for one column, for several and with a constraint text,
    // and each has to keep what was declared.
    EXPECT_EQ(maj->ModifyColumnType("G", "GR_GR", "VARCHAR(20)"), 0);
    EXPECT_EQ(maj->ModifyColumnTypes("G", {"EL_GR", "NB"}, {"VARCHAR(20)", "NUMERIC(5)"}), 0);
    EXPECT_EQ(maj->ModifyColumn("G", "LIB", "VARCHAR(40)", ""), 0);
    // The four inserts break one rule each: NOT NULL on GR_GR, NOT NULL on EL_GR, the key through
    // the existing pair A and B, then the check through -1.
    EXPECT_ANY_THROW(exec("INSERT INTO G (GR_GR, EL_GR) VALUES (NULL, 'C')"));
    EXPECT_ANY_THROW(exec("INSERT INTO G (GR_GR, EL_GR) VALUES ('C', NULL)"));
    EXPECT_ANY_THROW(exec("INSERT INTO G (GR_GR, EL_GR) VALUES ('A', 'B')"));
    EXPECT_ANY_THROW(exec("INSERT INTO G (GR_GR, EL_GR, NB) VALUES ('C', 'D', -1)"));
    exec("INSERT INTO G (GR_GR, EL_GR, LIB) VALUES ('C', 'D', NULL)");
    // The insert above gave no NB, so 7 can come from the default alone, which outlived the change
    // to NUMERIC(5).
    EXPECT_EQ(scalar("SELECT NB FROM G WHERE GR_GR = 'C'").toInt(), 7);
    EXPECT_EQ(scalar("SELECT type FROM pragma_table_info('G') WHERE name = 'GR_GR'").toString(),
              "VARCHAR(20)");
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "G", "PK_G"));
}
