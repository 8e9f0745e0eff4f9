-- The election-results database at version 3 (SQLite), written by make_base_schema.py.
-- Each table names the versions whose steps read or change it.

-- RES_SCRUTIN: ballots: community seats (4), blank votes (5)
CREATE TABLE RES_SCRUTIN (
    ID_SC NUMERIC(3) NOT NULL,
    CONSTRAINT PK_RES_SCRUTIN PRIMARY KEY (ID_SC)
);
-- RES_CANTONS: cantons: their constituency (4), subdivision code (4)
CREATE TABLE RES_CANTONS (
    CL_C NUMERIC(3) NOT NULL,
    CR_CODE NUMERIC(2),
    CONSTRAINT PK_RES_CANTONS PRIMARY KEY (CL_C)
);
-- RES_CIRCONSCRIPTIONS: constituencies: subdivision code (4)
CREATE TABLE RES_CIRCONSCRIPTIONS (
    CR_CODE NUMERIC(2) NOT NULL,
    CONSTRAINT PK_RES_CIRCONSCRIPTIONS PRIMARY KEY (CR_CODE)
);
-- RES_BUREAUX: polling stations: positions and constituency (4), positions as text (5)
CREATE TABLE RES_BUREAUX (
    CL_B NUMERIC(3) NOT NULL,
    CL_C NUMERIC(3),
    CONSTRAINT PK_RES_BUREAUX PRIMARY KEY (CL_B)
);
-- RES_LISTE: candidate lists: the party of a list name (4), photos (4)
CREATE TABLE RES_LISTE (
    CL_LS NUMERIC(6) NOT NULL,
    CL_POL NUMERIC(4),
    NM_LS VARCHAR(150),
    CONSTRAINT PK_RES_LISTE PRIMARY KEY (CL_LS)
);
-- RES_DETAIL_LISTE: lists of a ballot: moved to SCRUT_LIST and keyed (4), result key (5)
CREATE TABLE RES_DETAIL_LISTE (
    ID_DL NUMERIC(6) NOT NULL,
    ID_SC NUMERIC(3),
    ID_RES NUMERIC(4),
    NM_DL VARCHAR(150),
    CD_DL VARCHAR(20),
    NM_SUP_DL VARCHAR(150),
    LISTE_DL NUMERIC(1),
    COULEUR_DL NUMERIC(10),
    CONSTRAINT PK_RES_DETAIL_LISTE PRIMARY KEY (ID_DL)
);
-- CALC_DETAIL_LISTE: list computations: list key (4), result key (5)
CREATE TABLE CALC_DETAIL_LISTE (
    ID_SC NUMERIC(3),
    ID_RES NUMERIC(4),
    NM_CDL VARCHAR(150),
    CD_CDL VARCHAR(20),
    NM_SUP_CDL VARCHAR(150),
    LISTE_CDL NUMERIC(1),
    COULEUR_CDL NUMERIC(10)
);
-- CALC_REPART: seat distributions: list key and community seats (4)
CREATE TABLE CALC_REPART (
    ID_SC NUMERIC(3),
    CD_REP VARCHAR(20)
);
-- CALC_PAR_BV: station computations: subdivisions (4), blank votes and result key (5)
CREATE TABLE CALC_PAR_BV (
    ID_RES NUMERIC(4)
);
-- CALC_PAR_BV_CUM: cumulated computations: blank votes and result key (5)
CREATE TABLE CALC_PAR_BV_CUM (
    ID_RES NUMERIC(4)
);
-- RES_PAR_BV: results per station: positions and subdivisions (4), blank votes, result key, positions as text (5)
CREATE TABLE RES_PAR_BV (
    ID_RES NUMERIC(4),
    CL_B NUMERIC(3)
);
-- RES_IMPAUTO: automatic printing: result key (5)
CREATE TABLE RES_IMPAUTO (
    ID_RES NUMERIC(4)
);
-- RES_DETAIL_CANDIDAT: candidates: renamed SCRUT_CANDIDAT and keyed again (4)
CREATE TABLE RES_DETAIL_CANDIDAT (
    ID_DC NUMERIC(6) NOT NULL,
    ID_SC NUMERIC(3) NOT NULL,
    ID_DL NUMERIC(6),
    CONSTRAINT PK_DETAIL_CANDIDAT PRIMARY KEY (ID_DC)
);
-- RES_CANDIDAT: candidates of the product: community position and photos (4)
CREATE TABLE RES_CANDIDAT (
    CL_D NUMERIC(6) NOT NULL,
    CONSTRAINT PK_RES_CANDIDAT PRIMARY KEY (CL_D)
);
-- RES_POL: parties: copied per ballot, image as binary, photos (4)
CREATE TABLE RES_POL (
    CL_POL NUMERIC(4) NOT NULL,
    CL_TP NUMERIC(3),
    CODE_POL VARCHAR(20),
    NM_POL VARCHAR(150),
    IMAGE_POL BLOB,
    CONSTRAINT PK_RES_POL PRIMARY KEY (CL_POL)
);
-- RES_TENDPOL: tendencies: copied per ballot, colour and rank (4)
CREATE TABLE RES_TENDPOL (
    CL_TP NUMERIC(3) NOT NULL,
    CODE_TP VARCHAR(20),
    NM_TP VARCHAR(150),
    CONSTRAINT PK_RES_TENDPOL PRIMARY KEY (CL_TP)
);
-- RES_PARAM: parameters: server (4), the product's copy of its version (4, 5, 6)
CREATE TABLE RES_PARAM (
    VERSIONBD VARCHAR(2)
);
-- RES_ETATS: report definitions: seat editions (4), lists and counting sheet (6)
CREATE TABLE RES_ETATS (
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
    CONSTRAINT PK_RES_ETATS PRIMARY KEY (NUM_ED)
);
-- VQ_APPLI: products: versions
CREATE TABLE VQ_APPLI (
    ID_APPLI NUMERIC(10) NOT NULL,
    CODE VARCHAR(30),
    NOM VARCHAR(80),
    PROG VARCHAR(20),
    VERSION_PRG VARCHAR(8),
    VERSION_BD VARCHAR(2),
    CONSTRAINT PK_VQ_APPLI PRIMARY KEY (ID_APPLI)
);
-- VQ_ELEMENTS: rights: the closing and export right (4)
CREATE TABLE VQ_ELEMENTS (
    ID_ELEMENT NUMERIC(10) NOT NULL,
    ID_APPLI NUMERIC(10) NOT NULL,
    NOM VARCHAR(80),
    TYPE CHAR(2),
    CODE VARCHAR(30),
    FONCTION VARCHAR(250),
    CONSTRAINT PK_VQ_ELEMENTS PRIMARY KEY (ID_ELEMENT)
);
-- VQ_GROUPES: groups: the administrators' group
CREATE TABLE VQ_GROUPES (
    ID_GROUP NUMERIC(10) NOT NULL,
    NOM VARCHAR(80),
    CODE VARCHAR(30),
    CONSTRAINT PK_VQ_GROUPES PRIMARY KEY (ID_GROUP)
);
-- VQ_DRT_GROUPES: group rights: the closing right granted (4)
CREATE TABLE VQ_DRT_GROUPES (
    ID_GROUP NUMERIC(10) NOT NULL,
    ID_ELEMENT NUMERIC(10) NOT NULL,
    CONSTRAINT PK_VQ_DRT_GROUPES PRIMARY KEY (ID_GROUP, ID_ELEMENT)
);
CREATE INDEX IDX_RES_DETAIL_CANDIDAT ON RES_DETAIL_CANDIDAT (ID_DL);

-- The product's rows: products, the administrators' group, parameters.
INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES (1, 'GDA', 'Gestion des droits', '', '02.04.00', '08');
INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES (7, 'RES', 'Belvoran', '', '01.30.03', '03');
INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (1, 'Administrateurs', 'RES_ADMIN');
INSERT INTO RES_PARAM (VERSIONBD) VALUES ('03');
