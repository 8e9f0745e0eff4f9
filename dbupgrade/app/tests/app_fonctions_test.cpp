/*
 * Checks the helper functions, the files they write, the reading of the command line and the
 * catalogue of products. The cFonctions tests work on texts or in a temporary folder. The
 * Catalogue tests follow an argument from TCommandLine through ApplyCommandLine into the options
 * and version requests, then see how those requests set a product's target. The declared products
 * are shared by the whole process, while each test makes its own TApplications.
 */
#include "UApplications.h"
#include "UCatalogue.h"
#include "UFonctions.h"
#include "UMajRegistry.h"
#include "UOptions.h"
#include "URangeProducts.h"
#include "URunConnexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dbupgrade::cFonctions;

// Zero may be written with a comma or a point, and an empty text or a lone separator counts as
// zero too; "00" does not.
TEST(cFonctions, ZeroTexts) {
    for (const char* t : {"", "0", "0,00", "0.0", ",", "0,0,0"})
        EXPECT_TRUE(cFonctions::IsZeroText(t)) << t;
    for (const char* t : {"00", "0,5", "1", "0.1", "a"})
        EXPECT_FALSE(cFonctions::IsZeroText(t)) << t;
}

// Failures differ by function: an impossible date such as 30 February comes back invalid, whereas
// DateTimeFromText throws on text that is no date.
TEST(cFonctions, DatesAndItems) {
    EXPECT_FALSE(cFonctions::DateFromYyyymmdd("20230230").isValid());
    EXPECT_EQ(cFonctions::DateFromYyyymmdd("2023-02-03"), QDate(2023, 2, 3));
    EXPECT_EQ(cFonctions::DateTimeFromText("20230203", "1405"),
              QDateTime(QDate(2023, 2, 3), QTime(14, 5)));
    EXPECT_THROW(cFonctions::DateTimeFromText("2023xx03", ""), std::invalid_argument);
    // Items count from 1. Past the last one the result is empty, but index 0 throws. The delimiter
    // may be several characters long.
    EXPECT_EQ(cFonctions::GetDelimitedItem("a;b;c", 2, ";"), "b");
    EXPECT_EQ(cFonctions::GetDelimitedItem("a;b;c", 4, ";"), "");
    EXPECT_EQ(cFonctions::GetDelimitedItem("a@#@b", 2, "@#@"), "b");
    EXPECT_THROW(cFonctions::GetDelimitedItem("a", 0, ";"), std::out_of_range);
    EXPECT_EQ(cFonctions::RemoveAccentsUpper("Élève"), "ELEVE");
    // Only the lower-case accents go here, so the capital É stays.
    EXPECT_EQ(cFonctions::RemoveAccentsLower("Élève"), "Éleve");
}

