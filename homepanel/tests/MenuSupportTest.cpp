// Hashes against reference digests, the shortcut key, accent folding and the dashed trace.
#include "UMenuSupport.h"

#include "Cp1252.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace homepanel;

struct HashCase {
    QByteArray bytes;
    const char* md5;
    const char* elf;
    const char* table;
};

TEST(MenuSupport, HashesOfKnownTexts) {
    const HashCase cases[] = {
        {"abc", "900150983CD24FB0D6963F7D28E17F72", "26499", "2901"},
        {"", "D41D8CD98F00B204E9800998ECF8427E", "0", "0000"},
        {"C:\\Docs\\plan.pdf", "D356E8F640C39D80C03608C5A6E202B6", "155211222", "2A2E"},
        // long enough for the ELF hash to fold its top bits
        {"abcdefghijklmnop", "1D64DCE239C4437B7736041DB089E1B9", "196715280", "E429"},
        // the hashes work on Windows-1252 bytes
        {rtl::toCp1252(u"école"), "494C508964C6CAC8AE4B8AA2EBC0F304", "15705637", "2BA7"},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(Md5Hex(c.bytes), QLatin1String(c.md5));
        // The ELF hash is written in decimal. Each byte is added after a shift by four bits, so
        // "abc" gives 97 * 256 + 98 * 16 + 99 = 26499.
        EXPECT_EQ(ElfHashText(c.bytes), QLatin1String(c.elf));
        EXPECT_EQ(TableHashHex(c.bytes), QLatin1String(c.table));
    }
}

TEST(MenuSupport, ShortcutKeyJoinsTheThreeHashesOfTargetAndParameters) {
    EXPECT_EQ(ShortcutKey("ab", "c"), "900150983CD24FB0D6963F7D28E17F72" "26499" "2901");
    // Target and parameters are joined before hashing and the border between them leaves no mark,
    // so pairs that join to the same text share a key.
    EXPECT_EQ(ShortcutKey("école", ""), ShortcutKey("", "école"));
}

TEST(MenuSupport, RemoveAccentsKeepsLettersDigitsAndBlanks) {
    // Letters lose their accent but keep their case. Punctuation vanishes without leaving a blank,
    // so the blanks on both sides of the ";" end up side by side.
    const std::pair<QString, QString> cases[] = {
        {"École", "Ecole"},
        {"Réservations d'été 2024 !", "Reservations dete 2024 "},
        {"ÇA-VA ; où ?", "CAVA  ou "},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RemoveAccents(in), out) << in.toStdString();
}

TEST(MenuSupport, VersionTextHasFourParts) {
    EXPECT_EQ(VersionText(), "homepanel version : 1.0.0 (1)");
}

TEST(MenuSupport, TraceWritesDashesPerLevelOnlyWhenSwitchedOn) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SetTraceEnabled(false);
    Trace(">hidden");
    Trace("<hidden");
    EXPECT_FALSE(QFile::exists("homepanel.log"));

    SetTraceEnabled(true);
    // A ">" line raises the level before it is written, a "<" line lowers it afterwards. So A
    // opens at one dash and B at two; closing A still shows two, and "after" is back at one.
    Trace(">A.Create");
    Trace("inside");
    Trace(">B.Fails"); // never closed: later lines stay one deeper
    Trace("<A.Create");
    Trace("after");
    // The second close balances the second open, which brings the level back to where it began.
    Trace("<B.Fails");
    SetTraceEnabled(false);
    QFile f("homepanel.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).remove('\r').split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    const QStringList tails = {"->A.Create", "-inside", "-->B.Fails", "--<A.Create", "-after"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d )")
                        .match(lines[i]).hasMatch()) << lines[i].toStdString();
        // The stamp takes 22 characters: 10 for the date, 3 for " - ", 8 for the time and one
        // blank.
        EXPECT_EQ(lines[i].mid(22), tails[i]);
    }
    ClearTraceLog();
    EXPECT_FALSE(QFile::exists("homepanel.log"));
    QDir::setCurrent(before);
}
