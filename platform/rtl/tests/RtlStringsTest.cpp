/*
 * Pins down the behaviour of the string helpers and the path and file helpers with fixed inputs
 * and expected results. The string cases count positions from 1 and use 0 for "not found", so much
 * of the checking sits at the edges: start 0, counts past the end, negative counts, empty needles.
 * The comparison cases fix an order that goes by letter first, then accent, then case. The path
 * cases accept both slash and backslash, and the last test works on real files in a temporary
 * folder.
 */
#include "RtlStrings.h"
#include "RtlFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

TEST(RtlStrings, OneBasedCopyPosDeleteInsert) {
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // A start of 0 is taken as 1 and the count is not shortened: the result is "ab", not "a".
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 99), "ef");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abc", 2, -1), "");
    EXPECT_EQ(Copy(QByteArray("abc"), 2, 1), QByteArray("b"));
    EXPECT_EQ(Pos("cd", "abcdcd"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty needle is never found, unlike with QString::indexOf, which reports a match at the
    // start.
    EXPECT_EQ(Pos("", "abc"), 0);
    // The result counts from the start of the string, not from the offset: searching from 4 skips
    // the match at 3 and gives 5.
    EXPECT_EQ(PosEx("cd", "abcdcd", 4), 5);
    EXPECT_EQ(PosEx("cd", "abcdcd", 7), 0);
    // The literal is split because "\xA4b" would be read as one longer hex escape.
    EXPECT_EQ(Pos(QByteArray("\xA4"), QByteArray("a\xA4"
                                                 "b")),
              2);
    // The same string goes through every edit below, so each expected value depends on the steps
    // before it.
    QString s = "abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    // Position 0 makes Delete do nothing, whereas Copy treats 0 as 1.
    Delete(s, 0, 2);
    EXPECT_EQ(s, "adef");
    Delete(s, 3, 100);
    EXPECT_EQ(s, "ad");
    Insert("XY", s, 2);
    EXPECT_EQ(s, "aXYd");
    // An insert position past the end appends.
    Insert("!", s, 99);
    EXPECT_EQ(s, "aXYd!");
}

TEST(RtlStrings, ReplaceCaseTrimQuote) {
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", {}), "a,b.c");
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", rfReplaceAll), "a,b,c");
    // Only the search ignores case; the replacement goes in exactly as given.
    EXPECT_EQ(StringReplace("Rue rue RUE", "rue", "av", rfReplaceAll | rfIgnoreCase), "av av av");
    // The plain version changes ASCII letters only, so é stays as it is.
    EXPECT_EQ(UpperCase(QStringLiteral("éa")), QStringLiteral("éA"));
    // ß and µ must stay: QString::toUpper would make "SS" of ß and lengthen the text.
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("éaœÿßµ")), QStringLiteral("ÉAŒŸßµ"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÉŒ")), QStringLiteral("éœ"));
    EXPECT_EQ(Trim(QString("\t a b \r\n")), "a b");
    EXPECT_EQ(Trim(QString(QChar(0xA0)) + "x"), QString(QChar(0xA0)) + "x"); // no-break space stays
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(QuotedStr("l'eau"), "'l''eau'");
    EXPECT_EQ(AnsiQuotedStr("a\"b", u'"'), "\"a\"\"b\"");
    EXPECT_EQ(AnsiDequotedStr("'l''eau'", u'\''), "l'eau");
    // Text that does not start with the quote comes back unchanged.
    EXPECT_EQ(AnsiDequotedStr("plain", u'\''), "plain");
    // A bare pair of quotes also comes back unchanged, not as an empty string.
    EXPECT_EQ(AnsiDequotedStr("''", u'\''), "''");
}

TEST(RtlStrings, Comparisons) {
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("a", "B"), 0);
    EXPECT_NE(CompareText(QStringLiteral("é"), QStringLiteral("É")), 0); // ASCII only
    EXPECT_TRUE(SameText("Rue", "RUE"));
    EXPECT_EQ(AnsiCompareText(QStringLiteral("été"), QStringLiteral("ÉTÉ")), 0);
    // Case is ignored but accents still count, so these two differ.
    EXPECT_NE(AnsiCompareText(QStringLiteral("ete"), QStringLiteral("été")), 0);
    EXPECT_LT(AnsiCompareText(QStringLiteral("été"), "f"), 0); // accents after letters
    EXPECT_LT(AnsiCompareText("ete", QStringLiteral("été")), 0);
    EXPECT_LT(AnsiCompareText("_x", "1"), 0); // symbols, digits, letters
    EXPECT_LT(AnsiCompareText("9", "a"), 0);
    EXPECT_LT(AnsiCompareText("coop", "co-op"), 0); // hyphen only breaks ties
    // Without its hyphen "co-op" reads as "coop", and its second "o" sorts before the "p" of
    // "cop".
    EXPECT_LT(AnsiCompareText("co-op", "cop"), 0);
    // Lower case comes first when only case differs, but the letter decides before that: "A" still
    // precedes "b". Code point order would fail the first of these.
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
    EXPECT_LT(AnsiCompareStr("A", "b"), 0);
    EXPECT_TRUE(AnsiSameText(QStringLiteral("Œuvre"), QStringLiteral("œuvre")));
    // œ compares as the two letters "oe", so the last letter decides: e before f.
    EXPECT_LT(AnsiCompareText(QStringLiteral("œuvre"), "oeuvrf"), 0);
    // Mind the argument order: StartsText takes the searched part first, ContainsText takes it
    // second.
    EXPECT_TRUE(StartsText("rue", "RUE de la Paix"));
    EXPECT_TRUE(ContainsText(QStringLiteral("Grande Allée"), QStringLiteral("ALLÉE")));
}

