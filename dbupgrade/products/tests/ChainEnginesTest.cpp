// Every product chain the demo runs, run by the program on SQLite and on PostgreSQL from the
// same base script and the same few rows (accents, O'Brien, NULLs, dates), ends alike on both:
// tables, columns with their types mapped, NOT NULL, primary and foreign keys, views, and every
// row keyed by its primary key (the whole row where a table has none).
#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

namespace {

// One run of the program: the rows written before it, then its command-line targets.
struct Stage {
    // The tests read the first character of Rows to decide whether a script is written, so the
    // pointer must not be null. A string with no characters means that the program runs again on
    // the data the stage before it left.
    const char* Rows;
    // Appended to the login arguments in this order, for instance CIM=34. A stage without targets
    // starts the program with the login arguments alone, the same call from which BaseAlone
    // expects a product's last version.
    QStringList Targets;
};

// Stages run in order on one database per engine, so a stage sees the tables, rows and versions
// left by the stages before it. The text members point at string literals, so copying a Chain into
// the test parameters copies pointers and leaves nothing to free.
struct Chain {
    const char* Name;
    const char* SqliteBase; // under dbupgrade/products
    // May name the same file as SqliteBase, as the revenue chain does; such a script must then
    // stay within the SQL that both sqlite3 and psql accept.
    const char* PostgresBase;
    std::vector<Stage> Stages;
    // One file goes to both engines, so it has to be portable SQL. When it is null the tests go
    // straight from the base script to the first stage.
    const char* SampleScript = nullptr; // a site's rows, after the base
};

// N_UT holds the name that the SQLite runs pass as -UTILISATEUR=DEMO, so the two must change
// together. The PostgreSQL runs log in under the server's own user instead.
const char* DemoUser = "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', "
                       "'Démonstration', 'Démonstration', '');";

// Runs right after the base script, so it may use only tables and columns the base has. Rows are
// tied by number: KM_CO 1 lists places '1;2', which are the two KM_EMPL rows, and KM_MVT, KM_INH
// and KM_COMPL carry CD_C 1. KM_FACT 1 points at KM_INH 1, while KM_FACT 2 has CD_I 0 and NULL
// names, to cover a row with nothing to match. The doubled quotes are SQL escapes: 'O''BRIEN' is
// stored with a single one.
const char* CemeteryRows = R"(
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', 'Démonstration', 'Démonstration', '');
INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('NORD', 'CIM', 'Cimetière du Nord', 1);
INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('OBR', 'ENTR', 'Marbrerie O''Brien', 2);
INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('Commune de démonstration', 'Démoville');
INSERT INTO KM_CO (CD_C, TYPE_CO, CD_CIM_C, NUMTIT_C, CLE_EMPL, DT_EXP_C, DUREE_C, INSCR_C, DIVERS_C) VALUES (1, 'C', 'NORD', '1', '1;2', '20450101', 30, 'Famille Martin', 'Caveau restauré en 2010');
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (1, 1, 'NORD', 'A', '1', '1', 1, 'N1', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (2, 1, 'NORD', 'A', '1', '2', 1, 'N2', 0, 0);
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, OBS_M) VALUES (1, 1, 'A', 'MARTIN', 'Jean', 'Attribution d''origine');
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M) VALUES (2, 1, 'L', 'O''BRIEN', 'Louise', 'fille');
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I, LIEN_I, DEB_NOM_I, DEB_PREN_I, DEB_LIEN_I) VALUES (1, 1, 1, 0, 0, 1, 'C', '1', 0, '11', '1', 'MARTIN', 'Jean', '20100301', '20100305', 'Père', 'O''BRIEN', 'Louise', 'Fille');
INSERT INTO KM_COMPL (CD_CPL, CD_C, NOM_CPL, PREN_CPL, LIEN_CPL, DISTING_LIEN_CPL, CD_LIEN_CPL, OBS_INT_CPL) VALUES (1, 1, 'DURAND', 'Paul', 'Neveu', 'TIT_MVT', 2, 'Contact joignable le matin');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (1, 0, 'Dossier complet');
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F, DEB_PREN_F) VALUES (1, 1, 1, '20100305', 'O''BRIEN', 'Louise');
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F, DEB_PREN_F) VALUES (2, 1, 0, '20110101', NULL, NULL);
INSERT INTO KM_TRAV (CD_T, CD_C, CLE_EMPL, NATURE_T, DT_DEB_T, DEM_NOM_T, DEM_PREN_T) VALUES (1, 1, '2', 5, '20240415', 'PIERRE', 'Marbrerie');
)";

// Written after the CIM=34 run, on top of CemeteryRows: the updates find their rows by the numbers
// given there, so renumbering one script breaks the other. The second KM_INH row takes CD_E_DEFUNT
// from row 1 with a SELECT, because the first script does not set that column and this one cannot
// know its value. Amounts agree with each other: article 102 costs 100, its rate number 2 matches
// TVA_2 at '20', which gives 120, and KM_FACT 1 repeats 100, 20 and 120.
const char* CemeteryRows34 = R"(
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_1', '5,5', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_2', '20', 'TVA', 1);
INSERT INTO KM_MREGLT (ID_MR, LIB_MR, TYPE_MR) VALUES (1, 'Chèque', 1);
INSERT INTO KM_MREGLT (ID_MR, LIB_MR, TYPE_MR) VALUES (2, 'Espèces', 2);
INSERT INTO KM_FAMC (FAM_TYP, LIB_FAM, ID_SITE, T_COMMUN_FAM) VALUES ('CAV', 'Caveaux', 1, 0);
INSERT INTO KM_TYPECONC (TYPE_C, FAM_TYP, LIB_TC, CODIF_TYP, ID_SITE, DESI_TYP) VALUES (1, 'CAV', 'Caveau', 1, 1, 'Caveau');
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (101, 'CONC_ATTR', 'CAVEAU', '30', 'Concession trentenaire en caveau', 450, 0, 'u', 450, '20100101', 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (102, 'CONC_INHUM', 'INHUMATION', 'OUVERTURE', 'Ouverture de caveau', 100, 2, 'u', 120, '20100101', 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (103, 'CONC_EXHUM', 'EXHUMATION', 'TAXE', 'Taxe d''exhumation', 60, 0, 'u', 60, '20100101', 1);
UPDATE KM_MVT SET DT_OP_T_M = '20100301', DT_EFF_M = '20100301', PRIX_E_M = 450, TIMBRE_E_M = 25, REGLT_EURO_M = '1', MODE_REGLT_M = 1, REF_REGLT_M = 'Chèque 1234567', NUM_QUIT_M = 'Q-2010-12', DT_QUIT_M = '20100305' WHERE CD_M = 1;
UPDATE KM_MVT SET DT_OP_T_M = '20240110', DT_EFF_M = '20240110', PRIX_E_M = 80, REGLT_EURO_M = '1', MODE_REGLT_M = 2 WHERE CD_M = 2;
UPDATE KM_INH SET PRIX_E_I = 300, TARIF1_E_I = 40, REGLT_EURO_I = 1, MODE_REGLT_I = 1 WHERE CD_I = 1;
UPDATE KM_FACT SET NUM_FACT_F = 2010000001, DT_FACT_F = '20100305', TYPE_REGLT_F = 1, DT_REGLT_F = '20100310', MODE_REGLT_F = 1, REF_REGLT_F = 'Chèque 7654321', TOTAL_HT_EURO_F = 100, TOTAL_TTC_EURO_F = 120, TOTAL_TVA_EURO_F = 20, OBS_F = 'Ouverture du caveau familial' WHERE CD_F = 1;
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, PUHT_EURO_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TOTAL_TTC_E_FA, TVA_FA) VALUES (1, 102, 1, 100, 120, 100, 120, 20);
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, DT_INH_I, CD_E_DEFUNT) SELECT 2, 1, 2, 1, 0, 2, 'C', '1', 0, '0,1,0', '4', '20240601', CD_E_DEFUNT FROM KM_INH WHERE CD_I = 1;
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_DEM_E, DT_EXH_E, PRIX_E_E, PRIX_VAC_E_E, REGLT_EURO_E, MODE_REGLT_E) VALUES (1, 1, 1, 11, '20240501', '20240601', 60, 35, 1, 1);
INSERT INTO KM_EXHUM_ORIG (NUM_EXH_E, CD_I_ORIG) VALUES (1, 1);
INSERT INTO KM_INHUM_ORIG (CD_I, CD_I_ORIG) VALUES (2, 1);
UPDATE KM_CO SET DANGER_C = '1', MOTIF_DANGER_C = 'Stèle descellée', NBREL_DANGER_C = 1, DT_DERN_REL_DANGER_C = '20240201' WHERE CD_C = 1;
)";

