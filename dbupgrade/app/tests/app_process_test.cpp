// The dbupgrade program run as a process, the way scripts run it unattended.
#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode stays at -1 when the program did not end normally, which matches none of the exit codes
// the tests expect.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Gives each test a temporary folder holding its own copy of the program, so the log, scripts and
// database copies land there and go away with it. A test makes a site with newSqlite or on a
// server, launches the program through run or runAs, then judges it from outside: exit code,
// output, log, and whether the database changed.
class DbupgradeProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // folder or its program.
        ASSERT_TRUE(dir.isValid());
        const QString exe = QStringLiteral(KALMORA_BIN_DIR "/dbupgrade");
        ASSERT_TRUE(QFile::exists(exe));
        // The program keeps its log, error file, scripts and copies in its own folder.
        program = dir.path() + "/dbupgrade";
        ASSERT_TRUE(QFile::copy(exe, program));
        // Gives the copy the original's permissions, execute bit included, without which it could
        // not be started.
        QFile::setPermissions(program, QFile::permissions(exe));
    }

    ProcessRun run(const QStringList& args, const QString& password = {}) {
        return runAs(QString(), args, password);
    }

    // `prefix` runs the program through another program (a change of user).
    ProcessRun runAs(const QString& prefix, const QStringList& args, const QString& password = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both registry variables name files in the test's own folder, so tests do not share them
        // with each other.
        env.insert("KALMORA_REGISTRY_USER", dir.path() + "/user.reg");
        env.insert("KALMORA_REGISTRY_MACHINE", dir.path() + "/machine.reg");
        // The copy no longer sits in the build folder, so the loader is told to look there for
        // shared libraries.
        env.insert("LD_LIBRARY_PATH", QStringLiteral(KALMORA_BIN_DIR));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A password inherited from the caller's environment would hide a missing one. The
        // variable exists for the child only when the test gives a password.
        env.remove("DBUPGRADE_PASSWORD");
        if (!password.isEmpty())
            env.insert("DBUPGRADE_PASSWORD", password);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        // With a prefix, the program's path becomes an argument: prefix, then prefixArgs, then the
        // program, then its own arguments. The list is copied first, so prefixArgs itself does not
        // grow.
        if (prefix.isEmpty())
            p.start(program, args);
        else
            p.start(prefix, QStringList(prefixArgs) << program << args);
        // Waits up to two minutes. A run that takes longer is reported here, and the test goes on
        // to its other checks.
        EXPECT_TRUE(p.waitForFinished(120000));
        ProcessRun r;
        // After a crash exitCode() has no meaning, so -1 replaces it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // The path is the same on every call within a test. A second call would reopen the existing
    // file and add to it, so a test that wants a fresh site deletes the old one first.
    QString newSqlite(const QStringList& statements = {}) {
        const QString path = dir.path() + "/site.db";
        {
            // The handle and its queries live in this inner block because removeDatabase must find
            // no user of the connection left.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            for (const QString& s : statements) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("setup");
        return path;
    }

    // Hashes the file's whole content, so equal digests before and after a run mean that the
    // database file was left byte for byte as it was.
    static QByteArray digest(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Decodes the log from code page 1252, which the accented texts need to compare equal. A
    // missing log reads as empty text.
    QString log() const {
        QFile f(dir.path() + "/dbupgrade.log");
        f.open(QIODevice::ReadOnly);
        return rtl::fromCp1252(f.readAll());
    }

    QTemporaryDir dir;
    QString program;
    // Used by runAs only when a prefix is given.
    QStringList prefixArgs;
};

// A site the test product updates in test mode: the run starts with a copy of the file.
const QStringList kTestProductSite = {
    "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE TEXT, NOM TEXT, PROG TEXT, VERSION_PRG TEXT, "
    "VERSION_BD TEXT)",
    "INSERT INTO VQ_APPLI VALUES (1, 'TEST', 'APPLICATION TEST', '', '01.00.00', '01')"};

// Tests pick from this list by position: entry 0 creates the table, entry 1 is CIM at 37, one
// below its target, and entry 2 is FRT at its target 02. Entries 0 and 2 alone therefore make a
// site with nothing to update, and mid(1) gives the rows without the table.
const QStringList kAppliTable = {
    "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE TEXT, NOM TEXT, PROG TEXT, VERSION_PRG TEXT, "
    "VERSION_BD TEXT)",
    "INSERT INTO VQ_APPLI VALUES (1, 'CIM', 'Kalmora', '', '04.04.00', '37')",
    "INSERT INTO VQ_APPLI VALUES (2, 'FRT', 'Ferratil', '', '01.00.02', '02')"};

} // namespace

TEST_F(DbupgradeProcess, NewSqliteFileConnectsDetectsAndLogs) {
    const QString db = newSqlite();
    const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + db});
    // Nothing it knows how to update: for the caller's script, a request it cannot meet.
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Aucune application n'a été détectée.")) << r.out.toStdString();
    const QString text = log();
    EXPECT_TRUE(text.contains("Démarrage de dbupgrade sans surveillance"));
    // Matches a line that holds a date and a time and nothing else. The multiline option lets ^
    // and $ work on each line, and the \r is spelled out because the log's lines end in \r\n while
    // $ stops just before the \n.
    const QRegularExpression stamp("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d\\r$",
                                   QRegularExpression::MultilineOption);
    EXPECT_GE(text.count(stamp), 2) << text.toStdString();
}

