/*
 * Checks how connection strings are read, masked, written and turned into a Qt driver, and how
 * named parameters are found in SQL text. The string tests take maskPasswords and
 * ConnectionString::parse together, since a password read by one must be hidden whole by the
 * other. The driver tests run resolveDriver against ODBC files that their fixture writes into a
 * temporary directory and points the environment to. No server is contacted: resolveDriver's
 * result is compared field by field, a refusal being an empty qtDriver with a text.
 */
#include "AdoConnectionString.h"
#include "AdoKinds.h"
#include "AdoOdbc.h"
#include "AdoParameters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

TEST(AdoConnectionString, ParsesItemsIgnoringCaseAndQuotePairs) {
    const auto cs = ConnectionString::parse(
        "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=\"\"CIM\"\";"
        "Data Source=srv; Extended Properties=\"PORT=5433;SSL=1\";Password=a=b");
    EXPECT_EQ(cs.value("provider"), "SQLOLEDB.1");
    EXPECT_EQ(cs.value("INITIAL CATALOG"), "CIM");
    EXPECT_EQ(cs.value("Data Source"), "srv");
    // Unlike the doubled quotes around CIM, these stay on the value; the semicolon between them
    // does not end the item, so PORT and SSL remain together.
    EXPECT_EQ(cs.value("Extended Properties"), "\"PORT=5433;SSL=1\"");
    // The first "=" parts the name from the value, and later ones belong to the value.
    EXPECT_EQ(cs.value("Password"), "a=b");
    // An absent item compares equal to an empty string, so value() alone does not tell it from an
    // empty one.
    EXPECT_EQ(cs.value("missing"), "");
}

TEST(AdoConnectionString, MasksEveryPassword) {
    const QString masked =
        maskPasswords("Provider=PGNP;Data Source=h;User ID=u;Password=s3cr3t;Pwd=other");
    EXPECT_FALSE(masked.contains("s3cr3t"));
    EXPECT_FALSE(masked.contains("other"));
    EXPECT_TRUE(masked.contains("Password=***"));
    EXPECT_TRUE(masked.contains("User ID=u"));
}

// Whatever a connection would take as the password never reaches a trace: every quoting form
// the parser reads is masked by that same parser, whole.
TEST(AdoConnectionString, MasksWhatTheParserReadsAsThePassword) {
    // Text after a closing quote still belongs to the value: "q"rest is masked up to the next
    // semicolon. An unquoted semicolon ends it, so s3cr;et leaves ";et", while an unclosed quote
    // takes the rest of the string with it. The word counts as the name of an item, not inside a
    // value such as the path c:\pwd\base.mdb, and an empty password is masked too.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Provider=OraOLEDB.Oracle;User ID=scott;Password=tiger;Data Source=ORCL",
         "Provider=OraOLEDB.Oracle;User ID=scott;Password=***;Data Source=ORCL"},
        {"DSN=base;UID=u;PWD=s3cr;et", "DSN=base;UID=u;PWD=***;et"},
        {"Password=\"q\"rest;Data Source=d", "Password=***;Data Source=d"},
        {"Password=\"\"rest;Data Source=d", "Password=***;Data Source=d"},
        {"Password=\"\"\"a;b\";Data Source=d", "Password=***;Data Source=d"},
        {"Password=\"open;User ID=u;Data Source=d", "Password=***"},
        {"Password='x;y';Pwd=z", "Password=***;Pwd=***"},
        {"Password='it''s;x';Data Source=d", "Password=***;Data Source=d"},
        {"PASSWORD=a;password=b;PassWord=c;pWd=d",
         "PASSWORD=***;password=***;PassWord=***;pWd=***"},
        {"pwd = abc", "pwd = ***"},
        {"User ID=u ; Password =  \"s;t\" ;Mode=1", "User ID=u ; Password =  ***;Mode=1"},
        {"Jet OLEDB:Database Password=\"a;b\"\"c\";Mode=Share",
         "Jet OLEDB:Database Password=***;Mode=Share"},
        {"Extended Properties=\"PORT=1;PWD=inner\";Data Source=d",
         "Extended Properties=\"PORT=1;PWD=***\";Data Source=d"},
        {"Data Source=c:\\pwd\\base.mdb;User ID=Admin",
         "Data Source=c:\\pwd\\base.mdb;User ID=Admin"},
        {"Password=", "Password=***"},
        {"Provider=X", "Provider=X"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskPasswords(c.in), c.out) << c.in;
        // Nothing of the password the parser reads is left in the masked text.
        const QString password = ConnectionString::parse(c.in).password();
        // Shorter passwords prove nothing here: an empty one is contained in any text, and a
        // single "a" is also found in the name "password" itself.
        if (password.size() > 1) {
            EXPECT_FALSE(maskPasswords(c.in).contains(password)) << c.in;
        }
    }
}

