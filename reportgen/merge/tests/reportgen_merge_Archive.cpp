#include "UParam.h"
#include "UThreadFusion.h"

#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

} // namespace

TEST(MergeArchive, CopiesTheMergedDocumentAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    const QString merge = dir.filePath("Fus0001.tmp/");
    QDir().mkpath(merge);
    Write(merge + "Fusion.lfg", "catalogue-1");
    Write(merge + "Tmp-0000.fus", "pages-0");
    Write(merge + "Tmp-0001.fus", "pages-1");
    Write(merge + "other.txt", "not part of the document");

    TParam param;
    param.ArchiveFolder = dir.filePath("archives/2024/"); // made when missing
    const QString archive = param.ArchiveFolder;

    // Off unless the run asks for it.
    EXPECT_FALSE(ArchiveFusion(param, merge, true));
    EXPECT_FALSE(QDir(archive).exists());

    param.ArchiveAuto = true;
    dialogs::ScriptedResponder responder;
    dialogs::ScopedResponder scoped(&responder);
    ASSERT_TRUE(ArchiveFusion(param, merge, true));
    EXPECT_TRUE(responder.shown().isEmpty()); // nothing to replace yet
    EXPECT_EQ(QDir(archive).entryList(QDir::Files, QDir::Name),
              QStringList({"Fusion.lfg", "Tmp-0000.fus", "Tmp-0001.fus"}));

    // A second merge: the user declines, then accepts the replacement.
    Write(merge + "Fusion.lfg", "catalogue-2");
    responder.push(dialogs::mrNo);
    EXPECT_FALSE(ArchiveFusion(param, merge, true));
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown()[0].text,
              QString("Le r\u00e9pertoire d'archivage contient d\u00e9j\u00e0\n"
                      "un \u00e9tat fusionn\u00e9.\nSouhaitez-vous le remplacer ?"));
    EXPECT_EQ(Read(archive + "Fusion.lfg"), "catalogue-1");
    responder.push(dialogs::mrYes);
    EXPECT_TRUE(ArchiveFusion(param, merge, true));
    EXPECT_EQ(Read(archive + "Fusion.lfg"), "catalogue-2");

    // Without asking (and in a silent run) it replaces at once.
    Write(merge + "Fusion.lfg", "catalogue-3");
    EXPECT_TRUE(ArchiveFusion(param, merge, false));
    EXPECT_EQ(Read(archive + "Fusion.lfg"), "catalogue-3");
    param.Silent = true;
    Write(merge + "Fusion.lfg", "catalogue-4");
    EXPECT_TRUE(ArchiveFusion(param, merge, true));
    EXPECT_EQ(Read(archive + "Fusion.lfg"), "catalogue-4");
    EXPECT_EQ(responder.shown().size(), 2);

    // The archive folder holding the document itself is left alone.
    EXPECT_FALSE(ArchiveFusion(param, archive, false));
    EXPECT_EQ(Read(archive + "Tmp-0000.fus"), "pages-0");

    // A folder that cannot be made, or a merge that left no catalogue: nothing.
    Write(dir.filePath("plain"), "x");
    param.ArchiveFolder = dir.filePath("plain/sub/");
    EXPECT_FALSE(ArchiveFusion(param, merge, false));
    param.ArchiveFolder = archive;
    QDir().mkpath(dir.filePath("empty"));
    EXPECT_FALSE(ArchiveFusion(param, dir.filePath("empty"), false));
}
