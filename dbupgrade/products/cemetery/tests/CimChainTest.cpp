// The base schema brought step by step from version 20 to 33, each step checked on the output
// of the one before, on SQLite and on PostgreSQL.
#include "CimFixture.h"

#include <QFile>
#include <QRegularExpression>

using namespace dbupgrade;

namespace {

const char* site = R"(INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CIM_0412', 'Ancien 1');
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CIM_0306', 'Emplacements - Verrouiller');
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CIM_0307', 'Emplacements - Dévérouiller');
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CIM_ADMIN', 'CIM_0307');
INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A) VALUES ('ENTR1', 'ENTR', 'Société X');
INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, NUM_CONC_C, CLE_EMPL, SCHEMA_C, DT_EXP_C, DUREE_C) VALUES (1, 'C', 't1a', 'C1', '1;2', '32', '20000101', 30);
INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, NUM_CONC_C, CLE_EMPL, SCHEMA_C, DT_EXP_C, DUREE_C) VALUES (2, 'T', 't2', 'C2', '3', '1A2', '20140230', 50);
INSERT INTO KM_MVT (CD_M, CD_C, NUMTIT_M) VALUES (1, 1, 'ab');
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (1, 1, 'CIM1', 'A', '1', '1', 1, 'M1', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (2, 1, 'CIM1', 'A', '1', '2', 1, 'M2', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (3, 1, 'CIM1', 'A', '3', '12', 2, 'M3', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (4, 1, 'CIM1', 'B', '1', '1', 0, 'M4', 0, 1);
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, NOM_JF_I, PREN_I, DT_DEM_I, DT_INH_I) VALUES (10, 1, 1, 0, 0, 0, 'C', '1', 0, '23', '1', 'DUPONT', 'MARTIN', 'Anne', '20091220', '20100101');
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I, QUAL_I) VALUES (20, 2, 1, 0, 0, 3, 'P', '1', 0, '23', '1', 'DURAND', 'Paul', '20000101', '20000105', 2);
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I) VALUES (30, 0, 1, 0, 0, 0, 'J', '0', 1, '  ', '4', 'MARTIN', 'Luc', '19900101', '19900105');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_DEM_E, DT_EXH_E, DEB_NOM_E) VALUES (100, 20, 2, 3, '20141201', '20150101', 'DURAND');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_DEM_E, DT_EXH_E) VALUES (101, 20, 2, 3, '20151201', '20160101');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES (200, 30, 0, 1, '20120505');
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E) VALUES (201, 30, 0, 1, '20120505', 'LEROY');
INSERT INTO RG_PAIEMENT (ID_P, REF_P, REF_TYPE_P, MONTANT_P) VALUES (1, 201, 'EXH', 12.5);
INSERT INTO KM_FACT (CD_F, CD_I, DT_ENREG_F, DEB_PREN_F) VALUES (1, 20, '20150601', 'Hélène');
INSERT INTO KM_TRAV (CD_T, CD_I, NATURE_T, DT_DEB_T, CLE_EMPL) VALUES (1, '10;20', 5, '20160601', '3');
INSERT INTO KM_TRAV (CD_T, CD_I, NATURE_T) VALUES (2, '', 0);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Jardin A', 'JS');
INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Ossuaire B', 'OSSUAIRE');
INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('HOIRIE', '1', '');
INSERT INTO KM_CAVPROV (MNEMO_V, CD_CIM_V, NOM_V, SCHEMA_V) VALUES ('A 1', 'CIM1', 'Caveau A', '45');
INSERT INTO KM_TYPECODIF (CODIF_TYP, POS_CODIF, NOM_CODIF, LONG_CODIF, INTITULE_CODIF) VALUES (1, 1, 'Carré', 2, 'Standard');
INSERT INTO KM_TYPECODIF (CODIF_TYP, POS_CODIF, NOM_CODIF, LONG_CODIF, INTITULE_CODIF) VALUES (1, 2, 'Rang', 2, 'Standard');
INSERT INTO KM_TYPECODIF (CODIF_TYP, POS_CODIF, NOM_CODIF, LONG_CODIF, INTITULE_CODIF) VALUES (1, 3, 'Tombe', 3, 'Standard');
INSERT INTO KM_TYPECODIF (CODIF_TYP, POS_CODIF, NOM_CODIF, LONG_CODIF, INTITULE_CODIF) VALUES (3, 1, 'Case', 4, 'Columbarium');
INSERT INTO KM_PROCR (CD_PR, LIB_PR) VALUES (1, 'Reprise 2020');
INSERT INTO KM_REPRISE (CD_R, CD_PR, CD_C, AD_NOM_R, AD_PREN_R, AD_QUAL_R, M_NOM_R, DEST_R) VALUES (1, 1, 1, 'DURAND', 'Marie', 2, 'LEROY', 1);
INSERT INTO KM_PERSSUP (CD_E, CD_C, NOM_E) VALUES (5, 1, 'ANCIEN');
INSERT INTO KM_ETATS (NUM_ED, NM_ED, NM_ETAT, TYPE, CODE) VALUES (1, 'Liste', 'L_CREmpl', 'COURRIER', 'X1');
INSERT INTO KM_DOC_EMPL (CD_D, CLE_EMPL, NOM_D, TYPE_D) VALUES (1, 1, 'a.jpg', 0);
INSERT INTO KM_DOC_EMPL (CD_D, CLE_EMPL, NOM_D, TYPE_D) VALUES (2, 1, 'b.pdf', 1);
INSERT INTO KM_DOC_EMPL (CD_D, CLE_EMPL, NOM_D, TYPE_D) VALUES (3, 1, 'c.doc', 3);
INSERT INTO KM_STATUT (CD_S, LIB_S) VALUES (1, 'Remarquable');
INSERT INTO KM_STATUT_EMPL (CD_S, CLE_EMPL) VALUES (1, 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, CHAP_NCL, MNEMO_NCL, DT_REF_NCL) VALUES (1, 'DROITS', 'BUDGETADD', '20190101');
INSERT INTO KM_NOMENCLATURE (CD_NCL, CHAP_NCL, MNEMO_NCL, DT_REF_NCL) VALUES (2, 'DROITS', 'CONC', '20200101');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (1, '6', 16, 16, 'q16');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (2, '6', 17, 17, 'q17');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (3, '6', 34, 34, 'q34');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (4, '6', 35, 35, 'q35');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (5, '6', 36, 36, 'q36');
INSERT INTO Q_QUESTION (CLE_QUES, TYPE_QUES, NUM_ORDRE_QUES, NUM_QUES, QUEST_QUES) VALUES (40, '0', 8, 8, 'q08');
INSERT INTO Q_EXHUMATION (NUM_ORDRE_EXH, NUM_QUES_EXH, REP_EXH) VALUES (1, 24, 'Incinération');
INSERT INTO RQ_FIC (ID_ENT, TIT_ENT, AUT_ENT, CONCEPTION_ENT) VALUES (1, 'Statistiques concessions 1', 'QUORVEL', 0);
INSERT INTO RQ_FIC (ID_ENT, TIT_ENT, AUT_ENT, CONCEPTION_ENT) VALUES (2, 'Mes requêtes', 'QUORVEL', 0);
INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (1, 1, 'Statistiques concessions 1 (avec cumuls)'))";

