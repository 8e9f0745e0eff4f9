// Binding many named values on SQLite: one INSERT of N rows, a ":pParamK" value each, run by
// the updaters' statement helper (values bound by name, the statement with its values written
// to the step's script file) and by the data layer's query (each value set by its name).
// Prints the time of each run and its cost per value: a cost that stays flat from 1,250 to
// 10,000 values is linear.
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

class Probe : public TMaj {
public:
    using TMaj::Execute;
    using TMaj::TMaj;
    quint8 RunUpdate() override { return 0; }
};

struct Site {
    QTemporaryDir Dir;
    TData Data;
    cConnexion Cnx{Data, *Data.AdoCnxV41};

    Site() {
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString path = Dir.path() + "/params.db";
        ado::Connection::createSqliteDatabase(path);
        Data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        Data.ADOCnx.open();
        Data.ADOCnx.execute("CREATE TABLE P (K INTEGER, V VARCHAR(40))");
        Cnx.AdoptConnection({"agent", ""}, "", ado::tbSQLite);
    }
    ~Site() { Data.ADOCnx.close(); }
};

QString insertOf(int n, const QString& name) {
    QStringList rows;
    for (int k = 0; k < n; ++k)
        rows << "(" + QString::number(k) + ", :" + name + QString::number(k) + ")";
    return "INSERT INTO P (K, V) VALUES " + rows.join(", ");
}

void report(benchmark::State& state, const char* what, int n, double seconds) {
    state.counters["values"] = n;
    state.counters["us_per_value"] = seconds * 1e6 / n;
    std::fprintf(stderr, "%s, %d named values: %.1f ms, %.2f us a value\n", what, n,
                 seconds * 1000, seconds * 1e6 / n);
}

void BM_MajExecuteNamedValues(benchmark::State& state) {
    const int n = int(state.range(0));
    Site site;
    TRunConnexion run(&site.Data, &site.Cnx);
    TDbupgradeApplication app;
    app.Run = &run;
    app.Code = "B";
    app.DbVersion = "01";
    Probe maj(app);
    maj.ScriptFile = site.Dir.path() + "/step.sql";
    const QString sql = insertOf(n, "pParam");
    QVariantList values;
    for (int k = 0; k < n; ++k)
        values << QString("valeur %1").arg(k);
    double seconds = 0;
    for (auto _ : state) {
        site.Data.ADOCnx.execute("DELETE FROM P");
        QElapsedTimer t;
        t.start();
        if (!maj.Execute(sql, values))
            state.SkipWithError("insert failed");
        seconds = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
    }
    report(state, "updater statement (script file written)", n, seconds);
}

void BM_QueryNamedValues(benchmark::State& state) {
    const int n = int(state.range(0));
    Site site;
    const QString sql = insertOf(n, "v");
    double seconds = 0;
    for (auto _ : state) {
        site.Data.ADOCnx.execute("DELETE FROM P");
        QElapsedTimer t;
        t.start();
        ado::Query q(site.Data.ADOCnx);
        q.setSql(sql);
        for (int k = 0; k < n; ++k)
            q.parameters().paramByName(QString("v%1").arg(k)).setValue(QString("valeur %1").arg(k));
        q.execSql();
        seconds = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
    }
    report(state, "data layer query", n, seconds);
}

BENCHMARK(BM_MajExecuteNamedValues)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryNamedValues)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
