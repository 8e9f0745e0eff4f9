// The panel's localizer variant: what it traces, and that a folder or language becomes current
// only when its language file exists.
#include "UPanelLocalizer.h"

#include "QVModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

// old is initialised before the constructor body changes the folder, so it holds the previous one.
// Declare this after the QTemporaryDir: it is then destroyed first, and the process leaves the
// folder before that is removed.
struct InFolder {
    QString old = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(old); }
};

// The file is named after the running module, so the localizer finds it whatever the test program
// is called. ASSERT_TRUE requires a function that returns void.
void languageFile(const QString& folder, const QString& language) {
    QDir().mkpath(folder + "/" + language);
    QFile f(folder + "/" + language + "/" +
            QFileInfo(qvcarto::getModuleFileName()).completeBaseName() + ".lng");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[*]\nProfil=Profile\n");
}

qvcarto::TLocalizerOptions capturing(QStringList& lines) {
    qvcarto::TLocalizerOptions o = PanelLocalizerOptions();
    // The list is captured by reference and must outlive the localizer that traces into it.
    o.Trace = [&lines](const QString& t) { lines << t; };
    return o;
}

} // namespace

TEST(PanelLocalizer, MissingSystemLanguageLeavesEverythingEmpty) {
    QTemporaryDir dir;
    InFolder in(dir.path());
    QStringList lines;
    const QString system = qvcarto::TLocalizer::getSystemLangName();
    const QString file = "./Localization/" + system + "/" +
                         QFileInfo(qvcarto::getModuleFileName()).completeBaseName() + ".lng";
    {
        // The inner block ends the localizer's life before the trace is examined, so the last
        // check can show that destruction writes no line of its own.
        qvcarto::TLocalizer l(capturing(lines));
        EXPECT_FALSE(l.CanLocalize());
        EXPECT_EQ(l.CurrentLangName(), "");
        EXPECT_EQ(l.CurrentLangDirectory(), "");
        l.SetLanguage("ENU"); // no file: nothing changes
        EXPECT_EQ(l.CurrentLangName(), "");
    }
    ASSERT_GE(lines.size(), 6);
    // SetLanguage may have added further lines, so only the first six, those of the construction,
    // are compared.
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{">TLocalizer.Create", " GetSystemLocal => " + system,
                           ">TLocalizer.doLanguageFileCheck (./Localization) (" + system + ")",
                           "Error ... Setting LanguageFile : " + file,
                           "<TLocalizer.doLanguageFileCheck", "<TLocalizer.Create"}));
    EXPECT_FALSE(lines.contains(">TLocalizer.Destroy"));
}

TEST(PanelLocalizer, FolderAndLanguageTakenOnlyWithTheirFile) {
    QTemporaryDir dir;
    InFolder in(dir.path());
    const QString system = qvcarto::TLocalizer::getSystemLangName();
    languageFile(dir.path() + "/Localization", system);
    languageFile(dir.path() + "/autres", system);
    QStringList lines;
    qvcarto::TLocalizer l(capturing(lines));
    EXPECT_TRUE(l.CanLocalize());
    EXPECT_EQ(l.CurrentLangDirectory(), "./Localization");
    EXPECT_EQ(l.CurrentLangName(), system);
    EXPECT_TRUE(lines.filter("CanLocalize => Setting LanguageFile : ").size() == 1);

    lines.clear();
    // Asking for the current language returns before any file check, which is why not even a trace
    // line appears.
    l.SetLanguage(system); // the current one: nothing at all
    EXPECT_TRUE(lines.isEmpty());
    l.SetLanguage("XYZ");
    EXPECT_EQ(l.CurrentLangName(), system);
    l.SetLanguageDirectory(dir.path() + "/absent"); // no such folder: no check
    l.SetLanguageDirectory(dir.path() + "/vide");
    EXPECT_EQ(l.CurrentLangDirectory(), "./Localization");
    // The same path was refused above because the folder did not exist. Now it does, but without a
    // language file, so the second refusal comes from the file check.
    QDir().mkpath(dir.path() + "/vide");
    l.SetLanguageDirectory(dir.path() + "/vide"); // folder without the file
    EXPECT_EQ(l.CurrentLangDirectory(), "./Localization");
    l.SetLanguageDirectory(dir.path() + "/autres");
    EXPECT_EQ(l.CurrentLangDirectory(), dir.path() + "/autres");
    EXPECT_TRUE(l.CanLocalize());
}
