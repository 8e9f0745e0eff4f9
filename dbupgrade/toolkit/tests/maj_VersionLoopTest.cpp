// Results, rows, the version loop and the step transaction.
#include "UApplications.h"
#include "UMajRegistry.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

namespace {
// The site the loop tests start from: product TST at version 01, so the first step to run is 2. It
// has no final semicolon; tests that need more tables append theirs with a leading one.
const char* appli = "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), "
                    "PROG VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
                    "INSERT INTO VQ_APPLI VALUES (1, 'TST', 'Produit', '', '01.00.00', '01')";

// A product with steps 1->2, 2->3 and 3->4 (4 reached only in test mode); each step runs the
// body given for it.
class TMajSteps : public TMaj {
public:
    using TMaj::TMaj;
    // Keyed by the version a step leads to, not the one it leaves: Bodies[2] runs in the step
    // 1->2. A step without a body succeeds with 0.
    std::map<int, std::function<quint8(TMaj&)>> Bodies;
    // Never cleared, so it adds up over several RunUpdate calls on the same object.
    QStringList Ran;
    quint8 RunUpdate() override {
        const int title = AddLogRow(1, ProductName);
        quint8 result = 0;
        bool goOn = true;
        while (goOn) {
            // Asked again at each turn: the loop moves on only because a successful step has
            // changed the recorded version. A version that is not a number raises here, outside
            // RunStep, and so leaves RunUpdate as an exception.
            const int current = CurrentVersion();
            if (current < 1 || current > 3) {
                goOn = false;
                break;
            }
            if (result != 2)
                result = CombineResults(result, RunStep([&] { return Step(current + 1); }));
            // A result of 2 ends the loop, while a warning (1) lets it go on. Past 03, the step to
            // 04 is taken only in test mode.
            goOn = result != 2 && TestTargetAllows("03", "04");
        }
        SetRowResult(title, result);
        AddEndRow(result);
        // This blank row of kind 4 closes the report, which is why the tests look for the end
        // message at Count() - 2 and not on the last row.
        AddLogRow(4, QString());
        return result;
    }
    quint8 Step(int n) {
        Ran << QString::number(n);
        StartProgress();
        const int heading = AddLogRow(2, "Mise à jour vers la version " + QString::number(n));
        CreateScriptFile(ProductName + "_" + QString::number(n) + ".sql");
        quint8 result = Bodies.count(n) ? Bodies[n](*this) : 0;
        // The version is written inside the step's transaction, so that it is kept or undone
        // together with the body's changes. TwoDigits gives 02 for 2, the form VERSION_BD holds.
        if (result != 2)
            SetApplicationVersions("02.00.00", TwoDigits(n));
        // Reached only when the body returns. If a statement stops the step by leaving the body,
        // the heading gets no result here and the cause is on the interruption row.
        SetRowResult(heading, result);
        EndProgress();
        return result;
    }
};
} // namespace

TEST(MajResults, CombineResults) {
    EXPECT_EQ(TMaj::CombineResults(0, 0), 0);
    EXPECT_EQ(TMaj::CombineResults(0, 1), 1);
    EXPECT_EQ(TMaj::CombineResults(1, 0), 1);
    EXPECT_EQ(TMaj::CombineResults(1, 1), 1);
    // 2 on the left wins over whatever follows, even a value that is not a result.
    for (quint8 x : {0, 1, 2, 7})
        EXPECT_EQ(TMaj::CombineResults(2, x), 2);
    // An unknown value on the left does not stick: the result on the right replaces it.
    EXPECT_EQ(TMaj::CombineResults(7, 0), 0);
}

