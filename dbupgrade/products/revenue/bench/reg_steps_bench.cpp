// Steps 2 to 6 of the revenue-collection updater on a synthetic office of 200,000 payments and
// 20,000 slips with cash-count texts: seconds and peak memory of each step, on SQLite and, when
// KALMORA_PG_HOST and KALMORA_PG_PORT name a server, on a fresh PostgreSQL database.
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajZuzov.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

const char* rights =
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(50) NOT NULL, DESAPPLI_AP VARCHAR(255), VERSION_PRG "
    "VARCHAR(10), VERSION_BD VARCHAR(10));"
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20) NOT NULL, DES_NI VARCHAR(100));"
    "CREATE TABLE GROUPES (GR_GR VARCHAR(20) NOT NULL, EL_GR VARCHAR(20) NOT NULL);"
    "CREATE TABLE UTILIS (N_UT VARCHAR(20) NOT NULL, DR_UT VARCHAR(255));"
    "CREATE TABLE KM_PARAM (NM_V_PA VARCHAR(100))";

void fill(ado::Connection& c) {
    c.beginTrans();
    for (int s = 1; s <= 20000; ++s)
        c.execute(QString("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES "
                          "(%1, 1, '%2', '%3,0,1,0,2,0,%4,0,0,1,0,0,0,3,0')")
                      .arg(s)
                      .arg(s % 99999)
                      .arg(s % 7)
                      .arg(s % 13));
    for (int p = 1; p <= 200000; ++p)
        c.execute(QString("INSERT INTO RG_PAIEMENT (ID_P, DT_PAIE_P, MONTANT_P, ID_BO, OBS_P) "
                          "VALUES (%1, '20240115', %2, %3, 'Paiement %1')")
                      .arg(p)
                      .arg((p % 9999) / 100.0, 0, 'f', 2)
                      .arg(p % 20000 + 1));
    c.commitTrans();
}

void runSteps(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        bench::TBenchRun run;
        TData& data = run.Data;
        cConnexion& cnx = run.Cnx;
        const QString error = run.Open(postgres, "reg_bench");
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        for (const QString& s : QString(rights).split(';'))
            data.ADOCnx.execute(s);
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
        TDbupgradeApplication app;
        app.Run = &run.Run;
        app.Code = "REG";
        app.Name = "Zavid";
        TMajZuzov reg(app);
        reg.ProgramVersion = "00.00.00";
        reg.DbVersion = "00";
        if (reg.RunStep([&] { return reg.UpdateToVersion1(); }) == 2) {
            state.SkipWithError("step 1 failed");
            return;
        }
        fill(data.ADOCnx);
        cnx.RefreshTables();
        double total = 0;
        for (int v = 2; v <= 6; ++v) {
            QElapsedTimer t;
            t.start();
            const quint8 r = reg.RunStep([&]() -> quint8 {
                switch (v) {
                case 2:
                    return reg.UpdateToVersion2();
                case 3:
                    return reg.UpdateToVersion3();
                case 4:
                    return reg.UpdateToVersion4();
                case 5:
                    return reg.UpdateToVersion5();
                default:
                    return reg.UpdateToVersion6();
                }
            });
            const double s = t.elapsed() / 1000.0;
            total += s;
            state.counters["s" + std::to_string(v)] = s;
            state.counters["MB" + std::to_string(v)] = double(bench::PeakMegabytes());
            std::fprintf(stderr, "%s step %d: result %d, %.2f s, peak %ld MB\n",
                         postgres ? "PostgreSQL" : "SQLite", v, int(r), s, bench::PeakMegabytes());
        }
        state.counters["total_s"] = total;
    }
}

void BM_RevenueStepsSqlite(benchmark::State& state) {
    runSteps(state, false);
}
void BM_RevenueStepsPostgres(benchmark::State& state) {
    runSteps(state, true);
}
BENCHMARK(BM_RevenueStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RevenueStepsPostgres)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
