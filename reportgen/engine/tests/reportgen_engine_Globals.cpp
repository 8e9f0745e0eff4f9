/*
 * Checks the process-wide state of the engine: its temporary folder, the system variables, the
 * field tree and a few path helpers. InitReportgenUnit creates a fresh folder under a per-user
 * parent and DoneReportgenUnit deletes it, so each test pairs the two calls. The folder tests
 * point TMPDIR at a directory of their own and put the old value back at the end. File locks tell
 * folders still in use from abandoned ones.
 */
#include "UGlobals.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace reportgen;

TEST(Globals, LoadUnloadUsesFreshTempFolders) {
    InitReportgenUnit();
    const QString first = Globals().TempBaseFolder;
    ASSERT_TRUE(QDir(first).exists());
    EXPECT_TRUE(first.endsWith('/'));
    EXPECT_TRUE(first.contains(QString("/reportgen-%1/").arg(::geteuid())));
    // A nested folder with a file in it, so the later check proves that the removal is recursive.
    QDir(first).mkpath("Fus1/sub");
    QFile(first + "Fus1/sub/a.tmp").open(QIODevice::WriteOnly);
    EXPECT_EQ(ReportData().Variables.size(), 11u);
    DoneReportgenUnit();
    DoneReportgenUnit(); // twice is harmless
    EXPECT_FALSE(QDir(first).exists());
    InitReportgenUnit();
    EXPECT_NE(Globals().TempBaseFolder, first);
    DoneReportgenUnit();
}

