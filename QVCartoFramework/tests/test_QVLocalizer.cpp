/*
 * Checks the translation of texts from the parsing of a language file up to the switch of language
 * while the program runs. A language file is parsed into texts per context, the localizer picks
 * folder and language and finds the file, and Localize hands it to the shared pack, which then
 * answers Translate. The system language comes from LC_ALL and the pack is one instance for the
 * process, so the fixture resets both around each of its tests. The log in the work folder shows
 * which steps were taken.
 */
#include "QVCartoTestHelpers.h"
#include "QVLocalizationPack.h"
#include "QVLocalizer.h"
#include "UQVUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// The language file this test program would use: named after the running module.
QString writeLanguageFile(const QString& folder, const QString& language, const QByteArray& body) {
    // The path is folder, language, then the module's base name with .lng. Tests compare it with
    // the localizer's answer, so both must be built alike. The file is closed, and its bytes
    // written out, when f goes out of scope on return.
    const QString dir = folder + "/" + language;
    QDir().mkpath(dir);
    const QString path = dir + "/" + QFileInfo(getModuleFileName()).completeBaseName() + ".lng";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    return path;
}

// In the file itself the last line reads a\=b=equals\nsign: the escaped sign belongs to the key,
// the next one separates key and value, and \n becomes a line break. Entries under [*] hold for
// any context.
const QByteArray kEnglish = "; English texts\n"
                            "[TWaitingBar]\n"
                            "Chargement des emplacements...=Loading locations...\n"
                            "[*]\n"
                            "Fermer=Close\n"
                            "a\\=b=equals\\nsign\n";

} // namespace

class TLocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before a localizer is built, because its constructor already takes the
        // system language.
        qputenv("LC_ALL", "fr_FR.UTF-8");
        TLocalizationPack::Instance().Clear();
    }
    void TearDown() override {
        qputenv("LC_ALL", "C.UTF-8");
        TLocalizationPack::Instance().Clear();
    }
    // A fresh folder per test keeps the log free of lines from other tests.
    test::ScopedWorkDir work;
};

TEST(TLanguageFile, ContextsEscapesAndEncodings) {
    TLanguageFile file;
    file.Parse(QString::fromUtf8(kEnglish));
    QString t;
    EXPECT_TRUE(file.Lookup("TWaitingBar", "Chargement des emplacements...", t));
    EXPECT_EQ(t, "Loading locations...");
    // The text exists, but only under TWaitingBar, so another context does not find it.
    EXPECT_FALSE(file.Lookup("TOther", "Chargement des emplacements...", t));
    EXPECT_TRUE(file.Lookup("TOther", "Fermer", t));
    EXPECT_EQ(t, "Close");
    EXPECT_TRUE(file.Lookup("TOther", "a=b", t));
    EXPECT_EQ(t, "equals\nsign");
    // Comments and section headings are not counted.
    EXPECT_EQ(file.Count(), 3);

    test::ScopedWorkDir work;
    QFile f(work.file("cp.lng"));
    f.open(QIODevice::WriteOnly);
    // The lone byte E9 is not valid UTF-8, so the text can only be found if the file is then read
    // as Windows-1252. The entry stands before any heading and is still found for context X.
    f.write("Supprim\xe9=Deleted\n"); // Windows-1252
    // Closing writes the buffered bytes out; without it the load below could find an empty file.
    f.close();
    ASSERT_TRUE(file.LoadFromFile(work.file("cp.lng")));
    EXPECT_TRUE(file.Lookup("X", QString::fromUtf8("Supprimé"), t));
    EXPECT_FALSE(file.LoadFromFile(work.file("absent.lng")));
}

TEST_F(TLocalizerTest, DefaultFolderAndSystemLanguage) {
    EXPECT_EQ(TLocalizer::getSystemLangName(), "FRA");
    TLocalizer localizer;
    EXPECT_EQ(localizer.CurrentLangName(), "FRA");
    EXPECT_FALSE(localizer.CanLocalize());
    EXPECT_TRUE(TLocalizationPack::Instance().AutoTranslate());
    // Without a language file the call changes nothing in the pack, but it still logs its entry
    // and exit.
    localizer.Localize();
    EXPECT_TRUE(TLocalizationPack::Instance().LanguageFile().isEmpty());

    const QString log = work.read("CartoLogs/QVLocaliser.log");
    const QString folder = TLocalizer::defaultLanguageDirectory();
    EXPECT_TRUE(folder.endsWith("/Localization"));
    EXPECT_TRUE(log.contains(" >TLocalizer.Create\n"));
    EXPECT_TRUE(log.contains(" >TLocalizer.doLanguageFileCheck " + folder + " FRA\n"));
    EXPECT_TRUE(log.contains(" TLocalizer Error ... Setting LanguageFile : ------->  \n"));
    EXPECT_TRUE(log.contains(" <TLocalizer.Create\n"));
    EXPECT_TRUE(log.contains(" >TLocalizer.Localize\n"));
    EXPECT_TRUE(log.contains(" <TLocalizer.Localize\n"));
}

