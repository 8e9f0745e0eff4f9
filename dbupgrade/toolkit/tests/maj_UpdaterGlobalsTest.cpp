// The tests' guard of the updater's process-wide state: whatever a test pointed it at or changed
// is back at its default once the guard goes, and a guard without a registry folder leaves the
// registry files where they were.
#include "maj_UpdaterGlobals.h"
#include "URunConnexion.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dbupgrade;

TEST(UpdaterGlobals, EverythingBackWhenItGoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TData data;
    cConnexion cnx;
    TApplications catalogue;
    TMajRowList log;
    {
        test::UpdaterGlobals globals(dir.path());
        EXPECT_EQ(qgetenv("KALMORA_REGISTRY_USER"), (dir.path() + "/user.reg").toUtf8());
        EXPECT_EQ(qgetenv("KALMORA_REGISTRY_MACHINE"), (dir.path() + "/machine.reg").toUtf8());
        globals.programFolder(dir.path() + "/")
            .data(&data)
            .connexion(&cnx)
            .catalogue(&catalogue)
            .log(&log);
        EXPECT_EQ(globals.run().Data, &data);
        EXPECT_EQ(globals.run().Connexion, &cnx);
        EXPECT_EQ(Applications, &catalogue);
        EXPECT_EQ(TMaj::LogList, &log);
        EXPECT_EQ(MajServices().ProgramFolder(), dir.path() + "/");
        Services().ScriptOnly = [] { return true; };
        MajServices().IsTestMode = [] { return true; };
        CurrentDdlScript = "P_1_DDL.sql";
        CurrentDmlScript = "P_1_DML.sql";
    }
    EXPECT_EQ(Applications, nullptr);
    EXPECT_EQ(TMaj::LogList, nullptr);
    EXPECT_FALSE(Services().ScriptOnly());
    EXPECT_FALSE(MajServices().IsTestMode());
    EXPECT_NE(MajServices().ProgramFolder(), dir.path() + "/");
    EXPECT_TRUE(CurrentDdlScript.isEmpty());
    EXPECT_TRUE(CurrentDmlScript.isEmpty());
    EXPECT_FALSE(qEnvironmentVariableIsSet("KALMORA_REGISTRY_USER"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("KALMORA_REGISTRY_MACHINE"));

    // Without a folder: the registry files of whoever set them stay, and only what this guard
    // was given is cleared.
    qputenv("KALMORA_REGISTRY_USER", "outer.reg");
    Applications = &catalogue;
    {
        test::UpdaterGlobals inner;
        inner.log(&log);
    }
    EXPECT_EQ(qgetenv("KALMORA_REGISTRY_USER"), "outer.reg");
    EXPECT_EQ(Applications, &catalogue);
    EXPECT_EQ(TMaj::LogList, nullptr);
    Applications = nullptr;
    qunsetenv("KALMORA_REGISTRY_USER");
}
