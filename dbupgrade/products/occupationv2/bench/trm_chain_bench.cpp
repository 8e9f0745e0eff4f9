// The second-generation occupation updater's chain 01 to 09 (with the streets, query-generator
// and revenue products it installs) on a synthetic site of 100,000 items and 100,000 invoices,
// on SQLite and, when KALMORA_PG_HOST and KALMORA_PG_PORT name a server, on PostgreSQL: the
// chain's seconds and peak memory, as the program runs it.
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UBaseSchema.h"
#include "UMajMainMenu.h"
#include "UMajProducts.h"
#include "UMajRegistry.h"
#include "UMajSLV_V2.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

// The highest ID, not the number of inserts: fill starts at 10 and so adds 99,991 items and as
// many invoices.
constexpr int rows = 100000;

void fill(ado::Connection& c) {
    // One transaction around all the inserts; committing each of them separately would make the
    // preparation far longer.
    c.beginTrans();
    for (int a = 10; a <= 60; ++a)
        c.execute(QString("INSERT INTO OC_ARTICLE (ID_ARTICLE, LIB_ARTICLE) VALUES (%1, "
                          "'Article %1')")
                      .arg(a));
    for (int i = 10; i <= rows; ++i) {
        // The article number runs from 10 to 59 (item 10 gets 20, item 100000 gets 10), within the
        // articles 10 to 60 inserted above. Each item added here thus has its parent when step 2
        // adds the foreign key on ID_ARTICLE.
        c.execute(QString("INSERT INTO OC_ITEM (ID_ITEM, ID_ARTICLE) VALUES (%1, %2)")
                      .arg(i)
                      .arg(10 + i % 50));
        c.execute(QString("INSERT INTO OC_FACTURE (IDENT_FACT, NUM_FACT) VALUES (%1, 'F%1')")
                      .arg(i));
    }
    c.commitTrans();
}

// The program's start on the site: every updater class, the versions of its application table.
void detect(TApplications& catalogue, const TRunConnexion& run) {
    // The catalogue is emptied and registered again before APPLI is read, so that the versions
    // found there have entries to go to.
    catalogue.Items.clear();
    RegisterApplications(catalogue, false, run);
    dbupgrade::TRequete q(run);
    q.SetSql(QStringLiteral("SELECT APPLI_AP, VERSION_PRG, VERSION_BD FROM APPLI"));
    if (q.Execute())
        for (; !q.Eof(); q.Next())
            catalogue.SetApplication(q.FieldValueAt(0).toString(), q.FieldValueAt(1).toString(),
                                     q.FieldValueAt(2).toString());
    // A separate pass once the table has been read, because it depends on which applications are
    // marked as found.
    for (const auto& r : catalogue.Items)
        if (r->Found)
            catalogue.ModifyDependentApps(r->DependentApps);
}

void runChain(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        bench::TBenchRun run;
        const QString error = run.Open(postgres, "trm_bench");
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QString schemaError;
        if (!ApplyBaseSchema(run.Data.ADOCnx, TMajSLV_V2::BaseSchema(), schemaError)) {
            state.SkipWithError(schemaError.toStdString().c_str());
            return;
        }
        fill(run.Data.ADOCnx);
        run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                                postgres ? ado::tbPostGre : ado::tbSQLite);
        TApplications catalogue;
        // A global pointer to a local object: it must be cleared before the catalogue goes out of
        // scope, on the error path as well as at the end.
        Applications = &catalogue;
        // Clears the classes of a previous run, since both benchmarks can run in the same process.
        ClearUpdaterClasses();
        RegisterProductUpdaters();
        TMajMainMenu::NewRun();
        detect(catalogue, run.Run);
        TDbupgradeApplication* record = catalogue.FindByCode(QStringLiteral("TRM"));
        if (record)
            record->Run = &run.Run;
        std::unique_ptr<TMaj> trm = record ? CreateUpdater(*record) : nullptr;
        if (!trm) {
            Applications = nullptr;
            state.SkipWithError("no TRM updater");
            return;
        }
        // Started only now, so chain_s leaves out the schema, the inserts and the detection. The
        // time reported by the benchmark library includes them.
        QElapsedTimer t;
        t.start();
        const quint8 r = trm->RunUpdate();
        const double s = t.elapsed() / 1000.0;
        state.counters["chain_s"] = s;
        state.counters["MB"] = double(bench::PeakMegabytes());
        std::fprintf(stderr, "%s chain 01 to 09: result %d, %.2f s (version %s), peak %ld MB\n",
                     postgres ? "PostgreSQL" : "SQLite", int(r), s, qPrintable(trm->DbVersion),
                     bench::PeakMegabytes());
        // The updater was created from a record of the catalogue, so it goes first, while that
        // record still exists.
        trm.reset();
        Applications = nullptr;
    }
}

void BM_OccupationChainSqlite(benchmark::State& state) {
    runChain(state, false);
}
void BM_OccupationChainPostgres(benchmark::State& state) {
    runChain(state, true);
}
// One iteration, because each one builds and fills a whole site; otherwise the library would
// choose the count itself.
BENCHMARK(BM_OccupationChainSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OccupationChainPostgres)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
