/*
 * Exercises TUserContext against real databases: settings written through one context are read
 * back by a second context or straight from KM_DIV with rowsOf, so both memory and stored text are
 * checked. createFixture builds the two tables, storeScenario holds the checks shared by SQLite
 * and PostgreSQL, and the fixture class gives each test its own SQLite file plus a responder that
 * records message boxes. The stored text is a chain of key:value; entries cut into numbered rows
 * of at most 150 characters. A context needs initUserContext before its setters can reach the
 * store.
 */
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoTrace.h"
#include "Dialogs.h"
#include "KalmoraTestSupport.h"
#include "QVCartoTestHelpers.h"
#include "UConnection.h"
#include "UUserContext.h"

#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// The settings and application tables with the columns the user context reads.
void createFixture(const QString& connectionString, const QString& version) {
    ado::Connection c(connectionString);
    c.open();
    c.execute("CREATE TABLE KM_DIV (TYPE VARCHAR(50), CODE VARCHAR(50), VALEUR VARCHAR(255), "
              "PARAM VARCHAR(100), NUMERO INTEGER)");
    c.execute("CREATE TABLE APPLI (APPLI_AP VARCHAR(10), VERSION_PRG VARCHAR(20))");
    // The version is pasted into the statement as text, so a value holding a single quote would
    // break it; callers pass plain dotted numbers.
    c.execute("INSERT INTO APPLI (APPLI_AP, VERSION_PRG) VALUES ('CIM', '" + version + "')");
    // Rows of other users and kinds must stay untouched.
    c.execute("INSERT INTO KM_DIV (TYPE, CODE, VALEUR, PARAM, NUMERO) VALUES "
              "('CONF_CARTO', 'CARTO_USER_CONTEXT', 'THM:5;', 'other', 1)");
    c.execute("INSERT INTO KM_DIV (TYPE, CODE, VALEUR, PARAM, NUMERO) VALUES "
              "('CONF_CARTO', 'CARTO_PROJET', 'x.ttkgp', 'bob', 1)");
    c.close();
}

struct Row {
    int numero;
    QString valeur;
};

// Reads the store through a connection of its own, so it sees what really reached the database and
// not what a context holds in memory. ORDER BY NUMERO returns the pieces in the order in which
// they join up again.
QList<Row> rowsOf(const QString& connectionString, const QString& user) {
    ado::Connection c(connectionString);
    c.open();
    ado::Query q(c);
    q.setSql("SELECT NUMERO, VALEUR FROM KM_DIV WHERE TYPE='CONF_CARTO' AND "
             "CODE='CARTO_USER_CONTEXT' AND PARAM=:P ORDER BY NUMERO");
    q.parameters().paramByName("P").setValue(user);
    q.open();
    QList<Row> rows;
    for (; !q.eof(); q.next())
        rows.append({q.fieldByName("NUMERO").asInteger(), q.fieldByName("VALEUR").asString()});
    return rows;
}

// The behaviours that must hold on every engine.
void storeScenario(const QString& cs, int major, int minor) {
    {
        TUserContext context;
        context.initUserContext("bob", cs, "");
        ASSERT_NE(context.getConnection(), nullptr) << qPrintable(Connection::getErrorMessage());
        EXPECT_EQ(context.getSelectedTheme(), 0);
        EXPECT_EQ(context.getSelectedLabel(), -1);
        EXPECT_TRUE(context.getMaskedLayer().isEmpty());
        EXPECT_EQ(context.versionMajor(), major);
        EXPECT_EQ(context.versionMinor(), minor);
        // The same major and minor are enough: the SQLite fixture holds 04.02.117 and already
        // counts as newer than 4.2.
        EXPECT_TRUE(context.isAppliVersionNewerThan(4, 2));
        // These codes decide which CIM_ROT_ entries the stored text carries, so the list is set
        // before the first write whose exact text is compared.
        context.initCemeteryList({"C1", "C2"});

        context.setSelectedTheme(3);
        ASSERT_EQ(rowsOf(cs, "bob").size(), 1);
        EXPECT_EQ(rowsOf(cs, "bob")[0].valeur,
                  "THM:3;ETIQ:;COUCHE_INVIS:;OPT1:;OPT2:;CIM_ROT_C1:0;CIM_ROT_C2:0;");

        // Exactly 151 characters: two rows of 150 and 1.
        const QString base = "THM:3;ETIQ:;COUCHE_INVIS:;OPT1:;OPT2:;CIM_ROT_C1:0;CIM_ROT_C2:0;";
        // The base text has 64 characters, so the layer name gets 87 and the total of 151 is the
        // smallest that spills over a row of 150.
        const QString layer(151 - base.size(), QLatin1Char('L'));
        context.setMaskedLayer(layer);
        const QList<Row> rows = rowsOf(cs, "bob");
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].numero, 1);
        EXPECT_EQ(rows[0].valeur.size(), 150);
        EXPECT_EQ(rows[1].numero, 2);
        EXPECT_EQ(rows[1].valeur.size(), 1);
        // The text grows to 152 characters and the cut at 150 falls between the 4 and the 5 of
        // this value, so the context opened further down finds 45 only if it joins both rows
        // before parsing.
        context.setRotationForCemetery("C2", 45);
        context.setRotationForCemetery("ZZ", 10); // not among the cemeteries: memory only
        EXPECT_EQ(context.getRotationForCemetery("ZZ"), 10);
    }
    TUserContext again;
    again.initUserContext("bob", cs, "");
    again.initCemeteryList({"C1", "C2"});
    EXPECT_EQ(again.getSelectedTheme(), 3);
    EXPECT_EQ(again.getMaskedLayer().size(), 1);
    EXPECT_EQ(again.getRotationForCemetery("C2"), 45);
    EXPECT_EQ(again.getRotationForCemetery("ZZ"), 0);

    // A quote in the user name is data, not SQL.
    TUserContext quoted;
    quoted.initUserContext("O'Brien", cs, "");
    quoted.setSelectedLabel(2);
    TUserContext quotedAgain;
    quotedAgain.initUserContext("O'Brien", cs, "");
    EXPECT_EQ(quotedAgain.getSelectedLabel(), 2);
    EXPECT_EQ(rowsOf(cs, "other").size(), 1);
}

} // namespace

class UserContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Connection::releaseConnexions();
        file = work.file("cimetiere.db");
        ado::Connection::createSqliteDatabase(file);
        cs = "Provider=SQLite;Data Source=" + file;
        createFixture(cs, "04.02.117");
    }
    void TearDown() override {
        // A handler set by a test captures that test's local counter by reference, so it is
        // removed before releasing the connections can run anything traced.
        ado::setTraceHandler(nullptr);
        Connection::releaseConnexions();
    }
    test::ScopedWorkDir work;
    dialogs::ScriptedResponder answers;
    // Holds the address of answers, so it is declared after it and destroyed before it.
    dialogs::ScopedResponder scoped{&answers};
    QString file;
    QString cs;
};

TEST_F(UserContextTest, StoreRowsOnSQLite) {
    storeScenario(cs, 4, 2);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(UserContextTest, StoreRowsOnPostgreSQL) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "qvcarto");
    // The last three values go in through one arg call, so a percent sign followed by a digit in
    // one of them is not taken as the place of the next.
    const QString pgString = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;"
                                            "User ID=%4;Password=%5")
                                 .arg(db.host)
                                 .arg(db.port)
                                 .arg(db.database, db.user, db.password);
    createFixture(pgString, "05.01.003");
    storeScenario(pgString, 5, 1);
    // Minor 1 is below 2, so comparing the minors on their own would fail here; the higher major
    // has to settle it.
    TUserContext context;
    context.initUserContext("bob", pgString, "");
    EXPECT_TRUE(context.isAppliVersionNewerThan(4, 2)); // 5.01 is newer than 4.2
}

TEST_F(UserContextTest, UnchangedValuesRunNoSqlAndLayersIgnoreCase) {
    TUserContext context;
    context.initUserContext("bob", cs, "");
    context.setSelectedTheme(2);
    context.setMaskedLayer("Tombes");
    int statements = 0;
    // Installed after the first two writes, so the counter sees only what the following calls
    // cause: an equal theme, the same layer in another case, an empty name and a layer that is not
    // masked.
    ado::setTraceHandler([&](const QString&) { ++statements; });
    context.setSelectedTheme(2);
    context.setMaskedLayer("TOMBES");
    context.setMaskedLayer("");
    context.setVisibleLayer("absent");
    EXPECT_EQ(statements, 0);
    context.setVisibleLayer("tombes");
    EXPECT_GT(statements, 0);
    EXPECT_TRUE(context.getMaskedLayer().isEmpty());

    // An absent option counts as 0, an absent theme as -1: setting 0 writes the theme only.
    TUserContext fresh;
    fresh.initUserContext("newcomer", cs, "");
    statements = 0;
    fresh.setSelectedOPT("OPT1", 0);
    EXPECT_EQ(statements, 0);
    fresh.setSelectedTheme(0);
    EXPECT_GT(statements, 0);
    EXPECT_EQ(rowsOf(cs, "newcomer").size(), 1);
}

