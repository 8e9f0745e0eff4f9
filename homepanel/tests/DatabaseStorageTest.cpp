// The database storage live on SQLite and PostgreSQL, on the tables the desk-menu updater
// makes: items filtered by the offered numbers, visible profiles, new numbers from 11, the
// stored owner of another's profile kept, the user's current profile on either user table.
#include "MenuTestContext.h"
#include "UQVDBArchiver.h"

#include "Dialogs.h"
#include "ProductFixture.h"
#include "UAdoConfig.h"
#include "UMajMainMenu.h"

#include <array>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace homepanel;

// Each test gets a fresh responder that catches dialog boxes, so answers.texts() tells afterwards
// what a user would have been shown.
class DatabaseStorage : public ProductFixture {
protected:
    TestContext ctx;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    dbupgrade::TDbupgradeApplication caller;

    // A site with the desk tables, three items and the named connection "Menu test".
    void site(const char* layout) {
        OPEN_SITE(layout);
        caller.Code = "CIM";
        caller.Name = "Kalmora";
        globals->record(caller);
        dbupgrade::TMajMainMenu menu(caller);
        ASSERT_EQ(menu.CreateDeskTables(), 0) << failedRows().join("\n").toStdString();
        ASSERT_EQ(menu.AddOrUpdateItem(12, "Défunts", "deceased"), 0);
        ASSERT_EQ(menu.AddOrUpdateItem(14, "Plan", "map"), 0);
        ASSERT_EQ(menu.AddOrUpdateItem(20, "Hors offre", "none"), 0);
        commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
        if (postgres()) {
            const auto server = kalmora::test::postgresSettings();
            entry.User = server->user;
            entry.Pwd = server->password;
            entry.Schema = "public";
        }
        entry.Save(QStringLiteral("Menu test"));
        // Item 20 exists in the table but is not offered, so loading must leave it out.
        ctx.available = {12, 14};
    }
    // The user goes into the context and into the connection text alike, so the two agree. The
    // storage comes back unconnected: a test can still change settings such as Schema before it
    // calls Connect.
    std::unique_ptr<TQVDBArchiver> storage(const QString& user = "AGENT") {
        ctx.user = user;
        auto s = std::make_unique<TQVDBArchiver>("\"Menu test\" " + user, 0);
        s->Cnx().ShowPrompt = false;
        return s;
    }
    // Written through the updater, not through the storage under test, so the test picks the ID
    // and the owner itself.
    void profile(int id, const char* caption, const char* owner, int shared,
                 const QString& content = "IconSize=3\r\n") {
        dbupgrade::TMajMainMenu menu(caller);
        ASSERT_EQ(menu.AddOrUpdateProfile(id, caption, owner, shared, content), 0);
    }
};

TEST_P(DatabaseStorage, ItemsAndVisibleProfilesOfTheUser) {
    site(OlderRightsLayout);
    // AGENT should see 1 because it is QUORVEL's, 3 because it is shared and 4 because it is the
    // user's own; 2 is Bob's and not shared.
    profile(1, "Système", "QUORVEL", 0);
    profile(2, "Privé de Bob", "BOB", 0);
    profile(3, "Partagé de Bob", "BOB", 1);
    profile(4, "Le mien", "AGENT", 0);
    exec("UPDATE UTILIS SET PROFIL_UT = 4 WHERE N_UT = 'AGENT'");
    auto s = storage();
    ASSERT_TRUE(s->Connect()) << answers.texts().join("\n").toStdString();
    ASSERT_TRUE(s->IsReady());
    EXPECT_EQ(s->UserTable(), "UTILIS");
    EXPECT_EQ(s->GetUserID(), "AGENT");
    TResourceItems items;
    s->LoadResourceItems(items);
    ASSERT_EQ(items.Count(), 2);
    // The updater was given deceased; in database mode the resource name is read back in capitals,
    // while the callback storage keeps the case.
    EXPECT_EQ(items.FindByID(12)->ResourceName, "DECEASED");
    EXPECT_EQ(items.FindByID(12)->Caption, "Défunts");
    TProfiles profiles;
    s->LoadProfiles(profiles);
    QStringList seen;
    for (int i = 0; i < profiles.Count(); ++i)
        seen << profiles.At(i)->Caption + (profiles.At(i)->UserCurrent ? "*" : "");
    EXPECT_EQ(seen, QStringList({"Le mien*", "Partagé de Bob", "Système"}));

    // a user without a row gets no current profile
    auto other = storage("NOBODY");
    ASSERT_TRUE(other->Connect());
    TProfiles theirs;
    other->LoadProfiles(theirs);
    // NOBODY sees only the shared profile 3 and the system profile 1; with no stored choice the
    // lookup of the current profile falls back to 1.
    ASSERT_EQ(theirs.Count(), 2);
    EXPECT_EQ(theirs.FindUserCurrent(), theirs.FindByID(1));
}

