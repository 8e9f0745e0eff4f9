// The built statements run on PostgreSQL.
#include "KalmoraTestSupport.h"
#include "LiveScenario.h"
#include "UEntries.h"

using namespace querydesk;

TEST(LivePostgres, StatementsRun) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    // The same scenario as on MariaDB; only the connection and the database kind differ.
    querydesk::test::liveScenario(cnx, ado::tbPostGre);
}

TEST(LivePostgres, HostileConditionValues) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    querydesk::test::hostileValuesScenario(cnx, ado::tbPostGre);
    // The escape form reads alike when the server takes backslashes as escapes in plain literals.
    cnx.execute("SET standard_conforming_strings = off");
    // The scenario creates these tables itself, so they have to go before it runs again. The
    // connection stays open, because the setting made above belongs to its session.
    cnx.execute("DROP TABLE DEFUNT");
    cnx.execute("DROP TABLE EMPLACEMENT");
    cnx.execute("DROP TABLE CONCESSION");
    cnx.execute("DROP TABLE RQ_FIC");
    cnx.execute("DROP TABLE RQ_ETA");
    querydesk::test::hostileValuesScenario(cnx, ado::tbPostGre);
}

TEST(LivePostgres, SchemaFoundInTheCatalogueSpelling) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    // PostgreSQL folds unquoted names to lower case, so the catalogue holds "cim", "defunt" and
    // "nom".
    cnx.execute("CREATE SCHEMA cim");
    cnx.execute("CREATE TABLE cim.RQ_FIC (ID_ENT INTEGER)");
    cnx.execute("CREATE TABLE cim.RQ_ETA (ID_ETAT INTEGER)");
    cnx.execute("CREATE TABLE cim.DEFUNT (ID_DEF INTEGER, NOM VARCHAR(40))");
    TTableList catalogue(ado::tbPostGre, &cnx);
    // Given in capitals on purpose: LoadTables must find the schema all the same and replace the
    // text with the catalogue's spelling, which SchemaPrefix then uses.
    catalogue.Schema = "CIM";
    EXPECT_TRUE(catalogue.LoadTables());
    EXPECT_EQ(catalogue.Schema, "cim");
    EXPECT_EQ(catalogue.SchemaPrefix(), "cim.");
    // An ASSERT, because the next check dereferences the column. It is found by its capital
    // spelling although the server stores it in lower case.
    ASSERT_NE(catalogue.FindColumn("DEFUNT", "NOM"), nullptr);
    EXPECT_EQ(catalogue.FindColumn("DEFUNT", "NOM")->Size, 40);
    // A schema that is not a plain name reads nothing.
    TTableList hostile(ado::tbPostGre, &cnx);
    hostile.Schema = "cim; DROP SCHEMA cim";
    EXPECT_FALSE(hostile.LoadTables());
}

TEST(LivePostgres, DocumentsCopiedToAnotherQuery) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                            .arg(db.host, db.database)
                            .arg(db.port));
    cnx.open(db.user, db.password);
    cnx.execute("CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL PRIMARY KEY, ID_REQ NUMERIC(10), NOM_ETA VARCHAR(150), "
                "DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA VARCHAR(50), BAC_ETA VARCHAR(50), "
                "NBEX_ETA NUMERIC(2), ETA_ETA BYTEA)");
    // The values follow the column order of CREATE TABLE. The C++ escape leaves \x00ff,
    // PostgreSQL's hex form for the two bytes 00 and FF.
    cnx.execute("INSERT INTO RQ_ETA VALUES (7, 1, 'Liste d''O''Brien', 1, 1, 'PDF', NULL, 2, '\\x00ff')");
    // The second row has no report content, so the copy must also cope with a NULL there.
    cnx.execute("INSERT INTO RQ_ETA VALUES (8, 1, 'Etiquettes', 0, 0, NULL, NULL, 1, NULL)");
    TEntryStore store(cnx);
    // The highest id is 8, so the copies get 9 and 10 in the order of their sources. STD_ETA is
    // NULL in both copies, although the sources hold 1 and 0, and the NULL content reads back as
    // an empty text.
    EXPECT_EQ(store.CopyQueryDocuments(1, 5), 2);
    EXPECT_EQ(querydesk::test::runRows(cnx, "SELECT ID_ETAT, NOM_ETA, STD_ETA IS NULL, encode(ETA_ETA, 'hex') "
                                            "FROM RQ_ETA WHERE ID_REQ = 5 ORDER BY ID_ETAT"),
              QStringList({"9|Liste d'O'Brien|true|00ff", "10|Etiquettes|true|"}));
}

// A title as long as the information dialog takes (80 characters) is stored whole in the column
// the updater creates, and read back alike.
TEST(LivePostgres, LongTitlesStoredWhole) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    ado::Connection cnx(
        QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
            .arg(db.host, db.database)
            .arg(db.port));
    cnx.open(db.user, db.password);
    // TIT_ENT holds 80 characters. PostgreSQL counts characters, not bytes, and refuses a longer
    // value with an error instead of cutting it.
    cnx.execute(
        "CREATE TABLE RQ_FIC (ID_ENT NUMERIC(10) NOT NULL PRIMARY KEY, TYP_ENT VARCHAR(1), "
        "BDD_ENT VARCHAR(5), CD_ENT VARCHAR(20), RQNIV_ENT NUMERIC(1), SIG_ENT VARCHAR(3), "
        "VER_ENT VARCHAR(8), TIT_ENT VARCHAR(80), AUT_ENT VARCHAR(30), DTC_ENT VARCHAR(8), "
        "MOD_ENT VARCHAR(30), DTM_ENT VARCHAR(8), CRC_ENT NUMERIC(12), CONCEPTION_ENT NUMERIC(1), "
        "DESC_ENT VARCHAR(200), CONT_ENT BYTEA)");
    TEntryStore store(cnx);
    for (const int length : {63, 80}) {
        TBaseInfo r;
        r.Type = "R", r.Code = "CIM", r.Signature = "CIM";
        // The whole text has 83 characters, so both lengths really cut it. The cut at 63 ends in
        // the space after "et", which must be kept too; the cut at 80 has four accented letters
        // and so takes 84 bytes in UTF-8.
        r.Title = QString("Concessions échues depuis plus de trente ans, par cimetière et carré "
                          "(avec défunts)")
                      .left(length);
        // Guards the test itself: a text shortened below 80 characters would no longer fill the
        // column.
        ASSERT_EQ(r.Title.size(), length);
        ASSERT_TRUE(store.Store(r, "[Général]\nFormatVer=1\n")) << store.LastError.toStdString();
        std::vector<std::unique_ptr<TBaseInfo>> read;
        store.LoadEntries("R", read);
        bool found = false;
        // Searched by id, since the second round also reads the entry stored in the first.
        for (const auto& e : read)
            found |= e->Id == r.Id && e->Title == r.Title;
        EXPECT_TRUE(found) << length;
    }
}