TEST(RtlStrings, TextKeyEqualExactlyWhenSameText) {
    // Every pair of these names: the hash key must agree with the comparison.
    const QStringList names = {QStringLiteral("Carto"),   QStringLiteral("CARTO"),
                               QStringLiteral("carto "),  QStringLiteral("été"),
                               QStringLiteral("ÉTÉ"),     QStringLiteral("ete"),
                               QStringLiteral("Œuvre"),   QStringLiteral("oeuvre"),
                               QStringLiteral("OEUVRE"),  QStringLiteral("co-op"),
                               QStringLiteral("coop"),    QStringLiteral("co'op"),
                               QStringLiteral("ı"),       QStringLiteral("I"),
                               QStringLiteral("straße"),  QStringLiteral("STRASSE"),
                               QStringLiteral("Layer1"),  QStringLiteral("Layer 1"),
                               QStringLiteral("Layer11"), QString(),
                               QStringLiteral("-"),       QStringLiteral("é"),
                               QStringLiteral("e\u0301")};
    // Pairs are taken in both orders and each name with itself. The test demands agreement only;
    // it does not say which names are equal, so a change to the comparison needs the same change
    // in the key.
    for (const QString& a : names)
        for (const QString& b : names)
            EXPECT_EQ(AnsiTextKey(a) == AnsiTextKey(b), AnsiSameText(a, b))
                << a.toStdString() << " / " << b.toStdString();
}

TEST(RtlStrings, RepeatsAndSlices) {
    EXPECT_EQ(StringOfChar(u'-', 3), "---");
    EXPECT_EQ(StringOfChar(u'-', -1), "");
    EXPECT_EQ(DupeString("ab", 2), "abab");
    EXPECT_EQ(LeftStr("abc", 5), "abc");
    EXPECT_EQ(RightStr("abc", 2), "bc");
    EXPECT_EQ(MidStr("abcdef", 2, 2), "bc");
    // Two delimiters in a row yield an empty item between them.
    EXPECT_EQ(SplitString("a;;b", ";"), QStringList({"a", "", "b"}));
}

TEST(RtlFiles, NamesWithBothDelimiters) {
    struct Case {
        const char *path, *name, *filePath, *dir, *ext;
    };
    // The folder loses its final delimiter except at a root: "C:\Carto\" becomes "C:\Carto", but
    // "C:\" and "/" stay whole. A drive colon also ends the path part. The dot in the folder "a.b"
    // does not count as an extension.
    const Case cases[] = {
        {"C:\\Carto\\plan.ttkgp", "plan.ttkgp", "C:\\Carto\\", "C:\\Carto", ".ttkgp"},
        {"/home/u/a.b/file", "file", "/home/u/a.b/", "/home/u/a.b", ""},
        {"dir/sub\\x.SHP", "x.SHP", "dir/sub\\", "dir/sub", ".SHP"},
        {"C:\\file.txt", "file.txt", "C:\\", "C:\\", ".txt"},
        {"/file", "file", "/", "/", ""},
        {"C:name.ini", "name.ini", "C:", "C:", ".ini"},
        {"noext", "noext", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(ExtractFileDir(c.path), c.dir);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\x.dbe", ".xml"), "C:\\a.b\\x.xml");
    // The name has no extension, so the new one is appended and the dot in "a.b" is left alone.
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\x", ".xml"), "C:\\a.b\\x.xml");
    EXPECT_EQ(ChangeFileExt("x.tar", ""), "x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Temp"), "C:\\Temp\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    // The added delimiter follows the path's own style: a backslash after "C:\Temp", a slash when
    // the path holds no delimiter.
    EXPECT_EQ(IncludeTrailingPathDelimiter("tmp"), "tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Temp\\"), "C:\\Temp");
    EXPECT_EQ(ExtractFileDrive("C:\\x"), "C:");
}

TEST(RtlFiles, ExistenceAndFolders) {
    // The folder and its contents are removed when this object goes out of scope, even if an
    // assertion ends the test early.
    QTemporaryDir dir;
    const QString deep = dir.path() + "/a/b/c";
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep + "/")); // already there
    QFile f(deep + "/x.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExists(deep + "/x.txt"));
    // Backslashes must be converted before the lookup, since on Linux they are ordinary characters
    // in a file name.
    EXPECT_TRUE(FileExists(dir.path() + "\\a\\b\\c\\x.txt"));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(RenameFile(deep + "/x.txt", deep + "/y.txt"));
    EXPECT_TRUE(DeleteFile(deep + "/y.txt"));
    // Deleting a file that is gone reports false and does not throw.
    EXPECT_FALSE(DeleteFile(deep + "/y.txt"));
}
