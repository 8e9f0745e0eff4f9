// A citizen-portal site at 11 from the base script holding the dirt older sites hold, run by the
// program to 15 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UDrBaseSchema.h"
#include "UMajDremont.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    {"fiche sans objet ni dates",
     "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, DATE_SAIS, DATE_LIM_REAL) VALUES (1, NULL, "
     "NULL, NULL)",
     "SELECT count(*) FROM PLM_FICHE WHERE ID_FICHE = 1 AND ID_URG IS NULL"},
    {"libellé d'urgence déjà présent",
     "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES (20, 'Urgence "
     "normale', 'URG', 0)",
     "SELECT count(*) FROM PLM_INFO_APPLI WHERE ID_INFO = 20 AND ACTIF_INFO = 0"},
    {"édition au numéro entouré de blancs",
     "INSERT INTO PLM_ETATS (NUM_ED, CODE, NM_ED) VALUES (' 45 ', 'L_LISTE', 'Liste')",
     "SELECT count(*) FROM PLM_ETATS WHERE CODE = 'L_LISTE'"},
    // The list of sheets takes number 46: a report already there under it stops step 12.
    {"autre édition au numéro 46",
     "INSERT INTO PLM_ETATS (NUM_ED, CODE, NM_ED) VALUES ('46', 'L_AUTRE', 'Autre liste')", nullptr,
     "PLM_ETATS (numéro d'édition déjà pris) : NUM_ED = 46, CODE = L_AUTRE, NM_ED = "
     "Autre liste",
     "11"},
};

class DrmDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(dremont::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(DrmDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    checkDirtyChain(dirtyCases, "DRM", "01.15.00/15",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

// The list of sheets already at its number, as a former run left it, is not written twice.
TEST_P(DrmDirtyRows, TheListOfSheetsAlreadyThereIsKeptOnce) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite({{"édition des fiches déjà présente",
                           "INSERT INTO PLM_ETATS (NUM_ED, CODE, NM_ED) VALUES ('46', "
                           "'L_FICH_MULTI', 'Fiche')",
                           nullptr}}));
    EXPECT_LE(run("DRM"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("DRM"), "01.15.00/15");
    EXPECT_EQ(count("PLM_ETATS", "NUM_ED = '46'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DrmDirtyRows, KALMORA_ENGINES);

} // namespace
