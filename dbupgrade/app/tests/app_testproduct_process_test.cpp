// The test product brought to its last version by the dbupgrade program run as a process,
// unattended, on a new SQLite file and on a fresh PostgreSQL database.
#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <zip.h>

#include <sys/stat.h>

namespace {

// Carries what is left of one run of the program: its exit code, or -1 when it did not end
// normally, and its two output streams. The tests build a base from the product's script, start
// the real executable with connection arguments, then compare the exit code, the messages, the log
// and a text snapshot of the base. A copy of the executable in a temporary folder, with its own
// registry files and TMPDIR, keeps runs apart from the machine's settings. The query package has
// to be in place before a run that is meant to pass version 2.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The statements of a base-schema script (one statement per ";" at a line end).
QStringList scriptStatements(const QString& file) {
    QFile f(QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/testproduct/sql/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList statements;
    QString current;
    // Lines are gathered until one ends with a semicolon; a semicolon inside a line does not
    // split. "CREATE TABLE A (" followed by "ID INT);" gives one statement of two lines. Text
    // after the last closing semicolon is dropped.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // A comment is recognised at the very start of a line and skipped before the semicolon
        // test, so "-- note;" cannot close a statement.
        if (line.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            // Trimming comes first, so that the one character chopped is the semicolon and not the
            // line break.
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    return statements;
}

// Gives the permission bits of any path, or -1 when it cannot be read, a value no expected mode
// equals. The mask removes the file type: 0100600 & 0777 = 0600.
int ownerOnlyRights(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Gives each test a temporary folder holding the program, its log, its scripts and its settings,
// and the helpers that run it and describe a base as text.
class TestProductRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString exe = QStringLiteral(KALMORA_BIN_DIR "/dbupgrade");
        ASSERT_TRUE(QFile::exists(exe));
        program = dir.path() + "/dbupgrade";
        // The tests look for the log and the scripts' folder next to this copy, so running the
        // built executable in place would mix the traces of different tests.
        ASSERT_TRUE(QFile::copy(exe, program));
        QFile::setPermissions(program, QFile::permissions(exe));
        // The run gets tmp as its TMPDIR, and the package is put in the req folder below it.
        ASSERT_TRUE(QDir(dir.path()).mkpath("tmp/req"));
    }

    // The query package the step to version 2 installs: a description without entries.
    void writePackage() {
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUERYDESK>\n"
                               "</QUERYDESK>\n";
        const QByteArray path = QFile::encodeName(dir.path() + "/tmp/req/querydesk.zip");
        int error = 0;
        // Truncating gives a fresh archive at each call, even when one is already there.
        zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        // The last argument, 0, leaves the buffer with the caller. libzip reads it when the
        // archive is closed, so xml has to live until zip_close below.
        zip_source_t* s = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
        ASSERT_GE(zip_file_add(z, "querydesk.xml", s, ZIP_FL_OVERWRITE), 0);
        // Closing is what writes the archive to disk, so a failure to write shows up here.
        ASSERT_EQ(zip_close(z), 0);
    }

    // Starts the program, waits for its end and returns its outcome. The password travels in the
    // environment and not among the arguments; an empty one means the variable is not set at all.
    ProcessRun run(const QStringList& args, const QString& password = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both registry files lie in the test's folder, so settings of the machine or of another
        // test have no influence.
        env.insert("KALMORA_REGISTRY_USER", dir.path() + "/user.reg");
        env.insert("KALMORA_REGISTRY_MACHINE", dir.path() + "/machine.reg");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", dir.path() + "/tmp");
        // A value inherited from the shell would otherwise reach runs that are meant to have no
        // password.
        env.remove("DBUPGRADE_PASSWORD");
        if (!password.isEmpty())
            env.insert("DBUPGRADE_PASSWORD", password);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, args);
        // Two minutes at most. QProcess goes on collecting the output while it waits, so a
        // talkative run does not block on a full pipe.
        EXPECT_TRUE(p.waitForFinished(120000));
        ProcessRun r;
        // After a crash the exit code has no meaning; -1 keeps it apart from the codes the tests
        // expect.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // A run started in a program folder of its own (its log, copies and settings apart).
    std::unique_ptr<QProcess> start(const QString& folder, const QStringList& args,
                                    const QString& password) {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString exe = folder + "/dbupgrade";
        // The copy is made once per folder, so a second start in the same folder reuses it.
        if (!QFile::exists(exe)) {
            EXPECT_TRUE(QFile::copy(program, exe));
            QFile::setPermissions(exe, QFile::permissions(program));
        }
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KALMORA_REGISTRY_USER", folder + "/user.reg");
        env.insert("KALMORA_REGISTRY_MACHINE", folder + "/machine.reg");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The temporary folder is the shared one, unlike the registry files, so both runs find the
        // package written there.
        env.insert("TMPDIR", dir.path() + "/tmp");
        env.remove("DBUPGRADE_PASSWORD");
        if (!password.isEmpty())
            env.insert("DBUPGRADE_PASSWORD", password);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder);
        p->start(exe, args);
        // The process is handed over while still running, which lets a second one start beside it.
        // The caller has to keep the pointer until finish(), because destroying a QProcess kills
        // its program.
        return p;
    }
    // The second half of run() for a process begun with start(): same time limit, same -1 after a
    // crash.
    static ProcessRun finish(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(120000));
        ProcessRun r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // Two runs started together on one site: one updates it, the other refuses before any
    // statement (or, started after the first one ended, finds nothing to do); the site is the
    // one a single run leaves.
    void checkTwoRunsAtOnce(QSqlDatabase& db, const QStringList& args, const QString& password,
                            const QStringList& single, int attempt) {
        // Names the round in each failure message below.
        SCOPED_TRACE(attempt);
        writePackage();
        // The folder carries the round's number, a0 and b0 and then a1 and b1, so no log or
        // setting is left from the round before.
        auto a = start(dir.path() + "/a" + QString::number(attempt), args, password);
        auto b = start(dir.path() + "/b" + QString::number(attempt), args, password);
        // Both programs are already running at this point, so waiting for one after the other does
        // not put them in sequence.
        const ProcessRun ra = finish(*a);
        const ProcessRun rb = finish(*b);
        for (const ProcessRun* r : {&ra, &rb}) {
            // Which of the two wins depends on timing, so both codes are accepted for either run;
            // 8 is the refusal of a site already taken.
            EXPECT_TRUE(r->exitCode == 0 || r->exitCode == 8)
                << r->exitCode << r->out.toStdString() << r->err.toStdString();
            if (r->exitCode == 8)
                // The holder is named unless it ended between the refusal and the question.
                EXPECT_TRUE(r->err.contains("La base de données est déjà en cours de mise à jour "
                                            "par ") ||
                            r->err.contains("La base de données a été mise à jour par un autre "
                                            "poste"))
                    << r->err.toStdString();
        }
        // Two refusals would mean that nobody updated the site. Two zeros are possible when one
        // run began after the other had ended.
        EXPECT_TRUE(ra.exitCode == 0 || rb.exitCode == 0);
        EXPECT_EQ(version(db), "02.00.00/03");
        // A step carried out twice would show here as an additional row, column or index.
        EXPECT_EQ(snapshot(db), single);
    }

    // The bytes are read without text mode, so the carriage returns stay in and the patterns of
    // checkFullUpdate can ask for them.
    QString log() const {
        QFile f(dir.path() + "/dbupgrade.log");
        f.open(QIODevice::ReadOnly);
        return rtl::fromCp1252(f.readAll());
    }

    // Stops at the first statement that fails, with its text in the message. ASSERT leaves this
    // method alone; the calling test goes on.
    static void runStatements(QSqlDatabase& db, const QStringList& statements) {
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString() << "\n" << s.toStdString();
        }
    }

