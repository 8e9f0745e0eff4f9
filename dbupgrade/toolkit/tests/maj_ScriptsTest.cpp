// Statements, script files, resource scripts and script-only mode.
#include "maj_Fixture.h"

#include <QBuffer>

using namespace dbupgrade;

TEST_F(MajFixture, ScriptOnlyWritesValuesEverywhereAndChangesNothing) {
    openSqlite("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10));INSERT INTO T VALUES ('x', 'y')");
    maj->CreateScriptFile("P_2.sql");
    scriptOnly = true;
    // One value serves both places of :pParam0, and its quote is doubled in the script: O'k
    // becomes 'O''k'.
    EXPECT_TRUE(
        maj->Execute("UPDATE T SET A = :pParam0, B = :pParam0 WHERE A <> :pParam1", {"O'k", "z"}));
    EXPECT_EQ(stepScript(), QStringList{"UPDATE T SET A = 'O''k', B = 'O''k' WHERE A <> 'z'"});
    // The row still has its old value, so the statement was written and not run.
    EXPECT_EQ(scalar("SELECT A FROM T").toString(), "x");
    // Counting still reads the live database.
    EXPECT_EQ(maj->CountRows("SELECT * FROM T WHERE B = :pParam0", {"y"}), 1);
    // Counting reads without adding a line to the script, which still holds the UPDATE alone.
    EXPECT_EQ(stepScript().size(), 1);
    // An empty statement returns false but raises no message, as the next check shows.
    EXPECT_FALSE(maj->ExecuteSql(""));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MajFixture, NamedValuesGoToTheirPlacesInTheBaseAndTheScript) {
    openSqlite("CREATE TABLE T (K INTEGER, A VARCHAR(20), B VARCHAR(20))");
    maj->CreateScriptFile("P_2.sql");
    // Eleven values are needed for :pParam10 to exist, the first name that has another one,
    // :pParam1, as its beginning.
    QVariantList values;
    for (int i = 0; i < 11; ++i)
        values << "v" + QString::number(i);
    struct Case {
        QString sql;
        QString a, b;   // of the row written
        QString script; // the statement as the step's script has it
    };
    const Case cases[] = {
        // :pParam1 is no part of :pParam10, nor the other way round.
        {"INSERT INTO T VALUES (1, :pParam1, :pParam10)", "v1", "v10",
         "INSERT INTO T VALUES (1, 'v1', 'v10')"},
        {"INSERT INTO T VALUES (1, :pParam10, :pParam1)", "v10", "v1",
         "INSERT INTO T VALUES (1, 'v10', 'v1')"},
        // A name in a literal or a comment is text.
        {"INSERT INTO T VALUES (1, ':pParam1', :pParam2) -- :pParam3", ":pParam1", "v2",
         "INSERT INTO T VALUES (1, ':pParam1', 'v2') -- :pParam3"},
        // A name twice.
        {"INSERT INTO T VALUES (1, :pParam0, :pParam0)", "v0", "v0",
         "INSERT INTO T VALUES (1, 'v0', 'v0')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        exec("DELETE FROM T");
        // Taken after the table is cleared, so the check below counts what Execute adds and
        // nothing else.
        const qsizetype lines = stepScript().size();
        // All eleven values are passed although no statement names more than two: values without a
        // place are allowed.
        ASSERT_TRUE(maj->Execute(c.sql, values));
        EXPECT_EQ(scalar("SELECT A FROM T WHERE K = 1").toString(), c.a);
        EXPECT_EQ(scalar("SELECT B FROM T WHERE K = 1").toString(), c.b);
        ASSERT_EQ(stepScript().size(), lines + 1);
        EXPECT_EQ(stepScript().last(), c.script);
    }
    // Thousands of values in one statement, each at its place in the base and in the script.
    constexpr int n = 4000;
    QStringList rows, written;
    values.clear();
    for (int k = 0; k < n; ++k) {
        // arg fills both %1 marks with the same number: for k = 7 the row is (7, :pParam7, 'x')
        // and the script should have (7, 'n7', 'x').
        rows << QString("(%1, :pParam%1, 'x')").arg(k);
        written << QString("(%1, 'n%1', 'x')").arg(k);
        values << "n" + QString::number(k);
    }
    exec("DELETE FROM T");
    ASSERT_TRUE(maj->Execute("INSERT INTO T VALUES " + rows.join(", "), values));
    // Each row is compared with its own K, so one value put in the wrong row would bring the count
    // below 4000.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE A = 'n' || K").toInt(), n);
    EXPECT_EQ(stepScript().last(), "INSERT INTO T VALUES " + written.join(", "));
}

TEST_F(MajFixture, StatementsStreamsAndScriptParts) {
    openSqlite("CREATE TABLE T (A VARCHAR(10), M TEXT)");
    maj->CreateScriptFile("P_2.sql");
    TMaj::TStreams streams;
    // The accented letter shows that text comes back unchanged after passing through a stream.
    streams.push_back(TMaj::VariantToStream(QString("mémo")));
    // Streams have their own names and count from 0 apart from the plain values. The list is moved
    // into the call and not used again here.
    EXPECT_TRUE(maj->ExecuteParams("INSERT INTO T (A, M) VALUES (:pParam0, :pStreamParam0)", {"a"},
                                   std::move(streams)));
    EXPECT_EQ(scalar("SELECT M FROM T").toString(), "mémo");
    EXPECT_FALSE(maj->Execute("INSERT INTO ABSENT VALUES (:pParam0)", {1}));
    // A failed count gives -1, which a caller can tell from the 0 of an empty result.
    EXPECT_EQ(maj->CountRowsSql("SELECT * FROM ABSENT"), -1);

    scriptOnly = true;
    maj->ExecuteSql("CREATE TABLE U (A INTEGER)");
    // NextStatement moves on to the next pair of parts, so CurrentDdlScript ends in _DDL_2.sql
    // even though the statement written after it is an INSERT.
    maj->NextStatement();
    maj->ExecuteSql("INSERT INTO U VALUES (1)");
    const QString first = CurrentDdlScript;
    EXPECT_TRUE(first.endsWith("_DDL_2.sql"));
    // Closing clears the file name, the statement number and the part names. Without that, the
    // next step would carry on with the numbers of this one.
    maj->CloseScriptFile();
    EXPECT_TRUE(maj->ScriptFile.isEmpty());
    EXPECT_EQ(maj->StatementNumber, 0);
    EXPECT_TRUE(CurrentDdlScript.isEmpty());
    maj->CreateScriptFile("P_3.sql");
    maj->ExecuteSql("CREATE TABLE V (A INTEGER)");
    // Numbering starts over with the new step: its first part has no number.
    EXPECT_TRUE(CurrentDdlScript.endsWith("P_3_DDL.sql"));
    // A step script created again is emptied, and a step left unclosed (P_3, after a failure)
    // hands none of its parts on: the next statements start the new script's own parts.
    maj->CreateScriptFile("P_2.sql");
    QFile f(TMaj::ScriptFolder() + "P_2.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(maj->StatementNumber, 0);
    // Called before any statement, this leads to part 1 and not part 2: the file below is
    // P_2_DML.sql, without a number.
    maj->NextStatement();
    maj->ExecuteSql("INSERT INTO U VALUES (2)");
    EXPECT_TRUE(CurrentDmlScript.endsWith("P_2_DML.sql")) << CurrentDmlScript.toStdString();
    QFile p3(TMaj::ScriptFolder() + "P_3_DML.sql");
    ASSERT_TRUE(p3.open(QIODevice::ReadOnly));
    // P_3 was replaced without being closed, so its data part has no commit.
    EXPECT_FALSE(p3.readAll().contains("commit"));
}

TEST_F(MajFixture, ResourceScriptsStopOrWarn) {
    openSqlite("CREATE TABLE T (A INTEGER)");
    // The hook below refers to this map and does not copy it, so the map has to outlive the calls.
    // The blank entries in OK are there to be skipped.
    std::map<QString, QStringList> resources = {
        {"OK", {"INSERT INTO T VALUES (1)", "", "INSERT INTO T VALUES (2)", ""}},
        {"BAD",
         {"INSERT INTO T VALUES (3)", "INSERT INTO ABSENT VALUES (4)",
          "INSERT INTO T VALUES (5)"}}};
    // Scripts come from the map instead of real resources, and nullopt stands for a name that is
    // not there.
    MajServices().LoadResource = [&](const QString& name,
                                     const QString&) -> std::optional<QStringList> {
        auto it = resources.find(name);
        if (it == resources.end())
            return std::nullopt;
        return it->second;
    };
    const int rows = log.Count();
    EXPECT_EQ(maj->RunResourceScript("MISSING", "RCDATA", "", true), 2);
    // A missing resource gives 2 without starting a log row, so the count has not moved.
    EXPECT_EQ(log.Count(), rows);
    // Blank lines are no statements.
    EXPECT_EQ(maj->RunResourceScript("OK", "RCDATA", "", true), 0);
    EXPECT_EQ(lastRow().Text, "Execution du script");
    EXPECT_EQ(lastRow().Progress, 100);
    EXPECT_EQ(maj->RunResourceScript("BAD", "PM", "Codes", false), 1);
    // With false as the last argument the failing statement is passed over and the result is 1:
    // values 3 and 5 join the two rows of OK, which makes 4.
    EXPECT_EQ(count("T"), 4);
    EXPECT_EQ(maj->RunResourceScript("BAD", "PM", "Codes", true), 2);
    // With true the run stops at the failing statement and returns 2. Value 3 was already inserted
    // and stays, value 5 is not reached: 4 plus 1 makes 5.
    EXPECT_EQ(count("T"), 5);
}

TEST_F(MajFixture, PackagesWriteTheirScriptComments) {
    openSqlite();
    maj->CreateScriptFile("P_2.sql");
    // The file does not exist, so the import fails with 2, but the comment block around it is in
    // the script all the same.
    EXPECT_EQ(maj->ImportDataFile("/nowhere.dbe"), 2);
    EXPECT_EQ(stepScript().at(1), "-- Importation de données à partir d'un fichier");
    EXPECT_EQ(stepScript().last(), QString(75, '-'));
    // The hook stands in for the package installer and reports success with a control file name,
    // which has to turn up in the script comment below.
    MajServices().InstallQueryPackage = [](const QString&, bool,
                                           TMajServices::QueryPackageResult& r) {
        r.QueryControlFile = "rq_fic.ctl";
        return true;
    };
    // The import left its comments in the script, and they would spoil the check for an empty one.
    scripts.clear();
    EXPECT_EQ(maj->UpdateQueryGenerator("q.maj"), 0);
    EXPECT_TRUE(stepScript().isEmpty()); // outside script-only mode nothing is written
    scriptOnly = true;
    EXPECT_EQ(maj->UpdateQueryGenerator("q.maj"), 0);
    EXPECT_TRUE(stepScript().join("\n").contains(
        "-- Ex : \"sqlldr userid=agent/Ykxtbywa@ZsWvgbgi control=rq_fic.ctl "
        "log=Load_Produit_2_RQ_FIC.log bad=Load_Produit_2_RQ_FIC.bad\""));
    // The batch file sits in the script folder and takes its name from the step: P_2.sql leads to
    // P_2_RQ.bat.
    EXPECT_TRUE(QFile::exists(TMaj::ScriptFolder() + "P_2_RQ.bat"));
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters("q.maj"), 0);
}

TEST_F(MajFixture, StatementsGoToTheRunHandedWithTheRecord) {
    openSqlite();
    // Asks a connection directly, without going through an updater, so the answer is independent
    // of the code being tested: 1 if the table is there, 0 if not.
    auto tables = [](ado::Connection& c, const QString& name) {
        ado::Query q(c);
        q.setSql("SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'");
        q.open();
        return q.field(0).value().toInt();
    };
    // A second database, reached only through the run its record is handed.
    const QString path = dir.path() + "/other.db";
    // The order matters: the file is created, then opened, then adopted by the connection object.
    // The run points at both other and otherCnx, which are declared before it and so outlive it.
    ado::Connection::createSqliteDatabase(path);
    TData other;
    cConnexion otherCnx(other, *other.AdoCnxV41);
    other.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
    other.ADOCnx.open();
    otherCnx.AdoptConnection({"agent", ""}, "", ado::tbSQLite);
    TRunConnexion run(&other, &otherCnx);
    TDbupgradeApplication record;
    record.Run = &run;
    {
        TMajProbe m(record);
        EXPECT_TRUE(m.ExecuteSql("CREATE TABLE T_OTHER (X INTEGER)"));
        EXPECT_EQ(m.CountRowsSql("SELECT * FROM T_OTHER"), 0);
    }
    EXPECT_EQ(tables(other.ADOCnx, "T_OTHER"), 1);
    // Checking the fixture's database as well shows that the statement did not fall back on it.
    EXPECT_EQ(tables(data->ADOCnx, "T_OTHER"), 0);

    // Handed no run, an updater has no data module, even beside the fixture's run.
    TDbupgradeApplication none;
    {
        TMajProbe m(none);
        // Without a run the statement returns false and the count -1, where a crash or a silent
        // use of the fixture's run would be the failure to look for.
        EXPECT_FALSE(m.ExecuteSql("CREATE TABLE T_NONE (X INTEGER)"));
        EXPECT_EQ(m.CountRowsSql("SELECT * FROM T"), -1);
    }
    EXPECT_EQ(tables(data->ADOCnx, "T_NONE"), 0);

    // A record handed no run takes the one given for the binding's life; one handed a run keeps
    // it.
    {
        // The binding lends the fixture's run to the record until the end of this block. The
        // updater created inside the block therefore reaches the fixture's database.
        const TRecordRun bound(none, globals->run());
        ASSERT_NE(none.Run, nullptr);
        EXPECT_EQ(none.Run->Data, data.get());
        EXPECT_EQ(none.Run->Connexion, cnx.get());
        TMajProbe m(none);
        EXPECT_TRUE(m.ExecuteSql("CREATE TABLE T_BOUND (X INTEGER)"));
        // This record already has a run, so the second binding changes nothing, neither now nor
        // when it ends.
        const TRecordRun kept(record, globals->run());
        EXPECT_EQ(record.Run, &run);
    }
    // Leaving the block puts back the empty pointer in the record that was lent a run, while the
    // other record still has its own.
    EXPECT_EQ(none.Run, nullptr);
    EXPECT_EQ(record.Run, &run);
    EXPECT_EQ(tables(data->ADOCnx, "T_BOUND"), 1);
    EXPECT_EQ(tables(other.ADOCnx, "T_BOUND"), 0);
}
