// An elections site at 30 from the base script holding the dirt older sites hold, run by the
// program to 39 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UEpBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // Automatic registrations whose dates cannot be read stay as they are, named.
    {"inscription d'office à la date illisible",
     "INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE) VALUES (30, "
     "'ILLISIBLE', 1, '3/1998', '10/02/2016', 104, 0)",
     nullptr, "Electeur 30 ignoré : date illisible"},
    // A third party whose elector is gone keeps its row.
    {"tiers d'un électeur disparu",
     "INSERT INTO EP_TIERS (CL_TI, NM_TI, CL_L_TI, CL_1_E_TI) VALUES (5, 'ORPHELIN', 99, 7)",
     "SELECT count(*) FROM EP_TIERS WHERE CL_TI = 5 AND NM_TI = 'ORPHELIN'"},
    {"électeur aux noms nuls et à apostrophe",
     "INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, NM_USA_L, NM_MAR_L) VALUES (31, 'D''ARTOIS', NULL, "
     "NULL, NULL)",
     "SELECT count(*) FROM ELECTEUR WHERE CL_L = 31 AND NM_L = 'D''ARTOIS' AND "
     "TYPE_NOM_USAGE_L IS NOT NULL"},
    // Upper-case names lose their accented capitals alone; other signs stay.
    {"nom aux capitales accentuées de toutes sortes",
     "INSERT INTO ELECTEUR (CL_L, NM_L, NM_MAJU_L, ST_L) VALUES (32, 'Çéœ', "
     "'ÇÉÈÊËÀÂÎÏÔÖÙÛÜÑÝ CŒUR Ø é', 1)",
     "SELECT count(*) FROM ELECTEUR WHERE CL_L = 32 AND NM_L = 'Çéœ' AND NM_MAJU_L = "
     "'CEEEEAAIIOOUUUNY CŒUR Ø é'"},
    // Codes differing by case alone are alike on both engines.
    {"libellé du service au code en minuscules",
     "INSERT INTO EP_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (900, 'service', 'elec', "
     "'Élections')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM EP_LIB WHERE (ID_LIB = 900 AND "
     "CODE_LIB = 'elec' AND LIB = 'Élections') OR (TYPE_LIB = 'SERVICE' AND CODE_LIB = 'ELEC')"},
    // The right to the supplementary lists turns around in the groups of the product alone.
    {"groupes au code en minuscules",
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('ep_agent', 'EP_0001');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('ep_chef', 'EP_0102')",
     "SELECT CASE WHEN sum(CASE WHEN GR_GR = 'ep_agent' AND EL_GR = 'EP_0001' THEN 1 ELSE 0 END) "
     "= 1 AND sum(CASE WHEN GR_GR = 'ep_chef' AND EL_GR = 'EP_0001' THEN 1 ELSE 0 END) = 0 THEN 1 "
     "ELSE 0 END FROM GROUPES"},
    // Refused sites, with the rows the new keys or the copies cannot take named.
    {"fiches C en double sous un numéro de commune",
     "INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (3, 'Rodez', 202);\n"
     "INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (4, 'Rodez bis', 202)",
     nullptr, "CL_MC = 4, NUMCOM = 202", "36"},
    {"fiche C sans numéro de commune",
     "INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (5, 'Nulle part', NULL)", nullptr,
     "CL_MC = 5, NUMCOM", "36"},
    // A simulation listed without its tables: refused at the first step over the copies.
    {"simulation sans ses tables",
     "INSERT INTO SIMU (NUM_SIMU, LIB_SIMU) VALUES (3, 'Simulation perdue')", nullptr,
     "Modification d'une colonne : BUREAUX3.NM_B", "30"},
};

// Texts an old station wrote as Windows-1252 bytes, on SQLite and on a SQL_ASCII PostgreSQL
// database: read into the program with their accents, never a replacement character.
const std::vector<DirtyCase> oldStationCases = {
    {"nom en majuscules d'un ancien poste",
     "INSERT INTO ELECTEUR (CL_L, NM_L, NM_MAJU_L, ST_L) VALUES (40, CAST(X'4C4546C8565245' AS "
     "TEXT), CAST(X'4C4546C8565245' AS TEXT), 1)",
     "SELECT count(*) FROM ELECTEUR WHERE CL_L = 40 AND NM_MAJU_L = 'LEFEVRE' AND NM_L = "
     "CAST(X'4C4546C8565245' AS TEXT)"},
    // Merged into one name and keyed as the same names typed in the program (elector 42).
    {"noms marital et d'usage d'un ancien poste",
     "INSERT INTO ELECTEUR (CL_L, NM_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L, ST_L) "
     "VALUES (41, CAST(X'4C4546C8565245' AS TEXT), CAST(X'4C6566E8767265' AS TEXT), "
     "CAST(X'4C4546C8565245' AS TEXT), CAST(X'44757072E9' AS TEXT), CAST(X'44555052C9' AS TEXT), "
     "1);\n"
     "INSERT INTO ELECTEUR (CL_L, NM_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L, ST_L) "
     "VALUES (42, 'LEFÈVRE', 'Lefèvre', 'LEFÈVRE', 'Dupré', 'DUPRÉ', 1)",
     "SELECT count(*) FROM ELECTEUR a, ELECTEUR b WHERE a.CL_L = 41 AND b.CL_L = 42 AND "
     "a.NM_MAR_L = 'Lefèvre (Dupré)' AND a.NM_MAR_MAJU_L = 'LEFEVRE (DUPRE)' AND "
     "a.NM_IMPR_L = b.NM_IMPR_L AND a.HOL_MAR_L = b.HOL_MAR_L"},
    {"tiers au nom d'un ancien poste",
     "INSERT INTO EP_TIERS (CL_TI, NM_TI, NM_MAJU_TI) VALUES (40, CAST(X'48C95241554C54' AS "
     "TEXT), CAST(X'48C95241554C54' AS TEXT))",
     "SELECT count(*) FROM EP_TIERS WHERE CL_TI = 40 AND NM_MAJU_TI = 'HERAULT' AND NM_TI = "
     "CAST(X'48C95241554C54' AS TEXT)"},
    // The label read back tells that the right was inverted once: not again.
    {"droit aux listes complémentaires renommé par un ancien poste",
     "UPDATE ELEMENTS SET DES_NI = CAST(X'416363E87320617578206C697374657320636F6D706CE96D656E74"
     "6169726573' AS TEXT) WHERE APPLI_NI = 'EP_0001'",
     nullptr, "Déjà effectuée : les droits sont conservés."},
};

class EpDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(lunaver::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(EpDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    // The query packages are not shipped here: warnings.
    checkDirtyChain(dirtyCases, "EP", "08.09.00/39",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

TEST_P(EpDirtyRows, OldStationsWindowsBytesAreReadWithTheirAccents) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    oldStations = true;
    checkDirtyChain(oldStationCases, "EP", "08.09.00/39",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, EpDirtyRows, KALMORA_ENGINES);

} // namespace
