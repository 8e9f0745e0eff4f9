// A safety site at 02 from the base script holding the dirt older sites hold, run by the program
// to 06 on SQLite and PostgreSQL: the last version, no error row, and every old row either in the
// table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajIxtaval.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

#define XG_TEN "Constat n°1"
#define XG_HUNDRED XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN XG_TEN
#define XG_LONG XG_HUNDRED XG_HUNDRED XG_HUNDRED XG_HUNDRED XG_HUNDRED XG_HUNDRED

const std::vector<DirtyCase> dirtyCases = {
    // The axes' flags of an action become its pairs, whatever else the text holds.
    {"axes séparés par des blancs",
     "INSERT INTO XG_ACTION (CD_AC, TITRE_AC, AXE_AC) VALUES (6, 'Maraude', '0 1 1')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM XG_ACT_AXE x JOIN XG_LIB l ON "
     "l.ID_LIB = x.ID_AXE WHERE x.CD_AC = 6 AND l.CODE_LIB IN ('AXE3', 'AXE5')"},
    // Texts turned into large objects keep every character.
    {"texte long d'un incident", "INSERT INTO XG_INCIDENT (CD_I, DESC_I) VALUES (2, '" XG_LONG "')",
     "SELECT count(*) FROM XG_INCIDENT WHERE CD_I = 2 AND DESC_I = '" XG_LONG "'"},
    {"incident sans description", "INSERT INTO XG_INCIDENT (CD_I, DESC_I) VALUES (3, NULL)",
     "SELECT count(*) FROM XG_INCIDENT WHERE CD_I = 3 AND DESC_I IS NULL"},
    {"compte rendu à apostrophe et saut de ligne",
     "INSERT INTO XG_R_CR (CD_R, TXT_CR) VALUES (1, 'L''ordre du jour\nsuite')",
     "SELECT count(*) FROM XG_R_CR WHERE CD_R = 1 AND TXT_CR = 'L''ordre du jour\nsuite'"},
    {"analyses vide et nulle d'un incident",
     "INSERT INTO XG_INC_ANA (CD_I, LIB_ANA) VALUES (9, '');\n"
     "INSERT INTO XG_INC_ANA (CD_I, LIB_ANA) VALUES (9, NULL)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM XG_INC_ANA WHERE CD_I = 9"},
    {"description d'une action disparue",
     "INSERT INTO XG_ACT_DESC (CD_AC, LIB_DACT) VALUES (99, 'Orpheline')",
     "SELECT count(*) FROM XG_ACT_DESC WHERE CD_AC = 99 AND LIB_DACT = 'Orpheline'"},
    // A meeting without number gets its type all the same.
    {"réunion sans numéro", "INSERT INTO XG_REUNION (CD_R, NUM_R, OBS_R) VALUES (2, NULL, NULL)",
     "SELECT count(*) FROM XG_REUNION r JOIN XG_LIB l ON l.ID_LIB = r.CD_TYPE_REU_R WHERE r.CD_R "
     "= 2 AND l.CODE_LIB = 'INC'"},
    // Settings and a family whose codes differ only by case are left alone on every engine.
    {"paramètres et famille en minuscules",
     "INSERT INTO XG_INFOGENE VALUES ('reunion', 'ADR', 'RUE1', 0, 'Salle');\n"
     "INSERT INTO XG_INFOGENE VALUES ('REUNION', 'adr', 'RUE2', 0, 'Cour');\n"
     "INSERT INTO XG_INFOGENE VALUES ('REUNION', 'ADR', 'cp', 0, '01000');\n"
     "INSERT INTO XG_FAM_LIB VALUES (90, 'in_typeinc', 'Type', 0, 0)",
     "SELECT CASE WHEN (SELECT count(*) FROM XG_INFOGENE WHERE NBRE_PARA = 0 AND VAL_PARA IN "
     "('Salle', 'Cour', '01000')) = 3 AND (SELECT SSLIB_FAM FROM XG_FAM_LIB WHERE ID_FAM = 90) = "
     "0 THEN 1 ELSE 0 END"},
    // The right renamed when another already holds its new code, or shares its label: the
    // site is refused, keeps both and names both.
    {"droit déjà présent sous le nouveau code",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('XG_2122', 'Réaction : Modifier (ancien)')",
     nullptr,
     "ELEMENTS (droit renommé en XG_2122) : APPLI_NI = « XG_2120 », DES_NI = « Incidents : "
     "Réaction : Modifier »\n"
     "ELEMENTS (droit renommé en XG_2122) : APPLI_NI = « XG_2122 », DES_NI = « Réaction : "
     "Modifier (ancien) »",
     "02"},
    {"deux droits sous un libellé",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('XG_2121', 'Incidents : Réaction : "
     "Modifier')",
     nullptr,
     "ELEMENTS (droit renommé en XG_2122) : APPLI_NI = « XG_2120 », DES_NI = « Incidents : "
     "Réaction : Modifier »\n"
     "ELEMENTS (droit renommé en XG_2122) : APPLI_NI = « XG_2121 », DES_NI = « Incidents : "
     "Réaction : Modifier »",
     "02"},
};

class XgDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajIxtaval::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(XgDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    // The query package is not shipped here: a warning.
    checkDirtyChain(dirtyCases, "XG", "01.06.00/06",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, XgDirtyRows, KALMORA_ENGINES);

} // namespace
