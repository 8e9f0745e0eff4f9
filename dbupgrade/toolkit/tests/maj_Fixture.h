/*
 * Gives each test a private database and an updater that can be driven step by step. SetUp
 * replaces the toolkit's global services with callbacks that record into the fixture, then
 * openSqlite creates a database, adopts its connection and builds the updater, so it must come
 * before any use of maj. Tests change the schema through maj or directly through exec, and read
 * the result back with scalar, count, the log rows and the recorded script lines. Two longer
 * checks are kept here as methods, so that several engines can run the same expectations. TearDown
 * releases everything in the order of dependence.
 */
#pragma once
// A connection on a fresh SQLite file (or a fresh PostgreSQL database), the toolkit's services
// pointed at a temporary program folder, the script lines and messages recorded, and a probe
// updater whose steps the tests give.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URequete.h"
#include "UTable.h"
#include "maj_UpdaterGlobals.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>

// An updater whose overrides forward to functions a test may assign.
class TMajProbe : public dbupgrade::TMaj {
public:
    using TMaj::TMaj;
    std::function<quint8()> Run;
    // Without a function the update does nothing and reports success, 0.
    quint8 RunUpdate() override { return Run ? Run() : 0; }
    std::function<std::optional<QStringList>(int)> Analyze;
    std::optional<QStringList> TablesToAnalyzeBefore(int current) const override {
        // The base class answers when no function is given, so tests that do not care keep the
        // normal behaviour.
        return Analyze ? Analyze(current) : TMaj::TablesToAnalyzeBefore(current);
    }
};

