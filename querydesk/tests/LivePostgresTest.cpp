// The built statements run on PostgreSQL.
#include "KalmoraTestSupport.h"
#include "LiveScenario.h"

using namespace querydesk;

TEST(LivePostgres, StatementsRun) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    querydesk::test::liveScenario(cnx, ado::tbPostGre);
}
