#!/usr/bin/env python3
"""Writes the population-register database at version 1 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites csl_base_sqlite.sql and
csl_base_postgres.sql). Column codes as in the forms' script: I integer, N<n> numeric(n),
C<n> char(n), V<n> varchar(n), T text, B binary; "!" not null; "*" columns make the primary key.
Rights are in the older layout (APPLI, ELEMENTS, GROUPES, UTILIS). The site has a household of
three persons (one with both parents, one dead with no death date, one departed), a household
status, address types, a housing owner, list editions to renumber and a desk profile.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "forms", "sql"))
from make_base_schema import write  # noqa: E402

TABLES = [
    ("PERSONNES", "persons: flags (2), parents (3), folded names (4), dates per household (5)",
     "ID_PERS N10*! NOM_PERS V100 TYPE_PERS N1 DT_NAIS_PERS V8 DTDEC_PERS V8 DTARR_PERS V8 "
     "DTDEP_PERS V8 ID_MERE1_PERS N10 ID_PERE1_PERS N10 NOM_MAJU_PERS V100 PREN_MAJU_PERS V100 "
     "NOM_MAR_MAJU_PERS V100 NOM_USA_MAJU_PERS V100"),
    ("FOYER", "households: end date and state (4), indexes (3)",
     "ID_FOYER N10*! LIB_FOYER V255 ID_LOG N10"),
    ("PERSFOYER", "person-household links: indexes (3), arrival and departure (5)",
     "ID_PERS N10! ID_FOYER N10! ID_STATUT N3"),
    ("PERSADR", "addresses of persons: indexes (3)", "ID_PERSADR N10*! ID_PERS N10 ID_TYPEADR N3"),
    ("TYPEADR", "address types: person and entity flags (4)", "ID_TYPEADR N3*! LIB_TYPEADR V50"),
    ("LOGPROP", "housing owners: owner key renamed, kind (4)", "ID_LOGPROP N10*! ID_PERS N10"),
    ("STATUTFOYER", "household statuses: order (4)", "ID_STATUT N3*! LIB_STATUT V50"),
    ("PERSONNES_EXT", "person extensions: parents (3), indexes (4)",
     "ID_INT N10*! ID_LIEN N10 NOM_EXT V30 VALEUR_EXT V255 TYPE_EXT C1 RANG_EXT N3"),
    ("CSL_LIB", "labels: professions and wedding anniversaries (5)",
     "ID_LIB N10*! TYPE_LIB V30 CODE_LIB V30 LIB V255"),
    ("CSL_DIV", "counters: household labels (2)", "CODE V30 NUMERO N10"),
    ("CSL_ETATS", "report definitions: cards (2), history (3), lists renumbered (4)",
     "NUM_ED N10*! FAMILLE V30 CODE V50 NM_ED V255 NM_ETAT V255 NM_IMP V255 BAC V255 NB_ED I "
     "LOGO_ED C1 UTILISE C1 TYPE_ED C1 TYPE V20 MODIF C1"),
    ("PARAM", "parameters: document management (4)", "NM_COMMUNE V70"),
    ("MENU_ITEMS", "desk items: statistics (2), housing, entities, addresses, queries (4)",
     "ID N5*! CAPTION V100 RESOURCENAME V50"),
    ("MENU_PROFILS", "desk profiles: their content (2, 4)", "ID N5*! NOM V50 CONTENT T"),
    ("APPLI", "products: versions", "APPLI_AP V50*! DESAPPLI_AP V255 NOM_EXE V255 CLE_AP V50 "
     "VERSION_PRG V10 VERSION_BD V10"),
    ("ELEMENTS", "rights: history (3), renamed, removed and added (4)",
     "APPLI_NI V20*! DES_NI V100 DESC_NI V255"),
    ("GROUPES", "group rights: grants to CSL_ADMIN (3, 4)", "GR_GR V20! EL_GR V20!"),
    ("UTILIS", "users", "N_UT V20*! NOM_UT V80 GR_UT V20 NM_UT V80 PASSW_UT V50 DR_UT V255"),
]

# The program version at 1 is the fixture's own.
ROWS = [
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
    "('CSL', 'Corsalis', '01.00.00', '01')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CSL_1401', 'Modèles - Nouveau')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CSL_1402', 'Modèles - Modifier')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CSL_4001', 'Ancien querydesk')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CSL_ADMIN', 'CSL_1401')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('ADMIN', 'Administrateur', 'CSL=ADMIN')",
    "INSERT INTO PERSONNES (ID_PERS, NOM_PERS, TYPE_PERS, DT_NAIS_PERS, DTDEC_PERS, DTARR_PERS, "
    "DTDEP_PERS, ID_MERE1_PERS, ID_PERE1_PERS, NOM_MAJU_PERS, PREN_MAJU_PERS, NOM_MAR_MAJU_PERS, "
    "NOM_USA_MAJU_PERS) VALUES (1, 'Lefèvre', 1, '19700101', '', '20000101', NULL, 0, 0, "
    "'LEFÈVRE', 'ÉLODIE', 'DURAND', NULL)",
    "INSERT INTO PERSONNES (ID_PERS, NOM_PERS, TYPE_PERS, DT_NAIS_PERS, DTDEC_PERS, DTARR_PERS, "
    "DTDEP_PERS, ID_MERE1_PERS, ID_PERE1_PERS, NOM_MAJU_PERS, PREN_MAJU_PERS, NOM_MAR_MAJU_PERS, "
    "NOM_USA_MAJU_PERS) VALUES (2, 'Durand', 1, '19680505', '', '20000101', '20230115', 0, 0, "
    "'DURAND', 'PAUL', NULL, NULL)",
    "INSERT INTO PERSONNES (ID_PERS, NOM_PERS, TYPE_PERS, DT_NAIS_PERS, DTDEC_PERS, DTARR_PERS, "
    "DTDEP_PERS, ID_MERE1_PERS, ID_PERE1_PERS, NOM_MAJU_PERS, PREN_MAJU_PERS, NOM_MAR_MAJU_PERS, "
    "NOM_USA_MAJU_PERS) VALUES (3, 'Durand', 2, '20050303', '20240601', '20050303', '20150101', "
    "1, 2, 'DURAND', 'Zoé', NULL, NULL)",
    "INSERT INTO FOYER (ID_FOYER, LIB_FOYER, ID_LOG) VALUES (1, 'Famille Durand', 1)",
    "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (1, 1, 100)",
    "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (2, 1, 1)",
    "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (3, 1, 2)",
    "INSERT INTO STATUTFOYER (ID_STATUT, LIB_STATUT) VALUES (100, 'Chef de foyer')",
    "INSERT INTO STATUTFOYER (ID_STATUT, LIB_STATUT) VALUES (1, 'Conjoint')",
    "INSERT INTO STATUTFOYER (ID_STATUT, LIB_STATUT) VALUES (2, 'Enfant')",
    "INSERT INTO TYPEADR (ID_TYPEADR, LIB_TYPEADR) VALUES (1, 'Principale')",
    "INSERT INTO TYPEADR (ID_TYPEADR, LIB_TYPEADR) VALUES (100, 'Siège')",
    "INSERT INTO TYPEADR (ID_TYPEADR, LIB_TYPEADR) VALUES (101, 'Secondaire')",
    "INSERT INTO LOGPROP (ID_LOGPROP, ID_PERS) VALUES (1, 2)",
    "INSERT INTO CSL_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (1, 'DIV', 'PROFESSION', "
    "'Boulanger')",
    "INSERT INTO CSL_ETATS (NUM_ED, FAMILLE, CODE, NM_ED, NM_ETAT) VALUES "
    "(17, 'LISTES', 'CSL_L_ANNIV', 'Liste des anniversaires', 'L_ANNIV.ETA')",
    "INSERT INTO CSL_ETATS (NUM_ED, FAMILLE, CODE, NM_ED, NM_ETAT) VALUES "
    "(18, 'LISTES', 'CSL_L_PERS', 'Liste des personnes', 'L_PERS.ETA')",
    "INSERT INTO CSL_ETATS (NUM_ED, FAMILLE, CODE, NM_ED, NM_ETAT) VALUES "
    "(19, 'LISTES', 'CSL_L_PERS', 'Liste des personnes (2)', 'L_PERS2.ETA')",
    "INSERT INTO PARAM (NM_COMMUNE) VALUES ('Saint-Exemple')",
    "INSERT INTO MENU_PROFILS (ID, NOM, CONTENT) VALUES (1, 'Standard', 'IconSize=3')",
]

if __name__ == "__main__":
    title = "The population-register database at version 1"
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "csl_base_sqlite.sql"), False, title, TABLES, ROWS)
    write(os.path.join(here, "csl_base_postgres.sql"), True, title, TABLES, ROWS)