    // Every table with its columns and every row, as text, for before/after comparisons.
    static QStringList snapshot(QSqlDatabase& db) {
        QStringList out;
        QStringList tables = db.tables();
        // The two servers differ in the case of table names, so the order must not depend on it.
        // Names are put in capitals below for the same reason.
        tables.sort(Qt::CaseInsensitive);
        for (const QString& t : tables) {
            // The declared length goes in next to each column name, so a column that changed size
            // is noticed even when the rows are equal.
            const QSqlRecord rec = db.record(t);
            QStringList columns;
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i).toUpper() + u':' +
                               QString::number(rec.field(i).length());
            out << t.toUpper() + u'(' + columns.join(u',') + u')';
            QSqlQuery q(db);
            // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a
            // value.
            EXPECT_TRUE(q.exec("SELECT * FROM " + t)) << q.lastError().text().toStdString();
            QStringList rows;
            while (q.next()) {
                // A null is written as <null>. As plain text it would look like an empty string,
                // and a change from one to the other would pass unseen. A row reads like
                // 1|abc|<null>.
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("<null>")
                                                   : q.value(i).toString());
                rows << values.join(u'|');
            }
            // A SELECT without ORDER BY promises no order, so rows are sorted within their table
            // before two snapshots are compared.
            rows.sort();
            out << rows;
        }
        // Indexes come last, after the tables, since a table's record does not show them.
        const QStringList indexes = indexList(db);
        out << indexes;
        return out;
    }

    static QStringList indexList(QSqlDatabase& db) {
        QSqlQuery q(db);
        // Each server keeps its index names in a catalogue of its own. The names starting with
        // sqlite_ are left out because SQLite makes those itself; on PostgreSQL the list is
        // limited to the public schema.
        const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
        EXPECT_TRUE(q.exec(sqlite
                               ? "SELECT name FROM sqlite_master WHERE type = 'index' "
                                 "AND name NOT LIKE 'sqlite_%'"
                               : "SELECT indexname FROM pg_indexes WHERE schemaname = 'public'"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString().toUpper();
        // Sorted after the change to capitals, so the list is the same whatever order the
        // catalogue gave.
        out.sort();
        return out;
    }

    // Joins the program version and the base version of the TEST product: 02.00.00 and 03 give
    // "02.00.00/03". Without a row for it the result is an empty string, which matches no expected
    // version.
    static QString version(QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("SELECT VERSION_PRG, VERSION_BD FROM VQ_APPLI WHERE CODE = 'TEST'"));
        return q.next() ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
    }

    // The run to the last version, the second run and a script-only run on a fresh copy.
    void checkFullUpdate(QSqlDatabase& db, const QStringList& args, const QString& password) {
        // Without the package the step to version 2 fails and the base stays at 01, so it is
        // written before the first run.
        writePackage();
        const ProcessRun first = run(args, password);
        EXPECT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
        // Test mode gives the test product its test target; no step leads there from 3.
        EXPECT_TRUE(first.out.contains("APPLICATION TEST (TEST) : version 01, cible 04"))
            << first.out.toStdString();
        EXPECT_EQ(version(db), "02.00.00/03");
        // Every script the run wrote is its owner's only.
        const QDir scripts(dir.path() + "/dbupgrade_SQL_Script");
        // The folder needs the owner's execute bit to be entered, hence 0700 here and 0600 for the
        // files in it.
        EXPECT_EQ(ownerOnlyRights(scripts.path()), 0700);
        const QFileInfoList files = scripts.entryInfoList(QDir::Files);
        // An empty folder would let the loop below succeed without having looked at anything.
        EXPECT_FALSE(files.isEmpty());
        for (const QFileInfo& f : files)
            EXPECT_EQ(ownerOnlyRights(f.filePath()), 0600) << f.fileName().toStdString();
        const QString text = log();
        EXPECT_TRUE(text.contains("Mise à jour vers la version 2")) << text.toStdString();
        EXPECT_TRUE(text.contains("Mise à jour vers la version 3"));
        EXPECT_TRUE(text.contains("Mise à jour des paramètres du querydesk"));
        // In multiline mode $ stands before the line feed, so the carriage return of a CRLF ending
        // has to be named in the pattern.
        const QRegularExpression stamp("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d\\r$",
                                       QRegularExpression::MultilineOption);
        EXPECT_GE(text.count(stamp), 2);
        // The report in the log a line a row, as on the screen.
        EXPECT_TRUE(
            text.contains(QRegularExpression("^   \\[[A-Z]+\\] Mise à jour vers la version 2\\r$",
                                             QRegularExpression::MultilineOption)))
            << text.toStdString();
        // The doubled backslashes look for the four visible characters \r\n: a line break has to
        // reach the log as a real one, not as its escaped spelling.
        EXPECT_FALSE(text.contains("\\r\\n"));

        // The step's work: the table, its columns and indexes, the right and its grant.
        const QSqlRecord test = db.record(db.driverName() == "QPSQL" ? "test" : "TEST");
        QStringList columns;
        for (int i = 0; i < test.count(); ++i)
            columns << test.fieldName(i).toUpper();
        // The order counts as well as the names, and there is no NOM_TST2 among them.
        EXPECT_EQ(columns, QStringList({"ID", "NOM_TST", "NOM_TST1", "NOM_TST3", "NOM_TST4"}));
        EXPECT_TRUE(indexList(db).contains("MONINDEX3"));
        EXPECT_TRUE(indexList(db).contains("MONINDEX4"));
        QSqlQuery q(db);
        // Joins the right 0999 to the group that received it. One row is expected, and a second
        // next() has to fail: a right or a grant entered twice would give more.
        ASSERT_TRUE(q.exec("SELECT E.NOM, G.CODE FROM VQ_ELEMENTS E, VQ_DRT_GROUPES D, "
                           "VQ_GROUPES G WHERE E.CODE = '0999' AND D.ID_ELEMENT = E.ID_ELEMENT "
                           "AND G.ID_GROUP = D.ID_GROUP"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Droit en test");
        EXPECT_EQ(q.value(1).toString(), "TEST_ADM");
        EXPECT_FALSE(q.next());

        // Taken before the second run, to prove that it changes nothing.
        const QStringList after = snapshot(db);
        const ProcessRun second = run(args, password);
        EXPECT_EQ(second.exitCode, 0) << second.out.toStdString();
        // The base is now at 03 while the announced target remains 04. With no step between them
        // the run ends with 0 and leaves the version as it was.
        EXPECT_TRUE(second.out.contains("APPLICATION TEST (TEST) : version 03, cible 04"))
            << second.out.toStdString();
        EXPECT_EQ(version(db), "02.00.00/03");
        EXPECT_EQ(snapshot(db), after);
    }

    QTemporaryDir dir;
    QString program;
};

// Takes one base through the full update and keeps a second, equal one for the script-only run,
// which writes its statements to files and leaves the base alone.
TEST_F(TestProductRun, SqliteSiteReachesTheLastVersionOnceAndScriptsChangeNothing) {
    const QString path = dir.path() + "/site.db";
    const QString scriptPath = dir.path() + "/script.db";
    {
        // The inner block ends the life of the database objects before removeDatabase is called
        // below; Qt wants no connection object or query left in use at that moment.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "site");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "script");
        copy.setDatabaseName(scriptPath);
        ASSERT_TRUE(copy.open());
        // The copy gets the same starting schema and is not touched by the full update, so the
        // script run finds steps to write.
        runStatements(copy, scriptStatements("TEST_base_sqlite.sql"));

        checkFullUpdate(
            db, {"-CNX=Provider=SQLite;Data Source=" + path, "-UTILISATEUR=ADMIN", "-TEST=1"}, {});

        // Taken just before the script run, so a difference can come from that run alone.
        const QStringList before = snapshot(copy);
        const ProcessRun script = run({"-CNX=Provider=SQLite;Data Source=" + scriptPath,
                                       "-UTILISATEUR=ADMIN", "-TEST=1", "-SCRIPT=1"});
        EXPECT_EQ(script.exitCode, 0) << script.out.toStdString();
        EXPECT_EQ(snapshot(copy), before);
        EXPECT_TRUE(QFile::exists(dir.path() + "/dbupgrade_SQL_Script/APPLICATION TEST_2.sql"));
        // The script files split into DDL and DML parts are checked apart, because checkFullUpdate
        // looked at the folder before this run.
        const QFileInfoList parts = QDir(dir.path() + "/dbupgrade_SQL_Script")
                                        .entryInfoList({"*_DDL*.sql", "*_DML*.sql"}, QDir::Files);
        EXPECT_FALSE(parts.isEmpty());
        for (const QFileInfo& f : parts)
            EXPECT_EQ(ownerOnlyRights(f.filePath()), 0600) << f.fileName().toStdString();
        copy.close();
        db.close();
    }
    QSqlDatabase::removeDatabase("site");
    QSqlDatabase::removeDatabase("script");
}

// A link planted as the scripts' folder in a shared program folder is not followed: no script
// lands where it points.
TEST_F(TestProductRun, ALinkPlantedAsTheScriptsFolderIsNotFollowed) {
    const QString path = dir.path() + "/site.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "site");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        // The base is closed here because nothing in it is read again; this test looks at folders
        // alone.
        db.close();
    }
    QSqlDatabase::removeDatabase("site");
    QTemporaryDir elsewhere;
    // The link is in place before the program starts, under the very name the scripts' folder
    // would take.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.path() + "/dbupgrade_SQL_Script"));
    // The outcome is not looked at, since what counts is where files landed.
    run({"-CNX=Provider=SQLite;Data Source=" + path, "-UTILISATEUR=ADMIN", "-TEST=1"});
    // The filter leaves out "." and "..", which would otherwise make an empty folder look filled.
    EXPECT_TRUE(
        QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The link must also still be there: the run did not replace it with a folder of its own.
    EXPECT_TRUE(QFileInfo(dir.path() + "/dbupgrade_SQL_Script").isSymLink());
}

// TEST=02 without a dash names the product and the version wanted, while -TEST=1 switches test
// mode on. The asked version takes the place of the target 04 seen in the full update.
TEST_F(TestProductRun, AnAskedVersionIsWhereTheRunEnds) {
    const QString path = dir.path() + "/site.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "asked");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        writePackage();
        const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + path, "TEST=02",
                                  "-UTILISATEUR=ADMIN", "-TEST=1"});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("APPLICATION TEST (TEST) : version 01, cible 02"))
            << r.out.toStdString();
        // The step to 3 exists but is not taken. Both steps give the program version 02.00.00, so
        // the part after the slash is what tells them apart.
        EXPECT_EQ(version(db), "02.00.00/02");
        // Asked again at the version reached: left as it is, and said.
        const QStringList before = snapshot(db);
        // The target 02 is not above the 02 already reached. The run says so and still ends with
        // 0, since there is nothing to do and no error.
        const ProcessRun again = run({"-CNX=Provider=SQLite;Data Source=" + path, "TEST=02",
                                      "-UTILISATEUR=ADMIN", "-TEST=1"});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_TRUE(again.out.contains("(TEST=02) n'est pas au-dessus de celle de la base (02)"))
            << again.out.toStdString();
        EXPECT_EQ(snapshot(db), before);
        db.close();
    }
    QSqlDatabase::removeDatabase("asked");
}

