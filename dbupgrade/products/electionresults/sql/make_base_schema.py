#!/usr/bin/env python3
"""Writes the election-results database at version 3 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites res_base_sqlite.sql and
res_base_postgres.sql). Column codes as in the forms' script: I integer, N<n> numeric(n),
C<n> char(n), V<n> varchar(n), B binary; "!" not null; "*" columns make the primary key.
The products and rights are in the shared layout; the older APPLI and ELEMENTS tables are absent,
as on a site whose older rights layout was removed.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "forms", "sql"))
from make_base_schema import column_type  # noqa: E402

TABLES = [
    ("RES_SCRUTIN", "ballots: community seats (4), blank votes (5)", "ID_SC N3*!"),
    ("RES_CANTONS", "cantons: their constituency (4), subdivision code (4)",
     "CL_C N3*! CR_CODE N2"),
    ("RES_CIRCONSCRIPTIONS", "constituencies: subdivision code (4)", "CR_CODE N2*!"),
    ("RES_BUREAUX", "polling stations: positions and constituency (4), positions as text (5)",
     "CL_B N3*! CL_C N3"),
    ("RES_LISTE", "candidate lists: the party of a list name (4), photos (4)",
     "CL_LS N6*! CL_POL N4 NM_LS V150"),
    ("RES_DETAIL_LISTE", "lists of a ballot: moved to SCRUT_LIST and keyed (4), result key (5)",
     "ID_DL N6*! ID_SC N3 ID_RES N4 NM_DL V150 CD_DL V20 NM_SUP_DL V150 LISTE_DL N1 COULEUR_DL N10"),
    ("CALC_DETAIL_LISTE", "list computations: list key (4), result key (5)",
     "ID_SC N3 ID_RES N4 NM_CDL V150 CD_CDL V20 NM_SUP_CDL V150 LISTE_CDL N1 COULEUR_CDL N10"),
    ("CALC_REPART", "seat distributions: list key and community seats (4)",
     "ID_SC N3 CD_REP V20"),
    ("CALC_PAR_BV", "station computations: subdivisions (4), blank votes and result key (5)",
     "ID_RES N4"),
    ("CALC_PAR_BV_CUM", "cumulated computations: blank votes and result key (5)", "ID_RES N4"),
    ("RES_PAR_BV", "results per station: positions and subdivisions (4), blank votes, result "
     "key, positions as text (5)", "ID_RES N4 CL_B N3"),
    ("RES_IMPAUTO", "automatic printing: result key (5)", "ID_RES N4"),
    ("RES_DETAIL_CANDIDAT", "candidates: renamed SCRUT_CANDIDAT and keyed again (4)",
     "ID_DC N6! ID_SC N3! ID_DL N6"),
    ("RES_CANDIDAT", "candidates of the product: community position and photos (4)", "CL_D N6*!"),
    ("RES_POL", "parties: copied per ballot, image as binary, photos (4)",
     "CL_POL N4*! CL_TP N3 CODE_POL V20 NM_POL V150 IMAGE_POL B"),
    ("RES_TENDPOL", "tendencies: copied per ballot, colour and rank (4)",
     "CL_TP N3*! CODE_TP V20 NM_TP V150"),
    ("RES_PARAM", "parameters: server (4), the product's copy of its version (4, 5, 6)",
     "VERSIONBD V2"),
    ("RES_ETATS", "report definitions: seat editions (4), lists and counting sheet (6)",
     "NUM_ED N10*! FAMILLE V30 CODE V50 NM_ED V255 NM_ETAT V255 NM_IMP V255 BAC V255 NB_ED I "
     "LOGO_ED C1 UTILISE C1 TYPE_ED C1 TYPE V20 MODIF C1"),
    ("VQ_APPLI", "products: versions", "ID_APPLI N10*! CODE V30 NOM V80 PROG V20 VERSION_PRG V8 "
     "VERSION_BD V2"),
    ("VQ_ELEMENTS", "rights: the closing and export right (4)",
     "ID_ELEMENT N10*! ID_APPLI N10! NOM V80 TYPE C2 CODE V30 FONCTION V250"),
    ("VQ_GROUPES", "groups: the administrators' group", "ID_GROUP N10*! NOM V80 CODE V30"),
    ("VQ_DRT_GROUPES", "group rights: the closing right granted (4)",
     "ID_GROUP N10*! ID_ELEMENT N10*!"),
]

# The candidates' key and index under the names the step drops.
KEYS = {"RES_DETAIL_CANDIDAT": "PK_DETAIL_CANDIDAT (ID_DC)"}
INDEXES = ["CREATE INDEX IDX_RES_DETAIL_CANDIDAT ON RES_DETAIL_CANDIDAT (ID_DL)"]

# The program version at 3 is the fixture's own; only the database version is the product's.
ROWS = [
    "INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES "
    "(1, 'GDA', 'Gestion des droits', '', '02.04.00', '08')",
    "INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES "
    "(7, 'RES', 'Belvoran', '', '01.30.03', '03')",
    "INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (1, 'Administrateurs', 'RES_ADMIN')",
    "INSERT INTO RES_PARAM (VERSIONBD) VALUES ('03')",
]


def write(path, postgres, title):
    out = [f"-- {title} ({'PostgreSQL' if postgres else 'SQLite'}), written by make_base_schema.py.",
           "-- Each table names the versions whose steps read or change it.", ""]
    for name, readers, layout in TABLES:
        words = layout.split()
        cols, key = [], []
        for col, code in zip(words[0::2], words[1::2]):
            if "*" in code:
                key.append(col)
            base = code.replace("!", "").replace("*", "")
            cols.append(f"    {col} {column_type(base, postgres)}{' NOT NULL' if '!' in code else ''}")
        if name in KEYS:
            cols.append(f"    CONSTRAINT {KEYS[name].split()[0]} PRIMARY KEY "
                        f"{' '.join(KEYS[name].split()[1:])}")
        elif key:
            cols.append(f"    CONSTRAINT PK_{name} PRIMARY KEY ({', '.join(key)})")
        out.append(f"-- {name}: {readers}")
        out.append(f"CREATE TABLE {name} (\n" + ",\n".join(cols) + "\n);")
    out.extend(i + ";" for i in INDEXES)
    out.append("")
    out.append("-- The product's rows: products, the administrators' group, parameters.")
    out.extend(r + ";" for r in ROWS)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    title = "The election-results database at version 3"
    write(os.path.join(here, "res_base_sqlite.sql"), False, title)
    write(os.path.join(here, "res_base_postgres.sql"), True, title)
