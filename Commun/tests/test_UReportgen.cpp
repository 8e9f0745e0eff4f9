#include "UReportgen.h"

#include "Cp1252.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using commun::TReportgen;

namespace {

// Decoded as code page 1252, the encoding of the list file; read as UTF-8, the accent of
// ":#Données" would be lost.
QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return rtl::fromCp1252(f.readAll());
}

// Starting with Reset is what lets the same object print again without piling up records and
// files.
void writeReport(TReportgen& r) {
    r.Reset();
    r.OpenList("Rapport");
    r.AddColumn("C", "Type");
    r.AddColumn("N", "Rupture");
    r.EndColumns();
    r.NewRow();
    r.AddValue("1");
    r.AddValue("0");
    r.NewRow();
    r.AddValue("5");
    r.AddValue("1");
    r.CloseList();
}

} // namespace

TEST(TReportgen, ListFileAndDataString) {
    QTemporaryDir dir;
    // The first folder is where the library is looked for; this one is empty, so nothing gets
    // loaded, yet lists can still be written.
    TReportgen r(dir.path(), dir.path(), "UPG");
    EXPECT_FALSE(r.Loaded());
    writeReport(r);
    ASSERT_EQ(r.ListFiles().size(), 1);
    const QString path = r.ListFiles().first();
    EXPECT_TRUE(path.startsWith(dir.path() + "/"));
    EXPECT_TRUE(path.endsWith(".tmp"));
    // A record is a name, a type and a value joined by "@#@"; for type L the value is the path of
    // the list file.
    EXPECT_EQ(r.DataString(), "([[Rapport@#@L@#@" + path + "]])");
    EXPECT_EQ(readAll(path), ":#Champs\r\nC Type\r\nN Rupture\r\n:#Champs\r\n\r\n:#Données\r\n"
                             "([[1@#@0]])\r\n([[5@#@1]])\r\n:#Données\r\n");
}

TEST(TReportgen, PrintingTwiceReplacesTheFirstListFile) {
    QTemporaryDir dir;
    TReportgen r(dir.path(), dir.path(), "UPG");
    writeReport(r);
    const QString first = r.ListFiles().first();
    writeReport(r);
    // The second list may get the same file name again, so the old path may exist only if it is
    // the current one.
    EXPECT_FALSE(QFile::exists(first) && !r.ListFiles().contains(first));
    EXPECT_EQ(r.ListFiles().size(), 1);
    const QString second = r.ListFiles().first();
    EXPECT_TRUE(QFile::exists(second));
    QString path;
    {
        // Held by pointer in a block of its own, so that its destructor has run before the file is
        // looked for again.
        auto other = std::make_unique<TReportgen>(dir.path(), dir.path(), "UPG");
        writeReport(*other);
        path = other->ListFiles().first();
        ASSERT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path)); // deleted at the end of the program
}

TEST(TReportgen, ValuesCannotBreakTheListLayout) {
    // Blanks split the separator inside a value, so it cannot be read as the start of another
    // field.
    EXPECT_EQ(commun::ListValueText("a@#@b"), "a@ # @b");
    // A line break becomes a single blank, which keeps a row of the list on one line.
    EXPECT_EQ(commun::ListValueText("ligne]])\r\nsuite"), "ligne]]) suite");
}

TEST(TReportgen, WithoutTheLibraryRunDoesNothing) {
    QTemporaryDir dir;
    TReportgen r(dir.path(), dir.path(), "UPG");
    EXPECT_EQ(r.Run(1, dir.path() + "/dbupgrade_Rapport.eta", 1, "", ""), 0);
    for (int i = 0; i < TReportgen::EntryCount; ++i)
        EXPECT_EQ(r.Entry(i), nullptr);
}

