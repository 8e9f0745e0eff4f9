// The map parameter string, the drawing-tool configuration and the project file conversion.
#include "MapsyncFixture.h"
#include "UMapsync.h"
#include "UMapsyncLog.h"
#include "UMapsyncRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace mapsync;
using namespace mapsync::test;

// Each row runs through parseParameterString and connectionSettings, and all four result fields
// are compared, so an empty string in the table requires that field to stay empty.
TEST(ParameterString, CasesOfTheCommandLine) {
    // Only text is input; the other strings are expected results. In "login apart" the User ID and
    // Password entries holding %NAME% and %PWD% vanish from the connection string and the login
    // comes back in its own fields. Its password arrives as a, because the unquoted ; in a;b ends
    // the item. A schema gains a trailing dot, so CIM becomes CIM., and item names match in any
    // case.
    const struct {
        const char* name;
        const char* text;
        const char* connection;
        const char* user;
        const char* password;
        const char* schema;
    } cases[] = {
        {"escapes",
         "ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%/d.db;ZAZ_DSN_USER=u",
         "Provider=SQLite;Data Source=/d.db", "u", "", ""},
        {"login apart",
         "ZAZ_DSN_DataSource=Provider%EGAL%PostgreSQL%PV%User "
         "ID%EGAL%%NAME%%PV%Password%EGAL%%PWD%;"
         "ZAZ_DSN_USER=gestion;ZAZ_DSN_PWD=a;b",
         "Provider=PostgreSQL", "gestion", "a", ""},
        {"lower-case escapes stay", "ZAZ_DSN_DataSource=Provider%egal%X%pv%", "Provider%egal%X%pv%",
         "", "", ""},
        {"schema", "ZAZ_DSN_DataSource=P;ZAZ_BDD_SCHEMA=CIM", "P", "", "", "CIM."},
        {"schema with a second = dropped", "ZAZ_DSN_DataSource=P;ZAZ_BDD_SCHEMA=CIM=X", "P", "", "",
         ""},
        {"later item wins, empty removes",
         "ZAZ_DSN_DataSource=A;zaz_dsn_datasource=B;ZAZ_DSN_USER=u;ZAZ_DSN_USER=", "B", "", "", ""},
        {"quoted item keeps its ;", "\"ZAZ_DSN_DataSource=A;B\";ZAZ_DSN_USER=u", "A;B", "u", "",
         ""},
        {"placeholder inside a value",
         "ZAZ_DSN_DataSource=Data Source%EGAL%srv_%NAME%;ZAZ_DSN_USER=x", "Data Source=srv_x", "x",
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the fallback password. It is empty here, so a password in the
        // result can only come from the parameter string.
        const TConnectionSettings s =
            connectionSettings(parseParameterString(QString::fromLatin1(c.text)), {});
        EXPECT_EQ(s.connectionString, QString::fromLatin1(c.connection));
        EXPECT_EQ(s.user, QString::fromLatin1(c.user));
        EXPECT_EQ(s.password, QString::fromLatin1(c.password));
        EXPECT_EQ(s.schema, QString::fromLatin1(c.schema));
    }
    // the password may come from the environment; the command line wins
    const auto d = parseParameterString("ZAZ_DSN_DataSource=P;ZAZ_DSN_PWD=cli");
    EXPECT_EQ(connectionSettings(d, "env").password, "cli");
    EXPECT_EQ(connectionSettings(parseParameterString("ZAZ_DSN_DataSource=P"), "env").password,
              "env");
    // commaText quotes an item that holds a space or a comma, so B=x y and C=a,b are wrapped while
    // A=1 stays bare.
    EXPECT_EQ(parseParameterString("A=1;B=x y;C=a,b").commaText(), "A=1,\"B=x y\",\"C=a,b\"");
    // The form accepted here is the one connectionSettings yields, with its closing dot. A
    // semicolon is refused, and so is a further dot inside the name, as in a.b.
    EXPECT_TRUE(Mapsync::isPlainSchema("CIM_2."));
    EXPECT_FALSE(Mapsync::isPlainSchema("CIM;DROP"));
    EXPECT_FALSE(Mapsync::isPlainSchema("a.b."));
}

namespace {

// Every test gets its own temporary application folder, and json is the path at which the worker
// looks for its configuration below appFolder.
class AppConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without a
        // usable folder.
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(tmp.path() + "/ParamCarto");
        worker.appFolder = tmp.path();
        json = tmp.path() + "/ParamCarto/appconfig.json";
    }
    // WriteOnly truncates, so the new text replaces the old content whole. The QFile closes at the
    // end of the call, which puts the bytes on disk before the worker reads them.
    void write(const QByteArray& text) {
        QFile f(json);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    // Reads the file afresh and keeps the array order, so a comparison also checks where tools
    // were added. Text that does not parse, or has no tools array, gives an empty list.
    QStringList toolNames() {
        QStringList n;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(readAll(json)).object()["tools"].toArray())
            n << v.toObject()["name"].toString();
        return n;
    }
    // Declared first and so destroyed last: the folder is deleted only after the worker is gone.
    QTemporaryDir tmp;
    Mapsync worker;
    QString json;
};

} // namespace

