#pragma once
// A municipal-police database in the older rights layout: four products, rights of two of them
// plus one of a product whose code extends "GPM", groups with rights of the older access-rights
// and configuration products, two users, one site and one journal line.

#include "maj_Fixture.h"

inline const char* kOldPoliceLayout =
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(10), DESAPPLI_AP VARCHAR(80), NOM_EXE VARCHAR(20), "
    "VERSION_PRG VARCHAR(8), VERSION_BD VARCHAR(2));"
    "INSERT INTO APPLI VALUES ('GPM', 'Police municipale', 'police.exe', '05.00.00', '30');"
    "INSERT INTO APPLI VALUES ('GDA', 'Droits', 'droits.exe', '01.00.00', '01');"
    "INSERT INTO APPLI VALUES ('CFG', 'Configuration', 'cfg.exe', '01.00.00', '01');"
    "INSERT INTO APPLI VALUES ('CHW', 'Chiens', 'chiens.exe', '01.00.00', '02');"
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20), DES_NI VARCHAR(80), DESC_NI VARCHAR(250));"
    "INSERT INTO ELEMENTS VALUES ('GPM_0100', ' Ouverture ', 'Ouvrir');"
    "INSERT INTO ELEMENTS VALUES ('GPM_0200', 'Saisie', 'Saisir');"
    "INSERT INTO ELEMENTS VALUES ('GPMX_0300', 'Autre produit', 'Pas de la police');"
    "INSERT INTO ELEMENTS VALUES ('CHW_0100', 'Ouverture', 'Ouvrir');"
    "CREATE TABLE GROUPES (GR_GR VARCHAR(30), EL_GR VARCHAR(20));"
    "INSERT INTO GROUPES VALUES ('GPM_ADMIN', 'GPM_0100');"
    "INSERT INTO GROUPES VALUES ('GPM_ADMIN', 'GPM_0200');"
    "INSERT INTO GROUPES VALUES ('CHW_USERS', 'CHW_0100');"
    "INSERT INTO GROUPES VALUES ('GDA_ADMIN', 'GDA_0104');"
    "INSERT INTO GROUPES VALUES ('CFG_ADMIN', 'CFG_0102');"
    "CREATE TABLE UTILIS (N_UT VARCHAR(30), NM_UT VARCHAR(80), PASSW_UT VARCHAR(40), "
    "PROFIL_UT INTEGER, DR_UT VARCHAR(250));"
    "INSERT INTO UTILIS VALUES ('dupont', 'Dupont', '1234-4', 2, 'GPM=ADMIN,CHW=USERS');"
    "INSERT INTO UTILIS VALUES ('martin', 'Martin', '', 0, 'CHW=USERS');"
    "CREATE TABLE GPM_PARAM (ID_COM_PA INTEGER, NM_V_PA VARCHAR(80), NM_COM_PA VARCHAR(80), "
    "CP_COM_PA VARCHAR(5), CD_COM_PA VARCHAR(5), CD_DEP_PA VARCHAR(3), NM_D_PA VARCHAR(30), "
    "NM1_MAI_PA VARCHAR(80), NM2_MAI_PA VARCHAR(80), SEXE_MAI INTEGER, TEL_PA VARCHAR(20), "
    "FAX_PA VARCHAR(20), MAIL_PA VARCHAR(100), TXT_BAS_PA VARCHAR(250), TXT_HOR_PA VARCHAR(250), "
    "LOGO_PA VARCHAR(255), LOGO_LIG1 INTEGER, LOGO_COL1 INTEGER, LOGO_LIG2 INTEGER, "
    "LOGO_COL2 INTEGER);"
    "INSERT INTO GPM_PARAM VALUES (7, 'Champdor', 'Ville de Champdor', '01110', '080', '01', "
    "'Ain', 'Durand', 'Maire', 1, '0474', '0475', 'mairie@champdor.fr', 'Bas', 'Horaires', "
    "'logo.png', 1, 2, 3, 4);"
    "CREATE TABLE JOURNAL (APPLI VARCHAR(10), UTILISATEUR VARCHAR(30), POSTE VARCHAR(30), "
    "DATES VARCHAR(8), HEURES VARCHAR(6), ACTION VARCHAR(30), LIBAVANT VARCHAR(255), "
    "LIBAPRES VARCHAR(255), DOSSIER VARCHAR(30), RUBRIQUE VARCHAR(255), TYPE_JRN VARCHAR(50), "
    "OWNER_ID VARCHAR(50));"
    "INSERT INTO JOURNAL VALUES ('GPM', ' DUPONT ', 'pc1', '20200102', '101010', 'Création', "
    "'avant', 'après', 'D1', 'Rubrique', 'T', 'O1');"
    "CREATE TABLE DEPART (CL_P INTEGER, CD_INS_P VARCHAR(3), NM_P_MIN VARCHAR(80), "
    "CHA_P VARCHAR(10));"
    "INSERT INTO DEPART VALUES (1, '01', 'Ain', 'de l''');"
    "CREATE TABLE VILLES (CL_P INTEGER, CL_V INTEGER, CD_INS_V INTEGER, NM_V VARCHAR(80), "
    "CODE_DEP VARCHAR(3), ART_V VARCHAR(10), CHA_V VARCHAR(10));"
    "INSERT INTO VILLES VALUES (1, 80, 80, 'CHAMPDOR', '01', NULL, 'de')";