// A process killed in a run leaves its temporary folder; the next load removes it, and only it.
TEST(Globals, TheNextLoadRemovesTheFoldersOfEndedProcesses) {
    QTemporaryDir temp;
    // A null result means the variable was unset, which the end of the test tells apart from an
    // empty value.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // Has to be set before InitReportgenUnit, which places its folder under the temporary path.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString parent = temp.filePath(QString("reportgen-%1/").arg(::geteuid()));
    // Builds a folder as a run would leave it. The QFile closes when the lambda returns, so the
    // lock file exists but nobody holds a lock on it.
    auto folderWithLock = [&](const QString& name) {
        QDir().mkpath(parent + name + "/Fus1");
        QFile(parent + name + "/Fus1/Tmp-0000.fus").open(QIODevice::WriteOnly);
        QFile lock(parent + name + "/reportgen.lck");
        lock.open(QIODevice::WriteOnly);
    };
    folderWithLock("ABANDONNE");
    folderWithLock("VIVANT");
    QDir().mkpath(parent + "AUTRE"); // not one of ours: no lock file
    // a live process holds its lock
    const int held =
        ::open(QFile::encodeName(parent + "VIVANT/reportgen.lck").constData(), O_RDONLY);
    // flock belongs to the open file description, not to the process, so this separate open can
    // play the part of another running process. The descriptor must stay open until the checks are
    // over, since closing it releases the lock.
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    InitReportgenUnit();
    const QString mine = Globals().TempBaseFolder;
    EXPECT_TRUE(mine.startsWith(parent));
    EXPECT_FALSE(QDir(parent + "ABANDONNE").exists());
    // The locked folder must keep its contents, not merely its name.
    EXPECT_TRUE(QFile::exists(parent + "VIVANT/Fus1/Tmp-0000.fus"));
    EXPECT_TRUE(QDir(parent + "AUTRE").exists());
    // this process's own folder is locked against the others
    const int other = ::open(QFile::encodeName(mine + "reportgen.lck").constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the call fail at once instead of waiting for a lock this same process holds.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    DoneReportgenUnit();
    EXPECT_FALSE(QDir(mine).exists());
    ::close(held);
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

namespace {
// Returns the permission bits without the file type. lstat looks at a link itself and not at its
// target. A failed call gives 0, which cannot be mistaken for 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

// The temporary folder is shared: each user's folders are theirs alone, and a name planted in
// their place is not used.
TEST(Globals, TempFoldersAreTheUsersAlone) {
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    ::umask(022);
    const QString parent = temp.filePath(QString("reportgen-%1").arg(::geteuid()));
    InitReportgenUnit();
    const QString mine = Globals().TempBaseFolder;
    ASSERT_TRUE(mine.startsWith(parent + '/'));
    // The umask of 022 would leave a default folder at 0755, so 0700 has to be requested by the
    // code that creates it.
    EXPECT_EQ(modeOf(parent), 0700u);
    EXPECT_EQ(modeOf(mine), 0700u);
    DoneReportgenUnit();

    // another user made the name a link to a folder they read
    ASSERT_TRUE(QDir(parent).removeRecursively());
    const QString theirs = temp.filePath("theirs");
    ASSERT_TRUE(QDir().mkpath(theirs));
    // The link takes the name of the per-user parent and leads to the other folder.
    ASSERT_TRUE(QFile::link(theirs, parent));
    InitReportgenUnit();
    // The load refuses the link: it leaves the base folder empty and creates nothing in the link's
    // target.
    EXPECT_TRUE(Globals().TempBaseFolder.isEmpty());
    EXPECT_TRUE(QDir(theirs).isEmpty());
    DoneReportgenUnit();
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

TEST(Globals, VariablesAndPageNumber) {
    CreateSystemVariables();
    // A reference into the shared data; its elements must not be used after FreeSystemVariables.
    auto& vars = ReportData().Variables;
    ASSERT_EQ(vars.size(), 11u);
    EXPECT_EQ(vars[0]->Name, QStringLiteral("_Variables:Numéro de page"));
    EXPECT_EQ(vars[10]->TypeLetter, 'H');
    // Starting from -1, the first increment gives page 0.
    SetPageNumber(-1);
    IncPageNumber();
    EXPECT_EQ(vars[0]->Value, QStringLiteral("0"));
    // A value that is not a number counts as 0, so the next increment gives 1.
    vars[0]->Value = "abc";
    IncPageNumber();
    EXPECT_EQ(vars[0]->Value, QStringLiteral("1"));
    EXPECT_EQ(ReportData().ResolveChamp("_variables:titre"), vars[4].get());
    FreeSystemVariables();
}

// The last part of a path is the field itself and is not added: "Liste:Adresse:Ville" creates
// Liste and Adresse and returns Adresse. A name without a colon has no group and gives nullptr
// while the tree has no variables node.
TEST(Globals, FieldTrees) {
    CreateSystemVariables();
    QStandardItemModel tree;
    EXPECT_EQ(FindOrAddTreePath(tree, "Nom"), nullptr);
    QStandardItem* node = FindOrAddTreePath(tree, "Liste:Adresse:Ville");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(), QStringLiteral("Adresse"));
    EXPECT_EQ(node->parent()->text(), QStringLiteral("Liste"));
    // Existing nodes are found again whatever the case and the spaces around the colon, so no
    // duplicate group appears.
    EXPECT_EQ(FindOrAddTreePath(tree, "liste : ADRESSE:Rue"), node);
    AddVariablesToTree(tree);
    EXPECT_EQ(tree.item(0)->text(), QStringLiteral("_Variables"));
    EXPECT_EQ(tree.item(0)->rowCount(), 11);
    EXPECT_EQ(tree.item(0)->child(1)->text(), QStringLiteral("Date système"));
    EXPECT_EQ(tree.item(0)->child(1)->data(Qt::UserRole + 2).toInt(), 2);
    // The variables node was inserted as the first row, and a name without a group now resolves to
    // it.
    EXPECT_EQ(FindOrAddTreePath(tree, "Nom"), tree.item(0));
    FreeSystemVariables();
}

TEST(Globals, SmallHelpers) {
    // Positions count from 1: the second backslash is the eighth character. 0 means there are
    // fewer occurrences than asked for.
    EXPECT_EQ(PosNth("\\Page 1\\Corps", 2, '\\'), 8);
    EXPECT_EQ(PosNth("\\Page 1\\Corps", 3, '\\'), 0);
    QTemporaryDir dir;
    const QString lib = dir.path() + "/";
    TParam param;
    struct Case {
        const char* path;
        QString expected;
    } cases[] = {
        {"", lib + "Document.eta"},
        {"\\", lib + "Document.eta"},
        {"Registre", lib + "Registre.eta"},
        {"Registre.old", lib + "Registre.old"},
        {"/data/etats/", "/data/etats/Document.eta"},
        {"C:\\Etats\\Liste", "C:/Etats/Liste.eta"},
    };
    // The path is completed in place even when the result is false, which says that no such file
    // exists. A missing name becomes Document, a missing extension .eta, a relative path goes
    // under lib, and backslashes turn into slashes. An extension already there, such as .old, is
    // kept.
    for (const Case& c : cases) {
        param.ReportPath = c.path;
        EXPECT_FALSE(NormalizeReportPath(param, lib));
        EXPECT_EQ(param.ReportPath, c.expected) << c.path;
    }
    // Creating the default file is what turns the same call's result to true.
    QFile(lib + "Document.eta").open(QIODevice::WriteOnly);
    param.ReportPath = "";
    EXPECT_TRUE(NormalizeReportPath(param, lib));
    EXPECT_TRUE(GetVersionText("4.2").startsWith("v. 4.2  du "));
}
