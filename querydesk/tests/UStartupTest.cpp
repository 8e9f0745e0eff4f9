// Start-up without the windows: versions, the command line into the program state, ODBC
// sources, the lists, the planned runs and the exit.
#include "UStartup.h"
#include "UAdoConfig.h"
#include "UEntryLoad.h"

#include "QuerydeskFixture.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoParameters.h"
#include "Registry.h"
#include "URuntime.h"
#include "USqlExec.h"
#include "UCommandLine.h"
#include "UVersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// Returns void because ASSERT_TRUE leaves the function with a bare return; a failure ends this
// helper, not the calling test. The file is closed on return, so the bytes are on disk before the
// code under test opens it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Splits a script by lines, not by SQL grammar: comment lines are dropped and the rest is gathered
// until a line ends in a semicolon. Two statements on one line would be sent together, and text
// after the last closing semicolon is not run.
void runScript(ado::Connection& cnx, const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString statement;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.trimmed().startsWith("--"))
            continue;
        statement += line + '\n';
        if (line.trimmed().endsWith(';')) {
            // Trimming comes first, so that the one character cut off is the semicolon and not the
            // line break added above.
            cnx.execute(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
}

// Catches what the program would show the user, as caption|text. The sink holds a pointer to this
// object, so the object must stay in place, and the destructor clears the sink to keep a later
// message from writing into a dead one.
struct Messages {
    Messages() {
        SetMessageSink([this](TMessageKind, const QString& caption, const QString& text) {
            shown << caption + "|" + text;
        });
    }
    ~Messages() { SetMessageSink({}); }
    QStringList shown;
};

std::unique_ptr<TBaseInfo> entry(const char* type, int id, const QString& code) {
    auto e = std::make_unique<TBaseInfo>();
    e->Type = type;
    e->Id = id;
    e->Code = code;
    return e;
}
} // namespace

TEST(Versions, ComparedByNumberParts) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"2.10.0", "2.2.7", 1}, {"2.2.7", "2.2.7", 0}, {"3.0", "2.2.7", 1},
                 {"2.2", "2.2.7", -1}, {"2.2.7.0", "2.2.7", 0}, {"", "2.2.7", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CompareVersions(c.a, c.b);
        // Brings any result down to -1, 0 or 1, since just the sign of the comparison matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(Versions, ReportLibraryBesideTheProgram) {
    // This test program carries the version text 2.10.0, which a comparison by characters
    // would refuse.
    const QString self = QFileInfo("/proc/self/exe").symLinkTarget();
    EXPECT_EQ(ReadEmbeddedVersion(self), "2.10.0");
    EXPECT_TRUE(GetFileVersionText(self, false).startsWith("v. 2.10.0  du "));
    QTemporaryDir dir;
    QString caption, message;
    EXPECT_FALSE(CheckReportLibrary(dir.path(), caption, message));
    EXPECT_EQ(message, QString::fromUtf8("Le module REPORTGEN n'a pas été trouvé"));
    // A file that is there but has no version text gets a different message from an absent one,
    // with nothing between the brackets.
    writeFile(dir.filePath("reportgen.so"), "not a library");
    EXPECT_FALSE(CheckReportLibrary(dir.path(), caption, message));
    EXPECT_EQ(caption, "Attention");
    EXPECT_EQ(message, "Vous utilisez une version de REPORTGEN () non compatible avec ce logiciel");
    // QFile::copy does not overwrite, so the dummy must go before the test program is copied in
    // its place as a library whose version is accepted.
    QFile::remove(dir.filePath("reportgen.so"));
    ASSERT_TRUE(QFile::copy(self, dir.filePath("reportgen.so")));
    EXPECT_TRUE(CheckReportLibrary(dir.path(), caption, message));
    EXPECT_EQ(GetFileVersionText(dir.filePath("absent.so"), true), "");
}

