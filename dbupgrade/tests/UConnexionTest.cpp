/*
 * Runs the connection object against small SQLite files built by the fixture, then checks provider
 * detection without any database. The first test covers the table cache, the choice of application
 * table and transaction state. The second changes the user tables through the raw ADO connection
 * and calls RefreshTables so that the password check sees the new layout.
 */
#include "DbFixture.h"
#include "Registry.h"
#include "URequete.h"

using namespace dbupgrade;

TEST_F(DbFixture, TableCacheAndApplicationTable) {
    openSqlite("CREATE TABLE vq_appli (ID_APPLI INTEGER, CODE TEXT);CREATE TABLE APPLI (X INTEGER);"
               "CREATE VIEW V_A AS SELECT CODE FROM vq_appli");
    EXPECT_EQ(cnx->Schema, "");
    EXPECT_EQ(cnx->SchemaPrefix(), "");
    // Two tables and one view give 3: the cache counts views with the tables.
    ASSERT_EQ(cnx->Tables->Count(), 3);
    EXPECT_TRUE(cnx->TableExists("VQ_APPLI"));
    EXPECT_TRUE(cnx->Tables->ColumnExists("V_A", "code"));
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
    EXPECT_EQ(cnx->PasswordForm(""), "");
    data->ADOCnx.execute("INSERT INTO VQ_UTILIS (CODE, PASSWORD) VALUES ('AGENT', '" + stored +
                         "')");
    cnx->User = "agent";
    cnx->Pwd = "Secret1";
    EXPECT_TRUE(cnx->CheckUserPassword());
    cnx->Pwd = "secret1";
    EXPECT_FALSE(cnx->CheckUserPassword());
    // takeLast removes the message, so the later check on the same list reads a message of its
    // own.
    EXPECT_EQ(messages.takeLast(), "Erreur|\r\nMot de passe incorrect");
    // A second row with the same code makes the user unknown, even though the first row still
    // holds the matching password.
    data->ADOCnx.execute("INSERT INTO VQ_UTILIS (CODE, PASSWORD) VALUES ('AGENT', 'x')");
    cnx->Pwd = "Secret1";
    EXPECT_FALSE(cnx->CheckUserPassword());
    EXPECT_EQ(messages.takeLast(), "Erreur|\r\nUtilisateur inconnu.");

    data->ADOCnx.execute("DROP TABLE VQ_UTILIS");
    data->ADOCnx.execute("CREATE TABLE UTILIS (N_UT TEXT, NM_UT TEXT, PASSW_UT TEXT, DR_UT TEXT)");
    data->ADOCnx.execute("INSERT INTO UTILIS (N_UT, PASSW_UT) VALUES ('AGENT', '" + stored +
                         "   ')");
    // The tables were replaced outside cnx, so its cached list has to be read again before the
    // check can find UTILIS.
    cnx->RefreshTables();
    EXPECT_TRUE(cnx->CheckUserPassword()); // trailing blanks of the older table are trimmed

    data->ADOCnx.execute("DROP TABLE UTILIS");
    cnx->RefreshTables();
    // With neither user table present, a non-empty password is refused and an empty one is
    // accepted.
    EXPECT_FALSE(cnx->CheckUserPassword());
    cnx->Pwd = "";
    EXPECT_TRUE(cnx->CheckUserPassword());
}

TEST(cConnexionKinds, ProviderOfTheMainConnection) {
    EXPECT_EQ(DetectTypeBaseFromProvider("OraOLEDB.Oracle"), ado::tbOracle);
    EXPECT_EQ(DetectTypeBaseFromProvider("MSDASQL"), ado::tbPostGre);
    EXPECT_EQ(DetectTypeBaseFromProvider("Microsoft.Jet.OLEDB.4.0"), ado::tbAccess);
    EXPECT_EQ(DetectTypeBaseFromProvider("SQLOLEDB"), ado::tbSQLServer);
    EXPECT_EQ(DetectTypeBaseFromProvider("SQLite"), ado::tbSQLite);
    EXPECT_EQ(DetectTypeBaseFromProvider(""), ado::tbNone);
}