TEST_P(DatabaseStorage, SavesNumberFromElevenKeepsForeignOwnerAndReadsBack) {
    site(OlderRightsLayout);
    auto s = storage();
    ASSERT_TRUE(s->Connect());
    // A new number is one above the highest stored, but at least 11: an empty table gives 11, a
    // stored 10 still gives 11, a stored 25 gives 26.
    EXPECT_EQ(s->NewProfileID(), 11);
    profile(10, "Dix", "QUORVEL", 1);
    EXPECT_EQ(s->NewProfileID(), 11);
    profile(25, "Bob", "BOB", 1, "IconSize=2\r\n");
    EXPECT_EQ(s->NewProfileID(), 26);

    TResourceItems items;
    s->LoadResourceItems(items);
    TProfile mine;
    mine.Owner = "AGENT";
    mine.Caption = "Mes; \"outils\"";
    mine.IconSize = 4;
    FillHidden(mine, items);
    // Item order within a category is kept: 14 before 12 goes in and must come out of CONTENT the
    // same way.
    ReadProfileContent(mine, "IconSize=4\r\nAccueil=14,12\r\n");
    mine.Save(*s);
    EXPECT_EQ(mine.ID, 26);
    EXPECT_EQ(text("SELECT OWNER FROM MENU_PROFILS WHERE ID = 26"), "AGENT");
    EXPECT_EQ(scalar("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 26").toString(),
              "IconSize=4\r\nAccueil=14,12\r\n");
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_PROFILS WHERE ID = 26"), "Mes; \"outils\"");

    // an administrator saving Bob's shared profile leaves its owner as stored
    TProfiles profiles;
    s->LoadProfiles(profiles);
    TProfile* bob = profiles.FindByID(25);
    ASSERT_NE(bob, nullptr);
    FillHidden(*bob, items);
    s->LoadProfile(*bob);
    // A category without items is stored as its name and an equals sign, so Ajout= must appear
    // after the icon size read from the row.
    bob->Categories.Add("Ajout");
    bob->Save(*s);
    EXPECT_EQ(text("SELECT OWNER FROM MENU_PROFILS WHERE ID = 25"), "BOB");
    EXPECT_EQ(scalar("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 25").toString(),
              "IconSize=2\r\nAjout=\r\n");

    s->DeleteProfile(*bob);
    EXPECT_EQ(count("MENU_PROFILS", "ID = 25"), 0);
    TProfile never;
    s->DeleteProfile(never); // nothing for a profile never stored
    // Profiles 10 and 26 are left: 25 was deleted and the unstored one had no row.
    EXPECT_EQ(count("MENU_PROFILS"), 2);
}

