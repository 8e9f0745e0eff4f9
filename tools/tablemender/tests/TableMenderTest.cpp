/*
 * Checks the commands from their text up to the exit code, against real SQLite files in a
 * temporary directory. The text tests need no database; the Workstation fixture adds a registered
 * source, COMPTA, and a responder that collects the boxes instead of showing them, and Rebuild
 * adds a table with an index, a trigger and a foreign key. Most checks read the database back
 * through a new connection, so they see what was committed and not what a command reported. The
 * box texts are counted as well, since an unexpected box is a failure too.
 */
#include "AdoConnection.h"
#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "UCommandText.h"
#include "UCommands.h"
#include "UDataSource.h"
#include "UForm1.h"
#include "UMenderBase.h"
#include "URebuild.h"
#include "UTableMender.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tablemender;

namespace {

// ---- command text ----

struct TextCase {
    const char* line;
    const char* part4;
    const char* part5;
    const char* part6;
};

// The settings are found by their words and not only by the separators: in "Cp+TYPE+TXT+10+" the
// fourth piece is cut at TYPE, which leaves "CP+" there and moves the rest to part 6. Part 5 gets
// blanks around its "=", whether or not they were typed, and blanks inside field names go, so "A
// b+" becomes "AB+".
TEST(TableMenderText, NormalisationCutsTheSixParts) {
    const TextCase cases[] = {
        {"ATTRIBUT;Compta+;Clients;Nom+Prenom+;ALLOWNULL=0", "NOM+PRENOM+", "ALLOWNULL = 0", ""},
        {"ATTRIBUT;Compta+;Clients;Cp+TYPE+TXT+10+", "CP+", "", "TYPE+TXT+10+"},
        {"ATTRIBUT;Compta+;Clients;Nom+;;LARCOL+X+2000+", "NOM+", "", "LARCOL+X+2000+"},
        {"ATTRIBUT;Compta+;Clients;;ALLOWEMPTYSTRING=1;", "", "ALLOWEMPTYSTRING = 1", ""},
        // The first TYPE of the text is taken, inside a field name too.
        {"ATTRIBUT;Compta+;Clients;Nom+TypeVoie+;", "NOM+", "", "TYPEVOIE+"},
        {"attribut;Compta+;Clients;A b+;ALLOWNULL = 1;", "AB+", "ALLOWNULL = 1", ""},
    };
    for (const TextCase& c : cases) {
        const TAttributeCommand a = ReadAttributeCommand(QString::fromUtf8(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(a.Part(1), "ATTRIBUT");
        EXPECT_EQ(a.Part(3), "CLIENTS");
        EXPECT_EQ(a.Part(4), c.part4);
        EXPECT_EQ(a.Part(5), c.part5);
        EXPECT_EQ(a.Part(6), c.part6);
    }
    // Blanks of the first three pieces stay; a closing ";" is not doubled.
    EXPECT_EQ(NormaliseCommand("ATTRIBUT;Ma base+;Mes Clients;Nom+;"),
              "ATTRIBUT;MA BASE+;MES CLIENTS;NOM+;");
    EXPECT_EQ(NormaliseCommand("SQL a@b@q@select 1"), "SQL a@b@q@select 1;");
}

// Covers the fallbacks of the type setting: an unknown code such as XYZ becomes a text of 55, a
// missing size reads as 0, and "12.6abc" keeps its leading number. A LGI type drops the given 99,
// while LARCOL leaves the type at ftNone and puts its width in Size.
TEST(TableMenderText, TypeAndWidthSettings) {
    struct Case {
        const char* line;
        int type;
        float size;
    } cases[] = {
        {"ATTRIBUT;A+;T;F+TYPE+TXT+10+", ftText, 10},
        {"ATTRIBUT;A+;T;F+TYPE+DTM+8+", ftDateTime, 8},
        {"ATTRIBUT;A+;T;F+TYPE+LGI+99+", ftLong, 0},
        {"ATTRIBUT;A+;T;F+TYPE+XYZ+10+", ftText, 55},
        {"ATTRIBUT;A+;T;F+TYPE+TXT+", ftText, 0},
        {"ATTRIBUT;A+;T;F+TYPE+TXT+12.6abc+", ftText, 12.6f},
        {"ATTRIBUT;A+;T;F+;;LARCOL+X+2000+", ftNone, 2000},
        {"ATTRIBUT;A+;T;F+;ALLOWNULL=0", ftNone, 0},
    };
    for (const Case& c : cases) {
        const TAttributeCommand a = ReadAttributeCommand(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(a.TypeCode, c.type);
        EXPECT_FLOAT_EQ(a.Size, c.size);
    }
    // An empty field part gives the single entry "0" and not an empty list. A source counts only
    // when a "+" closes it, so "A+B+" gives two names and a bare "A" none.
    const TAttributeCommand all = ReadAttributeCommand("ATTRIBUT;A+B+;T;;ALLOWNULL=0");
    EXPECT_EQ(all.Fields, QStringList{"0"});
    EXPECT_EQ(all.Sources, (QStringList{"A", "B"}));
    EXPECT_TRUE(ReadAttributeCommand("ATTRIBUT;A;T;F+;").Sources.isEmpty());
}

// The command word matches in either case and by prefix, while the arguments keep the case that
// was typed. An unknown word or a blank line must also leave the arguments empty.
TEST(TableMenderText, ChoiceOfTheCommand) {
    struct Case {
        const char* line;
        TCommand command;
        const char* arguments;
    } cases[] = {
        {"ATTRIBUT;A+;T;F+;ALLOWNULL=0", TCommand::Attribute, "ATTRIBUT;A+;T;F+;ALLOWNULL=0"},
        {"sql a@b@q@select 1", TCommand::StoredQuery, "a@b@q@select 1"},
        {"SQLITE a@b", TCommand::StoredQuery, "TE a@b"},
        {"EXECUTE a@b@delete from t", TCommand::Statement, "a@b@delete from t"},
        {"COMPRESSE a@b", TCommand::Compaction, "a@b"},
        {"   ", TCommand::None, ""},
        {"", TCommand::None, ""},
        {"VACUUM a@b", TCommand::None, ""},
    };
    for (const Case& c : cases) {
        QString args;
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ChooseCommand(c.line, args), c.command);
        EXPECT_EQ(args, c.arguments);
    }
}

// ---- a workstation with data sources and a database ----

class Workstation : public ::testing::Test {
protected:
    // Points both lookups of data sources at the temporary directory, so the sources of the
    // machine running the tests play no part: ODBCINI names a file, ODBCSYSINI the directory in
    // which odbc.ini is looked for. The responder comes last, once the database and its source are
    // in place.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("ODBCINI", dir.filePath("user.ini").toUtf8());
        qputenv("ODBCSYSINI", dir.path().toUtf8());
        db = dir.filePath("compta.db");
        ado::Connection::createSqliteDatabase(db);
        writeIni("user.ini", {{"COMPTA", "DBQ=" + db}});
        responder = std::make_unique<dialogs::ScopedResponder>(&answers);
    }
    // The environment belongs to the process, so a later test would otherwise look for its sources
    // in a directory already deleted.
    void TearDown() override {
        qunsetenv("ODBCINI");
        qunsetenv("ODBCSYSINI");
    }
    // Opening for writing truncates, so a second call with the same name replaces the former
    // sections instead of adding to them. A failed ASSERT leaves this helper only; the calling
    // test goes on.
    void writeIni(const QString& name, const QList<QPair<QString, QString>>& sections) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        for (const auto& [section, line] : sections)
            out << "[" << section << "]\n" << line << "\n";
    }
    // The connection lasts for this call alone, so it holds no lock on the file when the command
    // under test opens it. A refused statement throws ado::Error, which some tests expect.
    void run(const QStringList& statements) {
        auto c = OpenDatabase(db);
        for (const QString& s : statements)
            c->execute(s);
    }
    // Returns the first column as texts, where a NULL reads like an empty text; queries that must
    // tell them apart use ifnull. A refused query fails the test and gives an empty list. The
    // query object is declared after the connection and so goes before it.
    QStringList column(const QString& sql) {
        auto c = OpenDatabase(db);
        QSqlQuery q(c->database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Reads the definition as SQLite stores it. Both names are lowered because a rebuild can
    // change the case of the table name, and value(0) gives an empty string when the table is
    // absent.
    QString tableSql(const QString& table) {
        return column("SELECT sql FROM sqlite_master WHERE type='table' AND lower(name)=lower('" +
                      table + "')")
            .value(0);
    }

    // The order of these members counts: they are destroyed from the last to the first, so the
    // responder is withdrawn while the answers it points to still exist, and the directory goes
    // last.
    QTemporaryDir dir;
    QString db;
    dialogs::ScriptedResponder answers;
    std::unique_ptr<dialogs::ScopedResponder> responder;
};

// The two database files are never created: resolving a source yields the path written in the ini
// file, without looking whether it exists.
TEST_F(Workstation, DataSourcesAreFoundInTheirOrder) {
    const QString userDb = dir.filePath("user.db"), systemDb = dir.filePath("system.db");
    writeIni("user.ini", {{"BOTH", "DBQ=" + userDb}, {"NODBQ", "Driver=SQLite3"}});
    // BOTH is registered in both files with different paths, so the path that comes back tells
    // which file was read first. NODBQ has a section without a path and must count as not found.
    writeIni("odbc.ini", {{"BOTH", "DBQ=" + systemDb},
                          {"MACHINE", "Database=" + systemDb},
                          {"NODBQ", "Driver=SQLite3"}});
    struct Case {
        const char* first;
        const char* second;
        QString file;
    } cases[] = {
        {"BOTH", "", userDb},          // the user's source wins
        {"machine", "", systemDb},     // a machine-only source, names ignoring case
        {"NODBQ", "BOTH", systemDb},   // no value: the second name, machine first
        {"NONE", "NODBQ", QString()},  // nothing registered
    };
    for (const Case& c : cases) {
        QString file;
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ResolveDataSource(c.first, c.second, file), !c.file.isEmpty());
        EXPECT_EQ(file, c.file);
    }
}

// The text is cut at its first three "@" only, so the one in 'a@b' stays in the SQL, and the blank
// after "Deux " is dropped from the name. An empty SQL text deletes the view.
TEST_F(Workstation, StoredQueriesAreViews) {
    run({"CREATE TABLE T (A INTEGER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"});
    StoreQuery("COMPTA@X@Deux @SELECT A FROM T WHERE A = 2 OR 'a@b' = ''");
    EXPECT_EQ(column("SELECT A FROM \"Deux\""), QStringList{"2"});
    StoreQuery("COMPTA@X@Deux@SELECT A FROM T"); // the name taken: replaced
    EXPECT_EQ(column("SELECT A FROM \"Deux\" ORDER BY A"), (QStringList{"1", "2"}));
    StoreQuery("COMPTA@X@Deux@SELEKT A FROM T"); // refused: the former one stays
    EXPECT_EQ(column("SELECT count(*) FROM \"Deux\""), QStringList{"2"});
    StoreQuery("COMPTA@X@Deux@");
    EXPECT_TRUE(column("SELECT name FROM sqlite_master WHERE type='view'").isEmpty());
    StoreQuery("COMPTA@X@Deux@"); // nothing to delete
    StoreQuery("COMPTA@X"); // no separator for the name
    StoreQuery("NOWHERE@X@Q@SELECT 1"); // no source: nothing, silently
    // Three boxes for the calls above: the misspelt SELECT, the deletion of a view already gone,
    // and the line without a name separator. The unknown source adds none.
    ASSERT_EQ(answers.shown().size(), 3) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(answers.shown().at(0).title, "tablemender");
    EXPECT_EQ(answers.shown().at(0).icon, dialogs::Icon::Error);
    EXPECT_TRUE(answers.texts().at(0).contains("syntax error")) << answers.texts().at(0).toStdString();
    EXPECT_EQ(answers.texts().at(1), "La requête « Deux » n'existe pas.");
}

// Past the second "@" the statement is passed on whole, so a table name may hold that character.
TEST_F(Workstation, StatementsRunAsGiven) {
    ExecuteStatement("COMPTA@X@CREATE TABLE \"a@b\" (N INTEGER)");
    EXPECT_EQ(column("SELECT name FROM sqlite_master"), QStringList{"a@b"});
    ExecuteStatement("COMPTA@X@DROP TABLE missing");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).contains("missing"));
}

