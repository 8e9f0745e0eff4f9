// Theme files: the 33 files of a first run against golden files, then the write modes on files
// a user changed.
#include "IniFiles.h"
#include "MapsyncFixture.h"
#include "UMapsyncLog.h"
#include "USymbolBati.h"
#include "USymbolDecoup.h"
#include "USymbolEmpl.h"
#include "USymbolFrame.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mapsync;
using namespace mapsync::test;

namespace {

// Anchored in the source tree because the tests change the current directory. The final slash is
// needed, as file names are appended directly.
const QString kGolden = QStringLiteral(KALMORA_SOURCE_DIR "/mapsync/tests/golden/themes/");

// The order of the three calls shows in the log, and the first-run test expects TOMBE_, BATI_ and
// DECOUP1_ files in that sequence.
void writeAll(const QString& dir) {
    SymbolEmpl().updateSymbology(dir);
    SymbolBati().updateSymbology(dir);
    SymbolDecoup().updateSymbology(dir);
}

// Loads the file from disk on each call, so it sees what the last run saved. The marker default
// lets a table row demand that a key is missing.
QString value(const QString& file, const QString& section, const QString& key) {
    return rtl::TMemIniFile(file).ReadString(section, key, QStringLiteral("<absent>"));
}

// Each test starts from an empty folder, so its first writeAll is a true first run and a second
// one meets existing files.
class Themes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.path() + u'/';
    }
    QTemporaryDir tmp;
    QString dir;
    // The base section holds the settings of the whole layer; the class sections add a space and a
    // number counted from 1. A class value counted from 0 therefore sits one section higher, as
    // DERNIER_MVT=10 does in section 11.
    const QString layer = QStringLiteral("TatukGIS Layer");
};

} // namespace

TEST_F(Themes, AFirstRunWritesTheThirtyThreeFilesAsTheGoldenOnesAndLogsEach) {
    // Sends the log into the temporary folder too, where it is read back below. The *.ini filter
    // keeps it out of the file count.
    ScopedCurrentDir cd(tmp.path());
    writeAll(tmp.path()); // no trailing separator: one is added
    const QStringList files = QDir(dir).entryList({"*.ini"}, QDir::Files, QDir::Name);
    // Three prefixes times eleven themes make 33. The count is fatal so that a missing file is
    // reported here, since the loop below only visits files that exist.
    ASSERT_EQ(files.size(), 33);
    const bool update = qEnvironmentVariableIsSet("MAPSYNC_UPDATE_GOLDEN");
    for (const QString& f : files) {
        if (update) {
            QDir().mkpath(kGolden);
            // QFile::copy refuses to overwrite, so the old golden file has to go first. In this
            // mode the comparison that follows reads the copy just made, so it says nothing about
            // correctness.
            QFile::remove(kGolden + f);
            QFile::copy(dir + f, kGolden + f);
        }
        EXPECT_EQ(readAll(dir + f), readAll(kGolden + f)) << f.toStdString();
    }
    const QStringList log =
        QString::fromLatin1(readAll(dir + logFileName())).split("\r\n", Qt::SkipEmptyParts);
    // Must be fatal, because the loop below indexes the log up to 32.
    ASSERT_EQ(log.size(), 33);
    // The expected order is prefix by prefix and, within each, that of themeOrder(), not the
    // alphabetical order of the directory listing.
    QStringList order;
    for (const char* prefix : {"TOMBE_", "BATI_", "DECOUP1_"})
        for (const QString& t : themeOrder())
            order << QStringLiteral("<MAJConfigProject>Add ") + QString::fromLatin1(prefix) + t +
                         ".ini";
    // The leading space ties the message to the end of the time stamp, so nothing may stand
    // between the two.
    for (int i = 0; i < 33; ++i)
        EXPECT_TRUE(log[i].endsWith(u' ' + order[i])) << log[i].toStdString();
}