// writePackage() is left out on purpose here, so the step to version 2 lacks its file.
TEST_F(TestProductRun, MissingQueryPackageIsReportedAndTheVersionStays) {
    const QString path = dir.path() + "/site.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "missing");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        const ProcessRun r =
            run({"-CNX=Provider=SQLite;Data Source=" + path, "-UTILISATEUR=ADMIN", "-TEST=1"});
        // A failed step ends with 2, a code of its own beside the 3 and 8 of the runs refused
        // before they begin.
        EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
        EXPECT_TRUE(log().contains("Le fichier de paramètre pour le querydesk n'a pas été trouvé."))
            << log().toStdString();
        // The version still reads as the base script set it, so the failed step did not raise it.
        EXPECT_EQ(version(db), "01.00.00/01");
        db.close();
    }
    QSqlDatabase::removeDatabase("missing");
}

// The same course as on SQLite, with two databases on one server: one is updated, the other serves
// the script-only run.
TEST_F(TestProductRun, PostgresqlSiteReachesTheLastVersionOnceAndScriptsChangeNothing) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbtst");
    const auto scriptSite = kalmora::test::createPostgresDatabase(pg, "dbtss");
    // Each connection needs a name of its own, because Qt finds it by that name and removeDatabase
    // uses it again at the end.
    auto open = [](const kalmora::test::ServerSettings& s, const QString& name) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    };
    auto args = [](const kalmora::test::ServerSettings& s) {
        // The first arg() fills %1 and %2 in one pass, the second puts the port in %3. The
        // password is not part of the list; run() passes it through the environment.
        return QStringList{QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                   "Location=%2;Port=%3")
                               .arg(s.host, s.database)
                               .arg(s.port),
                           "-UTILISATEUR=" + s.user, "-SCHEMA=public", "-TEST=1"};
    };
    {
        QSqlDatabase db = open(site, "pgsite");
        runStatements(db, scriptStatements("TEST_base_postgres.sql"));
        checkFullUpdate(db, args(site), site.password);
        // The text type of the step is a PostgreSQL type of the same size.
        QSqlQuery q(db);
        // The names in the WHERE clause are in small letters because PostgreSQL stores unquoted
        // names so and compares this text exactly.
        ASSERT_TRUE(q.exec("SELECT data_type, character_maximum_length FROM "
                           "information_schema.columns WHERE table_name = 'test' AND "
                           "column_name = 'nom_tst1'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "character varying");
        EXPECT_EQ(q.value(1).toInt(), 10);

        QSqlDatabase copy = open(scriptSite, "pgscript");
        runStatements(copy, scriptStatements("TEST_base_postgres.sql"));
        const QStringList before = snapshot(copy);
        // The option is appended to the temporary list, so the arguments of the other runs stay as
        // they are.
        const ProcessRun script = run(args(scriptSite) << "-SCRIPT=1", scriptSite.password);
        EXPECT_EQ(script.exitCode, 0) << script.out.toStdString();
        EXPECT_EQ(snapshot(copy), before);
        copy.close();
        db.close();
    }
    QSqlDatabase::removeDatabase("pgsite");
    QSqlDatabase::removeDatabase("pgscript");
}

// Checks that -SCHEMA decides where the run works, by looking for tables that ended up in public.
TEST_F(TestProductRun, PostgresqlRunStaysInTheChosenSchema) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbsch");
    {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "pgschema");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // The search path holds for this connection only. It sends the unqualified names of the
        // base script to app, and later lets version() find its table there.
        runStatements(db, {"CREATE SCHEMA app", "SET search_path TO app"});
        runStatements(db, scriptStatements("TEST_base_postgres.sql"));
        writePackage();
        // The program opens a session of its own, which does not inherit the search path set
        // above, so -SCHEMA=app has to lead it to the right tables.
        const ProcessRun r = run({QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                          "Location=%2;Port=%3")
                                      .arg(site.host, site.database)
                                      .arg(site.port),
                                  "-UTILISATEUR=" + site.user, "-SCHEMA=app", "-TEST=1"},
                                 site.password);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(version(db), "02.00.00/03");
        QSqlQuery q(db);
        // Both schemas are listed, so a table created in the wrong one appears as "public."
        // followed by its name.
        ASSERT_TRUE(q.exec("SELECT table_schema, table_name FROM information_schema.tables "
                           "WHERE table_schema IN ('app', 'public') ORDER BY 1, 2"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString() + u'.' + q.value(1).toString();
        // The table the update creates has to be there; without this check an update that did
        // nothing would satisfy the loop below.
        EXPECT_TRUE(tables.contains("app.test")) << tables.join(' ').toStdString();
        for (const QString& t : tables)
            EXPECT_TRUE(t.startsWith("app.")) << t.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("pgschema");
}

// First records what one lone run leaves, then sets two runs on a new file three times and
// compares each result with that record.
TEST_F(TestProductRun, TwoSqliteRunsAtOnceLeaveTheSiteOfOneRun) {
    writePackage();
    QStringList single;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "single");
        db.setDatabaseName(dir.path() + "/single.db");
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + dir.path() + "/single.db",
                                  "-UTILISATEUR=ADMIN", "-TEST=1"});
        // ASSERT and not EXPECT: without a good reference the comparisons below would mean
        // nothing.
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
        single = snapshot(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("single");
    // The overlap of two processes depends on timing, so one round could miss it; three give it
    // more chances.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new file per round, since a site already at version 3 would leave both runs with
        // nothing to do.
        const QString path = dir.path() + "/site" + QString::number(attempt) + ".db";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "twice");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
            checkTwoRunsAtOnce(
                db, {"-CNX=Provider=SQLite;Data Source=" + path, "-UTILISATEUR=ADMIN", "-TEST=1"},
                {}, single, attempt);
            db.close();
        }
        QSqlDatabase::removeDatabase("twice");
        // Once both runs have ended, the lock file next to the base must be gone.
        EXPECT_FALSE(QFile::exists(path + ".dbupgrade.lock"));
    }
}