TEST_F(DbupgradeProcess, DetectedProductsAreListedAndUpToDateMeansNothingToDo) {
    const QString db = newSqlite({kAppliTable[0], kAppliTable[2]});
    const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + db});
    // A known product that is up to date ends with 0, unlike the site without products above,
    // which ends with 4.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Application détectée : Ferratil (FRT) : version 02, cible 02"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Aucune mise à jour nécessaire ou disponible."));
    EXPECT_TRUE(log().contains("Application détectée"));
}

TEST_F(DbupgradeProcess, BadRequestsChangeNothing) {
    const QString db = newSqlite(kAppliTable);
    const QByteArray before = digest(db);
    // The four ways to be refused: XYZ is a code the program does not know, 39 lies past the 38
    // Kalmora can reach, 3x is not a number and is echoed in capitals, and RES is a known product
    // that this site does not have.
    struct Case {
        const char* argument;
        const char* message;
    } cases[] = {
        {"XYZ=05", "Code d'application inconnu sur la ligne de commande : XYZ."},
        {"CIM=39", "La version demandée pour Kalmora (CIM=39) n'est pas acceptée"},
        {"CIM=3x", "La version demandée pour Kalmora (CIM=3X) n'est pas acceptée"},
        {"RES=05", "L'application Belvoran (RES) n'a pas été détectée dans la base de données."},
    };
    for (const Case& c : cases) {
        // The same file serves all the cases, which works because each one is checked to leave it
        // unchanged.
        const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + db, c.argument});
        EXPECT_EQ(r.exitCode, 4) << c.argument;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Aucune modification n'a été faite."));
        EXPECT_EQ(digest(db), before) << c.argument;
        EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    }
}

TEST_F(DbupgradeProcess, ConnectionThatFails) {
    // SQLite creates a missing file but not a missing folder, so a path below a folder that does
    // not exist is sure to fail.
    const ProcessRun r =
        run({"-CNX=Provider=SQLite;Data Source=" + dir.path() + "/absent/site.db"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("La connexion à la base de données a échoué."))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "/absent/site.db"));
    // A connection name unknown to the station ends with the same code 3 as a failed connection,
    // but with a message of its own.
    const ProcessRun named = run({"-CONNEXION=Inconnue"});
    EXPECT_EQ(named.exitCode, 3);
    EXPECT_TRUE(named.err.contains("La connexion nommée \"Inconnue\" n'existe pas sur ce poste."))
        << named.err.toStdString();
}

TEST_F(DbupgradeProcess, UnwritableLogFolderStopsBeforeConnecting) {
    const QString db = newSqlite(kAppliTable);
    const QByteArray before = digest(db);
    // A folder where the log file should be: the log cannot be written (even by root).
    ASSERT_TRUE(QDir(dir.path()).mkdir("dbupgrade.log"));
    const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + db});
    // Code 5 stands for the log, apart from the 3 of a failed connection, so a calling script can
    // tell the two apart.
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains("Impossible d'écrire le fichier journal")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ce n'est pas un fichier ordinaire")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Aucune modification n'a été faite."));
    // This line is printed once the program deals with the connection; its absence shows that the
    // run stopped earlier.
    EXPECT_FALSE(r.out.contains("Connexion :"));
    EXPECT_EQ(digest(db), before);
}

