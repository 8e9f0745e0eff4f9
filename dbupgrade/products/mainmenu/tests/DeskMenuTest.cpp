// The desk-menu updater: its tables and the profile column on either user table, items and
// profiles added or updated by number, deletion, the day's desk script over a run, script-only
// mode, a failed statement, and the DDL of the kinds that take storage clauses.
#include "ProductFixture.h"

#include <QDate>

using namespace dbupgrade;

// The updater under test works on another product's record, so the fixture supplies one, caller,
// to stand for the product that brings the desk.
class DeskMenu : public ProductFixture {
protected:
    TDbupgradeApplication caller;
    // The base SetUp comes first because globals is used right after it.
    void SetUp() override {
        ProductFixture::SetUp();
        caller.Code = "CIM";
        caller.Name = "Kalmora";
        globals->record(caller);
    }
};

// Runs the creation twice on each layout. The first pass must choose the column of the user table
// present and leave the other table alone; the second must create nothing.
TEST_P(DeskMenu, TablesAndProfileColumnOnEitherUserTableThenNothingMore) {
    for (const char* layout : {OlderRightsLayout, SharedRightsLayout}) {
        SCOPED_TRACE(layout == OlderRightsLayout ? "older layout" : "shared layout");
        OPEN_SITE(layout);
        const bool shared = layout == SharedRightsLayout;
        {
            TMajMainMenu menu(caller);
            EXPECT_EQ(menu.CreateDeskTables(), 0) << failedRows().join("\n").toStdString();
        }
        EXPECT_TRUE(hasTable("MENU_ITEMS"));
        EXPECT_TRUE(hasTable("MENU_PROFILS"));
        EXPECT_EQ(hasColumn("VQ_UTILIS", "ID_PROFIL"), shared);
        EXPECT_EQ(hasColumn("UTILIS", "PROFIL_UT"), !shared);
        // Inserting the same ID twice proves that the primary key was really made: the second
        // insert has to be refused.
        exec("INSERT INTO MENU_ITEMS (ID, CAPTION) VALUES (1, 'a')");
        EXPECT_ANY_THROW(exec("INSERT INTO MENU_ITEMS (ID, CAPTION) VALUES (1, 'b')"));
        // Marks the end of the first pass, so that the rows gathered below come from the second
        // one alone.
        const int from = log.Count();
        {
            TMajMainMenu menu(caller);
            EXPECT_EQ(menu.CreateDeskTables(), 0);
        }
        QStringList rows;
        for (int i = from; i < log.Count(); ++i)
            rows << log.Rows[size_t(i)].Text;
        EXPECT_EQ(rows.filter("Création d'une table").size(), 0);
        ASSERT_EQ(rows.filter("Ajout d'une colonne").size(), 1);
        // The message about the existing column may sit on the last row or on the one before it,
        // so both are searched.
        EXPECT_TRUE(
            log.Rows.back().Details.join(" ").contains("Colonne déjà existante") ||
            log.Rows[size_t(log.Count() - 2)].Details.join(" ").contains("Colonne déjà existante"));
    }
}

// Each id is written twice: the first call inserts and the second updates, which the count of 1
// and the changed values confirm.
TEST_P(DeskMenu, ItemsAndProfilesByNumberAndDeletion) {
    OPEN_SITE(OlderRightsLayout);
    TMajMainMenu menu(caller);
    ASSERT_EQ(menu.CreateDeskTables(), 0);
    EXPECT_EQ(menu.AddOrUpdateItem(5, "Etat civil", "idcard"), 0);
    EXPECT_EQ(menu.AddOrUpdateItem(5, "L'état civil", "book"), 0);
    EXPECT_EQ(count("MENU_ITEMS"), 1);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 5"), "L'état civil");
    EXPECT_EQ(text("SELECT RESOURCENAME FROM MENU_ITEMS WHERE ID = 5"), "book");
    // Line breaks and an accent are included on purpose: the content must come back character for
    // character, including the final line break added by the second write.
    const QString content = "IconSize=3\r\nCimetière=5,6\r\nDivers=7";
    EXPECT_EQ(menu.AddOrUpdateProfile(2, "Accueil", "QUORVEL", 1, content), 0);
    EXPECT_EQ(menu.AddOrUpdateProfile(2, "Accueil", "QUORVEL", 0, content + "\r\n"), 0);
    EXPECT_EQ(count("MENU_PROFILS"), 1);
    EXPECT_EQ(scalar("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 2").toString(), content + "\r\n");
    EXPECT_EQ(number("SELECT SHARED FROM MENU_PROFILS WHERE ID = 2"), 0);
    EXPECT_EQ(log.Rows.back().Text, " Ajout/modification du profil : Accueil ( 2 )");
    EXPECT_EQ(menu.DeleteItem(5), 0);
    EXPECT_EQ(count("MENU_ITEMS"), 0);
}

