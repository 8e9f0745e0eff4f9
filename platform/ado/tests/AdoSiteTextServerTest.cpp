// Old sites' Windows-1252 texts on a SQL_ASCII PostgreSQL database.

#include "AdoSiteTextCases.h"
#include "KalmoraTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace ado;
using namespace ado::test;

TEST(AdoSiteText, SqlAsciiPostgresTextsReadWithAccentsAndBoundBackAsStored) {
    KALMORA_REQUIRE_POSTGRES(server);
    const QString name = kalmora::test::uniqueName("ktascii");
    {
        QSqlDatabase admin = kalmora::test::siteDatabase("QPSQL", server, "ascii_admin");
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec("CREATE DATABASE " + name +
                           " ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0"))
            << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("ascii_admin");
    kalmora::test::dropPostgresDatabaseAtExit(server, name);
    Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                           "Port=%3")
                       .arg(server.host, name)
                       .arg(server.port));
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