TEST_F(UserContextTest, SchemaZonesRightsAndLogSwitch) {
    TUserContext context;
    // A dot is added to a name that has none: CIM becomes CIM. while CIM. and A.B stay as they
    // are, and an empty name stays empty.
    const struct {
        const char* given;
        const char* kept;
    } schemas[] = {{"", ""}, {"CIM", "CIM."}, {"CIM.", "CIM."}, {"A.B", "A.B"}};
    for (const auto& s : schemas) {
        context.initUserContext("bob", cs, s.given);
        EXPECT_EQ(context.getUserSchema(), s.kept);
    }
    context.setUserRights(3);
    context.setLstZones({"A", "", "B'C"});
    EXPECT_EQ(context.getLstZonesStr(), "'A','B''C'");
    context.initUserContext("bob", cs, "");
    EXPECT_EQ(context.getUserRights(), 0);
    EXPECT_EQ(context.getLstZonesStr(), "");

    for (const char* off : {"", "OFF", "off", "Off"}) {
        context.setLoggerMode(off);
        EXPECT_FALSE(context.getEnableLog()) << off;
    }
    context.initUserContext("bob", cs, "");
    EXPECT_FALSE(QDir(work.file("CartoLogs")).exists() &&
                 !QDir(work.file("CartoLogs")).entryList({"ZAZLogUserContext_*"}).isEmpty());

    context.setLoggerMode("DEBUG");
    EXPECT_TRUE(context.getEnableLog());
    // The slash turns into an underscore in the file name, so the log stays inside CartoLogs,
    // whereas the logged SQL shows the user name unchanged.
    context.initUserContext("../bob", cs, "");
    const QString log = work.read("CartoLogs/ZAZLogUserContext_" +
                                  TUserContext::getUserMachineName() + "_.._bob.log");
    EXPECT_TRUE(log.contains("<readUserContext> SQL=SELECT VALEUR FROM KM_DIV WHERE "
                             "TYPE='CONF_CARTO' AND CODE='CARTO_USER_CONTEXT' AND "
                             "PARAM='../bob' ORDER BY NUMERO\n"))
        << qPrintable(log);
    EXPECT_TRUE(log.contains("<getAppliVersionMaj> SQL=SELECT VERSION_PRG FROM APPLI WHERE "
                             "APPLI_AP='CIM'\n"));
}

TEST_F(UserContextTest, DatabaseErrorsShowTheBoxAndKeepTheStore) {
    TUserContext context;
    context.setLoggerMode("ON");
    context.initUserContext("bob", cs, "");
    context.setSelectedTheme(4);
    {
        ado::Connection c(cs);
        c.open();
        c.execute("DROP TABLE KM_DIV");
    }
    // The write starts by reading the user's rows, so it fails there, and the message quotes a
    // SELECT and not an INSERT.
    context.setSelectedTheme(6);
    EXPECT_EQ(context.getSelectedTheme(), 6); // kept in memory
    ASSERT_EQ(answers.shown().size(), 1);
    const QString text = answers.shown().first().text;
    EXPECT_TRUE(text.startsWith("Une erreur est survenue dans la requête (SELECT VALEUR FROM "
                                "KM_DIV WHERE TYPE='CONF_CARTO' AND CODE='CARTO_USER_CONTEXT' "
                                "AND PARAM='bob') :"))
        << qPrintable(text);
    EXPECT_EQ(answers.shown().first().icon, dialogs::Icon::Error);
    const QString log =
        work.read("CartoLogs/ZAZLogUserContext_" + TUserContext::getUserMachineName() + "_bob.log");
    EXPECT_TRUE(log.contains("<writeUserContext> Une erreur : "));

    // No connection: nothing is read or written, and no box is shown.
    TUserContext offline;
    // This file was never created, so there is no connection; the setter still changes memory, and
    // the box count stays at the one from the dropped table.
    offline.initUserContext("bob", "Provider=SQLite;Data Source=" + work.file("absent.db"), "");
    EXPECT_EQ(offline.getConnection(), nullptr);
    offline.setSelectedTheme(1);
    EXPECT_EQ(offline.getSelectedTheme(), 1);
    EXPECT_EQ(answers.shown().size(), 1);
}

TEST_F(UserContextTest, AFailedInsertLeavesTheOldRows) {
    TUserContext context;
    context.initUserContext("bob", cs, "");
    context.setSelectedTheme(4);
    {
        ado::Connection c(cs);
        c.open();
        // Any second row of a user is refused from now on.
        c.execute("CREATE TRIGGER no_second BEFORE INSERT ON KM_DIV WHEN NEW.NUMERO > 1 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // 200 characters exceed one row, so the write needs a second insert, which the trigger aborts.
    // The whole replacement has to be undone, leaving the single row from before, and the failure
    // shows one box.
    context.setMaskedLayer(QString(200, QLatin1Char('x')));
    const QList<Row> rows = rowsOf(cs, "bob");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].valeur.startsWith("THM:4;"));
    EXPECT_EQ(answers.shown().size(), 1);
}