// A population of a version-33 site for the person import: a concession handed from A to B to
// C, a kinship text written without its accent, nine texts of one concession, a burial of a
// deleted concession, a work on two of the three locations of its concession, observations,
// notes and an invoice debtor.
const char* persons33 = R"(INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('Commune', 'Ville');
INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('CIM1', 'CIM', 'Cimetière du Nord', 3);
UPDATE KM_ADR SET NUM_A = 7 WHERE MNEMO_A = 'ENTR1';
INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, CLE_EMPL, DT_EXP_C, DUREE_C, DIVERS_C, DECISION_C, DECISION_DANGER_C, INSCR_C) VALUES (10, 'C', 't10', '12;13;14', '20400101', 30, 'divers', 'décision', 'danger', 'Ici repose');
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (12, 1, 'CIM1', 'C', '1', '12', 10, 'M12', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (13, 1, 'CIM1', 'C', '1', '13', 10, 'M13', 0, 0);
INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (14, 1, 'CIM1', 'C', '1', '14', 10, 'M14', 0, 0);
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M, T_DECEDE_M, OBS_M) VALUES (100, 10, 'A', 'ALPHA', 'Anne', 'Fils', 10, 'première attribution');
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M, T_DECEDE_M) VALUES (101, 10, 'L', 'BRAVO', 'Bruno', 'Fils', 0);
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M, T_DECEDE_M, D_NOM_M, D_PREN_M) VALUES (102, 10, 'L', 'CHARLIE', 'Claire', 'mere', 2, 'DELTA', 'Denis');
INSERT INTO KM_COMPL (CD_CPL, CD_C, NOM_CPL, PREN_CPL, LIEN_CPL, DISTING_LIEN_CPL, CD_LIEN_CPL, AFFEC_T_CPL, OBS_TIT_CPL, OBS_INT_CPL, ABANDON_CPL, LISTE_INH_CPL) VALUES (1, 10, 'ECHO', 'Emma', 'Epouse', 'TIT_MVT', 102, 'ayants', 'titre', 'internes', 'abandon', 'liste');
INSERT INTO KM_REPRISE (CD_R, CD_PR, CD_C) VALUES (2, 1, 10);
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, TYPE_CONT_I, NOM_I, PREN_I, DT_INH_I, QUAL_I) VALUES (60, 99, 1, 0, 0, 0, 'C', '1', 0, '1', 'ORPHELIN', 'Oscar', '19990505', 6);
INSERT INTO KM_TRAV (CD_T, CD_C, CLE_EMPL, DT_DEB_T, HR_DEB_T, DEM_NOM_T, DEM_PREN_T) VALUES (5, 10, '12;14', '20150312', '', 'FOXTROT', 'Fanny');
INSERT INTO KM_FACT (CD_F, CD_C, DT_ENREG_F, DEB_NOM_F, DEB_PREN_F) VALUES (2, 10, '20200101', 'GOLF', 'Gilles');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (10, 0, 'obs adm');
INSERT INTO KM_OBS_TECH (CD_I, OBS_TECH) VALUES (10, 'obs tech');
INSERT INTO KM_OBS_ADM (CD_I, NUM_EXH_E, OBS_ADM) VALUES (77, 0, 'sans inhumation');
UPDATE KM_DEFUNT SET NOTES_DEF = 'notes du défunt' WHERE CD_DEF = (SELECT CD_DEF FROM KM_INH WHERE CD_I = 10))";

} // namespace