// Row counts of the older tables, to show a failed conversion left them as they were.
inline const char* kOldTables[] = {"APPLI",  "ELEMENTS",  "GROUPES",
                                   "UTILIS", "GPM_PARAM", "JOURNAL"};

// A user whose code and name sort differently from the others', and whose row comes last.
inline const char* kUserOutOfOrder =
    "INSERT INTO UTILIS VALUES ('aubert', 'Zola', '', 0, 'CHW=USERS')";

// The converted tables number their rows in the order of their codes, on every engine; the
// codes of the older layout were written in another order.
template <class Fixture> void ExpectKeysInCodeOrder(Fixture& f) {
    auto codesByKey = [&](const QString& select) {
        ado::Query q(f.data->ADOCnx);
        q.setSql(select);
        q.open();
        QStringList codes;
        for (; !q.eof(); q.next())
            codes << q.field(0).asString() + '=' + q.field(1).asString();
        return codes;
    };
    EXPECT_EQ(codesByKey("SELECT CODE, ID_APPLI FROM VQ_APPLI ORDER BY ID_APPLI"),
              QStringList({"CFG=1", "CHW=2", "GDA=3", "GPM=4"}));
    EXPECT_EQ(codesByKey("SELECT CODE, ID_GROUP FROM VQ_GROUPES ORDER BY ID_GROUP"),
              QStringList({"CFG_ADMIN=1", "CHW_USERS=2", "GDA_ADMIN=3", "GPM_ADMIN=4"}));
    EXPECT_EQ(codesByKey("SELECT CODE, ID_UTILIS FROM VQ_UTILIS ORDER BY ID_UTILIS"),
              QStringList({"aubert=1", "dupont=2", "martin=3"}));
    const QStringList elements =
        codesByKey("SELECT A.CODE || '_' || E.CODE, E.ID_ELEMENT FROM VQ_ELEMENTS E, VQ_APPLI A "
                   "WHERE E.ID_APPLI = A.ID_APPLI ORDER BY E.ID_ELEMENT");
    ASSERT_EQ(elements.size(), 19);
    EXPECT_EQ(elements.first(), "CHW_0100=1");
    EXPECT_EQ(elements.at(1), "GDA_0100=2");
    EXPECT_EQ(elements.mid(17), QStringList({"GPM_0100=18", "GPM_0200=19"}));
}
