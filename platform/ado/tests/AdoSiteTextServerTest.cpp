// Old sites' Windows-1252 texts on a SQL_ASCII PostgreSQL database.

#include "AdoSiteTextCases.h"
#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace ado;
using namespace ado::test;

namespace {

// A throw-away database that keeps whatever bytes it is given: its connection string.
QString sqlAsciiSite(const kalmora::test::ServerSettings& server) {
    const auto site = kalmora::test::createSqlAsciiPostgresDatabase(server);
    return QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(site.host, site.database)
        .arg(site.port);
}

// The engine's words refusing a statement.
QString message(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const Error& e) {
        return e.message();
    }
    return QString("no error");
}

} // namespace

TEST(AdoSiteText, SqlAsciiPostgresTextsReadWithAccentsAndBoundBackAsStored) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE site (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute("CREATE TABLE copie (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute(oldRowsSql("site", true));
    checkSite(cnx, "encode(convert_to(code, 'SQL_ASCII'), 'hex')", "4E6FEB6C");
    // A text of several statements goes to the server as it is, through the driver alone; its
    // texts too are read with their accents and find their rows again.
    auto severalStatements = [&] {
        const QStringList read =
            readAll(cnx, "SELECT code FROM site ORDER BY id; SELECT 1 WHERE 1 = 0", {});
        EXPECT_EQ(read, expectedTexts());
        for (const QString& code : read) {
            int found = 0;
            cnx.selectPrepared("SELECT id FROM site WHERE code = ?", {code}, {},
                               [&](const QVariantList&) { ++found; });
            EXPECT_EQ(found, 1) << code.toStdString();
        }
    };
    severalStatements();
    // Inside a step's transaction, rows by COPY too.
    cnx.beginTrans();
    QStringList codes = readAll(cnx, "SELECT code FROM site ORDER BY id", {});
    std::vector<QVariantList> rows;
    for (int i = 0; i < codes.size(); ++i)
        rows.push_back({200 + i, codes.at(i)});
    // More rows than one statement holds go by COPY.
    for (int i = 0; i < 600; ++i)
        rows.push_back({1000 + i, QStringLiteral("rempli")});
    cnx.executeBatch("INSERT INTO copie (id, code) VALUES (?, ?)", rows);
    severalStatements();
    cnx.commitTrans();
    EXPECT_EQ(readAll(cnx,
                      "SELECT count(*) FROM copie c JOIN site s ON s.code = c.code WHERE c.id >= "
                      "200",
                      {}),
              QStringList{QString::number(std::size(kOld))});
}

// As an update step reads and writes: each statement under a savepoint of its own waiting for
// the next text, a distinct read of the texts, then each bound back in a write's condition
// beside a number read as a double, and copied into a new row with it.
TEST(AdoSiteText, SqlAsciiPostgresTextsReadUnderAStatementSavepointFindTheirRows) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE site (id INTEGER PRIMARY KEY, code VARCHAR(30), n INTEGER)");
    cnx.execute("CREATE TABLE copie (id INTEGER PRIMARY KEY, code VARCHAR(30), amount "
                "NUMERIC(10, 2))");
    cnx.execute(oldRowsSql("site", true));
    cnx.beginTrans();
    cnx.beginStatementSavepoint("s");
    QStringList codes;
    {
        Query q(cnx);
        q.setSql("SELECT DISTINCT id, code FROM site ORDER BY id");
        q.open();
        for (; !q.eof(); q.next())
            codes << q.field(1).asString();
    }
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(codes, expectedTexts());
    int id = 100;
    for (const QString& code : codes) {
        cnx.beginStatementSavepoint("s");
        EXPECT_EQ(cnx.executePrepared("UPDATE site SET n = 1 WHERE code = ?", {code}), 1)
            << code.toStdString();
        EXPECT_EQ(
            cnx.executePrepared("UPDATE site SET n = 2 WHERE code = ? AND id < ?", {code, 1000.0}),
            1)
            << code.toStdString();
        EXPECT_EQ(cnx.executePrepared("INSERT INTO copie (id, code, amount) VALUES (?, ?, ?)",
                                      {++id, code, 0.1}),
                  1);
        cnx.endStatementSavepoint(true);
    }
    cnx.commitTrans();
    EXPECT_EQ(readAll(cnx,
                      "SELECT count(*) FROM copie c JOIN site s ON s.code = c.code WHERE s.n = 2 "
                      "AND c.amount = 0.1",
                      {}),
              QStringList{QString::number(std::size(kOld))});
}