TEST(TReportgen, RunPassesTheModeFlagsAndOwnerCode) {
    const QString folder = QStringLiteral(KALMORA_FAKE_REPORTGEN_DIR);
    TReportgen r(folder, QDir::tempPath(), "UPG");
    ASSERT_TRUE(r.Loaded());
    EXPECT_NE(r.Entry(4), nullptr); // RunEtat
    EXPECT_EQ(r.Entry(0), nullptr); // OuvreFus: the stand-in has none
    r.AddRecord("Rapport", "L", "/tmp/1.tmp");
    // Loading the same file again gives the library already in the process, so FakeLastCall sees
    // the call made through r.
    QLibrary fake(folder + "/reportgen.so");
    ASSERT_TRUE(fake.load());
    auto last = reinterpret_cast<const char* (*)()>(fake.resolve("FakeLastCall"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(r.Run(1, "/p/dbupgrade_Rapport.eta", 1, "", ""), 7);
    EXPECT_STREQ(last(), "RunEtat|/p/dbupgrade_Rapport.eta|1|1|0|UPG||1|1|0||1|"
                         "([[Rapport@#@L@#@/tmp/1.tmp]])|");
    // Compared with mode 1, the first flag after the path drops to 0 and the third rises to 1. The
    // two flags after the number of copies stand for preview and print: 1 and 0 in mode 1, 0 and 1
    // in mode 0, both 0 here and in mode 2.
    EXPECT_EQ(r.Run(3, "/p/dbupgrade_Rapport.eta", 1, "", ""), 7);
    EXPECT_STREQ(last(), "RunEtat|/p/dbupgrade_Rapport.eta|0|1|1|UPG||1|0|0||1|"
                         "([[Rapport@#@L@#@/tmp/1.tmp]])|");
    EXPECT_EQ(r.Run(0, "/p/x.eta", 2, "imp", "bac"), 7);
    EXPECT_STREQ(last(),
                 "RunEtat|/p/x.eta|1|1|0|UPG|imp|2|0|1|bac|1|([[Rapport@#@L@#@/tmp/1.tmp]])|");
    // The editable preview: merged, neither previewed nor printed.
    EXPECT_EQ(r.Run(2, "/p/x.eta", 1, "", ""), 7);
    EXPECT_STREQ(last(), "RunEtat|/p/x.eta|1|1|0|UPG||1|0|0||1|([[Rapport@#@L@#@/tmp/1.tmp]])|");
}

TEST(TReportgen, TypedRecordsAndNumbersInTheLocale) {
    // A default-built QLocale copies the current default, which the last line of the test puts
    // back for the others.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    TReportgen r(QDir::tempPath() + "/none", QDir::tempPath(), "RG");
    r.AddText("Zavid:Libellé", "Régie");
    r.AddDate("Bordereau:Date", "20100331");
    // An empty time still yields a record, with nothing after the last separator.
    r.AddTime("Bordereau:Heure", "");
    r.AddNumber("Bordereau:Montant total", 60.5);
    // Comes out without the digit grouping that French would normally apply; only the decimal
    // comma follows the locale.
    r.AddNumber("Bordereau:Nombre", 1234567);
    EXPECT_EQ(r.DataString(), "([[Zavid:Libellé@#@C@#@Régie]])([[Bordereau:Date@#@D@#@20100331]])"
                              "([[Bordereau:Heure@#@H@#@]])([[Bordereau:Montant total@#@N@#@60,5]])"
                              "([[Bordereau:Nombre@#@N@#@1234567]])");
    struct Case {
        // 0.1 + 0.2 is slightly more than 0.3 in binary and must be rounded to "0,3", while a
        // whole number of 15 digits keeps them all, with no exponent.
        double value;
        const char* text;
    } cases[] = {{0, "0"}, {-0.25, "-0,25"}, {0.1 + 0.2, "0,3"}, {123456789012345.0, "123456789012345"}};
    for (const Case& c : cases)
        EXPECT_EQ(TReportgen::NumberText(c.value), QString::fromUtf8(c.text)) << c.value;
    QLocale::setDefault(before);
}