namespace {

// Stations (two unless told), each a process with its own storage on the named connection,
// released together round after round, each saving a new profile "posteN-R" and then saving it
// again; read(sql) answers the test's own queries. Each must keep a profile of its own, caption and
// content untouched by the other, and see no error box.
void twoStationsSavingProfiles(const QString& connection, int rounds,
                               const std::function<QVariant(const QString&)>& read,
                               int stations = 2) {
    std::vector<std::array<int, 2>> gates(static_cast<size_t>(stations)),
        results(static_cast<size_t>(stations));
    std::vector<pid_t> children(static_cast<size_t>(stations));
    for (int st = 0; st < stations; ++st) {
        // The pipes are made before the fork so that parent and child inherit the same pair: gates
        // carry the start signal to the station, results its report back.
        ASSERT_EQ(pipe(gates[st].data()), 0);
        ASSERT_EQ(pipe(results[st].data()), 0);
        // Each child connects after the fork, so no database connection of the storage is shared
        // between processes.
        children[st] = fork();
        ASSERT_GE(children[st], 0);
        if (children[st] == 0) {
            close(gates[st][1]);
            close(results[st][0]);
            dialogs::ScriptedResponder answers;
            dialogs::ScopedResponder scope{&answers};
            TQVDBArchiver s("\"" + connection + "\" AGENT", 0);
            s.Cnx().ShowPrompt = false;
            // The exit code tells the parent which step failed: 3 connecting, 4 waiting at the
            // gate, 5 reporting.
            if (!s.Connect())
                _exit(3);
            TResourceItems items;
            s.LoadResourceItems(items);
            for (int r = 0; r < rounds; ++r) {
                char go = 0;
                if (::read(gates[st][0], &go, 1) != 1)
                    _exit(4);
                const QString name = QString("poste%1-%2").arg(st + 1).arg(r);
                TProfile p;
                p.Owner = "AGENT";
                p.Caption = name;
                p.IconSize = 2;
                FillHidden(p, items);
                ReadProfileContent(p, "IconSize=2\r\n" + name + "=12\r\n");
                p.Save(s);
                p.Categories.Add(name + "-bis");
                // The second save must update the row the first one made. Were it to insert again,
                // the row count checked at the end would come out too high.
                p.Save(s);
                const qint32 id = p.ID;
                // The count runs over all rounds so far, so a box shown in one round would also
                // fail the later ones.
                const qint32 boxes = qint32(answers.texts().size());
                if (write(results[st][1], &id, sizeof id) != sizeof id ||
                    write(results[st][1], &boxes, sizeof boxes) != sizeof boxes)
                    _exit(5);
            }
            // _exit ends the child without running the destructors and exit handlers it inherited
            // from the test process, which still needs its own connection and files.
            _exit(0);
        }
        close(gates[st][0]);
        // With the parent's copy of the writing end closed, a child that dies makes the read below
        // return 0 instead of blocking for good.
        close(results[st][1]);
    }
    std::set<qint32> ids;
    // A round ends only when each station has reported, so no station can run ahead into the next
    // one.
    for (int r = 0; r < rounds; ++r) {
        for (int st = 0; st < stations; ++st) // both released at once
            ASSERT_EQ(write(gates[st][1], "g", 1), 1);
        for (int st = 0; st < stations; ++st) {
            qint32 id = 0, boxes = 0;
            ASSERT_EQ(::read(results[st][0], &id, sizeof id), ssize_t(sizeof id));
            ASSERT_EQ(::read(results[st][0], &boxes, sizeof boxes), ssize_t(sizeof boxes));
            EXPECT_EQ(boxes, 0) << "round " << r << ", station " << st + 1;
            EXPECT_TRUE(ids.insert(id).second) << "round " << r << ": id " << id << " twice";
            const QString name = QString("poste%1-%2").arg(st + 1).arg(r);
            EXPECT_EQ(
                read(QString("SELECT CAPTION FROM MENU_PROFILS WHERE ID = %1").arg(id)).toString(),
                name);
            // For station 1 in round 0 this is IconSize=2, poste1-0=12 and poste1-0-bis=, one per
            // line, which shows that the second save arrived too.
            EXPECT_EQ(
                read(QString("SELECT CONTENT FROM MENU_PROFILS WHERE ID = %1").arg(id)).toString(),
                "IconSize=2\r\n" + name + "=12\r\n" + name + "-bis=\r\n");
        }
    }
    for (int st = 0; st < stations; ++st) {
        close(gates[st][1]);
        close(results[st][0]);
        int status = 0;
        waitpid(children[st], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Counts the whole table, so it must be empty at the start: 2 stations and 10 rounds give 20
    // rows, 12 and 3 give 36.
    EXPECT_EQ(read("SELECT count(*) FROM MENU_PROFILS").toInt(), stations * rounds);
}

// A station still has its newest profile open when another deletes it and saves a new one,
// which is given the freed key. The first station's save leaves that new profile alone and is
// stored as a profile of its own, the station told why.
void profileSavedAfterItsKeyWasGivenAgain(const QString& connection,
                                          const std::function<QVariant(const QString&)>& read) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    // Two storages in one process play the two stations; they share the responder, so its texts
    // are those of either.
    TQVDBArchiver first("\"" + connection + "\" AGENT", 0),
        second("\"" + connection + "\" AGENT", 0);
    first.Cnx().ShowPrompt = false;
    second.Cnx().ShowPrompt = false;
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(second.Connect());
    TResourceItems items;
    first.LoadResourceItems(items);
    TProfile held;
    held.Owner = "AGENT";
    held.Caption = "gardé ouvert";
    FillHidden(held, items);
    ReadProfileContent(held, "IconSize=2\r\n");
    held.Save(first);
    const qint32 key = held.ID;
    ASSERT_GT(key, 10);

    TProfile gone;
    gone.ID = key;
    second.DeleteProfile(gone);
    TProfile other;
    other.Owner = "AGENT";
    other.Caption = "nouveau";
    FillHidden(other, items);
    ReadProfileContent(other, "IconSize=3\r\nAutre=12\r\n");
    other.Save(second);
    // The table started empty, so the first save got 11; with that row deleted nothing is above 10
    // and 11 is given out again. Without this the rest would not test a reused key.
    ASSERT_EQ(other.ID, key) << "the freed key is given again";

    held.Categories.Add("Ajout");
    // held still carries 11, but that row is now nouveau. The save has to notice this, leave the
    // row as it is and store held under a new number, which replaces held.ID.
    held.Save(first);
    const QString row = QString(" FROM MENU_PROFILS WHERE ID = %1").arg(key);
    EXPECT_EQ(read("SELECT CAPTION" + row).toString(), "nouveau");
    EXPECT_EQ(read("SELECT CONTENT" + row).toString(), "IconSize=3\r\nAutre=12\r\n");
    EXPECT_NE(held.ID, key);
    EXPECT_EQ(
        read(QString("SELECT CAPTION FROM MENU_PROFILS WHERE ID = %1").arg(held.ID)).toString(),
        "gardé ouvert");
    EXPECT_TRUE(answers.texts().join("\n").contains("supprimé ou modifié sur un autre poste"))
        << answers.texts().join("\n").toStdString();
    // saved again, it is its own row now
    const qint32 own = held.ID;
    held.Categories.Add("Encore");
    held.Save(first);
    EXPECT_EQ(held.ID, own);
    // Still the one box from before: the second save found the row it had written itself and had
    // nothing to tell.
    EXPECT_EQ(answers.texts().size(), 1);
}

} // namespace

TEST_P(DatabaseStorage, TwoStationsSavingNewProfilesTogetherEachKeepTheirOwn) {
    site(OlderRightsLayout);
    twoStationsSavingProfiles("Menu test", 10, [this](const QString& sql) { return scalar(sql); });
}

// A dozen stations saving at once: each keeps its profile at the first save, and no station
// sees the engine's duplicate-key error.
TEST_P(DatabaseStorage, TwelveStationsSavingNewProfilesTogetherEachKeepTheirOwn) {
    site(OlderRightsLayout);
    twoStationsSavingProfiles(
        "Menu test", 3, [this](const QString& sql) { return scalar(sql); }, 12);
}

TEST_P(DatabaseStorage, AProfileHeldOpenIsNotSavedOverTheOneGivenItsKey) {
    site(OlderRightsLayout);
    profileSavedAfterItsKeyWasGivenAgain("Menu test",
                                         [this](const QString& sql) { return scalar(sql); });
}

TEST(DatabaseStorageMariadb, TwoStationsSavingNewProfilesTogetherEachKeepTheirOwn) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto db = kalmora::test::createMariadbDatabase(server, "menu");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Named connections are kept in the registry files these variables point to, so both must be
    // set before entry.Save. The forked stations inherit them and find Menu my there.
    qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
    TestContext ctx;
    ctx.available = {12};
    const QString cnxString = QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                                  .arg(db.database, db.host)
                                  .arg(db.port);
    ado::Connection c;
    c.setConnectionString(cnxString);
    c.open(db.user, db.password);
    for (const char* sql :
         {"CREATE TABLE UTILIS (N_UT VARCHAR(20) NOT NULL PRIMARY KEY, NOM_UT VARCHAR(80), "
          "NM_UT VARCHAR(80), PASSW_UT VARCHAR(50), DR_UT VARCHAR(255), PROFIL_UT NUMERIC(6))",
          "INSERT INTO UTILIS (N_UT, NOM_UT) VALUES ('AGENT', 'Agent')",
          "CREATE TABLE MENU_ITEMS (ID NUMERIC(6) NOT NULL, CAPTION VARCHAR(50), RESOURCENAME "
          "VARCHAR(50), CONSTRAINT PK_MENU_ITEMS PRIMARY KEY (ID))",
          "INSERT INTO MENU_ITEMS VALUES (12, 'Défunts', 'DECEASED')",
          "CREATE TABLE MENU_PROFILS (ID NUMERIC(6) NOT NULL, CAPTION VARCHAR(50), OWNER "
          "VARCHAR(50), SHARED NUMERIC(1), CONTENT LONGTEXT, CONSTRAINT PK_MENU_PROFILS PRIMARY "
          "KEY (ID))"})
        c.execute(QString::fromUtf8(sql));
    commun::TAdoInfo entry(QString(), cnxString, false);
    entry.User = db.user;
    entry.Pwd = db.password;
    entry.Save(QStringLiteral("Menu my"));
    // A query without rows gives an empty QVariant, so a missing profile fails the comparison
    // instead of reading past the end.
    const auto read = [&c](const QString& sql) {
        ado::Query q(c);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    };
    twoStationsSavingProfiles("Menu my", 10, read);
    // Emptied between the runs because the stations' final check counts the whole table and the
    // reused key needs 11 to be free again.
    c.execute("DELETE FROM MENU_PROFILS");
    twoStationsSavingProfiles("Menu my", 3, read, 12);
    c.execute("DELETE FROM MENU_PROFILS");
    profileSavedAfterItsKeyWasGivenAgain("Menu my", read);
    qunsetenv("KALMORA_REGISTRY_USER");
    qunsetenv("KALMORA_REGISTRY_MACHINE");
}