TEST_F(DbupgradeProcess, ALinkPlantedAsTheLogIsRefusedAndSaidSo) {
    const QString db = newSqlite(kAppliTable);
    const QByteArray before = digest(db);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/cible";
    // The link points to a file that does not exist yet. Writing through it would create that
    // file, so its absence after the run proves that the link was not followed.
    ASSERT_TRUE(QFile::link(target, dir.path() + "/dbupgrade.log"));
    const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + db});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains("c'est un lien, qui n'est pas suivi")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(digest(db), before);
}

TEST_F(DbupgradeProcess, PostgresqlRunKeepsThePasswordOutOfTheLog) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbup");
    {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "pgsetup");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString& s : {kAppliTable[0], kAppliTable[2]}) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("pgsetup");
    const QString cnx = QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                "Location=%2;Port=%3")
                            .arg(site.host, site.database)
                            .arg(site.port);
    // The password travels in the environment and not among the arguments, where a process list
    // would show it.
    const ProcessRun r = run({cnx, "-UTILISATEUR=" + site.user, "-SCHEMA=public"}, site.password);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Application détectée : Ferratil (FRT) : version 02, cible 02"))
        << r.out.toStdString();
    // Every text contains the empty string, so without a password this check would fail for no
    // reason.
    if (!site.password.isEmpty()) {
        EXPECT_FALSE(log().contains(site.password));
    }
    const ProcessRun wrong = run({cnx, "-UTILISATEUR=" + site.user, "-SCHEMA=public"}, "faux-mdp");
    // A server set up without a password may accept any, so the refusal is expected only when
    // there is one. The log check that follows holds in both cases.
    if (!site.password.isEmpty()) {
        EXPECT_EQ(wrong.exitCode, 3);
    }
    EXPECT_FALSE(log().contains("faux-mdp"));
}

// A schema the server does not have is said as such, before the products are looked for; a
// base with no product table in the schema ends as an empty file does.
TEST_F(DbupgradeProcess, PostgresqlSchemaThatDoesNotExistOrHoldsNoProduct) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbupschema");
    const QString cnx = QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                "Location=%2;Port=%3")
                            .arg(site.host, site.database)
                            .arg(site.port);
    // An absent schema ends with 3, like a failed connection, while a schema that exists but holds
    // no product ends with 4 below. A script can thus tell a mistyped name from an empty base.
    const ProcessRun absent =
        run({cnx, "-UTILISATEUR=" + site.user, "-SCHEMA=nullepart"}, site.password);
    EXPECT_EQ(absent.exitCode, 3) << absent.err.toStdString() << absent.out.toStdString();
    EXPECT_TRUE(absent.err.contains("Le schéma « nullepart » (-SCHEMA=) n'existe pas"))
        << absent.err.toStdString();
    EXPECT_FALSE(absent.out.contains("Aucune application")) << absent.out.toStdString();
    // The name as the table list takes it: in capitals too.
    const ProcessRun empty =
        run({cnx, "-UTILISATEUR=" + site.user, "-SCHEMA=PUBLIC"}, site.password);
    EXPECT_EQ(empty.exitCode, 4) << empty.err.toStdString() << empty.out.toStdString();
    EXPECT_TRUE(empty.out.contains("Aucune application n'a été détectée."))
        << empty.out.toStdString();
}

