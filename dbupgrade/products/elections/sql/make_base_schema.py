#!/usr/bin/env python3
"""Writes the elections database at version 30 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites ep_base_sqlite.sql and
ep_base_postgres.sql). Column codes: I integer, N<n> numeric(n), C<n> char(n), V<n> varchar(n),
T long text, B binary; "!" not null; "*" columns make the primary key. The site has two
simulations (1 and 2), each with its copies of the division tables.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "forms", "sql"))
from make_base_schema import write  # noqa: E402

DIVISIONS = [
    ("BUREAUX", "polling stations: label widened (31), positions (37), address (39)",
     "CL_B N3*! NM_B V35 CL_C_B N3 AD_1_B V50 AD_2_B V50"),
    ("CANTONS", "cantons", "CL_C N3*! NM_C V35"),
    ("CIRCONSCRIPTIONS", "constituencies", "CL_CI N3*! NM_CI V35"),
    ("SECTPOST", "postal sectors: designation widened (39)", "CL_SP N3*! NM_SP V35 SP_DESIG V50"),
]
SIMULATIONS = [1, 2]

TABLES = [
    ("PARAM", "the product's one-row parameters: documents and version (31)",
     "NM_COMMUNE V70 VERSIONBD V2"),
    ("SIMU", "simulations: the copies of the division tables follow their main table",
     "NUM_SIMU N3*! LIB_SIMU V70"),
] + DIVISIONS + [
    (f"{name}{n}", f"copy of {name} for simulation {n}", layout)
    for n in SIMULATIONS for name, _, layout in DIVISIONS
] + [
    ("ELECTEUR", "electors: check (31), observations widened (31), third parties (32), "
     "complementary radiation (34)",
     "CL_L N6*! NM_L V70 PR_L V70 OB_L V255 TIERS_L N1 CL_1_E N6 CL_B_L N3 RAD_COMP_INS N5 "
     "ST_L N2 NM_MAJU_L V70 NM_MAR_L V70 NM_MAR_MAJU_L V70 HOL_MAR_L V100 NM_USA_L V70 "
     "NM_USA_MAJU_L V70 HOL_USA_L V100 NM_IMPR_L V150 RC_CODE N1 DT_NAI_L V10 DT_INS_L V10 "
     "MF_INS_L N3 BV_FIXE_L N1"),
    ("EP_COM_AFFECT", "commission assignments: date (31)", "CL_CA N6*! CL_L_CA N6"),
    ("EP_TIERS", "third parties: contacts (31), observations and elector key (32)",
     "CL_TI N6*! NM_TI V70 CL_L_TI N6 CL_1_E_TI N6 NM_MAJU_TI V70 NM_MAR_TI V70 "
     "NM_MAR_MAJU_TI V70 HOL_MAR_TI V100 NM_USA_TI V70 NM_USA_MAJU_TI V70 HOL_USA_TI V100 "
     "NM_IMPR_TI V150"),
    ("INSOFF", "automatic registrations: national register (31), web fields (33)",
     "CL_IO N6*! NM_IO V70 NOM_USAGE V70 AD1_INS V50 AD2_INS V50 AD3_INS V50 AD4_INS V50 "
     "AD5_INS V50 AD6_INS V50"),
    ("EP_CHGINS", "INSEE changes: kind of the model C rows (35)",
     "CL_CI N6*! MODELE_CI V5 ETAT_CI N1"),
    ("MF_INS", "registration reasons: attachment (31), new motif and texts (37)",
     "MF_CODE N3*! MF_DESI V100 MF_ACTN N1 MF_MODI N2 MF_ORGD N1 MF_NORD N3 MF_RECP N1 "
     "MF_ACTUAL N1"),
    ("MF_RAD", "radiation reasons: attachment (31), new motifs (37), texts (38)",
     "MF_CODE N3*! MF_DESI V100 MF_ACTN N1 MF_MODI N2 MF_ORGD N1 MF_NORD N3 MF_RECP N1 "
     "MF_ACTUAL N1 MF_ENVINS N1 MF_NOTIF N1"),
    ("CENTRE_INS", "INSEE centres: returns (37)", "CL_CI N6*! NM_CI V70"),
    ("COMMISSION", "commissions: second automatic registration flag (37)",
     "CL_COM N6*! IO1_COM N1"),
    ("ADRELEC", "elector addresses of the electoral roll: AFNOR fields (39)",
     "CL_E N6*! CL_L_E N6 CN_E V50"),
    ("INS_REGION", "INSEE regions: merged communes (39)",
     "CD_REG N10*! CODE_REG V3 CHEFLIEU_REG V5 TNCC_REG N1 NCC_REG V100 NCCENR_REG V100 CHA_REG V10"),
    ("INS_DEPARTEMENT", "INSEE departments: merged communes (39)",
     "CD_DEP N10*! CD_REG N10 CODE_DEP V3 ACTUAL_DEP N1 CHEFLIEU_DEP V5 TNCC_DEP N1 NCC_DEP V100 "
     "NCCENR_DEP V100 CHA_DEP V10"),
    ("INS_COMMUNE", "INSEE communes: merged communes (39)",
     "CD_CO N10*! COM_CO N5 CD_DEP N10 ACTUAL_CO N1 CHEFLIEU_CO N1 CDC_CO N1 RANG_CO N2 POLE_CO V5 "
     "TNCC_CO N1 NCC_CO V100 NCCENR_CO V100 ART_CO V10 CHA_CO V10 DT_DEBUT_CO V8 DT_FIN_CO V8 "
     "ID_POLE_CO N10"),
    ("COMMUNE_PTT", "postal codes of the communes (39)", "COM_PTT N10 CD_DEP N10 CODE_PTT V5"),
    ("EP_DIV", "various values: widened (31), removed entry (32), schedule (34)",
     "CODE V30 VALEUR V100 TYPE V10 ANNEE N3 NUMERO N3"),
    ("EP_LIB", "labels: service and member characteristics (31)",
     "ID_LIB N10*! TYPE_LIB V30 CODE_LIB V30 LIB V255"),
    ("EP_ETATS", "report definitions: every step's reports, new report files (32)",
     "NUM_ED N10*! FAMILLE V30 CODE V50 NM_ED V255 NM_ETAT V255 NM_IMP V255 BAC V255 NB_ED I "
     "LOGO_ED C1 UTILISE C1 TYPE_ED C1 TYPE V20 MODIF C1"),
    ("ASS_AFFECT", "assessor assignments: time slots (32)",
     "CL_AF N6*! CL_TI_AF N6 HR_DEB_AF V5 HR_FIN_AF V5"),
    ("EP_FOYER", "households: columns (32), AFNOR fields (39)",
     "CL_Y N6*! CL_L_Y N6 CN_E V50 LIBRUE V50"),
    ("FCTASS", "assessor functions: unique flag (32)", "CL_FA N3*! LIB_FA V70"),
    ("EP_AUTOR", "proxy authorities: names widened (32)",
     "CL_AUT N3*! NM_AUT V50 FC_AUT V50"),
    ("PROCU", "proxies: authority names widened (32)",
     "ID_R N6*! CL_L_R N6 NM_AUT_R V50 FC_AUT_R V50"),
    ("ADRCIL", "elector addresses: widened (34)", "CL_A N6*! CL_L_A N6 AD_1_A V50 CN_A V50"),
    ("MODELE_C", "INSEE model C notices: birth place widened, commune number (34)",
     "CL_MC N6*! LI_NAI V50 NUMCOM N5"),
    ("APPLI", "products: versions", "APPLI_AP V50*! DESAPPLI_AP V255 NOM_EXE V255 CLE_AP V50 "
     "VERSION_PRG V10 VERSION_BD V10"),
    ("ELEMENTS", "rights: every step's rights, descriptions column (31)",
     "APPLI_NI V20*! DES_NI V100"),
    ("GROUPES", "group rights: administrators' grants, supplementary lists inverted (31)",
     "GR_GR V20! EL_GR V20!"),
    ("UTILIS", "users: desk profile (34)",
     "N_UT V20*! NOM_UT V80 GR_UT V20 NM_UT V80 PASSW_UT V50 DR_UT V255"),
]


def codes():
    """The rights the steps of 31 rename or describe, as the product had them at 30."""
    out = [1, 102, 103, 104, 105] + list(range(201, 222)) + list(range(301, 314)) + \
        [315, 316, 317, 318] + list(range(401, 411)) + list(range(501, 522)) + \
        [523, 524, 525, 530] + list(range(601, 610)) + list(range(701, 707)) + \
        [801, 802, 803, 1001] + list(range(1041, 1051)) + [1054, 1051, 1052, 1053] + \
        list(range(2001, 2019)) + [2101, 2102, 2103, 2104, 2211, 2212, 2213, 3001] + \
        list(range(4001, 4006)) + [5031, 5032, 5033, 5201, 5202, 5203, 5231, 6021, 7041, 7042,
                                   8010, 8011, 8031, 8032, 8033, 8034] + \
        [306, 307, 312, 315, 316, 1054]
    seen, result = set(), []
    for n in out:
        if n not in seen:
            seen.add(n)
            result.append(f"EP_{n:04d}")
    return result


ROWS = [
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
    "('EP', 'Lunaver', '07.09.00', '30')",
    "INSERT INTO PARAM (NM_COMMUNE, VERSIONBD) VALUES ('Saint-Exemple', '30')",
] + [f"INSERT INTO SIMU (NUM_SIMU, LIB_SIMU) VALUES ({n}, 'Simulation {n}')" for n in SIMULATIONS] \
  + [f"INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('{c}', 'Droit {c}')" for c in codes()] + [
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('EP_ADMIN', 'EP_0102')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('EP_AGENT', 'EP_0001')",
    "INSERT INTO MF_INS (MF_CODE, MF_DESI, MF_MODI) VALUES (101, 'Inscription d''office', 7)",
    "INSERT INTO MF_INS (MF_CODE, MF_DESI, MF_MODI) VALUES (104, 'Inscription d''office L11-2', 7)",
    "INSERT INTO MF_INS (MF_CODE, MF_DESI, MF_MODI) VALUES (105, 'Inscription d''office L11-2', 7)",
    "INSERT INTO MF_INS (MF_CODE, MF_DESI, MF_MODI) VALUES (1, 'Première inscription', 1)",
    "INSERT INTO MF_RAD (MF_CODE, MF_DESI, MF_MODI) VALUES (103, 'Changement de commune', 7)",
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('ADMIN', 'Administrateur', 'EP=ADMIN')",
]

if __name__ == "__main__":
    title = "The elections database at version 30"
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "ep_base_sqlite.sql"), False, title, TABLES, ROWS)
    write(os.path.join(here, "ep_base_postgres.sql"), True, title, TABLES, ROWS)