// The UPDATE builds the codes from the VQ_SITE rows already present, so site 1 becomes 'S1' and
// 'Commune 1'. It has to come before the EC_INFOGENE row that names 'S1' in SITE_PARA, if that
// code is to exist when it is used. INS_COMMUNE 2 leaves its date NULL where row 1 has one.
const char* CivilStatusRows = R"(
INSERT INTO INS_REGION (CD_REG, CODE_REG, CHEFLIEU_REG, TNCC_REG, NCC_REG, NCCENR_REG, CHA_REG) VALUES (1, '52', '44109', 0, 'PAYS DE LA LOIRE', 'Pays de la Loire', 'des');
INSERT INTO INS_DEPARTEMENT (CD_DEP, CD_REG, CODE_DEP, ACTUAL_DEP, NCC_DEP, NCCENR_DEP) VALUES (1, 1, '44', 1, 'LOIRE-ATLANTIQUE', 'Loire-Atlantique');
INSERT INTO INS_DEPARTEMENT (CD_DEP, CD_REG, CODE_DEP, ACTUAL_DEP, NCC_DEP, NCCENR_DEP) VALUES (2, 1, '85', 1, 'VENDEE', 'Vendée');
INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO, DT_DEBUT_CO) VALUES (1, 1, 1, 1, 'SAINT-ETIENNE', 'Saint-Étienne', '19430101');
INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO, DT_DEBUT_CO) VALUES (2, 2, 2, 1, 'L''ILE-D''YEU', 'L''Île-d''Yeu', NULL);
INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (1, 1, '44001');
INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (2, 2, '85350');
UPDATE VQ_SITE SET CODE = 'S' || ID_SITE, NOM_COM = 'Commune ' || ID_SITE;
INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA, LIB_PARA) VALUES ('PARAM', 'ACTE', 'SITE_ACTE', 1, '');
INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA, SITE_PARA) VALUES ('PARAM', 'DOC', 'OEC', 'L''officier de l''état civil de la mairie centrale', 'S1');
INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (2017, 1, 'M', '20170101', '2017', '1', 1, '1', 1, 0);
)";

// Holds cases where a number alone does not settle a match. Matricule 102 belongs to ID_PERS 2
// until 20191231 and to ID_PERS 3 from 20200101, so the date has to decide. IMPLIQUE holds a list
// such as '101,102'. MJ_NOM 11 has the name and start date of ID_PERS 1, while MJ_NOM 13 matches
// no GPM_PERS row and has no date. GPM_TAPAIEMENT and GPM_BORD_VERS meet on number 12 and
// 'Centre'.
const char* PoliceRows = R"(
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', 'Démonstration', 'Démonstration', '');
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (1, 101, 'MOREAU', 'Claire', '20150901');
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P) VALUES (2, 102, 'O''BRIEN', 'Hugo', '20120101', '20191231');
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (3, 102, 'FAURE', 'Inès', '20200101');
INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE, MARQUE, NUM_IMMAT) VALUES (1, 101, '101,102', '20240312', 'Peugeot', 'AB-123-CD');
INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE) VALUES (2, 102, '101', '20240313');
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (1, 'Centre');
INSERT INTO GPM_TROUVE (ID_TR, MATR_DECL_TR, DT_DECL_TR) VALUES (1, 101, '20240314');
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (1, 101, 1, 17, 0);
INSERT INTO GPM_TAPAIEMENT (ID_TAP, ID_TA, MATRICULE, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (1, 1, 101, 1, 202403, 'Centre', 12);
INSERT INTO GPM_BORD_VERS (ID_BV, NUM_BORD_VERS, SERV_VERS) VALUES (1, 12, 'Centre');
INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT) VALUES (1, '202403', '<Tous les services>', 1);
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0100', 'Ouverture');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_ADMIN', 'GPM_0100');
INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI) VALUES (6227, 'CONDUITE SANS PERMIS', 5);
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (11, 'MOREAU CLAIRE', '20150901');
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (13, 'LAMBERT JULES', NULL);
INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (1, 'Congés', 255);
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (5, 1, 'CA', 'Congé annuel', 255, 1);
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (1, 11, 5, '20240401');
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (3, 13, 5, '20240403');
INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'G1;T5', 'N11;N13');
)";

// The three ELECTEUR rows differ in what they fill: the first carries every name column, the
// second has its dates as day/month/year text, such as '15/03/1998', and the third has a NULL
// first name. BUREAUX and BUREAUX1 get the same row.
const char* ElectionsRows = R"(
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', 'Démonstration', 'Démonstration', '');
INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, ST_L, NM_MAJU_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L) VALUES (1, 'Lefèvre', 'Élise', 1, 'LEFÈVRE', 'O''Brien', 'O''BRIEN', 'Dubois', 'DUBOIS');
INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, ST_L, NM_MAJU_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE) VALUES (2, 'Girard', 'Noé', 1, 'GIRARD', '15/03/1998', '10/02/2016', 104, 0);
INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, ST_L) VALUES (3, 'Sans', NULL, 1);
INSERT INTO BUREAUX (CL_B, NM_B) VALUES (1, 'Hôtel de ville');
INSERT INTO BUREAUX1 (CL_B, NM_B) VALUES (1, 'Hôtel de ville');
INSERT INTO ASS_AFFECT (CL_AF, HR_DEB_AF, HR_FIN_AF) VALUES (1, '08:00', '13:00');
INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (1, 'Lyon', 123);
)";

// Row 1 has accents and parentheses in NATION_DEM and row 2 has NULL there, so both a value and
// its absence go through the run.
const char* FormsRows = R"(
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', 'Démonstration', 'Démonstration', '');
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (1, 'CNI', 'ROUSSEAU', 'Naturalisé(e) français(e)', 1);
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (2, 'NAT', 'O''BRIEN', NULL, 1);
)";

// The login name goes to VQ_UTILIS here, while PLM_UTILIS holds other users: one with a quote in
// the name and one with a NULL first name. Dossier 10 refers to ID_UTILIS 1, which is inserted
// before it.
const char* OnlineFormsRows = R"(
INSERT INTO VQ_UTILIS (ID_UTILIS, CODE, NOM, PASSWORD) VALUES (1, 'DEMO', 'Démonstration', '');
INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE, ACTIF_UTILIS) VALUES (1, 'O''BRIEN', 'Séan', 'sobrien', 1);
INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE, ACTIF_UTILIS) VALUES (2, 'MARTIN', NULL, 'pmartin', 1);
INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE, DATE_DOSSIER, STATUT) VALUES (10, 1, 'CNI', '20260105', 1);
)";

// 'Suppléants' is the one text here with a letter beyond ASCII. ChainsWithAccents keeps a chain by
// that test, so without this word the electionresults chain would leave both old-text suites
// without any message.
const char* ResultsRows = R"(
INSERT INTO RES_SCRUTIN (ID_SC) VALUES (1);
INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, COULEUR_DL) VALUES (1, 1, 'Ensemble pour la commune', 'A', NULL, 1, 255);
INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, COULEUR_DL) VALUES (2, 1, 'Agir avec O''Brien', 'B', 'Suppléants', 1, 0);
INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (1, 1, 1);
INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (2, 1, 2);
)";

