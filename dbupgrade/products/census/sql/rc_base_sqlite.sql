-- The census database at version 11 (SQLite), written by make_base_schema.py.
-- Each table names the versions whose steps read or change it.

-- RM_PARAM: settings: site key and its primary key (12), widths (13), own version (13-19)
CREATE TABLE RM_PARAM (
    ADR_LCOM CHAR(1),
    ADR_NOT CHAR(1),
    IMP_EXP CHAR(1),
    NM_IMP_EXP CHAR(120),
    NMSIG_NOT CHAR(150),
    SIG_NOT CHAR(1),
    CD_DEP_PA CHAR(3),
    NM1_MAI_PA CHAR(45),
    NM2_MAI_PA CHAR(45),
    NM_COM_PA CHAR(70),
    CP_COM_PA CHAR(70),
    ADR1_MA_PA CHAR(45),
    ADR2_MA_PA CHAR(45),
    CP_MA_PA CHAR(5),
    VERSIONBD CHAR(2),
    FAX_PA CHAR(15),
    TEL_PA CHAR(14),
    BSN_PA CHAR(50),
    LOGO_PA CHAR(150),
    NM_V_PA CHAR(45),
    NM_D_PA CHAR(30),
    IMP_ISAM CHAR(120),
    IMP_ODBC CHAR(120),
    BSN_REP_PA CHAR(120),
    TXT_BAS_PA CHAR(250),
    NOT_HAUT CHAR(2),
    NOT_BAS CHAR(2),
    NOT_GAUCHE CHAR(2),
    NOT_DROITE CHAR(2),
    PROF_R CHAR(50),
    TYPE_EC CHAR(1),
    USER_EC CHAR(10),
    PASSW_EC CHAR(10),
    PROF_F CHAR(50)
);
-- RECENSE: census records: site key and keys (12), widths (13), e-mail (15), mobile (17), origin and flags (18), division columns and follow-up files by period and year (21), schooling and activity (22); the city codes are indexed (12)
CREATE TABLE RECENSE (
    CL_R NUMERIC(10) NOT NULL,
    NOMPHON_R CHAR(50),
    SEXE_R CHAR(1),
    NM_R CHAR(50),
    PN_R CHAR(50),
    USA_R CHAR(50),
    TYPUSA_R CHAR(1),
    DTN_R CHAR(8),
    NMN_P_R CHAR(45),
    CDN_D_R CHAR(3),
    NMN_D_R CHAR(30),
    NMN_V_R CHAR(45),
    REC_OFF_R CHAR(1),
    TYP_FIL_R CHAR(1),
    PN_P_R CHAR(50),
    NM_P_R CHAR(80),
    NAT_P_R CHAR(30),
    DTN_P_R CHAR(8),
    DTNX_P_R CHAR(20),
    NMN_P_P_R CHAR(45),
    CDN_D_P_R CHAR(3),
    NMN_D_P_R CHAR(30),
    NMN_V_P_R CHAR(45),
    PN_M_R CHAR(50),
    NM_M_R CHAR(80),
    NAT_M_R CHAR(30),
    DTN_M_R CHAR(8),
    DTNX_M_R CHAR(20),
    NMN_P_M_R CHAR(45),
    CDN_D_M_R CHAR(3),
    NMN_D_M_R CHAR(30),
    NMN_V_M_R CHAR(45),
    TEL_R CHAR(20),
    CDNAT_R CHAR(2),
    NATBIS_R CHAR(30),
    NOMIN_R CHAR(20),
    DTMV_R CHAR(8),
    NOMV_R CHAR(20),
    DTDECR_R CHAR(8),
    NODECR_R CHAR(20),
    DTDECL_R CHAR(8),
    NODECL_R CHAR(20),
    TRDECL_R CHAR(50),
    SIGDECL_R CHAR(1),
    CONVINT_R CHAR(80),
    NO_LEG_R CHAR(10),
    NM_R_LEG_R CHAR(50),
    CD_D_LEG_R CHAR(3),
    NM_V_LEG_R CHAR(45),
    NM_COMPL_LEG_R CHAR(80),
    CP_LEG_R CHAR(5),
    NO_RES_R CHAR(10),
    NM_R_RES_R CHAR(50),
    NM_COMPL_RES_R CHAR(80),
    CD_D_RES_R CHAR(3),
    NM_V_RES_R CHAR(45),
    CP_RES_R CHAR(5),
    SITFAM_R CHAR(1),
    ORPH_R CHAR(1),
    JUMEAU_R CHAR(1),
    PUPIL_R CHAR(1),
    PUPILN_R CHAR(120),
    PROF_R CHAR(50),
    QUAL_R CHAR(50),
    DTDISP_R CHAR(8),
    TYPDISP_R CHAR(1),
    DTREP_R CHAR(8),
    NUMMAR_R CHAR(7),
    DTSIG_R CHAR(8),
    QUALSIG_R CHAR(1),
    NOMSIG_R CHAR(80),
    DTSIGNAL_R CHAR(8),
    MTSIGNAL_R CHAR(30),
    DTRAD_R CHAR(8),
    DTMOD_R CHAR(8),
    CDMOD_R CHAR(50),
    CNAT_P_R CHAR(1),
    CNAT_M_R CHAR(1),
    CPNAIS_R CHAR(5),
    DTRET_AVIS_R CHAR(8),
    CDN_V_R VARCHAR(5),
    CD_V_LEG_R VARCHAR(5),
    SIT_SCOL_R VARCHAR(1),
    PER_R NUMERIC(1),
    AN_R VARCHAR(4),
    CONSTRAINT PK_RECENSE PRIMARY KEY (CL_R)
);
-- RM_DOC: documents: site key (12), widths (13), trims (14)
CREATE TABLE RM_DOC (
    CLE CHAR(20),
    NM_IMG CHAR(254)
);
-- RM_ETATS: reports: site key (12), widths (13), reports 5 and 14 removed (14)
CREATE TABLE RM_ETATS (
    NUM_ED NUMERIC(5),
    NM_ED CHAR(254),
    LOGO_ED CHAR(1),
    NB_ED CHAR(2),
    PRIOR CHAR(1),
    NM_IMP CHAR(80),
    NM_ETAT CHAR(80),
    DOC_STATUT CHAR(3),
    TYPE_ED CHAR(1)
);
-- PERIODE: census periods: site key (12), date widths (13)
CREATE TABLE PERIODE (
    NUM_PE NUMERIC(5),
    DTLIM_PE CHAR(8),
    DTNOT_PE CHAR(8),
    DTCOM_PE CHAR(8),
    DTEFF_PE CHAR(8),
    DTCLOT_PE CHAR(8),
    DTSUPPR_PE CHAR(8),
    DTBSN_PE CHAR(8),
    DTINF_PE CHAR(8),
    DTSUP_PE CHAR(8)
);
-- RM_ERREUR: import errors: site key (12), widths (13)
CREATE TABLE RM_ERREUR (
    NOM_ERR CHAR(80),
    PRENOM_ERR CHAR(80),
    DTNAIS_ERR CHAR(8),
    CONS_ERR CHAR(50)
);
-- RM_RAPPORT: import reports: site key (12), widths (13)
CREATE TABLE RM_RAPPORT (
    NOM_RA CHAR(80),
    PRENOM_RA CHAR(80),
    DTNAIS_RA CHAR(8),
    CONS_RA CHAR(50)
);
-- RM_DIV: various values: site key (12), width (13)
CREATE TABLE RM_DIV (
    CODE VARCHAR(50),
    VALEUR CHAR(150)
);
-- RUES: streets: site key (12), widths (13)
CREATE TABLE RUES (
    CL_U CHAR(6),
    NM_U CHAR(100),
    MN_U CHAR(20),
    CP_U CHAR(5)
);
-- RM_LIBELLES: labels: widths (13), index PK_LIBELLES dropped (14)
CREATE TABLE RM_LIBELLES (
    CODE_LIB CHAR(10),
    TYPE_LIB CHAR(10),
    CHAMP1_LIB CHAR(150),
    CHAMP2_LIB CHAR(150),
    CHAMP3_LIB CHAR(1),
    DATE_LIB CHAR(10)
);
-- DEPART: departments: widths (13), trims and overseas territories (14, 15)
CREATE TABLE DEPART (
    CL_P NUMERIC(5),
    CD_INS_P CHAR(3),
    ACTUAL CHAR(1),
    NM_P CHAR(70),
    NM_P_MIN CHAR(70),
    ART_P CHAR(3),
    CHA_P CHAR(6)
);
-- VILLES: cities: widths (13), trims and constraint IDX_CDEPART dropped (14), double blanks (19), merged communes and postal codes (21)
CREATE TABLE VILLES (
    CL_V NUMERIC(10),
    ACTUAL CHAR(1),
    NM_V CHAR(70),
    NM_V_MIN CHAR(70),
    CODE_DEP CHAR(3),
    CODE_PTT CHAR(5),
    ART_V CHAR(3),
    CHA_V CHAR(6),
    CL_P NUMERIC(5),
    CD_INS_V NUMERIC(5),
    NM_DEP_MIN VARCHAR(100),
    CONSTRAINT IDX_CDEPART UNIQUE (CL_V, CODE_DEP)
);
-- PAYS: countries: widths (13)
CREATE TABLE PAYS (
    CL_Y NUMERIC(5),
    ACTUAL CHAR(1),
    NM_Y CHAR(70),
    NM_Y_MIN CHAR(70),
    CODE_LIB CHAR(20)
);
-- NATION: nationalities: widths (13)
CREATE TABLE NATION (
    CL_P NUMERIC(5),
    CL_NAT CHAR(8),
    NM_NAT CHAR(50)
);
-- MARINE: ships: width (13)
CREATE TABLE MARINE (
    NOM_MAR CHAR(50)
);
-- APPLI: products: versions, widths and trims (13)
CREATE TABLE APPLI (
    APPLI_AP CHAR(50),
    DESAPPLI_AP CHAR(50),
    NOM_EXE CHAR(50),
    CLE_AP CHAR(50),
    VERSION_PRG CHAR(8),
    VERSION_BD CHAR(2),
    CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP)
);
-- ELEMENTS: rights: sites (12), tools (16-18), widths and trims (13, 14)
CREATE TABLE ELEMENTS (
    APPLI_NI CHAR(50),
    DES_NI CHAR(50),
    DESC_NI VARCHAR(255)
);
-- GROUPES: group rights: grants to RC_ADMIN (12) and to every group (16-18), widths (13)
CREATE TABLE GROUPES (
    GR_GR CHAR(50),
    EL_GR CHAR(50)
);
-- UTILIS: users: copied to UTILIS2 (12), widths and trims (13)
CREATE TABLE UTILIS (
    N_UT CHAR(50),
    NOM_UT VARCHAR(80),
    GR_UT VARCHAR(20),
    NM_UT CHAR(50),
    PASSW_UT CHAR(50),
    DR_UT CHAR(250)
);