TEST(cFonctions, FilesTracesAndScripts) {
    QTemporaryDir dir;
    cFonctions f(dir.path() + "/dbupgrade");
    EXPECT_EQ(f.LogFile, dir.path() + "/dbupgrade.log");
    EXPECT_EQ(f.ErrorFile, dir.path() + "/Moucharddbupgrade.txt");
    f.Indent();
    f.Unindent();
    // Two spaces are less than one step of three, and Unindent then stops at an empty indentation.
    f.Indentation = "  ";
    f.Unindent();
    EXPECT_EQ(f.Indentation, "");
    // Tracing is switched by the trace file itself: with no file there, InitTrace returns false.
    EXPECT_FALSE(f.InitTrace());
    f.Trace("rien");
    EXPECT_FALSE(QFile::exists(f.TraceFile)); // tracing off writes nothing
    // An empty file is enough to ask for a trace; the temporary QFile closes it at the end of the
    // statement.
    QFile(f.TraceFile).open(QIODevice::WriteOnly);
    EXPECT_TRUE(f.InitTrace());
    EXPECT_FALSE(QFile::exists(f.TraceFile)); // deleted: every traced run starts afresh
    f.Indent();
    f.Trace("message", "détail");
    QFile trc(f.TraceFile);
    ASSERT_TRUE(trc.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = trc.readAll().split('\n');
    EXPECT_TRUE(lines[0].endsWith(" -    message\r")) << lines[0].toStdString();
    // The detail line is padded to fall under the message: 24 characters for the stamp and its
    // separator, plus one indent of 3. The é is the single byte E9, and the \r is left by
    // splitting CRLF lines at \n.
    EXPECT_EQ(lines[1], QByteArray(24 + 3, ' ') + "d\xE9tail\r");

    f.WriteLog("premier");
    f.WriteLog("second", "d1", "");
    QFile log(f.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> l = log.readAll().split('\n');
    ASSERT_GE(l.size(), 7);
    EXPECT_EQ(l[1], "premier\r");
    EXPECT_EQ(l[2], "\r");
    EXPECT_EQ(l[3], "\r"); // two empty lines before an entry in an existing file
    EXPECT_EQ(l[5], "second\r");
    EXPECT_EQ(l[6], "d1\r");
    // A report: each of its lines on a line of the file, a line break inside one kept escaped.
    f.WriteLogLines("Rapport", {"[OK] A", "   nom\r\nforgé"});
    // The same open file is read again from its start. The report's title is at 10 because 7 and 8
    // are empty and 9 is the stamp; the empty second detail above therefore wrote no line.
    ASSERT_TRUE(log.seek(0));
    const QList<QByteArray> r = log.readAll().split('\n');
    ASSERT_GE(r.size(), 13);
    EXPECT_EQ(r[10], "Rapport\r");
    EXPECT_EQ(r[11], "[OK] A\r");
    EXPECT_EQ(r[12], "   nom\\r\\nforg\xE9\r");

    const QString script = dir.path() + "/s.sql";
    cFonctions::AppendScriptLine(script, "CREATE TABLE A (X INTEGER)");
    cFonctions::AppendScriptLine(script, "commit");
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    // Each statement gets its semicolon, with an empty line between the two and none after the
    // last.
    EXPECT_EQ(s.readAll(), "CREATE TABLE A (X INTEGER);\r\n\r\ncommit;\r\n");

    // A missing folder is not created: the write throws.
    EXPECT_THROW(cFonctions::WriteStamped(dir.path() + "/absent/x.log", "m", "", ""),
                 dbupgrade::EInOutError);
}

TEST(cFonctions, TracesAndScriptsAreReadableByTheirOwnerOnly) {
    QTemporaryDir dir;
    cFonctions f(dir.path() + "/dbupgrade");
    const QString script = dir.path() + "/s.sql";
    // These files can hold the values of a statement, here a password, hence the rights checked
    // below.
    f.LogError("INSERT INTO VQ_UTILIS (CODE, PASSWORD) VALUES (:p0, :p1)", "p1 = secret");
    f.WriteSqlTrace("SELECT 1", "", "");
    cFonctions::AppendScriptLine(script, "commit");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt can report the current user's rights next to the owner's, so the user bits are masked
    // out. What is left must be exactly read and write for the owner, with nothing for group or
    // others.
    for (const QString& file : {f.ErrorFile, f.SqlTraceFile, script})
        EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  ownerOnly)
            << file.toStdString();
}

TEST(cFonctions, PhoneticKeyThroughTheLibraryBesideTheProgram) {
    QTemporaryDir dir;
    cFonctions f(dir.path() + "/dbupgrade");
    EXPECT_EQ(f.PhoneticKey("Dupont"), ""); // no library: an empty key
    // The library is copied while f already exists: an earlier failed lookup must not be
    // remembered, since the same object has to find it now.
    ASSERT_TRUE(QFile::copy(KALMORA_BIN_DIR "/soundkey32.so", dir.path() + "/soundkey32.so"));
    const QString key = f.PhoneticKey("Dupont");
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(f.PhoneticKey("DUPONT"), key);
    // A long name must still give a key that is not null.
    EXPECT_FALSE(f.PhoneticKey(QString(400, u'a')).isNull());
}

TEST(Catalogue, CommandLine) {
    dbupgrade::TApplications apps;
    dbupgrade::TOptions options;
    dbupgrade::TUnattendedOptions u;
    // Set for this test and removed right after use, because the environment is shared with the
    // tests that follow.
    qputenv("DBUPGRADE_PASSWORD", "secret");
    // Names are accepted with "-", "/" or no prefix and in either case. The connection string
    // contains "=" itself, so the name ends at the first one.
    const dbupgrade::TCommandLine line({"/opt/kalmora/dbupgrade", "cim=37", "-CIM=37", "/script=1",
                                        "-TEST=1", "-CNX=Provider=SQLite;Data Source=/Tmp/A.db",
                                        "-UTILISATEUR=Agent"});
    dbupgrade::ApplyCommandLine(line, apps, options, &u);
    qunsetenv("DBUPGRADE_PASSWORD");
    EXPECT_TRUE(options.ScriptOnly);
    EXPECT_TRUE(options.TestMode);
    // The switches ask no version.
    EXPECT_EQ(apps.CommandLineRequests,
              QList<dbupgrade::TCommandLine::TVersionRequest>({{"CIM", "37"}, {"CIM", "37"}}));
    EXPECT_EQ(apps.CommandLineVersion("cim"), "37");
    // The program's path is no option, and the line asks for no window.
    EXPECT_TRUE(line.UnknownOptions.isEmpty());
    EXPECT_TRUE(line.WithoutWindow);
    EXPECT_EQ(u.ConnectionString, "Provider=SQLite;Data Source=/Tmp/A.db"); // case kept
    EXPECT_EQ(u.User, "Agent");
    EXPECT_EQ(u.Password, "secret");
    EXPECT_TRUE(u.Given());
}

// The options without "=" are named for the usage message, the program's path never; an empty
// -CNX= still asks for no window but gives no connection.
TEST(Catalogue, CommandLineUnknownOptionsAndEmptyConnection) {
    const dbupgrade::TCommandLine line({"/opt/kalmora/dbupgrade", "--bogus", "-CNX=", "/x", "a"});
    // An argument without "=" is reported when it starts with "-" or "/"; the bare "a" is not.
    EXPECT_EQ(line.UnknownOptions, QStringList({"--bogus", "/x"}));
    EXPECT_TRUE(line.WithoutWindow);
    EXPECT_FALSE(line.Unattended());
    EXPECT_TRUE(line.Items.isEmpty());
    const dbupgrade::TCommandLine window({"/opt/kalmora/dbupgrade", "-UTILISATEUR=ADMIN", "ec=40"});
    EXPECT_FALSE(window.WithoutWindow);
    // Stops the test before the element access below if the list is empty.
    ASSERT_EQ(window.VersionRequests().size(), 1);
    EXPECT_EQ(window.VersionRequests()[0].Code, "EC");
    EXPECT_EQ(window.VersionFor("Ec"), "40");
    // Qt's -style= and -stylesheet= are the toolkit's, not products asked for.
    const dbupgrade::TCommandLine styled({"dbupgrade", "-style=fusion", "-stylesheet=a.qss", "cim=30"});
    EXPECT_TRUE(styled.UnknownOptions.isEmpty());
    EXPECT_EQ(styled.Items, QStringList({"CIM=30"}));
}

// The password file wins over the environment; a file that cannot be read is an error of the
// run, never an empty password taken silently.
TEST(Catalogue, PasswordFromAFileGivenByName) {
    QTemporaryDir dir;
    QFile f(dir.filePath("mdp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line ends at \r\n, neither of which belongs to the password. The accent is read as
    // UTF-8, and the semicolon and quote are kept as they are.
    f.write("s3cr\xc3\xa9t;\"x\r\nsecond line\n");
    f.close();
    qputenv("DBUPGRADE_PASSWORD", "from-env");
    dbupgrade::TApplications apps;
    dbupgrade::TOptions options;
    dbupgrade::TUnattendedOptions u;
    dbupgrade::ApplyCommandLine(dbupgrade::TCommandLine({"dbupgrade", "-CONNEXION=Mairie",
                                                         "-MOTDEPASSE_FICHIER=" + f.fileName()}),
                                apps, options, &u);
    EXPECT_EQ(u.Password, QString::fromUtf8("s3cr\xc3\xa9t;\"x"));
    EXPECT_TRUE(u.PasswordError.isEmpty());
    EXPECT_TRUE(apps.CommandLineRequests.isEmpty());

    // The variable is still set here, so the last check proves that an unreadable file does not
    // fall back to it.
    dbupgrade::TUnattendedOptions missing;
    dbupgrade::ApplyCommandLine(
        dbupgrade::TCommandLine(
            {"dbupgrade", "-CONNEXION=Mairie", "/motdepasse_fichier=" + dir.filePath("absent")}),
        apps, options, &missing);
    qunsetenv("DBUPGRADE_PASSWORD");
    EXPECT_TRUE(missing.PasswordError.startsWith("Le fichier du mot de passe \"" +
                                                 dir.filePath("absent") + "\" ne peut pas"))
        << missing.PasswordError.toStdString();
    EXPECT_NE(missing.Password, "from-env");
}

// TEST is both a switch and a product code, and the value decides: TEST=1 turns the test mode on,
// TEST=03 asks for version 03 of the product.
TEST(Catalogue, TargetForTheTestProductIsNotTheTestSwitch) {
    dbupgrade::TApplications apps;
    dbupgrade::TOptions options;
    dbupgrade::DeclareRangeProducts();
    dbupgrade::RegisterApplications(apps, true, dbupgrade::TRunConnexion());
    dbupgrade::ApplyCommandLine(dbupgrade::TCommandLine({"-TEST=1", "TEST=03"}), apps, options);
    EXPECT_TRUE(options.TestMode);
    EXPECT_TRUE(dbupgrade::TCommandLine::IsSwitch("TEST=1"));
    EXPECT_FALSE(dbupgrade::TCommandLine::IsSwitch("TEST=03"));
    // The site is at 02 and the product is registered with target 04, so the 03 found below comes
    // from the command line.
    apps.SetApplication("TEST", "01.00.00", "02");
    EXPECT_EQ(apps.FindByCode("TEST")->TargetDbVersion, "03");
}

TEST(Catalogue, RegistrationOrderAndTestProduct) {
    dbupgrade::TApplications normal;
    dbupgrade::DeclareRangeProducts();
    dbupgrade::RegisterApplications(normal, false, dbupgrade::TRunConnexion());
    // Every declared product but the test product, in the order of the range.
    const int declared = int(dbupgrade::DeclaredProducts().size());
    ASSERT_EQ(normal.Count(), declared - 1);
    EXPECT_EQ(normal.Items.front()->Code, "RQ");
    EXPECT_EQ(normal.Items.back()->Code, "QNT");
    for (int i = 0; i + 1 < normal.Count(); ++i)
        if (normal.Items[i]->Code == "CIM")
            EXPECT_EQ(normal.Items[i + 1]->Code, "KMB");
    const auto* cim = normal.FindByCode("CIM");
    ASSERT_NE(cim, nullptr);
    EXPECT_EQ(cim->Name, "Kalmora");
    EXPECT_EQ(cim->MinDbVersion, "20");
    EXPECT_EQ(cim->ProgramVersion, "04.04.00");
    EXPECT_EQ(cim->TargetDbVersion, "38");
    EXPECT_EQ(normal.FindByCode("QNT")->TargetDbVersion, "05");
    ASSERT_EQ(normal.FindByCode("EC")->DependentApps.size(), 1u);
    dbupgrade::TApplications test;
    // Registers again from the same declarations. In test mode the test product comes first, and
    // QNT's target is 09 instead of 05.
    dbupgrade::RegisterApplications(test, true, dbupgrade::TRunConnexion());
    ASSERT_EQ(test.Count(), declared);
    EXPECT_EQ(test.Items.front()->Code, "TEST");
    EXPECT_EQ(test.Items.front()->TargetDbVersion, "04");
    EXPECT_EQ(test.FindByCode("QNT")->TargetDbVersion, "09");
}

TEST(Catalogue, CommandLineTargetAndDependentVersions) {
    dbupgrade::TApplications apps;
    dbupgrade::DeclareRangeProducts();
    dbupgrade::RegisterApplications(apps, false, dbupgrade::TRunConnexion());
    apps.CommandLineRequests = {{"CIM", "37"}, {"QNT", "06"}};
    // The request for 37 replaces the registered target of 38. The site is at 35, below 37, so the
    // product counts as older.
    apps.SetApplication("CIM", "04.03.00", "35");
    EXPECT_EQ(apps.FindByCode("CIM")->TargetDbVersion, "37");
    EXPECT_EQ(apps.FindByCode("CIM")->State, dbupgrade::StateAppOlder);
    apps.SetApplication("EC", "", "40");
    apps.SetApplication("RC", "", "20");
    apps.SetApplication("QNT", "", "04");
    // The versions found are set before the dependent products are adjusted. RC's declaration
    // raises QNT's target to 09, but the request for 06 is within reach and stays.
    apps.ModifyDependentApps(apps.FindByCode("EC")->DependentApps);
    apps.ModifyDependentApps(apps.FindByCode("RC")->DependentApps);
    EXPECT_EQ(apps.FindByCode("QNT")->ProgramVersion, "06.01.00");
    // The declared target reaches the version asked: the asked one is kept.
    EXPECT_EQ(apps.FindByCode("QNT")->TargetDbVersion, "06");
    // Without a request the declared target is taken; a version the site has reached holds it.
    apps.CommandLineRequests = {{"EC", "40"}};
    apps.SetApplication("QNT", "", "04");
    apps.ModifyDependentApps(apps.FindByCode("RC")->DependentApps);
    EXPECT_EQ(apps.FindByCode("QNT")->TargetDbVersion, "09");
    // Asked for 40 and already at 40: the target is held there and the product has nothing to
    // update.
    apps.SetApplication("EC", "", "40");
    EXPECT_TRUE(apps.FindByCode("EC")->TargetHeld);
    EXPECT_EQ(apps.FindByCode("EC")->TargetDbVersion, "40");
    EXPECT_EQ(apps.FindByCode("EC")->State, dbupgrade::StateAppOk);
    // A request below the site's version, 09 against 40, makes the product count as more recent.
    apps.CommandLineRequests = {{"EC", "09"}};
    apps.SetApplication("EC", "", "40");
    EXPECT_EQ(apps.FindByCode("EC")->State, dbupgrade::StateAppMoreRecent);
}