// Filling 200 rows of 1,000 characters and deleting 190 leaves free pages that SQLite keeps in the
// file until it is compacted; this is what makes the size comparison meaningful.
TEST_F(Workstation, CompactionReplacesTheFileOnlyOnceTheCopyExists) {
    QStringList fill{"CREATE TABLE T (A TEXT)"};
    for (int i = 0; i < 200; ++i)
        fill << "INSERT INTO T VALUES (hex(randomblob(500)))";
    fill << "DELETE FROM T WHERE rowid > 10";
    run(fill);
    const qint64 before = QFileInfo(db).size();
    CompactBase("COMPTA@X");
    EXPECT_LT(QFileInfo(db).size(), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("TEMPO.mdb")));
    EXPECT_EQ(column("SELECT count(*) FROM T"), QStringList{"10"});
    EXPECT_TRUE(answers.texts().isEmpty());

    // A copy left by an earlier run: refused by the engine, the database untouched.
    QFile left(dir.filePath("TEMPO.mdb"));
    // A plain text under the name of the working copy makes the next compaction fail before the
    // database is replaced; size and row count must then be those of the first compaction.
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("not a database");
    left.close();
    const qint64 compacted = QFileInfo(db).size();
    CompactBase("COMPTA@X");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(QFileInfo(db).size(), compacted);
    EXPECT_EQ(column("SELECT count(*) FROM T"), QStringList{"10"});
}

