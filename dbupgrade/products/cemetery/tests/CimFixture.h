/*
 * Prepares and cleans up the state shared by the cemetery update tests. SetUp installs the
 * recording callbacks and builds the data and connection objects, but opens no database: a test
 * then calls openSqlite or openPostgres, and both end in adopt, which applies the base schema,
 * hands the connection over and creates the updater. Until then maj is null. The SQL helpers all
 * work on the connection in data, while failedRows reads the log that the updater globals were
 * given by address.
 */
#pragma once
// A cemetery database at version 20 on a fresh SQLite file or PostgreSQL database, the services
// of the updater pointed at a temporary program folder, messages and errors recorded.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "KalmoraTestSupport.h"
#include "UApplications.h"
#include "UCimBaseSchema.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajKalmora.h"
#include "URequete.h"
#include "maj_UpdaterGlobals.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

class CimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        globals.emplace(dir.path());
        auto& s = dbupgrade::Services();
        // The callbacks capture this fixture and are stored in a global object, so each SetUp
        // replaces them with its own. The text arrives first but is recorded after the title, as
        // "title|text".
        s.ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        s.ScriptOnly = [] { return false; };
        s.LogError = [this](const QString& m, const QString& d) { errors << m + "|" + d; };
        s.Trace = [this](const QString& t) { traces << t; };
        dbupgrade::MajServices().IsTestMode = [] { return false; };
        data = std::make_unique<dbupgrade::TData>();
        cnx = std::make_unique<dbupgrade::cConnexion>();
        // The globals receive plain pointers, so data and cnx must exist before this call; the
        // fixture keeps ownership.
        globals->programFolder(dir.path() + "/")
            .data(data.get())
            .connexion(cnx.get())
            .log(&log)
            .record(app);
        app.Code = "CIM";
        app.Name = "Kalmora";
        app.DbVersion = "20";
        app.TargetDbVersion = "38";
    }
    void TearDown() override {
        // Released in the reverse order of creation: the updater first, then the globals, which
        // hold pointers to cnx and data. Resetting an empty pointer does nothing, so this also
        // works when no database was opened.
        maj.reset();
        globals.reset();
        cnx.reset();
        data.reset();
    }
    // The schema must be in place before the connection is adopted and the updater built. If it
    // cannot be applied, the assertion returns early and leaves maj as it was.
    void adopt(ado::TTypeBase kind, const QString& schema) {
        QString error;
        ASSERT_TRUE(dbupgrade::cim::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->AdoptConnection({"agent", ""}, schema, kind);
        maj = std::make_unique<dbupgrade::TMajKalmora>(app);
    }
    void openSqlite() {
        // Incremented before use, so the files are cim1.db, cim2.db and so on, and reopening
        // within one test gets an empty file.
        const QString path = dir.path() + "/cim" + QString::number(++databases) + ".db";
        ado::Connection::createSqliteDatabase(path);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data->ADOCnx.open();
        adopt(ado::tbSQLite, "");
    }
    // On the shared server, or on the one given (a test's own server).
    bool openPostgres(const kalmora::test::ServerSettings* on = nullptr) {
        // Without settings the function returns false before touching the connection, which lets
        // the caller decide what a missing server means.
        auto server = on ? std::optional(*on) : kalmora::test::postgresSettings();
        if (!server)
            return false;
        pgServer = *server;
        const auto db = kalmora::test::createPostgresDatabase(*server, "cim");
        data->ADOCnx.setConnectionString(
            QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;"
                    "Location=%2;Port=%3")
                .arg(db.host, db.database)
                .arg(db.port));
        data->ADOCnx.open(db.user, db.password);
        adopt(ado::tbPostGre, "public");
        return true;
    }
    kalmora::test::ServerSettings pgServer; // the server of the last openPostgres
    // A fresh database on the engine, in place of the one open.
    void reopen(bool postgres) {
        // Only the database and the updater are replaced; app, the log and the recorded messages
        // keep their contents.
        if (data->ADOCnx.isOpen())
            data->ADOCnx.close();
        if (postgres)
            EXPECT_TRUE(openPostgres());
        else
            openSqlite();
    }
    void exec(const QString& sql) {
        // "A;\nB" gives two statements; a semicolon not followed by a line feed does not split.
        for (const QString& s : sql.split(";\n", Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty())
                data->ADOCnx.execute(s);
        // The statements bypass cnx and may create or alter tables, so its table list is read
        // again.
        cnx->RefreshTables();
    }
    QVariant scalar(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        // No row gives an invalid QVariant, which text turns into an empty string and number into
        // 0.
        return q.eof() ? QVariant() : q.field(0).value();
    }
    QString text(const QString& sql) { return scalar(sql).toString().trimmed(); }
    int number(const QString& sql) { return scalar(sql).toString().toDouble(); }
    int count(const QString& table, const QString& where = {}) {
        return number("SELECT count(*) FROM " + table +
                      (where.isEmpty() ? QString() : " WHERE " + where));
    }
    bool hasColumn(const QString& table, const QString& column) {
        cnx->RefreshTables();
        return cnx->Tables && cnx->Tables->ColumnExists(table, column);
    }
    QStringList failedRows() const {
        QStringList out;
        // Status 3 marks a failed row; its details are joined into one line with its text.
        for (const auto& r : log.Rows)
            if (r.Status == 3)
                out << r.Text + " " + r.Details.join(" / ");
        return out;
    }

    // Declared first and so destroyed last, after the objects that may hold files open in it.
    QTemporaryDir dir;
    std::optional<dbupgrade::test::UpdaterGlobals> globals;
    std::unique_ptr<dbupgrade::TData> data;
    std::unique_ptr<dbupgrade::cConnexion> cnx;
    dbupgrade::TMajRowList log;
    dbupgrade::TDbupgradeApplication app;
    std::unique_ptr<dbupgrade::TMajKalmora> maj;
    QStringList messages, errors, traces;
    int databases = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's namespace;
// failed comparisons then show readable text, also for the items of a QStringList.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