TEST(Startup, CommandLineIntoTheState) {
    Messages m;
    TProgramState state;
    // Arguments starting with a slash are taken as options, whatever their letter case, and the
    // others are joined by spaces into the connection text. An option not given leaves its number
    // at -1.
    const QString text = ReadCommandLine({"cimetiere", "jean", "secret", "/REQ=12", "/imp=2",
                                          "/file=/nowhere/Impr.ini"},
                                         state, "phrase-de-test16");
    EXPECT_EQ(text, "cimetiere jean secret");
    EXPECT_EQ(state.RequestedQuery, 12);
    EXPECT_EQ(state.RequestedCollection, -1);
    EXPECT_EQ(state.PrintMode, 2);
    // The path is kept even though the file does not exist; the user is told in a message with an
    // empty caption.
    EXPECT_EQ(state.PrintFile, "/nowhere/Impr.ini");
    EXPECT_FALSE(state.Odbc);
    EXPECT_EQ(m.shown, QStringList({"|/nowhere/Impr.ini not found"}));

    // Enciphered, the same options and connection text; an ODBC source is flagged.
    TProgramState ciphered;
    // The leading character A4 marks the argument as enciphered, and the same phrase must be used
    // on both sides. Once deciphered, the line goes through the same split into options and
    // connection text.
    const QString line = QString(QChar(0xA4)) +
                         EncryptCommandLine("[ODBC]cim jean secret CIM /collec=4", "phrase-de-test16");
    EXPECT_EQ(ReadCommandLine({line}, ciphered, "phrase-de-test16"), "[ODBC]cim jean secret CIM");
    EXPECT_EQ(ciphered.RequestedCollection, 4);
    EXPECT_TRUE(ciphered.Odbc);
    TProgramState none;
    EXPECT_EQ(ReadCommandLine({}, none, "phrase-de-test16"), "");
    EXPECT_EQ(none.RequestedQuery, -1);
}

