/*
 * Writes logs into a temporary folder and compares the files line by line with the expected text.
 * A TLog puts a stamp, an indent and the text on each line; a TLogFormat chooses the indent style,
 * the milliseconds, the separator and whether ">" and "<" markers move the level. Most
 * expectations rest on a fixed clock given through SetClock before the first Write. Other tests
 * cover file permissions, failures, writing from several threads and the switch file that turns
 * tracing on.
 */
#include "ULog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace commun;

namespace {

// A file that cannot be opened gives an empty list. The newline that ends the last line makes
// split add an empty string, which is dropped; other empty lines are kept and would show up in a
// comparison.
QStringList readLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The 45 milliseconds appear only in the format that asks for them, padded to "045".
const QDateTime fixed(QDate(2024, 3, 5), QTime(7, 8, 9, 45));

} // namespace

TEST(ULog, LinesCarryTheStampAndCreateTheFolder) {
    QTemporaryDir dir;
    // Neither CartoLogs nor sous exists yet: the log has to create both.
    const QString file = dir.filePath("CartoLogs/sous/trace.log");
    TLog log(file);
    log.SetClock([] { return fixed; });
    ASSERT_TRUE(log.Write("Démarrage"));
    ASSERT_TRUE(log.Write("Suite"));
    EXPECT_EQ(readLines(file),
              (QStringList{"05/03/2024 - 07:08:09 Démarrage", "05/03/2024 - 07:08:09 Suite"}));

    TLog ms(dir.filePath("ms.log"), TLogFormat{TIndentStyle::Blanks, true, " ", true});
    ms.SetClock([] { return fixed; });
    ms.Write("x");
    EXPECT_EQ(readLines(dir.filePath("ms.log")), QStringList{"05/03/2024 - 07:08:09 - 045 x"});
}

// A log is its owner's alone, new or left readable by others by an earlier run.
TEST(ULog, LogsAreOwnerOnly) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("nouveau.log"), old = dir.filePath("ancien.log");
    {
        // The inner block closes the file before its permissions are widened.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther));
    // The two ways to write are both covered: a TLog that creates its file, and AppendLines on a
    // file that already exists.
    ASSERT_TRUE(TLog(fresh).Write("x"));
    ASSERT_TRUE(AppendLines(old, {"y"}));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& f : {fresh, old})
        EXPECT_EQ(QFile::permissions(f) & others, QFile::Permissions()) << f.toStdString();
}

// A ">" line raises the level before it is written, a "<" line lowers it afterwards, so both
// markers of a pair line up. Here SetLanguage opens and closes at level 2, six blanks in. The
// extra "<en trop" arrives at level 0 and must not take it below, or "apres" would be misplaced.
TEST(ULog, MarkersNestThreeBlanksPerLevel) {
    QTemporaryDir dir;
    TLog log(dir.filePath("a.log"));
    log.SetClock([] { return fixed; });
    for (const char* t :
         {"debut", ">TLocalizer.Create", ">TLocalizer.SetLanguage fr", "dedans",
          "<TLocalizer.SetLanguage", "<TLocalizer.Create", "fin", "<en trop", "apres"})
        log.Write(t);
    const QString s = "05/03/2024 - 07:08:09 ";
    EXPECT_EQ(readLines(dir.filePath("a.log")),
              (QStringList{s + "debut", s + "   >TLocalizer.Create",
                           s + "      >TLocalizer.SetLanguage fr", s + "      dedans",
                           s + "      <TLocalizer.SetLanguage", s + "   <TLocalizer.Create",
                           s + "fin", s + "<en trop", s + "apres"}));
}

