/*
 * Checks the connection object on SQLite: the table list it keeps, the user check on two table
 * layouts, and connecting with given arguments or through the dialog. The dialog is replaced by a
 * function in the static DialogRunner, which the tests save and put back because other tests share
 * it. A last test, without a database, checks how a provider name gives the kind of database.
 */
#include "DbFixture.h"
#include "Dialogs.h"
#include "Registry.h"
#include "UAdoCnx.h"
#include "UAdoConfig.h"
#include "UCnxArgs.h"
#include "URequete.h"

using namespace database;

TEST_F(DbFixture, TableCacheAndApplicationTable) {
    openSqlite("CREATE TABLE vq_appli (ID_APPLI INTEGER, CODE TEXT);CREATE TABLE APPLI (X INTEGER);"
               "CREATE VIEW V_A AS SELECT CODE FROM vq_appli");
    EXPECT_EQ(cnx->Schema, "");
    EXPECT_EQ(cnx->SchemaPrefix(), "");
    // The view is counted with the two tables, and its columns are known as theirs are.
    ASSERT_EQ(cnx->Tables->Count(), 3);
    EXPECT_TRUE(cnx->TableExists("VQ_APPLI"));
    EXPECT_TRUE(cnx->Tables->ColumnExists("V_A", "code"));
    // APPLI exists too, but VQ_APPLI is preferred; it is returned in capitals although the table
    // was created in small letters.
    EXPECT_EQ(cnx->ApplicationTable(), "VQ_APPLI");
    EXPECT_EQ(cnx->Owner, "");
    EXPECT_EQ(cnx->TableTablespace, "");
    EXPECT_TRUE(cnx->DataSource.endsWith("cim.db"));
    // The last connection is remembered without any password.
    EXPECT_EQ(
        registry::readValue(registry::HKEY_CURRENT_USER, cConnexion::RegistryKey(), "Utilisateur")
            ->text,
        "agent");
    cnx->BeginTransaction();
    EXPECT_TRUE(cnx->InTransaction());
    cnx->RollbackTransaction();
    EXPECT_FALSE(cnx->InTransaction());
}

TEST_F(DbFixture, PasswordCheckOnBothLayouts) {
    openSqlite(
        "CREATE TABLE VQ_UTILIS (CODE TEXT, PASSWORD TEXT, NOM TEXT, PRENOM TEXT, ID_SITE INT, "
        "ID_GROUP INT, ID_UTILIS INT)");
    const QString stored = cnx->PasswordForm("Secret1");
    EXPECT_EQ(stored, QString::number(DefaultPasswordNumber("Secret1")) + "-7");
    // An empty password has an empty form, not a number.
    EXPECT_EQ(cnx->PasswordForm(""), "");
    // The code is stored in capitals while the login types small letters: case does not matter for
    // the user, but it does for the password, as "secret1" shows below.
    data->ADOCnx.execute("INSERT INTO VQ_UTILIS (CODE, PASSWORD) VALUES ('AGENT', '" + stored +
                         "')");
    cnx->Login().User = "agent";
    cnx->Login().Pwd = "Secret1";
    EXPECT_TRUE(cnx->CheckUserPassword());
    cnx->Login().Pwd = "secret1";
    EXPECT_FALSE(cnx->CheckUserPassword());
    EXPECT_EQ(messages.takeLast(), "Erreur|\r\nMot de passe incorrect");
    // A second row with the same code makes the user ambiguous, so even the right password is now
    // refused, with the message for an unknown user.
    data->ADOCnx.execute("INSERT INTO VQ_UTILIS (CODE, PASSWORD) VALUES ('AGENT', 'x')");
    cnx->Login().Pwd = "Secret1";
    EXPECT_FALSE(cnx->CheckUserPassword());
    EXPECT_EQ(messages.takeLast(), "Erreur|\r\nUtilisateur inconnu.");

    // Changes to the older layout, with other table and column names. The table list is a cache,
    // so RefreshTables must follow before the check can see which user table exists.
    data->ADOCnx.execute("DROP TABLE VQ_UTILIS");
    data->ADOCnx.execute("CREATE TABLE UTILIS (N_UT TEXT, NM_UT TEXT, PASSW_UT TEXT, DR_UT TEXT)");
    data->ADOCnx.execute("INSERT INTO UTILIS (N_UT, PASSW_UT) VALUES ('AGENT', '" + stored +
                         "   ')");
    cnx->RefreshTables();
    EXPECT_TRUE(cnx->CheckUserPassword()); // trailing blanks of the older table are trimmed

    data->ADOCnx.execute("DROP TABLE UTILIS");
    cnx->RefreshTables();
    // With neither user table present, a typed password is refused and an empty one is accepted.
    EXPECT_FALSE(cnx->CheckUserPassword());
    cnx->Login().Pwd = "";
    EXPECT_TRUE(cnx->CheckUserPassword());
}

