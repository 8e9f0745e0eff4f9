#!/usr/bin/env python3
"""Writes the police database at version 44 for SQLite and PostgreSQL from one table list.

Run from this folder: python3 make_base_schema.py (rewrites gpm_base_sqlite.sql and
gpm_base_postgres.sql). Column codes: I integer, N<n> numeric(n), D numeric(10,2), C<n> char(n),
V<n> varchar(n), T long text, B binary; "!" not null; a "*" column is the primary key. Texts that
a later version makes variable-length are fixed-length here, as the sites hold them. A key that a
step's foreign key refers to is N10, the type the steps give the columns referring to it (PostgreSQL
refuses a numeric column referring to an integer one).
"""

TABLES = [
    # (name, readers, columns)
    ("GPM_PERS", "staff: person keys (45, 46), pass and mission keys (49), agent matching (53)",
     "ID_PERS N10*! MATRICULE N10 NOM V50 PRENOM V50 RADIO C30 MAT_GAIA C30 ASVP C1 DT_OBT_PORT_P C8 "
     "DT_DEB_P C8 DT_FIN_P C8 ADR_CP_P C10 DT_NAIS_P C8"),
    ("GPM_ABS", "absences: person key (45), texts (53)",
     "ID_ABS I*! MATRICULE N10 DT_DEB C8 DT_FIN C8 HR_DEB C4 HR_FIN C4"),
    ("GPM_AFFAIRE", "case files: person keys and list (45), texts (53)",
     "NUM_AF N10*! MATR_OUV_AF N10 MATR_CLOT_AF N10 LST_MATR_AF V255 DT_OUV_AF C8 HR_OUV_AF C4 "
     "DT_CLOT_AF C8 HR_CLOT_AF C4 DT_LIM_AF C8 DT_CONTACT_AF C8 DT_REP_AF C8"),
    ("GPM_CALICOT", "banners: person key (45)", "ID_CAL I*! MATRICULE N10 LIB_CAL V100"),
    ("GPM_CARNET", "ticket books: person key (45), use count (46), texts (53)",
     "ID_CARNET I*! MATRICULE N10 NB_UTILIS I DT_ATTR C8 DT_RETOUR C8 DT_ENTREE C8 COULEUR C30 "
     "RET_MAN C1 DT_RET_MAN C8"),
    ("GPM_CONVOC", "summons: person key (45), columns (46), texts (53)",
     "ID_CONVOC C10*! AGENT N10 SEXE C30 CP C10 DATE_ENV C8 DATE_PRES C8 CLOTURE C1 CLE_DOC C30"),
    ("GPM_DOTATION", "equipment allocations: person key (45)",
     "ID_DOT I*! MATRICULE_DOT N10 ID_EQT N10"),
    ("GPM_FOURANIMAL", "animal pound: person keys (45), null changes (46), receipt (49), texts (53)",
     "ID_FA I*! MATR_ENREG N10 MATR_DEPOT N10 MATR_CAPT N10 MATR_SORTIE N10 DT_CAPTURE C8! "
     "LIEU_CAPTURE V254! DT_ENTREE C8 HR_ENTREE C4 HR_CAPTURE C4 DT_SORTIE C8 HR_SORTIE C4 "
     "DT_TIT_RECETTE C8"),
    ("GPM_FOURAUTO", "vehicle pound: person keys and kinds (45), sizes (48), expertise (49), texts (53)",
     "NUM_FOURAUTO N10*! ENREG_MAT N10 VERB_MAT N10 INTER_MAT N10 VERB2_MAT N10 GENRE C2 OBJ V255 "
     "NUM_SERIE V30 IMMAT V20 DT_FOUR C8 HR_FOUR C4 DT_DECISION C8 DT_MISE_SERV C8 DT_CT C8 DTVOL C8 "
     "CP_COM C5 HR_DEM_FVV C4 HR_REP_FVV C4 HR_DEM_OPJ C4 HR_REP_OPJ C4 DT_INCENDIE C8 DT_IDENT C8 "
     "DT_REC_NONGAGE C8 DT_DEM_DESTR C8 DT_ECH_ASSUR C8 DT_DEL_CG C8 DT_1CIRCU C8"),
    ("GPM_FOURCOMPL", "pound follow-ups: person key (45), texts (53)",
     "ID_FC I*! SUIVI_MAT N10 DT_SUITE C8 HR_SUITE C4"),
    ("GPM_FOURPERS", "pound persons: sizes (48), registered letters (49), texts (53)",
     "ID_FP I*! ID_FV I NOM_FP V100 TEL_PERS V30 NUMPERMIS V30 CP C10 DT_PERMIS C8 DT_NAIS C8 "
     "DT_NAIS_T C8 DT_ENVOI C8 DT_RET_RECOMM C8"),
    ("GPM_TA", "fine stamps: person keys (45), tariff types (49), texts (53)",
     "ID_PK_TA N10*! AGENT N10 REDACTEUR N10 CAS I PRIX_E_TA D CTARIF_TA I HR_ENVOI C4 DT_REGUL C8 "
     "NUM_RUE C10 DT_INF C8 HR_INF C4 INSEE_INF C8 RUE_GAIA C30 CP_INF C10 PAYS C10 NUM_IMMAT C30 "
     "DEP_IMMAT C50 MARQ_VEH C30 GENR_VEH C2 DT_ENVOI C8 ANNULER C1 COULEUR_TA C30 DT_REQEXON C8 "
     "DTNAIS_TXT_C C8 DT_SAISIE C8 HR_SAISIE C4"),
    ("GPM_TAPAIEMENT", "fine-stamp payments: person key (45), balance links (49), texts (53)",
     "ID_TAP I*! ID_TA I MATRICULE N10 MOYEN_PAIEMENT I NUM_BORDEREAU_B I SERV_VERB V100 "
     "NUM_BORDEREAU N10 MONTANT D DT_SAISIE C8 DT_PAIEMENT C8 DT_ENVOICHQ C8"),
    ("GPM_TROUVE", "found objects: person keys (45), texts (53)",
     "ID_TR N10*! MATR_DECL_TR N10 MATR_REST_TR N10 LIB_TR V255 DT_DECL_TR C8 HR_DECL_TR C4 "
     "CP_P_TR C10 HR_REST_TR C4 MODE_REST_TR C30 DT_COURRIER_TR C8 DT_DEC_TR C8 HR_DEC_TR C4 "
     "DT_PER_TR C8 HR_PER_TR C4 DEP_DELIVR_TR C10"),
    ("GPM_TROUVE_BORD", "found-object transfer slips: person key (45)",
     "ID_TRB I*! MATR_AGTRANSF_TRB N10"),
    ("GPM_MAINC", "logbook: person key and involved list (45, 46), links and cancellation (49), "
     "vehicle copy (51), texts (53)",
     "ID_PK_MC N10*! AGENT N10 IMPLIQUE V255 M_DATE C10 HR_VAL C4 HEURE C5 ID_BS C30 MARQUE C50 "
     "MODELE V50 NUM_IMMAT V20 MAINLEVEE C10 DT_VAL C8 TYPE_FAIT_MC C1 AUT_MAJ_MC C1 OBSERV T"),
    ("GPM_MAINC_OBS", "logbook observations: person key (45), texts (53)",
     "ID_OBS I*! ID_PK_MC I MATR_OBS N10 DT_OBS C8 HR_OBS C4 OBS T"),
    ("GPM_HORO_SAISIE", "parking-meter readings: person key (45), texts (53)",
     "ID_HRS I*! AGENT_HRS N10 DT_COL_HRS C8 HR_COL_HRS C4 MONTANT_HRS D"),
    ("GPM_EQUIPEMENT", "equipment: cost and renewal (45)",
     "ID_EQT N10*! LIB_EQT V100 ID_FAMILLE_EQT I"),
    ("GPM_EQT_GROUPE", "equipment groups: shared routines (51, 53)",
     "ID_GROUPE_GEQT I*! LIB_GROUPE_GEQT V100"),
    ("GPM_EQT_FAMILLE", "equipment types: shared routines (51, 53)",
     "ID_FAMILLE_FEQT I*! ID_GROUPE_FEQT I LIB_FAMILLE_FEQT V100"),
    ("GPM_INFOGENE", "general information: section REUTIL_MATR (45), impound documents (47), "
     "markers NATINF_STAT and EXCEPT_UDATE (49), texts (53)",
     "RUBRIQUE C50 ANNEE C10 DER_ENREG V255 TYPE V50 NUMERO I IMG B"),
    ("GPM_LIB", "labels: every step from 46 through the shared routines",
     "ID_LIB N10*! TYPE_LIB V20 CODE_LIB V50 LIB V255 POS_LIB I SYS_LIB I COULEUR_LIB I COMPL_LIB V255"),
    ("GPM_CODE", "codes: activation flag (46)", "ID_CODE I*! TYPE_CODE V30 CODE V30 LIB V255"),
    ("GPM_TYPE_DEM", "request kinds: activation flag (46)", "ID_TD I*! LIB_TD V255"),
    ("GPM_PVMODELE", "report models: activation and family (46), texts (53)",
     "ID_PVM I*! LIB_PVM V255 TAIL_POLDEST C2 TAIL_POLDET C2"),
    ("GPM_PV", "reports: family (46), writer and closing (49), vehicle copy (51), texts (53)",
     "ID_PK_PV N10*! NUM_PV V30 DATE_PV C8 HEURE_PV C4 C_CODEP C10 C_DTNAISS C8 C_PAYSIMMAT C10 "
     "DT_DEL_CG C8 DT_1CIRCU C8 DT_ECH_ASSUR C8 V_GENRE C10 CAT_PC C10 C_MARQUE V50 C_MODELE V50 "
     "C_IMMAT V20 TYPE_CG V20 ORG_DEL_CG V100 ORG_ASSUR V100 NUM_ASSUR V50"),
    ("GPM_DOC", "documents: model, subject and signatory (46), texts (53)",
     "ID_DOC I*! TYPE_DOC C30 CLE_DOC C30 NOM_DOC V255"),
    ("GPM_PHOTO", "photos: file data (46)", "ID_PHOTO I*! CLE_PHOTO V30 IMG B"),
    ("GPM_VACATION", "funeral duties: details (46)", "ID_VAC I*! DATE_VAC C8 LIB_VAC V255"),
    ("GPM_TIERS", "third parties: department sizes (46), mobile and mail (49), texts (53)",
     "ID_T I*! NOM_T V100 DEPNAIS_T C2 DEP_PC_T C2 OBS_T T DTNAIS_T C8 CP_T C10 TYPE_ENR C30 "
     "NUMTEL_T C30 DTNAIS_TXT_T C8"),
    ("GPM_BS", "service bulletins: character LOBs and continuation merges (48), texts (53)",
     "ID_BS C30*! DATE_BS C10 PERIODE C30 DEMI_J C2 NATURE_SERV C250 EFF_PM C30 EFF_AUTRE C30 "
     "AUTO C30 MOTO C30 AUTRE1 C30 AUTRE2 C30 TPSGL_SERV C30 KILOMETRES C30 MARCHE C30 "
     "TPSGL_MARCHE C30 TPS_CHIEN C30 HE_DEB C4 HE_FIN C4 HE_DEB2 C4 HE_FIN2 C4 AUTRE3 C30 "
     "AUTRE4 C30 ORDRES_SPE V255 ORDRES_SPE_2 V255 CPTE_RENDU V255 CPTE_RENDU_2 V255 DIVERS1 V255 "
     "DIVERS2 V255 DIVERS3 V255"),
    ("GPM_MISSION", "missions: description LOB (48), case number (49), texts (53)",
     "CD_M N10*! DES_M V255 DTDEB_M C8 DTFIN_M C8 HRDEB_M C4 HRFIN_M C4 DUREE_M C5 CP_I C6 DTSUIVI C8"),
    ("GPM_HISTOBALANCE", "balance history: debit columns (48), balance links (49), texts (53)",
     "ID_HB I*! PERIODE_HB C6 SERV_HB V100 MOYEN_PAIEMENT I CUMUL_PREC D MT_MOIS D CUMUL D "
     "DTENR_HB C8 HRENR_HB C4"),
    ("GPM_BORD_VERS", "remittance dockets: balance link (49), texts (53)",
     "ID_BV I*! NUM_BORD_VERS N10 SERV_VERS V100 DT_BORD_VERS C8 HR_BORD_VERS C4"),
    ("GPM_HISTOCHQ", "cheque history: balance link (49), texts (53)",
     "ID_HC I*! NUM_BORDEREAU N10 SERVICE V100 DATE_BORDEREAU C8 HEURE_BORDEREAU C4"),
    ("GPM_NATINF", "offence natures: case column (49), themes (53)",
     "NATINF N10*! LIBELLE V255 ART_CR V255 REPRIM V255 NI N2 POINTS N2 DT_DEB C8 DT_FIN C8"),
    ("GPM_TRANQUIL", "holiday-watch operations: writer (49), passes table key (49), texts (53)",
     "ID_TRANQUIL C10*! DATE_OTV C10 DATE_DEB C10 DATE_FIN C10 NOM_OTV V100"),
    ("GPM_ANIMAL", "animals: passport number (49), texts (53)",
     "ID_ANIMAL I*! ID_FA I NOM_ANIMAL V50 DT_NAISS C8"),
    ("GPM_ADR", "address book: found-object additions (52), texts (53)",
     "NUM_A N10*! NOM_A V100 FAM_A C6 ADR_CP_A C10"),
    ("GPM_ARRETE", "municipal orders: texts (53)",
     "ID_ARR N10*! NUM_ARR V30 DATEENREG_ARR C8 DATE_ARR C8 ANNEE_ARR C4 DATEDBT_ARR C8 DATEFIN_ARR C8"),
    ("GPM_ZONEARRETE", "order zones: texts (53)",
     "ID_ZARR I*! ID_ARR N10 TYPE_ZONE C1 PARITE_RUE C1"),
    ("GPM_RUE", "streets: kinds of way (53), name sizes (54)",
     "CD_U I*! NM_U V100 NMAGIA_U V50 CP_U C10 TAILLE_U C1"),
    ("GPM_DEPART", "departments of the product: view DEPART (53), texts (53)",
     "CD_INS_P C3*! CL_P I ACTUAL C1 NM_P C250 NM_P_MIN C250 ART_P C10 CHA_P C10"),
    ("GPM_DETAIL", "bulletin details: texts (53)", "ID_DETAIL C30*! TEMP C30 ID_BS C30"),
    ("GPM_EQUIPE", "bulletin teams: texts (53)",
     "ID_EQUIPE I*! HR_PAUSE C4 ID_BS C30 ID_PERS C100 PRESENT C1 RADIO C30 HO_DEB C4 HO_FIN C4 "
     "HO_DEB2 C4 HO_FIN2 C4"),
    ("GPM_HISTOGAIA", "second export history: texts (53), export history (54)",
     "ID_HG I*! DATE_TRT C10 HEURE_TRT C4 NB_ENR I"),
    ("GPM_HISTOOMP", "first export history: export history (54)",
     "ID_HO I*! DATE_TRT C8 HEURE_TRT C4 NB_ENR I"),
    ("GPM_HISTOIMP", "print history: texts (53)", "ID_HI I*! DATE_IMP C8 HEURE_IMP C4"),
    ("GPM_HORAIRE", "timetables: texts (53)", "ID_HOR I*! HE_DEB2 C8 HE_FIN2 C4"),
    ("GPM_HORO", "parking meters: texts (53)",
     "ID_HR I*! DT_CREATION_HR C8 DT_MISE_SERV_HR C8 DUREE_OFF_HR C10"),
    ("GPM_HORO_EX", "parking-meter exceptions: texts (53)", "ID_HRE I*! DT_DEB_HRE C8 TYPE_HRE C1"),
    ("GPM_PROC", "procedures: texts (53)",
     "ID_PROC C30*! DATE_PV C10 DATE_ENV C10 CODE2 C30 VE_IMMAT C30 VE_MARQUE C30 VE_TYPE C30 "
     "PV_TYPERAPP C10 PV_NUMTA C30 PV_REGUL C30 PV_NUMGEND C30 ID_BS C30"),
    ("GPM_REQFOUR", "pound requisitions: texts (53)",
     "ID_REQ I*! DT_REQ C8 DT_ENVOI_VETO C8 DT_RECEPT_CERTIF C8 DT_CERTIF C8 DT_ENVOI_TRIB C8 "
     "DT_DECISION C8"),
    ("GPM_VEHICULE", "vehicles: texts (53)", "ID_VEH I*! MARQUE C30 MODELE C30"),
    ("GPM_MODELEMIS", "mission models: section type (53)", "ID_MM I*! LIB_MM V255 SEC_MOD N5"),
    ("GPM_PARAM", "sites of the product: map columns (50), site defaults (52), texts (53), "
     "moved to the shared sites (53)",
     "ID_COM_PA N10*! NM_COM_PA V100 NM_V_PA V45 CP_COM_PA V10 CD_COM_PA V5 CD_DEP_PA C2 NM_D_PA V30 "
     "NM1_MAI_PA V45 NM2_MAI_PA V45 SEXE_MAI I TEL_PA V20 FAX_PA V20 MAIL_PA V100 TXT_BAS_PA V250 "
     "TXT_HOR_PA V250 LOGO_PA V150 LOGO_LIG1 I LOGO_COL1 I LOGO_LIG2 I LOGO_COL2 I VERSIONBD C2"),
    ("JOURNAL", "activity journal: type and owner columns, section LOB (52), moved to the shared journal (53)",
     "ID_JRN I*! DT_JRN C8 HR_JRN C4 N_UT V20 RUBRIQUE V255 APPLI V10 UTILISATEUR V30 POSTE V30 "
     "DATES V8 HEURES V6 ACTION V30 LIBAVANT V255 LIBAPRES V255 DOSSIER V30"),
    ("MJ_NOM", "scheduling agents: agent matching (53)", "ID_N N10*! ID_GN I LIB_N V100 DTDEB_N C8"),
    ("MJ_GRP_NOM", "scheduling agent groups: service labels (53)", "ID_GN I*! LIB_GN V100"),
    ("MJ_TYPE_GRP", "scheduling type groups: absence labels (53)",
     "ID_GT I*! LIB_GT V100 COUL_GT I"),
    ("MJ_TYPE", "scheduling task types: absence labels (53)",
     "ID_T I*! ID_GT I MNEMO_T V10 LIB_T V100 COUL_T I ABS_T I"),
    ("MJ_DETAIL", "scheduling tasks: agent and type keys, texts (53)",
     "ID_D I*! ID_N N10 ID_T N10 DTDEB_D C8 HRDEB_D C4 DTFIN_D C8 HRFIN_D C4"),
    ("MJ_FILTRE", "scheduling filters: lists rewritten (53)", "ID_F I*! TYPE_F V255 PERS_F V255"),
    ("MJ_CONGE_SCOL", "school holidays: texts (53)",
     "ID_CS I*! ANNEE_CS C15 DTDEB_CS C8 DTFIN_CS C8"),
    ("PAYS", "countries: texts (53)", "CD_PAYS C5*! NM_PAYS V100 ACTUAL C1"),
    ("VILLES", "towns: texts (53), department key (53), new communes (54)",
     "ID_V N10*! CODE_INSEE C5 NM_V C100 NM_V_MIN C100 CODE_DEP C10 CODE_PTT C10 ART_V C10 CHA_V C10 "
     "ACTUAL C1 CL_P I CL_V I CD_INS_V I"),
    ("DEPART", "departments as the suite reads them: replaced by a view (53)",
     "CD_INS_P C3*! NM_P V250 CL_P I NM_P_MIN V250"),
    ("QUARTIER", "districts: map column (50)", "ID_Q I*! NM_Q V100"),
    ("SECTION", "land sections: map column (50)", "ID_S I*! NM_S V100"),
    # The older rights layout, the product at 44 and the products the clean-up of 47 names.
    ("APPLI", "products: versions of every updater, display names (47)",
     "APPLI_AP V50*! DESAPPLI_AP V255 NOM_EXE V255 CLE_AP V50 VERSION_PRG V10 VERSION_BD V10"),
    ("ELEMENTS", "rights: declarations and descriptions (46, 47, 48, 49)",
     "APPLI_NI V20*! DES_NI V100"),
    ("GROUPES", "grants (46, 47, 48, 49)", "GR_GR V20! EL_GR V20!"),
    ("UTILIS", "users: desk profile column (47)",
     "N_UT V20*! NOM_UT V80 GR_UT V20 NM_UT V80 PASSW_UT V50 DR_UT V255"),
]

