// The dangerous-dogs updater from 04 to 09 on a synthetic register of 5,000 dogs with their
// addresses, on SQLite and, when KALMORA_PG_HOST and KALMORA_PG_PORT name a server, on a fresh
// PostgreSQL database: seconds and peak memory of each step, the chain's total.
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UBaseSchema.h"
#include "UMajGalvory.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

// Size of the register once filled, counting the three dogs the base script already holds.
constexpr int dogs = 5000;

// Numbers start at 4 because the base script has taken 1 to 3, so 4,997 dogs are added, each with
// one address. One transaction holds all the inserts, which spares a commit per row.
void fill(ado::Connection& c) {
    c.beginTrans();
    for (int d = 4; d <= dogs; ++d) {
        // Day and month come from the dog's number, and the day stays within 1 to 28 so that the
        // date exists in every month: dog 4 gets breed 1 and 20230505, dog 5000 gets breed 1 and
        // 20230917.
        c.execute(QString("INSERT INTO GALVORY_IDENT (NUMORDRE, NOMCHIEN, CD_RACE, NOMPROP, "
                          "CPADRPROP, VACCCERTIF, DATEENR, VACCDATE) VALUES (%1, 'Chien %1', %2, "
                          "'Propriétaire %1', '01110', 'V-%1', '20200101', '%3')")
                      .arg(d)
                      .arg(1 + d % 2)
                      .arg(QString("2023%1%2")
                               .arg(1 + d % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + d % 28, 2, 10, QLatin1Char('0'))));
        c.execute(QString("INSERT INTO GALVORY_ADR (NUMORDRE, NUMADR, ADRESSE, CPADR, VILLEADR, "
                          "DATEDEBADR) VALUES (%1, 1, '%1 Grande Rue', '01110', 'Champdor', "
                          "'20200101')")
                      .arg(d));
    }
    c.commitTrans();
}

// Each pass builds its own site, then calls the steps directly instead of RunUpdate so that each
// can be timed. A failure to open the database or apply the base script marks the benchmark as
// skipped and ends it.
void runChain(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        bench::TBenchRun run;
        const QString error = run.Open(postgres, "chw_bench");
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QString schemaError;
        if (!ApplyBaseSchema(run.Data.ADOCnx, TMajGalvory::BaseSchema(), schemaError)) {
            state.SkipWithError(schemaError.toStdString().c_str());
            return;
        }
        fill(run.Data.ADOCnx);
        run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                                postgres ? ado::tbPostGre : ado::tbSQLite);
        TDbupgradeApplication app;
        app.Run = &run.Run;
        app.Code = "CHW";
        app.Name = "Chiens Dangereux";
        TMajGalvory chw(app);
        // The starting versions are set by hand, as nothing here detects them; DbVersion has to
        // match the base script, which stands at 04.
        chw.ProgramVersion = "01.16.04";
        chw.DbVersion = "04";
        // Ascending order matters, since each step works on the tables the one before has left.
        const std::pair<int, quint8 (TMajGalvory::*)()> steps[] = {
            {5, &TMajGalvory::UpdateToVersion5}, {6, &TMajGalvory::UpdateToVersion6},
            {7, &TMajGalvory::UpdateToVersion7}, {8, &TMajGalvory::UpdateToVersion8},
            {9, &TMajGalvory::UpdateToVersion9}};
        double total = 0;
        for (const auto& [v, step] : steps) {
            QElapsedTimer t;
            t.start();
            const quint8 r = chw.RunStep([&chw, step = step] { return (chw.*step)(); });
            // Elapsed milliseconds become seconds. Only the step is inside this timer, so total_s
            // leaves out the site's creation and filling, which the benchmark's own time includes.
            const double s = t.elapsed() / 1000.0;
            total += s;
            state.counters["s" + std::to_string(v)] = s;
            std::fprintf(stderr, "%s step %d: result %d, %.2f s, peak %ld MB\n",
                         postgres ? "PostgreSQL" : "SQLite", v, int(r), s,
                         bench::PeakMegabytes());
            // Result 2 means the step failed; its error rows, status 3, are printed to show why.
            if (r == 2)
                for (const auto& row : run.Log.Rows)
                    if (row.Status == 3)
                        std::fprintf(stderr, "  %s %s\n", qPrintable(row.Text),
                                     qPrintable(row.Details.join(" / ")));
            // The known tables are read again after the step's changes, once its time has been
            // taken.
            run.Cnx.RefreshTables();
        }
        state.counters["total_s"] = total;
        state.counters["MB"] = double(bench::PeakMegabytes());
        std::fprintf(stderr, "%s chain 04 to 09: %.2f s (version %s), peak %ld MB\n",
                     postgres ? "PostgreSQL" : "SQLite", total, qPrintable(chw.DbVersion),
                     bench::PeakMegabytes());
    }
}

void BM_DogsChainSqlite(benchmark::State& state) {
    runChain(state, false);
}
void BM_DogsChainPostgres(benchmark::State& state) {
    runChain(state, true);
}
// One fixed pass, as the library would otherwise choose the count itself and could rebuild the
// whole site several times.
BENCHMARK(BM_DogsChainSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DogsChainPostgres)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