TEST_F(DbFixture, UnattendedConnectionWithoutDialog) {
    const QString path = dir.path() + "/cim.db";
    ado::Connection::createSqliteDatabase(path);
    {
        // Scoped so that the setup connection is closed before the object under test opens the
        // file.
        ado::Connection setup("Provider=SQLite;Data Source=" + path);
        setup.open();
        setup.execute("CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE TEXT)");
    }
    commun::TAdoInfo named("", "Provider=SQLite;Data Source=" + path, false);
    // Saved with a capital and asked for below as "cimetière": connection names are found without
    // regard to case.
    named.Save("Cimetière");
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    int shown = 0;
    const auto saved = commun::TAdoCnxBase::DialogRunner;
    // Counts the times a dialog would have opened and answers as if the user had cancelled.
    commun::TAdoCnxBase::DialogRunner = [&](commun::TAdoCnxBase&) {
        ++shown;
        return int(dialogs::mrCancel);
    };

    // The arguments are, in order, the connection's name, its connection string, the schema, the
    // user and the password; this call gives a string and the next one a saved name.
    ASSERT_TRUE(cnx->Execute({"", "Provider=SQLite;Data Source=" + path, "", "agent", "pw"}));
    EXPECT_EQ(cnx->TypeBase, ado::tbSQLite);
    EXPECT_EQ(cnx->Login().User, "agent");
    EXPECT_EQ(cnx->ApplicationTable(), "VQ_APPLI");
    EXPECT_TRUE(data->ADOCnx.isOpen());
    cnx->Disconnect();

    ASSERT_TRUE(cnx->Execute({"cimetière", "", "", "agent2", "pw"}));
    EXPECT_EQ(cnx->TypeBase, ado::tbSQLite);
    EXPECT_EQ(cnx->Login().User, "agent2");
    cnx->Disconnect();

    // Failures answer false without a dialog and leave the object as a cancelled dialog does.
    EXPECT_FALSE(cnx->Execute({"Absente", "", "", "agent", "pw"}));
    // Three ways to fail: a name never saved, a database file never created, and no argument at
    // all.
    EXPECT_FALSE(cnx->Execute(
        {"", "Provider=SQLite;Data Source=" + dir.path() + "/x.db", "", "agent", "pw"}));
    EXPECT_FALSE(cnx->Execute({}));
    EXPECT_EQ(cnx->TypeBase, ado::tbNone);
    EXPECT_EQ(cnx->Login().User, "");
    // The component shares the login, so the password must be gone from there as well.
    EXPECT_EQ(data->AdoCnxV41->Login.Pwd, "");
    EXPECT_EQ(shown, 0);
    // An unattended attempt must leave prompting on, or the interactive call below would show no
    // dialog.
    EXPECT_TRUE(data->AdoCnxV41->ShowPrompt);

    // The interactive connection still goes through the dialog.
    EXPECT_FALSE(cnx->Execute());
    // Put back before the last check, so that a failure there cannot leave the replacement in
    // place.
    commun::TAdoCnxBase::DialogRunner = saved;
    EXPECT_EQ(shown, 1);
}

// The dialog of an interactive connection is offered the connection the command line named.
TEST_F(DbFixture, DialogOffersTheConnectionOfTheCommandLine) {
    // The directory does not exist, which does no harm: the dialog is cancelled before anything is
    // opened.
    commun::TAdoInfo named("", "Provider=SQLite;Data Source=" + dir.path() + "/absente/x.db",
                           false);
    named.Save("Régie démo");
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    QString offered;
    const auto saved = commun::TAdoCnxBase::DialogRunner;
    commun::TAdoCnxBase::DialogRunner = [&](commun::TAdoCnxBase& c) {
        // Taken at the moment the dialog would open, since a cancelled connection may clear the
        // field.
        offered = c.Source;
        return int(dialogs::mrCancel);
    };
    // The quotes keep the name, which holds a blank, as one argument; DEMO is then the user.
    commun::ParseConnectionArgs(*data->AdoCnxV41, "\"Régie démo\" DEMO");
    EXPECT_FALSE(cnx->Execute());
    commun::TAdoCnxBase::DialogRunner = saved;
    EXPECT_EQ(offered, QString::fromUtf8("Régie démo"));
}

TEST(cConnexionKinds, ProviderOfTheMainConnection) {
    const struct {
        const char* provider;
        ado::TTypeBase kind;
    } cases[] = {
        {"OraOLEDB.Oracle", ado::tbOracle},
        {"MSDASQL", ado::tbPostGre}, // the ODBC bridge: PostgreSQL for the main connection
        {"MSDASQL.1", ado::tbPostGre},
        {"Microsoft.Jet.OLEDB.4.0", ado::tbAccess},
        {"SQLOLEDB", ado::tbSQLServer},
        {"SQLOLEDB.1", ado::tbSQLServer},
        {"PostgreSQL OLE DB Provider", ado::tbPostGre}, // not SQL Server for its "SQL"
        {"PostgreSQL", ado::tbPostGre},
        {"MySQLProv", ado::tbMySql},
        {"SQLite", ado::tbSQLite},
        {"IBMDA400", ado::tbNone},
        {"", ado::tbNone},
    };
    // A version suffix such as ".1" does not change the kind, and an unknown or empty provider
    // gives tbNone.
    for (const auto& c : cases)
        EXPECT_EQ(DetectTypeBaseFromProvider(c.provider), c.kind) << c.provider;
    // One rule with the named connections' apart from the bridge.
    for (const auto& c : cases) {
        // The two rules are allowed to differ only on the bridge.
        if (QString(c.provider).contains("MSDASQL"))
            continue;
        EXPECT_EQ(DetectTypeBaseFromProvider(c.provider), ado::typeBaseFromProvider(c.provider))
            << c.provider;
    }
}
