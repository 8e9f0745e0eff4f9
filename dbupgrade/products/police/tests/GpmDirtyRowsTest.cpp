// Old rows as sites hold them (homonyms, agents the staff does not know, padded and
// blank-led codes, a site without settings), all on one police site from the base script, run
// from 44 to 54: the product's last version, no error row, and every row either found where the
// version carries it or named in the report. The records made for the agents get the same keys
// on both engines, in the order of the agents' keys. A dirt both carried and named is two cases.
#include "GpmFixture.h"
#include "KalmoraDirtyRows.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

// An entry holds a name, the inserts that make the dirt, then a probe that gives 1 when the row is
// carried, or no probe and the words the report must hold. Entries with no insert look at rows of
// earlier ones or at what the steps write themselves. Staff keys go up to 21, so agents 5, 6, 7
// and 40, who match no single record, get 22, 23, 24 and 25, while agents 10 to 13 take the record
// of their name. A staff key above 21, or another unmatched agent below 40, shifts these expected
// numbers.
const std::vector<DirtyCase> dirtyCases = {
    {"type de tâche du planning",
     "INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (1, 'Congés', 255);\n"
     "INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (5, 1, 'CA', "
     "'Congé annuel', 255, 1)",
     "SELECT count(*) FROM GPM_LIB WHERE TYPE_LIB = 'Absence' AND CODE_LIB = 'CA'"},
    {"agent que deux fiches portent : sa tâche",
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (20, 120, 'PETIT', "
     "'Anne');\n"
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (21, 121, 'PETIT', "
     "'Anne');\n"
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (5, 'PETIT ANNE');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (1, 5, 5, '20240401')",
     "SELECT count(*) FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = 1 "
     "AND P.NOM = 'PETIT' AND P.ID_PERS = 22"},
    {"agent que deux fiches portent : les deux fiches", "",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM GPM_PERS WHERE ID_PERS IN (20, 21)"},
    {"agent que deux fiches portent : son nom", "", nullptr, "PETIT ANNE"},
    {"agent que deux fiches portent : ses fiches", "", nullptr,
     "Plusieurs fiches du personnel portent ce nom (n° 20, 21)"},
    {"agent sans fiche du personnel : sa tâche",
     "INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (6, 'LAMBERT JULES', '20190101');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (2, 6, 5, '20240402')",
     "SELECT count(*) FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = 2 "
     "AND P.NOM = 'LAMBERT' AND P.PRENOM = 'JULES' AND P.ID_PERS = 23"},
    {"agent sans fiche du personnel : son nom", "", nullptr, "LAMBERT JULES"},
    {"agent sans fiche du personnel : la raison", "", nullptr,
     "Aucune fiche du personnel ne porte ce nom."},
    {"agent sans nom : sa tâche",
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (7, NULL);\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (3, 7, 5, '20240403')",
     "SELECT count(*) FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = 3 "
     "AND P.ID_PERS = 24"},
    {"agent sans nom : nommé", "", nullptr, "(sans nom) (n° 7)"},
    // Names written with and without their accents, or with joined letters, on either side:
    // each agent is the staff record of that name, alike on every engine.
    {"agent au prénom accentué dans la fiche",
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (10, 110, 'DUPONT', "
     "'François');\n"
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (10, 'DUPONT FRANCOIS');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (10, 10, 5, '20240410')",
     "SELECT count(*) FROM MJ_DETAIL WHERE ID_D = 10 AND ID_N = 10"},
    {"agent au nom à capitale accentuée dans la fiche",
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (11, 111, 'LEFÈVRE', "
     "'Hélène');\n"
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (11, 'LEFEVRE HELENE');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (11, 11, 5, '20240411')",
     "SELECT count(*) FROM MJ_DETAIL WHERE ID_D = 11 AND ID_N = 11"},
    {"agent au nom accentué dans le planning",
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (12, 112, 'GARCON', "
     "'Luc');\n"
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (12, 'GARÇON LUC');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (12, 12, 5, '20240412')",
     "SELECT count(*) FROM MJ_DETAIL WHERE ID_D = 12 AND ID_N = 12"},
    {"agent au nom à lettres jointes",
     "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (13, 113, 'CŒUR', "
     "'Zoé');\n"
     "INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (13, 'COEUR ZOE');\n"
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (13, 13, 5, '20240413')",
     "SELECT count(*) FROM MJ_DETAIL WHERE ID_D = 13 AND ID_N = 13"},
    {"tâche d'un agent que le planning ne liste plus",
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (4, 40, 5, '20240404')",
     "SELECT count(*) FROM MJ_DETAIL D JOIN GPM_PERS P ON P.ID_PERS = D.ID_N WHERE D.ID_D = 4 "
     "AND P.ID_PERS = 25"},
    {"tâche d'un agent que le planning ne liste plus : nommée", "", nullptr,
     "Agent du planning inconnu (n° 40)"},
    {"tâche d'un type que le planning ne liste plus",
     "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (5, 6, 99, '20240405')",
     "SELECT count(*) FROM MJ_DETAIL D JOIN GPM_LIB L ON L.ID_LIB = D.ID_T WHERE D.ID_D = 5 AND "
     "L.CODE_LIB = 'INC99'"},
    {"tâche d'un type que le planning ne liste plus : nommée", "", nullptr,
     "Type de tâche inconnu n° 99"},
    {"filtre aux éléments inconnus",
     "INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'T5;T77', 'N6;N88')",
     "SELECT count(*) FROM MJ_FILTRE WHERE ID_F = 1"},
    {"filtre aux éléments inconnus : nommés", "", nullptr,
     "Filtre n° 1 : éléments sans correspondance retirés : T77, N88"},
    {"codes précédés de blancs",
     "INSERT INTO GPM_TA (ID_PK_TA, CAS, NUM_IMMAT, DEP_IMMAT, NUM_RUE, DT_INF, HR_INF) VALUES "
     "(1, 1, '  AB-123-CD  ', ' 69', ' 0042 ', '20240101', ' 930')",
     "SELECT count(*) FROM GPM_TA WHERE ID_PK_TA = 1 AND NUM_IMMAT = '  AB-123-CD' AND DEP_IMMAT "
     "= ' 69' AND NUM_RUE = ' 0042' AND DT_INF = '20240101' AND HR_INF = '930'"},
    {"texte à apostrophe et valeurs nulles",
     "INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE, MARQUE) VALUES (1, NULL, NULL, "
     "'20240312', 'L''Atelier')",
     "SELECT count(*) FROM GPM_MAINC WHERE ID_PK_MC = 1 AND MARQUE = 'L''Atelier' AND M_DATE = "
     "'20240312' AND AGENT IS NULL AND IMPLIQUE IS NULL"},
    // Values the steps write as none stay none on every engine, not empty texts.
    {"libellé sans couleur ni complément", "",
     "SELECT count(*) FROM GPM_LIB WHERE TYPE_LIB = 'TypeReleve' AND CODE_LIB = 'PHO' AND "
     "COMPL_LIB IS NULL AND COULEUR_LIB IS NULL"},
    {"document de fourrière sans année", "",
     "SELECT 1 - count(*) FROM GPM_INFOGENE WHERE RUBRIQUE = 'ETATFOUR' AND ANNEE IS NOT NULL"},
    // Rights, groups and settings whose codes differ only by case are left alone on every engine.
    {"droits, groupes et paramètres en minuscules",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('ga_0001', 'Ancien');\n"
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('mj_0001', 'Planning');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('ga_chef', 'ga_0001');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('req_chef', 'ga_0001');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('mj_chef', 'mj_0001');\n"
     "INSERT INTO GPM_INFOGENE (RUBRIQUE, DER_ENREG) VALUES ('etatfour_x', 'Modèle')",
     "SELECT CASE WHEN (SELECT count(*) FROM ELEMENTS WHERE APPLI_NI = 'ga_0001') = 1 AND "
     "(SELECT count(*) FROM ELEMENTS WHERE APPLI_NI = 'mj_0001' AND DES_NI = 'Planning') = 1 AND "
     "(SELECT count(*) FROM GROUPES WHERE GR_GR IN ('ga_chef', 'req_chef', 'mj_chef')) = 3 AND "
     "(SELECT count(*) FROM GPM_INFOGENE WHERE RUBRIQUE LIKE 'etatfour_x%') = 1 THEN 1 ELSE 0 "
     "END"},
    {"site sans ligne de paramètres : l'utilisateur",
     "INSERT INTO UTILIS (N_UT, NOM_UT, GR_UT, DR_UT) VALUES ('CHEF', 'Chef de poste', "
     "'GPM_ADMIN', 'GPM=GPM_ADMIN')",
     "SELECT count(*) FROM VQ_UTILIS WHERE CODE = 'CHEF' AND ID_SITE = 1"},
    {"site sans ligne de paramètres : le site", "",
     "SELECT count(*) FROM VQ_SITE WHERE ID_SITE = 1"},
    {"site sans ligne de paramètres : nommé", "", nullptr, "Création d'un site par défaut"},
};

// Adds nothing to the fixture: the suite needs a class name of its own so that it can be
// instantiated over the engines apart from the other police tests.
class GpmDirtyRows : public GpmFixture {};

TEST_P(GpmDirtyRows, EveryOldRowIsCarriedOrNamed) {
    // Bare, because the staff of PoliceSite would join the name matching: its record 8 is also
    // PETIT Anne, which would make three records of that name where the report is expected to list
    // 20 and 21.
    OPEN_POLICE(false);
    // All the cases go in before the one run and lean on each other. Task 5 belongs to agent 6,
    // entered by another case, and has type 99, which no case enters, so it is looked for under a
    // label coded INC99. The filter names T5 and N6, which other cases enter, beside T77 and N88,
    // which none does, and just the last two must be reported as taken out.
    insertDirty(dirtyCases);
    run("GPM");
    // Fatal, since the probes describe the tables as 54 leaves them and would tell nothing useful
    // about a site that stopped earlier. The failed rows are shown to point at the step that
    // stopped it.
    ASSERT_EQ(versions("GPM"), "05.08.00/54") << failedRows().join("\n").toStdString();
    // Checked apart from the version, so that an error row fails the test even on a site that
    // reached 54.
    EXPECT_TRUE(failedRows().isEmpty()) << failedRows().join("\n").toStdString();
    // Must follow run(), as the probes look for rows, and the named cases for report lines, that
    // the update itself writes. The list has to be empty: a case that is neither carried nor named
    // is left in it.
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

// A duty-sheet key longer than the 20 characters 54 leaves it: named with its length, and the
// site stays at 53.
TEST_P(GpmDirtyRows, AKeyTooLongForItsNarrowedColumnStopsStep54) {
    // The bare site leaves out the BS1 and BS2 sheets of PoliceSite, so the long key below is the
    // one this test brings.
    OPEN_POLICE(false);
    // Three plain characters and 19 accented ones make 22 characters, two over the limit, but 3 +
    // 19 x 2 = 41 bytes in UTF-8. The message expected below says 22, so the length has to be
    // counted in characters, not bytes, whichever the engine.
    const QString key = "BS-" + QString(19, u'é');
    exec("INSERT INTO GPM_BS (ID_BS) VALUES ('" + key + "')");
    // The stop must show in the result of the run as well as in the report: 2 is also what the
    // steps give when the server refuses a write.
    EXPECT_EQ(run("GPM"), 2);
    // versions() gives a text such as 05.08.00/54, and section 1 is the part after the slash. The
    // product version before it is left out of the comparison, so the test holds whatever version
    // goes with 53.
    EXPECT_EQ(versions("GPM").section('/', 1), "53");
    const TMajRow* check = findRow(" Vérification des valeurs des colonnes réduites");
    // Fatal, because the row is dereferenced just below; null means that the report has no such
    // row.
    ASSERT_NE(check, nullptr);
    // Joined into one text, so the message is found whatever its place among the details.
    const QString details = check->Details.join("\n");
    // The first ID_BS tells which row is meant and the second which column is too long. They are
    // the same column here because the long value is the key of the sheet itself.
    EXPECT_TRUE(details.contains("GPM_BS ID_BS = " + key + " : ID_BS = '" + key +
                                 "' (22 caractères, 20 au plus)"))
        << details.toStdString();
}

// The TEST_P bodies above run only through this line, once for each engine value it is given.
INSTANTIATE_TEST_SUITE_P(Engines, GpmDirtyRows, KALMORA_ENGINES);

} // namespace
