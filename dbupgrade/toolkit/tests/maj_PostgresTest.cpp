// The toolkit live on PostgreSQL, each test on a database of its own.
#include "AdoTrace.h"
#include "KalmoraTestSupport.h"
#include "UKeyTable.h"
#include "UMajAccessRights.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"
#include "UTableStatistics.h"
#include "maj_OldRightsFixture.h"
#include "maj_PostgresFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <functional>
#include <gmock/gmock.h>

using namespace dbupgrade;

// For use directly in a test body: ASSERT_TRUE leaves the function it stands in, which must return
// void. The SQL runs before the toolkit adopts the connection, so the tables are there when the
// updater is built.
#define OPEN_PG(sql)                                                                               \
    KALMORA_REQUIRE_POSTGRES(pg_);                                                                 \
    (void)pg_;                                                                                     \
    ASSERT_TRUE(openPostgres(sql))

TEST_F(MajPostgres, TablesColumnsAndCatalogue) {
    OPEN_PG("CREATE TABLE t (id INTEGER NOT NULL, nom VARCHAR(10));"
            "INSERT INTO t VALUES (1, 'a');CREATE VIEW v_t AS SELECT nom FROM t");
    // PostgreSQL stored these names in small letters; the toolkit is asked in capitals and finds
    // them. A view answers as a table does.
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "T"));
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "V_T"));
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "T", "NOM"));
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "T", "ABSENT"));
    EXPECT_EQ(maj->AddColumn("T", "VILLE", "VARCHAR(20)"), 0);
    // Adding a column that is there is not an error: the result stays 0 and the row's detail says
    // why nothing was done.
    EXPECT_EQ(maj->AddColumn("T", "VILLE", "VARCHAR(20)"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Colonne déjà existante"});
    // The one row of t has no value in the new column, so NOT NULL is refused. After the update
    // below, the same call succeeds.
    EXPECT_EQ(maj->ModifyColumn("T", "VILLE", "VARCHAR(40)", " NOT NULL"), 2); // no value yet
    exec("UPDATE t SET ville = 'Lyon'");
    EXPECT_EQ(maj->ModifyColumn("T", "VILLE", "VARCHAR(40)", " NOT NULL"), 0);
    EXPECT_EQ(scalar("SELECT is_nullable FROM information_schema.columns WHERE column_name = "
                     "'ville'")
                  .toString(),
              "NO");
    // This separate call is not supported on PostgreSQL and ends in 2, while ModifyColumn above
    // changes the null attribute along with the type.
    EXPECT_EQ(maj->ModifyColumnNullAttribute("T", "VILLE", "VARCHAR(40)", false), 2);
    EXPECT_EQ(lastRow().Details,
              QStringList{"Type de base de données non supporté par la fonction"});
    EXPECT_EQ(maj->RenameColumn("T", "VILLE", "COMMUNE"), 0);
    EXPECT_EQ(maj->DropColumn("T", "COMMUNE"), 0);
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "T", "COMMUNE"));
    TTable u("U");
    u.AddColumnConstraint("ID", "INTEGER", "NOT NULL");
    EXPECT_EQ(maj->CreateTable(u), 0);
    EXPECT_EQ(maj->AddPrimaryKey("U", "ID", "PK_U"), 0);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "U", "PK_U"));
    // T needs its key before the next call, since a foreign key must point at a unique column.
    EXPECT_EQ(maj->AddPrimaryKey("T", "ID", "PK_T"), 0);
    EXPECT_EQ(maj->AddForeignKey("U", "ID", "FK_U_T", "T", "ID"), 0);
    EXPECT_EQ(maj->AddForeignKey("U", "ID", "FK_U_T", "T", "ID"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé étrangère déjà existante"});
    // The name PK_U2 is new but the column is the same: an existing key is recognised by its
    // columns, not by its name.
    EXPECT_EQ(maj->AddPrimaryKey("U", "ID", "PK_U2"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé primaire déjà existante"});
    EXPECT_EQ(maj->CreateIndex("IDX_T_NOM", "T", "NOM"), 0);
    EXPECT_EQ(maj->CreateIndex("IDX_T_NOM", "T", "NOM"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Index déjà existant"});
}

// A name stored as given and folded to small letters: each form of the name counts.
TEST_F(MajPostgres, ColumnsOfEveryFormOfATableName) {
    // Two separate tables for the engine: the quoted name keeps its capitals, the other is folded
    // to t2. A column of either one is found, so "t2" with "a" is true although A belongs to the
    // quoted table.
    OPEN_PG("CREATE TABLE \"T2\" (\"A\" INTEGER);CREATE TABLE t2 (b INTEGER)");
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "T2", "A"));
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "T2", "B"));
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "t2", "a"));
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "T2", "C"));
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "T3", "A"));
}

// The keys and constraints of both forms, the form given first answering for the key.
TEST_F(MajPostgres, KeysAndConstraintsOfEveryFormOfATableName) {
    OPEN_PG("CREATE TABLE \"T2\" (\"A\" INTEGER CONSTRAINT \"PK_UP\" PRIMARY KEY);"
            "CREATE TABLE t2 (b INTEGER CONSTRAINT pk_low PRIMARY KEY)");
    EXPECT_EQ(maj->AddPrimaryKey("T2", "A", "PK_X"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé primaire déjà existante"});
    EXPECT_EQ(maj->AddPrimaryKey("t2", "B", "PK_X"), 0);
    EXPECT_EQ(lastRow().Details, QStringList{"Clé primaire déjà existante"});
    // T2 as given is the quoted table, whose key is on A, so the call ends in a warning naming A.
    // The key of t2, which is on b, does not answer here.
    EXPECT_EQ(maj->AddPrimaryKey("T2", "B", "PK_X"), 1);
    EXPECT_EQ(lastRow().Details,
              QStringList{"La table a déjà une clé primaire sur d'autres colonnes : A"});
    // A constraint is looked for on both forms of the table and in any letter case; PK_X, which
    // the calls above refused to add, exists on neither.
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "T2", "pk_low"));
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "t2", "PK_UP"));
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "T2", "PK_X"));
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "T3", "PK_UP"));
}

