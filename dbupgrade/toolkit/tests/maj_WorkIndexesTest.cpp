// The indexes of a pass on SQLite and PostgreSQL: made where none of their name exists, gone at
// the end of their scope even when the pass throws, never made nor written in script-only mode,
// a failed drop reported rather than thrown out of the destructor.
#include "URequete.h"
#include "UWorkIndexes.h"
#include "maj_PostgresFixture.h"

#include <stdexcept>

using namespace dbupgrade;

namespace {

const char* const siteSql = "CREATE TABLE T (A INTEGER, B INTEGER);CREATE INDEX IDX_SITE ON T (A)";

class MajWorkIndexes : public MajPostgres, public ::testing::WithParamInterface<const char*> {
protected:
    bool open() {
        if (std::string(GetParam()) != "SQLite")
            return openPostgres(siteSql);
        openSqlite(siteSql);
        return true;
    }
    // The statements the helper sends, run through the updater.
    QStringList sent;
    TWorkIndexes::Options recorded(bool onlyExistingTables = false) {
        return {.Run =
                    [this](const QString& sql) {
                        sent << sql.section(' ', 0, 2).toUpper();
                        return maj->ExecuteSql(sql);
                    },
                .OnlyExistingTables = onlyExistingTables};
    }
};

#define OPEN_SITE()                                                                                \
    if (std::string(GetParam()) != "SQLite") {                                                     \
        KALMORA_REQUIRE_POSTGRES(pg_);                                                             \
        (void)pg_;                                                                                 \
    }                                                                                              \
    ASSERT_TRUE(open())

} // namespace

TEST_P(MajWorkIndexes, MadeWhereMissingAndDroppedWhenThePassThrows) {
    OPEN_SITE();
    maj->CreateScriptFile("pass.sql");
    try {
        const TWorkIndexes work(
            *maj, {{"IDX_WORK", "T", "B"}, {"IDX_SITE", "T", "B"}, {"IDX_ABSENT", "ABSENT", "A"}},
            recorded(true));
        EXPECT_TRUE(work.Made("IDX_WORK"));
        EXPECT_FALSE(work.Made("IDX_SITE"));
        EXPECT_TRUE(TMaj::IndexExists(globals->run(), "T", "IDX_WORK"));
        throw std::runtime_error("pass");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(sent, QStringList({"CREATE INDEX IDX_WORK", "DROP INDEX IDX_WORK"}));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "T", "IDX_WORK"));
    // The site's own index of the same name is neither remade nor dropped.
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "T", "IDX_SITE"));
    EXPECT_EQ(errors, QStringList());
    // Both statements are in the step's script, for a replay.
    EXPECT_EQ(stepScript().filter("IDX_WORK", Qt::CaseInsensitive).size(), 2);
}

TEST_P(MajWorkIndexes, NothingMadeNorWrittenInScriptOnlyMode) {
    OPEN_SITE();
    scriptOnly = true;
    maj->CreateScriptFile("pass.sql");
    {
        TWorkIndexes work(*maj, {{"IDX_WORK", "T", "B"}}, recorded());
        EXPECT_FALSE(work.Add("IDX_MORE", "T", "A, B"));
    }
    EXPECT_EQ(sent, QStringList());
    EXPECT_EQ(stepScript(), QStringList());
    scriptOnly = false;
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "T", "IDX_WORK"));
}

TEST_P(MajWorkIndexes, AFailedDropIsReportedNotThrown) {
    OPEN_SITE();
    // A drop refused by the engine: reported through the statement's path, the others dropped.
    {
        TWorkIndexes work(*maj, {{"IDX_W1", "T", "B"}, {"IDX_W2", "T", "A, B"}}, recorded());
        Services().FailStatement = [](const QString& sql) {
            return sql.contains("drop index IDX_W1", Qt::CaseInsensitive);
        };
    }
    Services().FailStatement = nullptr;
    EXPECT_EQ(errors.filter("IDX_W1").size(), 1) << errors.join("\n").toStdString();
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "T", "IDX_W2"));
    exec("DROP INDEX IDX_W1");
    // A drop whose statement throws (the step's transaction lost under it) ends nothing.
    errors.clear();
    bool threw = false;
    try {
        TWorkIndexes work(*maj, {.Run = [this](const QString& sql) {
            if (sql.startsWith("drop"))
                throw EStepTransactionLost("connexion perdue");
            return maj->ExecuteSql(sql);
        }});
        EXPECT_TRUE(work.Add("IDX_W3", "T", "B"));
    } catch (...) {
        threw = true;
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(errors.filter("connexion perdue").size(), 1) << errors.join("\n").toStdString();
}

TEST_P(MajWorkIndexes, OneDroppedBeforeItsTableGoes) {
    OPEN_SITE();
    exec("CREATE TABLE R (C INTEGER)");
    {
        TWorkIndexes work(*maj, {{"IDX_R", "R", "C"}, {"IDX_WORK", "T", "B"}}, recorded());
        EXPECT_TRUE(work.Drop("IDX_R"));
        EXPECT_FALSE(work.Made("IDX_R"));
        ASSERT_TRUE(maj->ExecuteSql("DROP TABLE R"));
    }
    EXPECT_EQ(sent, QStringList({"CREATE INDEX IDX_R", "CREATE INDEX IDX_WORK", "DROP INDEX IDX_R",
                                 "DROP INDEX IDX_WORK"}));
    EXPECT_EQ(errors, QStringList());
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "T", "IDX_WORK"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MajWorkIndexes, ::testing::Values("SQLite", "Postgres"),
                         [](const auto& info) { return std::string(info.param); });

// Each engine's drop form: the table names the index where the engine needs it.
TEST(MajWorkIndexesDrop, FormOfEachEngine) {
    struct Case {
        ado::TTypeBase Kind;
        const char* Expected;
    };
    for (const Case& c :
         {Case{ado::tbOracle, "drop index IDX_W"}, Case{ado::tbPostGre, "drop index IDX_W"},
          Case{ado::tbSQLite, "drop index IDX_W"}, Case{ado::tbAccess, "drop index IDX_W on T"},
          Case{ado::tbMySql, "drop index IDX_W on T"},
          Case{ado::tbSQLServer, "drop index T.IDX_W"}}) {
        EXPECT_EQ(TWorkIndexes::DropStatement(c.Kind, "IDX_W", "T"), c.Expected) << int(c.Kind);
    }
}