TEST_P(DeskMenu, FailedStatementGivesTwoDetailLinesAndAnError) {
    OPEN_SITE(OlderRightsLayout);
    TMajMainMenu menu(caller);
    ASSERT_EQ(menu.CreateDeskTables(), 0);
    // The pattern leaves room for a schema name before the table. It does not match the lookup's
    // SELECT, so the id is found to be absent and the INSERT is the statement that fails.
    failOn("INSERT INTO .*MENU_ITEMS");
    EXPECT_EQ(menu.AddOrUpdateItem(1, "Plan", "map"), 2);
    EXPECT_EQ(log.Rows.back().Status, 3);
    // The two lines of a failed statement, then the engine's own text.
    ASSERT_EQ(log.Rows.back().Details.size(), 3);
    EXPECT_EQ(log.Rows.back().Details[0], "Erreur lors de l'exécution de la requête.");
    EXPECT_EQ(log.Rows.back().Details[2],
              "Message de la base de données : Échec simulé de la requête.");
    // Clears the simulated failure. The refused insert left no row, so the same call now succeeds.
    failOn({});
    EXPECT_EQ(menu.AddOrUpdateItem(1, "Plan", "map"), 0);
}

// Three updaters are built in turn. The second finds the path remembered and adds to the file; the
// third comes after NewRun, so the file no longer holds the first one's text.
TEST_P(DeskMenu, OneDeskScriptPerRunThatLaterDesksAppendTo) {
    OPEN_SITE(OlderRightsLayout);
    const QString name = "homepanel_" + QDate::currentDate().toString("yyyyMMdd") + ".sql";
    EXPECT_EQ(TMajMainMenu::ScriptName(), name);
    {
        TMajMainMenu menu(caller);
        menu.CreateDeskTables();
        menu.AddOrUpdateItem(1, "Premier", "one");
    }
    {
        TMajMainMenu menu(caller);
        menu.AddOrUpdateItem(2, "Second", "two");
    }
    EXPECT_TRUE(script(name).contains("Premier"));
    EXPECT_TRUE(script(name).contains("Second"));
    // The next run of the program starts the day's script afresh.
    TMajMainMenu::NewRun();
    {
        TMajMainMenu menu(caller);
        menu.AddOrUpdateItem(3, "Troisieme", "three");
    }
    EXPECT_FALSE(script(name).contains("Premier"));
    EXPECT_TRUE(script(name).contains("Troisieme"));
}

