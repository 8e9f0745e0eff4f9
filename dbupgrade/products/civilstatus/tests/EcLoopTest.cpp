// The version loop of the civil-status updater, case by case, through the engine's run; its
// registration in the catalogue.
#include "EcFixture.h"

using namespace dbupgrade;

class EcLoop : public EcFixture {};

namespace {

struct LoopCase {
    const char* Name;
    int Start;          // -1: the last version that this program's steps reach
    bool ConfigStore;   // the configuration-store product is in the application table
    bool OnlineService; // the online-services product is in the application table
    const char* Fail;   // statements that fail during the run
    quint8 Result;
    const char* Versions;      // the product's versions after the run; null: the last step held
    const char* FirstHeadings; // titles and headings, the first ones, "|" separated
    const char* EndRow;
};

const LoopCase loopCases[] = {
    {"NineteenInstallsTheConfigurationStoreFirst", 19, false, false, nullptr, 1, nullptr,
     "Abrilon|Initialisation de Abrilon version 1|Jorvane|Mise à jour vers la version 20",
     "Mise à jour terminée avec succès (plus de détails dans le fichier log)"},
    {"NineteenStopsWhenTheConfigurationStoreFails", 19, false, false, "CREATE TABLE VQ_CFG_XML", 2,
     "04.17.00/19", "Abrilon|Initialisation de Abrilon version 1|Jorvane",
     "Mise à jour interrompue, des erreurs sont présentes"},
    {"NineteenWithTheConfigurationStore", 19, true, false, nullptr, 1, nullptr,
     "Jorvane|Mise à jour vers la version 20|Mise à jour vers la version 21", nullptr},
    {"AStepGivingAWarningGoesOn", 20, true, false, "CREATE INDEX IDX_ID_EC_SUIVI_ACTE", 1, nullptr,
     "Jorvane|Mise à jour vers la version 21|Mise à jour vers la version 22", nullptr},
    {"AFailedStepEndsTheRun", 20, true, false, "CREATE VIEW V_ECD", 2, "04.18.00/20",
     "Jorvane|Mise à jour vers la version 21",
     "Mise à jour interrompue, des erreurs sont présentes"},
    // From 27 on the bare base schema, the step to 28 then fails: the install is what counts.
    {"TwentySevenInstallsTheOnlineServices", 27, true, false, nullptr, 2, "04.25.00/27",
     "Jorvane|Sondrel", nullptr},
    {"TwentySevenKeepsOnlineServicesPresentAtStart", 27, true, true, nullptr, 2, "04.25.00/27",
     "Jorvane", nullptr},
    {"AStepNotHeldEndsOnAWarning", -1, true, false, nullptr, 1, nullptr, "Jorvane", nullptr},
    {"FortyOneRunsNothing", 41, true, false, nullptr, 0, "04.39.00/41", "Jorvane",
     "Mise à jour terminée avec succès"},
};

} // namespace

TEST_P(EcLoop, Cases) {
    OPEN_SITE();
    for (const LoopCase& c : loopCases) {
        SCOPED_TRACE(c.Name);
        log.Clear();
        ASSERT_TRUE(openSite());
        if (c.ConfigStore)
            exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, "
                 "'VQCFG', 'Configuration', '01.00.00', '01')");
        if (c.OnlineService)
            exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (4, "
                 "'QNT', 'Services', '06.00.00', '08');"
                 "INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, CODE) VALUES (900, 4, "
                 "'Droit des services', 'Q1')");
        int last = 20;
        while (TMajJorvaneV4::HasStep(last + 1))
            ++last;
        // Every step held: no step is missing, 41 has its own case.
        if (c.Start < 0 && last == 41)
            continue;
        atVersion(c.Start < 0 ? last : c.Start);
        failOn(c.Fail ? QString::fromLatin1(c.Fail) : QString());
        const quint8 result = run("EC");
        failOn({});
        EXPECT_EQ(result, c.Result) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("EC"), c.Versions ? QString::fromUtf8(c.Versions)
                                             : TMajJorvaneV4::StepProgramVersion(last) + "/" +
                                                   QString::number(last));
        const QStringList expected = QString::fromUtf8(c.FirstHeadings).split(u'|');
        EXPECT_EQ(headings().mid(0, expected.size()), expected);
        if (c.EndRow) {
            EXPECT_EQ(log.Rows[size_t(log.Count() - 2)].Text, QString::fromUtf8(c.EndRow));
        }
        EXPECT_EQ(log.Rows.back().Kind, 4);
        if (c.Start == 27) {
            // Installed in the pass, or kept with its rights when it was there at start.
            EXPECT_NE(versions("QNT"), "absent");
            EXPECT_EQ(count("VQ_ELEMENTS", "CODE = 'Q1'"), c.OnlineService ? 1 : 0);
        }
    }
}

TEST_P(EcLoop, ACommandLineTargetEndsTheRunThere) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, 'VQCFG', "
         "'Configuration', '01.00.00', '01')");
    catalogue->CommandLineRequests.append(TCommandLine::TVersionRequest{"EC", "22"});
    detect();
    EXPECT_EQ(record("EC").TargetDbVersion, "22");
    EXPECT_EQ(run("EC"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("EC"), "04.20.00/22");
}

TEST_P(EcLoop, Registration) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    const TDbupgradeApplication& r = record("EC");
    EXPECT_EQ(r.Name, "Jorvane");
    EXPECT_EQ(r.MinDbVersion, "19");
    EXPECT_EQ(r.ProgramVersion, "04.39.00");
    EXPECT_EQ(r.TargetDbVersion, "41");
    ASSERT_EQ(r.DependentApps.size(), size_t(1));
    EXPECT_EQ(r.DependentApps.front()->Code, "QNT");
    EXPECT_EQ(r.DependentApps.front()->ProgramVersion, "06.00.00");
    QList<int> described;
    for (const auto& d : r.Descriptions)
        described << d->Version;
    QList<int> expected;
    for (int v = 20; v <= 41; ++v)
        if (v != 35)
            expected << v;
    EXPECT_EQ(described, expected);
    EXPECT_EQ(r.Descriptions.front()->Lines.front(), "Mise à jour des actes - notion d'annulation");
    EXPECT_EQ(TMajJorvaneV4::StepProgramVersion(20), "04.18.00");
    EXPECT_EQ(TMajJorvaneV4::StepProgramVersion(41), "04.39.00");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, EcLoop, ::testing::Values(Engine::SQLite), EngineName);
