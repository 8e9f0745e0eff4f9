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

TEST(LivePostgres, SchemaFoundInTheCatalogueSpelling) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    cnx.execute("CREATE SCHEMA cim");
    cnx.execute("CREATE TABLE cim.RQ_FIC (ID_ENT INTEGER)");
    cnx.execute("CREATE TABLE cim.RQ_ETA (ID_ETAT INTEGER)");
    cnx.execute("CREATE TABLE cim.DEFUNT (ID_DEF INTEGER, NOM VARCHAR(40))");
    TTableList catalogue(ado::tbPostGre, &cnx);
    catalogue.Schema = "CIM";
    EXPECT_TRUE(catalogue.LoadTables());
    EXPECT_EQ(catalogue.Schema, "cim");
    EXPECT_EQ(catalogue.SchemaPrefix(), "cim.");
    ASSERT_NE(catalogue.FindColumn("DEFUNT", "NOM"), nullptr);
    EXPECT_EQ(catalogue.FindColumn("DEFUNT", "NOM")->Size, 40);
    // A schema that is not a plain name reads nothing.
    TTableList hostile(ado::tbPostGre, &cnx);
    hostile.Schema = "cim; DROP SCHEMA cim";
    EXPECT_FALSE(hostile.LoadTables());
}