// Another station holds the site: the run refuses before any statement, names the holder and
// ends with 8; the lock file left by a process that has ended is no obstacle.
TEST_F(TestProductRun, SqliteSiteHeldByAnotherStationIsRefused) {
    const QString path = dir.path() + "/site.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "held");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        runStatements(db, scriptStatements("TEST_base_sqlite.sql"));
        writePackage();
        const QStringList before = snapshot(db);
        const QStringList args{"-CNX=Provider=SQLite;Data Source=" + path, "-UTILISATEUR=ADMIN",
                               "-TEST=1"};
        {
            QLockFile holder(path + ".dbupgrade.lock");
            // With 0 the lock does not grow stale by age, however long the run takes.
            holder.setStaleLockTime(0);
            // Does not wait: if the lock cannot be had at once, the test has no holder to show.
            ASSERT_TRUE(holder.tryLock(0));
            const ProcessRun r = run(args);
            EXPECT_EQ(r.exitCode, 8) << r.out.toStdString() << r.err.toStdString();
            // The holder is this very test process, so the message has to give this machine's name
            // and this process number, in the form "name (processus 1234)".
            const QString station = QSysInfo::machineHostName() + " (processus " +
                                    QString::number(QCoreApplication::applicationPid()) + ")";
            EXPECT_TRUE(r.err.contains("La base de données est déjà en cours de mise à jour par "
                                       "le poste " +
                                       station))
                << r.err.toStdString();
            EXPECT_EQ(snapshot(db), before);
            // The refusal comes before the backup too: no copy of a base that someone else is
            // changing.
            EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
        }
        // A link planted where the lock goes is neither followed nor taken for a lock file.
        QFile target(dir.path() + "/target.txt");
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("intact");
        target.close();
        // The holder went out of scope above and its lock file with it, which frees the name for
        // the link.
        ASSERT_TRUE(QFile::link(target.fileName(), path + ".dbupgrade.lock"));
        // The same code as for a held site, although no process holds anything.
        EXPECT_EQ(run(args).exitCode, 8);
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        // If the program had opened the lock through the link, the text of the target would have
        // been overwritten or cut.
        EXPECT_EQ(target.readAll(), "intact");
        target.close();
        EXPECT_EQ(snapshot(db), before);
        // Removes the link itself, not the file it points to, so that the last run finds the place
        // empty.
        QFile::remove(path + ".dbupgrade.lock");

        // The full update succeeds now, so neither refusal left the site blocked.
        const ProcessRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(version(db), "02.00.00/03");
        db.close();
    }
    QSqlDatabase::removeDatabase("held");
}