TEST_F(AppConfig, MissingToolsAreAppendedAndTheFileReplacedWithItsBackupKept) {
    // A missing configuration still counts as success, so callers cannot tell from OK that a file
    // exists.
    EXPECT_EQ(worker.majAppConfigFile(), "OK"); // no file: nothing made
    EXPECT_FALSE(QFileInfo::exists(json));

    // One of the three required tools is present, next to a tool the worker does not require. The
    // accented label and the extra key x must survive the rewrite.
    const QByteArray before =
        "{\"tools\":[{\"name\":\"emplacement_rectangulaire\",\"label\":\"Tombe é\",\"x\":1},"
        "{\"name\":\"POLYLINE\"}]}";
    write(before);
    write(before);
    // A leftover temporary file must neither block the replacement nor leak into the result, and
    // it must be gone afterwards.
    QFile stale(tmp.path() + "/ParamCarto/appconfig_temp.json");
    stale.open(QIODevice::WriteOnly);
    stale.write("stale");
    stale.close();
    EXPECT_EQ(worker.majAppConfigFile(), "OK");
    // Existing entries keep their places and the two missing tools follow at the end, in this
    // fixed order.
    EXPECT_EQ(toolNames(),
              QStringList({"emplacement_rectangulaire", "POLYLINE",
                           "emplacement_rectangulaire_zone", "emplacement_polygone_zone"}));
    // The backup is compared byte for byte, so it has to be the user's file itself and not a
    // reformatted copy.
    EXPECT_EQ(readAll(tmp.path() + "/ParamCarto/appconfig.old"), before);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/ParamCarto/appconfig_temp.json"));
    const QByteArray after = readAll(json);
    if (qEnvironmentVariableIsSet("MAPSYNC_UPDATE_GOLDEN"))
        QFile::copy(json, KALMORA_SOURCE_DIR "/mapsync/tests/golden/appconfig.json");
    EXPECT_EQ(after, readAll(KALMORA_SOURCE_DIR "/mapsync/tests/golden/appconfig.json"));
    // The accent is written as a six-character JSON escape, which keeps the file plain ASCII and
    // readable alike in UTF-8 and in code page 1252.
    EXPECT_TRUE(after.contains("\"Tombe \\u00e9\""));
    // The cast matters where char is signed: a byte such as 0xC3 would be -61 there and would pass
    // a plain comparison with 0x80.
    for (char c : after)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);

    // all three present now: nothing written, the backup not touched
    QFile::remove(tmp.path() + "/ParamCarto/appconfig.old");
    EXPECT_EQ(worker.majAppConfigFile(), "OK");
    EXPECT_EQ(readAll(json), after);
    // The backup was removed just before this run, so its return would reveal a needless rewrite
    // even if the content came out the same.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/ParamCarto/appconfig.old"));
}

TEST_F(AppConfig, AFileThatIsNoToolConfigurationIsLeftAlone) {
    // Three kinds of refusal: a trailing comma that makes the JSON invalid, a valid object without
    // tools, and a tools array whose entry is not an object.
    for (const QByteArray& text : {QByteArray("{\"tools\":[{\"name\":\"a\"},]}"),
                                   QByteArray("{\"outils\":[]}"), QByteArray("{\"tools\":[1]}")}) {
        write(text);
        const QString r = worker.majAppConfigFile();
        EXPECT_TRUE(r.startsWith("Le fichier ")) << r.toStdString();
        EXPECT_EQ(readAll(json), text);
        // The refusal has to come before the backup step, since no .old file may appear for any of
        // the three texts.
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/ParamCarto/appconfig.old"));
    }
}

