// The connection sequence: explicit string, named connection, then the dialog.
#include "UAdoCnxV4.h"

#include "AdoConnection.h"
#include "UAdoConfig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
struct Site {
    // Both registry files are redirected before Save, so the named connection is written to the
    // temporary folder. The variables stay set after the test, which is why each test here makes
    // its own Site first.
    Site() {
        qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
        db = dir.filePath("cim.db");
        ado::Connection::createSqliteDatabase(db);
        commun::TAdoInfo info("Cimetière", "Provider=SQLite;Data Source=" + db, false);
        info.Save("Cimetière");
    }
    QTemporaryDir dir;
    QString db;
};
} // namespace

TEST(AdoCnxV4, ConnectsByStringOrName) {
    Site site;
    ado::Connection cnx;
    TAdoCnxV4 byString(&cnx);
    byString.ConnectionString = "Provider=SQLite;Data Source=" + site.db;
    EXPECT_TRUE(byString.Connect());
    EXPECT_EQ(byString.TypeBase, ado::tbSQLite);
    // Closed so that the connection by name has to open it again itself.
    cnx.close();

    TAdoCnxV4 byName(&cnx);
    byName.Source = "cimetière"; // names compare without case
    EXPECT_TRUE(byName.Connect());
    EXPECT_EQ(byName.TypeBase, ado::tbSQLite);
}

TEST(AdoCnxV4, DialogUntilConnectedOrCancelled) {
    Site site;
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    c.Source = "Inconnue";
    int shown = 0;
    c.ShowConnectionDialog = [&](TAdoCnxV4& self) {
        ++shown;
        // The first answer is another unknown name, so the dialog has to come back; the second is
        // the saved one. That makes two calls.
        self.Source = shown == 1 ? "Toujours inconnue" : "Cimetière";
        self.User = "agent";
        // 1 has Connect try again with the values just set, while the 2 returned further down
        // gives up.
        return 1;
    };
    EXPECT_TRUE(c.Connect());
    EXPECT_EQ(shown, 2);
    // The last connection is remembered without its password.
    TAdoCnxV4 next(&cnx);
    // A new object, so its source and user can only come from what the successful connection
    // stored.
    next.ReadLastUser();
    EXPECT_EQ(next.Source, "Cimetière");
    EXPECT_EQ(next.User, "agent");

    ado::Connection other;
    TAdoCnxV4 cancelled(&other);
    cancelled.ShowConnectionDialog = [](TAdoCnxV4&) { return 2; };
    EXPECT_FALSE(cancelled.Connect());
    TAdoCnxV4 none(nullptr);
    EXPECT_FALSE(none.Connect());
    EXPECT_EQ(none.Messages.value(0), "ADOConnection non définie");
}

TEST(AdoCnxV4, ServerKindsNeedAWholeAccount) {
    Site site;
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    c.ConnectionString = "Provider=PostgreSQL OLE DB Provider;Data Source=127.0.0.1;Location=cim";
    c.User = "agent";
    c.Pwd = "secret";
    // The kind is known from the provider even though the connection is refused. The message must
    // not repeat the password.
    EXPECT_FALSE(c.Connect()); // no schema
    EXPECT_EQ(c.TypeBase, ado::tbPostGre);
    EXPECT_EQ(c.Messages.value(0), "Informations de connexion incomplètes");
    EXPECT_FALSE(c.Messages.join(' ').contains("secret"));
}