TEST_F(DbupgradeProcess, SqliteCopyHoldsWhatIsStillInTheWriteAheadLog) {
    const QString path = newSqlite(kTestProductSite);
    {
        // A program of the site still has the file open: its last rows are in the -wal file only.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA journal_mode=WAL"));
        // Without automatic checkpoints the rows written next stay in the -wal file. The
        // connection also has to remain open during the run, because closing the last one would
        // fold them into the main file and remove the -wal.
        ASSERT_TRUE(q.exec("PRAGMA wal_autocheckpoint=0"));
        ASSERT_TRUE(q.exec("CREATE TABLE KM_RECENT (ID INTEGER, NOM TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO KM_RECENT VALUES (1, 'DUPONT'), (2, 'MARTIN')"));
        // Confirms the starting point: were the -wal file empty, a plain copy of the main file
        // would pass as well.
        ASSERT_GT(QFileInfo(path + "-wal").size(), 0);

        const ProcessRun r = run({"-CNX=Provider=SQLite;Data Source=" + path, "-TEST=1"});
        const QStringList copies =
            QDir(dir.path() + "/DatabaseBackup").entryList({"SvgData_*"}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << r.out.toStdString() << r.err.toStdString();
        const QString copy = dir.path() + "/DatabaseBackup/" + copies.first();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
        // The copy holds the site's data, so it must be readable and writable by its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "copy");
            c.setDatabaseName(copy);
            ASSERT_TRUE(c.open());
            QSqlQuery cq(c);
            // The table itself was created after the switch to the write-ahead log, so a copy of
            // the main file alone would fail on this query and not merely count fewer rows.
            ASSERT_TRUE(cq.exec("SELECT COUNT(*) FROM KM_RECENT"))
                << cq.lastError().text().toStdString();
            ASSERT_TRUE(cq.next());
            EXPECT_EQ(cq.value(0).toInt(), 2);
            c.close();
        }
        // The copy's connection is removed inside the writer's block, whose own connection is
        // still open at this point.
        QSqlDatabase::removeDatabase("copy");
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
}

TEST_F(DbupgradeProcess, ReadOnlySqliteFileIsRefusedBeforeAnyCopy) {
    const QString path = newSqlite(kTestProductSite);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    QString prefix;
    if (::geteuid() == 0) {
        // Root writes any file: the program runs as an ordinary user who owns the folder.
        prefix = "/usr/bin/setpriv";
        prefixArgs = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        // The folder goes to the ordinary user along with the file and the program. If that user
        // could not write the log there, the run would end with 5 instead of the 6 expected here.
        for (const QString& f : {dir.path(), path, program})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
    }
    const QByteArray before = digest(path);
    const ProcessRun r = runAs(prefix, {"-CNX=Provider=SQLite;Data Source=" + path, "-TEST=1"});
    EXPECT_EQ(r.exitCode, 6) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ne peut pas être modifiée : le fichier est en lecture seule"))
        << r.err.toStdString();
    // SQLite's own English message contains this word. Finding it would mean that the raw database
    // error had reached the user.
    EXPECT_FALSE(r.err.contains("readonly"));
    EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    EXPECT_EQ(digest(path), before);
}

namespace {
// Returns an empty string when the product has no row or the query fails, which matches none of
// the versions expected by the callers.
QString versionIn(const QString& path, const QString& code) {
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = ?");
        q.addBindValue(code);
        if (q.exec() && q.next())
            version = q.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase("version");
    return version;
}
} // namespace

TEST_F(DbupgradeProcess, AnAskedVersionIsNeverPassed) {
    const QStringList querydesk = {
        kAppliTable[0],
        "INSERT INTO VQ_APPLI VALUES (3, 'RQ', 'querydeskV2', '', '01.00.00', '01')",
        "CREATE TABLE RQ_FIC (TYP_ENT VARCHAR(1), ID_ENT NUMERIC(10) NOT NULL, CONT_ENT BLOB)",
        "CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), ETA_ETA BLOB)"};
    struct Case {
        QStringList site;
        QStringList args;
        const char* code;
        const char* reached;
        bool held;  // at the site's version: that product is left and the output says so
        int status; // below it: refused, nothing done
    };
    // RQ=02 must stop at 02 although the next case shows that 03 can be reached. A request below
    // the site's version refuses the whole run: with CIM=10, FRT=02 does not save it, and in the
    // last case RQ stays at 01 though its update is pending.
    const Case cases[] = {
        {querydesk, {"RQ=02"}, "RQ", "02", false, 0},
        {querydesk, {"RQ=03"}, "RQ", "03", false, 0},
        {querydesk, {"RQ=01"}, "RQ", "01", true, 0},
        {kAppliTable, {"CIM=37"}, "CIM", "37", true, 0},
        {kAppliTable, {"CIM=35"}, "CIM", "37", false, 4},
        {kAppliTable, {"CIM=10", "FRT=02"}, "CIM", "37", false, 4},
        {querydesk + kAppliTable.mid(1), {"CIM=10"}, "RQ", "01", false, 4},
    };
    for (const Case& c : cases) {
        const QString trace = c.args.join(' ');
        SCOPED_TRACE(trace.toStdString());
        // All cases use the same path. A -wal file left by the previous one could be taken for
        // part of the new database, so the side files go too.
        for (const char* f : {"/site.db", "/site.db-wal", "/site.db-shm"})
            QFile::remove(dir.path() + f);
        QDir(dir.path() + "/DatabaseBackup").removeRecursively();
        const QString db = newSqlite(c.site);
        const QByteArray before = digest(db);
        const ProcessRun r = run(QStringList{"-CNX=Provider=SQLite;Data Source=" + db} + c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString() << r.out.toStdString();
        EXPECT_EQ(versionIn(db, c.code), c.reached) << r.out.toStdString();
        // The message quotes the request as typed, such as "RQ=01)", so it is tied to the product
        // asked for and not to another one.
        const bool said =
            r.out.contains(QString(c.args.first()) + ") n'est pas au-dessus de celle de la base");
        EXPECT_EQ(said, c.held) << r.out.toStdString();
        // A product held at its version and a refused run have this in common: not a byte of the
        // file may change.
        if (c.held || c.status) {
            EXPECT_EQ(digest(db), before);
        }
        if (c.status) {
            EXPECT_TRUE(
                r.err.contains(QString(c.args.first()) + ") est antérieure à celle de la base"))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("Aucune modification n'a été faite."));
            EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
        }
    }
}

TEST_F(DbupgradeProcess, MariadbIsRefusedBeforeAnyStatement) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto site = kalmora::test::createMariadbDatabase(server, "dbup");
    // This connection stays open during the run, so the same handle reads the site before and
    // after it.
    QSqlDatabase db = kalmora::test::siteDatabase("QMYSQL", site, "mysite");
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    for (const char* s :
         {"CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), PROG "
          "VARCHAR(20), VERSION_PRG VARCHAR(8), VERSION_BD VARCHAR(2))",
          "INSERT INTO VQ_APPLI VALUES (1, 'FO', 'Nerolan', '', '02.05.00', '25')",
          "INSERT INTO VQ_APPLI VALUES (2, 'RQ', 'querydeskV2', '', '02.02.00', '02')",
          "CREATE TABLE FO_DEBIT_PERM (NUM_DEBIT INTEGER NOT NULL, NOM VARCHAR(10), PRIMARY KEY "
          "(NUM_DEBIT))",
          "INSERT INTO FO_DEBIT_PERM VALUES (1, 'O''Brien')",
          "CREATE TABLE RQ_FIC (TYP_ENT VARCHAR(1), ID_ENT NUMERIC(10) NOT NULL, CONT_ENT BLOB)"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
    }
    // Describes the site as text lines: first the column definitions of the whole database in a
    // fixed order, then the rows of the three tables. A changed type, key, column or value makes
    // the two lists differ.
    auto snapshot = [&] {
        QStringList lines;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                           "COLUMN_KEY FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = "
                           "DATABASE() ORDER BY 1, ORDINAL_POSITION"));
        while (q.next())
            lines << QStringList{q.value(0).toString(), q.value(1).toString(),
                                 q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).toString()}
                         .join('|');
        for (const char* t : {"VQ_APPLI", "FO_DEBIT_PERM", "RQ_FIC"}) {
            QSqlQuery rows(db);
            EXPECT_TRUE(rows.exec(QString("SELECT * FROM %1 ORDER BY 1, 2").arg(t)));
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i)
                    values << rows.value(i).toString();
                // The table's name leads each line, so equal values in two tables cannot be
                // mistaken for each other.
                lines << QString(t) + ':' + values.join('|');
            }
        }
        return lines;
    };
    const QStringList before = snapshot();
    // For this provider Data Source is the database and Location the host, the reverse of the
    // PostgreSQL strings in this suite.
    const QString cnx = QString("-CNX=Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                            .arg(site.database, site.host)
                            .arg(site.port);
    const ProcessRun r = run({cnx, "-UTILISATEUR=" + site.user}, site.password);
    EXPECT_EQ(r.exitCode, 7) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ne prennent pas en charge une base MariaDB / MySQL"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Types de base de données pris en charge : SQLite, PostgreSQL"));
    EXPECT_TRUE(r.err.contains("Aucune modification n'a été faite."));
    // The refusal comes before detection, so neither of the site's two products may be listed.
    EXPECT_FALSE(r.out.contains("Application détectée"));
    EXPECT_EQ(snapshot(), before);
    db.close();
    // Assigning an empty handle lets go of the connection. The variable is still in scope here,
    // and removeDatabase would otherwise find it in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("mysite");
}