TEST_P(DatabaseStorage, CurrentProfileOnEitherUserTableAndNullForNeverStored) {
    for (const char* layout : {OlderRightsLayout, SharedRightsLayout}) {
        // Compares the pointers, not the texts, which works because the loop hands over the very
        // same ones.
        const bool shared = layout == SharedRightsLayout;
        SCOPED_TRACE(shared ? "VQ_UTILIS" : "UTILIS");
        site(layout);
        const QString user = shared ? "ADMIN" : "AGENT";
        const QString column = shared ? "SELECT ID_PROFIL FROM VQ_UTILIS WHERE CODE = 'ADMIN'"
                                      : "SELECT PROFIL_UT FROM UTILIS WHERE N_UT = 'AGENT'";
        profile(11, "Onze", user.toUtf8().constData(), 0);
        auto s = storage(user);
        ASSERT_TRUE(s->Connect());
        EXPECT_EQ(s->UserTable(), shared ? "VQ_UTILIS" : "UTILIS");
        TProfiles profiles;
        s->LoadProfiles(profiles);
        ASSERT_EQ(profiles.Count(), 1);
        s->SaveUserCurrentProfile(*profiles.At(0));
        EXPECT_EQ(scalar(column).toInt(), 11);
        TProfile never;
        s->SaveUserCurrentProfile(never);
        // A profile never stored clears the choice: the column becomes NULL, and LoadUsers then
        // reports it as -1.
        EXPECT_TRUE(scalar(column).isNull());
        std::vector<TUser> users;
        s->LoadUsers(users);
        ASSERT_FALSE(users.empty());
        EXPECT_EQ(users.back().ProfileID, -1);
        s->Disconnect();
    }
}