namespace {
// The order matters to callers: the user is at index 1, where one test puts another login. The
// password is left out and has to be given to run() beside the list.
QStringList pgArgs(const kalmora::test::ServerSettings& s) {
    return QStringList{QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                               "Location=%2;Port=%3")
                           .arg(s.host, s.database)
                           .arg(s.port),
                       "-UTILISATEUR=" + s.user, "-SCHEMA=public", "-TEST=1"};
}
} // namespace

// The PostgreSQL counterpart of the SQLite test, with the reference taken from a database of its
// own.
TEST_F(TestProductRun, TwoPostgresqlRunsAtOnceLeaveTheSiteOfOneRun) {
    KALMORA_REQUIRE_POSTGRES(pg);
    writePackage();
    QStringList single;
    {
        const auto site = kalmora::test::createPostgresDatabase(pg, "dbone");
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "pgone");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        runStatements(db, scriptStatements("TEST_base_postgres.sql"));
        const ProcessRun r = run(pgArgs(site), site.password);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
        // The list is plain text, so it outlives the connection closed on the next line.
        single = snapshot(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("pgone");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A database is created for each round, so both runs start from version 1 again.
        const auto site = kalmora::test::createPostgresDatabase(pg, "dbtwo");
        {
            QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "pgtwo");
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            runStatements(db, scriptStatements("TEST_base_postgres.sql"));
            checkTwoRunsAtOnce(db, pgArgs(site), site.password, single, attempt);
            db.close();
        }
        QSqlDatabase::removeDatabase("pgtwo");
    }
}

