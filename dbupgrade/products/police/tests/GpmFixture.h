/*
 * Opens a site at version 44 for the police update tests and gives them an updater to run on it. A
 * test enters through OPEN_POLICE or openSite, which opens the connection, runs the base script,
 * loads PoliceSite through execLines unless told not to, and has the product detected. It may then
 * add its own rows with execLines and either run the whole update or take updater() and call
 * single steps. The helpers work on the connection and report held by ProductFixture, so a site
 * must be open before they are used, and a test that wants a second site goes through TearDown and
 * SetUp first.
 */
#pragma once
// A police site at version 44 from the base schema, on SQLite or PostgreSQL, with a small
// population whose conversions show: staff sharing registration numbers and periods, lists with
// separators in odd places, balances of every service and of named ones, fine stamps, labels,
// rights and impound documents already there.

#include "ProductFixture.h"
#include "UGpmBaseSchema.h"
#include "UMajHolmira.h"

// One statement a line without a closing semicolon, because execLines cuts at line breaks; no
// value may hold one. Staff 8 and 9 share number 4, for 2000 to 2005 and from 2010 on: found
// object 1, of 2003, falls in the period of 8, object 3, of 2020, in that of 9, and object 2, of
// 2007, in neither. Number 99 belongs to nobody. Tests add affair 8, GPM_MAINC row 4 and GPM_TA
// rows 6 and 7 on top of these and expect results by key, so new rows here must leave those keys
// free.
inline const char* PoliceSite =
    R"(INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P) VALUES (3, 12, 'DUPONT', 'Jean', '20000101', NULL)
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P) VALUES (7, 15, 'MARTIN', 'Luc', '20000101', NULL)
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P) VALUES (8, 4, 'PETIT', 'Anne', '20000101', '20051231')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P) VALUES (9, 4, 'LEROY', 'Paul', '20100101', NULL)
INSERT INTO GPM_AFFAIRE (NUM_AF, MATR_OUV_AF, LST_MATR_AF) VALUES (1, 12, '12;15')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (2, ';12')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (3, '12;;15')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (4, '12;x;15')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (5, '99')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (6, ' 12;1 OR 1=1;15 ')
INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (7, '4')
INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE) VALUES (1, 15, '12,15', '20240101')
INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE) VALUES (2, 4, '4', '20240102')
INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE) VALUES (3, 12, 'x''y,12', '20240103')
INSERT INTO GPM_TROUVE (ID_TR, MATR_DECL_TR, DT_DECL_TR) VALUES (1, 4, '20030101')
INSERT INTO GPM_TROUVE (ID_TR, MATR_DECL_TR, DT_DECL_TR) VALUES (2, 4, '20070101')
INSERT INTO GPM_TROUVE (ID_TR, MATR_DECL_TR, DT_DECL_TR) VALUES (3, 4, '20200101')
INSERT INTO GPM_FOURAUTO (NUM_FOURAUTO, ENREG_MAT, GENRE, OBJ) VALUES (1, 15, '06', 'Objets')
INSERT INTO GPM_FOURAUTO (NUM_FOURAUTO, ENREG_MAT, GENRE) VALUES (2, 15, '01')
INSERT INTO GPM_FOURANIMAL (ID_FA, MATR_CAPT, DT_CAPTURE, LIEU_CAPTURE) VALUES (1, 12, '20240101', 'Parc')
INSERT INTO GPM_CARNET (ID_CARNET, MATRICULE) VALUES (1, 12)
INSERT INTO GPM_CARNET (ID_CARNET, MATRICULE, DT_ATTR) VALUES (2, 15, '20200101')
INSERT INTO GPM_DOC (ID_DOC, TYPE_DOC) VALUES (1, 'CONVOC')
INSERT INTO GPM_DOC (ID_DOC, TYPE_DOC) VALUES (2, 'AUTRE')
INSERT INTO GPM_PHOTO (ID_PHOTO) VALUES (1)
INSERT INTO GPM_CODE (ID_CODE, CODE) VALUES (1, 'A')
INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (1, 'Famille PV', 'NS', 'Nuisance', 1)
INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (2, 'TypAccueil', 'AT', 'Téléphone', 9)
INSERT INTO GPM_TIERS (ID_T, DEPNAIS_T) VALUES (1, '69')
INSERT INTO GPM_BS (ID_BS, ORDRES_SPE, ORDRES_SPE_2, CPTE_RENDU, CPTE_RENDU_2) VALUES ('BS1', 'A', 'B', 'C', NULL)
INSERT INTO GPM_BS (ID_BS, ORDRES_SPE, ORDRES_SPE_2) VALUES ('BS2', NULL, 'D')
INSERT INTO GPM_MISSION (CD_M, DES_M) VALUES (1, 'Ronde')
INSERT INTO GPM_TRANQUIL (ID_TRANQUIL, NOM_OTV) VALUES ('OTV1', 'Été')
INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT) VALUES (1, '202401', '<TOUS LES SERVICES>', 1)
INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT) VALUES (2, '202401', 'Nord', 2)
INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT) VALUES (3, '202402', 'O''Brien'' OR ''1''=''1', 0)
INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT) VALUES (4, '202403', 'Nord', 1)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (1, 1, 202401, 'Nord', 100)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (2, 1, 202401, 'Sud', 101)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (3, 1, 202401, 'Sud', NULL)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (4, 2, 202401, 'Nord', 200)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (5, 2, 202401, 'Sud', 201)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (6, 0, 202402, 'O''Brien'' OR ''1''=''1', 300)
INSERT INTO GPM_TAPAIEMENT (ID_TAP, MOYEN_PAIEMENT, NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU) VALUES (7, 0, 202402, 'Nord', 301)
INSERT INTO GPM_BORD_VERS (ID_BV, NUM_BORD_VERS, SERV_VERS) VALUES (1, 100, 'Nord')
INSERT INTO GPM_BORD_VERS (ID_BV, NUM_BORD_VERS, SERV_VERS) VALUES (2, 101, 'Sud')
INSERT INTO GPM_HISTOCHQ (ID_HC, NUM_BORDEREAU, SERVICE) VALUES (1, 200, 'Nord')
INSERT INTO GPM_HISTOCHQ (ID_HC, NUM_BORDEREAU, SERVICE) VALUES (2, 201, 'Sud')
INSERT INTO GPM_HISTOCHQ (ID_HC, NUM_BORDEREAU, SERVICE) VALUES (3, 300, 'O''Brien'' OR ''1''=''1')
INSERT INTO GPM_HISTOCHQ (ID_HC, NUM_BORDEREAU, SERVICE) VALUES (4, 301, 'Nord')
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (1, 15, 1, 17, 0)
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (2, 15, 5, 10, 0)
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (3, 15, 2, 30, 0)
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (4, 15, 1, 11, 3)
INSERT INTO GPM_TA (ID_PK_TA, AGENT, CAS, PRIX_E_TA, CTARIF_TA) VALUES (5, 12, 4, 375, 0)
INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES ('ETATFOUR', 'FOUR.eta', 'Ancien libellé', 9)
INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES ('ETATFOUR', 'Autre.eta', 'Document du site', 20)
INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES ('ETATFOUR2', 'Vieux.eta', 'Ancienne section', 1)
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0100', 'Ouverture')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0126', 'Carte ancienne')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0286', 'Obsolète')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0610', 'Ancien libellé')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0650', 'Ancien 650')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GA_0100', 'Ancien gestionnaire')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GA', 'Code exact')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_ADMIN', 'GPM_0100')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_ADMIN', 'GPM_0126')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_AGENT', 'GPM_0100')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('REQ_ADMIN', 'REQ_0100')
INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('RQ', 'Requêtes'))";

