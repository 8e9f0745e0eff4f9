// Steps 6 and 7 of the parking-cards updater on a synthetic site of 50,000 payments and 60,000
// cards sold with them, on SQLite and, when KALMORA_PG_HOST and KALMORA_PG_PORT name a server,
// on PostgreSQL: seconds, payments noted per second and peak memory, and step 6's
// PostgreSQL/SQLite ratio. The PostgreSQL run goes on loopback and over the benchmarks' link
// (BenchLink.h), the site filled on loopback, with the round trips of each step counted over it.
#include "BenchLink.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UBaseSchema.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajBrevantis.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

using namespace dbupgrade;

namespace {

constexpr int payments = 50000;
constexpr int cards = 60000;

void fill(ado::Connection& c) {
    c.beginTrans();
    for (int l = 3; l <= 102; ++l)
        c.execute(QString("INSERT INTO ZU_LOT (CD_LO, NUM_LO) VALUES (%1, 'L%1')").arg(l));
    for (int p = 4; p <= payments; ++p)
        c.execute(QString("INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P) VALUES (%1, 15)").arg(p));
    for (int k = 4; k <= cards; ++k) {
        const int payment = 1 + k % payments;
        c.execute(QString("INSERT INTO ZU_CARTE (CD_CA, NUM_CA, CD_LO) VALUES (%1, '%2', %3)")
                      .arg(k)
                      .arg(k, 6, 10, QLatin1Char('0'))
                      .arg(3 + k % 100));
        c.execute(QString("INSERT INTO ZU_VENTE_CARTE (CD_VE, CD_PAIEMENT) VALUES (%1, %2)")
                      .arg(k)
                      .arg(payment));
        c.execute(QString("INSERT INTO ZU_CARTE_IMMAT (CD_VE, CD_CA) VALUES (%1, %1)").arg(k));
    }
    c.commitTrans();
}

// The SQLite run comes first: its step 6 is the anchor of the PostgreSQL run's ratio.
double sqliteStep6 = 0;

void runSteps(benchmark::State& state, bool postgres, bool overLink = false) {
    for (auto _ : state) {
        // Made before the run, so that the run's connection closes before the link does.
        std::optional<kalmora::bench::Link> link;
        bench::TBenchRun run;
        const QString error = run.Open(postgres, "zu_bench");
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QString schemaError;
        if (!ApplyBaseSchema(run.Data.ADOCnx, TMajBrevantis::BaseSchema(), schemaError)) {
            state.SkipWithError(schemaError.toStdString().c_str());
            return;
        }
        fill(run.Data.ADOCnx);
        // The site is filled on loopback; the steps go over the link when one is asked for.
        if (overLink) {
            link.emplace();
            const QString reopened = run.Reopen();
            if (!reopened.isEmpty()) {
                state.SkipWithError(reopened.toStdString().c_str());
                return;
            }
        }
        const QString where = postgres ? " " + kalmora::bench::linkLabel() : QString();
        run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                                postgres ? ado::tbPostGre : ado::tbSQLite);
        TDbupgradeApplication app;
        app.Run = &run.Run;
        app.Code = "ZU";
        app.Name = "Brevantis";
        TMajBrevantis zu(app);
        zu.ProgramVersion = "01.03.00";
        zu.DbVersion = "05";
        QElapsedTimer t;
        const quint64 trips0 = kalmora::bench::linkRoundTrips();
        t.start();
        const quint8 r6 = zu.RunStep([&] { return zu.UpdateToVersion6(); });
        const double s6 = t.elapsed() / 1000.0;
        const quint64 trips6 = kalmora::bench::linkRoundTrips() - trips0;
        t.restart();
        const quint8 r7 = zu.RunStep([&] { return zu.UpdateToVersion7(); });
        const double s7 = t.elapsed() / 1000.0;
        const quint64 trips7 = kalmora::bench::linkRoundTrips() - trips0 - trips6;
        if (link)
            std::fprintf(stderr, "round trips: step 6 %llu, step 7 %llu\n",
                         static_cast<unsigned long long>(trips6),
                         static_cast<unsigned long long>(trips7));
        state.counters["s6"] = s6;
        state.counters["s7"] = s7;
        state.counters["payments_per_s"] = s6 > 0 ? payments / s6 : 0;
        state.counters["MB"] = double(bench::PeakMegabytes());
        std::fprintf(stderr,
                     "%s step 6: result %d, %.2f s (%.0f payments/s); step 7: result "
                     "%d, %.2f s; peak %ld MB\n",
                     postgres ? "PostgreSQL" : "SQLite", int(r6), s6, s6 > 0 ? payments / s6 : 0.0,
                     int(r7), s7, bench::PeakMegabytes());
        if (!postgres) {
            sqliteStep6 = s6;
        } else if (sqliteStep6 > 0) {
            state.counters["ratio_to_sqlite"] = s6 / sqliteStep6;
            std::fprintf(stderr, "step 6%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         qPrintable(where), s6, sqliteStep6, s6 / sqliteStep6);
        }
    }
}

void BM_ParkingStepsSqlite(benchmark::State& state) {
    runSteps(state, false);
}
void BM_ParkingStepsPostgres(benchmark::State& state) {
    runSteps(state, true);
}
void BM_ParkingStepsPostgresOverLink(benchmark::State& state) {
    runSteps(state, true, true);
}
BENCHMARK(BM_ParkingStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ParkingStepsPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ParkingStepsPostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
