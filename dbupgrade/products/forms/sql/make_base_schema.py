#!/usr/bin/env python3
"""Writes the administrative-forms database at version 25 for SQLite and PostgreSQL.

Run from this folder: python3 make_base_schema.py (rewrites fo_base_sqlite.sql and
fo_base_postgres.sql). Column codes: I integer, N<n> numeric(n), D numeric(10,2), C<n> char(n),
V<n> varchar(n), T long text, B binary; "!" not null; "*" columns make the primary key.
"""

TABLES = [
    ("FO_DEMANDE", "requests: nationality texts and notices (26), second address and note (27), "
     "number (28), country (33)",
     "NUM_DEM N10*! TYPE_DEM V10 NOM_DEM V80 PRENOM_DEM V80 DT_DEM C8 NATION_DEM V100 AVIS_DEM I"),
    ("FO_DIV", "parameters and choice texts: nationality choices (26), openings parameter (29)",
     "TYPE V30! CODE V30! VALEUR V255"),
    ("FO_LIB", "labels: openings and signatories (29), welcome statuses (32)",
     "ID_LIB N10*! TYPE_LIB V30 INTITULE V255 CODE_LIB V30 LIB V255"),
    ("FO_ETATS", "report definitions: every step's reports, renamed and removed ones (33)",
     "NUM_ED N10*! FAMILLE V30 CODE V50 NM_ED V255 NM_ETAT V255 NM_IMP V255 BAC V255 NB_ED I "
     "LOGO_ED C1 UTILISE C1 TYPE_ED C1 TYPE V20 MODIF C1"),
    ("FO_DEBIT_PERM", "permanent drinking licences: observations (26), note (27), owner (30), "
     "contacts (34), late closing (36)",
     "NUM_DEBIT N10*! NOM_DEBIT V80 CATEG_DEBIT I"),
    ("FO_DEBIT_TEMP", "temporary drinking licences: observations (26), note (27)",
     "NUM_DEBIT_T N10*! NOM_DEBIT_T V80"),
    ("FO_MESSAGE", "text messages: reception date and site (26)",
     "ID_MESSAGE N10*! TEXTE_MESSAGE V255"),
    ("DEPART", "departments: INSEE code widened (26)",
     "CD_DEP V3*! LIB_DEP V80 CD_INS_P C2"),
    ("FO_PIECES_DEM", "documents of a request: attached files (27)",
     "NUM_PIECE N10*! NUM_DEM N10 LIB_P V255"),
    ("FO_SITE", "sites: opening hours (28)", "NUM_SITE N10*! NOM_SITE V80"),
    ("FO_COMPL", "request complements: stamps (28), signatory (29), welcome status (32)",
     "NUM_DEM N10*! TIMBRE_PAS I STATUT_PHU N5"),
    ("FO_ADR", "addresses: e-mail and business (29), exceptional openings' key (29)",
     "NUM_A N10*! ADR_A V255"),
    ("FO_PERS_SUP", "other persons: fax and e-mail (29), business (30)",
     "NUM_SUP N10*! NOM_SUP V80"),
    ("FO_CG", "vehicle registrations: amount (32)", "NUM_CG N10*! NUM_DEM N10"),
    ("APPLI", "products: versions, next-version columns (28)",
     "APPLI_AP V50*! DESAPPLI_AP V255 NOM_EXE V255 CLE_AP V50 VERSION_PRG V10 VERSION_BD V10"),
    ("ELEMENTS", "rights: every step's rights, widened (29), background right removed (30)",
     "APPLI_NI V20*! DES_NI V100 DESC_NI V255"),
    ("GROUPES", "group rights: grants to CNI_ADMIN, widened (29)", "GR_GR V20! EL_GR V20!"),
    ("UTILIS", "users: desk profile (30)",
     "N_UT V20*! NOM_UT V80 GR_UT V20 NM_UT V80 PASSW_UT V50 DR_UT V255"),
]

ROWS = [
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
    "('CNI', 'Zororedizu Rudozozevazezed', '04.08.00', '25')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CNI_0100', 'CNI - Général')",
    "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CNI_0403', 'DIVERS - Image de fond')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN', 'CNI_0100')",
    "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN', 'CNI_0403')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('ADMIN', 'Administrateur', 'CNI=ADMIN')",
]


def column_type(code, postgres):
    kind, size = code[0], code[1:]
    if kind == "I":
        return "INTEGER"
    if kind == "N":
        return f"NUMERIC({size})"
    if kind == "D":
        return "NUMERIC(10,2)"
    if kind == "C":
        return f"CHAR({size})"
    if kind == "V":
        return f"VARCHAR({size})"
    if kind == "T":
        return "TEXT"
    if kind == "B":
        return "BYTEA" if postgres else "BLOB"
    raise ValueError(code)


def write(path, postgres, title, tables, rows):
    out = [f"-- {title} ({'PostgreSQL' if postgres else 'SQLite'}), written by make_base_schema.py.",
           "-- Each table names the versions whose steps read or change it.", ""]
    for name, readers, layout in tables:
        words = layout.split()
        cols, key = [], []
        for name_, code in zip(words[0::2], words[1::2]):
            if "*" in code:
                key.append(name_)
            base = code.replace("!", "").replace("*", "")
            cols.append(f"    {name_} {column_type(base, postgres)}{' NOT NULL' if '!' in code else ''}")
        if key:
            cols.append(f"    CONSTRAINT PK_{name} PRIMARY KEY ({', '.join(key)})")
        out.append(f"-- {name}: {readers}")
        out.append(f"CREATE TABLE {name} (\n" + ",\n".join(cols) + "\n);")
    out.append("")
    out.append("-- The product's rows: application, rights, groups and users.")
    out.extend(r + ";" for r in rows)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    title = "The administrative-forms database at version 25"
    write("fo_base_sqlite.sql", False, title, TABLES, ROWS)
    write("fo_base_postgres.sql", True, title, TABLES, ROWS)