TEST(ProjectFile, ConvertedToCodePage1252OnlyWhenItIsUtf8) {
    QTemporaryDir tmp;
    Mapsync w;
    w.pathTTKGP = tmp.path() + "/p.ttkgp";
    // Opened without the Text flag, so the bytes, line ends included, reach the disk exactly as
    // given.
    const auto put = [&](const QByteArray& b) {
        QFile f(w.pathTTKGP);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    // The byte order mark is dropped, C3 A8 becomes E8 and E2 82 AC becomes 80, the euro sign in
    // 1252. E4 B8 80 is a character that 1252 lacks, so it turns into a question mark.
    put("\xEF\xBB\xBF[KALMORA]\r\nALIAS=Cimeti\xC3\xA8re \xE2\x82\xAC \xE4\xB8\x80\r\n");
    w.convertTTKGPToAnsi();
    EXPECT_EQ(readAll(w.pathTTKGP), QByteArray("[KALMORA]\r\nALIAS=Cimeti\xE8re \x80 ?\r\n"));
    // already in 1252: decoding it as UTF-8 would spoil its accents
    w.convertTTKGPToAnsi();
    // The first result is the input of the second call. Its lone E8 followed by r is not valid
    // UTF-8, and every byte must stay.
    EXPECT_EQ(readAll(w.pathTTKGP), QByteArray("[KALMORA]\r\nALIAS=Cimeti\xE8re \x80 ?\r\n"));
}

TEST(Log, LinesAreStampedInCodePage1252WithoutPasswords) {
    QTemporaryDir tmp;
    // The log is opened by bare name in the current directory, so the test moves there to find it
    // and to leave no file elsewhere.
    ScopedCurrentDir cd(tmp.path());
    // Registered secrets outlive a single call, so the list is cleared before and after to keep
    // tests independent of their order.
    clearSecrets();
    addSecret("m0t-de-passe");
    // Two ways of masking meet in one line: abc is known only by the Password= before it, while
    // m0t-de-passe is masked because it was registered.
    writeLog("<Mapsync>Password=abc;User ID=u é m0t-de-passe");
    const QByteArray line = readAll(tmp.path() + "/ZAZLogMapsync.log");
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - \\d{3} <Mapsync>")
            .match(QString::fromLatin1(line))
            .hasMatch());
    EXPECT_TRUE(line.endsWith("User ID=u \xE9 ***\r\n")) << line.toStdString();
    EXPECT_FALSE(line.contains("abc"));
    clearSecrets();
}

// A password inside the connection template is masked where it stands, in its escaped form;
// the log is its owner's alone, even when an earlier run left it readable by others.
TEST(Log, TemplatePasswordsAreMaskedAndTheFileIsOwnerOnly) {
    QTemporaryDir tmp;
    ScopedCurrentDir cd(tmp.path());
    // With no secret registered, the masking below has to rest on the Password%EGAL% marker alone.
    clearSecrets();
    const QString path = tmp.path() + "/ZAZLogMapsync.log";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    writeLog("<Mapsync>DSN Data Source=Provider%EGAL%SQLite%PV%Password%EGAL%tmpl-s3cret%PV%"
             "Data Source%EGAL%base.db");
    const QByteArray line = readAll(path);
    EXPECT_FALSE(line.contains("tmpl-s3cret")) << line.toStdString();
    // The mask ends at the next %PV%, so the entries after the password stay legible in the log.
    EXPECT_TRUE(line.endsWith("Password%EGAL%***%PV%Data Source%EGAL%base.db\r\n"));
    // Qt may also report the rights of the current user in the User flags. They are stripped so
    // that only owner, group and others are compared.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // Removing the file tests the other path: a newly created log must be restricted too, not just
    // an existing one.
    QFile::remove(path);
    writeLog("nouveau");
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST(CommandLine, ParameterAndPasswordFile) {
    // The first argument is the program name and never becomes the parameter. The password file
    // option may start with - or /, in any letter case, before or after the parameter, and its
    // value may hold a space.
    const struct {
        QStringList args;
        const char *parameter, *file;
    } cases[] = {
        {{"mapsync"}, "", ""},
        {{"mapsync", "ZAZ_DSN_USER=u"}, "ZAZ_DSN_USER=u", ""},
        {{"mapsync", "-MOTDEPASSE_FICHIER=/run/pw", "ZAZ_DSN_USER=u"}, "ZAZ_DSN_USER=u", "/run/pw"},
        {{"mapsync", "ZAZ_DSN_USER=u", "/motdepasse_fichier=p w"}, "ZAZ_DSN_USER=u", "p w"},
    };
    for (const auto& c : cases) {
        const TCommandLine l = readCommandLine(c.args);
        EXPECT_EQ(l.parameter, c.parameter) << c.args.join(' ').toStdString();
        EXPECT_EQ(l.passwordFile, c.file) << c.args.join(' ').toStdString();
    }
}
