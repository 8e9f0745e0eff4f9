// Traces only when their file exists, emptied and private; an unwritable one is dropped.
#include "UTrace.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace regie;

TEST(RegieTrace, WrittenOnlyWhenPresentAndPrivate) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/regie.trc";
    TTraceFile absent;
    EXPECT_FALSE(absent.Start(path));
    absent.Write("x");
    EXPECT_FALSE(QFile::exists(path));

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old run\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }
    TTraceFile trace;
    ASSERT_TRUE(trace.Start(path));
    trace.Write(">Démarrage");
    trace.Write("étape");
    trace.Write("<Démarrage");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(" " + QString(3, ' ') + "étape"));
    EXPECT_TRUE(lines[2].mid(22).startsWith("<Démarrage"));
    EXPECT_EQ(f.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // A trace that cannot be opened is simply off.
    const QString locked = dir.path() + "/SQL.trc";
    QFile(locked).open(QIODevice::WriteOnly);
    QFile::setPermissions(locked, QFile::ReadOwner);
    TTraceFile sql;
    if (!sql.Start(locked)) // root may still write it
        sql.Write("select 1");
}