class CimChain : public CimFixture {
protected:
    quint8 runStep(int version) {
        return maj->RunStep([&]() -> quint8 {
            switch (version) {
            case 21:
                return maj->UpdateToVersion21();
            case 22:
                return maj->UpdateToVersion22();
            case 23:
                return maj->UpdateToVersion23();
            case 24:
                return maj->UpdateToVersion24();
            case 25:
                return maj->UpdateToVersion25();
            case 26:
                return maj->UpdateToVersion26();
            case 27:
                return maj->UpdateToVersion27();
            case 28:
                return maj->UpdateToVersion28();
            case 29:
                return maj->UpdateToVersion29();
            case 30:
                return maj->UpdateToVersion30();
            case 31:
                return maj->UpdateToVersion31();
            case 32:
                return maj->UpdateToVersion32();
            case 33:
                return maj->UpdateToVersion33();
            default:
                return maj->UpdateToVersion34();
            }
        });
    }

    // Runs the step to the version and checks that it was recorded.
    void step(int version) {
        const int before = log.Count();
        const quint8 result = runStep(version);
        QStringList failed;
        for (int i = before; i < log.Count(); ++i)
            if (log.Rows[size_t(i)].Status == 3)
                failed << log.Rows[size_t(i)].Text + " " + log.Rows[size_t(i)].Details.join(" / ");
        ASSERT_NE(result, 2) << "step " << version << ": " << failed.join("\n").toStdString()
                             << "\n"
                             << errors.join("\n").toStdString();
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"),
                  QString::number(version));
        cnx->RefreshTables();
    }

    void chain() {
        exec(site);
        step(21);
        EXPECT_EQ(count("KM_LIBELLES", "TYPE_LIB = 'ENT'"), 4);
        EXPECT_EQ(text("SELECT FAM_A FROM KM_ADR WHERE MNEMO_A = 'ENTR1'"), "ENT04");
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "03.00.00");
        step(22);
        EXPECT_TRUE(hasColumn("KM_PARAM", "RETRO_OPT"));
        step(23);
        EXPECT_FALSE(hasColumn("KM_PARAM", "RETRO_OPT"));
        EXPECT_EQ(count("KM_DIV", "CODE in ('TARIF_ECHEANCE', 'COURRIER_CONTACT')"), 2);
        step(24);
        EXPECT_EQ(text("SELECT NUMTIT_C FROM KM_CO WHERE CD_C = 1"), "T1A");
        EXPECT_EQ(text("SELECT NUMTIT_M FROM KM_MVT WHERE CD_M = 1"), "AB");
        step(25);
        // Duplicate exhumations of burial 30 merged into the smaller number, payment kept.
        EXPECT_EQ(count("KM_EXH", "CD_I = 30"), 1);
        EXPECT_EQ(text("SELECT DEM_NOM_E FROM KM_EXH WHERE NUM_EXH_E = 200"), "LEROY");
        EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 200 AND REF_TYPE_P = 'EXH'"), 1);
        // Burial 20 exhumed twice: burials 31 and 32 follow, the invoice goes to 31.
        EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 20"), 31);
        EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 31"), 32);
        EXPECT_EQ(number("SELECT CD_I FROM KM_EXH WHERE NUM_EXH_E = 101"), 31);
        EXPECT_EQ(text("SELECT PRESENT_I FROM KM_INH WHERE CD_I = 32"), "1");
        EXPECT_EQ(text("SELECT NOM_I FROM KM_INH WHERE CD_I = 32"), "DURAND");
        EXPECT_EQ(number("SELECT CD_I FROM KM_FACT WHERE CD_F = 1"), 31);
        EXPECT_EQ(text("SELECT CD_I FROM KM_TRAV WHERE CD_T = 1"), "10;32");
        step(26);
        EXPECT_EQ(text("SELECT QUEST_QUES FROM Q_QUESTION WHERE CLE_QUES = 4"),
                  "Date de crémation du corps ?");
        EXPECT_EQ(text("SELECT REP_EXH FROM Q_EXHUMATION"), "Crémation");
        step(27);
        EXPECT_EQ(text("SELECT SCHEMA_C FROM KM_CO WHERE CD_C = 2"), "011002");
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0203");
        EXPECT_EQ(count("KM_ETATS", "CODE like 'COURRIERD%'"), 3);
        EXPECT_EQ(count("KM_DOC", "CLE like 'TXTRELDANG%'"), 3);
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'CIM_0412'"), 0);
        EXPECT_EQ(count("GROUPES", "GR_GR = 'CIM_ADMIN' AND EL_GR = 'CIM_1503'"), 1);
        step(28);
        EXPECT_EQ(count("KM_EMPL", "TYPE_SURFACE_EMPL in ('JS', 'OSSUAIRE')"), 2);
        EXPECT_EQ(text("SELECT ID_CARTO_EMPL FROM KM_EMPL WHERE CLE1_EMPL = 'JS'"),
                  QString("CIM1") + QChar(0xA4) + "JS" + QChar(0xA4) + "1" +
                      QString(5, QChar(0xA4)));
        EXPECT_EQ(text("SELECT TYPE_T FROM KM_TRAV WHERE CD_T = 1"), "Réfection de caveau");
        EXPECT_FALSE(hasColumn("KM_TRAV", "NATURE_T"));
        EXPECT_EQ(count("KM_LIBELLES", "TYPE_LIB = 'TYPE_T'"), 9);
        EXPECT_EQ(count("KM_NOMENCLATURE", "MNEMO_NCL = 'BUDGETADD'"), 1);
        EXPECT_EQ(number("SELECT CD_NCL FROM KM_NOMENCLATURE WHERE MNEMO_NCL = 'TAXEMINI'"), 4);
        step(29);
        EXPECT_EQ(text("SELECT SCHEMA_EMPL FROM KM_EMPL WHERE CLE_EMPL = 2"), "2");
        EXPECT_EQ(text("SELECT SCHEMA_EMPL FROM KM_EMPL WHERE CLE_EMPL = 3"), "1,10,2");
        EXPECT_EQ(number("SELECT NB_COL_EMPL FROM KM_EMPL WHERE CLE_EMPL = 3"), 3);
        EXPECT_EQ(number("SELECT CLE_EMPL_I FROM KM_INH WHERE CD_I = 10"), 2);
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0,2");
        EXPECT_EQ(text("SELECT SCHEMA_V FROM KM_CAVPROV"), "4,5");
        EXPECT_FALSE(hasColumn("KM_CO", "SCHEMA_C"));
        EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'CIM_0306'"),
                  "Emplacements - Verrouillage");
        step(30);
        EXPECT_EQ(count("KM_TYPECODIF"), 2);
        EXPECT_EQ(text("SELECT NOM3_CODIF FROM KM_TYPECODIF WHERE CODIF_TYP = 1"), "Tombe");
        EXPECT_FALSE(hasColumn("KM_TYPECODIF", "POS_CODIF"));
        EXPECT_EQ(text("SELECT NOM_ETA FROM RQ_ETA"),
                  "Nb de conc. par période, cimetière et débiteur (avec cumuls)");
        EXPECT_EQ(text("SELECT DEB_PREN_MAJU_F FROM KM_FACT"), "HELENE");
        step(31);
        EXPECT_EQ(count("KM_PERSSUP", "CD_C = 1 AND AYANTDROIT_E = 1"), 1);
        EXPECT_EQ(count("KM_PERSSUP", "CD_C = 1 AND MANDATAIRE_E = 1"), 1);
        EXPECT_FALSE(hasColumn("KM_REPRISE", "AD_NOM_R"));
        EXPECT_EQ(number("SELECT DEST_C FROM KM_CO WHERE CD_C = 1"), 3);
        EXPECT_EQ(text("SELECT MNEMO_V FROM KM_CAVPROV"), "A_1");
        EXPECT_EQ(count("KM_DIV", "CLE_EMPL is not null AND TYPE in ('JS', 'OSSUAIRE')"), 2);
        EXPECT_EQ(count("MENU_ITEMS"), 28);
        EXPECT_EQ(count("KM_DEFUNT"), count("KM_INH"));
        EXPECT_EQ(number("SELECT TYPE_D FROM KM_DOC_EMPL WHERE CD_D = 1"), 1);
        EXPECT_EQ(number("SELECT TYPE_D FROM KM_DOC_EMPL WHERE CD_D = 2"), 0);
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0,3");
        EXPECT_EQ(text("SELECT CODE_LIB FROM KM_LIBELLES WHERE CHAMP1_LIB = 'Officier de culte'"),
                  "ENT05");
        EXPECT_EQ(count("VIEW_CARTO_EMPL"), 4);
        EXPECT_EQ(number("SELECT ETAT FROM VIEW_CARTO_EMPL WHERE ID_EMPL = 1"), 1);
        EXPECT_TRUE(cnx->TableExists("KMB_PROFIL"));
        step(32);
        // Location 3's concession expires on a day that does not exist: no map row, a warning.
        EXPECT_EQ(count("KM_CARTO_EMPL", "CLE_EMPL = 3"), 0);
        EXPECT_EQ(number("SELECT OCCUPATION FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"), 2);
        EXPECT_EQ(number("SELECT ETAT FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"), -1);
        EXPECT_EQ(number("SELECT DATE_ECHEANCE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), 20000101);
        EXPECT_EQ(number("SELECT REMARQUABLE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), 1);
        EXPECT_EQ(text("SELECT NUM_EMPL_LONG FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), "A/1/1");
        EXPECT_EQ(count("KM_CARTO_EMPL", "TYPE_SURFACE_EMPL in (1, 2, 3)"), 3);
        EXPECT_EQ(text("SELECT DEFUNT FROM KM_CARTO_DEFUNT WHERE CD_I = 10"),
                  "DUPONT (MARTIN) Anne");
        EXPECT_FALSE(cnx->TableExists("KM_CARTO"));
        EXPECT_EQ(number("SELECT NUM_QUES FROM Q_QUESTION WHERE CLE_QUES = 5"), 38);
        EXPECT_EQ(count("Q_QUESTION", "CLE_QUES between 41 and 45"), 5);
        EXPECT_EQ(text("SELECT VALEUR FROM KM_DIV WHERE CODE = 'EXCEPT_UDATE'"), "3");
        EXPECT_EQ(text("SELECT PUBLIE_D FROM KM_DOC_EMPL WHERE CD_D = 1"), "1");
        EXPECT_TRUE(cnx->TableExists("VIEW_PJ_EMPL"));
        step(33);
        EXPECT_TRUE(cnx->TableExists("KMB_GESTBORNE"));
        EXPECT_EQ(text("SELECT VALEUR FROM KM_DIV WHERE CODE = 'EXCEPT_UDATE'"), "7");
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "03.11.00");
        exec(persons33);
        step(34);
        checkPersons34();
    }

    // The chain's site at version 33 with the population of the person import.
    void at33() {
        exec(site);
        for (int v = 21; v <= 33; ++v)
            step(v);
        exec(persons33);
    }

    // A statement of the import refused halfway: the step keeps every source column and
    // version 33; the rerun reaches 34; a run at 34 adds nothing.
    void failedImportRerunsTo34() {
        at33();
        const int persons = count("KM_PERSSUP");
        bool failed = false;
        dbupgrade::Services().FailStatement = [&failed](const QString& sql) {
            static const QRegularExpression link("^insert into (\\w+\\.)?KM_CONC_PERS ",
                                                 QRegularExpression::CaseInsensitiveOption);
            if (failed || !link.match(sql).hasMatch())
                return false;
            return failed = true;
        };
        EXPECT_EQ(runStep(34), 2);
        dbupgrade::Services().FailStatement = nullptr;
        EXPECT_TRUE(failed);
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
        for (const auto& [table, column] :
             {std::pair{"KM_INH", "NOM_I"}, {"KM_MVT", "T_NOM_M"}, {"KM_MVT", "OBS_M"},
              {"KM_CO", "DIVERS_C"}, {"KM_COMPL", "AFFEC_T_CPL"}, {"KM_TRAV", "CLE_EMPL"},
              {"KM_FACT", "DEB_NOM_F"}, {"KM_EXH", "DEM_NOM_E"}})
            EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;
        EXPECT_TRUE(cnx->TableExists("KM_OBS_ADM"));
        EXPECT_EQ(count("KM_PERSSUP"), persons);
        EXPECT_EQ(text("SELECT T_NOM_M FROM KM_MVT WHERE CD_M = 102"), "CHARLIE");

        step(34);
        checkPersons34();
        const int people = count("KM_PERSSUP"), links = count("KM_CONC_PERS"),
                  kin = count("KM_PARENTE_PERS"), comments = count("KM_COMM_CONC");
        app.DbVersion = "34";
        maj = std::make_unique<dbupgrade::TMajKalmora>(app);
        EXPECT_EQ(maj->RunUpdate(), 0);
        EXPECT_EQ(count("KM_PERSSUP"), people);
        EXPECT_EQ(count("KM_CONC_PERS"), links);
        EXPECT_EQ(count("KM_PARENTE_PERS"), kin);
        EXPECT_EQ(count("KM_COMM_CONC"), comments);
    }

    int personNamed(const QString& name) {
        return number("SELECT CD_E FROM KM_PERSSUP WHERE NOM_E = '" + name + "'");
    }
    int status(int person, int concession) {
        return number(QString("SELECT CD_STATUT_PERS_CONC FROM KM_CONC_PERS WHERE CD_E = %1 AND "
                              "CD_C = %2")
                          .arg(person)
                          .arg(concession));
    }
    int kinship(int from, int to) {
        return number(QString("SELECT CD_PARENTE FROM KM_PARENTE_PERS WHERE CD_PERS_ORIG = %1 AND "
                              "CD_PERS_DEST = %2")
                          .arg(from)
                          .arg(to));
    }

    void checkPersons34() {
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "04.00.00");
        // No name is lost: every person a record named is a person row.
        for (const char* name : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF",
                                 "DUPONT", "DURAND", "MARTIN", "LEROY", "ORPHELIN", "ANCIEN"})
            EXPECT_GT(count("KM_PERSSUP", QString("NOM_E = '%1'").arg(name)), 0) << name;
        EXPECT_EQ(count("KM_PARENTE"), 30);
        EXPECT_EQ(count("KM_STATUT_PERS_CONC"), 21);
        EXPECT_EQ(count("KM_TYPE_COMM"), 14);
        // A to B to C: the earlier concessionaires become former ones.
        const int a = personNamed("ALPHA"), b = personNamed("BRAVO"), c = personNamed("CHARLIE");
        EXPECT_EQ(status(a, 10), 21);
        EXPECT_EQ(status(b, 10), 21);
        EXPECT_EQ(status(c, 10), 1);
        EXPECT_EQ(number("SELECT CD_E_TITUL FROM KM_MVT WHERE CD_M = 101"), b);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE NOM_E = 'ALPHA'"), 1);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE NOM_E = 'CHARLIE'"), 2);
        // "Fils" of B to A, "mere" (no accent) of C to B; the texts become links.
        EXPECT_EQ(kinship(b, a), 3);
        EXPECT_EQ(kinship(a, b), 2);
        EXPECT_EQ(kinship(c, b), 2);
        EXPECT_EQ(kinship(b, c), 3);
        EXPECT_EQ(text("SELECT LIEN_E FROM KM_PERSSUP WHERE NOM_E = 'CHARLIE'"), "");
        EXPECT_EQ(text("SELECT LIEN_E FROM KM_PERSSUP WHERE NOM_E = 'ALPHA'"), "");
        // The contact refers to the holder of movement 102 as his wife.
        const int e = personNamed("ECHO");
        EXPECT_EQ(kinship(e, c), 4);
        EXPECT_EQ(number("SELECT CD_E FROM KM_CO WHERE CD_C = 10"), e);
        EXPECT_EQ(status(personNamed("DELTA"), 10), 18);
        EXPECT_EQ(status(personNamed("GOLF"), 10), 14);
        EXPECT_EQ(number("SELECT CD_E FROM KM_FACT WHERE CD_F = 2"), personNamed("GOLF"));
        // The deceased and their burials.
        const int dupont = personNamed("DUPONT");
        EXPECT_EQ(number("SELECT CD_E_DEFUNT FROM KM_INH WHERE CD_I = 10"), dupont);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE CD_E = " + QString::number(dupont)),
                  1);
        EXPECT_EQ(count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 13"), count("KM_INH"));
        EXPECT_FALSE(text("SELECT NOM_PHON_E FROM KM_PERSSUP WHERE NOM_E = 'DUPONT'").isEmpty());
        // Nine texts of concession 10 are nine typed comments; the observations and notes moved.
        EXPECT_EQ(count("KM_COMM_CONC", "CD_C = 10"), 9);
        EXPECT_EQ(text("SELECT COMMENTAIRE FROM KM_COMM_CONC WHERE CD_C = 10 AND CD_TYPE_COMM = 9"),
                  "Ici repose");
        EXPECT_EQ(count("KM_COMM_INH", "CD_I = 10"), 2);
        EXPECT_EQ(count("KM_COMM_INH", "CD_I = 77"), 0);
        EXPECT_EQ(text("SELECT COMMENTAIRE FROM KM_COMM_MVT WHERE CD_M = 100"),
                  "première attribution");
        EXPECT_EQ(text("SELECT COMMENTAIRE FROM KM_COMM_PERS WHERE CD_E = " +
                       QString::number(dupont)),
                  "notes du défunt");
        // The burial of a deleted concession is listed, then released.
        EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 60"), "D");
        EXPECT_EQ(number("SELECT CD_C FROM KM_INH WHERE CD_I = 60"), 0);
        EXPECT_TRUE(errors.join("\n").contains("INHUMATIONS A VERIFIER"));
        EXPECT_TRUE(errors.join("\n").contains("de la personne ORPHELIN Oscar le 05/05/1999"));
        // The work on 12 and 14 of the concession's 12, 13 and 14.
        EXPECT_EQ(count("KM_TRAV_EMPL", "CD_T = 5"), 2);
        EXPECT_EQ(count("KM_TRAV_EMPL", "CD_T = 5 AND CLE_EMPL = 13"), 0);
        EXPECT_EQ(text("SELECT IMPACTE_TRAV FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 13"),
                  "0");
        EXPECT_EQ(count("KM_CARTO_TRAV", "CD_T = 5 AND IMPACTE_TRAV = '1'"), 2);
        EXPECT_EQ(text("SELECT DT_DEBUT FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 14"),
                  "1426204740");
        EXPECT_EQ(scalar("SELECT DT_DEBUT FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 13")
                      .isNull(),
                  true);
        EXPECT_EQ(number("SELECT count(*) FROM KM_CONC_PERS WHERE CD_STATUT_PERS_CONC = 12 AND "
                         "CD_C IS NULL"),
                  count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 12"));
        EXPECT_FALSE(hasColumn("KM_INH", "NOM_I"));
        EXPECT_FALSE(hasColumn("KM_MVT", "T_NOM_M"));
        EXPECT_FALSE(hasColumn("KM_CO", "DIVERS_C"));
        EXPECT_FALSE(cnx->TableExists("KM_COMPL"));
        EXPECT_FALSE(cnx->TableExists("KM_OBS_ADM"));
        // Sites and numbers.
        EXPECT_EQ(number("SELECT ID_CIM FROM KM_EMPL WHERE CLE_EMPL = 12"), 3);
        EXPECT_EQ(number("SELECT ID_COM_PA FROM KM_PARAM"), 1);
        EXPECT_GE(count("KM_SITE_ETATS"), count("KM_ETATS") - 2);
        EXPECT_EQ(count("KM_ETATS", "CODE in ('LPERS', 'FICHE_PERS')"), 2);
        EXPECT_EQ(count("UTILIS_SITE"), count("UTILIS"));
        EXPECT_TRUE(cnx->TableExists("VIEW_OSSJS"));
        EXPECT_TRUE(cnx->TableExists("VIEW_PJ_ADR"));
        EXPECT_EQ(count("MENU_ITEMS", "ID in (30, 31, 32)"), 3);
        // Keys found through the engine's own catalogue: the person-key groups ran, the old
        // vault key went, the site and document keys were added.
        for (const auto& [table, key] :
             {std::pair{"KM_MVT", "FK_CD_E_TITUL"}, {"KM_INH", "FK_CD_E_DEFUNT"},
              {"KM_CO", "FK_CD_E"}, {"KM_PARAM", "PK_ID_COM_PA"}, {"KM_DOC", "PK_ID_DOC"},
              {"KM_CAVPROV", "PK_ID_CAVPROV"}})
            EXPECT_TRUE(dbupgrade::TMaj::ConstraintExists(table, key)) << table << " " << key;
        EXPECT_FALSE(dbupgrade::TMaj::ConstraintExists("KM_CAVPROV", "PK_CAVPRO_MNEMO"));
        // The import's work indexes were made and are gone.
        EXPECT_FALSE(errors.join("\n").contains("IDX_IMPORT")) << errors.join("\n").toStdString();
        EXPECT_FALSE(dbupgrade::TMaj::IndexExists("KM_INH", "IDX_IMPORT_INH_DEF"));
    }

    // The persons of the take-back procedures are imported before their columns go: a read
    // that fails leaves every column, the version and the run's error.
    void personColumnsStayWhenTheirReadFails() {
        exec(site);
        exec("ALTER TABLE KM_REPRISE DROP COLUMN M_LIEN_R");
        for (int v = 21; v <= 30; ++v)
            step(v);
        EXPECT_EQ(runStep(31), 2);
        EXPECT_TRUE(hasColumn("KM_REPRISE", "AD_NOM_R"));
        EXPECT_EQ(text("SELECT AD_NOM_R FROM KM_REPRISE WHERE CD_R = 1"), "DURAND");
        EXPECT_EQ(text("SELECT M_NOM_R FROM KM_REPRISE WHERE CD_R = 1"), "LEROY");
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "30");
    }

    // Burials stored out of key order, two of them sharing a grave and a number, one of the two
    // exhumed: keys follow the burial keys and the grave is named after the body still there.
    void readOrderAndLastBuried() {
        exec(site);
        exec("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
             "LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, "
             "DT_INH_I) VALUES (50, 0, 1, 0, 0, 4, 'C', '0', 1, '  ', '1', 'PARTI', 'Jean', "
             "'19800101', '19800105');\n"
             "INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
             "LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, "
             "DT_INH_I) VALUES (40, 0, 1, 0, 0, 4, 'C', '1', 0, '  ', '1', 'RESTE', 'Paul', "
             "'19850101', '19850105')");
        for (int v = 21; v <= 32; ++v)
            step(v);
        EXPECT_LT(number("SELECT CD_DEF FROM KM_INH WHERE CD_I = 40"),
                  number("SELECT CD_DEF FROM KM_INH WHERE CD_I = 50"));
        EXPECT_EQ(text("SELECT DERNIER_INHUME FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"),
                  "RESTE Paul");
        // The old location view and the subdivision view built on it are both gone.
        EXPECT_FALSE(cnx->TableExists("VIEW_CARTO_EMPL"));
        EXPECT_FALSE(cnx->TableExists("VIEW_CARTO_DECOUP"));
        for (const auto& r : log.Rows)
            EXPECT_FALSE(r.Status == 2 && r.Text.contains("VIEW_CARTO")) << r.Text.toStdString();
    }
};