std::vector<Chain> Chains() {
    // Built afresh on each call, and shared by ChainEngines and, through ChainsWithAccents, by the
    // old-text suites. The first field becomes the test's name, so it must be unique and made of
    // letters and digits. A chain is cut into several stages where rows need a schema the base
    // does not have yet: cemetery stops at CIM=34 so that CemeteryRows34 can be inserted before
    // the last run.
    return {
        {"cemetery",
         "cemetery/sql/cim_base_sqlite.sql",
         "cemetery/sql/cim_base_postgres.sql",
         {{CemeteryRows, {"CIM=34"}}, {CemeteryRows34, {}}}},
        {"revenue",
         "revenue/sql/reg_office_sqlite.sql",
         "revenue/sql/reg_office_sqlite.sql",
         {{DemoUser, {}}}},
        {"civilstatus",
         "civilstatus/sql/ec_base_sqlite.sql",
         "civilstatus/sql/ec_base_postgres.sql",
         {{CivilStatusRows, {"EC=36"}}, {"", {"EC=39"}}, {"", {"EC=41"}}},
         "civilstatus/sql/ec_sample_site.sql"},
        {"police",
         "police/sql/gpm_base_sqlite.sql",
         "police/sql/gpm_base_postgres.sql",
         {{PoliceRows, {}}}},
        {"elections",
         "elections/sql/ep_base_sqlite.sql",
         "elections/sql/ep_base_postgres.sql",
         {{ElectionsRows, {}}}},
        {"forms",
         "forms/sql/fo_base_sqlite.sql",
         "forms/sql/fo_base_postgres.sql",
         {{FormsRows, {}}}},
        {"occupation",
         "occupation/sql/slv_base_sqlite.sql",
         "occupation/sql/slv_base_postgres.sql",
         {{DemoUser, {"SLV=05"}}}},
        {"occupationv2",
         "occupationv2/sql/trm_base_sqlite.sql",
         "occupationv2/sql/trm_base_postgres.sql",
         {{DemoUser, {"TRM=09"}}}},
        {"safety",
         "safety/sql/xg_base_sqlite.sql",
         "safety/sql/xg_base_postgres.sql",
         {{DemoUser, {"XG=06"}}}},
        {"parking",
         "parking/sql/zu_base_sqlite.sql",
         "parking/sql/zu_base_postgres.sql",
         {{DemoUser, {"ZU=07"}}}},
        {"dogs",
         "dogs/sql/chw_base_sqlite.sql",
         "dogs/sql/chw_base_postgres.sql",
         {{DemoUser, {"CHW=09"}}}},
        {"portal",
         "portal/sql/dr_base_sqlite.sql",
         "portal/sql/dr_base_postgres.sql",
         {{"", {}}}},
        {"onlineforms",
         "onlineforms/sql/fw_base_sqlite.sql",
         "onlineforms/sql/fw_base_postgres.sql",
         {{OnlineFormsRows, {}}}},
        {"electionresults",
         "electionresults/sql/res_base_sqlite.sql",
         "electionresults/sql/res_base_postgres.sql",
         {{ResultsRows, {}}}},
        {"ferratil",
         "webpartners/sql/frt_base_sqlite.sql",
         "webpartners/sql/frt_base_postgres.sql",
         {{"", {}}}},
        {"rasmira",
         "webpartners/sql/rsm_base_sqlite.sql",
         "webpartners/sql/rsm_base_postgres.sql",
         {{"", {}}}},
        {"requests",
         "requests/sql/plm_base_sqlite.sql",
         "requests/sql/plm_base_postgres.sql",
         {{"", {}}}},
        {"population",
         "population/sql/csl_base_sqlite.sql",
         "population/sql/csl_base_postgres.sql",
         {{"INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('DEMO', 'Démonstration', "
           "'CSL=ADMIN');",
           {}}}},
        {"census",
         "census/sql/rc_base_sqlite.sql",
         "census/sql/rc_base_postgres.sql",
         {{"INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('DEMO', 'Démonstration', "
           "'RC=ADMIN');",
           {}}}},
    };
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the
// namespace of Chain. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const Chain& chain, std::ostream* os) {
    *os << chain.Name;
}

// ---- the two ends, read through the engines' catalogues ----

struct Column {
    // The spelling given by mappedType, not the declared one, so that two columns can be compared
    // as plain text.
    QString Type;
    bool NotNull = false;
};
// Table and column names are held in upper case, because PostgreSQL folds unquoted names to lower
// case while SQLite keeps them as declared.
struct Table {
    std::map<QString, Column> Columns;
    // In the order of the key, not of the table's columns. The order counts when the two ends are
    // compared: a key on (A, B) differs from one on (B, A).
    QStringList PrimaryKey;
    std::set<QString> ForeignKeys; // "COLS -> TABLE(COLS)"
};
// Both readers fill this in the same form, and differences relies on one rule: each table in
// Tables has an entry in Rows, even when it holds no row. A reader that left one out would make
// Rows.at throw there.
struct Snapshot {
    std::map<QString, Table> Tables;
    std::map<QString, QString> Views;                   // name: row count, or the error
    std::map<QString, std::map<QString, QString>> Rows; // table: key -> row
};

// One spelling of a declared type on both engines.
QString mappedType(QString base, int length, int precision, int scale) {
    base = base.trimmed().toLower();
    // A length of 0 stands for none declared, which is also what a NULL length from the PostgreSQL
    // catalogue turns into through toInt. VARCHAR(30) and character varying with length 30 both
    // give varchar(30).
    if (base == "varchar" || base == "varchar2" || base == "nvarchar" ||
        base == "character varying")
        return length > 0 ? QString("varchar(%1)").arg(length) : "varchar";
    if (base == "char" || base == "character" || base == "nchar")
        return length > 0 ? QString("char(%1)").arg(length) : "char";
    if (base == "numeric" || base == "decimal" || base == "number") {
        // A numeric without precision stays bare, and a scale of 0 is left out. So (10, 2) gives
        // numeric(10,2), while NUMERIC(10) on one engine and precision 10, scale 0 on the other
        // both give numeric(10).
        if (precision <= 0)
            return "numeric";
        return scale > 0 ? QString("numeric(%1,%2)").arg(precision).arg(scale)
                         : QString("numeric(%1)").arg(precision);
    }
    if (base == "int" || base == "integer" || base == "int4")
        return "integer";
    if (base == "smallint" || base == "int2")
        return "smallint";
    if (base == "bigint" || base == "int8")
        return "bigint";
    if (base == "text" || base == "clob" || base == "longtext" || base == "memo")
        return "text";
    if (base == "blob" || base == "bytea" || base == "longblob")
        return "blob";
    if (base == "real" || base == "float" || base == "double" || base == "double precision" ||
        base == "float8" || base == "float4")
        return "float";
    if (base == "datetime" || base.startsWith("timestamp"))
        return "timestamp";
    // Any other type comes through trimmed and in lower case. "date" is one of them, and the
    // dialect rule in differences looks for that very word.
    return base;
}

QString sqliteType(const QString& declared) {
    // Splits a declaration into a name, an optional first number and an optional second one.
    // DOUBLE PRECISION keeps its inner space in the name, and NUMERIC(10, 2) gives "NUMERIC", 10
    // and 2. A group that took no part is empty, and toInt turns it into 0, which mappedType reads
    // as not declared.
    static const QRegularExpression re(
        R"(^\s*([A-Za-z ]+?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+))?\s*\))?\s*$)");
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return declared.toLower();
    const QString base = m.captured(1).toLower();
    const int a = m.captured(2).toInt(), b = m.captured(3).toInt();
    // The first number is a length for a character type and a precision for the others.
    // VARCHAR(30) is passed on as length 30 and precision 0, NUMERIC(10,2) as length 0, precision
    // 10 and scale 2.
    const bool text = base.contains("char");
    return mappedType(base, text ? a : 0, text ? 0 : a, b);
}