// A connection template passed by a host, ";" written "%PV%" and "=" written "%EGAL%": its
// passwords are masked as they stand, the rest of the text kept as written.
TEST(AdoConnectionString, MasksPasswordsOfAnEscapedTemplate) {
    // A quoted %PV% does not end a password, just like a quoted semicolon. A comma does not end
    // one either, so in the second case ZAZ_DSN_USER goes under the mask with the secret. A
    // placeholder such as %PWD% standing as the value is masked up to the %PV% after it, and plain
    // and escaped items may share one text.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"param :ZAZ_DSN_DataSource=Provider%EGAL%X%PV%Password%EGAL%secret%PV%Data "
         "Source%EGAL%h;ZAZ_DSN_USER=u",
         "param :ZAZ_DSN_DataSource=Provider%EGAL%X%PV%Password%EGAL%***%PV%Data "
         "Source%EGAL%h;ZAZ_DSN_USER=u"},
        {"Dictionary=ZAZ_DSN_DataSource=Provider%EGAL%X%PV%PWD%EGAL%secret,ZAZ_DSN_USER=u",
         "Dictionary=ZAZ_DSN_DataSource=Provider%EGAL%X%PV%PWD%EGAL%***"},
        {"DSN Data Source=Provider%EGAL%X%PV%Password%EGAL%\"se%PV%cret\"%PV%Mode%EGAL%1",
         "DSN Data Source=Provider%EGAL%X%PV%Password%EGAL%***%PV%Mode%EGAL%1"},
        {"Provider%EGAL%X%PV%Password%EGAL%%PWD%%PV%User ID%EGAL%%NAME%",
         "Provider%EGAL%X%PV%Password%EGAL%***%PV%User ID%EGAL%%NAME%"},
        {"Password=plain;T=Provider%EGAL%X%PV%Pwd%EGAL%two",
         "Password=***;T=Provider%EGAL%X%PV%Pwd%EGAL%***"},
        {"Data Source%EGAL%c:\\pwd\\base.mdb%PV%Mode%EGAL%1",
         "Data Source%EGAL%c:\\pwd\\base.mdb%PV%Mode%EGAL%1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskPasswords(c.in), c.out) << c.in;
    // The newline given as a field end stops the mask, so "x y" is hidden with its space and "z"
    // is kept.
    EXPECT_EQ(maskPasswords("a%EGAL%b\nPassword%EGAL%x y\nz", {"\n"}),
              "a%EGAL%b\nPassword%EGAL%***\nz");
}

TEST(AdoConnectionString, MasksInsideLongerTextsUpToTheirFieldEnds) {
    // A field end stops even a quote left open: pwd="1 is masked up to "]])", and the fields after
    // it stay readable.
    const QStringList ends = {"\r", "\n", "@#@", "]])"};
    EXPECT_EQ(maskPasswords("([[C@#@C@#@pwd=\"1]])([[D@#@C@#@k]])\r\nPassword=x y\nz", ends),
              "([[C@#@C@#@pwd=***]])([[D@#@C@#@k]])\r\nPassword=***\nz");
    // Without field ends an unclosed quote runs to the end of the text.
    EXPECT_EQ(maskPasswords("Pwd='a\nb"), "Pwd=***");
    EXPECT_EQ(maskPasswords("mot de passe oubli\u00e9", ends), "mot de passe oubli\u00e9");
}

// A password written with quoteValue is read back whole and masked whole.
TEST(AdoConnectionString, QuotedValuesReadBackAsWritten) {
    // These values hold what could mislead the parser: separators, a leading space, quotes of both
    // kinds at the start or in the middle, and nothing at all.
    for (const char* p :
         {"plain", "a;b", "a=b", " lead", "\"q\"rest", "it's", "'start", "mix \"of' both;", ""}) {
        const QString text = "Provider=X;Password=" + quoteValue(p) + ";Data Source=d";
        const auto cs = ConnectionString::parse(text);
        EXPECT_EQ(cs.password(), QString(p)) << text.toStdString();
        // Shows that the password ended where it should: with bad quoting, "a;b" or an open quote
        // would spill into or swallow this item.
        EXPECT_EQ(cs.value("Data Source"), "d") << text.toStdString();
        EXPECT_EQ(maskPasswords(text), "Provider=X;Password=***;Data Source=d") << p;
    }
    EXPECT_EQ(quoteValue("plain"), "plain");
}