TEST(Startup, OdbcSourcesConverted) {
    QTemporaryDir dir;
    // Both variables point the ODBC lookup at the temporary folder. They are unset at the end
    // because later tests run in the same process, after this folder is gone.
    qputenv("ODBCINI", dir.filePath("odbc.ini").toLocal8Bit());
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
    writeFile(dir.filePath("odbc.ini"),
              "[ODBC Data Sources]\nsrv=SQL Server Native\nbase=Microsoft Access Driver (*.mdb)\n"
              "autre=PostgreSQL Unicode\n\n"
              "[srv]\nDatabase=cim\nServer=mairie\n\n[base]\nDBQ=/data/cim.mdb\n\n[autre]\nDatabase=x\n");
    Messages m;
    // The driver's description decides the provider and the database kind. Of two installed Jet
    // providers the newer is taken; with none installed the string is still built, with an empty
    // provider and a message. The PostgreSQL source has no conversion. Without the [ODBC] prefix
    // nothing is converted and nothing is said.
    struct Case {
        const char* args;
        QStringList installed;
        QString connection;
        ado::TTypeBase kind;
        QString schema;
        QString message;
    } cases[] = {
        {"[ODBC]srv jean secret CIM", {"SQLOLEDB"},
         "Provider=SQLOLEDB;Initial Catalog=cim;Data Source=mairie", ado::tbSQLServer, "CIM", ""},
        {"[odbc]base jean secret CIM", {"Microsoft.Jet.OLEDB.3.51", "Microsoft.Jet.OLEDB.4.0"},
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/cim.mdb", ado::tbAccess, "", ""},
        {"[ODBC]srv jean secret CIM", {}, "Provider=;Initial Catalog=cim;Data Source=mairie",
         ado::tbSQLServer, "CIM", "Erreur|Impossible de trouvé le provider OLEDB"},
        {"[ODBC]autre jean secret", {"SQLOLEDB"}, "", ado::tbNone, "",
         "Erreur|Impossible de convertir la source ODBC en source OLEDB"},
        {"srv jean secret CIM", {"SQLOLEDB"}, "", ado::tbNone, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        m.shown.clear();
        TAdoCnxV4 cnx;
        // Replaces the lookup of installed providers, so the result does not depend on the machine
        // running the test.
        cnx.InstalledProviders = [&] { return c.installed; };
        // Parsing succeeds even where the source could not be converted; that failure shows in the
        // empty connection string and the message.
        EXPECT_TRUE(cnx.ParseConnectionArgs(c.args));
        // The expected name is the first word without the six characters of [ODBC], so [ODBC]srv
        // gives srv. The prefix is accepted in lower case too.
        EXPECT_EQ(cnx.Source, QString(c.args).section(' ', 0, 0).mid(QString(c.args).startsWith('[') ? 6 : 0));
        EXPECT_EQ(cnx.User, "jean");
        EXPECT_EQ(cnx.ConnectionString, c.connection);
        EXPECT_EQ(cnx.TypeBase, c.kind);
        EXPECT_EQ(cnx.Schema, c.schema);
        EXPECT_EQ(m.shown.join(';'), c.message);
    }
    // A DB2/400 source keeps its kind through the connection attempt (no server here).
    writeFile(dir.filePath("odbc.ini"), "[ODBC Data Sources]\nas=IBM i Access ODBC Driver\n[as]\nSystem=x\n");
    // The connection is handed over by pointer, so it is declared before the component that uses
    // it.
    ado::Connection none;
    TAdoCnxV4 db2(&none);
    db2.InstalledProviders = [] { return QStringList{"IBMDA400"}; };
    EXPECT_TRUE(db2.ParseConnectionArgs("[ODBC]as jean secret BIB"));
    EXPECT_EQ(db2.ConnectionString, "Provider=IBMDA400;");
    EXPECT_FALSE(db2.Connect());
    // A failed Connect must not reset the kind found while parsing.
    EXPECT_EQ(db2.TypeBase, ado::tbDB2_400);

    TAdoCnxV4 hostile;
    // A semicolon in the schema makes the parse fail, and the schema stays empty rather than
    // holding part of the text.
    EXPECT_FALSE(hostile.ParseConnectionArgs("[ODBC]srv jean secret cim;DROP"));
    EXPECT_TRUE(hostile.Schema.isEmpty());
    qunsetenv("ODBCINI");
    qunsetenv("ODBCSYSINI");
}

TEST(Startup, ConnectionFactsAndLists) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    Messages m;
    const QString empty = dir.filePath("vide.db");
    ado::Connection::createSqliteDatabase(empty);
    ado::Connection cnx;
    TAdoCnxV4 component(&cnx);
    // With the connection string set beforehand, ConnectProgram can be given an empty argument
    // text and uses the string as it stands.
    component.ConnectionString = "Provider=SQLite;Data Source=" + empty;
    TProgramState state;
    ASSERT_TRUE(ConnectProgram(component, {}, state));
    EXPECT_EQ(state.Kind, ado::tbSQLite);
    EXPECT_EQ(state.LikeWildcard, "%");
    EXPECT_EQ(state.SchemaPrefix, "");
    EXPECT_TRUE(state.ConnectionString.contains(empty));

    TTableList tables(state.Kind, &cnx);
    TEntryStore store(cnx);
    TEntryList params, queries;
    // The database is empty, so both tables are missing, yet a single message covers them.
    // EntriesReadable goes to false with it.
    EXPECT_EQ(LoadStartupLists(tables, store, params, queries, state), TListLoad::TablesMissing);
    EXPECT_FALSE(state.EntriesReadable);
    EXPECT_EQ(m.shown, QStringList({QString::fromUtf8(
                           "Erreur|Au moins une des deux tables nécessaires à l'application n'a pas été trouvé.")}));
    cnx.close();

    // The cemetery base: both tables there, no query yet.
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection site("Provider=SQLite;Data Source=" + file);
    site.open();
    // KALMORA_SOURCE_DIR is a string literal set by the build, joined to the path by the compiler.
    runScript(site, KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql");
    TTableList siteTables(ado::tbSQLite, &site);
    TEntryStore siteStore(site);
    bool noQuery = false;
    // Having no query is not a failure: the load reports Loaded and says so through the separate
    // flag. EntriesReadable, false after the first database, must become true again.
    EXPECT_EQ(LoadStartupLists(siteTables, siteStore, params, queries, state, &noQuery), TListLoad::Loaded);
    EXPECT_TRUE(state.EntriesReadable);
    EXPECT_TRUE(noQuery);
}

// The connection's name in quotes of its own is that name; a name that no connection has is
// said, not a silent exit.
TEST(Startup, QuotedAndUnknownConnectionNames) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    Messages m;
    const QString file = dir.filePath("demo.db");
    ado::Connection::createSqliteDatabase(file);
    // Saves a named connection in the redirected registry, where the component will look it up.
    // The name has a space in it, which is why the quotes matter: unquoted, the text would fall
    // apart into several words.
    commun::TAdoInfo saved("", "Provider=SQLite;Data Source=" + file, false);
    saved.Save(QString::fromUtf8("Requêtes démo"));
    {
        // The inner scope ends this connection and its component before the second attempt starts
        // with new ones.
        ado::Connection cnx;
        TAdoCnxV4 component(&cnx);
        TProgramState state;
        const QString text =
            ReadCommandLine({QString::fromUtf8("\"Requêtes démo\"")}, state, "phrase");
        EXPECT_TRUE(ConnectProgram(component, text, state)) << m.shown.join(';').toStdString();
        EXPECT_EQ(component.Source, QString::fromUtf8("Requêtes démo"));
        EXPECT_EQ(state.Kind, ado::tbSQLite);
    }
    ado::Connection cnx;
    TAdoCnxV4 component(&cnx);
    TProgramState state;
    // Drops whatever the first part showed, so that the comparison below sees the second attempt
    // alone.
    m.shown.clear();
    EXPECT_FALSE(ConnectProgram(component, ReadCommandLine({"Inconnue"}, state, "phrase"), state));
    EXPECT_EQ(m.shown, QStringList{QString::fromUtf8(
                           "Erreur|La connexion « Inconnue » n'a pas été trouvée.")});
}

TEST(Startup, CommandLineRunsFound) {
    // Two parameter entries share the code CIM but differ in type, and two collections share the
    // id 20, so the search has to choose in both lists.
    TEntryList params, queries, collections;
    params.push_back(entry("P", 1, "CIM"));
    params.push_back(entry("G", 2, "CIM"));
    queries.push_back(entry("R", 10, "CIM"));
    queries.push_back(entry("R", 11, "AUTRE"));
    collections.push_back(entry("C", 20, ""));
    collections.push_back(entry("C", 20, ""));
    TProgramState state;
    state.RequestedQuery = 10;
    state.RequestedCollection = 20;
    // The query leads to its parameter entry through the code: query 10 carries CIM and finds the
    // entry of type P, not the G entry with the same code.
    TCommandLineRun run = FindCommandLineEntries(state, collections, queries, params);
    EXPECT_EQ(run.Collection, collections[1].get()); // the last of that id
    EXPECT_EQ(run.Query, queries[0].get());
    EXPECT_EQ(run.Param, params[0].get());
    // Query 11 is in the list, but no parameter entry has the code AUTRE, so the query is not
    // returned either.
    state.RequestedQuery = 11; // its parameter file is gone: the window opens
    state.RequestedCollection = -1;
    run = FindCommandLineEntries(state, collections, queries, params);
    EXPECT_EQ(run.Query, nullptr);
    EXPECT_EQ(run.Collection, nullptr);
}

TEST(Startup, PrintFilePlanned) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Impr.ini");
    // [Global] holds the printer, tray and mode; the other sections are one document apiece,
    // identified by a query id and a document id.
    writeFile(path, "[Global]\r\nImprimante=PDF\r\nBac=Auto\r\nImpression=2\r\n"
                    "[Doc A]\r\nIDReq=10\r\nIDEtat=1\r\nNbEx=2\r\n"
                    "[Doc B]\r\nIDReq=10\r\nIDEtat=2\r\n"
                    "[Perdu]\r\nIDReq=99\r\nIDEtat=3\r\n"
                    "[Doc C]\r\nIDReq=12\r\nIDEtat=4\r\nNbEx=1\r\n");
    TPrintFile file;
    ASSERT_TRUE(ReadPrintFile(path, file));
    EXPECT_EQ(file.Printer, "PDF");
    EXPECT_EQ(file.Tray, "Auto");
    EXPECT_EQ(file.Mode, 2);
    ASSERT_EQ(file.Sections.size(), 4u);
    EXPECT_EQ(file.Sections[1].Copies, -1); // a missing integer reads -1
    EXPECT_FALSE(ReadPrintFile(dir.filePath("absent.ini"), file));

    // Read again so that the plan below does not rest on what the failed read may have left in
    // file.
    ReadPrintFile(path, file);
    TEntryList queries;
    queries.push_back(entry("R", 10, "CIM"));
    queries.push_back(entry("R", 12, "CIM"));
    // Four sections give three steps, because query 99 of [Perdu] is not in the list. Doc B
    // follows Doc A on the same query, so nothing is loaded again. Doc C has another query with
    // the same code CIM, so the parameters stay while query and data are renewed.
    const auto steps = PlanPrintFile(file, queries);
    ASSERT_EQ(steps.size(), 3u);
    struct Expect {
        const char* section;
        bool param, query, data;
    } expect[] = {{"Doc A", true, true, true}, {"Doc B", false, false, false}, {"Doc C", false, true, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(expect[i].section);
        EXPECT_EQ(steps[i].Section.Name, expect[i].section);
        EXPECT_EQ(steps[i].LoadParam, expect[i].param);
        EXPECT_EQ(steps[i].LoadQuery, expect[i].query);
        EXPECT_EQ(steps[i].BuildData, expect[i].data);
    }
    // The second document of the same query keeps its own document and copies.
    EXPECT_EQ(steps[1].Section.DocumentId, 2);
}

TEST(Startup, RunSqlViewsAndExit) {
    QTemporaryDir dir;
    Messages m;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    // The folder given here is where the log of failed statements is written, as checked below.
    TSqlExec exec(cnx, dir.path());
    EXPECT_TRUE(exec.RunSql("CREATE TABLE T (A INTEGER)", "Exec"));
    EXPECT_TRUE(exec.RunSql("INSERT INTO T VALUES (7)", "Exec"));
    EXPECT_TRUE(exec.RunSql("SELECT A FROM T", "Open"));
    EXPECT_EQ(exec.SqlExec.field(0).asInteger(), 7);
    // Close needs no statement; it ends the result set that Open left readable in SqlExec.
    EXPECT_TRUE(exec.RunSql({}, "Close"));
    EXPECT_TRUE(exec.RunSql("SELECT A FROM T", "Ouvrir")); // an unknown action does nothing
    EXPECT_FALSE(exec.RunSql("SELECT * FROM ABSENTE", "Open"));
    // Exactly one message also shows that the earlier calls, the unknown action among them, said
    // nothing.
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_TRUE(m.shown[0].startsWith(QString::fromUtf8("Erreur lors de l'exécution de la requête|")));
    QFile log(dir.filePath("querydesk.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("SELECT * FROM ABSENTE"));

    // At exit: views of this run dropped last first, a gone one forgotten, a refused one said.
    m.shown.clear();
    cnx.execute("CREATE VIEW V_A AS SELECT A FROM T");
    cnx.execute("CREATE VIEW V_B AS SELECT A FROM V_A");
    // V_B reads from V_A and the names are kept in order of creation, so going from the end drops
    // a dependent view before the one it needs.
    TTableList tables(ado::tbSQLite, &cnx);
    TProgramState state;
    state.UsedViews = {"V_A", "V_GONE", "V_B"};
    state.TempFolder = CreateTempFolder();
    // The drop statements run through a callback, so the exit code does not need to know the
    // executor.
    ExitProgram(state, tables, [&](const QString& sql) { return exec.Exec(sql); });
    EXPECT_TRUE(state.UsedViews.isEmpty());
    EXPECT_FALSE(tables.ViewExists("V_A"));
    EXPECT_TRUE(m.shown.isEmpty());
    cnx.execute("CREATE VIEW V_C AS SELECT A FROM T");
    QStringList views = {"V_C"};
    // The view really exists and the callback reports failure, which stands for a refusal by the
    // database. The name comes back in the result and on its own line in the message.
    EXPECT_EQ(DropUsedViews(views, tables, [](const QString&) { return false; }), QStringList{"V_C"});
    EXPECT_EQ(m.shown, QStringList({QString::fromUtf8("Attention|Les vues suivantes n'ont pas été supprimées\r\nV_C")}));
}

TEST(Startup, DeveloperModeIsASetting) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    // Asked before the key exists: without the setting, nobody counts as a developer.
    EXPECT_FALSE(IsDeveloperName("dupont"));
    {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Quorvel\\querydesk\\Options", true));
        // Names are separated by commas; spaces around them and letter case do not count, so
        // Dupont matches dupont.
        reg.WriteString("DeveloperNames", "martin, Dupont");
    }
    EXPECT_TRUE(IsDeveloperName("dupont"));
    // Two conditions must hold together, a listed name and an attached debugger, which is passed
    // in as a flag here.
    EXPECT_FALSE(DeveloperSwitch("dupont", false)); // no debugger attached
    EXPECT_TRUE(DeveloperSwitch("DUPONT", true));
    // This expects the tests to run without a debugger and fails when they are stepped through in
    // one.
    EXPECT_FALSE(UnderDebugger());
    // An empty result means no file was written: first because the switch is off, then because the
    // name carries a path out of the folder.
    EXPECT_EQ(DeveloperDump(false, dir.path(), "ReqIni-Save.Txt", "x"), "");
    EXPECT_EQ(DeveloperDump(true, dir.path(), "../ReqIni-Save.Txt", "x"), "");
    const QString dump = DeveloperDump(true, dir.path(), "ReqIni-Save.Txt", "[Champs]");
    ASSERT_FALSE(dump.isEmpty());
    // The mask covers Qt's flags for group and others, so the dump must be open to its owner
    // alone.
    EXPECT_EQ(QFileInfo(dump).permissions() & 0x0077, 0);
}

TEST(Startup, DocumentsCopiedToAnotherQuery) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    runScript(cnx, KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql");
    // Values are bound as parameters, so the apostrophe in a name and the zero byte in a report
    // reach the table unchanged.
    auto insert = [&](int id, int req, const char* name, const QByteArray& blob) {
        ado::Query q(cnx);
        q.setSql("INSERT INTO RQ_ETA (ID_ETAT,ID_REQ,NOM_ETA,DEF_ETA,STD_ETA,IMP_ETA,NBEX_ETA,ETA_ETA) "
                 "VALUES (:i,:r,:n,1,1,'PDF',2,:b)");
        q.parameters().paramByName("i").setValue(id);
        q.parameters().paramByName("r").setValue(req);
        q.parameters().paramByName("n").setValue(QString::fromUtf8(name));
        q.parameters().paramByName("b").setValue(blob);
        q.execSql();
    };
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once: 2 bytes and the 6 letters of report make 8.
    insert(1, 5, "Liste d'O'Brien", QByteArray("\x00\x01report", 8));
    insert(2, 5, "Étiquettes", "eta");
    insert(3, 6, "Autre", "autre");
    TEntryStore store(cnx);
    // Just the two documents of query 5 are copied. The highest id in the table is 3, so the
    // copies get 4 and 5.
    EXPECT_EQ(store.CopyQueryDocuments(5, 9), 2);
    ado::Query q(cnx);
    q.setSql("SELECT ID_ETAT,NOM_ETA,DEF_ETA,STD_ETA,IMP_ETA,NBEX_ETA,ETA_ETA FROM RQ_ETA WHERE ID_REQ = 9 ORDER BY ID_ETAT");
    q.open();
    QStringList rows;
    // Builds one text per row; the report is shown in hex so that its zero byte can be compared.
    // The expected rows have null for STD_ETA although the originals hold 1: that mark is not
    // carried over.
    for (; !q.eof(); q.next())
        rows << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                            q.field(3).isNull() ? "null" : q.field(3).asString(), q.field(4).asString(),
                            q.field(5).asString(), QString::fromLatin1(q.field(6).asBytes().toHex())}
                    .join('|');
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("4|Liste d'O'Brien|1|null|PDF|2|") + "00017265706f7274",
                                 QString::fromUtf8("5|Étiquettes|1|null|PDF|2|657461")}));
    // A query without documents copies nothing and is no error.
    EXPECT_EQ(store.CopyQueryDocuments(42, 9), 0);
}

