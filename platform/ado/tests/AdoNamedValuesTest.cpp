// Values bound by name on SQLite, PostgreSQL and MariaDB: every place of a name gets its value,
// a name is never taken for the start of a longer one, colons in literals, quoted names and
// comments are no places, "::" is PostgreSQL's cast; and thousands of names in one statement.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "KalmoraTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

enum class Engine { SQLite, PostgreSQL, MariaDB };

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    switch (info.param) {
    case Engine::SQLite:
        return "SQLite";
    case Engine::PostgreSQL:
        return "PostgreSQL";
    default:
        return "MariaDB";
    }
}

class AdoNamedValues : public ::testing::TestWithParam<Engine> {
protected:
    bool open() {
        switch (GetParam()) {
        case Engine::SQLite:
            Connection::createSqliteDatabase(dir.path() + "/n.db");
            cnx.setConnectionString("Provider=SQLite;Data Source=" + dir.path() + "/n.db");
            cnx.open();
            return true;
        case Engine::PostgreSQL: {
            auto s = kalmora::test::postgresSettings();
            if (!s)
                return false;
            const auto db = kalmora::test::createPostgresDatabase(*s);
            cnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            cnx.open(db.user, db.password);
            return true;
        }
        case Engine::MariaDB: {
            auto s = kalmora::test::mariadbSettings();
            if (!s)
                return false;
            const auto db = kalmora::test::createMariadbDatabase(*s);
            cnx.setConnectionString(QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                                        .arg(db.database, db.host)
                                        .arg(db.port));
            cnx.open(db.user, db.password);
            return true;
        }
        }
        return false;
    }

    QTemporaryDir dir;
    Connection cnx;
};

#define OPEN_OR_SKIP()                                                                             \
    if (!open()) {                                                                                 \
        if (kalmora::test::underCi())                                                              \
            FAIL() << "server missing under CI";                                                   \
        GTEST_SKIP() << "server not started (run scripts/test)";                                   \
    }

} // namespace