// Values as both engines give them back: padded fixed-width texts trimmed, numbers in their
// shortest decimal form, bytes in hexadecimal.
QString normalised(const QVariant& v) {
    // Tested before any conversion, since a null QVariant would turn into an empty text and a NULL
    // on one engine would then equal an empty string on the other.
    if (v.isNull())
        return "NULL";
    if (v.typeId() == QMetaType::QByteArray)
        return "0x" + v.toByteArray().toHex();
    // Fifteen significant digits hide the last-bit noise of a double: 0.1 + 0.2 prints as 0.3. A
    // whole value such as 450.0 prints as 450, like the text form handled below.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    QString s = v.toString();
    // PostgreSQL pads a CHAR(n) value with spaces up to its length and SQLite does not, so
    // trailing spaces cannot count as a difference.
    while (s.endsWith(' '))
        s.chop(1);
    // The point is required, so that zeros are cut from decimals alone: "450.00" loses its zeros
    // and then its point and becomes "450", "0.50" becomes "0.5", and "100" does not match and
    // keeps its zeros.
    static const QRegularExpression number(R"(^-?\d+\.\d+$)");
    if (number.match(s).hasMatch()) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

// Returns the first column of each row. A query that fails marks the test as failed without
// stopping it and gives an empty list, so the caller goes on with nothing to loop over.
QStringList strings(QSqlDatabase& db, const QString& sql) {
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Turns a table into key and text pairs that do not depend on the order of its rows or columns.
// The table's PrimaryKey must already be complete, since it decides what the key is; quoted is the
// name as the engine's SQL needs it.
void readRows(QSqlDatabase& db, const QString& name, const QString& quoted, const Table& t,
              std::map<QString, QString>& rows) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec("SELECT * FROM " + quoted)) {
        // An unreadable table leaves its error as a row under a key of its own, so it shows up in
        // the comparison instead of passing for an empty table.
        rows["(erreur)"] = q.lastError().text();
        return;
    }
    const QSqlRecord rec = q.record();
    // Pairs each upper-case column name with its position in the result. Sorting by name gives
    // both engines one order even where the columns were declared or added in different orders;
    // the position still fetches the right value.
    std::vector<std::pair<QString, int>> columns;
    for (int i = 0; i < rec.count(); ++i)
        columns.emplace_back(rec.fieldName(i).toUpper(), i);
    std::sort(columns.begin(), columns.end());
    // Counts how often each key was seen. In a table without a primary key two identical rows have
    // the same text, and the second would overwrite the first in the map. The suffix keeps both:
    // "A=1, B=x" and then "A=1, B=x #2", so a different number of copies on the two ends is found.
    std::map<QString, int> duplicates;
    while (q.next()) {
        QStringList key, row;
        for (const auto& [column, i] : columns) {
            const QString value = normalised(q.value(i));
            row << column + "=" + value;
            if (t.PrimaryKey.contains(column))
                key << value;
        }
        // Key values are joined in the sorted order of the columns, not in the order of the key,
        // which is the same on both sides. With A=1 and B=2 in the key, the row is filed under
        // "1|2" even if the key was declared as (B, A).
        QString k = t.PrimaryKey.isEmpty() ? row.join(", ") : key.join("|");
        const int n = ++duplicates[k];
        if (n > 1)
            k += QString(" #%1").arg(n);
        rows[k] = row.join(", ");
    }
    (void)name;
}

// Reads the columns and primary keys of all tables first, then foreign keys, rows and views. Two
// passes are needed because a foreign key may lean on the primary key of a table that comes later
// in the list.
Snapshot readSqlite(const QString& path) {
    Snapshot s;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "compare-sqlite");
    {
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Names starting with sqlite_ belong to the engine's own tables, which have no counterpart
        // on PostgreSQL and would each be listed as a difference.
        const QStringList tables =
            strings(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                        "'sqlite_%' ORDER BY name");
        for (const QString& name : tables) {
            Table& t = s.Tables[name.toUpper()];
            QSqlQuery q(db);
            q.exec("PRAGMA table_info(\"" + name + "\")");
            // In table_info, column 5 is 0 outside the primary key and otherwise the column's
            // place in it, counted from 1. The map sorts by that place, so the key comes out in
            // its declared order even when the table lists its columns in another.
            std::map<int, QString> key;
            while (q.next()) {
                const QString column = q.value(1).toString().toUpper();
                t.Columns[column] = {sqliteType(q.value(2).toString()), q.value(3).toInt() != 0};
                if (q.value(5).toInt() > 0)
                    key[q.value(5).toInt()] = column;
            }
            for (const auto& [i, c] : key)
                t.PrimaryKey << c;
        }
        for (auto& [name, t] : s.Tables) {
            QSqlQuery q(db);
            // The name is the upper-case one from the map, which works because SQLite compares
            // table names without regard to ASCII case. The result has one row per column, and the
            // columns of a composite key share the id in column 0, so they are gathered by id.
            q.exec("PRAGMA foreign_key_list(\"" + name + "\")");
            std::map<int, std::pair<QStringList, QStringList>> keys;
            std::map<int, QString> targets;
            while (q.next()) {
                const int id = q.value(0).toInt();
                targets[id] = q.value(2).toString().toUpper();
                keys[id].first << q.value(3).toString().toUpper();
                keys[id].second << q.value(4).toString().toUpper();
            }
            for (auto& [id, cols] : keys) {
                QStringList to = cols.second;
                // A reference written without target columns has no names in column 4 and means
                // the target's primary key. It is filled in here, so that the text equals that of
                // PostgreSQL, whose catalogue stores the columns themselves. A target that is not
                // among the tables keeps an empty list.
                if (to.join("").isEmpty() && s.Tables.count(targets[id]))
                    to = s.Tables[targets[id]].PrimaryKey;
                t.ForeignKeys.insert(cols.first.join(",") + " -> " + targets[id] + "(" +
                                     to.join(",") + ")");
            }
            readRows(db, name, "\"" + name + "\"", t, s.Rows[name]);
        }
        for (const QString& v :
             strings(db, "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")) {
            QSqlQuery q(db);
            // Counting makes the engine run the view, so one that still names a dropped column or
            // table gives "erreur" instead of a number.
            s.Views[v.toUpper()] = q.exec("SELECT count(*) FROM \"" + v + "\"") && q.next()
                                       ? q.value(0).toString()
                                       : "erreur";
        }
        db.close();
    }
    // The handle is emptied before the connection is removed, because Qt warns and leaves queries
    // unusable when a connection is removed while in use. The block above ends the life of the
    // queries for the same reason.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("compare-sqlite");
    return s;
}

// Gives the same Snapshot as readSqlite from the server's catalogues. Columns come first, then
// keys, then rows, since readRows needs each table's primary key.
Snapshot readPostgres(const kalmora::test::ServerSettings& site) {
    Snapshot s;
    QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "compare-postgres");
    {
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        // Only base tables of the public schema are wanted: information_schema.columns lists the
        // columns of views too, and these would otherwise be taken for tables.
        q.exec("SELECT table_name, column_name, data_type, character_maximum_length, "
               "numeric_precision, numeric_scale, is_nullable FROM information_schema.columns "
               "WHERE table_schema = 'public' AND table_name IN (SELECT table_name FROM "
               "information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE "
               "TABLE')");
        while (q.next()) {
            const QString type = q.value(2).toString();
            // The catalogue also gives a precision for integer and floating types, so it is passed
            // on for numeric alone. NULL lengths and scales become 0 through toInt.
            s.Tables[q.value(0).toString().toUpper()].Columns[q.value(1).toString().toUpper()] = {
                mappedType(type, q.value(3).toInt(), type == "numeric" ? q.value(4).toInt() : 0,
                           q.value(5).toInt()),
                q.value(6).toString() == "NO"};
        }
        // Turns an array of column numbers from pg_constraint into names joined by commas. WITH
        // ORDINALITY numbers the entries, and sorting by that number keeps the order of the key,
        // which a plain join on pg_attribute would not promise.
        const QString columnsOf =
            "array_to_string(array(SELECT a.attname FROM unnest(%1) WITH ORDINALITY k(n, i) "
            "JOIN pg_attribute a ON a.attrelid = %2 AND a.attnum = k.n ORDER BY k.i), ',')";
        // One query for primary and foreign keys. A primary key has no referenced table, so the
        // second pg_class is joined with LEFT JOIN; an inner join would drop every primary key
        // from the result.
        q.exec("SELECT c.contype, t.relname, " + columnsOf.arg("c.conkey", "c.conrelid") +
               ", r.relname, " + columnsOf.arg("c.confkey", "c.confrelid") +
               " FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid JOIN pg_namespace n "
               "ON n.oid = t.relnamespace LEFT JOIN pg_class r ON r.oid = c.confrelid WHERE "
               "n.nspname = 'public' AND c.contype IN ('p', 'f') ORDER BY t.relname, c.conname");
        while (q.next()) {
            Table& t = s.Tables[q.value(1).toString().toUpper()];
            if (q.value(0).toString() == "p")
                t.PrimaryKey = q.value(2).toString().toUpper().split(',');
            else
                t.ForeignKeys.insert(q.value(2).toString().toUpper() + " -> " +
                                     q.value(3).toString().toUpper() + "(" +
                                     q.value(4).toString().toUpper() + ")");
        }
        // The tables are read under their lower-case names without quotes, the form PostgreSQL
        // gives to names created without quotes. Snapshot keeps the upper-case form.
        for (auto& [name, t] : s.Tables)
            readRows(db, name, name.toLower(), t, s.Rows[name]);
        for (const QString& v : strings(db, "SELECT table_name FROM information_schema.views "
                                            "WHERE table_schema = 'public' ORDER BY 1")) {
            QSqlQuery c(db);
            s.Views[v.toUpper()] =
                c.exec("SELECT count(*) FROM " + v) && c.next() ? c.value(0).toString() : "erreur";
        }
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("compare-postgres");
    return s;
}

