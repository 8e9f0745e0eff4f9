// Names planted by another user in a shared folder are never written, followed or changed.
#include "RtlOwnFile.h"
#include "KalmoraTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rtl;

namespace {

// An id that differs from root's is enough here; chown takes the number whether or not an account
// has it.
constexpr uid_t kNobody = 65534;

// Reads the content for before and after comparisons. lstat looks at the name itself, so a link
// gives the marker text and not the content of its target.
QByteArray bytesOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return "<not a file>"; // a pipe would block the read
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    // The mask keeps the set-id and sticky bits along with the usual rights. A missing name gives
    // 0.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The rights a new file gets are cut by the umask, so they are set explicitly to be exactly
    // the ones asked for.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Another user's file can only be made as root (as CI runs); elsewhere the case is skipped.
bool canGiveAway() {
    return ::geteuid() == 0;
}

} // namespace

// Plants a name in each of six ways, then asks OpenOwnFile for it in append and in truncate mode.
// Both must fail with a message and a closed file, and neither the planted name nor the file it
// leads to may change.
TEST(OwnFile, PlantedNamesAreRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString target = dir.filePath("victim"); // a file of ours elsewhere
    struct Case {
        const char* name;
        // The function returns void because the ASSERT macros need it; a failed one leaves only
        // the lambda, and the test goes on.
        std::function<void(const QString&)> plant; // makes the planted name
        bool needsRoot;
    };
    const Case cases[] = {
        {"link to one of our files", [&](const QString& n) { ASSERT_TRUE(QFile::link(target, n)); },
         false},
        {"link to a missing file",
         [&](const QString& n) { ASSERT_TRUE(QFile::link(dir.filePath("nothing"), n)); }, false},
        {"second name of one of our files",
         [&](const QString& n) {
             // A hard link is a regular file with our own owner, so only its link count gives it
             // away.
             ASSERT_EQ(
                 ::link(QFile::encodeName(target).constData(), QFile::encodeName(n).constData()),
                 0);
         },
         false},
        {"pipe",
         [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0666), 0); },
         false},
        {"folder",
         [](const QString& n) { ASSERT_EQ(::mkdir(QFile::encodeName(n).constData(), 0777), 0); },
         false},
        {"file of another user",
         [](const QString& n) {
             // Rights of 0666 let anyone write, so the refusal must rest on the owner and not on a
             // failed open.
             writeFile(n, "theirs\n", 0666);
             ASSERT_EQ(::chown(QFile::encodeName(n).constData(), kNobody, kNobody), 0);
         },
         true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !canGiveAway()) {
            // Under CI a missing root is a failure, so that this case can't drop out unnoticed.
            if (kalmora::test::underCi())
                ADD_FAILURE() << "another user's file needs root";
            continue;
        }
        // The target is written afresh for each case, so damage done in one doesn't show up in the
        // next.
        writeFile(target, "admin\n", 0644);
        const QString name = dir.filePath(QString("log%1").arg(i++));
        c.plant(name);
        // Taken after planting, so that a later difference can only come from the open calls.
        const QByteArray before = bytesOf(name);
        const mode_t mode = modeOf(name);
        for (QIODevice::OpenMode m : {QIODevice::WriteOnly | QIODevice::Append,
                                      QIODevice::WriteOnly | QIODevice::Truncate}) {
            QFile f(name);
            QString error;
            EXPECT_FALSE(OpenOwnFile(f, m, &error));
            EXPECT_FALSE(f.isOpen());
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_EQ(bytesOf(target), "admin\n");
        EXPECT_EQ(modeOf(target), 0644u);
        EXPECT_EQ(bytesOf(name), before);
        EXPECT_EQ(modeOf(name), mode);
        // Creating a file through the dangling link would have made this one.
        EXPECT_FALSE(QFile::exists(dir.filePath("nothing")));
    }
}

TEST(OwnFile, OwnFilesAreOwnerOnly) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("new.log");
    ::umask(0); // the rights come from the open, not from the umask
    QFile f(fresh);
    QString error;
    ASSERT_TRUE(OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append, &error))
        << error.toStdString();
    f.write("a\n");
    f.close();
    ::umask(022);
    // With the umask at 0 nothing was masked off, so 0600 was asked for by the open itself.
    EXPECT_EQ(modeOf(fresh), 0600u);
    f.setFileName(fresh);
    // The second open finds an existing file of ours and must append to it, leaving the first line
    // in place.
    ASSERT_TRUE(OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append, &error))
        << error.toStdString();
    f.write("b\n");
    f.close();
    EXPECT_EQ(bytesOf(fresh), "a\nb\n");

    // One an earlier run left readable by all is ours: narrowed, and emptied when asked.
    const QString old = dir.filePath("old.log");
    writeFile(old, "kept\n", 0644);
    QFile g(old);
    // The error argument may be left out.
    ASSERT_TRUE(OpenOwnFile(g, QIODevice::WriteOnly | QIODevice::Truncate));
    g.write("x");
    g.close();
    EXPECT_EQ(modeOf(old), 0600u);
    EXPECT_EQ(bytesOf(old), "x");
}

TEST(OwnFile, Folders) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("mine");
    ::umask(0);
    EXPECT_TRUE(MakeOwnFolder(fresh));
    ::umask(022);
    EXPECT_EQ(modeOf(fresh), 0700u);
    // Calling it again on a folder that is already ours succeeds, so callers needn't check for it
    // first.
    EXPECT_TRUE(MakeOwnFolder(fresh));
    const QString wide = dir.filePath("wide");
    // The umask of 022 cuts this to 0755, still wider than the 0700 expected after the call.
    ASSERT_EQ(::mkdir(QFile::encodeName(wide).constData(), 0777), 0);
    EXPECT_TRUE(MakeOwnFolder(wide));
    EXPECT_EQ(modeOf(wide), 0700u);
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(fresh, link));
    // The link is refused even though it leads to a folder of ours that was accepted above.
    EXPECT_FALSE(MakeOwnFolder(link));
    if (canGiveAway()) {
        const QString theirs = dir.filePath("theirs");
        ASSERT_EQ(::mkdir(QFile::encodeName(theirs).constData(), 0777), 0);
        // mkdir alone would leave 0755 under the umask, and the check below relies on the full
        // 0777.
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
        EXPECT_FALSE(MakeOwnFolder(theirs));
        EXPECT_EQ(modeOf(theirs), 0777u);
    }
}

// A line feed and a carriage return become \n and \r, and other breaking characters \x with their
// code in hexadecimal. Backslashes already in the text aren't doubled, so the result can't be
// turned back with certainty.
TEST(OwnFile, LineBreaksOfAValueAreEscaped) {
    const struct {
        QString in, out;
    } cases[] = {
        {"plain C:\\dossier", "plain C:\\dossier"},
        {"a\nrm -rf ~", "a\\nrm -rf ~"},
        {"a\r\nb", "a\\r\\nb"},
        {QString("a") + QChar(0x0b) + "b" + QChar(0x0c), "a\\x0bb\\x0c"},
        {QString("a") + QChar(0x2028) + QChar(0x85), "a\\x2028\\x85"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeLineBreaks(c.in), c.out) << c.in.toStdString();
}