TEST_F(MajFixture, RowsAndEndRows) {
    EXPECT_EQ(TMaj::AddLogRow(1, "Titre"), 0);
    TMaj::SetRowResult(5, 0); // past the end: nothing
    // A row's status is not the result itself: result 1 shows as status 2, and result 2 as status
    // 3 further down. An unknown result such as 9 leaves the status as it was.
    TMaj::SetRowResult(0, 1);
    EXPECT_EQ(log.Rows[0].Status, 2);
    TMaj::SetRowResult(0, 9);
    EXPECT_EQ(log.Rows[0].Status, 2);
    TMaj::AddEndRow(0);
    EXPECT_EQ(lastRow().Text, "Mise à jour terminée avec succès");
    TMaj::AddEndRow(1);
    EXPECT_EQ(lastRow().Text,
              "Mise à jour terminée avec succès (plus de détails dans le fichier log)");
    TMaj::AddEndRow(2);
    EXPECT_EQ(lastRow().Text, "Mise à jour interrompue, des erreurs sont présentes");
    EXPECT_EQ(lastRow().Status, 3);
    // The same results now give the wording for generated scripts.
    scriptOnly = true;
    TMaj::AddEndRow(0);
    EXPECT_EQ(lastRow().Text, "Scripts générés avec succès");
    TMaj::AddEndRow(2);
    EXPECT_EQ(lastRow().Text, "Génération des scripts interrompue, des erreurs sont présentes");

    TMajRowList apps;
    TMajRow product;
    product.Kind = 1;
    product.Text = "Produit";
    product.ImageIndex = 4;
    apps.Append(product);
    // Set before the probe is made, because the constructor is what looks for the product's row.
    TMaj::SetApplicationList(&apps);
    TMajProbe m(app);
    EXPECT_EQ(m.AppRowIndex, 0); // found again ignoring case
    // A name not in the list gets a new row, here index 1, and the progress that follows goes to
    // that row.
    m.AddApplicationRow("AUTRE");
    EXPECT_EQ(m.AppRowIndex, 1);
    m.StartProgress();
    m.AddProgress(70);
    // 70 + 70 is held at 100.
    m.AddProgress(70);
    EXPECT_EQ(apps.Rows[1].Progress, 100);
    // The list is a local of this test, so the static pointer must be dropped before it dies.
    TMaj::SetApplicationList(nullptr);
}

TEST_F(MajFixture, LoopRunsEveryStepAndRecordsVersions) {
    openSqlite(appli);
    TMajSteps m(app);
    EXPECT_EQ(m.Application->IdAppli, 1);
    EXPECT_EQ(m.RunUpdate(), 0);
    EXPECT_EQ(m.Ran, QStringList({"2", "3"})); // 4 is the test target
    EXPECT_EQ(m.DbVersion, "03");
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "03");
    EXPECT_EQ(log.Rows[log.Count() - 2].Text, "Mise à jour terminée avec succès");
    EXPECT_EQ(lastRow().Kind, 4);
    EXPECT_TRUE(QFile::exists(TMaj::ScriptFolder() + "Produit_2.sql"));

    // The same updater goes on from version 03, so only step 4 is added to Ran.
    testMode = true;
    EXPECT_EQ(m.RunUpdate(), 0);
    EXPECT_EQ(m.Ran, QStringList({"2", "3", "4"}));
    EXPECT_EQ(m.RunUpdate(), 0); // version 4 has no step
    EXPECT_EQ(m.Ran.size(), 3);
}

TEST_F(MajFixture, FailingStepRollsBackAndStopsTheLoop) {
    openSqlite(appli);
    TMajSteps m(app);
    m.Bodies[2] = [](TMaj& u) {
        TTable t("NEWT");
        t.AddColumn("ID", "INTEGER");
        quint8 r = u.CreateTable(t);
        // Each result is folded into r, so the failure on ABSENT is not hidden by the successes
        // before it.
        r = TMaj::CombineResults(r, u.AddColumn("NEWT", "NOM", "VARCHAR(10)"));
        // A failing statement later in the step.
        r = TMaj::CombineResults(r, u.AddColumn("ABSENT", "X", "INTEGER"));
        return r;
    };
    EXPECT_EQ(m.RunUpdate(), 2);
    EXPECT_EQ(m.Ran, QStringList{"2"});
    EXPECT_EQ(m.DbVersion, "01");
    EXPECT_FALSE(
        TMaj::TableExists(globals->run(), "NEWT")); // the whole step, DDL included, is undone
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
    EXPECT_EQ(lastRow().Kind, 4);
    EXPECT_EQ(log.Rows[log.Count() - 2].Text,
              "Mise à jour interrompue, des erreurs sont présentes");
    // Row 0 is the product's title, added first by RunUpdate; it carries the result of the whole
    // run.
    EXPECT_EQ(log.Rows[0].Status, 3);
}