// The differences, one line each, at most a few per table's rows.
QStringList differences(const Snapshot& lite, const Snapshot& pg) {
    QStringList out;
    // The union of the keys of two maps, sorted and without repeats. Going through it, instead of
    // through one of the maps, finds what is present on either side alone and gives the lines a
    // stable order.
    auto names = [](const auto& a, const auto& b) {
        std::set<QString> all;
        for (const auto& [k, v] : a)
            all.insert(k);
        for (const auto& [k, v] : b)
            all.insert(k);
        return all;
    };
    for (const QString& name : names(lite.Tables, pg.Tables)) {
        const auto l = lite.Tables.find(name), p = pg.Tables.find(name);
        if (l == lite.Tables.end() || p == pg.Tables.end()) {
            out << QString("table %1 : only on %2")
                       .arg(name, l == lite.Tables.end() ? "postgres" : "sqlite");
            // With one side absent there is nothing to compare, and the code below reads both
            // iterators and both Rows entries.
            continue;
        }
        const Table &a = l->second, &b = p->second;
        for (const QString& c : names(a.Columns, b.Columns)) {
            const auto ca = a.Columns.find(c), cb = b.Columns.find(c);
            if (ca == a.Columns.end() || cb == b.Columns.end()) {
                out << QString("column %1.%2 : only on %3")
                           .arg(name, c, ca == a.Columns.end() ? "postgres" : "sqlite");
                continue;
            }
            // The dialects' own spellings: a flag is an INTEGER on SQLite, a NUMERIC(1) on
            // PostgreSQL; a date is an ISO text on SQLite.
            const bool dialect =
                (ca->second.Type == "integer" && cb->second.Type == "numeric(1)") ||
                (ca->second.Type == "text" && cb->second.Type == "date");
            if (ca->second.Type != cb->second.Type && !dialect)
                out << QString("type %1.%2 : sqlite %3, postgres %4")
                           .arg(name, c, ca->second.Type, cb->second.Type);
            // A key column is NOT NULL on PostgreSQL by the key alone.
            const bool nnA = ca->second.NotNull || a.PrimaryKey.contains(c);
            const bool nnB = cb->second.NotNull;
            if (nnA != nnB)
                out << QString("not null %1.%2 : sqlite %3, postgres %4")
                           .arg(name, c, nnA ? "NOT NULL" : "NULL", nnB ? "NOT NULL" : "NULL");
        }
        if (a.PrimaryKey != b.PrimaryKey)
            out << QString("primary key %1 : sqlite (%2), postgres (%3)")
                       .arg(name, a.PrimaryKey.join(","), b.PrimaryKey.join(","));
        // A foreign key is compared by its columns and target, never by its constraint name, which
        // the engines need not share. A key whose target differs therefore gives two lines, one
        // for each side.
        for (const QString& fk : a.ForeignKeys)
            if (!b.ForeignKeys.count(fk))
                out << QString("foreign key %1 %2 : only on sqlite").arg(name, fk);
        for (const QString& fk : b.ForeignKeys)
            if (!a.ForeignKeys.count(fk))
                out << QString("foreign key %1 %2 : only on postgres").arg(name, fk);
        const auto& ra = lite.Rows.at(name);
        const auto& rb = pg.Rows.at(name);
        // The count goes up only for a row that differs, since the test on d comes first, and the
        // lines stop after five per table. A table with 200 differing rows adds five lines, so the
        // total printed is not the number of differences.
        int shown = 0;
        for (const QString& k : names(ra, rb)) {
            const auto x = ra.find(k), y = rb.find(k);
            QString d;
            if (x == ra.end())
                d = "only on postgres: " + y->second;
            else if (y == rb.end())
                d = "only on sqlite: " + x->second;
            else if (x->second != y->second)
                d = "sqlite " + x->second + " / postgres " + y->second;
            if (!d.isEmpty() && shown++ < 5)
                out << QString("rows %1 [%2] %3").arg(name, k, d);
        }
    }
    for (const QString& v : names(lite.Views, pg.Views)) {
        const auto a = lite.Views.find(v), b = pg.Views.find(v);
        if (a == lite.Views.end() || b == pg.Views.end())
            out << QString("view %1 : only on %2")
                       .arg(v, a == lite.Views.end() ? "postgres" : "sqlite");
        else if (a->second != b->second)
            out << QString("view %1 : sqlite %2 rows, postgres %3").arg(v, a->second, b->second);
    }
    return out;
}

// ---- the runs ----

struct ProcessResult {
    // Starts at -1 so that a run that never ended normally can't be taken for a success, which the
    // callers recognise by 0.
    int ExitCode = -1;
    QString Output;
};

// The program run on a site of each engine, in a folder of its own.
template <class P> class ProgramRuns : public ::testing::TestWithParam<P> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The chain's PostgreSQL database goes with the test: twenty chains would fill the server.
    void TearDown() override {
        if (!created)
            return;
        {
            // PostgreSQL refuses to drop the database a session is connected to, so this
            // connection goes to the server's usual database. It also refuses while other sessions
            // are open, which is why the readers close theirs before the test ends.
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "compare-drop");
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setPassword(server.password);
            db.setDatabaseName(server.database);
            if (db.open())
                QSqlQuery(db).exec("DROP DATABASE IF EXISTS " + created->database);
            db.close();
        }
        QSqlDatabase::removeDatabase("compare-drop");
    }

    QString source(const char* relative) const {
        return QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products/") +
               QString::fromUtf8(relative);
    }
    // The program copied into its own folder, where it keeps its log, scripts and copies.
    QString program(const QString& folder) const {
        // Called before every run, also for the later stages of one chain in the same folder, so
        // each step accepts what is already there. The copy made for the first stage serves the
        // next ones.
        QDir().mkpath(folder);
        // A linked name shares its content with the file in the build folder, so nothing may write
        // to it in place. When link fails, for instance because the temporary folder is on another
        // disk, the file is copied. A source that does not exist is passed over here.
        for (const char* f : {"dbupgrade", "reportgen.so", "soundkey32.so"}) {
            const QString from = QStringLiteral(KALMORA_BIN_DIR "/") + f;
            const QString to = folder + "/" + f;
            // A hard link where the folders share a disk: the program is large.
            if (QFile::exists(from) && !QFile::exists(to) &&
                ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        // The data files the program loads beside itself, as installed.
        const QString datas = QStringLiteral(KALMORA_BIN_DIR "/Datas");
        if (QFile::exists(datas) && !QFile::exists(folder + "/Datas"))
            QFile::link(datas, folder + "/Datas");
        return folder + "/dbupgrade";
    }
    // Runs a command to its end and returns its exit code with all it printed. Input, when given,
    // is the path of a file fed to its standard input, not the text itself.
    static ProcessResult process(const QString& exe, const QStringList& args,
                                 const QString& workDir, const QProcessEnvironment& env,
                                 const QString& input = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir);
        if (!input.isEmpty())
            p.setStandardInputFile(input);
        // Error output is merged into the normal output, so the failure messages built from Output
        // also show what the command wrote to its error stream.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, args);
        ProcessResult r;
        // The limit is 300000 ms, five minutes per command. The second wait lets the killed
        // process end before the QProcess object goes away. ExitCode keeps its -1, so the caller's
        // check fails; a command that could not be started also comes through here.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            r.Output = "délai dépassé";
            return r;
        }
        // After a crash exitCode has no meaning, so -1 is returned in its place.
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Output = QString::fromUtf8(p.readAll());
        return r;
    }
    // Starts from the environment of the test process and replaces what has to be separate. The
    // two .reg paths lie in the run's folder, so the SQLite and PostgreSQL runs do not share them,
    // while successive stages in one folder do.
    QProcessEnvironment environment(const QString& folder, const QString& password = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KALMORA_REGISTRY_USER", folder + "/user.reg");
        env.insert("KALMORA_REGISTRY_MACHINE", folder + "/machine.reg");
        env.insert("LD_LIBRARY_PATH", QStringLiteral(KALMORA_BIN_DIR));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Removed first, so that a password set in the tester's own shell does not reach a run
        // that was given none.
        env.remove("DBUPGRADE_PASSWORD");
        // One password under two names: DBUPGRADE_PASSWORD for the program and PGPASSWORD for
        // psql, which would otherwise ask for it at a prompt.
        if (!password.isEmpty()) {
            env.insert("DBUPGRADE_PASSWORD", password);
            env.insert("PGPASSWORD", password);
        }
        return env;
    }
    // Opening for writing empties an existing file, so two scripts needed at once must have
    // different names. The bytes are copied up to the first zero byte, and the file is closed when
    // f goes out of scope, before the caller hands the path to a command.
    QString writeRows(const QString& name, const char* rows) const {
        const QString path = dir.path() + "/" + name + ".sql";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(rows));
        return path;
    }

    // The script is read from standard input, and sqlite3 creates the database file if it does not
    // exist, so the base script also makes the site. Without -bail the tool would go on after a
    // failed statement. The ASSERT leaves only this function: callers must check for a fatal
    // failure themselves.
    void sqliteScript(const QString& db, const QString& script, const std::string& what) {
        const ProcessResult r =
            process("sqlite3", {"-bail", db}, dir.path(), environment(dir.path()), script);
        ASSERT_EQ(r.ExitCode, 0) << what << ": " << r.Output.toStdString();
    }
    // ON_ERROR_STOP makes psql stop at the first failed statement with a non-zero exit code; by
    // default it would carry on and end with 0, and a half-loaded base would pass. As in
    // sqliteScript, the ASSERT returns to the caller.
    void postgresScript(const kalmora::test::ServerSettings& site, const QString& script,
                        const std::string& what) {
        const ProcessResult r = process("psql",
                                        {"-q", "-v", "ON_ERROR_STOP=1", "-h", site.host, "-p",
                                         QString::number(site.port), "-U", site.user, "-d",
                                         site.database, "-f", script},
                                        dir.path(), environment(dir.path(), site.password));
        ASSERT_EQ(r.ExitCode, 0) << what << ": " << r.Output.toStdString();
    }
    void runProgram(const QString& folder, const QStringList& args, const QString& password,
                    const std::string& what) {
        const QString exe = program(folder);
        const ProcessResult r = process(exe, args, folder, environment(folder, password));
        // The failure message keeps the last 6000 characters of the output, as the end of a long
        // run is where it stopped.
        ASSERT_EQ(r.ExitCode, 0) << what << ": " << r.Output.right(6000).toStdString();
    }

    // GoogleTest builds a new fixture for each test, so each has a folder of its own, which is
    // deleted with the fixture, after TearDown.
    QTemporaryDir dir;
    // The test must set this before it sets created, because TearDown connects with it to drop the
    // database.
    kalmora::test::ServerSettings server;
    // Stays empty until a test has made its database, and TearDown then has nothing to drop. A
    // test that stops earlier therefore ends without a call to the server.
    std::optional<kalmora::test::ServerSettings> created;
};

