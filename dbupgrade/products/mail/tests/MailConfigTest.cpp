// The mail product and the configuration store it installs first, and the template product.
#include "ProductFixture.h"
#include "UMajAbrilon.h"
#include "UMajJorvaneV3.h"
#include "UMajVarnost.h"

using namespace dbupgrade;

// Adds nothing to the fixture; the separate name lets these tests be instantiated for the
// KALMORA_ENGINES list at the end.
class MailConfig : public ProductFixture {};

// On a site with neither product, one call for the mail product has to install both, and the order
// of the titles shows that the store finished its step before the mail title was written.
TEST_P(MailConfig, MailInstallsTheStoreFirstWithItsRowsBeforeItsOwnTitle) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    EXPECT_EQ(TMajVarnost::InstallIfAbsent(globals->run()), 0)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(headings(), QStringList({"Abrilon", "Initialisation de Abrilon version 1", "Varnost",
                                       "Initialisation de Varnost version 1"}));
    // The text compared is the program version, a slash, then the database version.
    EXPECT_EQ(versions("VQCFG"), "01.00.00/01");
    EXPECT_EQ(versions("VQM"), "01.00.00/01");
    EXPECT_TRUE(scriptExists("Abrilon_1.sql"));
    EXPECT_TRUE(scriptExists("Varnost_1.sql"));
    for (const char* index :
         {"IDX_CFG_XML_APP_DOMAIN", "IDX_CFG_XML_APP_FIELD", "IDX_CFG_XML_APP_ELT"})
        EXPECT_NE(findRow(index), nullptr) << index;
    EXPECT_TRUE(hasTable("VQ_MESSAGES"));
    EXPECT_TRUE(hasColumn("VQ_ENVOIS", "HEURE_ENVOI"));
    EXPECT_TRUE(failedRows().isEmpty()) << failedRows().join("\n").toStdString();
}

// With VQCFG already in APPLI at its current version, the dependency adds no title and no step of
// its own: the headings are those of the mail product alone.
TEST_P(MailConfig, StoreRegisteredAtStartKeepsItsRow) {
    OPEN_SITE(QString(OlderRightsLayout) +
              ";INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
              "('VQCFG', 'Abrilon', '01.00.00', '01')");
    detect();
    EXPECT_EQ(TMajVarnost::InstallIfAbsent(globals->run()), 0)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("VQCFG"), "01.00.00/01");
    EXPECT_EQ(versions("VQM"), "01.00.00/01");
    EXPECT_EQ(headings(), QStringList({"Varnost", "Initialisation de Varnost version 1"}));
}

// The tables made here lack several columns of the real ones. Since the step skips a table it
// finds, the row 'Rappel' survives and PJ_MESSAGE is not added, yet the step result stays 0 and
// both versions are recorded.
TEST_P(MailConfig, ExistingTablesStayAndTheProductsAreStillRecorded) {
    OPEN_SITE(QString(OlderRightsLayout) +
              ";CREATE TABLE VQ_CFG_XML (ID_CFG NUMERIC(10) NOT NULL, APPLICATION_DOMAIN "
              "VARCHAR(30), APPLICATION_FIELD VARCHAR(30), APPLICATION_ELEMENT VARCHAR(254));"
              "CREATE TABLE VQ_MESSAGES (ID_MESSAGE NUMERIC(7) NOT NULL, OBJ_MESSAGE "
              "VARCHAR(255));CREATE TABLE VQ_ENVOIS (ID_ENVOI NUMERIC(10) NOT NULL, "
              "EVT_ID_ENVOI VARCHAR(254));"
              "INSERT INTO VQ_MESSAGES (ID_MESSAGE, OBJ_MESSAGE) VALUES (1, 'Rappel')");
    detect();
    EXPECT_EQ(TMajVarnost::InstallIfAbsent(globals->run()), 0)
        << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("VQCFG"), "01.00.00/01");
    EXPECT_EQ(versions("VQM"), "01.00.00/01");
    EXPECT_EQ(text("SELECT OBJ_MESSAGE FROM VQ_MESSAGES"), "Rappel");
    EXPECT_FALSE(hasColumn("VQ_MESSAGES", "PJ_MESSAGE"));
}

// VQ_MESSAGES is created first and succeeds; the refused VQ_ENVOIS then turns the combined result
// into 2, which keeps version 01 of the mail product from being recorded. The store, finished
// earlier, keeps its version.
TEST_P(MailConfig, FailedMailTableLeavesMailAtNothingAndTheStoreInstalled) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    failOn("CREATE TABLE VQ_ENVOIS");
    EXPECT_EQ(TMajVarnost::InstallIfAbsent(globals->run()), 2);
    EXPECT_EQ(versions("VQCFG"), "01.00.00/01");
    EXPECT_NE(versions("VQM"), "01.00.00/01");
}

// A dependency that fails stops the mail product after its title: the heading of its version 1
// step never appears.
TEST_P(MailConfig, FailedStoreKeepsTheMailStepFromRunningUnderAnErrorTitle) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    failOn("CREATE TABLE VQ_CFG_XML");
    EXPECT_EQ(TMajVarnost::InstallIfAbsent(globals->run()), 2);
    EXPECT_EQ(headings(),
              QStringList({"Abrilon", "Initialisation de Abrilon version 1", "Varnost"}));
    // The mail title is third from the end, so two more rows follow it in the log. Status 3 is the
    // error status of a row.
    EXPECT_EQ(log.Rows[size_t(log.Count() - 3)].Text, "Varnost");
    EXPECT_EQ(log.Rows[size_t(log.Count() - 3)].Status, 3);
    EXPECT_EQ(versions("VQM"), "absent");
}

TEST_P(MailConfig, TemplateProductRecordsItsSecondVersionOnce) {
    OPEN_SITE(QString(OlderRightsLayout) +
              ";INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
              "('CODE', 'Nom de l''application', '01.00.00', '01')");
    detect();
    // Up to date for the catalogue: the engine would not run it.
    EXPECT_EQ(record("CODE").State, StateAppOk);
    // Called directly, so the step to version 2 runs although the record is marked as up to date.
    EXPECT_EQ(run("CODE"), 0);
    EXPECT_EQ(versions("CODE"), "02.00.00/02");
    EXPECT_TRUE(scriptExists("Nom de l'application_2.sql"));
    // Detecting again refreshes the record with version 02 before the second run. Counting the log
    // rows first limits the headings to those of that run: the title alone, since no step is left.
    detect();
    const int from = log.Count();
    EXPECT_EQ(run("CODE"), 0);
    EXPECT_EQ(headings(from), QStringList{"Nom de l'application"});
}

INSTANTIATE_TEST_SUITE_P(Engines, MailConfig, KALMORA_ENGINES);