TEST_F(MajFixture, VersionThatCannotBeWrittenEndsTheRun) {
    openSqlite(appli);
    TMajSteps m(app);
    m.Bodies[2] = [this](TMaj&) {
        // The view keeps the name and the CODE column but has no version columns and cannot be
        // updated. The body itself returns 0, so the failure can only come from writing the
        // version.
        exec("DROP TABLE VQ_APPLI;CREATE VIEW VQ_APPLI AS SELECT 1 AS CODE");
        return quint8(0);
    };
    EXPECT_EQ(m.RunUpdate(), 2);
    EXPECT_EQ(m.Ran, QStringList{"2"});
    EXPECT_EQ(m.DbVersion, "01");
}

TEST_F(MajFixture, WarningsDoNotStopAndScriptOnlyWritesEveryStep) {
    openSqlite(appli);
    TMajSteps m(app);
    m.Bodies[2] = [](TMaj&) { return quint8(1); };
    scriptOnly = true;
    EXPECT_EQ(m.RunUpdate(), 1);
    EXPECT_EQ(m.Ran, QStringList({"2", "3"}));
    // The version advances in memory although the base stays at 01; without that the loop would
    // never get to step 3.
    EXPECT_EQ(m.DbVersion, "03");
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01"); // only written
    const QStringList lines = scripts[TMaj::ScriptFolder() + "Produit_3.sql"];
    // Step 3 has no body, so its script holds nothing but the version update.
    EXPECT_EQ(lines, QStringList{"UPDATE VQ_APPLI SET VERSION_PRG = '02.00.00', VERSION_BD = '03' "
                                 "WHERE CODE = 'TST' "});
    EXPECT_EQ(log.Rows[log.Count() - 2].Text,
              "Scripts générés avec succès (plus de détails dans le fichier log)");
}

TEST_F(MajFixture, VersionThatIsNotANumberRaises) {
    openSqlite();
    app.DbVersion = "xx";
    TMajSteps m(app);
    // The exception goes out to the caller; it is not turned into a result of 2.
    EXPECT_THROW(m.RunUpdate(), EMajError);
}

TEST_F(MajFixture, CatalogueStatesAndRegistryOrder) {
    TApplications cat;
    TDbupgradeApplication& cim = cat.Add("CIM", "Kalmora", "20", "04.04.00", "38");
    // The command line asks for 37 where the catalogue declares 38, and the request becomes the
    // target.
    cat.CommandLineRequests.append(TCommandLine::TVersionRequest{"CIM", "37"});
    EXPECT_TRUE(cat.SetApplication("CIM", "04.03.00", "35"));
    EXPECT_EQ(cim.TargetDbVersion, "37");
    EXPECT_EQ(cim.State, StateAppOlder);
    EXPECT_FALSE(cat.SetApplication("ABSENT", "", ""));
    cat.SetApplication("CIM", "", "xx");
    EXPECT_EQ(cim.State, StateUnknown);
    // 10 is a valid number but lower than the 20 given to Add, which is a different state from the
    // unreadable xx above.
    cat.SetApplication("CIM", "", "10");
    EXPECT_EQ(cim.State, StateBadDbupgrade);

    // The order is the declarations' places, not the order of registration; a class whose
    // product is not declared is never called.
    ClearUpdaterClasses();
    ClearDeclarations();
    DeclareProduct({.Order = 20, .Code = "CIM"});
    DeclareProduct({.Order = 1, .Code = "TEST"});
    DeclareProduct({.Order = 2, .Code = "RQ"});
    QStringList calls;
    for (const char* code : {"CIM", "TEST", "RQ", "XX"})
        RegisterUpdaterClass(
            {code, [&calls, code](TApplications&, const TRunConnexion&) { calls << code; },
             nullptr});
    EXPECT_EQ(CatalogueOrder(), QStringList({"TEST", "RQ", "CIM"}));
    RegisterApplications(cat, false, TRunConnexion());
    // With false, TEST is left out; with true it comes first, by its order of 1. XX was registered
    // but not declared, so it appears in neither list.
    EXPECT_EQ(calls, QStringList({"RQ", "CIM"}));
    calls.clear();
    RegisterApplications(cat, true, TRunConnexion());
    EXPECT_EQ(calls, QStringList({"TEST", "RQ", "CIM"}));
    // CIM was registered with a null last member, and asking for its updater gives null.
    EXPECT_EQ(CreateUpdater(cim), nullptr);
    // The registered functions hold a reference to the local calls, so they must not outlive this
    // test.
    ClearUpdaterClasses();
    ClearDeclarations();
}