// ---- the table rebuild ----

class Rebuild : public Workstation {
protected:
    // The rows are chosen for the refusals tested below: NOTE holds an empty text in one row and a
    // NULL in the other, and CP has five characters in one and a single one in the other. Filling
    // the table fires the trigger, so LOG is emptied last and later entries come from the test
    // itself.
    void SetUp() override {
        Workstation::SetUp();
        run({"CREATE TABLE VILLES (ID INTEGER PRIMARY KEY, NOM TEXT)",
             "INSERT INTO VILLES VALUES (1, 'Lyon')",
             "CREATE TABLE clients (ID INTEGER PRIMARY KEY, NOM VARCHAR(40), CP TEXT, "
             "VILLE INTEGER REFERENCES VILLES(ID), NOTE TEXT)",
             "CREATE INDEX IDX_CLIENTS_NOM ON clients(NOM)",
             "CREATE TABLE LOG (N TEXT)",
             "CREATE TRIGGER TRG_CLIENTS AFTER INSERT ON clients BEGIN INSERT INTO LOG VALUES "
             "(new.NOM); END",
             "INSERT INTO clients VALUES (1, 'Martin', '69001', 1, '')",
             "INSERT INTO clients VALUES (2, 'Durand', '1', 1, NULL)",
             "DELETE FROM LOG"});
    }
    // Calls the rebuild without the frame and with empty callbacks, so the end kind can be checked
    // directly.
    TRebuildEnd rebuild(const QString& line) {
        return RebuildTable(ReadAttributeCommand(line), {});
    }
    // Joins the definition and the rows into one text to compare before and after. The ifnull is
    // needed because SQLite's || gives NULL as soon as one operand is NULL; with it the fresh rows
    // read "1Martin69001,2Durand1~", which also tells a NULL note from an empty one.
    QString snapshot() {
        return tableSql("clients") + "|" +
               column("SELECT ID||NOM||CP||ifnull(NOTE,'~') FROM clients ORDER BY ID").join(',');
    }
};

