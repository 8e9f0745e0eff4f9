#pragma once
// What the product updaters' benchmarks share: the services of a quiet run pointed at a
// temporary program folder, a fresh site on SQLite or on the PostgreSQL server that
// KALMORA_PG_HOST and KALMORA_PG_PORT name (dropped when the process ends), and the process's
// peak memory.

#include "AdoConnection.h"
#include "KalmoraTestSupport.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <unistd.h>

namespace dbupgrade::bench {

inline long PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The globals of a run, set on construction and cleared on destruction.
struct TBenchRun {
    QTemporaryDir Dir;
    TData Data;
    cConnexion Cnx;
    TMajRowList Log;

    TBenchRun() {
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString folder = Dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        dbupgrade::Data = &Data;
        Connexion = &Cnx;
        TMaj::SetLogList(&Log);
    }
    ~TBenchRun() {
        TMaj::SetLogList(nullptr);
        Connexion = nullptr;
        dbupgrade::Data = nullptr;
    }

    // A fresh, empty database; the error text when the server is not named or not reached.
    QString Open(bool postgres, const QString& name) {
        try {
            if (!postgres) {
                const QString path = Dir.path() + "/" + name + ".db";
                ado::Connection::createSqliteDatabase(path);
                Data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
                Data.ADOCnx.open();
                return {};
            }
            const QString host = qEnvironmentVariable("KALMORA_PG_HOST");
            const QString port = qEnvironmentVariable("KALMORA_PG_PORT");
            if (host.isEmpty() || port.isEmpty())
                return QStringLiteral("no PostgreSQL server (KALMORA_PG_HOST, KALMORA_PG_PORT)");
            const QString user = qEnvironmentVariable("KALMORA_PG_USER");
            const QString password = qEnvironmentVariable("KALMORA_PG_PASSWORD");
            const QString database = QString("%1_%2").arg(name).arg(getpid());
            {
                ado::Connection admin;
                admin.setConnectionString(
                    QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                            "Port=%3")
                        .arg(host, qEnvironmentVariable("KALMORA_PG_DATABASE", "postgres"), port));
                admin.open(user, password);
                admin.execute("DROP DATABASE IF EXISTS " + database);
                admin.execute("CREATE DATABASE " + database);
            }
            ::kalmora::test::dropPostgresDatabaseAtExit(
                {host, port.toInt(), user, password,
                 qEnvironmentVariable("KALMORA_PG_DATABASE", "postgres")},
                database);
            Data.ADOCnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(host, database, port));
            Data.ADOCnx.open(user, password);
            return {};
        } catch (const ado::Error& e) {
            return e.message();
        }
    }
};

// The steps' scripts replayed by psql in one transaction, stopping at the first error: the
// yardstick the PostgreSQL chains are measured against. `inputs` holds psql's "-f"/"-c" pairs.
struct TPsqlReplay {
    double Seconds = 0;
    int ExitCode = -1;
    QByteArray Errors;
};

inline TPsqlReplay RunPsqlReplay(const QString& host, int port, const QString& user,
                                 const QString& password, const QString& database,
                                 const QStringList& inputs) {
    const QStringList args = QStringList{"-X", "-q", "-1", "-v", "ON_ERROR_STOP=1", "-h", host,
                                         "-p", QString::number(port), "-U", user, "-d", database} +
                             inputs;
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", password);
    env.insert("PGCLIENTENCODING", "WIN1252");
    psql.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    psql.start("psql", args);
    psql.waitForFinished(-1);
    TPsqlReplay r;
    r.Seconds = timer.elapsed() / 1000.0;
    r.ExitCode = psql.exitCode();
    r.Errors = psql.readAllStandardError();
    return r;
}

} // namespace dbupgrade::bench
