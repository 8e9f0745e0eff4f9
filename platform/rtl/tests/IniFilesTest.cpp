/*
 * Exercises the two INI classes against real files in temporary folders. TIniFile is expected to
 * write each change to disk at once and to notice what others wrote, while TMemIniFile holds its
 * changes until UpdateFile. Most tests put exact bytes on disk, change them through the class and
 * compare the bytes again, so order, comments, line ends and encoding are all covered. The last
 * two tests concern the in-memory index: that it follows the text, and that it stays fast with
 * many sections.
 */
#include "IniFiles.h"
#include "RtlError.h"
#include "KalmoraTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace rtl;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened looks the same as an empty one here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Bytes in cp1252, with \xE9 for é and \x80 for the euro sign. The repeated Path, the unclosed
// quote, the bare header and the blanks inside brackets each feed an expectation below.
const QByteArray kSample = "; r\xE9glages\r\n"
                           "[Carto]\r\n"
                           "Path = C:\\Carto\\ \r\n"
                           "Quoted=\"  padded  \"\r\n"
                           "Single=' x '\r\n"
                           "Half=\"open\r\n"
                           "Hex=0x1F\r\n"
                           "Flag=2\r\n"
                           "Off=0\r\n"
                           "Word=yes\r\n"
                           "Float=12,5\r\n"
                           "Euro=5 \x80\r\n"
                           "; comment inside\r\n"
                           "Path=second\r\n"
                           "\r\n"
                           "[Empty]\r\n"
                           "[ Other ]\r\n"
                           "K=v\r\n";

} // namespace

TEST(RtlIniFile, ReadRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, kSample);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("carto", "PATH", "d"), "C:\\Carto\\"); // trimmed, first key wins
    EXPECT_EQ(ini.ReadString("Carto", "Quoted", "d"), "  padded  ");
    EXPECT_EQ(ini.ReadString("Carto", "Single", "d"), " x ");
    // Quotes are removed only as a matching pair, so a lone opening quote stays part of the value.
    EXPECT_EQ(ini.ReadString("Carto", "Half", "d"), "\"open");
    EXPECT_EQ(ini.ReadString("Carto", "Euro", "d"), QStringLiteral("5 €"));
    EXPECT_EQ(ini.ReadString("Carto", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("other", "k", "d"), "v"); // blanks inside the brackets
    EXPECT_EQ(ini.ReadInteger("Carto", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("Carto", "Word", -1), -1);
    // The value is 2: a number other than 0 is true, not just 1.
    EXPECT_TRUE(ini.ReadBool("Carto", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Carto", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Carto", "Word", true)); // not a number: the default
    // The comma is accepted as the decimal sign.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Carto", "Float", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Carto", "Word", -2), -2);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Carto", "Empty", "Other"}));
    // Keys are listed as they stand in the file, so Path comes twice although ReadString can reach
    // only the first. The comment line is left out.
    EXPECT_EQ(ini.ReadSection("CARTO"),
              QStringList({"Path", "Quoted", "Single", "Half", "Hex", "Flag", "Off", "Word",
                           "Float", "Euro", "Path"}));
    EXPECT_TRUE(ini.SectionExists("carto"));
    EXPECT_FALSE(ini.SectionExists("Empty")); // a section without keys
    EXPECT_TRUE(ini.ValueExists("Carto", "hex"));
    EXPECT_FALSE(ini.ValueExists("Carto", "comment inside"));
    const QStringList values = ini.ReadSectionValues("Other");
    EXPECT_EQ(values, QStringList({"K=v"}));
}

TEST(RtlIniFile, MissingFileReadsAsEmpty) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("none.ini"));
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Reading must not create the file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.ini")));
}

TEST(RtlIniFile, WritesGoToDiskAtOnceKeepingOrderAndComments) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "; top\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    TIniFile ini(path);
    ini.WriteString("a", "X", "10");  // existing key keeps its place and spelling
    ini.WriteString("A", "new", "n"); // appended after the section's last line
    ini.WriteString("C", "k", "é");   // new section at the end
    ini.WriteInteger("B", "i", -5);
    ini.WriteBool("B", "b", true);
    // "new" went in before the blank line that closes [A], and x kept its lower-case spelling. [B]
    // had no blank line at its end, so its new keys follow z and [C] comes straight after them.
    EXPECT_EQ(readAll(path),
              QByteArray("; top\r\n[A]\r\nx=10\r\n; note\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n"
                         "i=-5\r\nb=1\r\n[C]\r\nk=\xE9\r\n"));
    ini.DeleteKey("A", "Y");
    ini.EraseSection("b");
    // The note above y outlives the key, and the blank line stays because it belongs to [A], not
    // to the erased section.
    EXPECT_EQ(readAll(path),
              QByteArray("; top\r\n[A]\r\nx=10\r\n; note\r\nnew=n\r\n\r\n[C]\r\nk=\xE9\r\n"));
}

