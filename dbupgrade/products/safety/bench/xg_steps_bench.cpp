// The safety-and-prevention updater from 02 to 06 on a synthetic site of 20,000 incidents and
// 20,000 actions with long texts, on SQLite and, when KALMORA_PG_HOST and KALMORA_PG_PORT name
// a server, on PostgreSQL: seconds and peak memory of each step, and each step's
// PostgreSQL/SQLite ratio. Before the chain, the same thirteen text columns are copied once
// each by a plain UPDATE into a new large-text column
// (rolled back): the floor the text-to-LOB conversions of step 6 are measured against. The
// PostgreSQL run goes on loopback and over the benchmarks' link (BenchLink.h), the site filled on
// loopback, with the round trips of each step counted over it.
#include "BenchLink.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UBaseSchema.h"
#include "UDbType.h"
#include "UMajIxtaval.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>

using namespace dbupgrade;

namespace {

constexpr int incidents = 20000;
constexpr int actions = 20000;

const char* const texts[][2] = {
    {"XG_INCIDENT", "DESC_I"},   {"XG_INC_ANA", "LIB_ANA"},   {"XG_INC_IMM", "DESC_REI"},
    {"XG_ACT_DESC", "LIB_DACT"}, {"XG_ACT_IMPL", "LIB_IACT"}, {"XG_ACT_MESURE", "LIB_MACT"},
    {"XG_ACT_ORIG", "LIB_OACT"}, {"XG_ACT_PART", "LIB_PACT"}, {"XG_PART", "OBS_P"},
    {"XG_R_CR", "TXT_CR"},       {"XG_R_ODJ", "TXT_RO"},      {"XG_REACT_PART", "DESC_RP"},
    {"XG_REUNION", "OBS_R"}};

void fill(ado::Connection& c) {
    const QString longText =
        QString("Constat de dégradations aux abords de l'équipement, témoins entendus, "
                "mesures conservatoires prises par les agents. ")
            .repeated(12);
    c.beginTrans();
    for (int i = 2; i <= incidents; ++i) {
        c.execute(QString("INSERT INTO XG_INCIDENT (CD_I, DESC_I) VALUES (%1, '%2')")
                      .arg(i)
                      .arg(QString(longText).replace('\'', "''")));
        c.execute(
            QString("INSERT INTO XG_INC_ANA (CD_I, LIB_ANA) VALUES (%1, 'Analyse %1')").arg(i));
    }
    for (int a = 6; a <= actions; ++a) {
        c.execute(QString("INSERT INTO XG_ACTION (CD_AC, TITRE_AC, AXE_AC) VALUES (%1, "
                          "'Action %1', '%2')")
                      .arg(a)
                      .arg(QString::number(a % 32, 2).rightJustified(5, '0')));
        c.execute(QString("INSERT INTO XG_ACT_DESC (CD_AC, LIB_DACT) VALUES (%1, '%2')")
                      .arg(a)
                      .arg(QString(longText).replace('\'', "''")));
    }
    c.commitTrans();
}

double copyFloor(ado::Connection& c) {
    QElapsedTimer t;
    t.start();
    c.beginTrans();
    for (const auto& x : texts) {
        c.execute(
            QString("ALTER TABLE %1 ADD REF_COPY %2").arg(x[0], TdbType(c.engine()).ClobType()));
        c.execute(QString("UPDATE %1 SET REF_COPY = %2").arg(x[0], x[1]));
    }
    const double s = t.elapsed() / 1000.0;
    c.rollbackTrans();
    return s;
}

// The SQLite run comes first: its steps are the anchors of the PostgreSQL run's ratios.
std::map<int, double> sqliteSeconds;

void runSteps(benchmark::State& state, bool postgres, bool overLink = false) {
    for (auto _ : state) {
        // Made before the run, so that the run's connection closes before the link does.
        std::optional<kalmora::bench::Link> link;
        bench::TBenchRun run;
        const QString error = run.Open(postgres, "xg_bench");
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QString schemaError;
        if (!ApplyBaseSchema(run.Data.ADOCnx, TMajIxtaval::BaseSchema(), schemaError)) {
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
        const double floor = copyFloor(run.Data.ADOCnx);
        run.Cnx.RefreshTables();
        TDbupgradeApplication app;
        app.Run = &run.Run;
        app.Code = "XG";
        app.Name = "Sécurité et prévention";
        TMajIxtaval xg(app);
        xg.ProgramVersion = "01.02.00";
        xg.DbVersion = "02";
        const std::pair<int, quint8 (TMajIxtaval::*)()> steps[] = {
            {3, &TMajIxtaval::UpdateToVersion3},
            {4, &TMajIxtaval::UpdateToVersion4},
            {5, &TMajIxtaval::UpdateToVersion5},
            {6, &TMajIxtaval::UpdateToVersion6}};
        double total = 0, last = 0;
        for (const auto& [v, step] : steps) {
            QElapsedTimer t;
            const quint64 trips = kalmora::bench::linkRoundTrips();
            t.start();
            const quint8 r = xg.RunStep([&xg, step = step] { return (xg.*step)(); });
            last = t.elapsed() / 1000.0;
            total += last;
            state.counters["s" + std::to_string(v)] = last;
            std::fprintf(stderr, "%s step %d: result %d, %.2f s, peak %ld MB",
                         postgres ? "PostgreSQL" : "SQLite", v, int(r), last,
                         bench::PeakMegabytes());
            if (link)
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
            if (!postgres) {
                sqliteSeconds[v] = last;
            } else if (sqliteSeconds.count(v) && sqliteSeconds[v] > 0) {
                state.counters["ratio" + std::to_string(v)] = last / sqliteSeconds[v];
                std::fprintf(stderr, "step %d%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n", v,
                             qPrintable(where), last, sqliteSeconds[v], last / sqliteSeconds[v]);
            }
            run.Cnx.RefreshTables();
        }
        state.counters["total_s"] = total;
        state.counters["copy_floor_s"] = floor;
        state.counters["MB"] = double(bench::PeakMegabytes());
        std::fprintf(stderr,
                     "%s chain 02 to 06: %.2f s (version %s); step 6 %.2f s against the plain "
                     "copy of its thirteen columns %.2f s (%.1fx); peak %ld MB\n",
                     postgres ? "PostgreSQL" : "SQLite", total, qPrintable(xg.DbVersion), last,
                     floor, floor > 0 ? last / floor : 0.0, bench::PeakMegabytes());
    }
}

void BM_SafetyStepsSqlite(benchmark::State& state) {
    runSteps(state, false);
}
void BM_SafetyStepsPostgres(benchmark::State& state) {
    runSteps(state, true);
}
void BM_SafetyStepsPostgresOverLink(benchmark::State& state) {
    runSteps(state, true, true);
}
BENCHMARK(BM_SafetyStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SafetyStepsPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SafetyStepsPostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
