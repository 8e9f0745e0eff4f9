#!/usr/bin/env python3
"""Writes the citizen-requests database at version 2 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites plm_base_sqlite.sql and
plm_base_postgres.sql). Column codes as in the forms' script: I integer, N<n> numeric(n),
C<n> char(n), V<n> varchar(n), B binary; "!" not null; "*" columns make the primary key.
The site has the civilities "Monsieur" and "Madame" but no "Mademoiselle", two requesters and
three request sheets, one of them without a destination service.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "forms", "sql"))
from make_base_schema import write  # noqa: E402

TABLES = [
    ("PLM_FICHE", "request sheets: closing date (3), nearby service (6), destination service as "
     "a list and handling states (9)",
     "ID_FICHE N10*! OBJET_FICHE V255 FICH_CLOT N8 FICH_SERV_DEST N10 PRISE_CHARG N1"),
    ("PLM_HISTO_FICH", "history: date and time split (3), service (9)",
     "ID_HISTO N10*! ID_FICHE N10 DATE_LIG_HISTO C14"),
    ("PLM_REQUERANT", "requesters: mobile phone (5), quality (7), company name (9)",
     "ID_REQ N10*! NOM_REQ V100 CIV_REQ N10"),
    ("PLM_AFFAIRE", "cases: observation and address (6)", "ID_AFFAIRE N10*! LIB_AFFAIRE V255"),
    ("PLM_INFO_APPLI", "labels by family: type (4), sub-type duration and civilities (7)",
     "ID_INFO N10*! LIB_INFO V255 FAM_INFO V10 ACTIF_INFO N1"),
    ("PLM_ETATS", "report definitions: letters (4), list of cases (6)",
     "NUM_ED N10*! CODE V30 NM_ED V80 NM_ETAT V255 NM_IMP V255 BAC V80 LOGO_ED N1 NB_ED N3 "
     "TYPE_ED V1 FAMILLE V30 TYPE V30 UTILISE N1 MODIF N1 SUIVI_ED N1"),
    ("VQ_APPLI", "products: the rights manager's row and the product's name (4)",
     "ID_APPLI N10*! CODE V30 NOM V80 PROG V20 VERSION_PRG V8 VERSION_BD V2"),
    ("VQ_ELEMENTS", "rights: renamed (4, 8), added (4, 6, 8)",
     "ID_ELEMENT N10*! ID_APPLI N10! NOM V80 TYPE C2 CODE V30 FONCTION V250"),
    ("VQ_GROUPES", "groups", "ID_GROUP N10*! NOM V80 CODE V30"),
    ("VQ_DRT_GROUPES", "group rights", "ID_GROUP N10*! ID_ELEMENT N10*!"),
]

# The program version at 2 is the fixture's own.
ROWS = [
    "INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES "
    "(2, 'PLM', 'Dremont', '', '01.05.00', '02')",
    "INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE) VALUES "
    "(1, 2, 'Fiche - Supprimer historique', '1', '0370')",
    "INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE) VALUES "
    "(2, 2, 'Fiche - Annuler clôture', '1', '0380')",
    "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES "
    "(1, 'Monsieur', 'CIV', 1)",
    "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES "
    "(2, 'Madame', 'CIV', 1)",
    "INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES "
    "(3, 'Voirie', 'SRV', 1)",
    "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (1, 'Martin', 1)",
    "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (2, 'Durand', 2)",
    "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_CLOT, FICH_SERV_DEST, PRISE_CHARG) "
    "VALUES (1, 'Lampadaire', 20240105, 12, 1)",
    "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_CLOT, FICH_SERV_DEST, PRISE_CHARG) "
    "VALUES (2, 'Trottoir', NULL, 7, 2)",
    "INSERT INTO PLM_FICHE (ID_FICHE, OBJET_FICHE, FICH_CLOT, FICH_SERV_DEST, PRISE_CHARG) "
    "VALUES (3, 'Bruit', NULL, NULL, 0)",
    "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES "
    "(1, 1, '20240103093015')",
]

if __name__ == "__main__":
    title = "The citizen-requests database at version 2"
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "plm_base_sqlite.sql"), False, title, TABLES, ROWS)
    write(os.path.join(here, "plm_base_postgres.sql"), True, title, TABLES, ROWS)
