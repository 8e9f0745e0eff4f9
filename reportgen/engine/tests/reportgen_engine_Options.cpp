/*
 * Checks how options come out of a registry kept in files, how a print mode comes out of an ini
 * file, and how the trace file is switched on and written. The first two cases run on a fixture
 * that points the user and machine trees at a temporary folder: one loads with nothing stored, the
 * other stores values before loading. The last two cases need no registry and work on plain files
 * in a temporary folder of their own.
 */
#include "UOptions.h"
#include "UTrace.h"

#include <Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// Each case gets its own user tree.
struct OptionsFixture : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override {
        // The variables are set before a case body runs, so the values a case writes itself and
        // those LoadOptions reads or writes all land in the temporary folder, not in the settings
        // of whoever runs the tests.
        qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.ini").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.ini").toUtf8());
    }
    void TearDown() override {
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
};

} // namespace

// Loading from an empty tree both fills the structure and stores the defaults, so the number of
// value names under each key shows that no default was left out.
TEST_F(OptionsFixture, FirstRunWritesEveryDefault) {
    St_Options options;
    LoadOptions(options, "/opt/kalmora/");
    using registry::HKEY_CURRENT_USER;
    const QString key = kOptionsKey;
    EXPECT_EQ(registry::valueNames(HKEY_CURRENT_USER, key + "Options").size(), 11);
    EXPECT_EQ(registry::valueNames(HKEY_CURRENT_USER, key + "Confirmations").size(), 7);
    EXPECT_EQ(registry::valueNames(HKEY_CURRENT_USER, key + "Police par défaut").size(), 7);
    EXPECT_EQ(registry::valueNames(HKEY_CURRENT_USER, key + "Paragraphes").size(), 2);
    // This default is not a constant: it is the folder passed as the second argument of
    // LoadOptions.
    EXPECT_EQ(registry::readValue(HKEY_CURRENT_USER, key + "Bibliothèque", "Chemin")->text,
              QStringLiteral("/opt/kalmora/"));
    EXPECT_EQ(options.GridX, 5);
    EXPECT_EQ(options.UnbreakableSize, 10);
    EXPECT_TRUE(options.GridActive);
    EXPECT_EQ(options.DefaultFont.Name, QStringLiteral("Arial"));
    EXPECT_EQ(options.DefaultFont.Size, 11);
    EXPECT_EQ(options.ParagraphAlignment, 3);
    EXPECT_EQ(options.ExplorerPosition, 2);
}

TEST_F(OptionsFixture, StoredValuesWinAndToolsFollowTheListing) {
    registry::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kOptionsKey + "Options", true));
    // Written as "grille x" and read below as "Grille X": value names match whatever their case.
    reg.WriteInteger("grille x", 7);
    reg.WriteBool("Grille Active", false);
    reg.WriteString("Grille Y", "pas un nombre"); // wrong type: the default holds
    ASSERT_TRUE(reg.OpenKey(kOptionsKey + "Police par défaut", true));
    reg.WriteString("Nom", "Liberation Serif");
    reg.WriteBool("Gras", true);
    ASSERT_TRUE(reg.OpenKey(kOptionsKey + "Menus", true));
    // The digit in front of the name does not choose the slot. "3Calculatrice" is written first
    // and lands in Tools[0], "0Notes" lands in Tools[1], and both lose their first character.
    reg.WriteString("3Calculatrice", "/usr/bin/calc");
    reg.WriteString("0Notes", "/usr/bin/notes");
    reg.CloseKey();

    St_Options options;
    // Slot 5 lies beyond the two stored tools; its preset name shows that loading leaves the slots
    // it has no entry for untouched.
    options.Tools[5].Name = "kept";
    LoadOptions(options, "/lib/");
    EXPECT_EQ(options.GridX, 7);
    EXPECT_FALSE(options.GridActive);
    EXPECT_EQ(options.GridY, 5);
    EXPECT_EQ(options.DefaultFont.Name, QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(options.DefaultFont.Bold);
    EXPECT_EQ(options.Tools[0].Name, QStringLiteral("Calculatrice"));
    EXPECT_EQ(options.Tools[0].Path, QStringLiteral("/usr/bin/calc"));
    EXPECT_EQ(options.Tools[1].Name, QStringLiteral("Notes"));
    EXPECT_EQ(options.Tools[5].Name, QStringLiteral("kept"));
    // Not overwritten by the second load.
    EXPECT_EQ(registry::readValue(registry::HKEY_CURRENT_USER, kOptionsKey + "Options", "Grille X")
                  ->dword,
              7u);
}

TEST(Options, SettingsFile) {
    QTemporaryDir dir;
    // There is no ini file in the folder yet, and the mode is then 0.
    EXPECT_EQ(ReadImagePrintMode(dir.path()), 0);
    QFile file(dir.filePath("reportgen.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same key stands first in another section with the value 5, so getting 2 shows that the
    // section counts. The blanks around the equals sign do not disturb the reading.
    file.write("[Autre]\r\nModeImpression=5\r\n[images]\r\nmodeimpression = 2\r\n");
    file.close();
    EXPECT_EQ(ReadImagePrintMode(dir.path()), 2);
}

TEST(Trace, SwitchFileAtLoad) {
    QTemporaryDir dir;
    // Without a trace file in the folder tracing stays off, and WriteTrace must not create the
    // file.
    InitTrace(dir.path());
    EXPECT_FALSE(TraceOn());
    WriteTrace("rien");
    EXPECT_FALSE(QFile::exists(dir.filePath("reportgen.trc")));

    // The presence of the file is the switch. InitTrace turns tracing on and removes the old file,
    // so earlier content is lost and the next WriteTrace starts a new one.
    QFile old(dir.filePath("reportgen.trc"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancienne trace\n");
    old.close();
    InitTrace(dir.path());
    EXPECT_TRUE(TraceOn());
    EXPECT_FALSE(QFile::exists(dir.filePath("reportgen.trc")));
    WriteTrace("reportgen chargé.");
    QFile trace(dir.filePath("reportgen.trc"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    EXPECT_FALSE(text.contains("ancienne"));
    EXPECT_TRUE(text.endsWith(" - reportgen chargé.\n")) << text.toStdString();
    // The date fills positions 0 to 9 and the first dash is at 11, so the search starts at 12 to
    // pass it. The time takes 13 to 20, which puts the dash before the milliseconds at 21.
    EXPECT_EQ(text.indexOf('-', 12), 21); // "dd/mm/yyyy - hh:nn:ss-zzz"
    EXPECT_EQ(trace.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    trace.close();

    // One line an entry; a link planted in the library's folder is not written through.
    WriteTrace("champ\nligne ajoutée");
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // Two entries were written, one of them with a line break in its text; keeping that break
    // would give 3.
    EXPECT_EQ(trace.readAll().count('\n'), 2);
    trace.close();
    QFile::remove(dir.filePath("reportgen.trc"));
    QFile target(dir.filePath("profil"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(dir.filePath("profil"), dir.filePath("reportgen.trc")));
    WriteTrace("par le lien");
    EXPECT_EQ(QFileInfo(dir.filePath("profil")).size(), 0);
    // Tracing state outlives the local objects, so it is ended before the temporary folder is
    // removed.
    DoneTrace();
}
