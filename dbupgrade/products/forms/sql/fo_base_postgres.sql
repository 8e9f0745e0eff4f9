-- The administrative-forms database at version 25 (PostgreSQL), written by make_base_schema.py.
-- Each table names the versions whose steps read or change it.

-- FO_DEMANDE: requests: nationality texts and notices (26), second address and note (27), number (28), country (33)
CREATE TABLE FO_DEMANDE (
    NUM_DEM NUMERIC(10) NOT NULL,
    TYPE_DEM VARCHAR(10),
    NOM_DEM VARCHAR(80),
    PRENOM_DEM VARCHAR(80),
    DT_DEM CHAR(8),
    NATION_DEM VARCHAR(100),
    AVIS_DEM INTEGER,
    CONSTRAINT PK_FO_DEMANDE PRIMARY KEY (NUM_DEM)
);
-- FO_DIV: parameters and choice texts: nationality choices (26), openings parameter (29)
CREATE TABLE FO_DIV (
    TYPE VARCHAR(30) NOT NULL,
    CODE VARCHAR(30) NOT NULL,
    VALEUR VARCHAR(255)
);
-- FO_LIB: labels: openings and signatories (29), welcome statuses (32)
CREATE TABLE FO_LIB (
    ID_LIB NUMERIC(10) NOT NULL,
    TYPE_LIB VARCHAR(30),
    INTITULE VARCHAR(255),
    CODE_LIB VARCHAR(30),
    LIB VARCHAR(255),
    CONSTRAINT PK_FO_LIB PRIMARY KEY (ID_LIB)
);
-- FO_ETATS: report definitions: every step's reports, renamed and removed ones (33)
CREATE TABLE FO_ETATS (
    NUM_ED NUMERIC(10) NOT NULL,
    FAMILLE VARCHAR(30),
    CODE VARCHAR(50),
    NM_ED VARCHAR(255),
    NM_ETAT VARCHAR(255),
    NM_IMP VARCHAR(255),
    BAC VARCHAR(255),
    NB_ED INTEGER,
    LOGO_ED CHAR(1),
    UTILISE CHAR(1),
    TYPE_ED CHAR(1),
    TYPE VARCHAR(20),
    MODIF CHAR(1),
    CONSTRAINT PK_FO_ETATS PRIMARY KEY (NUM_ED)
);
-- FO_DEBIT_PERM: permanent drinking licences: observations (26), note (27), owner (30), contacts (34), late closing (36)
CREATE TABLE FO_DEBIT_PERM (
    NUM_DEBIT NUMERIC(10) NOT NULL,
    NOM_DEBIT VARCHAR(80),
    CATEG_DEBIT INTEGER,
    CONSTRAINT PK_FO_DEBIT_PERM PRIMARY KEY (NUM_DEBIT)
);
-- FO_DEBIT_TEMP: temporary drinking licences: observations (26), note (27)
CREATE TABLE FO_DEBIT_TEMP (
    NUM_DEBIT_T NUMERIC(10) NOT NULL,
    NOM_DEBIT_T VARCHAR(80),
    CONSTRAINT PK_FO_DEBIT_TEMP PRIMARY KEY (NUM_DEBIT_T)
);
-- FO_MESSAGE: text messages: reception date and site (26)
CREATE TABLE FO_MESSAGE (
    ID_MESSAGE NUMERIC(10) NOT NULL,
    TEXTE_MESSAGE VARCHAR(255),
    CONSTRAINT PK_FO_MESSAGE PRIMARY KEY (ID_MESSAGE)
);
-- DEPART: departments: INSEE code widened (26)
CREATE TABLE DEPART (
    CD_DEP VARCHAR(3) NOT NULL,
    LIB_DEP VARCHAR(80),
    CD_INS_P CHAR(2),
    CONSTRAINT PK_DEPART PRIMARY KEY (CD_DEP)
);
-- FO_PIECES_DEM: documents of a request: attached files (27)
CREATE TABLE FO_PIECES_DEM (
    NUM_PIECE NUMERIC(10) NOT NULL,
    NUM_DEM NUMERIC(10),
    LIB_P VARCHAR(255),
    CONSTRAINT PK_FO_PIECES_DEM PRIMARY KEY (NUM_PIECE)
);
-- FO_SITE: sites: opening hours (28)
CREATE TABLE FO_SITE (
    NUM_SITE NUMERIC(10) NOT NULL,
    NOM_SITE VARCHAR(80),
    CONSTRAINT PK_FO_SITE PRIMARY KEY (NUM_SITE)
);
-- FO_COMPL: request complements: stamps (28), signatory (29), welcome status (32)
CREATE TABLE FO_COMPL (
    NUM_DEM NUMERIC(10) NOT NULL,
    TIMBRE_PAS INTEGER,
    STATUT_PHU NUMERIC(5),
    CONSTRAINT PK_FO_COMPL PRIMARY KEY (NUM_DEM)
);
-- FO_ADR: addresses: e-mail and business (29), exceptional openings' key (29)
CREATE TABLE FO_ADR (
    NUM_A NUMERIC(10) NOT NULL,
    ADR_A VARCHAR(255),
    CONSTRAINT PK_FO_ADR PRIMARY KEY (NUM_A)
);
-- FO_PERS_SUP: other persons: fax and e-mail (29), business (30)
CREATE TABLE FO_PERS_SUP (
    NUM_SUP NUMERIC(10) NOT NULL,
    NOM_SUP VARCHAR(80),
    CONSTRAINT PK_FO_PERS_SUP PRIMARY KEY (NUM_SUP)
);
-- FO_CG: vehicle registrations: amount (32)
CREATE TABLE FO_CG (
    NUM_CG NUMERIC(10) NOT NULL,
    NUM_DEM NUMERIC(10),
    CONSTRAINT PK_FO_CG PRIMARY KEY (NUM_CG)
);
-- APPLI: products: versions, next-version columns (28)
CREATE TABLE APPLI (
    APPLI_AP VARCHAR(50) NOT NULL,
    DESAPPLI_AP VARCHAR(255),
    NOM_EXE VARCHAR(255),
    CLE_AP VARCHAR(50),
    VERSION_PRG VARCHAR(10),
    VERSION_BD VARCHAR(10),
    CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP)
);
-- ELEMENTS: rights: every step's rights, widened (29), background right removed (30)
CREATE TABLE ELEMENTS (
    APPLI_NI VARCHAR(20) NOT NULL,
    DES_NI VARCHAR(100),
    DESC_NI VARCHAR(255),
    CONSTRAINT PK_ELEMENTS PRIMARY KEY (APPLI_NI)
);
-- GROUPES: group rights: grants to CNI_ADMIN, widened (29)
CREATE TABLE GROUPES (
    GR_GR VARCHAR(20) NOT NULL,
    EL_GR VARCHAR(20) NOT NULL
);
-- UTILIS: users: desk profile (30)
CREATE TABLE UTILIS (
    N_UT VARCHAR(20) NOT NULL,
    NOM_UT VARCHAR(80),
    GR_UT VARCHAR(20),
    NM_UT VARCHAR(80),
    PASSW_UT VARCHAR(50),
    DR_UT VARCHAR(255),
    CONSTRAINT PK_UTILIS PRIMARY KEY (N_UT)
);

-- The product's rows: application, rights, groups and users.
INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('CNI', 'Zororedizu Rudozozevazezed', '04.08.00', '25');
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CNI_0100', 'CNI - Général');
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CNI_0403', 'DIVERS - Image de fond');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN', 'CNI_0100');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN', 'CNI_0403');
INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('ADMIN', 'Administrateur', 'CNI=ADMIN');