TEST_F(MajPostgres, ConstraintsIndexesViews) {
    OPEN_PG("CREATE TABLE r (id INTEGER PRIMARY KEY);CREATE TABLE c (id INTEGER, rid INTEGER)");
    EXPECT_EQ(maj->AddForeignKey("C", "RID", "FK_C_R", "R", "ID"), 0);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "C", "FK_C_R"));
    EXPECT_EQ(maj->DropConstraint("C", "FK_C_R"), 0);
    EXPECT_FALSE(TMaj::ConstraintExists(globals->run(), "C", "FK_C_R"));
    // Dropping a constraint that is gone is a warning, 1, where adding something already present
    // gives 0.
    EXPECT_EQ(maj->DropConstraint("C", "FK_C_R"), 1);
    EXPECT_EQ(lastRow().Details, QStringList{"Contrainte inexistante : FK_C_R"});
    EXPECT_EQ(maj->CreateIndex("IDX_C", "C", "RID"), 0);
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "C", "IDX_C"));
    EXPECT_EQ(maj->DropIndex("IDX_C", "C"), 0);
    TView v("V_C");
    v.AddColumn("ID");
    v.SetSelect("SELECT ID FROM C");
    EXPECT_EQ(maj->CreateView(v), 0);
    EXPECT_EQ(maj->DropView("V_C", true), 0); // a view is dropped as a view
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "V_C"));
}

TEST_F(MajPostgres, FailingStepRollsBackDdlAndWarningsKeepTheTransaction) {
    OPEN_PG("CREATE TABLE vq_appli (id_appli INTEGER, code VARCHAR(10), nom VARCHAR(50), prog "
            "VARCHAR(50), version_prg VARCHAR(10), version_bd VARCHAR(5));"
            "INSERT INTO vq_appli VALUES (1, 'TST', 'Produit', '', '01.00.00', '01')");
    // The same step serves both runs. The second one can create NEWT again only if the first was
    // fully rolled back.
    auto step = [this](bool fail) {
        return maj->RunStep([this, fail] {
            TTable t("NEWT");
            t.AddColumn("ID", "INTEGER");
            quint8 r = maj->CreateTable(t);
            // A failing statement that only warns: the transaction goes on.
            r = TMaj::CombineResults(r, maj->DropView("ABSENT", true));
            // Shows that the transaction still takes statements after the failed DROP VIEW.
            r = TMaj::CombineResults(r, maj->AddColumn("NEWT", "NOM", "VARCHAR(10)"));
            if (fail)
                r = TMaj::CombineResults(r, maj->AddColumn("ABSENT", "X", "INTEGER"));
            // The version is recorded only when no part of the step failed, so that a rolled back
            // step cannot leave a higher version behind.
            if (r != 2 && !maj->SetApplicationVersions("02.00.00", "02"))
                r = 2;
            return r;
        });
    };
    // Adding a column to ABSENT gives 2. PostgreSQL rolls back table creation like any other
    // change, so NEWT disappears with the step.
    EXPECT_EQ(step(true), 2);
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "NEWT"));
    EXPECT_EQ(maj->DbVersion, "01");
    // The 1 comes from the view that could not be dropped; a step that ends in a warning is
    // committed and its version recorded.
    EXPECT_EQ(step(false), 1);
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "NEWT", "NOM"));
    EXPECT_EQ(scalar("SELECT version_bd FROM vq_appli").toString(), "02");
}

TEST_F(MajPostgres, RightsAndKeyCounters) {
    OPEN_PG("CREATE TABLE vq_appli (id_appli INTEGER, code VARCHAR(10), nom VARCHAR(50), prog "
            "VARCHAR(50), version_prg VARCHAR(10), version_bd VARCHAR(5));"
            "CREATE TABLE vq_elements (id_element INTEGER, id_appli INTEGER, nom VARCHAR(100), "
            "type VARCHAR(5), code VARCHAR(20), fonction VARCHAR(255));"
            "CREATE TABLE vq_groupes (id_group INTEGER, code VARCHAR(20));"
            "CREATE TABLE vq_drt_groupes (id_element INTEGER, id_group INTEGER);"
            "INSERT INTO vq_appli VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');"
            "INSERT INTO vq_groupes VALUES (10, 'TST_ADM');INSERT INTO vq_groupes VALUES (11, "
            "'TSTX')");
    // The product's key is found from its code, TST, in the table just made.
    EXPECT_EQ(app.IdAppli, 1);
    EXPECT_EQ(maj->AddRight("TST_0001", "Droit"), 0);
    // The second call finds the right by its code and adds no row, so the count below is 1.
    EXPECT_EQ(maj->AddRight("TST_0001", "Droit"), 0);
    EXPECT_EQ(count("vq_elements"), 1);
    // Parameters out of order bind to their own places.
    EXPECT_EQ(maj->UpdateRightName("TST_0001", "Nouveau"), 0);
    EXPECT_EQ(scalar("SELECT nom FROM vq_elements").toString(), "Nouveau");
    EXPECT_EQ(maj->AddRightToAllGroupsOfApplication("TST_0001"), 0);
    // Only group 10 gets the right: TSTX begins with the product's letters but lacks the
    // underscore after them.
    EXPECT_EQ(count("vq_drt_groupes"), 1);
    EXPECT_EQ(CreateKeyTable(*maj), 0);
    RegisterKeyTable("VQ_ELEMENTS", "ID_ELEMENT");
    EXPECT_EQ(RefreshKeyTables(*maj), 0);
    // The counter takes the highest key in use: the single right added above has key 1.
    EXPECT_EQ(scalar("SELECT last_id FROM vq_pk_table").toInt(), 1);
}

TEST_F(MajPostgres, APrimaryKeyMakesItsColumnsNotNull) {
    OPEN_PG("CREATE TABLE r (cl_r NUMERIC(10) NOT NULL, id_com NUMERIC(4));"
            "INSERT INTO r VALUES (1, 1);"
            "CREATE TABLE n (a NUMERIC(4), b NUMERIC(4));INSERT INTO n VALUES (1, NULL)");
    // The key over both columns makes ID_COM NOT NULL. Dropping that key and making a narrower one
    // does not lift this, so the insert of a null below must throw.
    EXPECT_EQ(maj->AddPrimaryKey("R", "CL_R, ID_COM", "PK_R2"), 0);
    EXPECT_EQ(maj->DropConstraint("R", "PK_R2"), 0);
    EXPECT_EQ(maj->AddPrimaryKey("R", "CL_R", "PK_R"), 0);
    EXPECT_ANY_THROW(exec("INSERT INTO r (cl_r, id_com) VALUES (2, NULL)"));
    // The row (1, NULL) is already there, so B cannot become part of a key.
    EXPECT_NE(maj->AddPrimaryKey("N", "A, B", "PK_N"), 0);
}

TEST_F(MajPostgres, SeveralColumnsOfOneTableChangeTogether) {
    OPEN_PG("");
    changeSeveralColumnsOfOneTable(true);
    // Trimmed while the table is rewritten, a number column included.
    exec("UPDATE g SET k = '  k ' WHERE a = 'x'");
    // The last argument asks for trimming: '  k ' becomes 'k' while its type changes. N is numeric
    // and goes through the same statement with its value kept.
    EXPECT_EQ(maj->ModifyColumnTypes("G", {"K", "N"}, {"VARCHAR(50)", "NUMERIC(7)"}, true), 0);
    EXPECT_EQ(scalar("SELECT k || '|' || n FROM g WHERE a = 'x'").toString(), "k|1");
}

