// Old sites' Windows-1252 texts on a SQL_ASCII PostgreSQL database.

#include "AdoSiteTextCases.h"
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

} // namespace

TEST(AdoSiteText, SqlAsciiPostgresTextsReadWithAccentsAndBoundBackAsStored) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx(sqlAsciiSite(server));
    cnx.open(server.user, server.password);
    cnx.execute("CREATE TABLE site (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute("CREATE TABLE copie (id INTEGER PRIMARY KEY, code VARCHAR(30))");
    cnx.execute(oldRowsSql("site", true));
    checkSite(cnx, "encode(convert_to(code, 'SQL_ASCII'), 'hex')");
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