TEST(AdoConnectionString, PasswordOfTheStringAndItsRemoval) {
    // Inside single quotes a doubled quote reads as one and the semicolon is text, giving a;b'c.
    // The empty PASSWORD after it does not replace that value.
    auto cs = ConnectionString::parse("Provider=X;pwd='a;b''c';PASSWORD=;User ID=u");
    EXPECT_EQ(cs.password(), "a;b'c");
    // Both spellings go, the empty item included, and the remaining items keep their order.
    cs.removePasswords();
    EXPECT_EQ(cs.toString(), "Provider=X;User ID=u");
}

TEST(AdoKinds, ProviderRules) {
    struct Case {
        const char* provider;
        TTypeBase kind;
    };
    // MSDASQL is the bridge to ODBC, so its name tells nothing of the engine behind it and gives
    // tbNone, as an unknown or empty provider does. Version suffixes, as in MSDASQL.1 or
    // SQLNCLI11, do not change the kind.
    const Case cases[] = {{"SQLite", tbSQLite},
                          {"MSDASQL", tbNone},
                          {"MSDASQL.1", tbNone},
                          {"OraOLEDB.Oracle", tbOracle},
                          {"MSDAORA", tbOracle},
                          {"PostgreSQL OLE DB Provider", tbPostGre},
                          {"Microsoft.Jet.OLEDB.4.0", tbAccess},
                          {"MySQLProv", tbMySql},
                          {"SQLOLEDB", tbSQLServer},
                          {"SQLNCLI11", tbSQLServer},
                          {"IBMDA400", tbNone},
                          {"", tbNone}};
    for (const auto& c : cases)
        EXPECT_EQ(typeBaseFromProvider(c.provider), c.kind) << c.provider;
    EXPECT_EQ(typeBaseName(tbDB2_400), "tbDB2_400");
}

// Gives the tests their own ODBC configuration, so that results do not depend on the sources and
// drivers set up on the machine.
class AdoDriverMapping : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // ODBCINI names the file of the user's sources, ODBCSYSINI the directory that holds
        // odbc.ini and odbcinst.ini; both must be set before a test looks up a source.
        qputenv("ODBCINI", (dir.path() + "/user.ini").toUtf8());
        qputenv("ODBCSYSINI", dir.path().toUtf8());
        // PgCim is both listed and described, Other has a section alone; OdbcSources expects to
        // find the two of them.
        write("user.ini", "[ODBC Data Sources]\nPgCim = PostgreSQL Unicode\n\n[PgCim]\n"
                          "Driver = PostgreSQL Unicode\nServername = pg.local\nPort = 5440\n"
                          "Database = cimetiere\nUsername = agent\n\n[Other]\nDriver=Exotic\n");
        write("odbc.ini", "[MyCim]\nDriver = MariaDB Unicode\nServer = my.local\nDatabase = cim\n");
        // The one driver declared as installed, on which the SQL Server case of the refusal test
        // depends.
        write("odbcinst.ini", "[ODBC Driver 18 for SQL Server]\nDriver=/x.so\n");
    }
    void TearDown() override {
        // The directory is deleted with the fixture, so later tests in this process must not be
        // sent to it.
        qunsetenv("ODBCINI");
        qunsetenv("ODBCSYSINI");
    }
    // A failed ASSERT leaves this helper alone, and SetUp goes on with the failure recorded. The
    // file is flushed and closed when f goes out of scope, before anything reads it.
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
};

TEST_F(AdoDriverMapping, NativeProviders) {
    auto t = resolveDriver("Provider=SQLite;Data Source=/tmp/a b.db");
    EXPECT_EQ(t.qtDriver, "QSQLITE");
    EXPECT_EQ(t.database, "/tmp/a b.db");
    EXPECT_EQ(t.engine, tbSQLite);

    // Here Data Source is the host and Location the database; MySQLProv below has them the other
    // way round. The port may come from Extended Properties, from a host:port suffix (h:6000) or
    // from an item of its own.
    t = resolveDriver("Provider=PostgreSQL OLE DB Provider;Data Source=db.local;Location=cim;"
                      "User ID=u;Password=p;Extended Properties=\"PORT=5433\"");
    EXPECT_EQ(t.qtDriver, "QPSQL");
    EXPECT_EQ(t.host, "db.local");
    EXPECT_EQ(t.port, 5433);
    EXPECT_EQ(t.database, "cim");
    EXPECT_EQ(t.user, "u");
    EXPECT_EQ(t.password, "p");

    t = resolveDriver("Provider=PGNP.1;Data Source=h:6000;Initial Catalog=base");
    EXPECT_EQ(t.host, "h");
    EXPECT_EQ(t.port, 6000);
    EXPECT_EQ(t.database, "base");

    t = resolveDriver("Provider=MySQLProv;Data Source=cim;Location=my.local;Port=3307");
    EXPECT_EQ(t.qtDriver, "QMYSQL");
    EXPECT_EQ(t.database, "cim");
    EXPECT_EQ(t.host, "my.local");
    EXPECT_EQ(t.port, 3307);
}