// The engine ends the step's transaction by itself: the step stops at that statement, nothing
// of it is kept (not even what ran before), the site stays at its recorded version, and the
// rows say why in French with the engine's own text. A rerun with room goes through.
TEST_F(MajFixture, FullDiskStopsTheStepAtItsRecordedVersion) {
    openSqlite(QString(appli) + ";CREATE TABLE KEEP (ID INTEGER)");
    TMajSteps m(app);
    bool ranOn = false;
    m.Bodies[2] = [&](TMaj& u) {
        quint8 r = u.AddColumn("KEEP", "NOM", "VARCHAR(10)");
        TTable t("NEWT");
        t.AddColumn("ID", "INTEGER");
        t.AddColumn("TXT", "VARCHAR(4000)");
        r = TMaj::CombineResults(r, u.CreateTable(t));
        // The limit set below leaves 20 spare pages. With SQLite's usual pages of 4096 bytes, one
        // holds a single row of 3000 characters, so the disk is full long before 200 rows.
        for (int i = 0; i < 200 && r != 2; ++i)
            if (!u.Execute("INSERT INTO NEWT (ID, TXT) VALUES (:pParam0, :pParam1)",
                           {i, QString(3000, u'x')}))
                r = 2;
        // Stays false if the failing Execute leaves the body instead of returning false, which is
        // what tells a stopped step from one that merely reports 2.
        ranOn = true;
        return TMaj::CombineResults(r, u.ExecuteSql("CREATE TABLE AFTERT (ID INTEGER)") ? 0 : 2);
    };
    // Measured after the tables are created, so that the limit leaves the same room whatever the
    // starting size.
    const int pages = scalar("PRAGMA page_count").toInt();
    data->ADOCnx.execute("PRAGMA max_page_count = " + QString::number(pages + 20));
    EXPECT_EQ(m.RunUpdate(), 2);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(m.DbVersion, "01");
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "NEWT"));
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "AFTERT"));
    // KEEP existed before the step, so this shows that a change to an old table is undone too, not
    // just the new tables.
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "KEEP", "NOM"));
    EXPECT_FALSE(data->ADOCnx.inTransaction());
    const auto stop = std::find_if(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
        return r.Text == " Interruption de la mise à jour";
    });
    ASSERT_NE(stop, log.Rows.end());
    EXPECT_EQ(stop->Status, 3);
    EXPECT_TRUE(stop->Details.contains(
        "Cause : disque plein : la base de données n'a plus de place pour écrire"));
    EXPECT_TRUE(stop->Details.contains("Message de la base de données : database or disk is full"));
    EXPECT_TRUE(stop->Details.contains("La base reste en version 01."));

    data->ADOCnx.execute("PRAGMA max_page_count = 1000000");
    EXPECT_EQ(m.RunUpdate(), 0);

    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "03");
    // Exactly 200: the rows of the stopped run are gone, and NEWT could be created again.
    EXPECT_EQ(count("NEWT"), 200);
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "AFTERT"));
}