TEST(RtlIniFile, ValuesStayOnTheirLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    TIniFile ini(path);
    // Written as it is, this value would add a section and a key. Each CR LF becomes one space
    // instead.
    ini.WriteString("S", "K", "a\r\n[Injected]\r\nx=1");
    EXPECT_EQ(ini.ReadSections(), QStringList({"S"}));
    EXPECT_EQ(ini.ReadString("S", "K", ""), "a [Injected] x=1");
}

TEST(RtlIniFile, SeesChangesMadeByAnotherWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    TIniFile first(path);
    TIniFile second(path);
    // Reads before the file exists, so that a remembered empty state would show up in the next
    // read.
    EXPECT_EQ(first.ReadString("S", "K", "none"), "none");
    second.WriteString("S", "K", "v");
    EXPECT_EQ(first.ReadString("S", "K", "none"), "v");
    // This write must start from what is on disk now; starting from older lines would drop the K
    // that the other object wrote.
    first.WriteString("S", "L", "w");
    EXPECT_EQ(second.ReadString("S", "K", ""), "v");
    EXPECT_EQ(second.ReadString("S", "L", ""), "w");
}

TEST(RtlIniFile, FailedSaveLeavesTheFileWhole) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/a.ini";
    writeAll(path, "[S]\r\nK=old\r\n");
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // QTemporaryDir creates its folder for the owner alone; other users need read and execute
    // rights to reach the subfolder.
    QFile::setPermissions(dir.path(), rx | QFileDevice::WriteOwner);
    // Without write permission on the folder, no new file can be created in it or renamed over the
    // old one.
    QFile::setPermissions(sub, rx);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The save is refused by the folder's permissions, which only an unprivileged user meets.
    const int rc = kalmora::test::runUnprivileged([&] {
        // If the folder is writable after all, the save would succeed and prove nothing, so this
        // case has its own code.
        if (QFileInfo(sub).isWritable())
            return 3;
        TIniFile ini(path);
        try {
            ini.WriteString("S", "K", "new");
            return 1;
        } catch (const EIniFileException& e) {
            return e.Message() == QStringLiteral("Impossible d'écrire dans %1").arg(path) ? 0 : 2;
        }
    });
    EXPECT_EQ(rc, 0) << "1: no error, 2: wrong message, 3: folder writable";
    // Write permission comes back so that the temporary folder can be removed with its contents.
    QFile::setPermissions(sub, rx | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(path), QByteArray("[S]\r\nK=old\r\n"));
    // Missing parent folders are an error; they are not created.
    EXPECT_THROW(TIniFile(dir.filePath("no/such/a.ini")).WriteString("S", "K", "v"),
                 EIniFileException);
}

TEST(RtlIniFile, SaveReplacesTheFileInsteadOfRewritingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "[S]\r\nK=old\r\n");
    // A second name for the old content: a rewrite in place would change it too.
    const QString link = dir.filePath("old.ini");
    // Both names now point to the same file data. A rename over a.ini gives that name new data and
    // leaves old.ini with the old.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    TIniFile ini(path);
    ini.WriteString("S", "K", "new");
    EXPECT_EQ(readAll(link), QByteArray("[S]\r\nK=old\r\n"));
    EXPECT_EQ(readAll(path), QByteArray("[S]\r\nK=new\r\n"));
    // The two files are a.ini and its second name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST(RtlMemIniFile, ChangesWaitForUpdateFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.ini");
    writeAll(path, kSample);
    TMemIniFile ini(path);
    ini.WriteString("Carto", "Path", "D:\\");
    ini.EraseSection("Other");
    // The disk still holds the original bytes, while the next read already gets the new value from
    // memory.
    EXPECT_EQ(readAll(path), kSample);
    EXPECT_EQ(ini.ReadString("CARTO", "path", ""), "D:\\");
    ini.UpdateFile();
    // A second object reads the saved file afresh, so the answers come from disk and not from
    // ini's memory.
    TIniFile disk(path);
    EXPECT_EQ(disk.ReadString("Carto", "Path", ""), "D:\\");
    EXPECT_EQ(disk.ReadString("Carto", "Euro", ""), QStringLiteral("5 €"));
    EXPECT_FALSE(disk.ValueExists("Other", "K"));
    EXPECT_TRUE(readAll(path).startsWith("; r\xE9glages\r\n")); // comments kept, cp1252
}