// The new table bears the name as normalised from the command, CLIENTS, although it was created as
// clients. LIKE ignores ASCII case, so the pattern 'c%' would also show an old table left beside
// the new one.
TEST_F(Rebuild, TypeChangeKeepsRowsIndexesTriggersAndKeys) {
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;Nom+;;TYPE+TXT+10+"), TRebuildEnd::Done);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'c%'"),
              QStringList{"CLIENTS"});
    const QString sql = tableSql("CLIENTS");
    EXPECT_TRUE(sql.contains("NOM VARCHAR(10)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("REFERENCES VILLES(ID)"));
    EXPECT_EQ(column("SELECT NOM FROM CLIENTS ORDER BY ID"), (QStringList{"Martin", "Durand"}));
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type IN ('index','trigger') ORDER BY "
                     "name"),
              (QStringList{"IDX_CLIENTS_NOM", "TRG_CLIENTS"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("newbase.mdb")));
    // A new row proves that the trigger works and is not merely listed. LOG must hold this name
    // alone: had copying the rows fired the trigger, Martin and Durand would be there too.
    run({"INSERT INTO CLIENTS VALUES (3, 'Petit', '1', 1, 'x')"});
    EXPECT_EQ(column("SELECT N FROM LOG"), QStringList{"Petit"});
}

