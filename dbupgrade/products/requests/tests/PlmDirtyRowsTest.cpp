// A citizen-requests site at 02 from the base script holding the dirt older sites hold, run by the
// program to 10 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajPLM.h"
#include "UPlmBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The closing date moves to its fixed-width column.
    {"fiche clôturée le jour 0",
     "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_CLOT, FICH_SERV_DEST, PRISE_CHARG) "
     "VALUES (4, 'Zéro', 0, 3, 1)",
     "SELECT count(*) FROM PLM_FICHE WHERE ID_FICHE = 4 AND TRIM(FICH_CLOT) = '0'"},
    // Every request gets its task, the destination service marked, whatever it held.
    {"fiche sans service ni état",
     "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_CLOT, FICH_SERV_DEST, PRISE_CHARG) "
     "VALUES (5, NULL, NULL, NULL, NULL)",
     "SELECT count(*) FROM PLM_FICHE F JOIN PLM_TACHE T ON T.ID_FICHE = F.ID_FICHE WHERE "
     "F.ID_FICHE = 5 AND T.ID_SERVICE IS NULL AND T.STATUT IS NULL"},
    {"fiche d'un service disparu",
     "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_SERV_DEST, PRISE_CHARG) VALUES (6, "
     "'Orpheline', 999, 2)",
     "SELECT count(*) FROM PLM_FICHE F JOIN PLM_TACHE T ON T.ID_FICHE = F.ID_FICHE WHERE "
     "F.ID_FICHE = 6 AND F.FICH_SERV_DEST = '@999@' AND T.ID_SERVICE = 999 AND T.STATUT = 4"},
    {"fiche au plus grand numéro de service",
     "INSERT INTO PLM_FICHE (ID_FICHE, FICH_SERV_DEST, PRISE_CHARG) VALUES (7, 9999999999, 0)",
     "SELECT count(*) FROM PLM_FICHE WHERE ID_FICHE = 7 AND FICH_SERV_DEST = '@9999999999@'"},
    // The history's date and time go into their own columns.
    {"historique sans date",
     "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (2, 1, NULL)",
     "SELECT count(*) FROM PLM_HISTO_FICH WHERE ID_HISTO = 2 AND DATE_HISTO IS NULL"},
    {"historique à la date seule",
     "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (3, 1, '20240106')",
     "SELECT count(*) FROM PLM_HISTO_FICH WHERE ID_HISTO = 3 AND DATE_HISTO = '20240106'"},
    {"deux historiques à la même date",
     "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (4, 2, "
     "'20240107101500');\n"
     "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (5, 3, "
     "'20240107101500')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM PLM_HISTO_FICH WHERE ID_HISTO IN (4, 5) "
     "AND DATE_HISTO = '20240107' AND HEURE_HISTO = '101500'"},
    {"historique d'une fiche disparue",
     "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (6, 99, "
     "'20240108080000')",
     "SELECT count(*) FROM PLM_HISTO_FICH WHERE ID_HISTO = 6 AND ID_FICHE = 99 AND DATE_HISTO = "
     "'20240108'"},
    // Requesters keep their civility or get the person one with their quality.
    {"requérant d'une civilité disparue",
     "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (3, 'Sans', 99)",
     "SELECT count(*) FROM PLM_REQUERANT WHERE ID_REQ = 3 AND CIV_REQ = 99"},
    {"requérant sans civilité",
     "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (4, 'Nul', NULL)",
     "SELECT count(*) FROM PLM_REQUERANT WHERE ID_REQ = 4"},
    {"homonyme d'une civilité",
     "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES (10, "
     "'Monsieur', 'CIV', 0);\n"
     "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (5, 'Bis', 10)",
     "SELECT count(*) FROM PLM_REQUERANT R JOIN PLM_INFO_APPLI I ON I.ID_INFO = R.CIV_REQ WHERE "
     "R.ID_REQ = 5"},
    {"libellé Monsieur d'une autre famille",
     "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES (11, "
     "'Monsieur', 'SRV', 1)",
     "SELECT count(*) FROM PLM_INFO_APPLI WHERE ID_INFO = 11"},
};

class PlmDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(plm::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(PlmDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    // The query package is not shipped here: a warning.
    checkDirtyChain(dirtyCases, "PLM", "01.10.02/10",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, PlmDirtyRows, KALMORA_ENGINES);

} // namespace
