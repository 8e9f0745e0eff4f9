// Conversion of the older rights layout of a police database into the shared tables, and a
// failing conversion leaving the older tables and any shared table that existed before.

#include "UMajAccessRights.h"
#include "maj_Fixture.h"
#include "maj_OldRightsFixture.h"

using namespace dbupgrade;

TEST_F(MajFixture, OlderRightsLayoutIsConvertedIntoTheSharedTables) {
    openSqlite(kOldPoliceLayout);
    ASSERT_EQ(UpdateAccessRightsTables(*maj, "GPM", 0), 0) << log.Rows.back().Text.toStdString();

    EXPECT_EQ(scalar("SELECT VERSION_PRG || '/' || VERSION_BD || '/' || PROG FROM VQ_APPLI "
                     "WHERE CODE = 'GDA'")
                  .toString(),
              "02.00.00/04/Veriva.exe");
    EXPECT_EQ(count("VQ_APPLI"), 4);
    // GPMX_0300 belongs to another product: the underscore of the pattern is literal.
    EXPECT_EQ(count("VQ_ELEMENTS E, VQ_APPLI A WHERE E.ID_APPLI = A.ID_APPLI AND A.CODE = 'GPM'"),
              2);
    EXPECT_EQ(scalar("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '0100' AND ID_APPLI = (SELECT "
                     "ID_APPLI FROM VQ_APPLI WHERE CODE = 'GPM')")
                  .toString(),
              "Ouverture");
    EXPECT_EQ(count("VQ_ELEMENTS E, VQ_APPLI A WHERE E.ID_APPLI = A.ID_APPLI AND A.CODE = 'GDA'"),
              16);

    // Group rights through the mapping: GDA_0104 -> four rights, CFG_0102 -> right 0401.
    auto groupRights = [&](const char* group) {
        return scalar(QString("SELECT group_concat(E.CODE, ',') FROM (SELECT E.CODE FROM "
                              "VQ_DRT_GROUPES DG, VQ_GROUPES G, VQ_ELEMENTS E WHERE DG.ID_GROUP "
                              "= G.ID_GROUP AND DG.ID_ELEMENT = E.ID_ELEMENT AND G.CODE = '%1' "
                              "ORDER BY E.CODE) E")
                          .arg(group))
            .toString();
    };
    EXPECT_EQ(groupRights("GPM_ADMIN"), "0100,0200");
    EXPECT_EQ(groupRights("GDA_ADMIN"), "0200,0204,0300,0304");
    EXPECT_EQ(groupRights("CFG_ADMIN"), "0401");
    EXPECT_EQ(scalar("SELECT NOM FROM VQ_GROUPES WHERE CODE = 'GPM_ADMIN'").toString(),
              "Groupe 'ADMIN' ( Appli : GPM )");

    // Main group of the product; the other group's rights as the user's own.
    EXPECT_EQ(scalar("SELECT G.CODE || '/' || U.ID_PROFIL || '/' || U.PASSWORD FROM VQ_UTILIS U, "
                     "VQ_GROUPES G WHERE U.ID_GROUP = G.ID_GROUP AND U.CODE = 'dupont'")
                  .toString(),
              "GPM_ADMIN/2/1234-4");
    EXPECT_EQ(scalar("SELECT G.CODE FROM VQ_UTILIS U, VQ_GROUPES G WHERE U.ID_GROUP = G.ID_GROUP "
                     "AND U.CODE = 'martin'")
                  .toString(),
              "CHW_USERS");
    EXPECT_TRUE(scalar("SELECT ID_PROFIL FROM VQ_UTILIS WHERE CODE = 'martin'").isNull());
    EXPECT_EQ(count("DROITS WHERE CODE_UTILIS = 'dupont' AND ORIGINE = 'UTILIS'"), 1);
    EXPECT_EQ(count("DROITS WHERE CODE_UTILIS = 'dupont' AND ORIGINE = 'GROUPE'"), 2);

    // Site, its history with the particles of the town and department, the journal.
    EXPECT_EQ(scalar("SELECT CODE || '/' || NOM_COM || '/' || LOGO_C2 || '/' || CP_MAIRIE FROM "
                     "VQ_SITE WHERE ID_SITE = 7")
                  .toString(),
              "S7/Champdor/4/01110");
    EXPECT_EQ(scalar("SELECT CHA_COM || '|' || CHA_DEPART FROM VQ_HISTO_SITE").toString(),
              "de|de l'");
    EXPECT_EQ(scalar("SELECT NM_DEP_MIN FROM VILLES").toString(), "Ain");
    EXPECT_EQ(
        scalar("SELECT UTILISATEUR || '/' || SITE || '/' || ACTION FROM V_JOURNAL").toString(),
        "Dupont/Champdor/Création");
    EXPECT_EQ(scalar("SELECT TYPE_JRN || OWNER_ID FROM VQ_JOURNAL").toString(), "TO1");

    // The next run upgrades the set from 04.
    cnx->RefreshTables();
    ASSERT_EQ(UpdateAccessRightsTables(*maj, "GPM", 0), 0);
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'GDA'").toString(), "08");
}

TEST_F(MajFixture, ConvertedRowsAreNumberedInTheOrderOfTheirCodes) {
    openSqlite(QString(kOldPoliceLayout) + ';' + kUserOutOfOrder);
    ASSERT_EQ(UpdateAccessRightsTables(*maj, "GPM", 0), 0) << log.Rows.back().Text.toStdString();
    ExpectKeysInCodeOrder(*this);
}

TEST_F(MajFixture, AFailingConversionLeavesTheOlderTablesAndRecordsNoVersion) {
    // A site table there before the conversion is emptied, not dropped.
    openSqlite(QString(kOldPoliceLayout) + ";CREATE TABLE VQ_SITE (ID_SITE INTEGER, CODE "
                                           "VARCHAR(30), NOM_COM VARCHAR(80))");
    std::map<QString, int> before;
    for (const char* t : kOldTables)
        before[t] = count(t);
    // The dog-register product's site table is missing: the site transfer fails.
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "CHW", 0), 2);
    for (const char* t : kOldTables)
        EXPECT_EQ(count(t), before[t]) << t;
    cnx->RefreshTables();
    for (const char* t : {"VQ_APPLI", "VQ_ELEMENTS", "VQ_GROUPES", "VQ_UTILIS", "VQ_JOURNAL"})
        EXPECT_FALSE(TMaj::TableExists(globals->run(), t)) << t;
    EXPECT_TRUE(TMaj::TableExists(globals->run(), "VQ_SITE"));
    QString version;
    EXPECT_EQ(GetAccessRightsVersion(globals->run(), 0, version), 0);
    EXPECT_EQ(version, "ToBeCreated");
    bool told = false;
    for (const auto& r : log.Rows)
        told = told || r.Details.join("\n").contains("Erreur lors de la récupération des "
                                                     "informations du site.");
    EXPECT_TRUE(told);
}

TEST_F(MajFixture, ConversionOfAnUnknownProductOrNone) {
    openSqlite(kOldPoliceLayout);
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "XYZ", 0), 2);
    bool told = false;
    for (const auto& r : log.Rows)
        told = told || r.Details.contains("La requête de sélection des sites n'a pas été "
                                          "précisée pour l'application XYZ");
    EXPECT_TRUE(told);
    cnx->RefreshTables();
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "VQ_APPLI"));
    // No product: the set is created empty and the next run finds no version row.
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "", 0), 0);
    EXPECT_EQ(count("VQ_APPLI"), 0);
    cnx->RefreshTables();
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "", 0), 2);
}