class ChainEngines : public ProgramRuns<Chain> {};

// Brings both engines to the same start with base, sample and rows, runs the program stage by
// stage on each, then compares the two ends. The helpers use ASSERT, so each call is wrapped:
// without the wrapper the test would go on with a database that was only partly built.
TEST_P(ChainEngines, BothEnginesEndAlike) {
    KALMORA_REQUIRE_POSTGRES(pg);
    server = pg;
    const Chain& chain = GetParam();
    // SQLite.
    const QString liteDb = dir.path() + "/site.db";
    ASSERT_NO_FATAL_FAILURE(sqliteScript(liteDb, source(chain.SqliteBase), "base SQLite"));
    // PostgreSQL.
    created = kalmora::test::createPostgresDatabase(server, "chain");
    const kalmora::test::ServerSettings site = *created;
    ASSERT_NO_FATAL_FAILURE(postgresScript(site, source(chain.PostgresBase), "base PostgreSQL"));
    if (chain.SampleScript) {
        ASSERT_NO_FATAL_FAILURE(sqliteScript(liteDb, source(chain.SampleScript), "site SQLite"));
        ASSERT_NO_FATAL_FAILURE(
            postgresScript(site, source(chain.SampleScript), "site PostgreSQL"));
    }
    const QString liteArg = "-CNX=Provider=SQLite;Data Source=" + liteDb;
    const QString pgArg = QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                  "Location=%2;Port=%3")
                              .arg(site.host, site.database)
                              .arg(site.port);
    int n = 0;
    for (const Stage& stage : chain.Stages) {
        ++n;
        const std::string what = "étape " + std::to_string(n);
        // Tests the first character: a stage whose Rows has none writes no file and runs no
        // script.
        if (*stage.Rows) {
            const QString rows = writeRows(QString("rows%1").arg(n), stage.Rows);
            ASSERT_NO_FATAL_FAILURE(sqliteScript(liteDb, rows, what + " SQLite"));
            ASSERT_NO_FATAL_FAILURE(postgresScript(site, rows, what + " PostgreSQL"));
        }
        // Each engine keeps one folder for all stages, so the program finds there what its earlier
        // runs left beside it.
        ASSERT_NO_FATAL_FAILURE(runProgram(
            dir.path() + "/sqlite", QStringList{liteArg, "-UTILISATEUR=DEMO"} + stage.Targets, {},
            what + " SQLite"));
        ASSERT_NO_FATAL_FAILURE(runProgram(
            dir.path() + "/postgres",
            QStringList{pgArg, "-UTILISATEUR=" + site.user, "-SCHEMA=public"} + stage.Targets,
            site.password, what + " PostgreSQL"));
    }
    // Both databases are read after the last stage alone; a difference that a later stage evens
    // out is not reported. All the lines are printed together, so one failure shows the whole gap.
    const QStringList found = differences(readSqlite(liteDb), readPostgres(site));
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Demo, ChainEngines, ::testing::ValuesIn(Chains()),
                         [](const ::testing::TestParamInfo<Chain>& info) {
                             return std::string(info.param.Name);
                         });

// ---- an old site's texts as Windows-1252 bytes ----

// The rows as an old Windows program stored them: every quoted text holding a letter beyond
// ASCII written as its Windows-1252 bytes, in the engine's words for bytes taken as they are.
QByteArray windowsRows(const char* rows, bool postgres) {
    // Matches a whole SQL literal, taking a doubled quote as part of it. In 'L''Île-d''Yeu' the
    // match runs to the last quote instead of ending after the L.
    static const QRegularExpression literal("'((?:[^']|'')*)'");
    const QString text = QString::fromUtf8(rows);
    QString out;
    qsizetype at = 0;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        QString value = m.captured(1);
        // A literal with nothing but ASCII has the same bytes in UTF-8 and Windows-1252, so it is
        // copied as it stands, quotes and escapes included.
        if (std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            out += m.captured(0);
        } else {
            // The doubled quote is SQL spelling, not data, and has to be undone before the text
            // becomes hexadecimal. 'Chèque' gives 4368E8717565, with E8 for the accented letter,
            // written as CAST(X'4368E8717565' AS TEXT) for SQLite and through convert_from for
            // PostgreSQL.
            value.replace("''", "'");
            const QString hex = QString::fromLatin1(rtl::toCp1252(value).toHex().toUpper());
            out += postgres ? "convert_from('\\x" + hex + "'::bytea, 'SQL_ASCII')"
                            : "CAST(X'" + hex + "' AS TEXT)";
        }
        at = m.capturedEnd();
    }
    // What follows the last literal, which for a script without any is the whole text.
    out += text.mid(at);
    return out.toUtf8();
}

// For each column of a site: how many values it holds, and the text columns with a value that
// holds a replacement character (a letter lost for good).
struct TextCounts {
    // Keyed by "TABLE.COLUMN" in upper case; the number is that of the values that are not NULL.
    std::map<QString, int> Values;
    QStringList Replaced;
};