TEST_F(TLocalizerTest, FolderLanguageAndLocalize) {
    const QString folder = work.file("Langues");
    const QString english = writeLanguageFile(folder, "ENU", kEnglish);
    TLocalizer localizer;
    localizer.SetLanguageDirectory(work.file("absent"));
    // A folder that does not exist is refused and the previous one stays current.
    EXPECT_NE(localizer.CurrentLangDirectory(), work.file("absent"));

    localizer.SetLanguageDirectory(folder); // no FRA file there: the folder is taken anyway
    EXPECT_EQ(localizer.CurrentLangDirectory(), folder);
    EXPECT_FALSE(localizer.CanLocalize());

    localizer.SetLanguage("ENU");
    EXPECT_TRUE(localizer.CanLocalize());
    EXPECT_EQ(localizer.CurrentLangFile(), english);
    EXPECT_EQ(
        TLocalizationPack::Instance().Translate("TWaitingBar", "Chargement des emplacements..."),
        "Chargement des emplacements..."); // nothing before Localize
    localizer.Localize();
    EXPECT_EQ(
        TLocalizationPack::Instance().Translate("TWaitingBar", "Chargement des emplacements..."),
        "Loading locations...");
    // A text without an entry comes back unchanged, so it is still displayable.
    EXPECT_EQ(TLocalizationPack::Instance().Translate("TX", "Ouvrir"), "Ouvrir");

    // Remembers the log's length so that only the lines of the next call are examined.
    const qsizetype before = work.read("CartoLogs/QVLocaliser.log").size();
    localizer.SetLanguage("ENU");
    const QString tail = work.read("CartoLogs/QVLocaliser.log").mid(before);
    // Choosing the current language again does no file check: just the entry and exit lines are
    // added.
    EXPECT_EQ(tail.count('\n'), 2);
    EXPECT_TRUE(tail.contains(" >TLocalizer.SetLanguage ENU\n"));
    EXPECT_TRUE(tail.contains(" <TLocalizer.SetLanguage\n"));

    // A language without its file becomes current, but nothing is loaded for it.
    localizer.SetLanguage("DEU");
    EXPECT_EQ(localizer.CurrentLangName(), "DEU");
    EXPECT_FALSE(localizer.CanLocalize());
    // The path in the error line is still the English file, as no file was found for DEU.
    EXPECT_TRUE(work.read("CartoLogs/QVLocaliser.log")
                    .contains(" TLocalizer Error ... Setting LanguageFile : ------->  " + english));
}

TEST_F(TLocalizerTest, AutomaticDetectionFollowsTheSystemLocale) {
    const QString folder = work.file("Localization");
    writeLanguageFile(folder, "FRA", "Fermer=Fermer\n");
    writeLanguageFile(folder, "ENU", kEnglish);
    int previousCalls = 0;
    SetApplicationOnSettingChange([&] { ++previousCalls; });
    {
        // The inner block ends the localizer's life before the last notification, which tests what
        // its destructor does to the handler.
        TLocalizer localizer;
        localizer.SetLanguageDirectory(folder);
        EXPECT_EQ(localizer.CurrentLangName(), "FRA");
        localizer.SetAutoDetectLanguageChanges(true);

        qputenv("LC_ALL", "en_US.UTF-8");
        NotifyApplicationSettingChange();
        EXPECT_EQ(previousCalls, 1); // the handler in place before is chained
        EXPECT_EQ(localizer.CurrentLangName(), "ENU");
        // The test never calls Localize: the notification alone reloads the pack in the new
        // language.
        EXPECT_EQ(TLocalizationPack::Instance().Translate("T", "Fermer"), "Close");

        localizer.SetAutoDetectLanguageChanges(false);
        NotifyApplicationSettingChange();
        EXPECT_EQ(previousCalls, 2);
        // Switched on again so that the localizer is destroyed while its handler is installed.
        localizer.SetAutoDetectLanguageChanges(true);
    }
    // Destroying the localizer puts the previous handler back.
    NotifyApplicationSettingChange();
    EXPECT_EQ(previousCalls, 3);
    // The handler refers to a local variable, so it must be removed before the test returns.
    SetApplicationOnSettingChange(nullptr);
}