// Any error after which the engine has ended the transaction (here a trigger's rollback) stops
// the step; what runs outside the statement object is refused too, so nothing is written in
// autocommit.
TEST_F(MajFixture, TransactionEndedByTheEngineStopsTheStep) {
    openSqlite(QString(appli) + ";CREATE TABLE T (ID INTEGER);CREATE TABLE GUARDED (ID INTEGER);"
                                "CREATE TRIGGER NO_GUARDED BEFORE INSERT ON GUARDED BEGIN "
                                "SELECT RAISE(ROLLBACK, 'refus'); END");
    TMajSteps m(app);
    bool directRefused = false;
    bool ranOn = false;
    m.Bodies[2] = [&](TMaj& u) {
        quint8 r = u.ExecuteSql("INSERT INTO T (ID) VALUES (1)") ? 0 : 2;
        // Sent straight to the connection and the error swallowed, so the step gets no word from
        // the body that its transaction is over.
        try {
            data->ADOCnx.execute("INSERT INTO GUARDED (ID) VALUES (1)");
        } catch (const ado::Error&) {
        }
        // Without the refusal this row would be committed on its own, since no transaction is open
        // any more.
        try {
            data->ADOCnx.execute("INSERT INTO T (ID) VALUES (2)");
        } catch (const ado::Error&) {
            directRefused = true;
        }
        // The first statement to go through the updater after the rollback is where the step
        // stops; ranOn below is not reached.
        r = TMaj::CombineResults(r, u.ExecuteSql("INSERT INTO T (ID) VALUES (3)") ? 0 : 2);
        ranOn = true;
        return r;
    };
    EXPECT_EQ(m.RunUpdate(), 2);
    EXPECT_TRUE(directRefused);
    EXPECT_FALSE(ranOn);
    // Row 1 went with the rollback, row 2 was refused and row 3 was never written.
    EXPECT_EQ(count("T"), 0);
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
    EXPECT_EQ(m.DbVersion, "01");
}

// Script-only mode: a read of a column that an earlier step only wrote into its script answers
// no rows; the step's script is still written and the step ends without error. Outside a step
// and outside script-only mode the read still fails.
TEST_F(MajFixture, ScriptOnlyReadsOfWhatEarlierScriptsCreateAreSkipped) {
    openSqlite(QString(appli) + ";CREATE TABLE T (ID INTEGER)");
    scriptOnly = true;
    TMajSteps m(app);
    m.Bodies[2] = [&](TMaj& u) { return u.AddColumn("T", "RANG", "INTEGER"); };
    // Starting values that differ from the expected 0 and 1, so the checks fail if the body does
    // not get as far as setting them.
    int counted = -2;
    quint8 changed = 9;
    m.Bodies[3] = [&](TMaj& u) {
        dbupgrade::TRequete q(u.RunConnexion(), "SELECT ID, RANG FROM T ORDER BY RANG");
        q.ShowErrors = false;
        // RANG is not in the live table, yet Execute must succeed and give no rows; the loop below
        // then makes no turn.
        if (!q.Execute())
            return quint8(2);
        for (; !q.Eof(); q.Next())
            u.ExecuteSql("UPDATE T SET RANG = 1 WHERE ID = " + q.FieldValue("ID").toString());
        counted = u.CountRows("SELECT RANG FROM T", {});
        // The type changes of that column cannot rebuild a live table without it: said, not
        // an error.
        changed = TMaj::CombineResults(u.ModifyColumnType("T", "RANG", "VARCHAR(20)"),
                                       u.ConvertColumnToLob("T", "RANG", false, true));
        // The warning from the type changes (1) combined with a success (0) stays 1, which becomes
        // the result of the run.
        return TMaj::CombineResults(changed, u.ExecuteSql("UPDATE T SET RANG = 0") ? 0 : 2);
    };
    EXPECT_EQ(m.RunUpdate(), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(log.Rows[log.Count() - 2].Text,
              "Scripts générés avec succès (plus de détails dans le fichier log)");
    EXPECT_EQ(m.Ran, QStringList({"2", "3"}));
    EXPECT_EQ(counted, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const QStringList script = scripts[TMaj::ScriptFolder() + "Produit_3.sql"];
    EXPECT_TRUE(script.contains("UPDATE T SET RANG = 0")) << script.join('\n').toStdString();
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "T", "RANG"));

    // Script-only mode is still on here but no step is running, so the missing column is an error
    // again.
    dbupgrade::TRequete outside(globals->run(), "SELECT RANG FROM T");
    outside.ShowErrors = false;
    EXPECT_FALSE(outside.Execute());
    scriptOnly = false;
    // The opposite case: inside a step but with script-only mode off. The read fails too, so both
    // conditions are needed for it to be skipped.
    EXPECT_EQ(m.RunStep([&] {
        dbupgrade::TRequete q(globals->run(), "SELECT RANG FROM T");
        q.ShowErrors = false;
        return q.Execute() ? quint8(0) : quint8(2);
    }),
              2);
}
