// Every file written into the program's or the site's folder (which every station's user can
// write): a link planted under its name is not followed, another user's file is neither written
// nor emptied nor given other rights, and a file the program makes is its user's alone.
#include "Dialogs.h"
#include "KalmoraTestSupport.h"
#include "PlanLog.h"
#include "UFonctions.h"
#include "ULog.h"
#include "UMapsyncLog.h"
#include "UPrivateFile.h"
#include "UTrace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any id other than the one running the tests would do; it is used as both user and group when a
// file is given away.
constexpr uid_t kNobody = 65534;

// The marker tells a missing file from an empty one, which matters when a check is that a file was
// not emptied.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// lstat looks at the name itself, so a link is not followed to its target. The mask drops the file
// type and keeps the permission bits; 0 means the path could not be read.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The mode is set by chmod after the file is made, since the umask would trim one given at
// creation. An ASSERT here ends only this helper.
void makeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// One way the programs write into the folder. The tests plant something at `file`, or nothing,
// call `write`, then look at that same path, so the two must name the same place.
struct Writer {
    const char* name;
    QString file;                                     // relative to the folder
    std::function<void(const QString& folder)> write; // one entry, a value with a line break
};

// If the break were written raw, the second half would stand as a line of its own; the last test
// searches for exactly that.
const QString kValue = QStringLiteral("valeur\necho pris >> ~/.bashrc");

// A failure to write is the expected answer here: whatever it raises is swallowed.
void quietly(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
    }
}

// The table shared by the three tests. A new writer added here is put through the planted link,
// the other user's file and the plain case without further code.
std::vector<Writer> writers() {
    return {
        {"mapsync's log", "ZAZLogMapsync.log",
         [](const QString& folder) {
             // This log is given no path and lands in the current folder, so the folder is changed
             // for the call. `quietly` keeps an exception from skipping the way back, which would
             // leave later cases running in a deleted folder.
             const QString kept = QDir::currentPath();
             QDir::setCurrent(folder);
             quietly([] { mapsync::writeLog("Couche KM_DIV : " + kValue); });
             QDir::setCurrent(kept);
         }},
        {"dbupgrade's log", "dbupgrade.log",
         [](const QString& folder) {
             dbupgrade::cFonctions f(folder + "/dbupgrade");
             quietly([&] { f.WriteLog(kValue, kValue); });
         }},
        {"dbupgrade's error file", "Moucharddbupgrade.txt",
         [](const QString& folder) {
             dbupgrade::cFonctions f(folder + "/dbupgrade");
             quietly([&] { f.LogError(kValue); });
         }},
        {"dbupgrade's SQL trace", "SQL.trc",
         [](const QString& folder) {
             dbupgrade::cFonctions f(folder + "/dbupgrade");
             quietly([&] { f.WriteSqlTrace(kValue); });
         }},
        {"dbupgrade's trace", "dbupgrade.trc",
         [](const QString& folder) {
             dbupgrade::cFonctions f(folder + "/dbupgrade");
             // Needed besides the file itself: the trace takes a switch as well.
             f.TracingOn = true;
             quietly([&] { f.Trace(kValue); });
         }},
        {"an update's script", "script.sql",
         [](const QString& folder) {
             quietly([&] {
                 dbupgrade::cFonctions::AppendScriptLine(folder + "/script.sql", "SELECT 1");
             });
         }},
        {"a script made empty", "vide.sql",
         [](const QString& folder) { database::CreatePrivateFile(folder + "/vide.sql"); }},
        {"a map library's log", "CartoLogs/carto.log",
         [](const QString& folder) {
             commun::AppendLines(folder + "/CartoLogs/carto.log", {"Couche : " + kValue});
         }},
        {"the plan editor's log", "CartoLogs/ZAZLogPlan.log",
         [](const QString& folder) {
             plandesk::planLog(folder + "/CartoLogs/ZAZLogPlan.log", "Division : " + kValue);
         }},
        {"the list of boxes no one saw", "boites.txt",
         [](const QString& folder) {
             // The variable names the list for this one call and is removed afterwards, so boxes
             // shown by later cases do not go there.
             qputenv("KALMORA_UNSEEN_BOXES", QFile::encodeName(folder + "/boites.txt"));
             dialogs::ShowMessage(kValue);
             qunsetenv("KALMORA_UNSEEN_BOXES");
         }},
        {"a file database's copy", "copie.db",
         [](const QString& folder) {
             // The source is readable by others on purpose: a copy that took over its 0644 would
             // fail the owner-only check.
             makeFile(folder + "/site.db", "SQLite format 3\n", 0644);
             dbupgrade::cFonctions::CopyFileForced(folder + "/site.db", folder + "/copie.db",
                                                   false);
         }},
        {"regie's trace", "regie.trc",
         [](const QString& folder) {
             regie::TTraceFile t;
             // Start may refuse the file, and then nothing is written.
             if (t.Start(folder + "/regie.trc"))
                 t.Write(kValue);
         }},
    };
}

} // namespace

TEST(SharedFolderFiles, APlantedLinkIsNotFollowed) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        // The parent, such as CartoLogs, has to exist before a link can be planted in it.
        QDir().mkpath(QFileInfo(dir.filePath(w.file)).absolutePath());
        const QString target = dir.filePath("profile-of-the-administrator");
        makeFile(target, "export PATH\n", 0644);
        ASSERT_TRUE(QFile::link(target, dir.filePath(w.file)));
        w.write(dir.path());
        EXPECT_EQ(bytesOf(target), "export PATH\n");
        // A chmod made through the link would leave the bytes alone but show here.
        EXPECT_EQ(modeOf(target), 0644u);
        // The link must also still be there: a writer that removed it and put its own file in its
        // place would fail.
        EXPECT_TRUE(QFileInfo(dir.filePath(w.file)).isSymLink());
    }
}

TEST(SharedFolderFiles, AnotherUsersFileIsLeftAsItIs) {
    if (::geteuid() != 0) { // only root can give a file away
        // A skip on the CI would pass unnoticed, so there the missing privilege is a failure.
        if (kalmora::test::underCi())
            FAIL() << "needs root";
        GTEST_SKIP() << "needs root";
    }
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        QDir().mkpath(QFileInfo(dir.filePath(w.file)).absolutePath());
        const QString path = dir.filePath(w.file);
        // Open to everyone, so the permission bits do not stand in the way of the write: the owner
        // is what has to hold it back. A writer tightening the mode to 0600 would be caught too.
        makeFile(path, "theirs\n", 0666);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        w.write(dir.path());
        EXPECT_EQ(bytesOf(path), "theirs\n");
        EXPECT_EQ(modeOf(path), 0666u);
    }
}

TEST(SharedFolderFiles, OwnFilesAreOwnerOnlyAndOneLineAnEntry) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(w.file);
        // Starting from 0644 also shows that a file already there and owned by the user is brought
        // down to 0600, not just a new one. No parent folder is made in this test: the writers of
        // CartoLogs create it themselves.
        if (w.file.endsWith(".trc")) // traces are written only when their file is there
            makeFile(path, "", 0644);
        w.write(dir.path());
        // `quietly` hides exceptions, so a writer that failed outright is found out here.
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_FALSE(bytesOf(path).contains("\necho pris")) << bytesOf(path).toStdString();
    }
}