// Holds no state of its own, so the helpers act on the site opened last. Each suite derives its
// own class from it to be instantiated by name.
class GpmFixture : public ProductFixture {
protected:
    // A fresh site at 44 (with the population unless bare); false when the engine is absent.
    bool openSite(bool populated = true) {
        if (!open())
            return false;
        QString error;
        // Not fatal, as ASSERT can't be used in a function that returns a value: a refused base
        // script is recorded with its error as a test failure, and the set-up goes on.
        EXPECT_TRUE(dbupgrade::holmira::ApplyBaseSchema(data->ADOCnx, error))
            << error.toStdString();
        if (populated)
            execLines(PoliceSite);
        // The base script is run on data->ADOCnx and not through cnx, so the tables cnx knows are
        // read again before detect() relies on them. execLines does this for its own statements,
        // but a bare site never goes through it.
        cnx->RefreshTables();
        detect();
        return true;
    }
    // Statements one a line (values may hold ";").
    void execLines(const QString& lines) {
        // Cutting at line breaks and not at semicolons keeps a list such as '12;;15' whole inside
        // its statement. Empty lines are skipped.
        for (const QString& s : lines.split('\n', Qt::SkipEmptyParts))
            data->ADOCnx.execute(s);
        // The lines may alter tables as well as insert rows, as when a test adds ID_P_LST_AF to
        // GPM_AFFAIRE before the step that fills it.
        cnx->RefreshTables();
    }
    // For tests that call a step directly instead of the whole run. The version is set by hand, so
    // a test that chains steps must move it on itself: after UpdateToVersion45 it sets "45" before
    // calling UpdateToVersion46. Call it once the site is open and detected, and make a new one
    // for each new site.
    std::unique_ptr<dbupgrade::TMajHolmira> updater(const QString& version = "44") {
        auto u = std::make_unique<dbupgrade::TMajHolmira>(record("GPM"));
        u->DbVersion = version;
        return u;
    }
    // Rows of the tables a step writes, to compare two runs.
    QString fingerprint() {
        // An absent table counts as -1, so MENU_ITEMS=-1 and MENU_ITEMS=0 tell a table not yet
        // created from an empty one. These are counts alone: a row changed in place leaves the
        // text as it was.
        QStringList parts;
        for (const char* t : {"ELEMENTS", "GROUPES", "GPM_LIB", "GPM_INFOGENE", "MENU_ITEMS",
                              "MENU_PROFILS", "GPM_ACCUEIL", "GPM_VENTOUSE"})
            parts << QString("%1=%2").arg(t).arg(hasTable(t) ? count(t) : -1);
        return parts.join(' ');
    }
};

// A macro and not a method, because ASSERT_TRUE leaves the function it is written in and has to
// end the test body itself. The PostgreSQL requirement comes first, since openSite gives false
// when the engine is absent and the assertion would then fail the test. With no argument the site
// is populated; OPEN_POLICE(false) gives a bare one. It fits only functions that return nothing,
// so helpers that return a value call openSite and test its result.
#define OPEN_POLICE(...)                                                                           \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite(__VA_ARGS__));                                                        \
    } while (false)
