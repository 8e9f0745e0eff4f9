// An online-forms web database at 1 from the base script holding the dirt older sites hold, run
// by the program to 2 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UFwBaseSchema.h"
#include "UMajNerolanWeb.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // Users and their dossiers go into the new model.
    {"usager sans nom ni code",
     "INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE) VALUES (1, NULL, NULL, NULL)",
     "SELECT count(*) FROM PLM_USER WHERE ID_USER = 1 AND LOGIN IS NULL"},
    {"homonymes",
     "INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE) VALUES (2, 'MARTIN', 'Paul', 'pm');\n"
     "INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE) VALUES (3, 'MARTIN', 'Paul', 'pm')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM PLM_USER WHERE NOM = 'MARTIN'"},
    {"réponse de cinq cents caractères",
     "INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, REPONSE) VALUES (4, 'LONG', '"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxx')",
     "SELECT count(*) FROM PLM_USER WHERE ID_USER = 4 AND length(REPONSE) = 500"},
    {"dossier sans statut",
     "INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE, STATUT) VALUES (10, 1, "
     "NULL, NULL)",
     "SELECT count(*) FROM PLM_DEMAND WHERE ID_DEMAND = 10 AND ID_USER_ORIGIN = 1"},
    // Dossiers of no user have no place in the new model: named as they go.
    {"dossier d'un usager disparu",
     "INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE) VALUES (11, 99, 'CNI')",
     nullptr, "PLM_DOSSIER_UTILIS (dossier sans usager) : ID_DOSSIER = 11, ID_UTILIS = 99"},
    {"dossier sans usager",
     "INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE) VALUES (12, NULL, 'AST')",
     nullptr, "PLM_DOSSIER_UTILIS (dossier sans usager) : ID_DOSSIER = 12, ID_UTILIS = "},
    {"paramètre sans famille",
     "INSERT INTO PLM_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA) VALUES (NULL, NULL, "
     "NULL, 'orphelin')",
     "SELECT count(*) FROM PLM_INFOGEN WHERE VAL_PARA = 'orphelin' AND FAM_PARA IS NULL"},
    // The earlier model's tables go whole: their rows are counted in the report.
    {"adresse de l'ancien modèle",
     "INSERT INTO PLM_ADRESSE (ID_ADRESSE, ID_UTILIS, ADRESSE) VALUES (1, 1, '1 rue Haute');\n"
     "INSERT INTO PLM_ADRESSE (ID_ADRESSE, ID_UTILIS, ADRESSE) VALUES (2, 99, NULL)",
     nullptr, "PLM_ADRESSE : 2 ligne(s) supprimée(s) avec la table"},
    {"utilisateur des anciens droits",
     "INSERT INTO VQ_UTILIS (ID_UTILIS, CODE, NOM) VALUES (5, 'AGENT', 'Agent')", nullptr,
     "VQ_UTILIS : 1 ligne(s) supprimée(s) avec la table"},
};

class FwDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(nerolanweb::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(FwDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    checkDirtyChain(dirtyCases, "FW", "01.04.00/02",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, FwDirtyRows, KALMORA_ENGINES);

} // namespace
