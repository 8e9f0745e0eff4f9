// The shared routines, the version descriptions and the loop ends of the cemetery and kiosk
// updaters.
#include "CimFixture.h"
#include "UMajKmBorne.h"
#include "UMajKmImportBase.h"

using namespace dbupgrade;

TEST(CimRoutines, DateTexts) {
    for (const char* valid : {"", "        ", "20160229", "20141231"})
        EXPECT_TRUE(TMajKalmora::IsValidDateText(valid)) << valid;
    for (const char* invalid :
         {"2014123", "00000000", "2014ab01", "20140230", "20140229", "201412311",
          // a fixed-width column pads a short text; a blank or sign inside a number
          "2014021 ", " 2014021", "2014 210", "201402 1", "2014-210", "+2014021"})
        EXPECT_FALSE(TMajKalmora::IsValidDateText(invalid)) << invalid;
}

TEST(CimRoutines, TextConversions) {
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "", true), "is null or CLE1_S= ''");
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "l'a", true), " = 'l''a'");
    EXPECT_EQ(TMajKalmora::ValueCondition("CLE1_S", "", false), "");
    EXPECT_EQ(TMajKalmora::SchemaCharToCode("3B", 1) + TMajKalmora::SchemaCharToCode("3B", 2),
              "0311");
    EXPECT_EQ(TMajKalmora::SchemaCharToCode("3", 1) + TMajKalmora::SchemaCharToCode("3", 2), "030");
    EXPECT_EQ(TMajKalmora::SchemaNumbers("0302"), "3,2");
    EXPECT_EQ(TMajKalmora::SchemaNumbers("03021"), "3,2");
    EXPECT_EQ(TMajKalmora::SchemaNumbers("03xx"), "3,0");
    EXPECT_EQ(TMajKalmora::StripAccents("Hélène Çœur"), "Helene Cœur");
    EXPECT_EQ(TMajKalmora::WorkNatureLabel(5), "Réfection de caveau");
    EXPECT_EQ(TMajKalmora::WorkNatureLabel(12), "");
    EXPECT_EQ(TMajKalmora::MapIdentifier({"C", "JS", "1"}).count(QChar(0xA4)), 7);
}

TEST(CimRoutines, RegistrationAndDescriptions) {
    TApplications list;
    TMajKalmora::RegisterApplication(list);
    TMajKmBorne::RegisterApplication(list);
    TMajKmImportBase::RegisterApplication(list);
    ASSERT_EQ(list.Count(), 3);
    const auto& cim = *list.Items[0];
    EXPECT_EQ(cim.Code, "CIM");
    EXPECT_EQ(cim.MinDbVersion, "20");
    EXPECT_EQ(cim.TargetDbVersion, "38");
    ASSERT_EQ(cim.Descriptions.size(), 18u);
    EXPECT_EQ(cim.Descriptions[0]->Version, 21);
    EXPECT_EQ(cim.Descriptions[10]->Lines.size(), 18); // version 31
    EXPECT_EQ(cim.Descriptions[12]->Lines.last(),
              "Augmentation de la taille pour certaines zones de commentaires");
    EXPECT_EQ(list.Items[1]->Code, "KMB");
    ASSERT_EQ(list.Items[2]->Descriptions.size(), 1u);
    EXPECT_EQ(list.Items[2]->Descriptions[0]->Version, 21);
    EXPECT_EQ(list.Items[2]->Descriptions[0]->Lines, QStringList{"DESCRIPTION"});
}

class CimLoop : public CimFixture {};

TEST_F(CimLoop, AtTheLastBuiltVersionNoStepRuns) {
    openSqlite();
    exec("UPDATE APPLI SET VERSION_BD = '33' WHERE APPLI_AP = 'CIM'");
    app.DbVersion = "33";
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_EQ(maj->RunUpdate(), 0);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Rows[0].Text, "Kalmora");
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour terminée avec succès");
    EXPECT_EQ(log.Rows[2].Kind, 4);
}

TEST_F(CimLoop, AFailedStepEndsTheRunAtItsVersion) {
    openSqlite();
    exec("UPDATE APPLI SET VERSION_BD = '23' WHERE APPLI_AP = 'CIM';\nDROP TABLE KM_MVT");
    app.DbVersion = "23";
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_EQ(maj->RunUpdate(), 2);
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI"), "23");
    // The step to 24 was rolled back whole: the concession title numbers are untouched.
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour vers la version 24");
}

TEST_F(CimLoop, ATargetGivenOnTheCommandLineIsWhereTheRunStops) {
    openSqlite();
    app.TargetDbVersion = "22";
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "22");
}

TEST_F(CimLoop, KioskGoesFrom1To2Once) {
    openSqlite();
    exec("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('KMB', "
         "'Borne', '01.00.00', '1')");
    TDbupgradeApplication kiosk;
    kiosk.Code = "KMB";
    kiosk.Name = "Kalmora - Borne cimetières (KmBorne)";
    kiosk.DbVersion = "1";
    TMajKmBorne updater(kiosk);
    EXPECT_EQ(updater.RunUpdate(), 0);
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'KMB'"), "2");
    EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'KMB'"), "01.02.00");
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour vers la version 2");
    EXPECT_EQ(updater.RunUpdate(), 0); // at 2: nothing more
}

TEST_F(CimLoop, MapIdentifiersUseTheSiteSeparator) {
    openSqlite();
    EXPECT_EQ(TMajKalmora::MapSeparator(), QChar(0xA4)); // no settings row
    exec("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CARTO_ID_SEP', '|', 'CONF_CARTO')");
    EXPECT_EQ(TMajKalmora::MapSeparator(), QChar(u'|'));
    EXPECT_EQ(TMajKalmora::MapIdentifier({"C", "JS", "1"}, TMajKalmora::MapSeparator()),
              "C|JS|1|||||");
}

TEST_F(CimLoop, NewSiteDatabaseAtVersion20) {
    const QString path = dir.path() + "/site.db";
    QString error;
    ASSERT_TRUE(cim::CreateCemeteryDatabase(path, error)) << error.toStdString();
    ado::Connection c("Provider=SQLite;Data Source=" + path);
    c.open();
    ado::Query q(c);
    q.setSql("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'");
    q.open();
    EXPECT_EQ(q.field(0).value().toString(), "20");
    EXPECT_FALSE(cim::CreateCemeteryDatabase(path, error)); // an existing file is left alone
}
