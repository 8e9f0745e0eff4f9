// The built statements, the stored entries and the document copies on MariaDB.
#include "KalmoraTestSupport.h"
#include "LiveScenario.h"
#include "UEntries.h"

#include "AdoParameters.h"

using namespace querydesk;

namespace {
// Data Source takes the database and Location the host, the reverse of the PostgreSQL tests. User
// and password are not part of the string; they go to open().
QString connectionString(const kalmora::test::ServerSettings& db) {
    return QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3").arg(db.database, db.host).arg(db.port);
}
} // namespace

TEST(LiveMariadb, StatementsRun) {
    KALMORA_REQUIRE_MARIADB(server);
    // Each test creates its own database, so its tables and ids do not meet those of another test.
    const auto db = kalmora::test::createMariadbDatabase(server);
    ado::Connection cnx(connectionString(db));
    cnx.open(db.user, db.password);
    querydesk::test::liveScenario(cnx, ado::tbMySql);
}

TEST(LiveMariadb, HostileConditionValues) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto db = kalmora::test::createMariadbDatabase(server);
    ado::Connection cnx(connectionString(db));
    cnx.open(db.user, db.password);
    querydesk::test::hostileValuesScenario(cnx, ado::tbMySql);
}

TEST(LiveMariadb, EntriesAndDocuments) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto db = kalmora::test::createMariadbDatabase(server);
    ado::Connection cnx(connectionString(db));
    cnx.open(db.user, db.password);
    cnx.execute("CREATE TABLE RQ_FIC (TYP_ENT VARCHAR(1), ID_ENT NUMERIC(10) NOT NULL PRIMARY KEY, CONT_ENT LONGBLOB, "
                "CD_ENT VARCHAR(20), RQNIV_ENT NUMERIC(1), TIT_ENT VARCHAR(100), VER_ENT VARCHAR(20), "
                "SIG_ENT VARCHAR(100), AUT_ENT VARCHAR(50), DTC_ENT VARCHAR(8), MOD_ENT VARCHAR(50), "
                "DTM_ENT VARCHAR(8), CRC_ENT NUMERIC(12), DESC_ENT VARCHAR(255), CONCEPTION_ENT NUMERIC(1))");
    cnx.execute("CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL PRIMARY KEY, ID_REQ NUMERIC(10), NOM_ETA VARCHAR(150), "
                "DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA VARCHAR(50), BAC_ETA VARCHAR(50), "
                "NBEX_ETA NUMERIC(2), ETA_ETA LONGBLOB)");
    TEntryStore store(cnx);
    TBaseInfo query;
    query.Type = "R";
    query.Title = QString::fromUtf8("Défunts de l'année");
    // A leap day, which has to come back unchanged from the stored form below.
    query.Created = QDate(2024, 2, 29);
    // The lone 0xE9 bytes are not valid UTF-8, so the comparison below would fail if the content
    // passed through a UTF-8 conversion on its way.
    QByteArray text("[G\xE9n\xE9ral]\r\nFormatVer=1\r\n");
    text += QByteArray(3000, 'x'); // a content larger than a small blob
    ASSERT_TRUE(store.Store(query, text)) << store.LastError.toStdString();
    // The table was empty, so the first id is 1. The document inserted below belongs to this query
    // through its ID_REQ of 1.
    EXPECT_EQ(query.Id, 1);
    std::vector<std::unique_ptr<TBaseInfo>> queries;
    ASSERT_TRUE(store.LoadEntries("R", queries));
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]->Title, query.Title);
    EXPECT_EQ(queries[0]->Created, QDate(2024, 2, 29));
    EXPECT_EQ(store.ReadContent(*queries[0]).value(), text);

    ado::Query ins(cnx);
    // Name and content are bound as parameters, so the apostrophe and the zero byte need no
    // quoting.
    ins.setSql("INSERT INTO RQ_ETA (ID_ETAT,ID_REQ,NOM_ETA,DEF_ETA,IMP_ETA,NBEX_ETA,ETA_ETA) VALUES (3,1,:n,1,'PDF',2,:b)");
    ins.parameters().paramByName("n").setValue(QString::fromUtf8("Liste d'O'Brien"));
    // The length 8 is given because the first byte is zero; without it the array would be empty.
    ins.parameters().paramByName("b").setValue(QByteArray("\x00\xFFreport", 8));
    ins.execSql();
    // One document is copied, from query 1 to query 2. Its new id is 4, one above the highest id
    // 3, and the hex text shows that the zero byte and 0xFF came through.
    EXPECT_EQ(store.CopyQueryDocuments(1, 2), 1);
    EXPECT_EQ(querydesk::test::runRows(cnx, "SELECT ID_ETAT, NOM_ETA, HEX(ETA_ETA) FROM RQ_ETA WHERE ID_REQ = 2"),
              QStringList({QString::fromUtf8("4|Liste d'O'Brien|00FF7265706F7274")}));
    // Deleting the query must take its documents along, which the count of 0 for ID_REQ 1
    // confirms.
    EXPECT_TRUE(store.Delete(*queries[0]));
    EXPECT_EQ(querydesk::test::runRows(cnx, "SELECT COUNT(*) FROM RQ_ETA WHERE ID_REQ = 1"), QStringList({"0"}));
}