// The three commands build on one another: NOT NULL on two fields, then the check on CP, then its
// removal. The rows pass since neither CP nor NOM holds a NULL or an empty text.
TEST_F(Rebuild, NullAndEmptyTextSettings) {
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;CP+NOM+;ALLOWNULL=0"), TRebuildEnd::Done);
    QString sql = tableSql("clients");
    EXPECT_TRUE(sql.contains("CP TEXT NOT NULL")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("NOM VARCHAR(40) NOT NULL"));
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;CP+;ALLOWEMPTYSTRING=0"), TRebuildEnd::Done);
    sql = tableSql("clients");
    EXPECT_TRUE(sql.contains("CHECK (\"CP\" <> '')")) << sql.toStdString();
    // Shows that SQLite enforces the new check, beyond its presence in the stored text.
    EXPECT_THROW(run({"INSERT INTO clients VALUES (9, 'X', '', 1, NULL)"}), ado::Error);
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;CP+;ALLOWEMPTYSTRING=1"), TRebuildEnd::Done);
    EXPECT_FALSE(tableSql("clients").contains("CHECK"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
}

// Each line must give exactly one box and leave definition and rows as they were. The end kind
// differs: a missing table ends the program at once, while a refused setting, an unknown source or
// the column width lets the end text follow.
TEST_F(Rebuild, RefusalsChangeNothing) {
    const QString before = snapshot();
    struct Case {
        const char* line;
        const char* message;
        TRebuildEnd end;
    } cases[] = {
        {"ATTRIBUT;Compta+;clients;NOTE+;ALLOWNULL=0",
         "La modification ne peut avoir lieu\ncar il existe des données de valeur null",
         TRebuildEnd::Done},
        {"ATTRIBUT;Compta+;clients;NOTE+;ALLOWEMPTYSTRING=0",
         "La modification ne peut avoir lieu\ncar il existe des Chaines vides", TRebuildEnd::Done},
        {"ATTRIBUT;Compta+;clients;CP+;;TYPE+TXT+3+",
         "La modification ne peut avoir lieu\ncar il existe des données dont la taille dépasse "
         "la nouvelle taille sélectionnée",
         TRebuildEnd::Done},
        // A text holding a null converted to a number.
        {"ATTRIBUT;Compta+;clients;NOTE+;;TYPE+LGI+",
         "La modification ne peut avoir lieu\ncar il existe des données de valeur non numérique",
         TRebuildEnd::Done},
        {"ATTRIBUT;Ailleurs+;clients;CP+;ALLOWNULL=0",
         "La modification n'a pas été effectuée AILLEURS+ n'existe pas", TRebuildEnd::Done},
        {"ATTRIBUT;Compta+;fournisseurs;CP+;ALLOWNULL=0", "la Table N'existe pas",
         TRebuildEnd::EndAtOnce},
        {"ATTRIBUT;Compta+;clients;NOM+;;LARCOL+X+2000+",
         "La largeur de colonne n'existe pas dans une base SQLite : elle n'est pas modifiée.",
         TRebuildEnd::Done},
    };
    for (const Case& c : cases) {
        // The answers pile up over the cases, so without this the count of one would fail from the
        // second on.
        answers.clear();
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rebuild(c.line), c.end);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().at(0), QString::fromUtf8(c.message));
        EXPECT_EQ(snapshot(), before);
    }
}