TEST_P(DatabaseStorage, SchemaThatIsNoIdentifierIsNeverPastedIntoStatements) {
    site(OlderRightsLayout);
    auto s = storage();
    s->Cnx().Schema = "x; DROP TABLE MENU_ITEMS; --";
    EXPECT_TRUE(s->Connect());
    // The connection itself opens, but the schema is refused: the storage is not ready and its
    // table prefix stays empty, so no statement contains the text. The three items of the site are
    // still there.
    EXPECT_FALSE(s->IsReady());
    EXPECT_TRUE(s->TablePrefix().isEmpty());
    EXPECT_EQ(count("MENU_ITEMS"), 3);
}

TEST_P(DatabaseStorage, MissingMenuTablesLeaveTheStorageNotReady) {
    // Opened directly instead of through site(), which would create the desk tables this test
    // needs to be missing.
    OPEN_SITE(OlderRightsLayout);
    commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        entry.User = server->user;
        entry.Pwd = server->password;
        entry.Schema = "public";
    }
    entry.Save(QStringLiteral("Menu test"));
    auto s = storage();
    ASSERT_TRUE(s->Connect());
    // Connecting succeeds without the tables; IsReady is what tells them missing, and loading then
    // gives an empty list, not an exception.
    EXPECT_FALSE(s->IsReady());
    TResourceItems items;
    EXPECT_NO_THROW(s->LoadResourceItems(items));
    EXPECT_EQ(items.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseStorage, KALMORA_ENGINES);