TEST_F(Themes, FixedValuesThatMatter) {
    ScopedCurrentDir cd(tmp.path());
    writeAll(dir);
    // Rows with <absent> matter as much as the others: they pin keys that must not be written,
    // such as a Query in section 9 of TOMBE_DUREE.ini, whose last class is 8. Colours are compared
    // as text, so $588D6 and $588D61 are distinct values. In the two OCCUPATION lists empty places
    // count: five names with four closing colons and four names with five both give ten colons in
    // all.
    const struct {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"TOMBE_DUREE.ini", "TatukGIS Layer 8", "Query", "DUREE=75"},
        {"TOMBE_DUREE.ini", "TatukGIS Layer 4", "Area.Color", "$ffffc8"},
        {"TOMBE_DUREE.ini", "TatukGIS Layer 9", "Query", "<absent>"},
        {"TOMBE_DEFAULT.ini", "TatukGIS Layer 1", "Query", "<absent>"},
        {"TOMBE_STATUT.ini", "TatukGIS Layer 3", "Area.Color", "$80FF"},
        {"TOMBE_STATUT.ini", "TatukGIS Layer", "Area.OutlineColor", "<absent>"},
        {"TOMBE_MVT.ini", "TatukGIS Layer 11", "Query", "DERNIER_MVT=10"},
        {"TOMBE_MVT.ini", "TatukGIS Layer 1", "Area.Pattern", "<absent>"},
        {"TOMBE_TRAVAUX.ini", "TatukGIS Layer 1", "Ground", "<absent>"},
        {"DECOUP1_DANGER.ini", "TatukGIS Layer", "Area.OutlineColor", "$588D6"},
        {"DECOUP1_DUREE.ini", "TatukGIS Layer", "Area.OutlineColor", "$588D61"},
        {"DECOUP1_STATUT.ini", "TatukGIS Layer", "Render.EndColor", "<absent>"},
        {"DECOUP1_STATUT.ini", "TatukGIS Layer", "Label.Field", "NOM"},
        {"DECOUP1_OCCUPATION.ini", "TatukGIS Layer", "Chart.Legend",
         "::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE:NBJSOSSUAIRE::::"},
        {"BATI_OCCUPATION.ini", "TatukGIS Layer", "Render.Chart",
         "::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE:::::"},
        {"BATI_TC.ini", "TatukGIS Layer", "Chart.Legend", "::NBEMPLCONCESSION:NBEMPLTC:::"},
        {"DECOUP1_TC.ini", "TatukGIS Layer", "Render.Zones", "5"},
        {"BATI_STATUT.ini", "TatukGIS Layer", "Active", "YES"},
        {"DECOUP1_TRAVAUX.ini", "TatukGIS Layer", "Active", "<absent>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(dir + c.file, c.section, c.key), QString::fromLatin1(c.value))
            << c.file << " [" << c.section << "] " << c.key;
}

TEST_F(Themes, ALaterRunKeepsUserValuesAndForcesChartsAndQueries) {
    ScopedCurrentDir cd(tmp.path());
    writeAll(dir);
    // Changes stay in memory until UpdateFile writes them. Each call reopens the file, so several
    // edits of one file add up.
    const auto set = [&](const char* file, const QString& section, const char* key, const char* v) {
        rtl::TMemIniFile ini(dir + file);
        ini.WriteString(section, key, v);
        ini.UpdateFile();
    };
    set("BATI_DANGER.ini", layer, "Area.Color", "$010203");
    set("BATI_DANGER.ini", layer, "Render.Chart", "::X");
    set("BATI_DANGER.ini", layer, "Area.SmartSize", ""); // empty counts as missing
    set("BATI_DUREE.ini", layer, "Chart.Values", "1:2");
    set("BATI_DUREE.ini", layer, "Render.StartColor", "RED");
    set("DECOUP1_DUREE.ini", layer, "Chart.Values", "1:2");
    // a user swapped two classes, lost a query, renumbered one in another case
    set("TOMBE_DANGER.ini", layer + " 1", "Query", "DANGEROSITE=1");
    set("TOMBE_DANGER.ini", layer + " 2", "Query", "DANGEROSITE=0");
    set("TOMBE_DANGER.ini", layer + " 1", "Area.Color", "$AAAAAA");
    set("TOMBE_ETAT.ini", layer + " 6", "Query", "");
    set("TOMBE_ECHEANCE.ini", layer + " 3", "Query", "date_echeance=1");
    set("TOMBE_ECHEANCE.ini", layer + " 2", "Area.Pattern", "");
    set("TOMBE_OCCUPATION.ini", layer + " 31", "Query", "OCCUPATION=2");
    set("TOMBE_OCCUPATION.ini", layer + " 3", "Query", "OCCUPATION=99");
    {
        // Deletes a whole class section, so the next run has to rebuild its query and its display
        // keys together.
        rtl::TMemIniFile ini(dir + "TOMBE_REMARQUE.ini");
        ini.EraseSection(layer + " 2");
        ini.UpdateFile();
    }
    // The second run meets the edited files. Everything checked below is the outcome of merging
    // its defaults into them.
    writeAll(dir);
    // Which keys are forced depends on the file: Chart.Values 1:2 survives in BATI_DUREE.ini but
    // is reset in DECOUP1_DUREE.ini, while Render.StartColor goes from RED back to $8080FF. The
    // swapped DANGEROSITE queries stay swapped, as both are still found among the sections. In
    // TOMBE_ECHEANCE.ini the lower-case query in section 3 counts as that of class 2; then
    // DATE_ECHEANCE=2 is found nowhere and is written to section 3. OCCUPATION=99 is replaced for
    // the same reason, as its proper query stands only in section 31.
    const struct {
        const char* file;
        // A QString, unlike its neighbours, because the section names are built at run time from
        // layer and a class number.
        QString section;
        const char* key;
        const char* value;
    } cases[] = {
        {"BATI_DANGER.ini", layer, "Area.Color", "$010203"},
        {"BATI_DANGER.ini", layer, "Render.Chart", "::NBEMPLNONDANGEREUX:NBEMPLDANGEREUX:::::::"},
        {"BATI_DANGER.ini", layer, "Area.SmartSize", "16"},
        {"BATI_DUREE.ini", layer, "Chart.Values", "1:2"},
        {"BATI_DUREE.ini", layer, "Render.StartColor", "$8080FF"},
        {"DECOUP1_DUREE.ini", layer, "Chart.Values", "0:0:76:4:4:34:0:76:56:1.7E308"},
        {"TOMBE_DANGER.ini", layer + " 1", "Query", "DANGEROSITE=1"},
        {"TOMBE_DANGER.ini", layer + " 2", "Query", "DANGEROSITE=0"},
        {"TOMBE_DANGER.ini", layer + " 1", "Area.Color", "$AAAAAA"},
        {"TOMBE_ETAT.ini", layer + " 6", "Query", "ETAT=5"},
        // the query of class 2 stands in section 3: section 2 keeps its own, gets its keys back
        {"TOMBE_ECHEANCE.ini", layer + " 2", "Query", "DATE_ECHEANCE=1"},
        {"TOMBE_ECHEANCE.ini", layer + " 3", "Query", "DATE_ECHEANCE=2"}, // by its own class
        {"TOMBE_ECHEANCE.ini", layer + " 2", "Area.Pattern", "SOLID"},
        // a query above section 30 is not seen
        {"TOMBE_OCCUPATION.ini", layer + " 3", "Query", "OCCUPATION=2"},
        {"TOMBE_REMARQUE.ini", layer + " 2", "Query", "REMARQUABLE=1"},
        {"TOMBE_REMARQUE.ini", layer + " 2", "Visible", "YES"},
    };
    // Each row is read from disk again, and the streamed file, section and key identify the row
    // that failed.
    for (const auto& c : cases)
        EXPECT_EQ(value(dir + c.file, c.section, c.key), QString::fromLatin1(c.value))
            << c.file << " [" << c.section.toStdString() << "] " << c.key;
}