TextCounts readTextCounts(QSqlDatabase& db, bool postgres) {
    TextCounts out;
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery columns(db);
    columns.exec(postgres ? "SELECT table_name, column_name FROM information_schema.columns "
                            "WHERE table_schema = 'public' AND table_name IN (SELECT table_name "
                            "FROM information_schema.tables WHERE table_schema = 'public' AND "
                            "table_type = 'BASE TABLE') ORDER BY 1, 2"
                          : "SELECT m.name, p.name FROM sqlite_master m JOIN "
                            "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY 1, 2");
    // The list is read in full before the counting starts, so the catalogue query is finished with
    // when the query on each column runs.
    std::vector<std::pair<QString, QString>> names;
    while (columns.next())
        names.emplace_back(columns.value(0).toString(), columns.value(1).toString());
    // EF BF BD are the UTF-8 bytes of the replacement character U+FFFD. SQLite compares blobs so
    // that the search goes by bytes, whatever the encoding of the text, and coalesce turns the
    // NULL that sum gives on an empty table into 0.
    const QString replaced = postgres
                                 ? "count(*) FILTER (WHERE strpos(\"%2\"::text, "
                                   "convert_from('\\xefbfbd'::bytea, 'SQL_ASCII')) > 0)"
                                 : "coalesce(sum(instr(CAST(\"%2\" AS BLOB), X'EFBFBD') > 0), 0)";
    for (const auto& [table, column] : names) {
        QSqlQuery q(db);
        // count on a column ignores NULL, so a value that was lost lowers the number. A column
        // that cannot be counted gets no entry at all, which lostValues shows as -1 when it
        // happens on the Windows-1252 side alone.
        if (!q.exec(
                QString("SELECT count(\"%2\"), " + replaced + " FROM \"%1\"").arg(table, column)) ||
            !q.next())
            continue;
        const QString name = table.toUpper() + "." + column.toUpper();
        out.Values[name] = q.value(0).toInt();
        if (q.value(1).toInt() > 0)
            out.Replaced << name;
    }
    return out;
}

class ChainOldTexts : public ProgramRuns<Chain> {
protected:
    // The chain on a new site from its rows, written as given or as Windows-1252 bytes: on
    // SQLite, or on the PostgreSQL database given.
    TextCounts run(const Chain& chain, const QString& name, bool windows,
                   const std::optional<kalmora::test::ServerSettings>& site = {}) {
        // The presence of a site chooses the engine for the whole run: the scripts, the login
        // arguments and the reader.
        const bool postgres = site.has_value();
        // The name is part of the database file, the row files and the program's folder, so the
        // two runs of one test stay apart.
        const QString db = dir.path() + "/" + name + ".db";
        auto script = [&](const QString& path, const std::string& what) {
            if (postgres)
                postgresScript(*site, path, what);
            else
                sqliteScript(db, path, what);
        };
        // Where the program writes its own texts as Windows-1252 too (a SQL_ASCII database),
        // the old stations wrote the product's base so.
        auto base = [&](const char* relative) {
            // On SQLite the base script is used as it is, even for the Windows-1252 run; there
            // only the rows of the stages change their bytes.
            if (!windows || !postgres)
                return source(relative);
            QFile in(source(relative));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            const QString path = dir.path() + "/" + name + "-" + QFileInfo(relative).fileName();
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(rtl::toCp1252(QString::fromUtf8(in.readAll())));
            return path;
        };
        script(base(postgres ? chain.PostgresBase : chain.SqliteBase),
               "base " + name.toStdString());
        if (chain.SampleScript)
            script(base(chain.SampleScript), "site " + name.toStdString());
        const QStringList login =
            postgres ? QStringList{QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data "
                                           "Source=%1;Location=%2;Port=%3")
                                       .arg(site->host, site->database)
                                       .arg(site->port),
                                   "-UTILISATEUR=" + site->user, "-SCHEMA=public"}
                     : QStringList{"-CNX=Provider=SQLite;Data Source=" + db, "-UTILISATEUR=DEMO"};
        int n = 0;
        for (const Stage& stage : chain.Stages) {
            const std::string what = name.toStdString() + ", étape " + std::to_string(++n);
            if (*stage.Rows) {
                // Both forms come from the same Rows text, so the two runs differ in the bytes
                // stored and not in the data.
                const QByteArray rows =
                    windows ? windowsRows(stage.Rows, postgres) : QByteArray(stage.Rows);
                script(writeRows(QString("%1-rows%2").arg(name).arg(n), rows.constData()), what);
            }
            runProgram(dir.path() + "/" + name, login + stage.Targets,
                       postgres ? site->password : QString(), what);
            // An ASSERT inside the helpers returns from the helper alone, so the failure is picked
            // up here before the next stage. The empty result means nothing by itself, and the
            // tests check HasFatalFailure again before they compare.
            if (HasFatalFailure())
                return {};
        }
        TextCounts counts;
        {
            QSqlDatabase reader = postgres
                                      ? kalmora::test::siteDatabase("QPSQL", *site, "old-texts")
                                      : QSqlDatabase::addDatabase("QSQLITE", "old-texts");
            if (!postgres)
                reader.setDatabaseName(db);
            counts = readTextCounts(reader, postgres);
        }
        // The reader's block has ended, so no handle is left on the connection. Its name has to be
        // released here because the second run of the same test uses it again.
        QSqlDatabase::removeDatabase("old-texts");
        return counts;
    }
    // Goes through the columns of the UTF-8 run and lists those whose count differs in the other,
    // in either direction. If a column had 3 values and now has 2, both numbers are shown; -1 says
    // that the column is not there. Counts alone are compared, not the values.
    static QStringList lostValues(const TextCounts& utf8, const TextCounts& windows) {
        QStringList lost;
        for (const auto& [column, values] : utf8.Values)
            if (windows.Values.count(column) == 0 || windows.Values.at(column) != values)
                lost << QString("%1: %2 valeurs en UTF-8, %3 en Windows-1252")
                            .arg(column)
                            .arg(values)
                            .arg(windows.Values.count(column) ? windows.Values.at(column) : -1);
        return lost;
    }
};

