// The online-services updater: how far its loop goes with the dependent declarations of the
// products present, its install from 00 and its reinstall over kept tables.
#include "ProductFixture.h"
#include "UMajQNT.h"

using namespace dbupgrade;

class QntUpdater : public ProductFixture {};

TEST_P(QntUpdater, TargetFollowsTheDependentDeclarationsOfTheProductsPresent) {
    struct Case {
        const char* Name;
        const char* Dependent; // code of a product present that declares QNT, or ""
        const char* Program;
        const char* Target;
        bool TestMode;
        const char* Expected;
    };
    const Case cases[] = {
        {"catalogue alone", "", "", "", false, "04.03.00/05"},
        {"civil status present", "EC", "06.00.00", "08", false, "06.00.00/08"},
        {"elections present", "EP", "04.04.00", "06", false, "04.04.00/06"},
        {"census present", "RC", "06.01.00", "09", false, "06.01.00/09"},
        {"test mode", "", "", "", true, "06.01.00/09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OPEN_SITE(QString(OlderRightsLayout) +
                  ";INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES "
                  "('QNT', 'Sondrel', '00.00.00', '00')" +
                  (*c.Dependent ? QString(";INSERT INTO APPLI (APPLI_AP, VERSION_PRG, VERSION_BD) "
                                          "VALUES ('%1', '01.00.00', '40')")
                                      .arg(c.Dependent)
                                : QString()));
        testMode = c.TestMode;
        detect([&](TApplications& catalogue) {
            if (*c.Dependent)
                catalogue.Add(c.Dependent, "Produit", "01", "01.00.00", "41")
                    .AddDependentApplication("QNT", c.Program, c.Target);
        });
        EXPECT_EQ(run("QNT"), 0) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("QNT"), c.Expected);
    }
}

TEST_P(QntUpdater, InstallsFromNothingWithItsRowsInOrder) {
    OPEN_SITE(SharedRightsLayout);
    detect();
    EXPECT_EQ(TMajQNT::InstallIfAbsent(globals->run()), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("QNT"), "04.03.00/05");
    EXPECT_EQ(headings(),
              QStringList({"Sondrel", "Initialisation du module QNT version 1",
                           "Mise à jour vers la version 2", "Mise à jour vers la version 3",
                           "Mise à jour vers la version 4", "Mise à jour vers la version 5"}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(scriptExists(QString("Sondrel_%1.sql").arg(n))) << n;
    EXPECT_TRUE(hasColumn("QNT_STATUT", "FICHIER_QNTST"));
    EXPECT_TRUE(hasColumn("QNT_MESSAGE", "COMMENTAIREUSAGER"));
    // The address table's key points at the message table under the name the server stores.
    exec("INSERT INTO QNT_MESSAGE (QNT_ID) VALUES (1);"
         "INSERT INTO QNT_ADRESSE (ID, IDMESSAGE) VALUES (1, 1)");
    if (postgres()) {
        EXPECT_EQ(number("SELECT count(*) FROM information_schema.tables WHERE table_name IN "
                         "('qnt_message', 'qnt_adresse', 'qnt_statut')"),
                  3);
        EXPECT_ANY_THROW(exec("INSERT INTO QNT_ADRESSE (ID, IDMESSAGE) VALUES (2, 99)"));
    }
}

TEST_P(QntUpdater, ReinstallOverKeptTablesCreatesNoTable) {
    OPEN_SITE(OlderRightsLayout);
    detect();
    ASSERT_EQ(TMajQNT::InstallIfAbsent(globals->run()), 0);
    exec("INSERT INTO QNT_MESSAGE (QNT_ID, EMAIL) VALUES (7, 'a@b.fr');"
         "DELETE FROM APPLI WHERE APPLI_AP = 'QNT'");
    testMode = true;
    detect();
    const int from = log.Count();
    EXPECT_EQ(TMajQNT::InstallIfAbsent(globals->run()), 0)
        << failedRows(from).join("\n").toStdString();
    EXPECT_EQ(versions("QNT"), "06.01.00/09");
    for (int i = from; i < log.Count(); ++i)
        EXPECT_FALSE(log.Rows[size_t(i)].Text.startsWith(" Création d'une table"))
            << log.Rows[size_t(i)].Text.toStdString();
    EXPECT_EQ(text("SELECT EMAIL FROM QNT_MESSAGE WHERE QNT_ID = 7"), "a@b.fr");
    EXPECT_EQ(headings(from).size(), 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, QntUpdater, KALMORA_ENGINES);
