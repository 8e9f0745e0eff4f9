// Rights, groups and application rows on both layouts (SQLite).
#include "maj_Fixture.h"

using namespace dbupgrade;

namespace {
// The codes are chosen to collide: KMB is a prefix of KMBP, and KMBXADM fits the pattern KMB_%
// when the underscore is read as any character. A loose match would reach groups of another
// product.
const char* shared =
    "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), PROG VARCHAR(50), "
    "VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
    "CREATE TABLE VQ_ELEMENTS (ID_ELEMENT INTEGER, ID_APPLI INTEGER, NOM VARCHAR(100), TYPE "
    "VARCHAR(5), CODE VARCHAR(20), FONCTION VARCHAR(255));"
    "CREATE TABLE VQ_GROUPES (ID_GROUP INTEGER, CODE VARCHAR(20));"
    "CREATE TABLE VQ_DRT_GROUPES (ID_ELEMENT INTEGER, ID_GROUP INTEGER);"
    "CREATE TABLE VQ_DRT_UTILIS (ID_ELEMENT INTEGER, ID_UTILIS INTEGER);"
    "CREATE TABLE VQ_UTILIS (CODE VARCHAR(20), NOM VARCHAR(50));"
    "CREATE TABLE VQ_JOURNAL (ID_APPLI INTEGER, TXT VARCHAR(20));"
    "INSERT INTO VQ_APPLI VALUES (1, 'KMB', 'Borne', '', '01.00.00', '01');"
    "INSERT INTO VQ_APPLI VALUES (2, 'KMBP', 'Import', '', '01.00.00', '01');"
    "INSERT INTO VQ_GROUPES VALUES (10, 'KMB_ADM');INSERT INTO VQ_GROUPES VALUES (11, 'KMB_USR');"
    "INSERT INTO VQ_GROUPES VALUES (12, 'KMBP_ADM');INSERT INTO VQ_GROUPES VALUES (13, 'KMBXADM');"
    "INSERT INTO VQ_JOURNAL VALUES (1, 'a')";
// DR_UT packs the groups of a user into one text, as product=group items separated by commas. U1
// also has AKMB=AKMB_X, which contains the text KMB=, so a search that ignored where an item
// starts would hit it.
const char* older =
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(10), DESAPPLI_AP VARCHAR(50), VERSION_PRG VARCHAR(10), "
    "VERSION_BD VARCHAR(5));"
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20), DES_NI VARCHAR(100), DESC_NI VARCHAR(255));"
    "CREATE TABLE GROUPES (GR_GR VARCHAR(20), EL_GR VARCHAR(20));"
    "CREATE TABLE UTILIS (N_UT VARCHAR(20), NM_UT VARCHAR(50), DR_UT VARCHAR(255));"
    "CREATE TABLE JOURNAL (APPLI VARCHAR(10));"
    "INSERT INTO APPLI VALUES ('KMB', 'Borne', '01.00.00', '01');"
    "INSERT INTO UTILIS VALUES ('@SYS_USER', 'sys', 'KMB=KMB_ADM');"
    "INSERT INTO UTILIS VALUES ('U1', 'un', 'KMB=KMB_ADM,CIM=CIM_ADM,AKMB=AKMB_X');"
    "INSERT INTO UTILIS VALUES ('U2', 'deux', 'KMB=KMB_USR');"
    "INSERT INTO GROUPES VALUES ('KMB_ADM', 'KMB_0001');"
    "INSERT INTO GROUPES VALUES ('KMBP_ADM', 'KMBP_0001')";
} // namespace

