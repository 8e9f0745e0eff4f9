// A public-domain occupation site at 04 from the base script holding the dirt older sites hold,
// run by the program to 05 on SQLite and PostgreSQL: the last version, no error row, and every
// old row either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajSLV.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // Invoice numbers become texts, every digit kept.
    {"facture au plus grand numéro",
     "INSERT INTO OC_FACTURE (ID_FACT, NUM_FACT, IDENT_CLI, MONTANT_FACT) VALUES (3, 9999999999, "
     "1, 1)",
     "SELECT count(*) FROM OC_FACTURE WHERE ID_FACT = 3 AND NUM_FACT = '9999999999'"},
    {"facture numéro 0", "INSERT INTO OC_FACTURE (ID_FACT, NUM_FACT, IDENT_CLI) VALUES (4, 0, 1)",
     "SELECT count(*) FROM OC_FACTURE WHERE ID_FACT = 4 AND NUM_FACT = '0'"},
    {"facture d'un demandeur disparu",
     "INSERT INTO OC_FACTURE (ID_FACT, NUM_FACT, IDENT_CLI) VALUES (5, 20250005, 99)",
     "SELECT count(*) FROM OC_FACTURE WHERE ID_FACT = 5 AND IDENT_CLI = 99 AND NUM_FACT = "
     "'20250005'"},
    {"facture sans demandeur ni montant",
     "INSERT INTO OC_FACTURE (ID_FACT, NUM_FACT, IDENT_CLI, MONTANT_FACT) VALUES (6, 20250006, "
     "NULL, NULL)",
     "SELECT count(*) FROM OC_FACTURE WHERE ID_FACT = 6 AND NUM_FACT = '20250006'"},
    // Applicants get their defaults, those of quality 4 become firms.
    {"demandeur sans nom ni qualité",
     "INSERT INTO OC_DEMANDEUR (IDENT_CLI, NOM_CLI, QUALITE_CLI) VALUES (3, NULL, NULL)",
     "SELECT count(*) FROM OC_DEMANDEUR WHERE IDENT_CLI = 3 AND ABONNE_CLI = 0 AND SYNCHR_CLI = 0"},
    {"homonyme d'un demandeur",
     "INSERT INTO OC_DEMANDEUR (IDENT_CLI, NOM_CLI, QUALITE_CLI) VALUES (4, 'Durand', 1)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM OC_DEMANDEUR WHERE NOM_CLI = 'Durand'"},
    {"demandeur de qualité 4 au nom entouré de blancs",
     "INSERT INTO OC_DEMANDEUR (IDENT_CLI, NOM_CLI, QUALITE_CLI) VALUES (5, ' Manège ', 4)",
     "SELECT count(*) FROM OC_DEMANDEUR WHERE IDENT_CLI = 5 AND ENTREPRISE_CLI = 'Entreprise' "
     "AND QUALITE_CLI = 0"},
    // Codes and editions already there stay beside what the step adds.
    {"document K-Bis déjà présent",
     "INSERT INTO OC_CODE (ID_CODE, CODE, FAMILLE, TXT) VALUES (5, 'KBIS', 'SLV_DOC', 'Kbis')",
     "SELECT count(*) FROM OC_CODE WHERE ID_CODE = 5 AND TXT = 'Kbis'"},
    {"code sans famille",
     "INSERT INTO OC_CODE (ID_CODE, CODE, FAMILLE, TXT) VALUES (6, NULL, NULL, NULL)",
     "SELECT count(*) FROM OC_CODE WHERE ID_CODE = 6"},
    {"édition du produit rangée sous une autre application",
     "INSERT INTO GPM_ETATS (NUM_ED, CODE, NM_ED, NM_ETAT, TYPE) VALUES (8, 'SLV_AUTRE', "
     "'Autre', 'autre.rtm', 'LISTE')",
     "SELECT count(*) FROM GPM_ETATS WHERE NUM_ED = 8 AND APPLI = 'SLV' AND NM_ED = 'Autre'"},
    {"édition au code en minuscules",
     "INSERT INTO GPM_ETATS (NUM_ED, CODE, NM_ED, NM_ETAT, TYPE) VALUES (9, 'slv_perso', "
     "'Perso', 'perso.rtm', 'LISTE')",
     "SELECT count(*) FROM GPM_ETATS WHERE NUM_ED = 9 AND APPLI IS NULL AND TYPE = 'LISTE'"},
};

class SlvDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(SlvDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    checkDirtyChain(dirtyCases, "SLV", "01.07.00/05",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, SlvDirtyRows, KALMORA_ENGINES);

} // namespace