namespace {
// Runs a tool on a file of SQL, as the README's examples do; true when it ended with 0.
bool loadScript(const QString& tool, const QStringList& args, const QString& file,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Feeds the file to the tool as a shell's < redirection would.
    p.setStandardInputFile(file);
    p.start(tool, args);
    if (!p.waitForFinished(120000))
        return false;
    // Reports the tool's error text as a test failure; the return value then lets the caller stop
    // with ASSERT.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QString kCemeterySql = QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/");

// psql takes its connection from these variables, so callers pass no host, user or password as
// arguments and no prompt can block the test.
QProcessEnvironment pgEnv(const kalmora::test::ServerSettings& s, const QString& user,
                          const QString& password) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", s.host);
    env.insert("PGPORT", QString::number(s.port));
    env.insert("PGUSER", user);
    env.insert("PGPASSWORD", password);
    env.insert("PGDATABASE", s.database);
    return env;
}

QString pgCnx(const kalmora::test::ServerSettings& s) {
    return QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(s.host, s.database)
        .arg(s.port);
}

// Every table's name and rows, in one list.
QStringList pgContent(QSqlDatabase& db) {
    QStringList lines;
    QSqlQuery tables(db);
    EXPECT_TRUE(tables.exec("SELECT table_name FROM information_schema.tables WHERE "
                            "table_schema = 'public' ORDER BY 1"));
    while (tables.next()) {
        const QString t = tables.value(0).toString();
        // The name is kept even for an empty table, so a table added or dropped during a run shows
        // up as well.
        lines << t;
        QSqlQuery rows(db);
        EXPECT_TRUE(rows.exec(QString("SELECT * FROM \"%1\"").arg(t)));
        QStringList values;
        while (rows.next())
            for (int i = 0; i < rows.record().count(); ++i)
                values << rows.value(i).toString();
        // A SELECT without ORDER BY may return rows in any order. Sorting the values of the whole
        // table makes two readings comparable.
        values.sort();
        lines << values.join('|');
    }
    return lines;
}
} // namespace