TEST_F(MajPostgres, TypeChangeKeepsTheColumnsConstraints) {
    OPEN_PG("CREATE TABLE g (gr_gr VARCHAR(5) NOT NULL, nb INTEGER DEFAULT 7 CHECK (nb >= 0), "
            "CONSTRAINT pk_g PRIMARY KEY (gr_gr));INSERT INTO g VALUES ('A', 1)");
    // The column is the primary key: after the change it must still refuse a null and a second
    // 'A', as the inserts below check.
    EXPECT_EQ(maj->ModifyColumnType("G", "GR_GR", "VARCHAR(20)"), 0);
    // NB has a default and a check. Afterwards -1 is still refused, and a row given no value still
    // gets 7.
    EXPECT_EQ(maj->ModifyColumnType("G", "NB", "NUMERIC(5)"), 0);
    EXPECT_ANY_THROW(exec("INSERT INTO g (gr_gr) VALUES (NULL)"));
    EXPECT_ANY_THROW(exec("INSERT INTO g (gr_gr) VALUES ('A')"));
    EXPECT_ANY_THROW(exec("INSERT INTO g (gr_gr, nb) VALUES ('C', -1)"));
    exec("INSERT INTO g (gr_gr) VALUES ('C')");
    EXPECT_EQ(scalar("SELECT nb FROM g WHERE gr_gr = 'C'").toInt(), 7);
}

