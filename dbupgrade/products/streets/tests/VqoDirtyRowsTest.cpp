// A streets register kept on a site that forgot the product, holding the dirt older sites hold,
// installed again by the program on SQLite and PostgreSQL: version 01, no error row, and every
// old row either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajUlvera.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The register's own rows of a first install stay, none written twice.
    {"couche racine déjà présente", "",
     "SELECT CASE WHEN count(*) = 1 THEN 1 ELSE 0 END FROM GEO_LAYER WHERE ID_LAYER = 0"},
    {"compléments de numéro déjà présents", "",
     "SELECT CASE WHEN count(*) = 13 THEN 1 ELSE 0 END FROM GEO_CPLNUMBER WHERE ID_CPLNUM <> 50"},
    // The streets of the register stay as they are.
    {"rue sans nom ni code",
     "INSERT INTO GEO_STREET (ID_STR, NM_STR, CL_STR) VALUES (1, NULL, NULL)",
     "SELECT count(*) FROM GEO_STREET WHERE ID_STR = 1"},
    {"homonymes de rues",
     "INSERT INTO GEO_STREET (ID_STR, NM_STR, CL_STR) VALUES (2, 'RUE HAUTE', 'R1');\n"
     "INSERT INTO GEO_STREET (ID_STR, NM_STR, CL_STR) VALUES (3, 'RUE HAUTE', 'R1')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM GEO_STREET WHERE NM_STR = 'RUE "
     "HAUTE'"},
    {"couche d'une couche parente disparue",
     "INSERT INTO GEO_LAYER (ID_LAYER, ID_LAYER_PARENT, INT_NM_LAYER) VALUES (5, 99, 'Quartiers')",
     "SELECT count(*) FROM GEO_LAYER WHERE ID_LAYER = 5 AND ID_LAYER_PARENT = 99"},
    {"adresse d'une rue disparue",
     "INSERT INTO GEO_ADDRESS (ID_ADDRESS, ID_STR, NUM_STR) VALUES (1, 99, 4)",
     "SELECT count(*) FROM GEO_ADDRESS WHERE ID_ADDRESS = 1 AND ID_STR = 99"},
    {"complément de numéro du site",
     "INSERT INTO GEO_CPLNUMBER (ID_CPLNUM, LIB_CPLNUM, NIV_CPLNUM, POS_CPLNUM) VALUES (50, "
     "'quater', 4, 50)",
     "SELECT count(*) FROM GEO_CPLNUMBER WHERE ID_CPLNUM = 50 AND LIB_CPLNUM = 'quater'"},
};

class VqoDirtyRows : public ProductFixture {
protected:
    // A first install, the register's rows, then the site forgets the product: its tables stay.
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open(OlderRightsLayout))
            return false;
        detect();
        EXPECT_EQ(TMajUlvera::InstallIfAbsent(globals->run()), 0)
            << failedRows().join("\n").toStdString();
        insertDirty(cases);
        exec("DELETE FROM APPLI WHERE APPLI_AP = 'VQO'");
        detect();
        return true;
    }
};

TEST_P(VqoDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    // The products that host the register install it as the program does, when it is absent.
    EXPECT_LE(TMajUlvera::InstallIfAbsent(globals->run()), 1)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("VQO"), "01.00.00/01");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, VqoDirtyRows, KALMORA_ENGINES);

} // namespace
