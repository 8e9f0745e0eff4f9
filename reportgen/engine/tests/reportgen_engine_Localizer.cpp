/*
 * Checks how the localizer chooses a language and translates texts. An environment variable
 * switches localization on; without it the localizer stays French and returns texts unchanged.
 * With it, SetLanguage needs a language file in the matching subfolder, whereas ToggleLanguage
 * does not. The fixture builds such a folder tree in a temporary directory.
 */
#include "ULocalizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// A library folder with Localization/ENU/reportgen.lng and an empty DEU folder.
struct LocalizerFixture : ::testing::Test {
    QTemporaryDir lib;
    void SetUp() override {
        QDir(lib.path()).mkpath("Localization/ENU");
        QDir(lib.path()).mkpath("Localization/DEU");
        QDir(lib.path()).mkpath("Other/FRA");
        // The keys are the French texts themselves, so a text with no entry can simply be returned
        // as it is.
        QFile file(lib.filePath("Localization/ENU/reportgen.lng"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "; reportgen\r\n[Strings]\r\nFusion terminée.=Merge done.\r\nProgression=Progress\r\n");
    }
    // The environment outlives the test, so a switch left on would change the next one.
    void TearDown() override { qunsetenv("ReportgenUseLocalization"); }
};

} // namespace

TEST_F(LocalizerFixture, WithoutTheSwitchNothingChanges) {
    qunsetenv("ReportgenUseLocalization");
    TLocalizer localizer(lib.path() + "/", "reportgen", "FRA");
    localizer.SetLanguage("ENU");
    EXPECT_FALSE(localizer.Localize());
    EXPECT_TRUE(localizer.IsFrench());
    EXPECT_EQ(localizer.Translate("Progression"), QStringLiteral("Progression"));
    // Lower-case "yes", set after the localizer was built, does not enable it.
    qputenv("ReportgenUseLocalization", "yes");
    localizer.SetLanguage("ENU");
    EXPECT_TRUE(localizer.IsFrench());
}

TEST_F(LocalizerFixture, LanguageFileChoiceAndTranslation) {
    qputenv("ReportgenUseLocalization", "YES");
    TLocalizer localizer(lib.path() + "/", "reportgen", "FRA");
    EXPECT_EQ(localizer.LanguageFolder(), QDir(lib.path()).filePath("Localization"));
    int changes = 0;
    // Counts the notifications: the refused DEU brings none, so the total after ENU is 1.
    localizer.SetOnLanguageChanged([&] { ++changes; });
    localizer.SetLanguage("DEU"); // no file: the code stays
    EXPECT_TRUE(localizer.IsFrench());
    localizer.SetLanguage("ENU");
    EXPECT_TRUE(localizer.IsEnglish());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(localizer.Localize());
    EXPECT_EQ(localizer.Translate("Fusion terminée."), QStringLiteral("Merge done."));
    EXPECT_EQ(localizer.Translate("Inconnu"), QStringLiteral("Inconnu"));

    const QString folder = localizer.LanguageFolder();
    // A folder that does not exist, or that has no file for the current language, is refused and
    // the previous one stays in use.
    localizer.SetLanguageDirectory(lib.filePath("Absent"));
    EXPECT_EQ(localizer.LanguageFolder(), folder);
    localizer.SetLanguageDirectory(lib.filePath("Other")); // exists, no ENU file
    EXPECT_EQ(localizer.LanguageFolder(), folder);

    localizer.SetAutoDetectLanguageChanges(true);
    EXPECT_TRUE(localizer.FollowSystemLanguage());
}

// With the ENU folder gone SetLanguage would have no file to accept, yet toggling still switches
// between French and English.
TEST_F(LocalizerFixture, ToggleFollowsEvenWithoutFile) {
    QDir(lib.filePath("Localization/ENU")).removeRecursively();
    qputenv("ReportgenUseLocalization", "YES");
    TLocalizer localizer(lib.path() + "/", "reportgen", "FRA");
    localizer.ToggleLanguage();
    EXPECT_TRUE(localizer.IsEnglish());
    localizer.ToggleLanguage();
    EXPECT_TRUE(localizer.IsFrench());
}