// The program's own texts on such a database go as the old stations wrote them, in Windows-1252,
// whose bytes the column's length counts: a label of 50 characters with an accent fills a
// CHAR(50), by every path a statement takes (its text alone, bound values, rows by COPY, a
// savepoint waiting), and is found again by its text. A text the code page cannot write, or
// one read as UTF-8, keeps UTF-8.
TEST(AdoSiteText, SqlAsciiPostgresProgramTextsGoAsWindowsBytesAndFitTheirLength) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE lib (id INTEGER PRIMARY KEY, label CHAR(50))");
    const QString label = QStringLiteral("Modifier une personne hors non recensés tous sites");
    ASSERT_EQ(label.size(), 50);
    const QString quoted = u'\'' + label + u'\'';
    cnx.execute("INSERT INTO lib (id, label) VALUES (1, " + quoted + ")");
    {
        Query q(cnx);
        q.setSql("INSERT INTO lib (id, label) VALUES (2, " + quoted + ")");
        q.execSql();
    }
    cnx.executePrepared("INSERT INTO lib (id, label) VALUES (?, ?)", {3, label});
    cnx.executePrepared("INSERT INTO lib (id, label) VALUES (?, ?)", {4, label});
    cnx.beginTrans();
    cnx.executeBatch("INSERT INTO lib (id, label) VALUES (?, ?)", {{5, label}, {6, label}});
    cnx.beginStatementSavepoint("s");
    cnx.executePrepared("INSERT INTO lib (id, label) VALUES (?, ?)", {7, label});
    cnx.endStatementSavepoint(true);
    cnx.commitTrans();
    const QString bytes = QString::fromLatin1(rtl::toCp1252(label).toHex().toUpper());
    EXPECT_EQ(readAll(cnx,
                      "SELECT count(*) FROM lib WHERE octet_length(label) = 50 AND "
                      "upper(encode(convert_to(label, 'SQL_ASCII'), 'hex')) = '" +
                          bytes + "'",
                      {}),
              QStringList{"7"});
    // Read back with its accent, and found by its text bound or written in the statement.
    EXPECT_EQ(readAll(cnx, "SELECT label FROM lib WHERE id = 1", {}), QStringList{label});
    EXPECT_EQ(readAll(cnx, "SELECT count(*) FROM lib WHERE label = " + quoted, {}),
              QStringList{"7"});
    EXPECT_EQ(readAll(cnx, "SELECT count(*) FROM lib WHERE label = " + quoted + " AND id > ?", {0}),
              QStringList{"7"});
    int found = 0;
    cnx.selectPrepared("SELECT id FROM lib WHERE label = ?", {label}, {},
                       [&](const QVariantList&) { ++found; });
    EXPECT_EQ(found, 7);
    Query q(cnx);
    q.setSql("SELECT count(*) FROM lib WHERE label = :pLabel");
    q.parameters().paramByName("pLabel").setValue(label);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 7);
    // One character more than the column holds is refused, as on the old stations.
    EXPECT_THROW(
        cnx.executePrepared("INSERT INTO lib (id, label) VALUES (?, ?)", {8, label + u'.'}), Error);
    // No Windows-1252 form: UTF-8.
    cnx.executePrepared("INSERT INTO lib (id, label) VALUES (?, ?)", {9, QString("≥ 2")});
    EXPECT_EQ(readAll(cnx,
                      "SELECT upper(encode(convert_to(rtrim(label), 'SQL_ASCII'), 'hex')) FROM "
                      "lib WHERE id = 9",
                      {}),
              QStringList{"E289A52032"});
    // A text stored as UTF-8, read and bound back, still finds its row.
    cnx.execute("INSERT INTO lib (id, label) VALUES (10, convert_from('\\x4E6FC3AB6C'::bytea, "
                "'SQL_ASCII'))");
    const QStringList read = readAll(cnx, "SELECT rtrim(label) FROM lib WHERE id = 10", {});
    ASSERT_EQ(read, QStringList{"Noël"});
    found = 0;
    cnx.selectPrepared("SELECT id FROM lib WHERE rtrim(label) = ?", {read.at(0)}, {},
                       [&](const QVariantList&) { ++found; });
    EXPECT_EQ(found, 1);
}