-- The site's rows: application, rights, groups, users and a few records.
INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('RC', 'Marvost', '03.13.11', '11');
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('RC_0101', 'Recensement  ');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('RC_ADMIN', 'RC_0101');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('RC_AGENT', 'RC_0101');
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, DR_UT) VALUES ('ADMIN  ', 'Administrateur', 'Administrateur', 'secret  ', 'RC=ADMIN');
INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, DR_UT) VALUES ('AGENT', 'Agent', 'Agent', 'agent', 'RC=AGENT');
INSERT INTO RM_PARAM (NM_COM_PA, VERSIONBD, USER_EC, PASSW_EC) VALUES ('Saint-Exemple', '11', 'ec', 'ec');
INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R, PER_R, AN_R) VALUES (1, 'MARTIN  ', 'Louis  ', '20070312', 'M', 'Objecteur', 'Lycéen', '0102030405', 'L', 3, '2024');
INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R) VALUES (2, 'DURAND', 'Zoé', '20070101', 'F', '', '', NULL, '');
UPDATE RECENSE SET PER_R = 2, AN_R = '2023' WHERE CL_R = 2;
INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R) VALUES (3, 'PETIT', 'Jules', NULL, 'M', NULL, NULL, NULL, NULL);
INSERT INTO RM_DOC (CLE, NM_IMG) VALUES ('LOGO  ', 'logo.bmp');
INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (1, 'Attestation de recensement');
INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (5, 'Ancienne liste');
INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (14, 'Ancien avis');
INSERT INTO PERIODE (NUM_PE, DTLIM_PE) VALUES (1, '20240331');
INSERT INTO RM_DIV (CODE, VALEUR) VALUES ('DERNIER_IMPORT', '20240101');
INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R001', 'RUE DE LA PAIX', '12000');
INSERT INTO RM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB) VALUES ('01', 'QUAL', 'Fils');
INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (1, '12 ', '1', 'AVEYRON');
INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (2, '98', '1', 'T. O. M.');
INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (3, '97', '0', 'T.O.M.');
INSERT INTO VILLES (CL_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, CODE_PTT) VALUES (1, '1', 'SAINT  JEAN   DU  BOIS', 'Saint  Jean   du  Bois', '12 ', '12000');
INSERT INTO VILLES (CL_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, CODE_PTT) VALUES (2, '1', 'RODEZ', 'Rodez', '12', '12000');
INSERT INTO NATION (CL_P, CL_NAT, NM_NAT) VALUES (1, 'FR', 'Française');
INSERT INTO PAYS (CL_Y, ACTUAL, NM_Y) VALUES (1, '1', 'FRANCE');
CREATE INDEX PK_LIBELLES ON RM_LIBELLES (CODE_LIB, TYPE_LIB);