// As texts, '01' and '1' are distinct and the unique index accepts them; as integers both are 1.
// The data therefore pass the check made beforehand, and the error comes late, when the index is
// created again, which puts the rollback itself to the test.
TEST_F(Rebuild, AFailureAfterTheDropLeavesTheTableWhole) {
    // "01" and "1" become the same number: the unique index fails once the old table is gone.
    run({"CREATE UNIQUE INDEX UX_CP ON clients(CP)",
         "INSERT INTO clients VALUES (3, 'Petit', '01', 1, 'x')", "DELETE FROM LOG"});
    const QString before = snapshot();
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;CP+;;TYPE+LGI+"), TRebuildEnd::Done);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith("La modification n'a pas été effectuée : "));
    EXPECT_EQ(snapshot(), before);
    // Neither the working table nor the backup may stay behind: the transaction takes back the
    // first, and the second is a separate file that must be removed as well.
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE name LIKE 'maj_rebuild%'"),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("newbase.mdb")));
}

// BEGIN IMMEDIATE takes SQLite's write lock without changing anything, so the rebuild finds the
// table in use by another connection. The lock is given back before the definition is read again.
TEST_F(Rebuild, ALockedTableEndsBeforeAnyChange) {
    auto holder = OpenDatabase(db);
    holder->execute("BEGIN IMMEDIATE");
    EXPECT_EQ(rebuild("ATTRIBUT;Compta+;clients;CP+;ALLOWNULL=0"), TRebuildEnd::EndAtOnce);
    holder->execute("ROLLBACK");
    holder.reset();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), "La Table à Modifier est Verrouillée ou inexistante\n"
                                     "Veuillez la déverrouiller ou changer le nom de la table");
    EXPECT_FALSE(tableSql("clients").contains("NOT NULL"));
}

// ---- the frame ----

