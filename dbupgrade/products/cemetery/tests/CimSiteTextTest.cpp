// An old SQLite site whose texts an old Windows program stored as Windows-1252 bytes, brought
// from 20 to the last version: no accent becomes a replacement character, and the codes read
// and bound back still find their rows.
#include "CimFixture.h"
#include "CimSites.h"

#include <QRegularExpression>

using namespace dbupgrade;

namespace {

// The bytes of the old texts: LEFÈVRE, Hélène, Époux, CHÂTEAU.
const char* oldRows =
    R"(INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES (CAST(X'4348C2544541' AS TEXT) || 'U', 'CIM', 'Cimeti' || CAST(X'E8' AS TEXT) || 're du ch' || CAST(X'E2' AS TEXT) || 'teau', 7);
INSERT INTO KM_CO (CD_C, TYPE_CO, CD_CIM_C, NUMTIT_C, NUM_CONC_C, CLE_EMPL, DT_EXP_C, DUREE_C, DIVERS_C) VALUES (7, 'C', CAST(X'4348C2544541' AS TEXT) || 'U', '7', 'C7', '70', '20450101', 30, 'Tombe de ' || CAST(X'48E96CE86E65' AS TEXT) || ' restaur' || CAST(X'E9' AS TEXT) || 'e');
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (70, 1, CAST(X'4348C2544541' AS TEXT) || 'U', 'C', '1', '1', 7, 'CH1', 0, 0);
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M) VALUES (70, 7, 'A', CAST(X'4C4546C8565245' AS TEXT), CAST(X'48E96CE86E65' AS TEXT));
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M) VALUES (71, 7, 'L', CAST(X'4C4546C8565245' AS TEXT), 'Paul', CAST(X'C9706F7578' AS TEXT));
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I, LIEN_I) VALUES (70, 7, 1, 0, 0, 70, 'C', '1', 0, '11', '1', CAST(X'4C4546C8565245' AS TEXT), 'Jos' || CAST(X'E9' AS TEXT), '20100301', '20100305', CAST(X'C9706F7578' AS TEXT))
)";

class CimSiteText : public CimFixture {
protected:
    // A PostgreSQL database that keeps whatever bytes it is given, as old sites' were made.
    bool openSqlAsciiPostgres() {
        auto server = ::kalmora::test::postgresSettings();
        if (!server)
            return false;
        const auto site = ::kalmora::test::createSqlAsciiPostgresDatabase(*server, "cimascii");
        data->ADOCnx.setConnectionString(QString("Provider=PostgreSQL OLE DB Provider;Data "
                                                 "Source=%1;Location=%2;Port=%3")
                                             .arg(site.host, site.database)
                                             .arg(site.port));
        data->ADOCnx.open(server->user, server->password);
        adopt(ado::tbPostGre, "public");
        return true;
    }
    // The site's text columns holding a replacement character.
    QStringList replacedTexts(bool postgres) {
        QStringList replaced;
        ado::Query columns(data->ADOCnx);
        columns.setSql(postgres ? "SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema = 'public' AND data_type IN ('text', "
                                  "'character varying', 'character')"
                                : "SELECT m.name, p.name FROM sqlite_master m JOIN "
                                  "pragma_table_info(m.name) p WHERE m.type = 'table'");
        columns.open();
        for (; !columns.eof(); columns.next()) {
            const QString table = columns.field(0).asString(), column = columns.field(1).asString();
            const QString found =
                postgres ? "strpos(\"%2\"::text, convert_from('\\xefbfbd'::bytea, 'SQL_ASCII')) > 0"
                         : "instr(CAST(\"%2\" AS BLOB), X'EFBFBD') > 0";
            if (number(QString("SELECT count(*) FROM \"%1\" WHERE " + found).arg(table, column)) >
                0)
                replaced << table + "." + column;
        }
        return replaced;
    }
    void checkChain(bool postgres) {
        QString rows = oldRows;
        if (postgres) {
            // The same bytes, as PostgreSQL writes them.
            static const QRegularExpression bytes("CAST\\(X'([0-9A-F]+)' AS TEXT\\)");
            for (auto m = bytes.match(rows); m.hasMatch(); m = bytes.match(rows))
                rows.replace(m.capturedStart(), m.capturedLength(),
                             "convert_from('\\x" + m.captured(1) + "'::bytea, 'SQL_ASCII')");
        }
        exec(site);
        exec(rows);
        EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "38");
        // No text of the site holds a replacement character: every accent moved kept its
        // letter.
        EXPECT_EQ(replacedTexts(postgres), QStringList());
        // The cemetery's code read and bound back found its cemetery.
        EXPECT_NE(text("SELECT ID_CIM FROM KM_EMPL WHERE CLE_EMPL = 70"), "");
        EXPECT_EQ(text("SELECT NOM_E FROM KM_PERSSUP WHERE NOM_E LIKE 'LEF%VRE' AND PREN_E LIKE "
                       "'H%ne'"),
                  "LEFÈVRE");
        EXPECT_TRUE(text("SELECT COMMENTAIRE FROM KM_COMM_CONC WHERE CD_C = 7").contains("Hélène"));
    }
};

TEST_F(CimSiteText, SqliteWindows1252TextsKeepTheirAccentsThroughTheChain) {
    openSqlite();
    checkChain(false);
}

TEST_F(CimSiteText, SqlAsciiPostgresWindows1252TextsKeepTheirAccentsThroughTheChain) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openSqlAsciiPostgres());
    checkChain(true);
}

} // namespace