// The engine's message names a row by its old text: read with its accents, as the row itself
// is, by every path a statement takes.
TEST(AdoSiteText, SqlAsciiPostgresMessagesNameOldTextsWithTheirAccents) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE lieu (id INTEGER PRIMARY KEY, code VARCHAR(30) UNIQUE)");
    cnx.execute("INSERT INTO lieu (id, code) VALUES (1, convert_from('\\x4348C2544541'::bytea, "
                "'SQL_ASCII') || 'U')");
    const QStringList read = readAll(cnx, "SELECT code FROM lieu", {});
    ASSERT_EQ(read, QStringList{"CHÂTEAU"});
    const QStringList messages = {
        message([&] { cnx.execute("INSERT INTO lieu (id, code) VALUES (2, 'CHÂTEAU')"); }),
        message([&] {
            cnx.executePrepared("INSERT INTO lieu (id, code) VALUES (?, ?)", {3, read.at(0)});
        }),
        message([&] {
            cnx.beginTrans();
            cnx.executeBatch("INSERT INTO lieu (id, code) VALUES (?, ?)", {{4, read.at(0)}});
        }),
    };
    cnx.rollbackTrans();
    for (const QString& m : messages)
        EXPECT_TRUE(m.contains("(code)=(CHÂTEAU)")) << m.toStdString();
}

// A statement that binds a date-time beside an old text, or beside the program's own accented
// text, finds its row, writes the texts as the site holds them and the wall-clock time given,
// and its refusal names the old text with its accents, whichever path it takes.
TEST(AdoSiteText, SqlAsciiPostgresDateTimesBoundBesideTextsFindTheirRows) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE ev (id INTEGER PRIMARY KEY, code VARCHAR(30) UNIQUE, quand "
                "TIMESTAMP, heure TIME)");
    cnx.execute("INSERT INTO ev (id, code) VALUES (1, convert_from('\\x4348C2544541'::bytea, "
                "'SQL_ASCII') || 'U')");
    const QStringList read = readAll(cnx, "SELECT code FROM ev", {});
    ASSERT_EQ(read, QStringList{"CHÂTEAU"});
    const QString code = read.at(0);
    const QDateTime when(QDate(2026, 3, 2), QTime(11, 5, 30));
    // Twice each: first sight, then the statement kept prepared.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(cnx.executePrepared("UPDATE ev SET quand = ?, heure = ? WHERE code = ?",
                                      {when, QTime(8, 15), code}),
                  1);
        int found = 0;
        cnx.selectPrepared("SELECT id FROM ev WHERE code = ? AND quand = ?", {code, when}, {},
                           [&](const QVariantList&) { ++found; });
        EXPECT_EQ(found, 1);
    }
    cnx.executePrepared("INSERT INTO ev (id, code, quand) VALUES (?, ?, ?)",
                        {2, QStringLiteral("Élise"), when});
    EXPECT_EQ(readAll(cnx,
                      "SELECT count(*) FROM ev WHERE quand = '2026-03-02 11:05:30' AND "
                      "(id = 2 AND octet_length(code) = 5 OR id = 1 AND heure = '08:15')",
                      {}),
              QStringList{"2"});
    const QStringList messages = {
        message([&] {
            cnx.executePrepared("INSERT INTO ev (id, code, quand) VALUES (?, ?, ?)",
                                {3, code, when});
        }),
        message([&] {
            cnx.executePrepared("INSERT INTO ev (id, code, quand) VALUES (?, ?, ?)",
                                {4, code, when});
        }),
        message([&] {
            cnx.beginTrans();
            cnx.executeBatch("INSERT INTO ev (id, code, quand) VALUES (?, ?, ?)",
                             {{5, code, when}});
        }),
    };
    cnx.rollbackTrans();
    for (const QString& m : messages)
        EXPECT_TRUE(m.contains("(code)=(CHÂTEAU)")) << m.toStdString();
}