ROWS = [
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) "
    "VALUES ('GPM', 'Police municipale', '04.06.00', '44')",
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('CFG', 'Configuration')",
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('MJ', 'Planning')",
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) "
    "VALUES ('GDA', 'Gestion des droits', '02.00.00', '04')",
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('REQ', 'Requêteur')",
    "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('GA', 'Gestion des applications')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, GR_UT, DR_UT) VALUES ('ADMIN', 'Administrateur', "
    "'GPM_ADMIN', 'GPM=GPM_ADMIN')",
    "INSERT INTO GPM_INFOGENE (RUBRIQUE, DER_ENREG) VALUES ('NATINF_STAT', '')",
    "INSERT INTO GPM_INFOGENE (RUBRIQUE, DER_ENREG) VALUES ('EXCEPT_UDATE', '0')",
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


def write(path, postgres):
    out = ["-- The police database at version 44 (%s), written by make_base_schema.py."
           % ("PostgreSQL" if postgres else "SQLite"),
           "-- Each table names the versions whose steps read or change it.", ""]
    for name, readers, spec in TABLES:
        words = spec.split()
        cols, key = [], None
        for name_, code in zip(words[0::2], words[1::2]):
            not_null = "!" in code
            if "*" in code:
                key = name_
            base = code.replace("!", "").replace("*", "")
            cols.append(f"    {name_} {column_type(base, postgres)}{' NOT NULL' if not_null else ''}")
        if key:
            cols.append(f"    CONSTRAINT PK_{name} PRIMARY KEY ({key})")
        out.append(f"-- {name}: {readers}")
        out.append(f"CREATE TABLE {name} (\n" + ",\n".join(cols) + "\n);")
    out.append("")
    out.append("-- The product at 44, the access-rights product and the older products the clean-up of 47 names.")
    out.extend(r + ";" for r in ROWS)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    write("gpm_base_sqlite.sql", False)
    write("gpm_base_postgres.sql", True)
