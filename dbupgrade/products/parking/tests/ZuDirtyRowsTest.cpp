// A parking-cards site at 05 from the base script holding the dirt older sites hold, run by the
// program to 07 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either where the version carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajBrevantis.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The cards sold with a payment go into its note.
    {"numéro de carte entouré de blancs",
     "INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P, OBS_P) VALUES (4, 20, NULL);\n"
     "INSERT INTO ZU_CARTE (CD_CA, NUM_CA, CD_LO) VALUES (4, ' 0300 ', 2);\n"
     "INSERT INTO ZU_VENTE_CARTE (CD_VE, CD_PAIEMENT, DT_VE) VALUES (4, 4, '20250110');\n"
     "INSERT INTO ZU_CARTE_IMMAT (CD_VE, CD_CA, IMMAT) VALUES (4, 4, 'MN-001-OP')",
     "SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 4 AND OBS_P LIKE 'L2025 / 0300%'"},
    // A card whose lot is gone: the payment keeps its note or names the card, never goes blank.
    {"carte d'un lot disparu",
     "INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P, OBS_P) VALUES (5, 20, 'note du guichet');\n"
     "INSERT INTO ZU_CARTE (CD_CA, NUM_CA, CD_LO) VALUES (5, '0500', 99);\n"
     "INSERT INTO ZU_VENTE_CARTE (CD_VE, CD_PAIEMENT, DT_VE) VALUES (5, 5, '20250111');\n"
     "INSERT INTO ZU_CARTE_IMMAT (CD_VE, CD_CA, IMMAT) VALUES (5, 5, 'ST-002-UV')",
     "SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 5 AND (OBS_P = 'note du guichet' OR OBS_P "
     "LIKE '%0500%')"},
    // Twenty cards make a note longer than the column: written whole or named.
    {"note plus longue que sa colonne",
     "INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P, OBS_P) VALUES (10, 300, NULL);\n"
     "INSERT INTO ZU_CARTE (CD_CA, NUM_CA, CD_LO) VALUES "
     "(10, '1010', 1), (11, '1011', 1), (12, '1012', 1), (13, '1013', 1), (14, '1014', 1), "
     "(15, '1015', 1), (16, '1016', 1), (17, '1017', 1), (18, '1018', 1), (19, '1019', 1), "
     "(20, '1020', 1), (21, '1021', 1), (22, '1022', 1), (23, '1023', 1), (24, '1024', 1), "
     "(25, '1025', 1), (26, '1026', 1), (27, '1027', 1), (28, '1028', 1), (29, '1029', 1);\n"
     "INSERT INTO ZU_VENTE_CARTE (CD_VE, CD_PAIEMENT, DT_VE) VALUES (10, 10, '20250112');\n"
     "INSERT INTO ZU_CARTE_IMMAT (CD_VE, CD_CA, IMMAT) VALUES "
     "(10, 10, 'QR-000'), (10, 11, 'QR-001'), (10, 12, 'QR-002'), (10, 13, 'QR-003'), "
     "(10, 14, 'QR-004'), (10, 15, 'QR-005'), (10, 16, 'QR-006'), (10, 17, 'QR-007'), "
     "(10, 18, 'QR-008'), (10, 19, 'QR-009'), (10, 20, 'QR-010'), (10, 21, 'QR-011'), "
     "(10, 22, 'QR-012'), (10, 23, 'QR-013'), (10, 24, 'QR-014'), (10, 25, 'QR-015'), "
     "(10, 26, 'QR-016'), (10, 27, 'QR-017'), (10, 28, 'QR-018'), (10, 29, 'QR-019')",
     "SELECT count(*) FROM RG_PAIEMENT WHERE ID_P = 10 AND OBS_P LIKE 'L2024 / 1010%L2024 / "
     "1029%'",
     "1 paiement(s) non modifié(s)."},
    // Every tariff joins the group, its label found once however many there are.
    {"tarif sans libellé ni prix",
     "INSERT INTO ZU_TARIF (CD_TA, LIB_TA, PRIX_TA) VALUES (3, NULL, NULL)",
     "SELECT count(*) FROM ZU_TARIF t JOIN ZU_LIBELLE l ON l.ID_LIB = t.CD_GROUPE WHERE t.CD_TA = "
     "3 AND l.FAM_LIB = 'GROUPE' AND l.LIB = 'CARTE'"},
    {"groupe de tarifs en double",
     "INSERT INTO ZU_LIBELLE (ID_LIB, FAM_LIB, LIB) VALUES (7, 'GROUPE', 'CARTE');\n"
     "INSERT INTO ZU_LIBELLE (ID_LIB, FAM_LIB, LIB) VALUES (8, 'GROUPE', 'CARTE')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM ZU_LIBELLE WHERE FAM_LIB = 'GROUPE' "
     "AND LIB = 'CARTE' AND (SELECT count(*) FROM ZU_TARIF WHERE CD_GROUPE IN (7, 8)) = "
     "(SELECT count(*) FROM ZU_TARIF)"},
};

class ZuDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajBrevantis::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(ZuDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    EXPECT_LE(run("ZU"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("ZU"), "01.04.00/07");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, ZuDirtyRows, KALMORA_ENGINES);

} // namespace