TEST(Startup, ProgramStateAndReservedWords) {
    QTemporaryDir dir;
    writeFile(dir.filePath("ReservedWords.txt"), "caveau\nconcession\n");
    TProgramState state;
    // Creates the temporary folder and reads the word file. QuoteName takes no state, so this must
    // come before the calls below for the words of the file to count.
    InitProgramState(state, dir.path());
    ASSERT_FALSE(state.TempFolder.isEmpty());
    EXPECT_TRUE(QDir(state.TempFolder).exists());
    EXPECT_EQ(state.UserName, qEnvironmentVariable("USER"));
    // The file has the word in lower case, yet the upper case name is quoted. The quote form
    // follows the database kind, brackets or double quotes. The word section is not in the file
    // but is reserved all the same, and TOMBE stays bare.
    EXPECT_EQ(QuoteName(ado::tbSQLServer, "CAVEAU"), "[CAVEAU]");
    EXPECT_EQ(QuoteName(ado::tbOracle, "section"), "\"section\"");
    EXPECT_EQ(QuoteName(ado::tbSQLServer, "TOMBE"), "TOMBE");
    TTableList tables(ado::tbSQLite);
    // No view was noted in this run, so an empty callback is enough. The folder name is cleared on
    // exit.
    ExitProgram(state, tables, {});
    EXPECT_TRUE(state.TempFolder.isEmpty());
}