// A statement that fails outside the statement savepoints leaves PostgreSQL's transaction
// failed: the step stops at its next statement, its earlier work is rolled back and the site
// keeps its recorded version.
TEST_F(MajPostgres, FailedTransactionStopsTheStep) {
    // Only the insert that goes straight to the connection fails here, so what stops the step is
    // the state it leaves the transaction in.
    OPEN_PG("CREATE TABLE vq_appli (id_appli INTEGER, code VARCHAR(10), nom VARCHAR(50), prog "
            "VARCHAR(50), version_prg VARCHAR(10), version_bd VARCHAR(5));"
            "INSERT INTO vq_appli VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');"
            "CREATE TABLE t (id INTEGER)");
    bool ranOn = false;
    const quint8 result = maj->RunStep([&] {
        quint8 r = maj->ExecuteSql("INSERT INTO t (id) VALUES (1)") ? 0 : 2;
        try {
            // Sent on the connection itself, without the savepoint that the updater puts around
            // its statements. The exception is swallowed, but the engine refuses whatever follows
            // until a rollback.
            data->ADOCnx.execute("INSERT INTO absent (id) VALUES (1)");
        } catch (const ado::Error&) {
        }
        // This call does not come back with false: it leaves the step, so ranOn stays false and
        // the version is not recorded.
        r = TMaj::CombineResults(r, maj->ExecuteSql("INSERT INTO t (id) VALUES (2)") ? 0 : 2);
        ranOn = true;
        if (r != 2 && !maj->SetApplicationVersions("02.00.00", "02"))
            r = 2;
        return r;
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(data->ADOCnx.inTransaction());
    // The first insert had succeeded; the rollback of the step removes it too.
    EXPECT_EQ(count("t"), 0);
    EXPECT_EQ(scalar("SELECT version_bd FROM vq_appli").toString(), "01");
    EXPECT_EQ(maj->DbVersion, "01");
    EXPECT_EQ(lastRow().Text, " Interruption de la mise à jour");
    EXPECT_TRUE(lastRow().Details.contains("La base reste en version 01."));
}

// Rows run together write the same script lines as row after row, up to the failing row, whose
// error is the database's own and is noted for the report; the statement's savepoint undoes
// the rows of the call, and the step's transaction goes on.
TEST_F(MajPostgres, RowsRunTogetherReportAndScriptAsRowAfterRow) {
    OPEN_PG("CREATE TABLE k (id INTEGER PRIMARY KEY, nom VARCHAR(20))");
    // Runs the rows either in one call or one by one up to the first failure, and returns all that
    // can be compared: success, script lines, logged errors, the last error text and the script
    // file's bytes.
    auto run = [&](const QString& sql, const std::vector<QVariantList>& rows, bool together) {
        scripts.clear();
        errors.clear();
        // A fresh script file each time, so that its bytes compare whole (its first line too).
        maj->CreateScriptFile("rows.sql");
        bool ok = true;
        if (together) {
            ok = maj->ExecuteRows(sql, rows);
        } else {
            for (const QVariantList& r : rows)
                if (!(ok = maj->Execute(sql, r)))
                    break;
        }
        QFile file(maj->ScriptFile);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return std::make_tuple(ok, stepScript(), errors, TakeLastStatementError(), bytes);
    };
    const QString insert = "INSERT INTO K (ID, NOM) VALUES (:pParam0, :pParam1)";
    // A statement mixing a parameter and a fixed text, so that the grouped form is not tried on
    // plain parameter lists alone.
    const QString literal = "INSERT INTO K (ID, NOM) VALUES (:pParam0, 'fixe')";
    const QString update = "UPDATE K SET NOM = :pParam0 WHERE ID = :pParam1";
    struct Case {
        QString sql;
        std::vector<QVariantList> rows;
        bool ok;
    };
    std::vector<QVariantList> many, duplicate, literals, updates;
    for (int i = 1; i <= 700; ++i) {
        many.push_back({i, QString("n%1").arg(i)});
        // Row 600 takes key 1005, which row 5 already has, so the failure comes far into the list
        // and after many good rows.
        duplicate.push_back({1000 + (i == 600 ? 5 : i), QString("d%1").arg(i)});
        // Row 650 takes key 2001 again, the key of row 1.
        literals.push_back({2000 + (i == 650 ? 1 : i)});
        // Row 690 sends 30 characters to a column of 20, so an update fails on its length, not on
        // a key.
        updates.push_back({i == 690 ? QVariant(QString(30, u'x')) : QVariant("m"), i});
    }
    // The order matters: the first case commits the rows 1 to 700 that the updates in the last one
    // change.
    const Case cases[] = {{insert, many, true},
                          {insert, duplicate, false},
                          {literal, literals, false},
                          {update, updates, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The number of rows before the case, to which a failing call must bring the table back.
        const QString base = QString::number(count("K"));
        data->ADOCnx.beginTrans();
        const auto [okAlone, scriptAlone, errorsAlone, messageAlone, bytesAlone] =
            run(c.sql, c.rows, false);
        // Undone, so that the grouped run starts from the same table as the run row by row.
        data->ADOCnx.rollbackTrans();
        data->ADOCnx.beginTrans();
        const auto [ok, script, errs, message, bytes] = run(c.sql, c.rows, true);
        EXPECT_FALSE(data->ADOCnx.transactionAborted());
        // A real insert proves that the transaction still accepts work after a failed call. The
        // row is committed and then deleted, to keep it out of the counts.
        EXPECT_TRUE(data->ADOCnx.executePrepared("INSERT INTO k (id) VALUES (?)", {99999}) == 1);
        data->ADOCnx.commitTrans();
        exec("DELETE FROM k WHERE id = 99999");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(okAlone, c.ok);
        EXPECT_EQ(script, scriptAlone);
        EXPECT_FALSE(bytesAlone.isEmpty());
        EXPECT_TRUE(bytes == bytesAlone); // the script file byte for byte
        EXPECT_EQ(errs, errorsAlone);
        EXPECT_EQ(message, messageAlone);
        if (!c.ok) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_EQ(QString::number(count("K")), base); // the call's rows are undone
        } else {
            // One script line for each row, even though the rows went to the engine together.
            EXPECT_EQ(script.size(), int(c.rows.size()));
            EXPECT_EQ(count("K"), 700);
        }
    }
}

// Rows run together that go on past a failing row end as row after row does, in a transaction
// and out of one: the same rows written, script lines, logged errors, and each failing row's
// place and engine message, whichever rows fail.
TEST_F(MajPostgres, EachRowRunTogetherEndsAsRowAfterRowGoingOn) {
    OPEN_PG("CREATE TABLE k (id INTEGER PRIMARY KEY, nom VARCHAR(20))");
    const QString insert = "INSERT INTO K (ID, NOM) VALUES (:pParam0, :pParam1)";
    // Each key one past the highest, as the updaters number their rows.
    const QString next = "INSERT INTO K (ID, NOM) SELECT COALESCE(MAX(ID), 0) + 1, :pParam0 FROM K";
    struct Case {
        QString sql;
        std::vector<QVariantList> rows;
    };
    std::vector<QVariantList> clean, twice, numbered;
    for (int i = 1; i <= 300; ++i) {
        clean.push_back({i, QString("n%1").arg(i)});
        // The rows 120 and 250 both ask for key 7, which row 7 holds: two separate failures with
        // good rows between and after them.
        twice.push_back({i == 120 || i == 250 ? 7 : i, QString("d%1").arg(i)});
        // The name in row 40 is too long. A refused row uses up no key, so row 41 gets key 40 and
        // the 300 rows end at key 299.
        numbered.push_back(
            {i == 40 ? QVariant(QString(30, u'x')) : QVariant(QString("m%1").arg(i))});
    }
    const Case cases[] = {{insert, clean}, {insert, twice}, {next, numbered}};
    for (const bool inTransaction : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sql.toStdString() + (inTransaction ? " in a transaction" : ""));
            auto run = [&](bool together) {
                // Both runs start from an empty table, in their own transaction or without one.
                exec("DELETE FROM k");
                scripts.clear();
                errors.clear();
                maj->CreateScriptFile("rows.sql");
                std::vector<std::pair<size_t, QString>> failed;
                // The error text is taken as soon as the row fails, before a later failure can
                // replace it, and is kept with the row's place counted from 0.
                auto fail = [&](size_t i) { failed.push_back({i, TakeLastStatementError()}); };
                if (inTransaction)
                    data->ADOCnx.beginTrans();
                if (together) {
                    maj->ExecuteEachRow(c.sql, c.rows, fail);
                } else {
                    for (size_t i = 0; i < c.rows.size(); ++i)
                        if (!maj->Execute(c.sql, c.rows[i]))
                            fail(i);
                }
                if (inTransaction) {
                    EXPECT_FALSE(data->ADOCnx.transactionAborted());
                    data->ADOCnx.commitTrans();
                }
                QFile file(maj->ScriptFile);
                const QByteArray bytes =
                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                // Keys and names are read back in key order, so that a row written under another
                // number shows as a difference.
                QStringList written;
                QSqlQuery q(data->ADOCnx.database());
                q.exec("SELECT id, nom FROM k ORDER BY id");
                while (q.next())
                    written << q.value(0).toString() + "|" + q.value(1).toString();
                return std::make_tuple(failed, stepScript(), errors, bytes, written);
            };
            const auto [failedAlone, scriptAlone, errorsAlone, bytesAlone, rowsAlone] = run(false);
            const auto [failed, script, errs, bytes, rows] = run(true);
            EXPECT_EQ(failed, failedAlone);
            for (const auto& [place, message] : failed)
                EXPECT_FALSE(message.isEmpty()) << place;
            EXPECT_EQ(script, scriptAlone);
            EXPECT_TRUE(bytes == bytesAlone);
            EXPECT_EQ(errs, errorsAlone);
            EXPECT_EQ(rows, rowsAlone);
            // Exactly the failing rows are missing: with two duplicates, 298 of the 300 are there.
            EXPECT_EQ(rows.size(), c.rows.size() - failedAlone.size());
        }
}

// A script-only run writes the rows sent together as it writes them one by one, and sends none.
TEST_F(MajPostgres, RowsRunTogetherInAScriptOnlyRunAreWrittenOnly) {
    OPEN_PG("CREATE TABLE k (id INTEGER PRIMARY KEY, nom VARCHAR(20))");
    maj->CreateScriptFile("rows.sql");
    // Set after the table and the script file are made; a script-only run sends nothing, so
    // setting it earlier could have kept the setup from taking effect.
    scriptOnly = true;
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back({i, QString("n%1").arg(i)});
    const QString insert = "INSERT INTO K (ID, NOM) VALUES (:pParam0, :pParam1)";
    scripts.clear();
    // Execute answers true here although no row is written, and the grouped call must do the same.
    for (const QVariantList& r : rows)
        EXPECT_TRUE(maj->Execute(insert, r));
    const QStringList alone = stepScript();
    scripts.clear();
    EXPECT_TRUE(maj->ExecuteRows(insert, rows));
    // Put back before the database is looked at again; the count of 0 shows that neither form sent
    // its rows.
    scriptOnly = false;
    EXPECT_EQ(stepScript(), alone);
    EXPECT_EQ(alone.size(), 5);
    EXPECT_EQ(count("K"), 0);
}

// The existence tests read the catalogue in one query; their answers stay those of the
// listings: names of any case, views, a table of another schema, an index of another table.
TEST_F(MajPostgres, TablesAndIndexesFoundWhateverTheCaseOfTheirName) {
    OPEN_PG("CREATE TABLE t (id INTEGER);CREATE TABLE \"Mixte\" (id INTEGER);"
            "CREATE VIEW v_t AS SELECT id FROM t;CREATE SCHEMA autre;CREATE TABLE autre.ailleurs "
            "(id INTEGER);CREATE INDEX idx_t ON t (id);CREATE INDEX \"IDX_UP\" ON \"Mixte\" (id);"
            "CREATE INDEX idx_expr ON t ((id + 1))");
    struct Case {
        const char* Table;
        bool Exists;
    };
    // The quoted table Mixte is found in any letter case. AILLEURS exists, but in another schema
    // than the one the toolkit works in, so it does not count.
    for (const Case& c : {Case{"T", true}, Case{"t", true}, Case{"MIXTE", true},
                          Case{"mixte", true}, Case{"V_T", true}, Case{"AILLEURS", false},
                          Case{"ABSENT", false}})
        EXPECT_EQ(TMaj::TableExists(globals->run(), c.Table), c.Exists) << c.Table;
    struct Index {
        const char* Table;
        const char* Name;
        bool Exists;
    };
    // The table's name is stricter here than in TableExists: it must be as stored or fold to it,
    // so MIXTE fails where Mixte succeeds. The index's name is accepted in any case. IDX_UP exists
    // but belongs to Mixte, so it is not found on T.
    for (const Index& i : {Index{"T", "IDX_T", true}, Index{"t", "idx_t", true},
                           Index{"MIXTE", "IDX_UP", false}, Index{"Mixte", "idx_up", true},
                           Index{"T", "IDX_EXPR", true}, Index{"T", "IDX_UP", false},
                           Index{"ABSENT", "IDX_T", false}})
        EXPECT_EQ(TMaj::IndexExists(globals->run(), i.Table, i.Name), i.Exists)
            << i.Table << " " << i.Name;
}

// The catalogue reads stay prepared over the schema changes a step makes between them, and
// each still sees the change before it: tables and indexes made and dropped one after another.
TEST_F(MajPostgres, CatalogueReadsKeptOverSchemaChangesSeeEachChange) {
    OPEN_PG("");
    // The view lists the statements prepared in this session. Its generic and custom plan counts
    // add up to the number of times each was run, which shows whether the index read was kept and
    // used again.
    auto runs = [&] {
        return scalar("SELECT sum(generic_plans + custom_plans) FROM pg_prepared_statements "
                      "WHERE statement LIKE '%pg_index x%'")
            .toInt();
    };
    for (int k = 0; k < 8; ++k) {
        const QString table = QString("T_KEPT%1").arg(k), index = QString("IDX_KEPT%1").arg(k);
        EXPECT_FALSE(TMaj::TableExists(globals->run(), table)) << k;
        TTable t(table);
        t.AddColumn("ID", "INTEGER");
        EXPECT_EQ(maj->CreateTable(t), 0) << k;
        EXPECT_TRUE(TMaj::TableExists(globals->run(), table)) << k;
        // Asked before the index exists, so that an answer kept from here would be wrong after the
        // creation below.
        EXPECT_FALSE(TMaj::IndexExists(globals->run(), table, index)) << k;
        EXPECT_EQ(maj->CreateIndex(index, table, "ID"), 0) << k;
        EXPECT_TRUE(TMaj::IndexExists(globals->run(), table, index)) << k;
        // Dropped outside the toolkit's own functions, so the toolkit is not told: the next check
        // must still see the index gone.
        exec("DROP INDEX " + index);
        EXPECT_FALSE(TMaj::IndexExists(globals->run(), table, index)) << k;
        // Odd passes drop their table and even ones keep it, so both answers of the last check are
        // met.
        if (k % 2)
            EXPECT_EQ(maj->DropTable(table), 0) << k;
        EXPECT_EQ(TMaj::TableExists(globals->run(), table), k % 2 == 0) << k;
    }
    // One statement of the index read ran after every change but the toolkit's own index, which
    // the check after it knows without reading, prepared once (a read made again without a
    // change in between is answered by the connection).
    EXPECT_GE(runs(), 8 * 2);
}

TEST_F(MajPostgres, ExistenceChecksSeeEveryChange) {
    OPEN_PG("");
    checksSeeEveryChange();
}

// The columns of one table read once for all its checks, the toolkit's own additions between
// them included (a table stored under two forms of its name gets the column under the form the
// engine folds the name to), and the tables listed once for the checks of any name.
TEST_F(MajPostgres, ChecksOfOneTableReadItsColumnsOnce) {
    OPEN_PG("CREATE TABLE t_lu (id INTEGER);CREATE TABLE \"T_LU\" (\"HAUT\" INTEGER)");
    int reads = 0;
    // Lines of the trace that mention a.attname are taken as reads of the columns; the counter
    // then gives the reads made over the eight passes.
    ado::setTraceHandler([&](const QString& line) { reads += line.contains("a.attname") ? 1 : 0; });
    const auto run = globals->run();
    for (int k = 0; k < 8; ++k) {
        const QString column = QString("AJOUT%1").arg(k);
        EXPECT_EQ(maj->AddColumn("T_LU", column, "INTEGER"), 0) << k;
        EXPECT_TRUE(TMaj::ColumnExists(run, "T_LU", column)) << k;
        // HAUT is in the quoted table only, while the added columns go to the folded t_lu: the
        // single read has to cover both.
        EXPECT_TRUE(TMaj::ColumnExists(run, "T_LU", "HAUT")) << k;
        EXPECT_FALSE(TMaj::ColumnExists(run, "T_LU", "ABSENTE")) << k;
    }
    // The handler refers to a local variable, so it is removed as soon as the counting is over.
    ado::setTraceHandler({});
    EXPECT_EQ(reads, 1);
    // Tables asked for by name, the toolkit making some of them in between: one listing.
    int listings = 0;
    // The text searched for is that of the table listing, so other catalogue reads do not count.
    ado::setTraceHandler([&](const QString& line) {
        listings +=
            line.contains("c.relname AS \"TABLE_NAME\" FROM pg_catalog.pg_namespace") ? 1 : 0;
    });
    for (int k = 0; k < 4; ++k) {
        const QString table = QString("T_FAITE%1").arg(k);
        TTable t(table);
        t.AddColumn("ID", "INTEGER");
        EXPECT_EQ(maj->CreateTable(t), 0) << k;
        EXPECT_TRUE(TMaj::TableExists(run, table)) << k;
        EXPECT_TRUE(TMaj::TableExists(run, "t_lu")) << k;
        // A name that is not found is answered from the same listing too, and does not cause a new
        // one.
        EXPECT_FALSE(TMaj::TableExists(run, "T_FAITE9")) << k;
    }
    ado::setTraceHandler({});
    EXPECT_EQ(listings, 1);
    // The id and the eight added columns make 9 in t_lu; the quoted table below keeps its single
    // column.
    EXPECT_EQ(scalar("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                     "'t_lu'")
                  .toInt(),
              9);
    EXPECT_EQ(scalar("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                     "'T_LU'")
                  .toInt(),
              1);
}

// The rights of a list written together: the same rows, script lines, table and result as one
// after the other, with a right already there (with and without a description) and a code the
// list holds twice; a failing write fails its own right only.
TEST_F(MajPostgres, RightsOfAListAsOneAfterTheOther) {
    const QString setup = "CREATE TABLE elements (appli_ni VARCHAR(20) NOT NULL PRIMARY KEY, "
                          "des_ni VARCHAR(20), desc_ni VARCHAR(200));INSERT INTO elements "
                          "(appli_ni, des_ni) VALUES ('R_2', 'Ancien')";
    // R_2 is already in the table, R_1 comes twice with a second label and no description, and the
    // label of R_5 has 22 characters for a column of 20.
    const std::vector<TMaj::TRightValues> rights = {
        {"R_1", "Un", "Droit un"},   {"R_2", "Deux", "Droit deux"}, {"R_3", "Trois", QVariant()},
        {"R_1", "Un bis", QVariant()}, {"R_4", "Quatre", "Droit quatre"},
        {"R_5", "Libellé bien trop long", QVariant()}, {"R_6", "Six", "Droit six"}};
    KALMORA_REQUIRE_POSTGRES(pg_);
    (void)pg_;
    auto run = [&](bool together) {
        // Each run gets a new database, so neither finds the rights written by the other; the
        // connection has to be closed before it is opened on the next one.
        if (data->ADOCnx.isOpen())
            data->ADOCnx.close();
        EXPECT_TRUE(openPostgres(setup));
        maj->CreateScriptFile("rights.sql");
        // A new log and empty scripts, so that the rows and lines compared belong to this run.
        log = TMajRowList();
        scripts.clear();
        data->ADOCnx.beginTrans();
        quint8 result = 0;
        if (together)
            result = maj->AddOrUpdateRights(rights);
        else
            for (const auto& r : rights)
                result = TMaj::CombineResults(result,
                                              maj->AddOrUpdateRight(r.Code, r.Label, r.Description));
        data->ADOCnx.commitTrans();
        QStringList rows;
        // The status, the text and the first detail of a row are compared; value(0) gives an empty
        // text for a row without details.
        for (const auto& r : log.Rows)
            rows << QString::number(r.Status) + " " + r.Text + " " + r.Details.value(0);
        QStringList table;
        ado::Query q(data->ADOCnx);
        q.setSql("SELECT appli_ni, des_ni, desc_ni FROM elements ORDER BY appli_ni");
        q.open();
        for (; !q.eof(); q.next())
            table << q.field(0).asString() + "|" + q.field(1).asString() + "|" +
                         q.field(2).asString();
        return std::make_tuple(result, rows, stepScript(), table);
    };
    const auto [resultAlone, rowsAlone, scriptAlone, tableAlone] = run(false);
    const auto [result, rows, script, table] = run(true);
    // The refused R_5 makes the whole result 2, although the rights around it are written.
    EXPECT_EQ(resultAlone, 2);
    EXPECT_EQ(result, resultAlone);
    EXPECT_EQ(rows, rowsAlone);
    EXPECT_EQ(script, scriptAlone);
    EXPECT_EQ(table, tableAlone);
    EXPECT_EQ(table.size(), 5); // R_5 refused, R_6 written after it
}

// The product's record at version 01, which a step moves on.
const char* const productAtVersion1 =
    "CREATE TABLE vq_appli (id_appli INTEGER, code VARCHAR(10), nom VARCHAR(50), prog "
    "VARCHAR(50), version_prg VARCHAR(10), version_bd VARCHAR(5));"
    "INSERT INTO vq_appli VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');";

// A table loaded and never analysed is analysed before the step that reads it, a small one is
// left alone; inside a caller's transaction too, without failing it.
TEST_F(MajPostgres, AStepStartsWithItsLoadedTablesAnalysed) {
    OPEN_PG(QString(productAtVersion1) +
            "CREATE TABLE loaded (id INTEGER, nom VARCHAR(40));"
            "INSERT INTO loaded SELECT i, 'nom ' || i FROM generate_series(1, 20000) AS g(i);"
            "CREATE TABLE small (id INTEGER);INSERT INTO small VALUES (1)");
    // PostgreSQL's own estimate of a table's rows, which is negative as long as the table has
    // never been analysed.
    auto estimated = [this](const QString& table) {
        return scalar("SELECT reltuples FROM pg_class WHERE relname = '" + table + "'").toDouble();
    };
    ASSERT_LT(estimated("loaded"), 0); // never analysed
    double seen = 0;
    const quint8 r = maj->RunStep([&] {
        // Read inside the step, to show that the analysis came before the step's own work and not
        // after it.
        seen = estimated("loaded");
        return maj->SetApplicationVersions("02.00.00", "02") ? quint8(0) : quint8(2);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(seen, 20000);
    EXPECT_LT(estimated("small"), 0);
    // The transaction is the caller's here. PostgreSQL allows ANALYZE inside one, and the tables
    // made in it are seen as well: fresh gets its estimate of 20000 without having been committed
    // first.
    data->ADOCnx.beginTrans();
    exec("INSERT INTO loaded SELECT i, 'autre' FROM generate_series(1, 30000) AS g(i)");
    exec("CREATE TABLE fresh AS SELECT i AS id FROM generate_series(1, 20000) AS g(i)");
    EXPECT_GE(AnalyzeChangedTables(data->ADOCnx), 1);
    EXPECT_FALSE(data->ADOCnx.transactionAborted());
    data->ADOCnx.commitTrans();
    EXPECT_EQ(estimated("fresh"), 20000);
}

// An updater naming the tables a step reads has only those analysed, named in any case; a step
// it names none for starts without a statistics pass.
TEST_F(MajPostgres, AStepStartsWithOnlyTheTablesItsUpdaterNamesAnalysed) {
    // Autovacuum is off on both tables: a background analysis could otherwise give other_b an
    // estimate and spoil the last check.
    OPEN_PG(QString(productAtVersion1) +
            "CREATE TABLE read_a (id INTEGER, nom VARCHAR(40)) WITH (autovacuum_enabled = off);"
            "INSERT INTO read_a SELECT i, 'nom ' || i FROM generate_series(1, 20000) AS g(i);"
            "CREATE TABLE other_b WITH (autovacuum_enabled = off) AS SELECT * FROM read_a");
    auto estimated = [this](const QString& table) {
        return scalar("SELECT reltuples FROM pg_class WHERE relname = '" + table + "'").toDouble();
    };
    // The step's starting version is given to Analyze as a number: "01" arrives as 1.
    maj->DbVersion = "01";
    std::vector<int> asked;
    // Called once for each step with the version before it: 1 for the first, then 2, which the
    // first step recorded. The second answer is an empty list, so that step starts at once.
    maj->Analyze = [&](int current) {
        asked.push_back(current);
        return current == 1 ? QStringList{"READ_A"} : QStringList();
    };
    for (const char* version : {"02", "03"})
        EXPECT_EQ(maj->RunStep([&] {
            return maj->SetApplicationVersions("02.00.00", version) ? quint8(0) : quint8(2);
        }),
                  0);
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(estimated("read_a"), 20000);
    // As large as read_a and never analysed, so only its absence from the list explains why it was
    // left out.
    EXPECT_LT(estimated("other_b"), 0);
}

// Codes differing only by case: a right, group or user entry of the product's code in capitals
// is touched, one in lowercase or of another product is left alone, and the same rows stay on
// SQLite, whose LIKE ignores case, as on PostgreSQL.
TEST_F(MajPostgres, CodesOfAnotherCaseAreLeftAloneOnEveryEngine) {
    // Three kinds of code side by side: the product's own with its underscore, the same in small
    // letters, and KMBX, which an underscore read as a LIKE wildcard would wrongly match. U3 holds
    // both an entry in capitals and one in small letters.
    const QString older =
        "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20), DES_NI VARCHAR(100), DESC_NI VARCHAR(255));"
        "CREATE TABLE GROUPES (GR_GR VARCHAR(20), EL_GR VARCHAR(20));"
        "CREATE TABLE UTILIS (N_UT VARCHAR(20), NM_UT VARCHAR(50), DR_UT VARCHAR(255));"
        "INSERT INTO ELEMENTS VALUES ('KMB_0001', 'a', '');"
        "INSERT INTO ELEMENTS VALUES ('kmb_0002', 'b', '');"
        "INSERT INTO ELEMENTS VALUES ('KMBX0003', 'c', '');"
        "INSERT INTO GROUPES VALUES ('KMB_ADM', 'KMB_0001');"
        "INSERT INTO GROUPES VALUES ('kmb_usr', 'kmb_0002');"
        "INSERT INTO GROUPES VALUES ('KMBXADM', 'KMB_0001');"
        "INSERT INTO UTILIS VALUES ('U1', 'un', 'KMB=KMB_ADM,CIM=CIM_ADM');"
        "INSERT INTO UTILIS VALUES ('U2', 'deux', 'kmb=kmb_usr,CIM=CIM_X');"
        "INSERT INTO UTILIS VALUES ('U3', 'trois', 'KMB=KMB_ADM,kmb=kmb_usr')";
    // The newer layout, with groups known by key: 10 and 13 belong to KMB, 11 differs by case and
    // 12 has no underscore after the code.
    const QString shared =
        "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), PROG "
        "VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
        "CREATE TABLE VQ_ELEMENTS (ID_ELEMENT INTEGER, ID_APPLI INTEGER, NOM VARCHAR(100), TYPE "
        "VARCHAR(5), CODE VARCHAR(20), FONCTION VARCHAR(255));"
        "CREATE TABLE VQ_GROUPES (ID_GROUP INTEGER, CODE VARCHAR(20));"
        "CREATE TABLE VQ_DRT_GROUPES (ID_ELEMENT INTEGER, ID_GROUP INTEGER);"
        "INSERT INTO VQ_APPLI VALUES (1, 'KMB', 'Borne', '', '01.00.00', '01');"
        "INSERT INTO VQ_ELEMENTS VALUES (5, 1, 'Droit', '', 'KMB_0001', '');"
        "INSERT INTO VQ_GROUPES VALUES (10, 'KMB_ADM');INSERT INTO VQ_GROUPES VALUES (11, "
        "'kmb_adm');INSERT INTO VQ_GROUPES VALUES (12, 'KMBXADM');INSERT INTO VQ_GROUPES VALUES "
        "(13, 'KMB_AUTRE')";
    // Adds a right in small letters to the older police database, where GPMX_0300 is already the
    // right of another product.
    const QString oldPolice = QString(kOldPoliceLayout) +
                              ";INSERT INTO ELEMENTS VALUES ('gpm_0300', 'Minuscules', 'x');"
                              "INSERT INTO GROUPES VALUES ('GPM_ADMIN', 'gpm_0300')";
    // Each case is one call on a fresh database: the setup, the call, the query that reads the
    // table back and the texts it must leave.
    struct Case {
        const char* what;
        QString setup;
        std::function<quint8(TMaj&)> act;
        const char* rows; // one text per row
        QStringList left; // in code order
    };
    // In the case that gives a group to the users, U1 and U3 already have a KMB entry and stay as
    // they are. U2 has one in small letters only, which does not count, so KMB=KMB_NEW is added at
    // its end.
    const Case cases[] = {
        {"groupes supprimés",
         older,
         [](TMaj& m) { return m.DeleteAllGroups("KMB"); },
         "SELECT GR_GR FROM GROUPES",
         {"KMBXADM", "kmb_usr"}},
        {"droits supprimés",
         older,
         [](TMaj& m) { return m.DeleteApplicationRights("KMB"); },
         "SELECT APPLI_NI FROM ELEMENTS",
         {"KMBX0003", "kmb_0002"}},
        {"droit donné aux groupes (ancienne forme)",
         older,
         [](TMaj& m) { return m.AddRightToAllGroupsOfApplication("KMB_0009"); },
         "SELECT GR_GR || '=' || EL_GR FROM GROUPES",
         {"KMBXADM=KMB_0001", "KMB_ADM=KMB_0001", "KMB_ADM=KMB_0009", "kmb_usr=kmb_0002"}},
        {"groupes retirés aux utilisateurs",
         older,
         [](TMaj& m) { return m.DeleteAllGroupsFromUser("KMB"); },
         "SELECT N_UT || ':' || DR_UT FROM UTILIS",
         {"U1:CIM=CIM_ADM", "U2:kmb=kmb_usr,CIM=CIM_X", "U3:kmb=kmb_usr"}},
        {"groupe donné aux utilisateurs",
         older,
         [](TMaj& m) { return m.AddGroupeToAllUsers("KMB", "KMB_NEW"); },
         "SELECT N_UT || ':' || DR_UT FROM UTILIS",
         {"U1:KMB=KMB_ADM,CIM=CIM_ADM", "U2:kmb=kmb_usr,CIM=CIM_X,KMB=KMB_NEW",
          "U3:KMB=KMB_ADM,kmb=kmb_usr"}},
        {"droit donné aux groupes",
         shared,
         [](TMaj& m) { return m.AddRightToAllGroupsOfApplication("KMB_0001"); },
         "SELECT CAST(ID_GROUP AS VARCHAR(5)) FROM VQ_DRT_GROUPES",
         {"10", "13"}},
        {"droit donné aux groupes d'un préfixe",
         shared,
         [](TMaj& m) { return m.AddRightToGroups("KMB_A", "KMB_0001", "KMB"); },
         "SELECT CAST(ID_GROUP AS VARCHAR(5)) FROM VQ_DRT_GROUPES",
         {"10", "13"}},
        {"droits convertis",
         oldPolice,
         [](TMaj& m) { return UpdateAccessRightsTables(m, "GPM", 0); },
         "SELECT E.CODE FROM VQ_ELEMENTS E, VQ_APPLI A WHERE E.ID_APPLI = A.ID_APPLI AND A.CODE "
         "= 'GPM'",
         {"0100", "0200"}},
    };
    KALMORA_REQUIRE_POSTGRES(pg_);
    (void)pg_;
    // Set before the database is opened, as the updater is built from this record and takes its
    // product's code from there.
    app.Code = "KMB";
    for (const Case& c : cases)
        for (const bool postgres : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (postgres ? " (PostgreSQL)" : " (SQLite)"));
            // The connection goes from one engine to the other and from case to case, so it is
            // closed before each new setup.
            if (data->ADOCnx.isOpen())
                data->ADOCnx.close();
            if (postgres)
                ASSERT_TRUE(openPostgres(c.setup));
            else
                openSqlite(c.setup);
            EXPECT_EQ(c.act(*maj), 0) << log.Rows.back().Details.join(" ").toStdString();
            QStringList left;
            ado::Query q(data->ADOCnx);
            q.setSql(c.rows);
            q.open();
            for (; !q.eof(); q.next())
                left << q.field(0).asString();
            // Sorted here and not by the query, since the engines may order letters differently.
            // This sort puts capitals before small letters, as the expected lists do.
            left.sort();
            EXPECT_EQ(left, c.left);
        }
}

// The indexes of a table, and the key and indexes of a table just made, go together and end as
// one by one: the same rows, details, results, script lines and logged errors; one refused in the
// middle is named with the engine's words on its row, the ones after it are made, and the step's
// transaction goes on.
TEST_F(MajPostgres, IndexesOfATableGoTogetherAndEndAsOneByOne) {
    OPEN_PG("CREATE TABLE t (id INTEGER, nom VARCHAR(20), ville VARCHAR(20));"
            "CREATE INDEX idx_old ON t (ville)");
    // Five requests for four outcomes: IDX_OLD is already on t, IDX_BAD names a column that does
    // not exist, the second IDX_NOM finds the first, and the others are new.
    const std::vector<TMaj::TIndexColumns> indexes = {{"IDX_NOM", "NOM"},
                                                      {"IDX_OLD", "VILLE"},
                                                      {"IDX_BAD", "ABSENT"},
                                                      {"IDX_ID", "ID"},
                                                      {"IDX_NOM", "NOM"}};
    // Runs one form in a transaction of its own and returns what it left: the result, the log
    // rows, the script, the errors and the names of the indexes.
    auto run = [&](const std::function<quint8()>& call) {
        scripts.clear();
        errors.clear();
        maj->CreateScriptFile("index.sql");
        const int first = log.Count();
        data->ADOCnx.beginTrans();
        const quint8 result = call();
        EXPECT_FALSE(data->ADOCnx.transactionAborted());
        // Read before the rollback, while the indexes made by the call still exist.
        const QString made =
            scalar("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes WHERE "
                   "tablename IN ('t', 'n')")
                .toString();
        // Undone so that the other form meets the same tables and has the same indexes to make.
        data->ADOCnx.rollbackTrans();
        QStringList rows;
        // The log is not emptied between runs, so only the rows added since the call began are
        // taken.
        for (int k = first; k < log.Count(); ++k) {
            const TMajRow& r = log.Rows[size_t(k)];
            rows << r.Text + QString("|%1|").arg(r.Status) + r.Details.join('/');
        }
        return std::make_tuple(result, rows, stepScript(), errors, made);
    };
    auto oneByOne = [&](const QString& table) {
        quint8 result = 0;
        for (const TMaj::TIndexColumns& i : indexes)
            result = TMaj::CombineResults(result, maj->CreateIndex(i.Name, table, i.Columns));
        return result;
    };
    // Made inside each run's transaction, so the rollback removes it and the second form can make
    // it again.
    const QString table = "CREATE TABLE n (id INTEGER, nom VARCHAR(20), ville VARCHAR(20))";
    const struct {
        const char* name;
        std::function<quint8()> oneByOne, grouped;
        const char* made;
        // The place of IDX_BAD among the rows: 2 when the indexes come alone, 3 when the key's row
        // comes first.
        int failing; // the row refused
    } cases[] = {
        {"indexes", [&] { return oneByOne("T"); }, [&] { return maj->CreateIndexes("T", indexes); },
         "idx_id,idx_nom,idx_old", 2},
        {"key and indexes of a new table",
         [&] {
             data->ADOCnx.execute(table);
             const quint8 key = maj->AddPrimaryKey("N", "ID", "PK_N");
             return TMaj::CombineResults(key, oneByOne("N"));
         },
         [&] {
             data->ADOCnx.execute(table);
             // Index names are unique within a PostgreSQL schema, so the idx_old expected in this
             // case is the one t already has; n cannot hold another of that name.
             return maj->AddKeyAndIndexesToNewTable("N", "ID", "PK_N", indexes);
         },
         "idx_id,idx_nom,idx_old,pk_n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [resultAlone, rowsAlone, scriptAlone, errorsAlone, madeAlone] = run(c.oneByOne);
        const auto [result, rows, script, errs, made] = run(c.grouped);
        // An index refused by the engine is a warning, not an error, so the call ends in 1 and the
        // step could go on.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(result, resultAlone);
        EXPECT_EQ(rows, rowsAlone);
        EXPECT_EQ(script, scriptAlone);
        EXPECT_EQ(errs, errorsAlone);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(made, madeAlone);
        // Stops the case here if rows are missing, since the checks below read the row two places
        // after the refused one.
        ASSERT_GT(rows.size(), c.failing + 2);
        // Status 2 on the row is the warning, followed by the engine's own message, which names
        // the missing column.
        EXPECT_THAT(rows[c.failing].toStdString(),
                    testing::AllOf(testing::HasSubstr("IDX_BAD|2|"),
                                   testing::HasSubstr("Message de la base de données : "),
                                   testing::HasSubstr("absent")));
        // Two rows after IDX_BAD comes the second IDX_NOM: it is found to exist, so the one asked
        // for before the refusal was made and kept.
        EXPECT_THAT(rows[c.failing + 2].toStdString(), testing::HasSubstr("Index déjà existant"));
    }
}