// The helpers are protected, but the data members are public so that free check functions which
// receive the fixture can reach them.
class MajFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, which could not work
        // without the folder.
        ASSERT_TRUE(dir.isValid());
        globals.emplace(dir.path());
        auto& s = dbupgrade::Services();
        // The callbacks capture this, so they are valid only while the fixture lives.
        s.ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        // The member is read at each call, so a test can switch the mode in the middle of its run.
        s.ScriptOnly = [this] { return scriptOnly; };
        s.LogError = [this](const QString& m, const QString& d) { errors << m + "|" + d; };
        // The default must be copied before it is replaced, because the new function calls it
        // after recording the line. Calling the service by name there would recurse without end.
        const auto defaultAppend = s.AppendScriptLine;
        s.AppendScriptLine = [this, defaultAppend](const QString& file, const QString& line) {
            scripts[file] << line;
            defaultAppend(file, line);
        };
        dbupgrade::MajServices().IsTestMode = [this] { return testMode; };
        data = std::make_unique<dbupgrade::TData>();
        cnx = std::make_unique<dbupgrade::cConnexion>();
        log = dbupgrade::TMajRowList();
        globals->programFolder(dir.path() + "/")
            .data(data.get())
            .connexion(cnx.get())
            .log(&log)
            .record(app);
        app.Code = "TST";
        app.Name = "Produit";
        app.DbVersion = "01";
        app.TargetDbVersion = "03";
    }
    // The updater goes first, then the globals, which hold raw pointers to the connection and the
    // data, and last these two. Plain member destruction would end globals after both, since it is
    // declared before them.
    void TearDown() override {
        maj.reset();
        globals.reset();
        cnx.reset();
        data.reset();
    }
    // A fresh SQLite database with the given statements (";" separated), seen as the kind.
    void openSqlite(const QString& setupSql = {}, ado::TTypeBase kind = ado::tbSQLite) {
        // The counter gives base1.db, base2.db and so on, so a test that calls this twice starts
        // again on an empty file.
        const QString path = dir.path() + "/base" + QString::number(++databases) + ".db";
        ado::Connection::createSqliteDatabase(path);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data->ADOCnx.open();
        exec(setupSql);
        cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLite);
        // The connection is adopted as what it really is, and only then labelled with the kind
        // asked for. Toolkit code that looks at TypeBase afterwards follows that engine's path
        // while SQLite stays underneath.
        cnx->TypeBase = kind;
        // A new probe replaces the previous one, so Run and Analyze have to be set after this
        // call.
        maj = std::make_unique<TMajProbe>(app);
    }
    // Runs statements separated by semicolons straight on the connection, bypassing the updater,
    // then refreshes the table list. The split knows nothing of quotes, so a text literal must not
    // contain a semicolon.
    void exec(const QString& sql) {
        // A trigger body keeps its own semicolons.
        QString pending;
        for (const QString& s : sql.split(';', Qt::SkipEmptyParts)) {
            pending += pending.isEmpty() ? s : ";" + s;
            // A piece containing BEGIN is held back until the text ends with END. "CREATE TRIGGER
            // ... BEGIN X; END" is cut into two pieces, joined again with the semicolon and run
            // once. The test is case-sensitive: keywords in lower case would be split.
            if (pending.contains("BEGIN") && !pending.trimmed().endsWith("END"))
                continue;
            if (!pending.trimmed().isEmpty())
                data->ADOCnx.execute(pending);
            pending.clear();
        }
        // openSqlite runs its setup before the connection is adopted, when there may be no table
        // list to refresh.
        if (cnx->Tables)
            cnx->RefreshTables();
    }
    // Returns the first column of the first row. No row gives an invalid QVariant, which reads as
    // 0, as an empty string and as null, so a caller cannot tell it from a stored NULL by
    // isNull().
    QVariant scalar(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }
    // The argument is pasted after FROM, so it may carry a join or a condition, as in "REF_T WHERE
    // CODE = 'B2'".
    int count(const QString& table) { return scalar("SELECT count(*) FROM " + table).toInt(); }
    // Golden mode: statements of kind written to the step's script, nothing run.
    void golden(ado::TTypeBase kind, const QString& setupSql = {}) {
        openSqlite(setupSql, kind);
        // Switched on after the setup, whose tables must really exist for the statements that
        // follow to be worked out.
        scriptOnly = true;
        maj->CreateScriptFile("golden.sql");
        // Drops whatever was recorded while the file was being created, so that stepScript returns
        // only the lines of the step.
        scripts.clear();
    }
    // Looks up the updater's current script file. A file without lines gives an empty list, and
    // find, unlike the index operator, works on a const map and adds no entry.
    QStringList stepScript() const {
        auto it = scripts.find(maj->ScriptFile);
        return it == scripts.end() ? QStringList() : it->second;
    }
    // Needs at least one row in the log.
    dbupgrade::TMajRow lastRow() { return log.Rows.back(); }

    // The same table on every engine, its columns changed together: each keeps its null
    // attribute and default, a missing one fails its own row only. Where the engine refuses a
    // value the new type cannot hold (not on SQLite), only that column fails, reported as if
    // it had been changed alone. One ALTER TABLE reaches a server when all succeed.
    void changeSeveralColumnsOfOneTable(bool serverChecksValues) {
        exec("CREATE TABLE G (A VARCHAR(5) NOT NULL, B VARCHAR(5) DEFAULT 'b', "
             "N INTEGER DEFAULT 7 NOT NULL, T VARCHAR(10), K VARCHAR(5), PRIMARY KEY (A));"
             "INSERT INTO G (A, B, N, T, K) VALUES ('x', 'y', 1, 'abc', 'k')");
        maj->CreateScriptFile("colonnes.sql");
        const int first = log.Count();
        // One failed column makes the whole call return 2, although the other three are changed.
        EXPECT_EQ(
            maj->ModifyColumnTypes("G", {"A", "B", "ABSENT", "N"},
                                   {"VARCHAR(20)", "VARCHAR(30)", "VARCHAR(5)", "NUMERIC(6)"}),
            2);
        // One row per requested column, in the order asked, counted from first so that earlier
        // rows do not matter.
        ASSERT_EQ(log.Count(), first + 4);
        const QStringList names{"A", "B", "ABSENT", "N"};
        for (int i = 0; i < 4; ++i) {
            const dbupgrade::TMajRow& r = log.Rows[size_t(first + i)];
            SCOPED_TRACE(names.at(i).toStdString());
            EXPECT_EQ(r.Text, " Modification d'une colonne : G." + names.at(i));
            EXPECT_EQ(r.Status, i == 2 ? 3 : 1);
            EXPECT_EQ(r.Details, i == 2 ? QStringList{"Colonne inexistante"} : QStringList{});
        }
        // The missing column must not make the three others fall back to one statement each.
        if (serverChecksValues) {
            int alters = 0;
            for (const QString& line : stepScript())
                alters += line.startsWith("ALTER TABLE G", Qt::CaseInsensitive) ? 1 : 0;
            EXPECT_EQ(alters, 1);
        }
        // The values have 20 and 30 characters, exactly the new widths, and would not fit the old
        // 5 on an engine that enforces lengths. N is left out, so its default has to satisfy NOT
        // NULL.
        exec("INSERT INTO G (A, B, T, K) VALUES ('12345678901234567890', "
             "'123456789012345678901234567890', 'x', 'k')");
        EXPECT_EQ(scalar("SELECT B FROM G WHERE T = 'x'").toString().size(), 30);
        // Only A is given, so B and N must come from their defaults, 'b' and 7.
        exec("INSERT INTO G (A) VALUES ('q')");
        EXPECT_EQ(scalar("SELECT B FROM G WHERE A = 'q'").toString(), "b");
        EXPECT_EQ(scalar("SELECT N FROM G WHERE A = 'q'").toInt(), 7);
        // The three refused inserts show that the change kept NOT NULL on N, NOT NULL on A, and
        // the primary key, since 'q' is already there.
        EXPECT_ANY_THROW(exec("INSERT INTO G (A, N) VALUES ('r', NULL)"));
        EXPECT_ANY_THROW(exec("INSERT INTO G (B) VALUES ('s')"));
        EXPECT_ANY_THROW(exec("INSERT INTO G (A) VALUES ('q')"));
        // SQLite does not enforce declared types this way: it would keep 'abc' in a NUMERIC
        // column, so there is no refusal to check.
        if (!serverChecksValues)
            return;
        const qsizetype errorsBefore = errors.size();
        const int next = log.Count();
        // T holds 'abc', which cannot become a number, while K can be widened. The result is 2,
        // with status 1 for K and 3 for T.
        EXPECT_EQ(maj->ModifyColumnTypes("G", {"K", "T"}, {"VARCHAR(40)", "NUMERIC(5)"}), 2);
        ASSERT_EQ(log.Count(), next + 2);
        EXPECT_EQ(log.Rows[size_t(next)].Status, 1);
        EXPECT_TRUE(log.Rows[size_t(next)].Details.isEmpty());
        EXPECT_EQ(log.Rows[size_t(next + 1)].Status, 3);
        EXPECT_EQ(log.Rows[size_t(next + 1)].Details.value(0),
                  "Erreur lors de l'exécution de la requête.");
        // The error file has the failing column's statement, not the statement of both.
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_TRUE(errors.last().contains("NUMERIC(5)"));
        EXPECT_FALSE(errors.last().contains("VARCHAR(40)"));
        // A value of 40 characters fits only if K was really widened although T failed beside it.
        exec("INSERT INTO G (A, K) VALUES ('w', '1234567890123456789012345678901234567890')");
        EXPECT_EQ(scalar("SELECT T FROM G WHERE A = 'x'").toString(), "abc");
    }

    // The existence checks of one table after each kind of change, made by the toolkit, by a
    // statement it does not parse, undone by a rollback, or only written by a script-only run:
    // each check sees the table as it is, whatever the case of the names asked.
    void checksSeeEveryChange() {
        using dbupgrade::TMaj;
        exec("CREATE TABLE T_VU (ID INTEGER, NOM VARCHAR(10))");
        // Taken once and used for every check, so a change made later must be visible through it
        // too.
        const auto run = globals->run();
        struct Check {
            const char* Table;
            const char* Column;
            bool Exists;
        };
        auto expect = [&](const char* when, std::initializer_list<Check> checks) {
            for (const Check& c : checks)
                EXPECT_EQ(TMaj::ColumnExists(run, c.Table, c.Column), c.Exists)
                    << when << ": " << c.Table << "." << c.Column;
        };
        // AJOUT and T_ABSENTE are asked about while absent, so that a remembered "no" would be
        // caught when they are created further on.
        expect("lue", {{"T_VU", "ID", true},
                       {"t_vu", "nom", true},
                       {"T_VU", "AJOUT", false},
                       {"T_ABSENTE", "ID", false}});
        EXPECT_EQ(maj->AddColumn("T_VU", "AJOUT", "INTEGER"), 0);
        expect("ajoutée", {{"T_VU", "AJOUT", true},
                           {"T_VU", "ajout", true},
                           {"t_vu", "Ajout", true},
                           {"T_VU", "NOM", true}});
        // Two ways past the toolkit's own column methods: raw SQL through the updater, then SQL
        // directly on the connection.
        EXPECT_TRUE(maj->ExecuteSql("ALTER TABLE T_VU ADD BRUT INTEGER"));
        exec("ALTER TABLE T_VU ADD AUTRE INTEGER");
        expect("ajout brut", {{"T_VU", "BRUT", true}, {"T_VU", "AUTRE", true}});
        exec("ALTER TABLE T_VU DROP COLUMN NOM");
        EXPECT_EQ(maj->DropColumn("T_VU", "BRUT"), 0);
        expect("supprimées",
               {{"T_VU", "NOM", false}, {"t_vu", "BRUT", false}, {"T_VU", "AJOUT", true}});
        exec("ALTER TABLE T_VU RENAME COLUMN AUTRE TO RENOMME");
        EXPECT_EQ(maj->RenameColumn("T_VU", "AJOUT", "DEUX"), 0);
        expect("renommées", {{"T_VU", "AUTRE", false},
                             {"T_VU", "RENOMME", true},
                             {"T_VU", "AJOUT", false},
                             {"T_VU", "DEUX", true}});
        // Tables made by the toolkit and by statements it does not parse, then dropped.
        EXPECT_FALSE(TMaj::TableExists(run, "T_ABSENTE"));
        dbupgrade::TTable made("T_NEUVE");
        made.AddColumn("ID", "INTEGER");
        EXPECT_EQ(maj->CreateTable(made), 0);
        EXPECT_TRUE(TMaj::TableExists(run, "t_neuve"));
        EXPECT_TRUE(TMaj::TableExists(run, "T_VU"));
        EXPECT_FALSE(TMaj::TableExists(run, "T_ABSENTE"));
        exec("DROP TABLE T_NEUVE");
        EXPECT_FALSE(TMaj::TableExists(run, "T_NEUVE"));
        // The table comes back under the same name with another column, so knowledge kept by table
        // name alone would still report ID.
        exec("DROP TABLE T_VU;CREATE TABLE T_VU (REFAITE INTEGER);"
             "CREATE TABLE T_ABSENTE (ID INTEGER)");
        EXPECT_TRUE(TMaj::TableExists(run, "T_ABSENTE"));
        expect("refaite",
               {{"T_VU", "ID", false}, {"T_VU", "REFAITE", true}, {"T_ABSENTE", "ID", true}});
        data->ADOCnx.beginTrans();
        EXPECT_EQ(maj->AddColumn("T_VU", "ANNULEE", "INTEGER"), 0);
        expect("dans la transaction", {{"T_VU", "ANNULEE", true}});
        // The column was seen inside the transaction; after the rollback it must be gone again,
        // while REFAITE, created earlier, remains.
        data->ADOCnx.rollbackTrans();
        expect("annulée", {{"T_VU", "ANNULEE", false}, {"T_VU", "REFAITE", true}});
        scriptOnly = true;
        maj->CreateScriptFile("vu.sql");
        // Writing the statement counts as success, 0, but the database is unchanged, so the next
        // check must not find the column.
        EXPECT_EQ(maj->AddColumn("T_VU", "ECRITE", "INTEGER"), 0);
        expect("écrite seulement", {{"T_VU", "ECRITE", false}, {"T_VU", "REFAITE", true}});
        // Switched off again, or the index and the key below would only be written to the script.
        scriptOnly = false;
        // Indexes and keys made by the toolkit, then dropped by a statement it does not parse.
        EXPECT_FALSE(TMaj::IndexExists(run, "T_VU", "IDX_VU"));
        EXPECT_EQ(maj->CreateIndex("IDX_VU", "T_VU", "REFAITE"), 0);
        EXPECT_TRUE(TMaj::IndexExists(run, "T_VU", "idx_vu"));
        exec("DROP INDEX IDX_VU");
        EXPECT_FALSE(TMaj::IndexExists(run, "T_VU", "IDX_VU"));
        exec("CREATE TABLE T_REF (ID INTEGER PRIMARY KEY);CREATE TABLE T_FILLE (ID INTEGER, "
             "ID_REF INTEGER)");
        EXPECT_FALSE(TMaj::ConstraintExists(run, "T_FILLE", "FK_FILLE_REF"));
        EXPECT_EQ(maj->AddForeignKey("T_FILLE", "ID_REF", "FK_FILLE_REF", "T_REF", "ID"), 0);
        EXPECT_TRUE(TMaj::ConstraintExists(run, "T_FILLE", "FK_FILLE_REF"));
        EXPECT_TRUE(TMaj::ColumnExists(run, "T_FILLE", "ID_REF"));
    }

public:
    // Declared first and so destroyed last, after the members that may have files open in it.
    QTemporaryDir dir;
    // Optional, so that SetUp can build it once the folder is known and TearDown can end it at a
    // chosen moment.
    std::optional<dbupgrade::test::UpdaterGlobals> globals;
    std::unique_ptr<dbupgrade::TData> data;
    std::unique_ptr<dbupgrade::cConnexion> cnx;
    dbupgrade::TMajRowList log;
    dbupgrade::TDbupgradeApplication app;
    std::unique_ptr<TMajProbe> maj;
    QStringList messages;
    QStringList errors;
    // Lines by script file name, in the order they were appended.
    std::map<QString, QStringList> scripts;
    bool scriptOnly = false;
    bool testMode = false;
    int databases = 0;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must be in the global
// namespace like QString. It prints the text as UTF-8 in failure messages, and inline allows the
// header in several test files.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