TEST(Startup, PickListValuesOnTheDatabase) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    for (const char* sql : querydesk::test::tablesSql)
        cnx.execute(sql);
    // Adds a row with an empty name, which the list of names has to leave out.
    cnx.execute("INSERT INTO DEFUNT VALUES (5, '', 'Sans nom', NULL, 'F', NULL, NULL)");
    TTableList catalogue(ado::tbSQLite, &cnx);
    // The catalogue reads its tables from the database before the dictionary that refers to them
    // is loaded.
    ASSERT_TRUE(catalogue.LoadTables());
    TParamStruct param(catalogue);
    param.LoadFromText(querydesk::test::dictionaryText());
    TReqStruct q(param, ado::tbSQLite);
    TSqlExec exec(cnx, dir.path());
    EXPECT_EQ(PickListValues(exec, q.Resolve(param.FindInformation("NOM"))),
              QStringList({"DUPONT", "DURAND", "MARTIN"})); // the empty name left out
    // The row above stores F, but the list offers the texts shown to the user, not the codes.
    EXPECT_EQ(PickListValues(exec, q.Resolve(param.FindInformation("SEXECODE"))),
              QStringList({QString::fromUtf8("Féminin"), "Masculin"}));
    EXPECT_EQ(PickListValues(exec, q.Resolve(param.FindInformation("NOM_CONJOINT"))).size(), 3);
}

