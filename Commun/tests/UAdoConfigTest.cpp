/*
 * Exercises how named database connections are stored in the registry and read back. Free
 * functions scramble credentials and take them out of, or put them into, a connection string;
 * TAdoInfo uses the same forms when it saves, loads, renames or deletes one entry under
 * ADOConfigKey. TADOConfig then lists the entries of the user and machine trees, with the ODBC
 * sources on request. The fixture tests write their entries first and build the reading object
 * afterwards, since each object takes its content at construction.
 */
#include "UAdoConfig.h"
#include "ConnexionFixture.h"
#include "Registry.h"

using namespace commun;
using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;

// The scrambled form is Base64 without padding, one byte for each Latin-1 character: "sa" is 2
// bytes and gives 3 characters, "abc" is 3 bytes and gives 4. The absence of '=' matters because
// that sign separates names from values in a connection string.
TEST(UAdoConfig, ScrambleIsReversibleSameLengthUnpadded) {
    for (const QString& s : {QString("sa"), QString("Pässwörd;=\"x"), QString("abc")}) {
        const QString scrambled = ScrambleCredential(s);
        EXPECT_FALSE(scrambled.contains('='));
        EXPECT_NE(scrambled, s);
        // The size is compared in Latin-1, where an accented letter is one byte. The second sample
        // is 12 bytes that way but would be 14 in UTF-8.
        EXPECT_EQ(
            QByteArray::fromBase64(scrambled.toLatin1(), QByteArray::OmitTrailingEquals).size(),
            s.toLatin1().size());
        EXPECT_EQ(UnscrambleCredential(scrambled), s);
    }
    EXPECT_EQ(ScrambleCredential(""), "");
    EXPECT_EQ(UnscrambleCredential(""), "");
    // Decoding stops at the first character outside the alphabet.
    EXPECT_EQ(UnscrambleCredential(ScrambleCredential("abc") + "!zz"), "abc");
}

// The key is read from the environment after the first call too, so a changed variable takes
// effect within the same process.
TEST(UAdoConfig, ScrambleKeyIsASetting) {
    const QString a = ScrambleCredential("secret");
    qputenv("KALMORA_CREDENTIAL_KEY", "1234:0FF1:0777");
    const QString b = ScrambleCredential("secret");
    // Must run while the variable is still set: undoing needs the key that scrambled the text.
    EXPECT_EQ(UnscrambleCredential(b), "secret");
    qunsetenv("KALMORA_CREDENTIAL_KEY");
    EXPECT_NE(a, b);
}

TEST(UAdoConfig, CredentialsOutOfTheStoredString) {
    const QString dl = "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;"
                       "Initial Catalog=CIM;Data Source=srv";
    // The existing Persist Security Info item is rewritten where it stands, and the other items
    // keep their order.
    EXPECT_EQ(
        ConnectionStringWithoutCredentials(dl),
        "Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=CIM;Data Source=srv");
    // Here the flag is absent, so it is appended at the end. The lower-case "user id" item stays,
    // unlike the password items below, which match in any case.
    EXPECT_EQ(ConnectionStringWithoutCredentials("Provider=X;user id=keep"),
              "Provider=X;user id=keep;Persist Security Info=False");
    // Passwords go whatever their spelling.
    EXPECT_EQ(ConnectionStringWithoutCredentials("Provider=X;PWD=a;pwd=b;password=c;PASSWORD=d"),
              "Provider=X;Persist Security Info=False");
    // The reverse operation: the flag turns to True and the login follows the existing items.
    EXPECT_EQ(ConnectionStringWithCredentials("Provider=X;Data Source=d", "u", "p"),
              "Provider=X;Data Source=d;Persist Security Info=True;User ID=u;Password=p");
}