TEST(RtlMemIniFile, Utf8FileWithByteOrderMarkKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.ini");
    writeAll(path, "\xEF\xBB\xBF[S]\r\nK=\xC3\xA9t\xC3\xA9\r\n");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", ""), QStringLiteral("été"));
    // Cp1252 could hold this character as the byte 0x9C. The C5 93 expected below shows that the
    // file's own encoding is used for new text too.
    ini.WriteString("S", "L", QStringLiteral("œ"));
    ini.UpdateFile();
    EXPECT_EQ(readAll(path),
              QByteArray("\xEF\xBB\xBF[S]\r\nK=\xC3\xA9t\xC3\xA9\r\nL=\xC5\x93\r\n"));
}

TEST(RtlMemIniFile, RepeatedSectionsAndNamesThatReadBackAsOtherLines) {
    TMemIniFile ini(QStringLiteral("/dev/null"));
    // [A] appears twice, the second time in lower case, with different keys under each header.
    ini.SetStrings(TStringList(
        QStringList{"[A]", "k=1", "k=2", "", "[B]", "x=1", "[a]", "k=3", "j=4", "; c", ""}));
    EXPECT_EQ(ini.ReadString("A", "K", ""), "1"); // first section, first key
    EXPECT_FALSE(ini.ValueExists("A", "j"));      // a repeated section is not read
    EXPECT_EQ(ini.ReadSections(), QStringList({"A", "B"}));
    EXPECT_TRUE(ini.SectionHeaderExists("b"));
    ini.DeleteKey("A", "k");
    // DeleteKey took out only the first k, so the second one in the same section now answers.
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.WriteString("B", "y", "2");
    ini.WriteString("A", "m", "5"); // before the blank line that ends the section
    ini.EraseSection("a");          // every section of the name
    EXPECT_FALSE(ini.SectionHeaderExists("A"));
    ini.WriteString("A", "n", "6"); // a new section at the end
    // A name that reads back as a header: the text decides, as when the file is read again.
    ini.WriteString("B", "[C]x", "7");
    TStringList lines;
    ini.GetStrings(lines);
    // Erasing A removed both of its blocks, with m=5, the comment and the blank lines in them.
    // "[C]x" was added at the end of B, but its line reads as a header, so it opens a section C
    // between B and the new A.
    EXPECT_EQ(lines.toQStringList(), QStringList({"[B]", "x=1", "y=2", "[C]x=7", "[A]", "n=6"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(ini.LastLine(), "n=6");
    // Raw lines go through the same index: the header must be found at once, without a reload.
    ini.AppendLine("");
    ini.AppendLine("[D]");
    EXPECT_TRUE(ini.SectionHeaderExists("D"));
    EXPECT_FALSE(ini.SectionExists("D")); // no key
}

TEST(RtlMemIniFile, ReadingStaysLinearInTheNumberOfSections) {
    // 20,000 sections: reading them one by one was quadratic (minutes), it is now a fraction
    // of a second; the bound is generous for slow machines and sanitizers.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ini");
    QByteArray text;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        text += "[Section" + QByteArray::number(i) + "]\r\nPath=p" + QByteArray::number(i) +
                ".shp\r\nName=n\r\n";
    writeAll(path, text);
    QElapsedTimer timer;
    // Started after the file is written, so the time covers loading, reading and changing but not
    // the set-up.
    timer.start();
    TMemIniFile ini(path);
    const QStringList sections = ini.ReadSections();
    ASSERT_EQ(sections.size(), n);
    int found = 0;
    // Each of the three lines adds 1 when its answer is right, so a complete pass gives 3 * n, or
    // 60,000. The lookups vary the case, so matching without regard to case has to be fast as
    // well.
    for (const QString& s : sections) {
        found += ini.ReadString(s, "path", "").startsWith(u'p');
        found += ini.ReadSection(s).size() == 2;
        found += ini.SectionHeaderExists(s.toUpper());
    }
    // Each write inserts a line inside its section, almost always in the middle of the text.
    // Rebuilding the whole index for every insertion would make this loop quadratic.
    for (int i = 0; i < n; ++i)
        ini.WriteString("Section" + QString::number(i), "Added", "1");
    EXPECT_EQ(found, 3 * n);
    // The last section is checked because every earlier insertion has moved its lines down.
    EXPECT_EQ(ini.ReadString("section19999", "added", ""), "1");
    EXPECT_LT(timer.elapsed(), 5000);
}