TEST(Startup, EntriesLoadedIntoTheProgram) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(file);
    ado::Connection cnx("Provider=SQLite;Data Source=" + file);
    cnx.open();
    runScript(cnx, KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql");
    // The script has already made the RQ_ tables, so the fixture's statements that mention them
    // are skipped; creating a table twice would fail.
    for (const char* sql : querydesk::test::tablesSql)
        if (!QByteArray(sql).contains("RQ_"))
            cnx.execute(sql);
    TEntryStore store(cnx);
    TProgramState state;
    state.TempFolder = dir.path();
    // With this switch on, loading and saving also write their text into TempFolder, and the tests
    // below look for those files.
    state.DeveloperSwitch = true;

    TBaseInfo p, g;
    p.Type = "P", p.Code = "CIM", p.Signature = "CIM";
    g.Type = "G", g.Signature = "CIM";
    // Store gives the entry its id, which is used further down to find it in the list read back.
    ASSERT_TRUE(store.Store(p, querydesk::test::dictionaryText()));
    ASSERT_TRUE(store.Store(g, querydesk::test::constantsText()));
    TEntryList params, queries;
    ASSERT_TRUE(store.LoadEntries("PG", params));
    TTableList catalogue(ado::tbSQLite, &cnx);
    ASSERT_TRUE(catalogue.LoadTables());
    TParamStruct param(catalogue);
    // One call loads the dictionary and the constants: the G entry is found in params because it
    // has the same signature as the P entry.
    ASSERT_TRUE(LoadParamEntry(store, *FindFirstById(params, p.Id), params, param, state));
    EXPECT_NE(param.FindConstant("DERNIER"), nullptr); // the constants of its signature
    EXPECT_TRUE(QFile::exists(dir.filePath("TParamInfo-Load.Txt")));

    TReqStruct q(param, ado::tbSQLite);
    q.AddField(param.FindInformation("NOM"));
    TBaseInfo r;
    // The level is saved with the entry, and loading the query puts it into state.ConditionLevel.
    r.Type = "R", r.Code = "CIM", r.Level = 2;
    ASSERT_TRUE(SaveEntry(store, r, WriteQueryText(q, {}), state));
    EXPECT_TRUE(QFile::exists(dir.filePath("ReqIni-Save.Txt")));
    ASSERT_TRUE(store.LoadEntries("R", queries));
    // A second, empty query on the same dictionary receives the text, so the field found in it can
    // only come from the stored entry.
    TReqStruct back(param, ado::tbSQLite);
    TQueryText text;
    ASSERT_TRUE(LoadQueryEntry(store, *queries[0], back, text, state));
    EXPECT_EQ(back.Fields.size(), 1u);
    EXPECT_EQ(state.ConditionLevel, 2);

    TCollectionStruct c;
    // A collection refers to its queries by id, so the query has to be stored first and the list
    // of queries is passed along when the collection is loaded.
    c.Add(r.Id, true);
    TBaseInfo ce;
    ce.Type = "C";
    ASSERT_TRUE(SaveEntry(store, ce, WriteCollectionText(c), state));
    EXPECT_TRUE(QFile::exists(dir.filePath("CollecIni-Save.Txt")));
    TCollectionStruct cb;
    ASSERT_TRUE(LoadCollectionEntry(store, ce, queries, cb, state));
    ASSERT_EQ(cb.Items.size(), 1u);
    EXPECT_EQ(cb.Items[0].QueryId, r.Id);

    // A query changed by hand is refused and leaves the model as it was.
    cnx.execute("UPDATE RQ_FIC SET CRC_ENT = CRC_ENT + 1 WHERE TYP_ENT = 'R'");
    queries.clear();
    store.LoadEntries("R", queries);
    // Tells a checksum that does not match from other reasons for a failed load. The stored sum
    // was raised by one while the text stayed the same, so the two disagree.
    bool mismatch = false;
    EXPECT_FALSE(LoadQueryEntry(store, *queries[0], back, text, state, &mismatch));
    EXPECT_TRUE(mismatch);
    // The field from the earlier, successful load is still there: the refusal comes before the
    // model is touched.
    EXPECT_EQ(back.Fields.size(), 1u);
}
