// Statements over a town hall's network (the benchmarks' relay on loopback): what one round trip
// carries.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "BenchLink.h"
#include "KalmoraTestSupport.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

QVariant cell(Connection& cnx, const QString& sql) {
    Query q(cnx);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

} // namespace

// Over a town hall's network, a read by key with a list of codes or a maximum goes with the
// release and savepoint waiting in one round trip; one that calls a function still runs once.
TEST(AdoPostgresLink, AReadWithAListOrAMaximumTakesOneRoundTripWithTheSavepoint) {
    KALMORA_REQUIRE_POSTGRES(server);
    Connection cnx;
    const auto db = kalmora::test::createPostgresDatabase(server);
    kalmora::bench::Link link(0.0);
    kalmora::test::ServerSettings relayed = db;
    relayed.host = "127.0.0.1";
    relayed.port = link.port();
    cnx.setConnectionString(kalmora::test::postgresConnectionString(relayed));
    cnx.open(db.user, db.password);
    cnx.execute("CREATE TABLE villes (id_v INTEGER, actual CHAR(1))");
    cnx.execute("INSERT INTO villes VALUES (1, '1'), (2, '9'), (3, '0')");
    cnx.execute("CREATE SEQUENCE compteur");
    cnx.beginTrans();
    const struct {
        const char* sql;
        QVariant first;
    } cases[] = {
        {"SELECT id_v FROM villes WHERE actual IN ('1', '9', '3') ORDER BY id_v", 1},
        {"select Max(id_v ) from villes", 3},
        {"SELECT COUNT(*) FROM villes WHERE id_v IN (SELECT id_v FROM villes WHERE actual = '0')",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        cnx.beginStatementSavepoint("maj_statement");
        cnx.execute("UPDATE villes SET actual = actual WHERE id_v = 0"); // sets the savepoint
        cnx.endStatementSavepoint(true); // its release waits for the next statement
        cnx.beginStatementSavepoint("maj_statement");
        const quint64 before = link.roundTrips();
        EXPECT_EQ(cell(cnx, c.sql).toInt(), c.first.toInt());
        EXPECT_EQ(link.roundTrips() - before, 1u);
        cnx.endStatementSavepoint(true);
    }
    cnx.beginStatementSavepoint("maj_statement");
    EXPECT_EQ(cell(cnx, "SELECT nextval('compteur')").toInt(), 1);
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(cell(cnx, "SELECT nextval('compteur')").toInt(), 2);
    cnx.commitTrans();
}
