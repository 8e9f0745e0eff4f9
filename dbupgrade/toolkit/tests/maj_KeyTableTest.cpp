/*
 * Checks on SQLite the table of key counters, then the tables for object locks and editions.
 * Tables are registered first, and a refresh turns the registrations into counter rows and forgets
 * them, whether it succeeds or fails. The lock and edition functions take no updater: they work
 * through the shared one, which has to be set before them and cleared at the end. Each creation is
 * also run twice, to show that a second run finds what is there.
 */
#include "UKeyTable.h"
#include "UObjectLocks.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

TEST_F(MajFixture, KeyCounterRefresh) {
    openSqlite("CREATE TABLE A (ID INTEGER);INSERT INTO A VALUES (5);INSERT INTO A VALUES "
               "(200000000);CREATE TABLE B (ID INTEGER);CREATE TABLE C (ID INTEGER)");
    EXPECT_EQ(CreateKeyTable(*maj), 0);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "VQ_PK_TABLE", "PK_VQ_PK_TABLE"));
    EXPECT_EQ(CreateKeyTable(*maj), 0);   // again: the table is reported, the key warns
    EXPECT_EQ(RefreshKeyTables(*maj), 0); // nothing registered: only the Null fix
    EXPECT_EQ(lastRow().Progress, 100);
    // Four calls leave a count of three and, after the refresh, two counter rows: a table
    // registered twice still has one counter.
    RegisterKeyTable("A", "ID");
    RegisterKeyTable("A", "ID");
    RegisterKeyTable("B", "ID");
    RegisterKeyTable("", "ID");
    EXPECT_EQ(KeyTableRegistrationCount(), 3);
    EXPECT_EQ(RefreshKeyTables(*maj), 0);
    // A also holds 200000000, which the counter leaves out: it takes 5.
    EXPECT_EQ(scalar("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'A'").toInt(), 5);
    EXPECT_EQ(scalar("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'B'").toInt(), 0);
    EXPECT_EQ(count("VQ_PK_TABLE"), 2);
    EXPECT_EQ(KeyTableRegistrationCount(), 0);

    RegisterKeyTable("C", "ID");
    RegisterKeyTable("ABSENT", "ID");
    RegisterKeyTable("A", "ID");
    // Emptied so that the rows counted below come from this refresh alone. C has no rows, so its
    // counter stays null; ABSENT then fails and ends the refresh before A.
    exec("DELETE FROM VQ_PK_TABLE");
    EXPECT_EQ(RefreshKeyTables(*maj), 2);
    EXPECT_EQ(count("VQ_PK_TABLE WHERE TABLENAME = 'A'"), 0); // not reached
    EXPECT_EQ(count("VQ_PK_TABLE WHERE LAST_ID IS NULL"), 1); // no Null fix after the failure
    EXPECT_EQ(KeyTableRegistrationCount(), 0);
}

TEST_F(MajFixture, LocksAndEditionTables) {
    // Without a shared updater both functions end in the error 2.
    SetSharedLogUpdater(nullptr);
    EXPECT_EQ(CreateObjectLocksTable(), 2);
    EXPECT_EQ(CreateEditionTables(), 2);
    openSqlite("CREATE TABLE VQ_APPLI (ID_APPLI INTEGER PRIMARY KEY);"
               "CREATE TABLE VQ_SITE (ID_SITE INTEGER PRIMARY KEY)");
    SetSharedLogUpdater(maj.get());
    EXPECT_EQ(CreateObjectLocksTable(), 0);
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "VQ_OBJ_LOCKS", "IDX_OBJ_LOCKS_WHO"));
    const int rows = log.Count();
    EXPECT_EQ(CreateObjectLocksTable(), 0);
    EXPECT_EQ(log.Count(), rows + 1); // just its row
    EXPECT_EQ(CreateEditionTables(), 0);
    for (const char* t : {"EDT_EDITIONS", "EDT_CONDITION", "EDT_SCENARIO", "EDT_EDITION_SCN",
                          "EDT_DOMAINS", "EDT_EDITION_DOM", "EDT_SCENARIO_DOM"})
        EXPECT_TRUE(TMaj::TableExists(globals->run(), t)) << t;
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "EDT_EDITIONS", "FK_EDT_SITE"));
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "EDT_DOMAINS", "FK_EDT_DOMAIN_PARENT"));
    EXPECT_TRUE(
        TMaj::ConstraintExists(globals->run(), "EDT_EDITIONS", "PK_EDITIONS")); // its own key name
    EXPECT_FALSE(
        TMaj::ConstraintExists(globals->run(), "EDT_EDITION_DOM", "PK_EDT_EDITION_DOM")); // no key
    // Again: the tables, their keys and their indexes are found; nothing is sent.
    EXPECT_EQ(CreateEditionTables(), 0);
    // Cleared before the fixture's updater goes away, so that no later test meets a dead pointer.
    SetSharedLogUpdater(nullptr);
}