TEST_F(AdoDriverMapping, OdbcSources) {
    // The names come sorted, not in file order, and the "ODBC Data Sources" list is not taken for
    // a source.
    EXPECT_EQ(odbcSourceNames(OdbcScope::User), QStringList({"Other", "PgCim"}));
    EXPECT_EQ(odbcDriverName(OdbcScope::User, "pgcim"), "PostgreSQL Unicode");
    EXPECT_EQ(odbcDriverName(OdbcScope::System, "MyCim"), "MariaDB Unicode");

    // The source supplies what the string leaves out: host, port and user come from user.ini.
    auto t = resolveDriver("Provider=MSDASQL;Data Source=PgCim;Initial Catalog=autre");
    EXPECT_EQ(t.qtDriver, "QPSQL");
    EXPECT_EQ(t.host, "pg.local");
    EXPECT_EQ(t.port, 5440);
    EXPECT_EQ(t.database, "autre"); // the string's catalogue wins
    EXPECT_EQ(t.user, "agent");

    t = resolveDriver("DSN=MyCim");
    EXPECT_EQ(t.qtDriver, "QMYSQL");
    EXPECT_EQ(t.database, "cim");

    // A driver with no Qt driver of its own is left to QODBC, which receives the DSN itself as the
    // database name.
    t = resolveDriver("Provider=MSDASQL;DSN=Other");
    EXPECT_EQ(t.qtDriver, "QODBC");
    EXPECT_EQ(t.database, "DSN=Other");

    t = resolveDriver("Provider=MSDASQL;DSN=Nowhere");
    EXPECT_TRUE(t.qtDriver.isEmpty());
    EXPECT_TRUE(t.refusal.contains("Nowhere"));
}

TEST_F(AdoDriverMapping, EnginesWithoutDriverAreRefusedInFrench) {
    for (const char* cs :
         {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\base.mdb",
          "Provider=OraOLEDB.Oracle;Data Source=ORCL", "Provider=MSDAORA;Data Source=ORCL",
          "Provider=IBMDA400;Data Source=as"}) {
        // A refusal is returned, not thrown: callers must look at qtDriver before they use the
        // other fields.
        const auto t = resolveDriver(cs);
        EXPECT_TRUE(t.qtDriver.isEmpty()) << cs;
        EXPECT_TRUE(t.refusal.contains("aucun pilote")) << cs;
    }
    // An installed SQL Server ODBC driver serves the SQL Server providers.
    const auto t = resolveDriver("Provider=SQLNCLI11;Data Source=srv;Initial Catalog=cim");
    EXPECT_EQ(t.qtDriver, "QODBC");
    EXPECT_EQ(t.engine, tbSQLServer);
    // QODBC takes a whole ODBC connection string in place of a database name, so server and
    // catalogue travel inside it.
    EXPECT_EQ(t.database, "DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv;DATABASE=cim");

    EXPECT_TRUE(resolveDriver("").refusal.contains("vide"));
    EXPECT_TRUE(resolveDriver("Data Source=x").refusal.contains("Provider"));
    EXPECT_TRUE(resolveDriver("Provider=Bidule").refusal.contains("Bidule"));
}

TEST(AdoParameters, NamesOutsideLiteralsAndCasts) {
    // A name used twice, as :pA, is listed once, at its first place; ':x' is text and ::int a
    // cast.
    EXPECT_EQ(
        parseParameterNames("select ':x', a::int from t where a = :pA and b = :pB or c = :pA"),
        QStringList({"pA", "pB"}));
    QStringList order;
    EXPECT_EQ(
        namedToPositional("update t set a = :p1, b = 'it''s :no' where c = :p1 -- :q\n", &order),
        "update t set a = ?, b = 'it''s :no' where c = ? -- :q\n");
    // Here p1 does appear twice, because each "?" needs its own value in order; :no in the literal
    // and :q in the comment give none.
    EXPECT_EQ(order, QStringList({"p1", "p1"}));
}
