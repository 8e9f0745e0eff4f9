#pragma once
// The site at 25 with the data that the later steps convert: court labels, PACS sub-types,
// naturalisation mentions, street-type codes, bulletins, editions, the sites' communes.

#include "EcFixture.h"

using namespace dbupgrade;

class EcLater : public EcFixture {
protected:
    // The data that the later steps convert, added to the site at 25.
    void addLaterFixture() {
        int id = 9001;
        for (const char* label : {"par jugement du tribunal de grande instance de",
                                  "près le tribunal d''instance d''", "cour d''appel"})
            exec(QString("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, NUM_ORD, ID_SITE) "
                         "VALUES (%1, 1, 'T%1', '%2', 1, 0)")
                     .arg(id++)
                     .arg(QString::fromUtf8(label)));
        // MN_9 sub-types at 4, 5 and 99; one labelled with the old spelling.
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) VALUES "
             "(9001, 38, 'MN_PACS_DISSO', 'Dissolution du P.A.C.S.', 4, 1)");
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) VALUES "
             "(9002, 38, 'MN_PACS_MODIF', 'Modification du p.a.c.s.', 5, 1)");
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO, CD_IGEC) "
             "VALUES (9003, 37, 'MN_FOO', 'Autre P.A.C.S.', NULL, NULL, 'X')");
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) VALUES "
             "(9004, 36, 'MN_NAT_DECL', 'Acquisition par déclaration', 1, 1)");
        // Two naturalisation mentions: one whose decision date is already there.
        exec("INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, ID_TMENTION, NUM_ORD, DT_EVN_N, "
             "COM_EVN, AUT_DECJUD) VALUES (9001, 1, 9004, 1, '20100101', 'Angers', 'x')");
        exec("INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, ID_TMENTION, NUM_ORD, DT_EVN_N, "
             "DT_DECJUD_1) VALUES (9002, 1, 9004, 2, '20110101', '20120101')");
        for (const auto& [key, code] :
             std::vector<std::pair<int, int>>{{9001, 3}, {9002, 0}, {9003, 19}})
            exec(QString("INSERT INTO EC_ADRESSE (ID_ADR, NM_RUE, ID_TYPE_RUE) VALUES (%1, 'x', "
                         "%2)")
                     .arg(key)
                     .arg(code));
        exec("UPDATE VQ_SITE SET ID_TYPE_RUE_MAIRIE = 6 WHERE ID_SITE = 1");
        exec("INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME, SYSTEM, NUM_ORD) "
             "VALUES (99001, 9004, 'ADR_TYPE_VOIE', 'Type de voie', 1, 1)");
        exec("INSERT INTO EC_MENT_CDATA (ID_CDATA, ID_COLUMN, ID_MENTION, V_NUM, V_STR) VALUES "
             "(9001, 99001, 9001, 14, NULL)");
        exec("INSERT INTO EC_MENT_CDATA (ID_CDATA, ID_COLUMN, ID_MENTION, V_NUM, V_STR) VALUES "
             "(9002, 99001, 9002, 0, 'x')");
        exec("INSERT INTO EC_MENT_CDATA (ID_CDATA, ID_COLUMN, ID_MENTION, V_NUM, V_STR) VALUES "
             "(9003, 99001, 9001, 5, 'déjà')");
        // Bulletins: two sent on one date, morning and afternoon, one the next day.
        exec("INSERT INTO INS_NA (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('A', '20240310', "
             "'1500', 1)");
        exec("INSERT INTO INS_NA (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('B', '20240310', "
             "'0800', 1)");
        exec("INSERT INTO INS_NA (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('C', '20240311', "
             "'0900', 1)");
        id = 9001;
        for (const char* code : {"LF_SE_2012", "LF_DEMAND", "N_EXT", "LF_EXT", "X_EXT", "N_SP_EXT"})
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (%1, "
                         "'%2', '%2', 1, 'D')")
                     .arg(id++)
                     .arg(code));
        // Spouse-named editions and the duplicate act type.
        id = 9101;
        for (const char* name :
             {"Acte de mariage - Epoux", "Audition des époux", "Copie - Epouse", "Liste des époux"})
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (%1, "
                         "'SP%1', '%2', 1, 'D')")
                     .arg(id++)
                     .arg(QString::fromUtf8(name)));
        exec("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) VALUES (9001, "
             "'Duplicata de livret de famille - Epoux', 'LF', 'LF_9', 9, 1)");
        // The online-services table that the loop's install at 27 brings, for the key table.
        exec("CREATE TABLE QNT_STATUT (ID_QNTST NUMERIC(10) NOT NULL)");
        // The sites' communes; site 2 is the main site of the acts.
        exec("UPDATE VQ_SITE SET NOM_COM = 'Angers', CD_INSEE_COM = '49007', CD_DEPART = '49', "
             "NOM_DEPART = 'Maine-et-Loire' WHERE ID_SITE = 1");
        exec("UPDATE VQ_SITE SET NOM_COM = 'Le Mans', CD_INSEE_COM = '72181', CD_DEPART = '72', "
             "NOM_DEPART = 'Sarthe' WHERE ID_SITE = 2");
        exec("UPDATE VQ_SITE SET NOM_COM = 'Nulle Part', CD_INSEE_COM = '99999', CD_DEPART = "
             "'99', NOM_DEPART = 'Aucun' WHERE ID_SITE = 3");
        exec("INSERT INTO VILLES (CL_V, CD_INS_V, NM_V, CODE_DEP, ART_V, CHA_V) VALUES (9001, "
             "72181, 'LE MANS', '72', 'LE', 'DU')");
        exec("INSERT INTO DEPART (CL_P, CD_INS_P, NM_P, CHA_P) VALUES (9001, '72', 'SARTHE', "
             "'DE LA')");
        cnx->RefreshTables();
    }
    void mainSite(const QString& id) {
        exec("DELETE FROM EC_INFOGENE");
        exec("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA, LIB_PARA) "
             "VALUES ('PARAM', 'ACTE', 'SITE_ACTE', 2, '" +
             id + "')");
    }
    // Steps 26 to the version; the steps that install a query package end on a warning, since
    // no package is shipped.
    void chainFrom25(TMajJorvaneV4& maj, int last) {
        for (int v = 26; v <= last; ++v)
            step(maj, v, stepOf(v), v == 27 || v == 29 || v == 30 ? 1 : 0);
    }
    std::unique_ptr<TMajJorvaneV4> at25() {
        auto maj = updater();
        chainTo(*maj, 25);
        addLaterFixture();
        return maj;
    }
};