TEST_F(MajFixture, RightsOnTheSharedLayout) {
    // Set before the database is opened: IdAppli is expected to be 1 right after, without a
    // further call.
    app.Code = "KMB";
    openSqlite(shared);
    EXPECT_EQ(app.IdAppli, 1);
    EXPECT_EQ(TMaj::GetApplicationId(globals->run(), "ABSENT"), -1);
    EXPECT_EQ(maj->AddRight("KMB_0001", "Droit"), 0);
    EXPECT_EQ(maj->AddRight("KMB_0001", "Autre libellé"), 0);
    EXPECT_EQ(count("VQ_ELEMENTS"), 1);
    EXPECT_EQ(maj->AddRightForApplication("X", "", "x", "ABSENT"), 2);
    EXPECT_EQ(count("VQ_ELEMENTS"), 1);
    // On this layout an existing right gets the new description but keeps its name: Droit is still
    // the label given by the first AddRight.
    EXPECT_EQ(maj->AddOrUpdateRight("KMB_0001", "Nouveau", "Description"), 0);
    EXPECT_EQ(scalar("SELECT NOM || '/' || FONCTION FROM VQ_ELEMENTS").toString(),
              "Droit/Description");
    // A missing right gives 1 here but 2 when its name is updated, so the two results cannot be
    // read alike.
    EXPECT_EQ(maj->UpdateRightDescription("ABSENT", "d"), 1);
    EXPECT_EQ(maj->UpdateRightName("ABSENT", "d"), 2);
    EXPECT_EQ(maj->UpdateRightName("KMB_0001", "Renommé"), 0);
    // Read once, the codes are this product's alone.
    exec("INSERT INTO VQ_ELEMENTS VALUES (60, 2, 'y', '', 'KMBP_0002', 'Autre')");
    const std::optional<QStringList> known = maj->RightCodes();
    // KMBP_0002 exists, but under application 2, so it is not in the list and counts as unknown.
    EXPECT_EQ(maj->UpdateRightDescription("KMBP_0002", "d", known), 1);
    EXPECT_EQ(maj->UpdateRightDescription("KMB_0001", "Lue une fois", known), 0);
    EXPECT_EQ(scalar("SELECT FONCTION FROM VQ_ELEMENTS WHERE ID_APPLI = 1").toString(),
              "Lue une fois");
    EXPECT_EQ(scalar("SELECT FONCTION FROM VQ_ELEMENTS WHERE ID_APPLI = 2").toString(), "Autre");
    exec("DELETE FROM VQ_ELEMENTS WHERE ID_ELEMENT = 60");

    // "_" is the separator of group codes, not a wildcard: KMBXADM and KMBP_ADM are not ours.
    EXPECT_EQ(maj->AddRightToAllGroupsOfApplication("KMB_0001"), 0);
    EXPECT_EQ(scalar("SELECT group_concat(ID_GROUP) FROM (SELECT ID_GROUP FROM VQ_DRT_GROUPES "
                     "ORDER BY 1)")
                  .toString(),
              "10,11");
    EXPECT_EQ(maj->AddRightToOwnGroups("KMB_ADM", "KMB_0001"), 0);
    EXPECT_EQ(count("VQ_DRT_GROUPES"), 2);
    EXPECT_EQ(maj->AddRightToOwnGroups("KMB_ADM", "ABSENT"), 1);
    EXPECT_EQ(maj->AddRightToGroupList("KMB_ADM", "KMB_0001", -1), 2);

    // The same right code of another product is left alone.
    exec("INSERT INTO VQ_ELEMENTS VALUES (50, 2, 'x', '', 'KMB_0001', '');"
         "INSERT INTO VQ_DRT_GROUPES VALUES (50, 10)");
    // The group holds two rights with the same code, one of KMB and element 50 of application 2;
    // only the link to the first goes.
    EXPECT_EQ(maj->DeleteRightFromGroup("KMB_ADM", "KMB_0001"), 0);
    EXPECT_EQ(count("VQ_DRT_GROUPES WHERE ID_GROUP = 10"), 1);

    EXPECT_EQ(maj->DeleteRight("KMB_0001", "ABSENT"), 1);
    EXPECT_EQ(count("VQ_ELEMENTS"), 2);
    EXPECT_EQ(maj->DeleteOwnRight("KMB_0001"), 0);
    EXPECT_EQ(count("VQ_ELEMENTS"), 1);
    // The link left is that of element 50; the one of group 11 went with the right.
    EXPECT_EQ(count("VQ_DRT_GROUPES"), 1);

    EXPECT_EQ(maj->DeleteAllGroups("KMB"), 2);
    EXPECT_EQ(maj->AddGroupeToAllUsers("KMB", "KMB_ADM"), 2);
    // Both calls above are refused on this layout, and they account for the two messages.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(maj->DeleteApplication("ABSENT"));
    EXPECT_TRUE(maj->DeleteApplication("KMB"));
    EXPECT_EQ(count("VQ_APPLI"), 1);
    EXPECT_EQ(count("VQ_JOURNAL"), 0);
}

