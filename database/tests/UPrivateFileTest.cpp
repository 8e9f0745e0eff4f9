// Script lines appended through a batch: the files hold byte for byte what one write a line
// gives, whatever the runs, the files switched between or emptied meanwhile.

#include "UPrivateFile.h"
#include "UDbServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace database;

namespace {

// Bytes as stored, with no text conversion, so that line ends and encoding count in the
// comparison. A file that can't be opened gives "<absent>", which differs from the empty array of
// an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// One step of a case. `file` is the index, 0 or 1, into the two paths of run(), and `text` matters
// for Line only. The constructor's defaults and its implicit form let a case write
// {Op::BatchStart} or {Op::Line, 0, "a"}.
struct Op {
    enum Kind { Line, Empty, BatchStart, BatchEnd };
    Op(Kind k, int f = 0, const QString& t = {}) : kind(k), file(f), text(t) {}
    Kind kind;
    int file;
    QString text;
};

// Runs the ops in `dir` (batches only when asked) and returns both files' bytes.
std::vector<QByteArray> run(const QString& dir, const std::vector<Op>& ops, bool batches) {
    const QString files[] = {dir + "/a.sql", dir + "/b.sql"};
    for (const QString& f : files)
        EXPECT_TRUE(CreatePrivateFile(f));
    // Used as a stack: BatchEnd finishes the last batch started, so an inner batch ends before the
    // one around it.
    std::vector<std::unique_ptr<TPrivateAppendBatch>> open;
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::Line:
            DefaultAppendScriptLine(files[op.file], op.text);
            break;
        case Op::Empty: // as a step's new script file does, through another handle
            EXPECT_TRUE(CreatePrivateFile(files[op.file]));
            break;
        case Op::BatchStart:
            // Without batches the two marks do nothing, so the same ops give the reference bytes,
            // one write a line.
            if (batches)
                open.push_back(std::make_unique<TPrivateAppendBatch>());
            break;
        case Op::BatchEnd:
            if (batches) {
                // Finish is called before the batch is destroyed because a destructor could not
                // return its result. A BatchEnd needs its BatchStart before it, since back() on an
                // empty vector is undefined.
                EXPECT_TRUE(open.back()->Finish());
                open.pop_back();
            }
            break;
        }
    }
    // A case that leaves a batch open would be read before its lines are sure to be on disk.
    EXPECT_TRUE(open.empty());
    return {bytesOf(files[0]), bytesOf(files[1])};
}

} // namespace

TEST(PrivateFileBatch, LinesWrittenAsOneByOne) {
    const QString accents = QStringLiteral("INSERT INTO T VALUES ('Hélène', '€ œ')");
    std::vector<Op> many;
    many.push_back({Op::BatchStart});
    // Both %1 take i, so a line has 71 characters for i = 0 and 77 for i = 1999: over 142,000
    // bytes in all.
    for (int i = 0; i < 2000; ++i) // well past the blocks the batch writes in
        many.push_back(
            {Op::Line, 0, QString("UPDATE T SET N = %1 WHERE I = %1 ").arg(i) + QString(40, u'x')});
    many.push_back({Op::BatchEnd});
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"into an empty file, then after a line written alone",
         {{Op::BatchStart},
          {Op::Line, 0, "a"},
          {Op::Line, 0, accents},
          {Op::BatchEnd},
          {Op::Line, 0, "commit"},
          {Op::BatchStart},
          {Op::Line, 0, "b"},
          {Op::BatchEnd}}},
        {"after a line written alone",
         {{Op::Line, 0, "a"},
          {Op::BatchStart},
          {Op::Line, 0, "b"},
          {Op::Line, 0, "c"},
          {Op::BatchEnd},
          {Op::Line, 0, "d"}}},
        {"the file emptied between batches",
         {{Op::BatchStart},
          {Op::Line, 0, "a"},
          {Op::BatchEnd},
          {Op::Empty, 0},
          {Op::BatchStart},
          {Op::Line, 0, "b"},
          {Op::BatchEnd},
          {Op::Empty, 0},
          {Op::Line, 0, "c"}}},
        {"two files in turn within a batch",
         {{Op::Line, 1, "b0"},
          {Op::BatchStart},
          {Op::Line, 0, "a1"},
          {Op::Line, 1, "b1"},
          {Op::Line, 0, "a2"},
          {Op::Line, 0, "a3"},
          {Op::Line, 1, "b2"},
          {Op::BatchEnd}}},
        {"a batch within a batch",
         {{Op::BatchStart},
          {Op::Line, 0, "a"},
          {Op::BatchStart},
          {Op::Line, 0, "b"},
          {Op::BatchEnd},
          {Op::Line, 0, "c"},
          {Op::BatchEnd},
          {Op::Line, 0, "d"}}},
        {"many lines", many},
    };
    // Each case runs twice in folders of its own, first line by line, then batched, so neither run
    // finds the other's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir one, batched;
        ASSERT_TRUE(one.isValid() && batched.isValid());
        const auto expected = run(one.path(), c.ops, false);
        const auto got = run(batched.path(), c.ops, true);
        EXPECT_EQ(got, expected);
        // Two runs that wrote nothing would compare equal too. Only a.sql is checked, as most
        // cases leave b.sql empty.
        EXPECT_FALSE(expected[0].isEmpty());
    }
}

TEST(PrivateFileBatch, WrittenWhenTheBatchEndsOwnerOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/s.sql";
    {
        TPrivateAppendBatch batch;
        DefaultAppendScriptLine(path, "a");
        DefaultAppendScriptLine(path, "b");
    } // ended without Finish (a failure unwinding): what was kept is written all the same
    // Each line ends with ";" and CR LF, and an empty line parts it from the one before. The file
    // ends after a single CR LF, so the separator comes with the next line: "c" below adds "\r\n"
    // first.
    EXPECT_EQ(bytesOf(path), QByteArray("a;\r\n\r\nb;\r\n"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile(path).permissions() & others);
    TPrivateAppendBatch batch;
    DefaultAppendScriptLine(path, "c");
    // Starts non-empty, so that the check below proves a successful Finish clears it.
    QString error = "x";
    EXPECT_TRUE(batch.Finish(&error));
    EXPECT_TRUE(error.isEmpty());
    // A second Finish succeeds and adds nothing: "c" is found once in the bytes below.
    EXPECT_TRUE(batch.Finish()); // once only
    EXPECT_EQ(bytesOf(path), QByteArray("a;\r\n\r\nb;\r\n\r\nc;\r\n"));
}