TEST_P(AdoNamedValues, EveryPlaceOfANameGetsItsValueAndNoOther) {
    OPEN_OR_SKIP();
    cnx.execute("CREATE TABLE N (id INTEGER, a VARCHAR(40), b VARCHAR(40), c VARCHAR(40))");
    const bool pg = GetParam() == Engine::PostgreSQL;
    struct Case {
        QString sql;
        std::vector<std::pair<const char*, QVariant>> values; // set in this order, by name
        QStringList names;                                    // of the text, once each
        QStringList row;                                      // a, b, c of row id 1
    };
    const QString ins = "INSERT INTO N (id, a, b, c) VALUES (1, ";
    std::vector<Case> cases = {
        // A name used twice, and another that it starts.
        {ins + ":a, :ab, :a)", {{"ab", "long"}, {"a", "court"}}, {"a", "ab"},
         {"court", "long", "court"}},
        // The longer name first, in capitals: names ignore case.
        {ins + ":ab, :A, :AB)", {{"AB", "long"}, {"a", "court"}}, {"ab", "A"},
         {"long", "court", "long"}},
        // Colons inside literals are text, also next to an escaped quote.
        {ins + "':a', 'l''heure :ab', :b)", {{"b", "x"}}, {"b"}, {":a", "l'heure :ab", "x"}},
        // A comment to the end of its line holds no place.
        {ins + ":a, -- :b et :c\n :a, 'fin')", {{"a", "v"}}, {"a"}, {"v", "v", "fin"}},
        // A quoted name with a colon is no place either.
        {"INSERT INTO N (id, a, b, c) SELECT 1, :a, :a, \"k:c\" FROM (SELECT 'q' AS \"k:c\") s",
         {{"a", "w"}}, {"a"}, {"w", "w", "q"}},
        // Digits and underscores belong to the name.
        {ins + ":p1, :p10, :p_1)", {{"p10", "dix"}, {"p_1", "souligné"}, {"p1", "un"}},
         {"p1", "p10", "p_1"}, {"un", "dix", "souligné"}},
    };
    if (GetParam() == Engine::MariaDB) // where double quotes make a text
        cases[4] = {ins + ":a, :a, \"k:c\")", {{"a", "w"}}, {"a"}, {"w", "w", "k:c"}};
    if (pg) {
        // "::" casts, with or without a place before them.
        cases.push_back({ins + ":a::varchar, CAST(:b AS VARCHAR)||'::x', 'y'::varchar)",
                         {{"b", "b"}, {"a", "a"}}, {"a", "b"}, {"a", "b::x", "y"}});
        cases.push_back({ins + "(:n::integer + 1)::varchar, :n, 'z')", {{"n", "41"}}, {"n"},
                         {"42", "41", "z"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        cnx.execute("DELETE FROM N");
        Query q(cnx);
        q.setSql(c.sql);
        QStringList names;
        for (int i = 0; i < q.parameters().count(); ++i)
            names << q.parameters().at(i).name;
        EXPECT_EQ(names, c.names);
        for (const auto& [name, value] : c.values)
            q.parameters().paramByName(name).setValue(value);
        q.execSql();
        Query r(cnx);
        r.setSql("SELECT a, b, c FROM N WHERE id = 1");
        r.open();
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(QStringList({r.field(0).asString(), r.field(1).asString(), r.field(2).asString()}),
                  c.row);
    }
}

TEST_P(AdoNamedValues, ThousandsOfNamesInOneStatement) {
    OPEN_OR_SKIP();
    cnx.execute("CREATE TABLE M (k INTEGER, v VARCHAR(20), w VARCHAR(20))");
    // :v1 starts :v10, :v100 and :v1000; every row uses its name twice. More places than
    // PostgreSQL's client takes in one description.
    constexpr int n = 4100;
    QStringList rows;
    for (int k = 0; k < n; ++k)
        rows << "(" + QString::number(k) + ", :v" + QString::number(k) + ", :V" +
                    QString::number(k) + ")";
    Query q(cnx);
    q.setSql("INSERT INTO M (k, v, w) VALUES " + rows.join(", "));
    ASSERT_EQ(q.parameters().count(), n);
    for (int k = n - 1; k >= 0; --k)
        q.parameters().paramByName("v" + QString::number(k)).setValue("x" + QString::number(k));
    EXPECT_EQ(q.parameters().findParam("v" + QString::number(n)), nullptr);
    EXPECT_EQ(q.execSql(), n);
    Query r(cnx);
    r.setSql("SELECT COUNT(*) FROM M WHERE v = w AND v = " +
             QString(GetParam() == Engine::MariaDB ? "CONCAT('x', k)" : "'x' || CAST(k AS VARCHAR(20))"));
    r.open();
    EXPECT_EQ(r.field(0).asInteger(), n);
    // A select of as many places (more than PostgreSQL's client describes whole).
    QStringList places;
    for (int k = 0; k < 2 * n; ++k)
        places << ":s" + QString::number(k);
    Query s(cnx);
    s.setSql("SELECT COUNT(*) FROM M WHERE v IN (" + places.join(", ") + ")");
    for (int k = 0; k < 2 * n; ++k)
        s.parameters().at(k).setValue("x" + QString::number(k / 2));
    s.open();
    EXPECT_EQ(s.field(0).asInteger(), n);
    // The same text again keeps the values; another text keeps those of the names it shares.
    q.setSql("INSERT INTO M (k, v, w) VALUES (-1, :v7, :v1000)");
    ASSERT_EQ(q.parameters().count(), 2);
    EXPECT_EQ(q.parameters().at(0).value().toString(), "x7");
    EXPECT_EQ(q.parameters().at(1).value().toString(), "x1000");
}

INSTANTIATE_TEST_SUITE_P(Engines, AdoNamedValues,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                         engineName);
