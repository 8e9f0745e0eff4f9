#!/usr/bin/env python3
"""Writes the census database at version 11 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites rc_base_sqlite.sql and
rc_base_postgres.sql). Column codes as in the forms' script: I integer, N<n> numeric(n),
C<n> char(n), V<n> varchar(n), T text, B binary; "!" not null; "*" columns make the primary key.
The text columns that the step to 13 redefines are fixed-width here, as the older programs made
them (hence the trims). Rights are in the older layout (APPLI, ELEMENTS, GROUPES, UTILIS). The
site has three census records, a street, cities with double blanks, departments, two reports
that the step to 14 removes and an administrators' group.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "forms", "sql"))
from make_base_schema import column_type  # noqa: E402

# Fixed-width text columns with the width the step to 13 gives them.
RECENSE_TEXT = (
    "NOMPHON_R 50 SEXE_R 1 NM_R 50 PN_R 50 USA_R 50 TYPUSA_R 1 DTN_R 8 NMN_P_R 45 CDN_D_R 3 "
    "NMN_D_R 30 NMN_V_R 45 REC_OFF_R 1 TYP_FIL_R 1 PN_P_R 50 NM_P_R 80 NAT_P_R 30 DTN_P_R 8 "
    "DTNX_P_R 20 NMN_P_P_R 45 CDN_D_P_R 3 NMN_D_P_R 30 NMN_V_P_R 45 PN_M_R 50 NM_M_R 80 NAT_M_R 30 "
    "DTN_M_R 8 DTNX_M_R 20 NMN_P_M_R 45 CDN_D_M_R 3 NMN_D_M_R 30 NMN_V_M_R 45 TEL_R 20 CDNAT_R 2 "
    "NATBIS_R 30 NOMIN_R 20 DTMV_R 8 NOMV_R 20 DTDECR_R 8 NODECR_R 20 DTDECL_R 8 NODECL_R 20 "
    "TRDECL_R 50 SIGDECL_R 1 CONVINT_R 80 NO_LEG_R 10 NM_R_LEG_R 50 CD_D_LEG_R 3 NM_V_LEG_R 45 "
    "NM_COMPL_LEG_R 80 CP_LEG_R 5 NO_RES_R 10 NM_R_RES_R 50 NM_COMPL_RES_R 80 CD_D_RES_R 3 "
    "NM_V_RES_R 45 CP_RES_R 5 SITFAM_R 1 ORPH_R 1 JUMEAU_R 1 PUPIL_R 1 PUPILN_R 120 PROF_R 50 "
    "QUAL_R 50 DTDISP_R 8 TYPDISP_R 1 DTREP_R 8 NUMMAR_R 7 DTSIG_R 8 QUALSIG_R 1 NOMSIG_R 80 "
    "DTSIGNAL_R 8 MTSIGNAL_R 30 DTRAD_R 8 DTMOD_R 8 CDMOD_R 50 CNAT_P_R 1 CNAT_M_R 1 CPNAIS_R 5 "
    "DTRET_AVIS_R 8")
RM_PARAM_TEXT = (
    "ADR_LCOM 1 ADR_NOT 1 IMP_EXP 1 NM_IMP_EXP 120 NMSIG_NOT 150 SIG_NOT 1 CD_DEP_PA 3 "
    "NM1_MAI_PA 45 NM2_MAI_PA 45 NM_COM_PA 70 CP_COM_PA 70 ADR1_MA_PA 45 ADR2_MA_PA 45 CP_MA_PA 5 "
    "VERSIONBD 2 FAX_PA 15 TEL_PA 14 BSN_PA 50 LOGO_PA 150 NM_V_PA 45 NM_D_PA 30 IMP_ISAM 120 "
    "IMP_ODBC 120 BSN_REP_PA 120 TXT_BAS_PA 250 NOT_HAUT 2 NOT_BAS 2 NOT_GAUCHE 2 NOT_DROITE 2 "
    "PROF_R 50 TYPE_EC 1 USER_EC 10 PASSW_EC 10 PROF_F 50")


def fixed(pairs):
    words = pairs.split()
    return " ".join(f"{n} C{w}" for n, w in zip(words[0::2], words[1::2]))


# (name, readers, layout, extra constraints)
TABLES = [
    ("RM_PARAM", "settings: site key and its primary key (12), widths (13), own version (13-19)",
     fixed(RM_PARAM_TEXT), []),
    ("RECENSE", "census records: site key and keys (12), widths (13), e-mail (15), mobile (17), "
     "origin and flags (18), division columns and follow-up files by period and year (21), "
     "schooling and activity (22); the city codes are indexed (12)",
     "CL_R N10*! " + fixed(RECENSE_TEXT) + " CDN_V_R V5 CD_V_LEG_R V5 SIT_SCOL_R V1 PER_R N1 AN_R V4", []),
    ("RM_DOC", "documents: site key (12), widths (13), trims (14)", fixed("CLE 20 NM_IMG 254"),
     []),
    ("RM_ETATS", "reports: site key (12), widths (13), reports 5 and 14 removed (14)",
     "NUM_ED N5 " + fixed("NM_ED 254 LOGO_ED 1 NB_ED 2 PRIOR 1 NM_IMP 80 NM_ETAT 80 "
                          "DOC_STATUT 3 TYPE_ED 1"), []),
    ("PERIODE", "census periods: site key (12), date widths (13)",
     "NUM_PE N5 " + fixed("DTLIM_PE 8 DTNOT_PE 8 DTCOM_PE 8 DTEFF_PE 8 DTCLOT_PE 8 DTSUPPR_PE 8 "
                          "DTBSN_PE 8 DTINF_PE 8 DTSUP_PE 8"), []),
    ("RM_ERREUR", "import errors: site key (12), widths (13)",
     fixed("NOM_ERR 80 PRENOM_ERR 80 DTNAIS_ERR 8 CONS_ERR 50"), []),
    ("RM_RAPPORT", "import reports: site key (12), widths (13)",
     fixed("NOM_RA 80 PRENOM_RA 80 DTNAIS_RA 8 CONS_RA 50"), []),
    ("RM_DIV", "various values: site key (12), width (13)", "CODE V50 " + fixed("VALEUR 150"), []),
    ("RUES", "streets: site key (12), widths (13)", fixed("CL_U 6 NM_U 100 MN_U 20 CP_U 5"), []),
    ("RM_LIBELLES", "labels: widths (13), index PK_LIBELLES dropped (14)",
     fixed("CODE_LIB 10 TYPE_LIB 10 CHAMP1_LIB 150 CHAMP2_LIB 150 CHAMP3_LIB 1 DATE_LIB 10"), []),
    ("DEPART", "departments: widths (13), trims and overseas territories (14, 15)",
     "CL_P N5 " + fixed("CD_INS_P 3 ACTUAL 1 NM_P 70 NM_P_MIN 70 ART_P 3 CHA_P 6"), []),
    ("VILLES", "cities: widths (13), trims and constraint IDX_CDEPART dropped (14), double blanks "
     "(19), merged communes and postal codes (21)",
     "CL_V N10 " + fixed("ACTUAL 1 NM_V 70 NM_V_MIN 70 CODE_DEP 3 CODE_PTT 5 ART_V 3 CHA_V 6") +
     " CL_P N5 CD_INS_V N5 NM_DEP_MIN V100",
     ["CONSTRAINT IDX_CDEPART UNIQUE (CL_V, CODE_DEP)"]),
    ("PAYS", "countries: widths (13)",
     "CL_Y N5 " + fixed("ACTUAL 1 NM_Y 70 NM_Y_MIN 70 CODE_LIB 20"), []),
    ("NATION", "nationalities: widths (13)", "CL_P N5 " + fixed("CL_NAT 8 NM_NAT 50"), []),
    ("MARINE", "ships: width (13)", fixed("NOM_MAR 50"), []),
    ("APPLI", "products: versions, widths and trims (13)",
     fixed("APPLI_AP 50 DESAPPLI_AP 50 NOM_EXE 50 CLE_AP 50 VERSION_PRG 8 VERSION_BD 2"),
     ["CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP)"]),
    ("ELEMENTS", "rights: sites (12), tools (16-18), widths and trims (13, 14)",
     fixed("APPLI_NI 50 DES_NI 50") + " DESC_NI V255", []),
    ("GROUPES", "group rights: grants to RC_ADMIN (12) and to every group (16-18), widths (13)",
     fixed("GR_GR 50 EL_GR 50"), []),
    ("UTILIS", "users: copied to UTILIS2 (12), widths and trims (13)",
     fixed("N_UT 50") + " NOM_UT V80 GR_UT V20 " + fixed("NM_UT 50 PASSW_UT 50 DR_UT 250"), []),
]

# The program version at 11 is the fixture's own.
ROWS = [
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
    "('RC', 'Marvost', '03.13.11', '11')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('RC_0101', 'Recensement  ')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('RC_ADMIN', 'RC_0101')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('RC_AGENT', 'RC_0101')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, DR_UT) VALUES "
    "('ADMIN  ', 'Administrateur', 'Administrateur', 'secret  ', 'RC=ADMIN')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, DR_UT) VALUES "
    "('AGENT', 'Agent', 'Agent', 'agent', 'RC=AGENT')",
    "INSERT INTO RM_PARAM (NM_COM_PA, VERSIONBD, USER_EC, PASSW_EC) VALUES "
    "('Saint-Exemple', '11', 'ec', 'ec')",
    "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R, "
    "PER_R, AN_R) VALUES (1, 'MARTIN  ', 'Louis  ', '20070312', 'M', 'Objecteur', 'Lycéen', "
    "'0102030405', 'L', 3, '2024')",
    "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R) "
    "VALUES (2, 'DURAND', 'Zoé', '20070101', 'F', '', '', NULL, '')",
    "UPDATE RECENSE SET PER_R = 2, AN_R = '2023' WHERE CL_R = 2",
    "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R) "
    "VALUES (3, 'PETIT', 'Jules', NULL, 'M', NULL, NULL, NULL, NULL)",
    "INSERT INTO RM_DOC (CLE, NM_IMG) VALUES ('LOGO  ', 'logo.bmp')",
    "INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (1, 'Attestation de recensement')",
    "INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (5, 'Ancienne liste')",
    "INSERT INTO RM_ETATS (NUM_ED, NM_ED) VALUES (14, 'Ancien avis')",
    "INSERT INTO PERIODE (NUM_PE, DTLIM_PE) VALUES (1, '20240331')",
    "INSERT INTO RM_DIV (CODE, VALEUR) VALUES ('DERNIER_IMPORT', '20240101')",
    "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R001', 'RUE DE LA PAIX', '12000')",
    "INSERT INTO RM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB) VALUES ('01', 'QUAL', 'Fils')",
    "INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (1, '12 ', '1', 'AVEYRON')",
    "INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (2, '98', '1', 'T. O. M.')",
    "INSERT INTO DEPART (CL_P, CD_INS_P, ACTUAL, NM_P) VALUES (3, '97', '0', 'T.O.M.')",
    "INSERT INTO VILLES (CL_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, CODE_PTT) VALUES "
    "(1, '1', 'SAINT  JEAN   DU  BOIS', 'Saint  Jean   du  Bois', '12 ', '12000')",
    "INSERT INTO VILLES (CL_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, CODE_PTT) VALUES "
    "(2, '1', 'RODEZ', 'Rodez', '12', '12000')",
    "INSERT INTO NATION (CL_P, CL_NAT, NM_NAT) VALUES (1, 'FR', 'Française')",
    "INSERT INTO PAYS (CL_Y, ACTUAL, NM_Y) VALUES (1, '1', 'FRANCE')",
    "CREATE INDEX PK_LIBELLES ON RM_LIBELLES (CODE_LIB, TYPE_LIB)",
]


def write(path, postgres, title):
    out = [f"-- {title} ({'PostgreSQL' if postgres else 'SQLite'}), written by make_base_schema.py.",
           "-- Each table names the versions whose steps read or change it.", ""]
    for name, readers, layout, extra in TABLES:
        words = layout.split()
        cols, key = [], []
        for name_, code in zip(words[0::2], words[1::2]):
            if "*" in code:
                key.append(name_)
            base = code.replace("!", "").replace("*", "")
            cols.append(f"    {name_} {column_type(base, postgres)}{' NOT NULL' if '!' in code else ''}")
        if key:
            cols.append(f"    CONSTRAINT PK_{name} PRIMARY KEY ({', '.join(key)})")
        cols.extend(f"    {c}" for c in extra)
        out.append(f"-- {name}: {readers}")
        out.append(f"CREATE TABLE {name} (\n" + ",\n".join(cols) + "\n);")
    out.append("")
    out.append("-- The site's rows: application, rights, groups, users and a few records.")
    out.extend(r + ";" for r in ROWS)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    title = "The census database at version 11"
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "rc_base_sqlite.sql"), False, title)
    write(os.path.join(here, "rc_base_postgres.sql"), True, title)
