// The elections steps 31 to 39 on a synthetic town (60,000 electors, 8,000 of them with a married
// and a usage name, 3 simulations of 40 polling stations) on SQLite and, when KALMORA_PG_HOST and
// KALMORA_PG_PORT name a server, on a fresh PostgreSQL database: seconds and peak memory of each
// step, then a second fold of the upper-case names, which writes nothing. The administrative-forms
// steps 26 to 36 on 50,000 requests on SQLite.
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UEpBaseSchema.h"
#include "UFoBaseSchema.h"
#include "UMajLunaver.h"
#include "UMajMainMenu.h"
#include "UMajNerolan.h"
#include "UMajRows.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using namespace dbupgrade;

namespace {

// Builds multi-row INSERT statements of at most 500 tuples. The head must stop after the column
// list, because VALUES is added here. The callback receives the row number counted from 1 and must
// return a finished tuple with its parentheses and quotes, since its text goes into the SQL
// unchanged.
void insertRows(ado::Connection& c, const QString& head, int count,
                const std::function<QString(int)>& values) {
    QStringList batch;
    auto flush = [&] {
        // When the count is a multiple of 500 the loop has already emptied the batch, as with the
        // 2,000 third parties, and the last flush would otherwise send VALUES with nothing after
        // it.
        if (!batch.isEmpty())
            c.execute(head + " VALUES " + batch.join(','));
        batch.clear();
    };
    for (int i = 1; i <= count; ++i) {
        batch << values(i);
        if (batch.size() == 500)
            flush();
    }
    // Sends the remainder. The 40 polling stations do not reach 500, so this call is what writes
    // them.
    flush();
}

// Needs the base schema in place, with the tables ending in 1 and 2. It runs in one transaction,
// so the engine commits once and not after each batch.
void fillTown(ado::Connection& c) {
    c.beginTrans();
    c.execute("INSERT INTO SIMU (NUM_SIMU, LIB_SIMU) VALUES (3, 'Simulation 3')");
    // Simulation 3 takes its columns from the tables of simulation 1. The copies come before the
    // stations are inserted: made afterwards, BUREAUX3 would already hold the 40 rows of BUREAUX1
    // and would receive them a second time.
    for (const char* t : {"BUREAUX", "CANTONS", "CIRCONSCRIPTIONS", "SECTPOST"})
        c.execute(QString("CREATE TABLE ") + t + "3 AS SELECT * FROM " + t + "1");
    for (const char* t : {"BUREAUX", "BUREAUX1", "BUREAUX2", "BUREAUX3"})
        insertRows(c, QString("INSERT INTO %1 (CL_B, NM_B)").arg(t), 40,
                   [](int i) { return QString("(%1, 'Bureau %1')").arg(i); });
    // Five of the fifteen names carry an accented capital, which makes 20,000 of the 60,000
    // electors. None contains a quote, so they can be put straight into the SQL text.
    static const char* const families[] = {"MARTIN",  "BERNARD", "THOMAS", "PETIT",  "ROBERT",
                                           "RICHARD", "DURAND",  "DUBOIS", "MOREAU", "LEFÈVRE",
                                           "GARÇON",  "ÉTIENNE", "NOËL",   "MÉNARD", "FAURE"};
    insertRows(c,
               "INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, ST_L, NM_MAJU_L, NM_MAR_L, NM_MAR_MAJU_L, "
               "NM_USA_L, NM_USA_MAJU_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE, CL_1_E, BV_FIXE_L)",
               60000, [](int i) {
                   const QString f = QString::fromUtf8(families[i % 15]);
                   // The first 8,000 have a married and a usage name, a quarter of them equal.
                   const bool named = i <= 8000;
                   const QString m =
                       named ? QString("'%1'").arg(QString::fromUtf8(families[(i + 3) % 15]))
                             : "NULL";
                   // The married name lies three places further in the list than the family name,
                   // so the two differ. Elector 4 is ROBERT with DUBOIS as both married and usage
                   // name; elector 1 is BERNARD, married ROBERT, with BERNARD as usage name. The
                   // quotes are part of m and u so that NULL can stand there bare.
                   const QString u = named ? (i % 4 == 0 ? m : QString("'%1'").arg(f)) : "NULL";
                   // The arguments fill the lowest markers left, so their order is that of the
                   // numbers. The months run from 1 to 9, which the 0 written before them turns
                   // into two digits. One elector in ten has motif 104, and one in fifty, 1,200 in
                   // all, has -1 in CL_1_E.
                   return QString("(%1, '%2', 'Prénom', %3, '%2', %4, %4, %5, %5, '15/0%6/1990', "
                                  "'10/0%7/2010', %8, 0, %9, 0)")
                       .arg(i)
                       .arg(f)
                       .arg(i % 8)
                       .arg(m, u)
                       .arg(1 + i % 9)
                       .arg(1 + i % 9)
                       .arg(i % 10 == 0 ? 104 : 1)
                       .arg(i % 50 == 0 ? -1 : i % 40);
               });
    // Multiples of 3 get 0 as their elector, 666 of the 2,000, so the update of the third parties'
    // key, which asks for CL_L_TI > 0, has rows to pass over.
    insertRows(c, "INSERT INTO EP_TIERS (CL_TI, NM_TI, CL_L_TI, NM_MAJU_TI)", 2000, [](int i) {
        return QString("(%1, 'TIERS', %2, 'ÉLU %1')").arg(i).arg(i % 3 ? i : 0);
    });
    insertRows(c, "INSERT INTO ASS_AFFECT (CL_AF, HR_DEB_AF, HR_FIN_AF)", 500,
               [](int i) { return QString("(%1, '08:00', '12:00')").arg(i); });
    c.execute("INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (1, 'Lyon', 123)");
    c.execute("INSERT INTO EP_CHGINS (CL_CI, MODELE_CI, ETAT_CI) VALUES (1, 'C', 1)");
    c.commitTrans();
}

// Needs the forms base schema. Each request has one FO_COMPL row, and the first 20,000 also have
// one document.
void fillForms(ado::Connection& c) {
    c.beginTrans();
    static const char* const types[] = {"CNI", "PAS", "NAT", "AAC", "CG"};
    insertRows(c, "INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM)",
               50000, [](int i) {
                   // The type repeats over 5 rows, the nationality over 3 and the opinion over 2,
                   // so the 30 combinations all occur. Request 7 is 'NAT', 'Naturalisé(e)
                   // français(e)', 1.
                   return QString("(%1, '%2', 'NOM %1', '%3', %4)")
                       .arg(i)
                       .arg(types[i % 5])
                       .arg(i % 3 ? "Naturalisé(e) français(e)" : "Situation différente")
                       .arg(i % 2);
               });
    insertRows(c, "INSERT INTO FO_COMPL (NUM_DEM, TIMBRE_PAS, STATUT_PHU)", 50000,
               [](int i) { return QString("(%1, 0, %2)").arg(i).arg(i % 4); });
    insertRows(c, "INSERT INTO FO_PIECES_DEM (NUM_PIECE, NUM_DEM, LIB_P)", 20000,
               [](int i) { return QString("(%1, %1, 'Pièce')").arg(i); });
    c.commitTrans();
}

// Gives the base's members the names the runs use. Both runs follow the same order: open, base
// schema, rows, then adopt before the updater is built.
struct TSite : bench::TBenchRun {
    TData& data = Data;
    cConnexion& cnx = Cnx;
    TMajRowList& log = Log;
    // An empty message from Open means success; error receives the message in both cases.
    bool open(bool postgres, const char* prefix, std::string& error) {
        TMajMainMenu::NewRun();
        const QString e = Open(postgres, QString::fromLatin1(prefix) + QStringLiteral("_bench"));
        error = e.toStdString();
        return e.isEmpty();
    }
    void adopt(bool postgres) {
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
    }
};

// Runs one step through RunStep, so the time covers what RunStep does around the step too. The
// result is printed and not acted upon: a step that fails does not stop those after it. Returns
// seconds, for the caller's total.
template <class U>
double timeStep(benchmark::State& state, U& u, const char* engine, int v,
                const std::function<quint8()>& step) {
    QElapsedTimer t;
    t.start();
    // The log keeps the rows of earlier steps, so the present length marks where this step's rows
    // begin.
    const int first = TMaj::LogList ? TMaj::LogList->Count() : 0;
    const quint8 r = u.RunStep(step);
    // Read before the printing below, which therefore stays out of the measure.
    const double s = t.elapsed() / 1000.0;
    state.counters["s" + std::to_string(v)] = s;
    std::fprintf(stderr, "%s step %d: result %d, %.2f s, peak %ld MB\n", engine, v, int(r), s,
                 bench::PeakMegabytes());
    // What warned or failed, beyond the step's heading.
    for (int i = first; TMaj::LogList && i < TMaj::LogList->Count(); ++i) {
        const TMajRow& row = TMaj::LogList->Rows[size_t(i)];
        if (row.Status >= 2 && row.Kind != 2)
            std::fprintf(stderr, "    %s %s\n", qPrintable(row.Text),
                         qPrintable(row.Details.join(" / ").left(200)));
    }
    return s;
}

// Opens a new site for each iteration, brings it to the base schema, fills it and runs the nine
// steps in order on one updater, as each works on the output of the one before.
void runElections(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        TSite site;
        std::string error;
        if (!site.open(postgres, "ep", error)) {
            // The library requires the loop to be left after SkipWithError, hence the return. A
            // server that cannot be opened thus shows as a skipped benchmark with its message.
            state.SkipWithError(error.c_str());
            return;
        }
        QString e;
        if (!lunaver::ApplyBaseSchema(site.data.ADOCnx, e)) {
            state.SkipWithError(e.toStdString().c_str());
            return;
        }
        fillTown(site.data.ADOCnx);
        site.adopt(postgres);
        TDbupgradeApplication app;
        app.Run = &site.Run;
        app.Code = "EP";
        app.Name = "Lunaver";
        app.TargetDbVersion = "39";
        TMajLunaver ep(app);
        ep.ProgramVersion = "07.09.00";
        ep.DbVersion = "30";
        using S = quint8 (TMajLunaver::*)();
        // Indexed by version minus 31, so the order matters: entry 0 is step 31 and entry 8 is
        // step 39.
        const S steps[] = {&TMajLunaver::UpdateToVersion31, &TMajLunaver::UpdateToVersion32,
                           &TMajLunaver::UpdateToVersion33, &TMajLunaver::UpdateToVersion34,
                           &TMajLunaver::UpdateToVersion35, &TMajLunaver::UpdateToVersion36,
                           &TMajLunaver::UpdateToVersion37, &TMajLunaver::UpdateToVersion38,
                           &TMajLunaver::UpdateToVersion39};
        const char* engine = postgres ? "PostgreSQL elections" : "SQLite elections";
        double total = 0;
        for (int v = 31; v <= 39; ++v)
            total += timeStep(state, ep, engine, v, [&] { return (ep.*steps[v - 31])(); });
        QElapsedTimer t;
        t.start();
        // Called directly, outside RunStep and after the steps, so its time has its own counter
        // and is not part of total_s.
        const quint8 r = ep.FoldUpperNames(-1);
        const double again = t.elapsed() / 1000.0;
        state.counters["total_s"] = total;
        state.counters["fold_again_s"] = again;
        std::fprintf(stderr,
                     "%s total: %.2f s (version %s), second fold: result %d, %.2f s, peak %ld MB\n",
                     engine, total, qPrintable(ep.DbVersion), int(r), again, bench::PeakMegabytes());
    }
}