// A session of another station holds the site's lock: refused with 8, the station named, the
// site untouched. A login that does not own the tables is refused with 3 before any statement,
// naming the login and a table.
TEST_F(TestProductRun, PostgresqlSiteHeldOrNotOwnedIsRefused) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbheld");
    // Roles belong to the whole server and not to one database, so the process number keeps two
    // test processes from clashing over the name.
    const QString role = "dbup_intrus_" + QString::number(QCoreApplication::applicationPid());
    {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "pgheld");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        runStatements(db, scriptStatements("TEST_base_postgres.sql"));
        writePackage();
        const QStringList before = snapshot(db);
        {
            // The lock needs a second session: an advisory lock belongs to the session that took
            // it and would not show as another station's if the run held it itself.
            QSqlDatabase holder = kalmora::test::siteDatabase("QPSQL", site, "pgholder");
            ASSERT_TRUE(holder.open());
            // The run reads the holder from the application name: "dbupgrade poste-compta 4242"
            // becomes "poste-compta (processus 4242)". The lock key joins a fixed number with a
            // hash of the database and schema names, so it has to be built exactly so to meet the
            // run's own lock.
            runStatements(holder, {"SET application_name = 'dbupgrade poste-compta 4242'",
                                   "SELECT pg_advisory_lock(1263354946, hashtext("
                                   "current_database() || '.' || 'public'))"});
            const ProcessRun r = run(pgArgs(site), site.password);
            EXPECT_EQ(r.exitCode, 8) << r.out.toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("La base de données est déjà en cours de mise à jour par "
                                       "le poste poste-compta (processus 4242)"))
                << r.err.toStdString();
            EXPECT_EQ(snapshot(db), before);
            // Ending the session releases the lock, so the next refusal cannot come from it.
            holder.close();
        }
        QSqlDatabase::removeDatabase("pgholder");

        // The role gets all rights on the tables and the schema but owns none of them. PostgreSQL
        // lets a table be altered by its owner and not by virtue of a grant, so this shows that
        // granted rights are not enough.
        runStatements(db, {"CREATE ROLE " + role + " LOGIN PASSWORD 'intrus-mdp'",
                           "GRANT ALL ON ALL TABLES IN SCHEMA public TO " + role,
                           "GRANT ALL ON SCHEMA public TO " + role});
        QStringList args = pgArgs(site);
        // Replaces the user at index 1; the other arguments stay those of the owner's run.
        args[1] = "-UTILISATEUR=" + role;
        const ProcessRun r = run(args, "intrus-mdp");
        // Ends with 3 and not 8: the site is free, it is the login that does not suit.
        EXPECT_EQ(r.exitCode, 3) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("L'utilisateur " + role +
                                   " n'est pas propriétaire de la table "
                                   "public."))
            << r.err.toStdString();
        EXPECT_EQ(snapshot(db), before);
        // DROP OWNED comes first because it takes back the role's grants; PostgreSQL refuses to
        // drop a role that still has some.
        runStatements(db, {"DROP OWNED BY " + role, "DROP ROLE " + role});

        // The owner's run goes through on the same database, so the two refusals left neither a
        // lock nor a half-done step behind.
        const ProcessRun ok = run(pgArgs(site), site.password);
        EXPECT_EQ(ok.exitCode, 0) << ok.out.toStdString() << ok.err.toStdString();
        EXPECT_EQ(version(db), "02.00.00/03");
        db.close();
    }
    QSqlDatabase::removeDatabase("pgheld");
}

} // namespace