// A chain on an old site whose texts are Windows-1252 bytes ends as it does from the same texts
// in UTF-8: no letter replaced, and as many values in every column (a code read and bound back
// still finds its row). On SQLite, and on a PostgreSQL database that takes bytes as they are.
TEST_P(ChainOldTexts, WindowsBytesOnSqliteEndAsTheSameTextsInUtf8) {
    const Chain& chain = GetParam();
    // The UTF-8 run is the yardstick: its counts say what the chain should leave, so no expected
    // numbers have to be kept by hand.
    const TextCounts utf8 = run(chain, "utf8", false);
    ASSERT_FALSE(HasFatalFailure());
    const TextCounts windows = run(chain, "windows", true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(windows.Replaced.join("\n").toStdString(), "");
    EXPECT_EQ(lostValues(utf8, windows).join("\n").toStdString(), "");
}

// A suite of its own with the same run method, so that the SQLite test above does not pass through
// KALMORA_REQUIRE_POSTGRES.
class ChainOldTextsPostgres : public ChainOldTexts {};

TEST_P(ChainOldTextsPostgres, WindowsBytesOnSqlAsciiPostgresEndAsTheSameTextsInUtf8) {
    KALMORA_REQUIRE_POSTGRES(pg);
    server = pg;
    const Chain& chain = GetParam();
    const TextCounts utf8 =
        run(chain, "utf8", false, kalmora::test::createPostgresDatabase(server, "oldtexts"));
    ASSERT_FALSE(HasFatalFailure());
    // A SQL_ASCII database stores bytes without converting or checking them, which is what lets
    // Windows-1252 bytes in; a UTF-8 database would reject a lone E8.
    const TextCounts windows = run(
        chain, "windows", true, kalmora::test::createSqlAsciiPostgresDatabase(server, "oldtexts"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(windows.Replaced.join("\n").toStdString(), "");
    EXPECT_EQ(lostValues(utf8, windows).join("\n").toStdString(), "");
}

// Only the chains whose rows hold a letter beyond ASCII.
std::vector<Chain> ChainsWithAccents() {
    std::vector<Chain> out;
    for (const Chain& c : Chains())
        if (std::any_of(c.Stages.begin(), c.Stages.end(), [](const Stage& s) {
                return QString::fromUtf8(s.Rows) != QString::fromLatin1(s.Rows);
            }))
            out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Demo, ChainOldTexts, ::testing::ValuesIn(ChainsWithAccents()),
                         [](const ::testing::TestParamInfo<Chain>& info) {
                             return std::string(info.param.Name);
                         });

INSTANTIATE_TEST_SUITE_P(Demo, ChainOldTextsPostgres, ::testing::ValuesIn(ChainsWithAccents()),
                         [](const ::testing::TestParamInfo<Chain>& info) {
                             return std::string(info.param.Name);
                         });

// ---- every product's base alone, as a technician makes a new site ----

struct Base {
    const char* Name;
    const char* SqliteBase; // under dbupgrade/products
    const char* PostgresBase;
    // The test knows these two table names. With any other text it builds no row, and the program
    // runs without a first user having been added.
    const char* UserTable; // where the first user goes: UTILIS, VQ_UTILIS, or none
    const char* Code;      // the product's code in the application table
    // Compared as text, so a leading zero counts: "09" is not "9". It has to be raised whenever
    // the product gets a new version.
    const char* Version;   // its last version
};

void PrintTo(const Base& base, std::ostream* os) {
    *os << base.Name;
}

// The products a site can hold: the test product is known to the program in its test mode only.
std::vector<Base> Bases() {
    return {
        {"cemetery", "cemetery/sql/cim_base_sqlite.sql", "cemetery/sql/cim_base_postgres.sql",
         "UTILIS", "CIM", "38"},
        {"census", "census/sql/rc_base_sqlite.sql", "census/sql/rc_base_postgres.sql", "UTILIS",
         "RC", "22"},
        {"civilstatus", "civilstatus/sql/ec_base_sqlite.sql",
         "civilstatus/sql/ec_base_postgres.sql", "VQ_UTILIS", "EC", "41"},
        {"dogs", "dogs/sql/chw_base_sqlite.sql", "dogs/sql/chw_base_postgres.sql", "UTILIS", "CHW",
         "09"},
        {"electionresults", "electionresults/sql/res_base_sqlite.sql",
         "electionresults/sql/res_base_postgres.sql", "", "RES", "06"},
        {"elections", "elections/sql/ep_base_sqlite.sql", "elections/sql/ep_base_postgres.sql",
         "UTILIS", "EP", "39"},
        {"forms", "forms/sql/fo_base_sqlite.sql", "forms/sql/fo_base_postgres.sql", "UTILIS", "CNI",
         "36"},
        {"occupation", "occupation/sql/slv_base_sqlite.sql", "occupation/sql/slv_base_postgres.sql",
         "UTILIS", "SLV", "05"},
        {"occupationv2", "occupationv2/sql/trm_base_sqlite.sql",
         "occupationv2/sql/trm_base_postgres.sql", "UTILIS", "TRM", "09"},
        {"onlineforms", "onlineforms/sql/fw_base_sqlite.sql",
         "onlineforms/sql/fw_base_postgres.sql", "VQ_UTILIS", "FW", "02"},
        {"parking", "parking/sql/zu_base_sqlite.sql", "parking/sql/zu_base_postgres.sql", "UTILIS",
         "ZU", "07"},
        {"police", "police/sql/gpm_base_sqlite.sql", "police/sql/gpm_base_postgres.sql", "UTILIS",
         "GPM", "54"},
        {"population", "population/sql/csl_base_sqlite.sql", "population/sql/csl_base_postgres.sql",
         "UTILIS", "CSL", "05"},
        {"portal", "portal/sql/dr_base_sqlite.sql", "portal/sql/dr_base_postgres.sql", "", "DRM",
         "15"},
        {"requests", "requests/sql/plm_base_sqlite.sql", "requests/sql/plm_base_postgres.sql", "",
         "PLM", "10"},
        {"safety", "safety/sql/xg_base_sqlite.sql", "safety/sql/xg_base_postgres.sql", "UTILIS",
         "XG", "06"},
        {"ferratil", "webpartners/sql/frt_base_sqlite.sql", "webpartners/sql/frt_base_postgres.sql",
         "", "FRT", "02"},
        {"rasmira", "webpartners/sql/rsm_base_sqlite.sql", "webpartners/sql/rsm_base_postgres.sql",
         "", "RSM", "02"},
    };
}

class BaseAlone : public ProgramRuns<Base> {};

// The log's rows that report an error.
QStringList errorRows(const QString& folder) {
    // A log that cannot be opened counts as an error row, so a run that wrote none cannot look
    // like one without errors. Reading as Latin-1 accepts any byte, and the marker is plain ASCII,
    // so the search works whatever the encoding of the log.
    QFile f(folder + "/dbupgrade.log");
    if (!f.open(QIODevice::ReadOnly))
        return {"pas de journal"};
    QStringList out;
    for (const QString& line : QString::fromLatin1(f.readAll()).split('\n'))
        if (line.contains("[ERREUR]"))
            out << line.trimmed();
    return out;
}

QString recordedVersion(QSqlDatabase& db, const char* code) {
    // Sites keep their versions in one of two tables. On a site without the first, the query fails
    // and the loop tries the second; if neither has the code, "absent" is returned and never
    // equals a version. The value is trimmed because a fixed-width column comes back padded.
    for (const char* sql : {"SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = '%1'",
                            "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = '%1'"}) {
        QSqlQuery q(db);
        if (q.exec(QString(sql).arg(code)) && q.next())
            return q.value(0).toString().trimmed();
    }
    return "absent";
}

// The base alone, the site's first user, then the program twice: the first run reaches the
// product's last version without an error row, the second logs in and has nothing to fail.
TEST_P(BaseAlone, ReachesTheLastVersionOnBothEngines) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const Base& base = GetParam();
    server = pg;
    const QString user = pg.user.toUpper();
    const QString table = QString::fromUtf8(base.UserTable);
    // The name is the server's user in upper case, used for both engines so that one script serves
    // both. It stays empty for a base without a user table, and the scripts are then skipped
    // below.
    QString userRow;
    if (table == "UTILIS")
        userRow = "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('" + user +
                  "', 'Technicien', 'Technicien', '');";
    else if (table == "VQ_UTILIS")
        userRow = "INSERT INTO VQ_UTILIS (ID_UTILIS, CODE, NOM) VALUES (900, '" + user +
                  "', 'Technicien');";
    const QString rows = writeRows("user", userRow.toUtf8().constData());

    const QString liteDb = dir.path() + "/site.db";
    ASSERT_NO_FATAL_FAILURE(sqliteScript(liteDb, source(base.SqliteBase), "base SQLite"));
    created = kalmora::test::createPostgresDatabase(server, "base");
    const kalmora::test::ServerSettings site = *created;
    ASSERT_NO_FATAL_FAILURE(postgresScript(site, source(base.PostgresBase), "base PostgreSQL"));
    if (!userRow.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(sqliteScript(liteDb, rows, "utilisateur SQLite"));
        ASSERT_NO_FATAL_FAILURE(postgresScript(site, rows, "utilisateur PostgreSQL"));
    }
    const QString liteArg = "-CNX=Provider=SQLite;Data Source=" + liteDb;
    const QString pgArg = QString("-CNX=Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                                  "Location=%2;Port=%3")
                              .arg(site.host, site.database)
                              .arg(site.port);
    for (const char* engine : {"sqlite", "postgres"}) {
        const bool lite = QString(engine) == "sqlite";
        const QString folder = dir.path() + "/" + engine;
        const QStringList args =
            lite ? QStringList{liteArg, "-UTILISATEUR=" + user}
                 : QStringList{pgArg, "-UTILISATEUR=" + site.user, "-SCHEMA=public"};
        // The second pass uses the same folder and arguments on a database that is already up to
        // date. The log is checked after each pass, with EXPECT, so a fault in one pass does not
        // hide the next.
        for (int run = 1; run <= 2; ++run) {
            ASSERT_NO_FATAL_FAILURE(
                runProgram(folder, args, lite ? QString() : site.password,
                           std::string(engine) + " passage " + std::to_string(run)));
            const QStringList errors = errorRows(folder);
            EXPECT_TRUE(errors.isEmpty()) << engine << " passage " << run << ":\n"
                                          << errors.join("\n").toStdString();
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "base-sqlite");
        db.setDatabaseName(liteDb);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(recordedVersion(db, base.Code), base.Version) << "SQLite";
        db.close();
    }
    // Comes after the block, when the handle is gone; removing the connection inside it would find
    // it still in use.
    QSqlDatabase::removeDatabase("base-sqlite");
    {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", site, "base-postgres");
        ASSERT_TRUE(db.open());
        EXPECT_EQ(recordedVersion(db, base.Code), base.Version) << "PostgreSQL";
        db.close();
    }
    QSqlDatabase::removeDatabase("base-postgres");
}

// The product names serve as test names here too, and follow the same rule: unique, letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Products, BaseAlone, ::testing::ValuesIn(Bases()),
                         [](const ::testing::TestParamInfo<Base>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
