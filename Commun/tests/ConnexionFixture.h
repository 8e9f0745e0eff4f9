/*
 * Points the registry and ODBC environment variables at files in a temporary folder for one test,
 * and removes the variables afterwards.
 */
#pragma once
// Registry trees and odbc.ini files of a test in a temporary folder.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ConnexionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
        qputenv("ODBCINI", (dir.path() + "/odbc-user.ini").toUtf8());
        // This variable names a folder, not a file: the system-wide sources are read from
        // "odbc.ini" inside it.
        qputenv("ODBCSYSINI", dir.path().toUtf8());
    }
    void TearDown() override {
        for (const char* v :
             {"KALMORA_REGISTRY_USER", "KALMORA_REGISTRY_MACHINE", "ODBCINI", "ODBCSYSINI"})
            qunsetenv(v);
    }
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Deletes the folder when the fixture is destroyed, after TearDown.
    QTemporaryDir dir;
};