void runForms(benchmark::State& state) {
    for (auto _ : state) {
        TSite site;
        std::string error;
        site.open(false, "cni", error);
        QString e;
        if (!nerolan::ApplyBaseSchema(site.data.ADOCnx, e)) {
            state.SkipWithError(e.toStdString().c_str());
            return;
        }
        fillForms(site.data.ADOCnx);
        site.adopt(false);
        TDbupgradeApplication app;
        app.Run = &site.Run;
        app.Code = "CNI";
        app.Name = "Zororedizu Rudozozevazezed";
        app.TargetDbVersion = "36";
        TMajNerolan cni(app);
        cni.ProgramVersion = "04.08.00";
        cni.DbVersion = "25";
        using S = quint8 (TMajNerolan::*)();
        // Eleven steps indexed by version minus 26, from entry 0 for 26 to entry 10 for 36.
        const S steps[] = {&TMajNerolan::UpdateToVersion26, &TMajNerolan::UpdateToVersion27,
                           &TMajNerolan::UpdateToVersion28, &TMajNerolan::UpdateToVersion29,
                           &TMajNerolan::UpdateToVersion30, &TMajNerolan::UpdateToVersion31,
                           &TMajNerolan::UpdateToVersion32, &TMajNerolan::UpdateToVersion33,
                           &TMajNerolan::UpdateToVersion34, &TMajNerolan::UpdateToVersion35,
                           &TMajNerolan::UpdateToVersion36};
        double total = 0;
        for (int v = 26; v <= 36; ++v)
            total +=
                timeStep(state, cni, "SQLite forms", v, [&] { return (cni.*steps[v - 26])(); });
        state.counters["total_s"] = total;
        std::fprintf(stderr, "SQLite forms total: %.2f s (version %s), peak %ld MB\n", total,
                     qPrintable(cni.DbVersion), bench::PeakMegabytes());
    }
}

void BM_ElectionsStepsSqlite(benchmark::State& state) {
    runElections(state, false);
}
void BM_ElectionsStepsPostgres(benchmark::State& state) {
    runElections(state, true);
}
void BM_FormsStepsSqlite(benchmark::State& state) {
    runForms(state);
}
// One fixed iteration keeps the library from repeating the whole site to reach its minimum time.
// The time it reports itself includes opening and filling the site; the cost of the steps is in
// the counters.
BENCHMARK(BM_ElectionsStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ElectionsStepsPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FormsStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
