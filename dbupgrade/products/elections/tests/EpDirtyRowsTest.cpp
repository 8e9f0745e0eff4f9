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

INSTANTIATE_TEST_SUITE_P(Engines, EpDirtyRows, KALMORA_ENGINES);

} // namespace