// Existence is still read from the database in script-only mode, so item 1, present, must be
// scripted as an UPDATE and item 2, absent, as an INSERT. The table keeps its single row with the
// old caption.
TEST_P(DeskMenu, ScriptOnlyModeLeavesTheDatabaseAndScriptsWhatItWouldDo) {
    OPEN_SITE(OlderRightsLayout);
    {
        TMajMainMenu menu(caller);
        ASSERT_EQ(menu.CreateDeskTables(), 0);
        menu.AddOrUpdateItem(1, "Existant", "one");
    }
    // Without this, the updater below would continue the script of the first block, and its
    // statements could satisfy the checks.
    TMajMainMenu::NewRun();
    scriptOnly = true;
    TMajMainMenu menu(caller);
    EXPECT_EQ(menu.AddOrUpdateItem(1, "Modifié", "one"), 0);
    EXPECT_EQ(menu.AddOrUpdateItem(2, "Nouveau", "two"), 0);
    EXPECT_EQ(menu.AddOrUpdateProfile(1, "Profil", "QUORVEL", 1, "IconSize=3"), 0);
    EXPECT_EQ(menu.DeleteItem(1), 0);
    EXPECT_EQ(count("MENU_ITEMS"), 1);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS"), "Existant");
    EXPECT_EQ(count("MENU_PROFILS"), 0);
    const QString s = script(TMajMainMenu::ScriptName());
    // The statements as the connected kind writes them (PostgreSQL adds the schema).
    auto has = [&s](const QString& pattern) {
        return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption)
            .match(s)
            .hasMatch();
    };
    // The pattern stops before the accented letter, so the match does not depend on how that
    // letter is encoded in the script.
    EXPECT_TRUE(has("UPDATE (public\\.)?MENU_ITEMS SET CAPTION = 'Modifi")) << s.toStdString();
    EXPECT_TRUE(has("INSERT INTO (public\\.)?MENU_ITEMS \\(CAPTION, RESOURCENAME, ID\\) VALUES "
                    "\\('Nouveau'"));
    EXPECT_TRUE(has("INSERT INTO (public\\.)?MENU_PROFILS"));
    // The quotes around the 1 are optional in the pattern: the kinds may write the number with or
    // without them.
    EXPECT_TRUE(has("DELETE FROM (public\\.)?MENU_ITEMS WHERE ID = '?1'?;"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeskMenu, KALMORA_ENGINES);

// The desk tables' DDL of the kinds that keep storage clauses, from script-only mode.
class DeskMenuGolden : public DeskMenu {};

// Compares the exact text scripted for three kinds of database, spaces included, so a change in
// the column or storage formatting shows up here.
TEST_P(DeskMenuGolden, CreateStatementsOfEachKind) {
    struct Case {
        ado::TTypeBase Kind;
        const char* Items;
        const char* Key;
    };
    // For Access only the name of the key is looked for, not the whole statement that creates it.
    const Case cases[] = {
        {ado::tbOracle,
         "CREATE TABLE MENU_ITEMS ( ID NUMBER(6)  NOT NULL,CAPTION VARCHAR2(50) ,RESOURCENAME "
         "VARCHAR2(50)  ) TABLESPACE DATA  STORAGE (  INITIAL 64K NEXT 32K PCTINCREASE 0);",
         "ALTER TABLE MENU_ITEMS ADD CONSTRAINT PK_MENU_ITEMS PRIMARY KEY(ID);"},
        {ado::tbSQLServer,
         "CREATE TABLE MENU_ITEMS ( ID NUMERIC(6)  NOT NULL,CAPTION VARCHAR(50) ,RESOURCENAME "
         "VARCHAR(50)  );",
         "ALTER TABLE [dbo].[MENU_ITEMS]  ADD CONSTRAINT [PK_MENU_ITEMS]  PRIMARY KEY( [ID] ) ON "
         "[PRIMARY];"},
        {ado::tbAccess,
         "CREATE TABLE MENU_ITEMS ( ID INTEGER  NOT NULL,CAPTION TEXT(50) ,RESOURCENAME "
         "TEXT(50)  );",
         "PK_MENU_ITEMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        ASSERT_TRUE(open(OlderRightsLayout, c.Kind));
        // The tablespace is set for the three kinds, but only the Oracle text expects it, as
        // TABLESPACE DATA.
        cnx->TableTablespace = "DATA";
        scriptOnly = true;
        // Starts the day's script again, so that the text found belongs to the kind being tested
        // and not to the previous one.
        TMajMainMenu::NewRun();
        {
            TMajMainMenu menu(caller);
            menu.CreateDeskTables();
        }
        const QString s = script(TMajMainMenu::ScriptName());
        EXPECT_TRUE(s.contains(c.Items)) << s.toStdString();
        EXPECT_TRUE(s.contains(c.Key)) << s.toStdString();
        EXPECT_TRUE(s.contains("PK_MENU_PROFILS")) << s.toStdString();
        // Reset so that the next case opens its site outside script-only mode.
        scriptOnly = false;
    }
}

// One engine is enough: the kind comes from each case, and the statements are read from the script
// rather than run.
INSTANTIATE_TEST_SUITE_P(Text, DeskMenuGolden, ::testing::Values(Engine::SQLite), EngineName);
