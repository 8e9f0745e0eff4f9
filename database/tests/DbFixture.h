/*
 * Gives each test its own temporary directory, registry files, services and connection object, and
 * takes them down again so that nothing passes to the next test. A test first calls openSqlite, or
 * opens data->ADOCnx on a server and adopts it itself, then works through cnx and reads the
 * recorded messages.
 */
#pragma once
// A data module and a connection object on a fresh SQLite file, with the messages recorded.

#include "AdoConnection.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "URequete.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
        database::ResetServices();
        database::Services().ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        // Read at each call, so a test can switch the mode halfway.
        database::Services().ScriptOnly = [this] { return scriptOnly; };
        data = std::make_unique<database::TData>();
        cnx = std::make_unique<database::cConnexion>(*data, *data->AdoCnxV41);
    }
    void TearDown() override {
        // Built on data, so it goes first.
        cnx.reset();
        data.reset();
        database::ResetServices();
        // These scripts are globals and would outlive the test.
        database::CurrentDdlScript.clear();
        database::CurrentDmlScript.clear();
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
    void openSqlite(const QString& setupSql = {}) {
        const QString path = dir.path() + "/cim.db";
        ado::Connection::createSqliteDatabase(path);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data->ADOCnx.open();
        // Cut at every semicolon, even inside a literal.
        for (const QString& s : setupSql.split(';', Qt::SkipEmptyParts))
            data->ADOCnx.execute(s);
        // Adopted after the setup, so that the table list holds the new tables.
        cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLite);
    }
    QTemporaryDir dir;
    std::unique_ptr<database::TData> data;
    std::unique_ptr<database::cConnexion> cnx;
    QStringList messages;
    bool scriptOnly = false;
};

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