TEST_F(CimChain, SqlitePersonColumnsStayWhenTheirReadFails) {
    openSqlite();
    personColumnsStayWhenTheirReadFails();
}

TEST_F(CimChain, PostgresPersonColumnsStayWhenTheirReadFails) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    personColumnsStayWhenTheirReadFails();
}

TEST_F(CimChain, SqliteReadOrderAndLastBuried) {
    openSqlite();
    readOrderAndLastBuried();
}

TEST_F(CimChain, PostgresReadOrderAndLastBuried) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    readOrderAndLastBuried();
}

TEST_F(CimChain, SqliteFailedImportKeepsTheSourcesAndRerunsTo34) {
    openSqlite();
    failedImportRerunsTo34();
}

TEST_F(CimChain, PostgresFailedImportKeepsTheSourcesAndRerunsTo34) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    failedImportRerunsTo34();
}

// Script-only mode reads the database and writes nothing to it, not even the deceased keys
// and titles the import makes for its own use.
TEST_F(CimChain, ScriptOnlyStepWritesNothing) {
    openSqlite();
    at33();
    exec("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, "
         "PRESENT_I, EXHUM_I, TYPE_CONT_I, NOM_I, PREN_I, QUAL_I) VALUES (61, 10, 2, 0, 0, 12, "
         "'C', '1', 0, '1', 'RESTES', 'Inconnus', 6)");
    const int deceased = count("KM_DEFUNT"), titles = count("KM_QUAL"),
              persons = count("KM_PERSSUP"), withoutKey = count("KM_INH", "CD_DEF IS NULL");
    dbupgrade::Services().ScriptOnly = [] { return true; };
    runStep(34);
    dbupgrade::Services().ScriptOnly = [] { return false; };
    EXPECT_EQ(count("KM_DEFUNT"), deceased);
    EXPECT_EQ(count("KM_QUAL"), titles);
    EXPECT_EQ(count("KM_PERSSUP"), persons);
    EXPECT_EQ(count("KM_INH", "CD_DEF IS NULL"), withoutKey);
    EXPECT_TRUE(hasColumn("KM_INH", "NOM_I"));
    EXPECT_FALSE(cnx->TableExists("KM_PARENTE"));
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
    QFile script(dir.path() + "/dbupgrade_SQL_Script/Kalmora_34.sql");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray written = script.readAll();
    EXPECT_TRUE(written.contains("insert into KM_QUAL")) << written.left(2000).toStdString();
    EXPECT_TRUE(written.contains("insert into KM_DEFUNT"));
    EXPECT_TRUE(written.contains("insert into KM_PERSSUP"));
}

TEST_F(CimChain, SqliteFrom20To34) {
    openSqlite();
    chain();
}

TEST_F(CimChain, PostgresFrom20To34) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    chain();
}