TEST(ULog, DashedStyleAndExplicitIndentWithDetails) {
    QTemporaryDir dir;
    TLog dashed(dir.filePath("plotsketch.log"), TLogFormat{TIndentStyle::Dashes, false, " ", true});
    dashed.SetClock([] { return fixed; });
    dashed.Write(">Paint");
    dashed.Write(">Inner");
    dashed.Write("<Inner");
    EXPECT_EQ(readLines(dir.filePath("plotsketch.log")),
              (QStringList{"05/03/2024 - 07:08:09 ->Paint", "05/03/2024 - 07:08:09 -->Inner",
                           "05/03/2024 - 07:08:09 --<Inner"}));
    // Inner has been closed but Paint has not, so one level remains.
    EXPECT_EQ(dashed.Depth(), 1);

    // Explicit levels, " - " after the stamp, details aligned under the text.
    TLog trace(dir.filePath("trace.txt"), TLogFormat{TIndentStyle::Blanks, false, " - ", false});
    trace.SetClock([] { return fixed; });
    trace.Write("cConnexion.Execute");
    trace.Indent();
    // With markers switched off, ">" is plain text and only Indent moves the level. The empty
    // detail produces no line.
    trace.Write(">pas un niveau", {"detail 1", "", "detail 2"});
    trace.Unindent();
    // One more than the calls to Indent: at level 0 it has no effect.
    trace.Unindent();
    trace.Write("fin");
    // The width of the stamp and its separator: 10 for the date, 3 for " - ", 8 for the time and 3
    // for " - " again make 24. The three blanks of the indent come on top.
    const QString blank(24, ' ');
    EXPECT_EQ(readLines(dir.filePath("trace.txt")),
              (QStringList{"05/03/2024 - 07:08:09 - cConnexion.Execute",
                           "05/03/2024 - 07:08:09 -    >pas un niveau", blank + "   detail 1",
                           blank + "   detail 2", "05/03/2024 - 07:08:09 - fin"}));
}

TEST(ULog, FailuresAnswerFalseAndDisabledLogsWriteNothing) {
    QTemporaryDir dir;
    // A plain file stands where the log would need a folder, so creating that folder has to fail.
    QFile blocker(dir.filePath("fichier"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLog bad(dir.filePath("fichier/dessous/x.log"));
    EXPECT_FALSE(bad.Write("perdu"));
    EXPECT_FALSE(TLog().Write("sans fichier"));

    TLog off(dir.filePath("off.log"));
    off.SetEnabled(false);
    // Being disabled is not a failure: Write answers true and does not even create the file.
    EXPECT_TRUE(off.Write("rien"));
    EXPECT_FALSE(QFile::exists(dir.filePath("off.log")));
}

// Four threads share one log and write 200 lines each. A lost or joined line would change the
// total of 800, and one cut short would not end with its 50 letters.
TEST(ULog, ConcurrentWritersKeepWholeLines) {
    QTemporaryDir dir;
    TLog log(dir.filePath("mt.log"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.Write(QString("fil %1 ligne %2 ").arg(t).arg(i) + QString(50, 'x'));
        });
    for (auto& t : threads)
        t.join();
    const QStringList lines = readLines(dir.filePath("mt.log"));
    ASSERT_EQ(lines.size(), 800);
    for (const QString& l : lines)
        ASSERT_TRUE(l.endsWith(QString(50, 'x')) && l.contains(" fil ")) << l.toStdString();
}

TEST(ULog, TraceSwitchFileBesideTheLog) {
    QTemporaryDir dir;
    // The switch has the log's base name with the extension trc, and its mere presence counts: the
    // file made here is empty.
    const QString logFile = dir.filePath("summarypane.log");
    EXPECT_FALSE(TraceEnabledByFile(logFile));
    QFile trc(dir.filePath("summarypane.trc"));
    ASSERT_TRUE(trc.open(QIODevice::WriteOnly));
    trc.close();
    EXPECT_TRUE(TraceEnabledByFile(logFile));
    EXPECT_FALSE(TraceEnabledByFile(dir.filePath("autre.log")));
    EXPECT_FALSE(TraceEnabledByFile(""));
}
