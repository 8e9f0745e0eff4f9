/*
 * Checks how a connection's argument text becomes the fields of a TAdoCnx. SplitConnectionArgs
 * cuts the text into tokens, and ParseConnectionArgs assigns them by position: source, login,
 * password, schema, then the connection's own user and password. An [odbc] prefix on the source
 * makes the schema count and fills the type and connection string from the ODBC files.
 */
#include "ConnexionFixture.h"
#include "Dialogs.h"
#include "UAdoCnx.h"
#include "UCnxArgs.h"

using namespace commun;

// Quotes keep blanks inside a token, a doubled quote stands for one, an unclosed quote runs to the
// end, and an empty pair still yields an empty token, which holds its position.
TEST(CnxArgs, Splitting) {
    struct Case {
        const char* text;
        QStringList tokens;
    } cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"  Cim  agent\tsecret ", {"Cim", "agent", "secret"}},
        {"Cim agent \"mot de passe\"", {"Cim", "agent", "mot de passe"}},
        {"Cim \"a\"\"b\" x", {"Cim", "a\"b", "x"}},
        {"Cim \"sans fin", {"Cim", "sans fin"}},
        {"\"\" x", {"", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitConnectionArgs(c.text), c.tokens) << c.text;
}

class CnxArgsOdbc : public ConnexionFixture {
protected:
    dialogs::ScriptedResponder answers;
    // Holds a pointer to answers, so it must be declared after it: members are destroyed in
    // reverse order.
    dialogs::ScopedResponder scope{&answers};
};

TEST_F(CnxArgsOdbc, PositionsPrefixAndSchema) {
    write("odbc-user.ini", "[ODBC Data Sources]\nSrv = SQL Server\nMdb = Microsoft Access Driver (*.mdb)\n"
                           "[Srv]\nServer = s1\nDatabase = d1\n[Mdb]\nDBQ = /x/base.mdb\n");
    TAdoCnx cnx(TAdoCnxOptions{.OdbcFirstMatch = true});
    cnx.Schema = "before";
    ParseConnectionArgs(cnx, "Cim agent pw SCH dbu dbp seventh");
    EXPECT_EQ(cnx.Source, "Cim");
    EXPECT_EQ(cnx.Login.User, "agent");
    EXPECT_EQ(cnx.Login.Pwd, "pw");
    EXPECT_EQ(cnx.Schema, "before"); // not an ODBC source: the fourth token is ignored
    EXPECT_EQ(cnx.CnxUser, "dbu");
    EXPECT_EQ(cnx.CnxPwd, "dbp");

    // The same object is parsed into again. The prefix is accepted in lower case and removed from
    // Source.
    ParseConnectionArgs(cnx, "[odbc]Srv u2 \"p w\" SCH");
    EXPECT_EQ(cnx.Source, "Srv");
    EXPECT_EQ(cnx.Login.Pwd, "p w");
    EXPECT_EQ(cnx.Schema, "SCH");
    EXPECT_EQ(cnx.CnxUser, "dbu"); // absent tokens keep their values
    EXPECT_EQ(cnx.TypeBase, ado::tbSQLServer);
    // Database and Server of the [Srv] section become Initial Catalog and Data Source.
    EXPECT_TRUE(cnx.ConnectionString.endsWith(";Initial Catalog=d1;Data Source=s1"))
        << cnx.ConnectionString.toStdString();

    ParseConnectionArgs(cnx, "[ODBC]Mdb u3 p3 SCH2");
    EXPECT_EQ(cnx.TypeBase, ado::tbAccess);
    EXPECT_EQ(cnx.Schema, ""); // an Access source has no schema

    ParseConnectionArgs(cnx, "Cim[ODBC] u4");
    EXPECT_EQ(cnx.Source, "Cim[ODBC]"); // the prefix counts only at the start
}
