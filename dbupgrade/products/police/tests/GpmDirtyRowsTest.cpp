// Old rows as sites hold them (homonyms, agents the staff does not know, padded and
// blank-led codes, a site without settings), all on one police site from the base script, run
// from 44 to 54: the product's last version, no error row, and every row either found where the
// version carries it or named in the report. The records made for the agents get the same keys
// on both engines, in the order of the agents' keys.
#include "GpmFixture.h"

using namespace dbupgrade;

namespace {

struct DirtyCase {
    const char* Name;
    const char* Rows;                // statements one a line
    std::vector<const char*> Found;  // each query returns a row after the run
    std::vector<const char*> Report; // each text is in a row or a detail of the report
};

const std::vector<DirtyCase>& DirtyCases() {
    static const std::vector<DirtyCase> cases = {
        {"type de tâche du planning",
         "INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (1, 'Congés', 255)\n"
         "INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (5, 1, 'CA', "
         "'Congé annuel', 255, 1)",
         {"SELECT ID_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Absence' AND CODE_LIB = 'CA'"},
         {}},
        {"agent que deux fiches portent",
         "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (20, 120, 'PETIT', "
         "'Anne')\n"
         "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (21, 121, 'PETIT', "
         "'Anne')\n"
         "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (5, 'PETIT ANNE')\n"
         "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (1, 5, 5, '20240401')",
         {"SELECT P.ID_PERS FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = "
          "1 AND P.NOM = 'PETIT' AND P.ID_PERS = 22",
          "SELECT COUNT(*) FROM GPM_PERS WHERE ID_PERS IN (20, 21) HAVING COUNT(*) = 2"},
         {"PETIT ANNE", "Plusieurs fiches du personnel portent ce nom (n° 20, 21)"}},
        {"agent sans fiche du personnel",
         "INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (6, 'LAMBERT JULES', '20190101')\n"
         "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (2, 6, 5, '20240402')",
         {"SELECT P.ID_PERS FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = "
          "2 AND P.NOM = 'LAMBERT' AND P.PRENOM = 'JULES' AND P.ID_PERS = 23"},
         {"LAMBERT JULES", "Aucune fiche du personnel ne porte ce nom."}},
        {"agent sans nom",
         "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (7, NULL)\n"
         "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (3, 7, 5, '20240403')",
         {"SELECT P.ID_PERS FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = "
          "3 AND P.ID_PERS = 24"},
         {"(sans nom) (n° 7)"}},
        {"tâche d'un agent que le planning ne liste plus",
         "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (4, 40, 5, '20240404')",
         {"SELECT P.ID_PERS FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = "
          "4 AND P.ID_PERS = 25"},
         {"Agent du planning inconnu (n° 40)"}},
        {"tâche d'un type que le planning ne liste plus",
         "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (5, 6, 99, '20240405')",
         {"SELECT L.ID_LIB FROM MJ_DETAIL D JOIN GPM_LIB L ON L.ID_LIB = D.ID_T WHERE D.ID_D = 5 "
          "AND L.CODE_LIB = 'INC99'"},
         {"Type de tâche inconnu n° 99"}},
        {"filtre aux éléments inconnus",
         "INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'T5;T77', 'N6;N88')",
         {"SELECT ID_F FROM MJ_FILTRE WHERE ID_F = 1"},
         {"Filtre n° 1 : éléments sans correspondance retirés : T77, N88"}},
        {"codes précédés de blancs",
         "INSERT INTO GPM_TA (ID_PK_TA, CAS, NUM_IMMAT, DEP_IMMAT, NUM_RUE, DT_INF, HR_INF) VALUES "
         "(1, 1, '  AB-123-CD  ', ' 69', ' 0042 ', '20240101', ' 930')",
         {"SELECT ID_PK_TA FROM GPM_TA WHERE ID_PK_TA = 1 AND NUM_IMMAT = '  AB-123-CD' AND "
          "DEP_IMMAT = ' 69' AND NUM_RUE = ' 0042' AND DT_INF = '20240101' AND HR_INF = '930'"},
         {}},
        {"texte à apostrophe et valeurs nulles",
         "INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE, MARQUE) VALUES (1, NULL, NULL, "
         "'20240312', 'L''Atelier')",
         {"SELECT ID_PK_MC FROM GPM_MAINC WHERE ID_PK_MC = 1 AND MARQUE = 'L''Atelier' AND "
          "M_DATE = '20240312'"},
         {}},
        {"site sans ligne de paramètres",
         "INSERT INTO UTILIS (N_UT, NOM_UT, GR_UT, DR_UT) VALUES ('CHEF', 'Chef de poste', "
         "'GPM_ADMIN', 'GPM=GPM_ADMIN')",
         {"SELECT ID_UTILIS FROM VQ_UTILIS WHERE CODE = 'CHEF' AND ID_SITE = 1",
          "SELECT ID_SITE FROM VQ_SITE WHERE ID_SITE = 1"},
         {"Création d'un site par défaut"}},
    };
    return cases;
}

class GpmDirtyRows : public GpmFixture {};

TEST_P(GpmDirtyRows, EveryOldRowIsCarriedOrNamed) {
    OPEN_POLICE(false);
    for (const DirtyCase& c : DirtyCases())
        execLines(QString::fromUtf8(c.Rows));
    run("GPM");
    ASSERT_EQ(versions("GPM"), "05.08.00/54") << failedRows().join("\n").toStdString();
    EXPECT_TRUE(failedRows().isEmpty()) << failedRows().join("\n").toStdString();
    QStringList report;
    for (const TMajRow& r : log.Rows)
        report << r.Text << r.Details;
    const QString all = report.join('\n');
    for (const DirtyCase& c : DirtyCases()) {
        SCOPED_TRACE(c.Name);
        for (const char* sql : c.Found)
            EXPECT_TRUE(scalar(QString::fromUtf8(sql)).isValid()) << sql;
        for (const char* text : c.Report)
            EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmDirtyRows, KALMORA_ENGINES);

} // namespace
