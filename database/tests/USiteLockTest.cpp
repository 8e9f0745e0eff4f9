// The update lock of a SQLite site: one run at a time whatever name of the file it is given,
// and refusals that say what the user can do.
#include "USiteLock.h"
#include "AdoConnection.h"
#include "KalmoraTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace database;

namespace {

class SiteLockSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/site.db";
        ado::Connection::createSqliteDatabase(path);
        first.setConnectionString("Provider=SQLite;Data Source=" + path);
        first.open();
    }
    QTemporaryDir dir;
    QString path;
    ado::Connection first;
};

} // namespace

TEST_F(SiteLockSqlite, TwoNamesOfOneFileMeetTheSameLock) {
    const QString other = dir.path() + "/autre.db";
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    ado::Connection second("Provider=SQLite;Data Source=" + other);
    second.open();
    TSiteLock a, b;
    QString refusal;
    ASSERT_TRUE(a.Acquire(first, {}, path, &refusal)) << refusal.toStdString();
    EXPECT_FALSE(b.Acquire(second, {}, other, &refusal));
    EXPECT_TRUE(refusal.contains("déjà en cours de mise à jour")) << refusal.toStdString();
    EXPECT_TRUE(b.HeldElsewhere());
    a.Release();
    EXPECT_TRUE(b.Acquire(second, {}, other, &refusal)) << refusal.toStdString();
    // Held under the second name, the first is refused in turn.
    TSiteLock c;
    EXPECT_FALSE(c.Acquire(first, {}, path, &refusal));
}

TEST_F(SiteLockSqlite, AnEmptyLockFileIsNoHolder) {
    QFile empty(path + ".dbupgrade.lock");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    TSiteLock a;
    QString refusal;
    EXPECT_TRUE(a.Acquire(first, {}, path, &refusal)) << refusal.toStdString();
    a.Release();
    EXPECT_FALSE(QFile::exists(path + ".dbupgrade.lock"));
}

TEST_F(SiteLockSqlite, AnEmptyLockFileIsNotTakenFromARunUnderAnotherName) {
    // Another name of the file is being updated, and this name's lock file names nobody.
    const QString other = dir.path() + "/autre.db";
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    TSiteLock holder;
    QString refusal;
    ASSERT_TRUE(holder.Acquire(first, {}, other, &refusal));
    QFile empty(path + ".dbupgrade.lock");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    TSiteLock a;
    EXPECT_FALSE(a.Acquire(first, {}, path, &refusal));
    EXPECT_TRUE(refusal.contains("déjà en cours de mise à jour")) << refusal.toStdString();
}

TEST_F(SiteLockSqlite, AFolderThatRefusesTheLockFileSaysWhy) {
    // A user who may read the site but not write in its folder.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const int result = kalmora::test::runUnprivileged([&] {
        ado::Connection mine("Provider=SQLite;Data Source=" + path);
        mine.open();
        TSiteLock a;
        QString refusal;
        if (a.Acquire(mine, {}, path, &refusal))
            return 1;
        if (!refusal.contains(path + ".dbupgrade.lock") || a.HeldElsewhere())
            return 2;
        return refusal.contains("vérifiez les droits") ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
}