TEST_F(MajFixture, ApplicationRowsAndIdentifiers) {
    app.Code = "NEW";
    openSqlite(shared);
    EXPECT_EQ(app.IdAppli, -1);
    maj->ProgramVersion = "00.00.00";
    maj->DbVersion = "00";
    EXPECT_TRUE(maj->AddApplication("NEW", "Nouveau"));
    // The identifiers already present are 1 and 2, so the new row takes the next one.
    EXPECT_EQ(TMaj::GetApplicationId(globals->run(), "NEW"), 3);
    // The right looks the identifier up again.
    EXPECT_EQ(maj->AddRight("NEW_0001", "Droit"), 0);
    // This was -1 until AddRight found the new row and stored its identifier.
    EXPECT_EQ(app.IdAppli, 3);
    TMaj::InsertApplication(globals->run(), "OTH", "Autre", "01.00.00", "01");
    EXPECT_EQ(TMaj::GetApplicationId(globals->run(), "OTH"), 4);
}

TEST_F(MajFixture, RightsOnTheOlderLayout) {
    app.Code = "KMB";
    openSqlite(older);
    // This layout has no numeric identifiers, so even a product with its row in APPLI gives -1.
    EXPECT_EQ(TMaj::GetApplicationId(globals->run(), "KMB"), -1);
    EXPECT_EQ(maj->AddRight("KMB_0002", "Droit"), 0);
    EXPECT_EQ(maj->AddRight("KMB_0002", "Droit"), 0);
    EXPECT_EQ(count("ELEMENTS"), 1);
    EXPECT_EQ(maj->AddOrUpdateRight("KMB_0002", "Libellé", QVariant()), 0);
    // Unlike on the shared layout, the label itself is replaced here.
    EXPECT_EQ(scalar("SELECT DES_NI FROM ELEMENTS").toString(), "Libellé");
    EXPECT_EQ(maj->AddRightToOwnGroups("KMB_ADM", "KMB_0002"), 0);
    EXPECT_EQ(maj->AddRightToOwnGroups("KMB_ADM", "KMB_0002"), 0);
    EXPECT_EQ(count("GROUPES"), 3);

    EXPECT_EQ(maj->DeleteAllGroupsFromUser("KMB"), 0);
    EXPECT_EQ(scalar("SELECT DR_UT FROM UTILIS WHERE N_UT = 'U1'").toString(),
              "CIM=CIM_ADM,AKMB=AKMB_X");
    // U1 has lost its KMB item and kept the others without a stray comma. U2 and @SYS_USER, for
    // whom it is the only item, stay as they were.
    EXPECT_EQ(scalar("SELECT DR_UT FROM UTILIS WHERE N_UT = 'U2'").toString(), "KMB=KMB_USR");
    EXPECT_EQ(scalar("SELECT DR_UT FROM UTILIS WHERE N_UT = '@SYS_USER'").toString(),
              "KMB=KMB_ADM");
    EXPECT_EQ(maj->AddGroupeToAllUsers("CIM", "CIM_X"), 0);
    // U2 had no CIM item and gets one appended after a comma. U1 already has one, which CIM_X does
    // not replace.
    EXPECT_EQ(scalar("SELECT DR_UT FROM UTILIS WHERE N_UT = 'U2'").toString(),
              "KMB=KMB_USR,CIM=CIM_X");
    EXPECT_EQ(scalar("SELECT DR_UT FROM UTILIS WHERE N_UT = 'U1'").toString(),
              "CIM=CIM_ADM,AKMB=AKMB_X");

    EXPECT_TRUE(maj->DeleteApplication("KMB"));
    EXPECT_EQ(count("APPLI"), 0);
    // The other product's groups and rights stay.
    EXPECT_EQ(count("GROUPES WHERE GR_GR = 'KMBP_ADM'"), 1);
}
