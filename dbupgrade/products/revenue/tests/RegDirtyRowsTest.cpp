// A revenue-collection site at 01 holding the dirt older sites hold, run by the program to 06 on
// SQLite and PostgreSQL: the last version, no error row, and every old row either in the table
// that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajZuzov.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The cash text becomes fifteen counts.
    {"détail des espèces aux nombres entourés de blancs",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (1, 1, '1', ' 0, 0,0,0,"
     "0,0,0,0,0,0,0,0,0,0, 4 ')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 1 AND DETAIL_ESP_500E_BO = 4 AND "
     "DETAIL_ESP_1C_BO = 0"},
    {"bordereau sans détail des espèces",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (2, 1, '2', NULL)",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 2 AND NUM_BO = 2 AND DETAIL_ESP_1C_BO IS "
     "NULL"},
    {"détail des espèces vide",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (3, 1, '3', '')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 3 AND NUM_BO = 3"},
    // The slip numbers become numbers of five digits.
    {"numéro de bordereau entouré de blancs",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (4, 1, ' 42 ')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 4 AND NUM_BO = 42"},
    {"numéro de bordereau vide", "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (5, 1, '')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 5 AND NUM_BO IS NULL"},
    {"numéro de bordereau aux zéros de tête",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (6, 1, '00099')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 6 AND NUM_BO = 99"},
    {"numéro de bordereau de cinq chiffres",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (7, 1, '99999')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 7 AND NUM_BO = 99999"},
    {"détail des espèces de blancs seuls",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (12, 1, '12', '   ')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 12 AND NUM_BO = 12"},
    {"numéro de bordereau de blancs seuls",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (13, 1, '   ')",
     "SELECT count(*) FROM RG_BORDEREAU WHERE ID_BO = 13 AND NUM_BO IS NULL"},
    // Amounts go to a wider column whole.
    {"paiement d'un bordereau disparu",
     "INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P, ID_BO) VALUES (1, 9999.99, 99)",
     "SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 1 AND ID_BO = 99 AND MONTANT_P = 9999.99"},
    {"paiement sans montant", "INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P) VALUES (2, NULL)",
     "SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 2 AND MONTANT_P IS NULL"},
    // What no rule converts stops its step, named, the site at the version before.
    {"numéro de bordereau qui n'est pas un nombre",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (8, 1, 'A12')", nullptr,
     "RG_BORDEREAU : ID_BO = 8, NUM_BO = « A12 »", "04"},
    {"numéro de bordereau de six chiffres",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (9, 1, '123456')", nullptr,
     "RG_BORDEREAU : ID_BO = 9, NUM_BO = « 123456 »", "04"},
    {"numéro de bordereau à décimales",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (10, 1, '12.5')", nullptr,
     "RG_BORDEREAU : ID_BO = 10, NUM_BO = « 12.5 »", "04"},
    {"détail des espèces de trois nombres",
     "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (11, 1, '11', "
     "'1,2,3')",
     nullptr, "Le détail des espèces \"1,2,3\"", "02"},
};

class RegDirtyRows : public ProductFixture {
protected:
    // The product at 01 as its first step makes it, then the dirt.
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open(QString(OlderRightsLayout) +
                  ";CREATE TABLE KM_PARAM (NM_COM_PA VARCHAR(100), NM_V_PA VARCHAR(100));"
                  "INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('Régie', 'Valbrune')"))
            return false;
        detect();
        TMajZuzov reg(record("REG"));
        reg.ProgramVersion = "00.00.00";
        reg.DbVersion = "00";
        step(reg, 1, &TMajZuzov::UpdateToVersion1);
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(RegDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    checkDirtyChain(dirtyCases, "REG", "02.04.00/06",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, RegDirtyRows, KALMORA_ENGINES);

} // namespace