TEST_F(ConnexionFixture, SaveLoadMoveDelete) {
    // With an empty name and a full string, the fields are filled from the string: Schema from
    // Initial Catalog, User from User ID.
    TAdoInfo info("",
                  "Provider=SQLOLEDB;Persist Security Info=True;User ID=sa;Password=pw;"
                  "Initial Catalog=CIM;Data Source=srv",
                  false);
    EXPECT_EQ(info.Schema, "CIM");
    EXPECT_EQ(info.User, "sa");
    // Made different from the catalogue, so that the reload can show which of the two is used.
    info.Schema = "DBO";
    info.Save("Mairie");
    const QString key = ADOConfigKey + "\\Mairie";
    const auto cnx = registry::readValue(HKEY_CURRENT_USER, key, "Cnx_Str");
    ASSERT_TRUE(cnx);
    // The stored string still says CIM: changing Schema does not rewrite Initial Catalog, and the
    // new schema is kept apart from the string.
    EXPECT_EQ(cnx->text,
              "Provider=SQLOLEDB;Persist Security Info=False;Initial Catalog=CIM;Data Source=srv");
    EXPECT_NE(registry::readValue(HKEY_CURRENT_USER, key, "Pwd")->text, "pw");

    // An empty connection string makes the constructor look the name up in the registry.
    TAdoInfo loaded("Mairie", "", false);
    EXPECT_EQ(loaded.Schema, "DBO"); // the registry value wins over the catalogue item
    EXPECT_EQ(loaded.User, "sa");
    EXPECT_EQ(loaded.Pwd, "pw");
    EXPECT_EQ(loaded.GetTypeBase(), ado::tbSQLServer);

    // Saving a loaded entry under another name is a move: the old key goes once the new name is
    // used.
    loaded.Save("Mairie2");
    EXPECT_FALSE(registry::keyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(registry::keyExists(HKEY_CURRENT_USER, ADOConfigKey + "\\Mairie2"));
    // Delete acts on the current name, which the last Save changed to Mairie2.
    loaded.Delete();
    EXPECT_FALSE(registry::keyExists(HKEY_CURRENT_USER, ADOConfigKey + "\\Mairie2"));
}

// A login written by hand is no scrambled form: it is left out rather than read as garbage, so
// the user given elsewhere (the command line) is the one used.
TEST_F(ConnexionFixture, HandWrittenLoginIsLeftOut) {
    // The check has to accept whatever ScrambleCredential writes, otherwise a login saved by the
    // program would be dropped on the next load. The samples include œ and €, which Latin-1 lacks.
    for (const QString& s :
         {QString("sa"), QString("Pässwörd;=\"x"), QString("kalmora"), QString("Hélène"),
          QString("François"), QString("cœur€"), QString("Motdepasse2024!"), QString("x y")})
        EXPECT_TRUE(IsScrambledCredential(ScrambleCredential(s))) << s.toStdString();
    // Logins typed in clear: out of the alphabet, a Base64 length or trailing bits no encoder
    // writes, or valid Base64 whose undone form is signs and accents (postgres gives "ü°œñË.").
    for (const char* hand :
         {"secret!",    "abcde",   "kalmora@mairie", "mot de passe", "admin",   "agent",
          "sa",         "kalmora", "mairie",         "dupont",       "oracle",  "postgres",
          "root",       "toto",    "Admin123",       "pgadmin",      "jdupont", "utilisateur",
          "martin",     "durand",  "bernard",        "compta",       "gestion", "accueil",
          "cimetieres", "secret",  "test",           "Mairie2024"})
        EXPECT_FALSE(IsScrambledCredential(hand)) << hand;
    TAdoInfo info("", "Provider=SQLite;Data Source=/srv/site.db", false);
    info.User = "agent";
    info.Pwd = "secret";
    info.Save("Main");
    const QString key = ADOConfigKey + "\\Main";
    // Proves that a saved login does come back, so the empty fields further down result from the
    // rewritten values and not from an unreadable entry.
    EXPECT_EQ(TAdoInfo("Main", "", false).User, "agent");
    const auto text = [](const char* t) {
        registry::Value v;
        v.kind = registry::ValueKind::String;
        v.text = QString::fromUtf8(t);
        return v;
    };
    // Written straight to the registry, bypassing Save and its scrambling, as a manual edit would
    // be. The '@' here and the '!' below are outside the Base64 alphabet.
    registry::writeValue(HKEY_CURRENT_USER, key, "User", text("agent@mairie"));
    registry::writeValue(HKEY_CURRENT_USER, key, "Pwd", text("secret!"));
    const TAdoInfo loaded("Main", "", false);
    EXPECT_EQ(loaded.User, "");
    EXPECT_EQ(loaded.Pwd, "");
    // Words in clear that are valid Base64 are left out the same way.
    registry::writeValue(HKEY_CURRENT_USER, key, "User", text("postgres"));
    // Six characters carry 36 bits, four bytes and 4 bits over. The final 'e' is 30 (011110), so
    // the spare bits are 1110 where an encoder writes zeros.
    registry::writeValue(HKEY_CURRENT_USER, key, "Pwd", text("mairie"));
    const TAdoInfo typed("Main", "", false);
    EXPECT_EQ(typed.User, "");
    EXPECT_EQ(typed.Pwd, "");
}

TEST_F(ConnexionFixture, UnwritableMachineTreeWritesNothing) {
    qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/no/such/dir/machine.reg").toUtf8());
    // A plain file named "no" prevents the folders of the path above from being created, so the
    // write fails whatever the rights of the account running the test.
    QFile blocker(dir.path() + "/no");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TAdoInfo info("", "Provider=SQLite;Data Source=/x.db", true);
    // AllUsers sends the entry to the machine tree, the one made unwritable.
    info.AllUsers = true;
    info.Save("Tous");
    // The object takes the new name even though nothing was stored.
    EXPECT_EQ(info.Name, "Tous");
    EXPECT_FALSE(registry::keyExists(HKEY_LOCAL_MACHINE, ADOConfigKey + "\\Tous"));
}

TEST_F(ConnexionFixture, ListOrderAndOdbcSources) {
    // Saved out of order, with Zeta in both trees, to show that sorting is done per tree and that
    // a name present in both is listed twice.
    for (auto [root, name] : {std::pair{HKEY_CURRENT_USER, "Zeta"},
                              {HKEY_CURRENT_USER, "alpha"},
                              {HKEY_LOCAL_MACHINE, "Zeta"},
                              {HKEY_LOCAL_MACHINE, "Beta"}}) {
        TAdoInfo info("", QString("Provider=SQLite;Data Source=/%1.db").arg(name),
                      root == HKEY_LOCAL_MACHINE);
        info.AllUsers = root == HKEY_LOCAL_MACHINE;
        info.Save(name);
    }
    // The user file names its source in the [ODBC Data Sources] list, the system file only by a
    // section; both must be found.
    write("odbc-user.ini", "[ODBC Data Sources]\nzeta = PostgreSQL Unicode\n");
    write("odbc.ini", "[SysSource]\nDriver=Oracle 19\n");

    TADOConfig list;
    QStringList names;
    for (const auto& e : list.Items)
        names << e->Name + (e->AllUsers ? "@M" : "@U");
    // User entries come first, then machine entries, each group sorted without regard to case: by
    // character code "Zeta" would precede "alpha".
    EXPECT_EQ(names, QStringList({"alpha@U", "Zeta@U", "Beta@M", "Zeta@M"}));
    EXPECT_FALSE(list.FindByName("ZETA")->AllUsers);

    // The ODBC sources are added after the 4 saved entries, the user's at index 4 and the system's
    // at index 5, which makes 6.
    list.SetShowOdbc(true);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_TRUE(list.GetItem(4)->IsOdbc);
    EXPECT_EQ(list.GetItem(4)->Name, "zeta");
    EXPECT_EQ(list.GetItem(5)->Name, "SysSource");
    EXPECT_FALSE(list.FindByName("zeta")->IsOdbc); // the named connection is found first

    // The argument reverses the two groups, so the first machine entry, Beta, leads the list.
    TADOConfig machineFirst(true);
    EXPECT_EQ(machineFirst.GetItem(0)->Name, "Beta");
}
