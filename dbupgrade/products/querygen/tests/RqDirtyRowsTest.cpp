// A query generator's site at 01 holding the dirt older sites hold, run by the program to 04 on
// SQLite and PostgreSQL: the last version, no error row, and every old row either in the table
// that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajQuerydesk.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // One entry of kind 'G' stays, the smallest; the others go, each named.
    {"première entrée de type G",
     "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT, CD_ENT, TIT_ENT) VALUES ('G', 5, 'GEN', 'Général')",
     "SELECT count(*) FROM RQ_FIC WHERE ID_ENT = 5 AND TYP_ENT = 'G'"},
    {"deuxième entrée de type G",
     "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT, CD_ENT, TIT_ENT) VALUES ('G', 9, 'GEN2', 'Copie')",
     nullptr, "RQ_FIC (entrée de type G supprimée) : ID_ENT = 9, CD_ENT = GEN2, TIT_ENT = Copie"},
    {"entrée de type G sans code ni titre", "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('G', 12)",
     nullptr, "RQ_FIC (entrée de type G supprimée) : ID_ENT = 12, CD_ENT = , TIT_ENT = "},
    // Kinds that only look like 'G' are other kinds, and stay.
    {"type g en minuscule", "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES ('g', 13)",
     "SELECT count(*) FROM RQ_FIC WHERE ID_ENT = 13"},
    {"entrée sans type", "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES (NULL, 14)",
     "SELECT count(*) FROM RQ_FIC WHERE ID_ENT = 14"},
    {"type blanc", "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT) VALUES (' ', 15)",
     "SELECT count(*) FROM RQ_FIC WHERE ID_ENT = 15"},
    // Two entries under one number keep the key out (a warning) and both stay.
    {"numéro d'entrée en double",
     "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT, TIT_ENT) VALUES ('R', 20, 'Liste A');\n"
     "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT, TIT_ENT) VALUES ('R', 20, 'Liste B')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM RQ_FIC WHERE ID_ENT = 20"},
    // Contents go through their conversion to large objects whole.
    {"contenu d'une entrée",
     "INSERT INTO RQ_FIC (TYP_ENT, ID_ENT, CONT_ENT) VALUES ('R', 30, 'abc')",
     "SELECT count(*) FROM RQ_FIC WHERE ID_ENT = 30 AND length(CONT_ENT) = 3"},
    {"état sans fichier ni requête",
     "INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (1, NULL, 'Vide')",
     "SELECT count(*) FROM RQ_ETA WHERE ID_ETAT = 1 AND NOM_ETA = 'Vide'"},
    {"état d'une requête disparue",
     "INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA, ETA_ETA) VALUES (2, 999, 'Orphelin', 'xy')",
     "SELECT count(*) FROM RQ_ETA WHERE ID_ETAT = 2 AND ID_REQ = 999 AND length(ETA_ETA) = 2"},
    {"numéro d'état en double",
     "INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (3, 20, 'Etat A');\n"
     "INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (3, 20, 'Etat B')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM RQ_ETA WHERE ID_ETAT = 3"},
};

class RqDirtyRows : public ProductFixture {
protected:
    // The product at 01 as its first step makes it, then the dirt.
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open(OlderRightsLayout))
            return false;
        detect();
        TMajQuerydesk rq(record("RQ"));
        rq.ProgramVersion = "00.00.00";
        rq.DbVersion = "00";
        step(rq, 1, &TMajQuerydesk::UpdateToVersion1);
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(RqDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    checkDirtyChain(dirtyCases, "RQ", "02.04.00/04",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, RqDirtyRows, KALMORA_ENGINES);

} // namespace
