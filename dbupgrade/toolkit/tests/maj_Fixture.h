#pragma once
// A connection on a fresh SQLite file (or a fresh PostgreSQL database), the toolkit's services
// pointed at a temporary program folder, the script lines and messages recorded, and a probe
// updater whose steps the tests give.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URequete.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

class TMajProbe : public dbupgrade::TMaj {
public:
    using TMaj::TMaj;
    std::function<quint8()> Run;
    quint8 RunUpdate() override { return Run ? Run() : 0; }
};

class MajFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
        dbupgrade::ResetServices();
        dbupgrade::ResetMajServices();
        auto& s = dbupgrade::Services();
        s.ShowMessage = [this](const QString& text, const QString& title) {
            messages << title + "|" + text;
        };
        s.ScriptOnly = [this] { return scriptOnly; };
        s.LogError = [this](const QString& m, const QString& d) { errors << m + "|" + d; };
        const auto defaultAppend = s.AppendScriptLine;
        s.AppendScriptLine = [this, defaultAppend](const QString& file, const QString& line) {
            scripts[file] << line;
            defaultAppend(file, line);
        };
        const QString folder = dir.path() + "/";
        dbupgrade::MajServices().ProgramFolder = [folder] { return folder; };
        dbupgrade::MajServices().IsTestMode = [this] { return testMode; };
        data = std::make_unique<dbupgrade::TData>();
        dbupgrade::Data = data.get();
        cnx = std::make_unique<dbupgrade::cConnexion>();
        dbupgrade::Connexion = cnx.get();
        log = dbupgrade::TMajRowList();
        dbupgrade::TMaj::SetLogList(&log);
        app.Code = "TST";
        app.Name = "Produit";
        app.DbVersion = "01";
        app.TargetDbVersion = "03";
    }
    void TearDown() override {
        maj.reset();
        dbupgrade::TMaj::SetLogList(nullptr);
        dbupgrade::Connexion = nullptr;
        cnx.reset();
        dbupgrade::Data = nullptr;
        data.reset();
        dbupgrade::ResetServices();
        dbupgrade::ResetMajServices();
        dbupgrade::CurrentDdlScript.clear();
        dbupgrade::CurrentDmlScript.clear();
        qunsetenv("KALMORA_REGISTRY_USER");
        qunsetenv("KALMORA_REGISTRY_MACHINE");
    }
    // A fresh SQLite database with the given statements (";" separated), seen as the kind.
    void openSqlite(const QString& setupSql = {}, ado::TTypeBase kind = ado::tbSQLite) {
        const QString path = dir.path() + "/base" + QString::number(++databases) + ".db";
        ado::Connection::createSqliteDatabase(path);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data->ADOCnx.open();
        exec(setupSql);
        cnx->AdoptConnection("agent", "", "", ado::tbSQLite);
        cnx->TypeBase = kind;
        maj = std::make_unique<TMajProbe>(app);
    }
    void exec(const QString& sql) {
        // A trigger body keeps its own semicolons.
        QString pending;
        for (const QString& s : sql.split(';', Qt::SkipEmptyParts)) {
            pending += pending.isEmpty() ? s : ";" + s;
            if (pending.contains("BEGIN") && !pending.trimmed().endsWith("END"))
                continue;
            if (!pending.trimmed().isEmpty())
                data->ADOCnx.execute(pending);
            pending.clear();
        }
        if (cnx->Tables)
            cnx->RefreshTables();
    }
    QVariant scalar(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }
    int count(const QString& table) { return scalar("SELECT count(*) FROM " + table).toInt(); }
    // Golden mode: statements of kind written to the step's script, nothing run.
    void golden(ado::TTypeBase kind, const QString& setupSql = {}) {
        openSqlite(setupSql, kind);
        scriptOnly = true;
        maj->CreateScriptFile("golden.sql");
        scripts.clear();
    }
    QStringList stepScript() const {
        auto it = scripts.find(maj->ScriptFile);
        return it == scripts.end() ? QStringList() : it->second;
    }
    dbupgrade::TMajRow lastRow() { return log.Rows.back(); }

public:
    QTemporaryDir dir;
    std::unique_ptr<dbupgrade::TData> data;
    std::unique_ptr<dbupgrade::cConnexion> cnx;
    dbupgrade::TMajRowList log;
    dbupgrade::TDbupgradeApplication app;
    std::unique_ptr<TMajProbe> maj;
    QStringList messages;
    QStringList errors;
    std::map<QString, QStringList> scripts;
    bool scriptOnly = false;
    bool testMode = false;
    int databases = 0;
};

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
