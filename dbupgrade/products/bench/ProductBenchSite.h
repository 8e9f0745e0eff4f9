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
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace dbupgrade::bench {

inline long PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// With KALMORA_BENCH_PROFILE set, the time until the next statement is charged to each
// statement's shape (digits folded), and the costliest shapes since the hook are printed.
struct TStatementProfile {
    std::map<QString, std::pair<double, int>> Shapes;
    QString Last;
    QElapsedTimer Clock;
    void Hook() {
        if (qEnvironmentVariableIsEmpty("KALMORA_BENCH_PROFILE"))
            return;
        Clock.start();
        Services().FailStatement = [this](const QString& sql) {
            charge();
            Last = sql.left(90);
            Last.replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"));
            return false;
        };
    }
    void Print() {
        if (!Services().FailStatement)
            return;
        charge();
        Services().FailStatement = nullptr;
        std::vector<std::pair<double, QString>> top;
        for (const auto& [k, v] : Shapes)
            top.emplace_back(v.first, k + QStringLiteral(" (x%1)").arg(v.second));
        std::sort(top.rbegin(), top.rend());
        for (size_t i = 0; i < top.size() && i < 12; ++i)
            std::fprintf(stderr, "    %6.2f s  %s\n", top[i].first, qPrintable(top[i].second));
        Shapes.clear();
        Last.clear();
    }

private:
    void charge() {
        if (!Last.isEmpty()) {
            auto& e = Shapes[Last];
            e.first += Clock.nsecsElapsed() / 1e9;
            ++e.second;
        }
        Clock.restart();
    }
};

// One run's data module, connection object, program folder and log list: the services set on
// construction, the log list given back on destruction.
struct TBenchRun {
    QTemporaryDir Dir;
    TData Data;
    cConnexion Cnx{Data, *Data.AdoCnxV41};
    TRunConnexion Run{&Data, &Cnx};
    TMajRowList Log;

    TBenchRun() {
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString folder = Dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        SetDefaultFonctionsRun(&Run);
        TMaj::SetLogList(&Log);
    }
    ~TBenchRun() { TMaj::SetLogList(nullptr); }

    // A fresh, empty database; the error text when the server is not named or not reached.
    QString Open(bool postgres, const QString& name) { return open(postgres, name, QString()); }

    // A copy of a site that Snapshot kept, opened in place of a fresh database.
    QString OpenCopy(bool postgres, const QString& name, const QString& snapshot) {
        return open(postgres, name, snapshot);
    }

    // Keeps a copy of the open site as it is now, for OpenCopy: its file or database name in
    // snapshot. On PostgreSQL the connection is closed for the copy and opened again (a
    // database copied from must have no session). Both copies reach the disk before it returns,
    // so that their writing does not fall in what is measured next.
    QString Snapshot(const QString& name, const QString& folder, QString& snapshot) {
        struct Synced {
            ~Synced() { ::sync(); }
        } synced;
        try {
            if (Database.isEmpty()) {
                snapshot = folder + "/" + name + ".db";
                QFile::remove(snapshot);
                return QFile::copy(Path, snapshot) ? QString() : "copie impossible : " + snapshot;
            }
            snapshot = QString("%1_%2").arg(name).arg(getpid());
            Data.ADOCnx.close();
            adminExecute({"DROP DATABASE IF EXISTS " + snapshot,
                          QString("CREATE DATABASE %1 TEMPLATE %2").arg(snapshot, Database)});
            dropAtExit(snapshot);
            Data.ADOCnx.open(qEnvironmentVariable("KALMORA_PG_USER"),
                             qEnvironmentVariable("KALMORA_PG_PASSWORD"));
            return {};
        } catch (const ado::Error& e) {
            return e.message();
        }
    }

    // The PostgreSQL site opened again from KALMORA_PG_HOST and KALMORA_PG_PORT as they are
    // now: through a link made since Open, so that the site is filled at loopback speed.
    QString Reopen() {
        if (Database.isEmpty())
            return {};
        try {
            Data.ADOCnx.close();
            connect();
            return {};
        } catch (const ado::Error& e) {
            return e.message();
        }
    }

    QString Path;     // the SQLite file
    QString Database; // the PostgreSQL database

private:
    // Opens Database on the server KALMORA_PG_* names; throws ado::Error.
    void connect() {
        Data.ADOCnx.setConnectionString(pgString(Database));
        Data.ADOCnx.open(qEnvironmentVariable("KALMORA_PG_USER"),
                         qEnvironmentVariable("KALMORA_PG_PASSWORD"));
    }

    // The connection string of a database of the server KALMORA_PG_* names.
    static QString pgString(const QString& database) {
        return QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
            .arg(qEnvironmentVariable("KALMORA_PG_HOST"), database,
                 qEnvironmentVariable("KALMORA_PG_PORT"));
    }
    static void adminExecute(const QStringList& statements) {
        ado::Connection admin;
        admin.setConnectionString(
            pgString(qEnvironmentVariable("KALMORA_PG_DATABASE", "postgres")));
        admin.open(qEnvironmentVariable("KALMORA_PG_USER"),
                   qEnvironmentVariable("KALMORA_PG_PASSWORD"));
        for (const QString& sql : statements)
            admin.execute(sql);
    }
    static void dropAtExit(const QString& database) {
        ::kalmora::test::dropPostgresDatabaseAtExit(
            {qEnvironmentVariable("KALMORA_PG_HOST"),
             qEnvironmentVariableIntValue("KALMORA_PG_PORT"),
             qEnvironmentVariable("KALMORA_PG_USER"), qEnvironmentVariable("KALMORA_PG_PASSWORD"),
             qEnvironmentVariable("KALMORA_PG_DATABASE", "postgres")},
            database);
    }
    // A fresh database, or a copy of snapshot when one is named (on the disk when it returns).
    QString open(bool postgres, const QString& name, const QString& snapshot) {
        struct Synced {
            bool copy;
            ~Synced() {
                if (copy)
                    ::sync();
            }
        } synced{!snapshot.isEmpty()};
        try {
            if (!postgres) {
                Path = Dir.path() + "/" + name + ".db";
                if (snapshot.isEmpty())
                    ado::Connection::createSqliteDatabase(Path);
                else if (!QFile::copy(snapshot, Path))
                    return "copie impossible : " + snapshot;
                Data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + Path);
                Data.ADOCnx.open();
                return {};
            }
            if (qEnvironmentVariable("KALMORA_PG_HOST").isEmpty() ||
                qEnvironmentVariable("KALMORA_PG_PORT").isEmpty())
                return QStringLiteral("no PostgreSQL server (KALMORA_PG_HOST, KALMORA_PG_PORT)");
            Database = QString("%1_%2").arg(name).arg(getpid());
            adminExecute({"DROP DATABASE IF EXISTS " + Database,
                          snapshot.isEmpty()
                              ? "CREATE DATABASE " + Database
                              : QString("CREATE DATABASE %1 TEMPLATE %2").arg(Database, snapshot)});
            dropAtExit(Database);
            connect();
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
    const QStringList args =
        QStringList{
            "-X", "-q", "-1", "-v",    "ON_ERROR_STOP=1", "-h", host, "-p", QString::number(port),
            "-U", user, "-d", database} +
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