TEST_F(Workstation, FrameShowsTheEndTextOfTheCommand) {
    // The lines run in this order on one table, whose single row comes from the first. It must
    // outlive the compaction and then satisfy the NOT NULL of the third.
    run({"CREATE TABLE T (A INTEGER)"});
    struct Case {
        const char* line;
        const char* endText;
    } cases[] = {{"EXECUTE COMPTA@X@INSERT INTO T VALUES (1)", "fin de la Modification"},
                 {"COMPRESSE COMPTA@X", "fin de COmpactage"},
                 {"ATTRIBUT;Compta+;T;A+;ALLOWNULL=0", "fin de la Modification"}};
    for (const Case& c : cases) {
        QString shown;
        TMenderOptions o;
        // With no wait, the end text would be gone before a test could look; OnEnd is called while
        // the window still exists and copies its label.
        o.EndWaitMs = 0;
        o.OnEnd = [&shown](TForm1& f) { shown = f.Label2->text(); };
        EXPECT_EQ(RunTableMender(c.line, o), 0);
        EXPECT_EQ(shown, c.endText);
    }
    EXPECT_EQ(column("SELECT count(*) FROM T"), QStringList{"1"});
    EXPECT_TRUE(tableSql("T").contains("NOT NULL"));

    bool ended = false;
    TMenderOptions o;
    // An unknown command returns before the window is created, so this must not be called, and the
    // default wait of a second does not apply either.
    o.OnEnd = [&ended](TForm1&) { ended = true; };
    EXPECT_EQ(RunTableMender("  ", o), 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(answers.texts(), QStringList{"Paramètre attendu= ATTRIBUT ,SQL,EXECUTE,COMPRESSE"});
}

// A command that failed still shows its end text, and the program ends with 1 for the script
// that started it: after an error box, and after a data source no one registered, where
// nothing is done without a box. A warning alone is no failure.
TEST_F(Workstation, AFailedCommandEndsWithOne) {
    run({"CREATE TABLE T (A INTEGER)"});
    struct Case {
        const char* line;
        int status;
        int boxes;
    } cases[] = {{"EXECUTE COMPTA@X@INSERT INTO ABSENT VALUES (1)", 1, 1},
                 {"EXECUTE NULLE@PART@INSERT INTO T VALUES (1)", 1, 0},
                 {"SQL NULLE@PART@V@SELECT 1", 1, 0},
                 {"COMPRESSE NULLE@PART", 1, 0},
                 {"ATTRIBUT;Nulle+Part+;T;A+;ALLOWNULL=0", 1, 1},
                 {"ATTRIBUT;Compta+;ABSENT;A+;ALLOWNULL=0", 1, 1},
                 {"ATTRIBUT;Compta+;T;A+;;LARCOL+X+20+", 0, 1},
                 {"EXECUTE COMPTA@X@INSERT INTO T VALUES (2)", 0, 0}};
    // The failures come before a success on purpose of the exit code: the last line must give 0,
    // which holds only if the failure flag is cleared at the start of a run.
    for (const Case& c : cases) {
        answers.clear();
        QString shown;
        TMenderOptions o;
        o.EndWaitMs = 0;
        o.OnEnd = [&shown](TForm1& f) { shown = f.Label2->text(); };
        EXPECT_EQ(RunTableMender(c.line, o), c.status) << c.line;
        EXPECT_EQ(answers.texts().size(), c.boxes) << c.line;
        // Limited to failures without a box, because the line naming the table ABSENT in an
        // ATTRIBUT command ends at once and never reaches OnEnd, leaving the text empty.
        if (c.status == 1 && c.boxes == 0)
            EXPECT_TRUE(shown.startsWith("fin de")) << c.line;
    }
    // The statements aimed at the unknown source must not have touched T, so the value 2 of the
    // last line stands alone.
    EXPECT_EQ(column("SELECT A FROM T"), QStringList{"2"});
}

// The timer is stopped so that the calls made here are the only ticks. Each adds 10 to the bar:
// 214 give 2140, and the next would give 2150, too wide, so the bar returns to 0 while the counter
// goes on to 215.
TEST(TableMenderWindow, BarGrowsAndStartsAgain) {
    TForm1 f;
    f.Timer1->stop();
    for (int i = 0; i < 214; ++i)
        f.Timer1_Timer();
    EXPECT_EQ(f.BarWidth(), 2140);
    f.Timer1_Timer(); // 2150 is wider than the step text
    EXPECT_EQ(f.BarWidth(), 0);
    EXPECT_EQ(f.Label1->text(), "215 /s");
    EXPECT_EQ(f.windowTitle(), "Mise à Jour");
}

// The status window shows each step of a run whole at its own font, and the counter beside it:
// off screen, and on the display pass at scale 1 and then 2.
TEST(TableMenderWindow, EveryLabelReadsWhole) {
    TForm1 f;
    f.Timer1->stop();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Brings the counter to four digits, so its label is checked with a long text as well as the
    // step label.
    for (int i = 0; i < 9999; ++i)
        f.Timer1_Timer();
    for (const char* step : {"Analyse de la base", "Sauvegarde des Données", "Création de la table",
                             "Restitution des données", "fin de la Modification",
                             "fin de COmpactage"}) {
        f.SetStep(QString::fromUtf8(step));
        EXPECT_TRUE(kalmora::test::LabelsReadable(&f)) << step;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

} // namespace
