// A second-generation occupation site at 01 from the base script holding the dirt older sites
// hold, run by the program to 09 on SQLite and PostgreSQL: the last version, no error row, and
// every old row either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajSLV_V2.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The rights of products that the site no longer holds go, each named.
    {"droit d'un produit absent", "", nullptr,
     "ELEMENTS : APPLI_NI = « GPM_0100 », DES_NI = « Ouverture »"},
    {"lien de groupe d'un produit absent", "", nullptr,
     "GROUPES : GR_GR = « MJ_ADMIN », EL_GR = « MJ_0100 »"},
    {"produit absent", "", nullptr, "APPLI : APPLI_AP = « GPM »"},
    // Products, rights and groups whose codes differ only by case are left alone on every engine.
    {"produits, droits et groupes en minuscules",
     "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('gpm', 'Autre');\n"
     "INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP) VALUES ('mj', 'Autre');\n"
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('gpm_0100', 'Autre');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('mj_chef', 'gpm_0100');\n"
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('ulvera_chef', 'gpm_0100')",
     "SELECT CASE WHEN (SELECT count(*) FROM APPLI WHERE APPLI_AP IN ('gpm', 'mj')) = 2 AND "
     "(SELECT count(*) FROM ELEMENTS WHERE APPLI_NI = 'gpm_0100') = 1 AND (SELECT count(*) FROM "
     "GROUPES WHERE GR_GR IN ('mj_chef', 'ulvera_chef')) = 2 THEN 1 ELSE 0 END"},
    {"droits en minuscules qu'un blanc final distingue",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('slv_0400', 'Perso');\n"
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('slv_0400 ', 'Perso (blanc)')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM ELEMENTS WHERE APPLI_NI IN "
     "('slv_0400', 'slv_0400 ')"},
    {"groupe de l'ancien découpage des rues",
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('Ulvera_ADMIN', 'Ulvera_0100')", nullptr,
     "GROUPES : GR_GR = « Ulvera_ADMIN », EL_GR = « Ulvera_0100 »"},
    // The product's own rights move to its new code, blanks after the code trimmed.
    {"droit au code suivi d'un blanc", "",
     "SELECT count(*) FROM ELEMENTS WHERE APPLI_NI = 'TRM_0321' AND DES_NI = 'Droits de Place - "
     "Ajout'"},
    {"lien de groupe aux codes entourés de blancs",
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('SLV_AGENT ', ' SLV_0320')",
     "SELECT count(*) FROM GROUPES WHERE GR_GR = 'TRM_AGENT' AND EL_GR = ' SLV_0320'"},
    {"droits d'un utilisateur sur plusieurs produits",
     "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('MIXTE', 'Mixte', 'GPM=ADMIN,SLV=AGENT')",
     "SELECT count(*) FROM UTILIS WHERE N_UT = 'MIXTE' AND DR_UT LIKE 'GPM=ADMIN,TRM=AGENT%'"},
    {"utilisateur sans droits",
     "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('VIDE', 'Vide', NULL)",
     "SELECT count(*) FROM UTILIS WHERE N_UT = 'VIDE' AND DR_UT IS NULL"},
    // Items whose article, subscription, invoice or sale is gone keep the keys out (warnings).
    {"ligne d'un article et d'une vente disparus",
     "INSERT INTO OC_ITEM (ID_ITEM, ID_ARTICLE, ID_ABONNEMENT, ID_FACTURE, ID_VENTE) VALUES (2, "
     "99, 98, 97, 96)",
     "SELECT count(*) FROM OC_ITEM WHERE ID_ITEM = 2 AND ID_ARTICLE = 99 AND ID_VENTE = 96 AND "
     "MODE_CALCUL = 1"},
    {"ligne sans article ni vente",
     "INSERT INTO OC_ITEM (ID_ITEM, ID_ARTICLE, ID_VENTE) VALUES (3, NULL, NULL)",
     "SELECT count(*) FROM OC_ITEM WHERE ID_ITEM = 3"},
    {"homonyme d'un demandeur",
     "INSERT INTO OC_DEMANDEUR (IDENT_CLI, NOM_CLI) VALUES (7, 'Durand');\n"
     "INSERT INTO OC_DEMANDEUR (IDENT_CLI, NOM_CLI) VALUES (8, 'Durand')",
     "SELECT CASE WHEN count(*) = 3 THEN 1 ELSE 0 END FROM OC_DEMANDEUR WHERE NOM_CLI = 'Durand'"},
    // Two rights that would end under one code stop step 2, named, the site at 01.
    {"droit déjà présent sous le nouveau code",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('TRM_0320', 'Recherche (nouveau)')", nullptr,
     "ELEMENTS (droit renommé en TRM_0320) : APPLI_NI = « SLV_0320 »\n"
     "ELEMENTS (droit renommé en TRM_0320) : APPLI_NI = « TRM_0320 »",
     "01"},
    {"droit en double une fois les blancs ôtés",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('SLV_0321', 'Ajout (sans blanc)')", nullptr,
     "ELEMENTS (droit renommé en TRM_0321) : APPLI_NI = « SLV_0321 »\n"
     "ELEMENTS (droit renommé en TRM_0321) : APPLI_NI = « SLV_0321  »",
     "01"},
};

class TrmDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajSLV_V2::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(TrmDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    // The query packages are not shipped here: warnings.
    checkDirtyChain(dirtyCases, "TRM", "02.09.00/09",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

INSTANTIATE_TEST_SUITE_P(Engines, TrmDirtyRows, KALMORA_ENGINES);

} // namespace