// A script-only run writes the scripts of every step and leaves the site as it was: no row of
// its own, no copy of the database.
TEST_F(DbupgradeProcess, ScriptOnlyLeavesTheCemeteryAsItWas) {
    const QString db = dir.path() + "/cimetiere.db";
    ASSERT_TRUE(loadScript("sqlite3", {db}, kCemeterySql + "cim_base_sqlite.sql"));
    {
        QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "cim");
        s.setDatabaseName(db);
        ASSERT_TRUE(s.open());
        QSqlQuery q(s);
        // The base script is completed with a user row whose code is the name given to
        // -UTILISATEUR below.
        ASSERT_TRUE(q.exec("INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('ADMIN', "
                           "'Administrateur', 'Administrateur', '')"));
        s.close();
    }
    QSqlDatabase::removeDatabase("cim");
    // Taken after the user row is inserted, so any difference comes from the run.
    const QByteArray before = digest(db);
    const ProcessRun r =
        run({"-CNX=Provider=SQLite;Data Source=" + db, "-UTILISATEUR=ADMIN", "-SCRIPT=1"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(digest(db), before);
    EXPECT_FALSE(QDir(dir.path() + "/DatabaseBackup").exists());
    // An unchanged database could also mean that nothing happened; one of the step scripts on disk
    // shows that the run did its work.
    EXPECT_TRUE(QFile::exists(dir.path() + "/dbupgrade_SQL_Script/Kalmora_32.sql"));

    // Placed after the SQLite half, so that half runs whether or not a server is available.
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbupscript");
    ASSERT_TRUE(loadScript("psql", {"-q", "-v", "ON_ERROR_STOP=1"},
                           kCemeterySql + "cim_base_postgres.sql",
                           pgEnv(site, site.user, site.password)));
    {
        QSqlDatabase s = kalmora::test::siteDatabase("QPSQL", site, "pgcim");
        ASSERT_TRUE(s.open()) << s.lastError().text().toStdString();
        QSqlQuery q(s);
        // The login is stored in capitals here, while the command line passes it as it is.
        ASSERT_TRUE(q.exec(QString("INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES "
                                   "('%1', 'Administrateur', 'Administrateur', '')")
                               .arg(site.user.toUpper())));
        const QStringList content = pgContent(s);
        const ProcessRun p =
            run({pgCnx(site), "-UTILISATEUR=" + site.user, "-SCHEMA=public", "-SCRIPT=1"},
                site.password);
        EXPECT_EQ(p.exitCode, 0) << p.out.toStdString() << p.err.toStdString();
        // A server offers no single file to hash, so the comparison is on table names and values.
        EXPECT_EQ(pgContent(s), content);
        s.close();
    }
    QSqlDatabase::removeDatabase("pgcim");
}

// Tables a superuser made for the login cannot be read by it: said with the table and its
// owner, not as a database without products.
TEST_F(DbupgradeProcess, PostgresqlTablesTheLoginCannotReadAreNamed) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto site = kalmora::test::createPostgresDatabase(pg, "dbupread");
    // Roles belong to the whole server and not to one database, so the process number keeps two
    // test runs on one server from colliding.
    const QString role = "dbup_lecteur_" + QString::number(QCoreApplication::applicationPid());
    {
        QSqlDatabase s = kalmora::test::siteDatabase("QPSQL", site, "pgread");
        ASSERT_TRUE(s.open()) << s.lastError().text().toStdString();
        // The role must exist before the database can be given to it. Owning the database does not
        // give the right to read tables that another user creates in it, which is the situation
        // tested.
        for (const QString& sql :
             {QString("CREATE ROLE %1 LOGIN PASSWORD 'lecteur-mdp'").arg(role),
              QString("ALTER DATABASE %1 OWNER TO %2").arg(site.database, role)}) {
            QSqlQuery q(s);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        s.close();
    }
    QSqlDatabase::removeDatabase("pgread");
    // Loaded as the site's own user, who therefore owns the tables.
    ASSERT_TRUE(loadScript("psql", {"-q", "-v", "ON_ERROR_STOP=1"},
                           kCemeterySql + "cim_base_postgres.sql",
                           pgEnv(site, site.user, site.password)));
    const QStringList args = {pgCnx(site), "-UTILISATEUR=" + role, "-SCHEMA=public"};
    const ProcessRun r = run(args, "lecteur-mdp");
    // The login connects without trouble, yet the run ends with 3 and not with the 4 of an empty
    // base, since the products are there but cannot be read.
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("L'utilisateur " + role +
                               " ne peut pas lire la table public.appli "
                               "(propriétaire : " +
                               site.user + ")"))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Aucune application")) << r.out.toStdString();
    // Run as the login, the same script makes a site it updates.
    {
        QSqlDatabase s = kalmora::test::siteDatabase("QPSQL", site, "pgread2");
        ASSERT_TRUE(s.open());
        QSqlQuery q(s);
        // Removes the tables owned by the other user, then makes a schema that belongs to the
        // role, so the role can create its own tables there.
        EXPECT_TRUE(q.exec("DROP SCHEMA public CASCADE"));
        EXPECT_TRUE(q.exec("CREATE SCHEMA public AUTHORIZATION " + role));
        s.close();
    }
    QSqlDatabase::removeDatabase("pgread2");
    ASSERT_TRUE(loadScript("psql", {"-q", "-v", "ON_ERROR_STOP=1"},
                           kCemeterySql + "cim_base_postgres.sql",
                           pgEnv(site, role, "lecteur-mdp")));
    // Same arguments as the refused run; the one difference is who owns the tables, and the
    // product is now detected.
    const ProcessRun detected = run(args, "lecteur-mdp");
    EXPECT_TRUE(detected.out.contains("Application détectée : Kalmora (CIM) : version 20"))
        << detected.out.toStdString() << detected.err.toStdString();
    {
        QSqlDatabase s = kalmora::test::siteDatabase("QPSQL", site, "pgread3");
        ASSERT_TRUE(s.open());
        QSqlQuery q(s);
        // The order is imposed by PostgreSQL, which refuses to drop a role that still owns
        // something: the database goes back to its user, the schema and its tables go, DROP OWNED
        // clears what is left in this database, and the role comes last.
        q.exec(QString("ALTER DATABASE %1 OWNER TO %2").arg(site.database, site.user));
        q.exec("DROP SCHEMA public CASCADE");
        q.exec("DROP OWNED BY " + role);
        q.exec("DROP ROLE " + role);
        s.close();
    }
    QSqlDatabase::removeDatabase("pgread3");
}
