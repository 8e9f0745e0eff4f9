// The temporary folder, the log and the text routines.
#include "URuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace querydesk;

TEST(Runtime, TemporaryFolderIsOwnersOnly) {
    const QString folder = CreateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).dirName().startsWith("querydesk"));
    // The prefix querydesk has 9 characters, and 9 + 8 = 17.
    EXPECT_EQ(QFileInfo(QDir(folder).absolutePath()).fileName().size(), 17); // + 8 hex digits
    // Qt's permission flags are hexadecimal digits: 0x0070 is the group and 0x0007 the others, so
    // the mask must find nothing set.
    EXPECT_EQ(QFileInfo(QDir(folder).absolutePath()).permissions() & 0x0077, 0);
    const QString file = NewTempFileName(folder);
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("QRQ"));
    // The name comes with a file already created, so the deletion below has to cope with a folder
    // that is not empty.
    EXPECT_TRUE(QFile::exists(file));
    DeleteTempFolder(folder);
    EXPECT_FALSE(QDir(folder).exists());
}

TEST(Runtime, LogEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteLog("Erreur lors de l'exécution de la requête", "SELECT 1", dir.path()));
    ASSERT_TRUE(WriteLog("deuxième", {}, dir.path()));
    QFile f(dir.filePath("querydesk.Log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"));
    // Message, SQL, separating line and second message make four lines; the assertion guards the
    // indexing below.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - Erreur")));
    EXPECT_EQ(lines[1], "SELECT 1");
    EXPECT_EQ(lines[2], ""); // no leading empty line on a new file, one before later entries
    EXPECT_TRUE(lines[3].endsWith(" - deuxième"));
}

TEST(Runtime, TextRoutines) {
    EXPECT_EQ(StoredDateToDisplay("20100305"), "05/03/2010");
    // The digits are only rearranged, with no calendar check, so 31 February passes; a month that
    // is no number becomes 00.
    EXPECT_EQ(StoredDateToDisplay("20100231"), "31/02/2010");
    EXPECT_EQ(StoredDateToDisplay("2010xx05"), "05/00/2010");
    EXPECT_FALSE(TimeFromHHNN("").isValid());
    EXPECT_EQ(TimeToHHNN(QTime()), "");
    EXPECT_EQ(TimeToHHNN(TimeFromHHNN("0930")), "0930");
    // The last argument asks for a plus sign on positive counts. A word already ending in s stays
    // as it is, and a zero offset gives no text.
    EXPECT_EQ(RelativeOffsetText(" ", -1, "mois", true), " -1 mois");
    EXPECT_EQ(RelativeOffsetText(" ", 3, "jour", true), " +3 jours");
    EXPECT_EQ(RelativeOffsetText(" ", 2, "semaine", false), " 2 semaines");
    EXPECT_EQ(RelativeOffsetText(" ", 0, "an", true), "");
}
