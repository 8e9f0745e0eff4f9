// Speed of the payment library on SQLite and, when scripts/lib/servers.sh has started one, on
// PostgreSQL: 10,000 headless saves through tillcore.so loaded by file name (each its own
// transaction) against the same rows inserted by bare bound statements through platform/ado in
// the same run; and opening a reference of 1,000 payments with their cheque totals.
#include "AdoConnection.h"
#include "KalmoraTestSupport.h"
#include "UAdoConfig.h"
#include "UCommonClasses.h"
#include "UDataModule.h"
#include "UZuzov.h"
#include "tillcore/tillcore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

namespace {

// A smoke run (KALMORA_BENCH_SMOKE) only checks that the program runs and exits cleanly.
const int Saves = qEnvironmentVariableIsSet("KALMORA_BENCH_SMOKE") ? 100 : 10000;

// Run one by one, in order, on either engine by office(): the closing INSERT needs RG_ZUZOV to
// exist. It gives the only régie row, ID_R 1, with its ceilings and receipt columns NULL. No table
// declares a foreign key, so payments may name modes or slips that have no row.
const char* const Tables[] = {
    "CREATE TABLE RG_ZUZOV (ID_R NUMERIC(10) NOT NULL PRIMARY KEY, NUM_R VARCHAR(30), "
    "LIB_R VARCHAR(50), MAXBORD_ESP_R NUMERIC(10,2), MAXBORD_CHQ_R NUMERIC(10,2), "
    "AUTONB_QUIT_R NUMERIC(1), DERNB_QUIT_R NUMERIC(10))",
    "CREATE TABLE RG_MODE_REGLT (ID_M NUMERIC(10) NOT NULL PRIMARY KEY, LIB_M VARCHAR(30), "
    "TYPE_M NUMERIC(1))",
    "CREATE TABLE RG_TYPE (ID_T NUMERIC(10) NOT NULL PRIMARY KEY, LIB_T VARCHAR(250))",
    "CREATE TABLE RG_SERVICE (ID_S NUMERIC(10) NOT NULL PRIMARY KEY, LIB_S VARCHAR(250))",
    "CREATE TABLE RG_BORDEREAU (ID_BO NUMERIC(10) NOT NULL PRIMARY KEY, ID_R NUMERIC(10), "
    "DT_BO CHAR(8))",
    "CREATE TABLE RG_BALANCE (ID_BA NUMERIC(10) NOT NULL PRIMARY KEY, ID_R NUMERIC(10), "
    "DT_BA CHAR(8))",
    "CREATE TABLE RG_PARAM (CODE_P VARCHAR(15), VALEUR_P VARCHAR(250))",
    "CREATE TABLE RG_BANQUE (ID_BQ INTEGER NOT NULL PRIMARY KEY, CODE_BQ INTEGER, "
    "NOM_BQ VARCHAR(250), MNEMO_BQ VARCHAR(50))",
    "CREATE TABLE RG_PAIEMENT (ID_P NUMERIC(10) NOT NULL PRIMARY KEY, DT_SAISIE_P CHAR(8), "
    "DT_PAIE_P CHAR(8), MONTANT_P NUMERIC(8,2), REF_P NUMERIC(10), REF_TXT_P VARCHAR(250), "
    "CHQ_TIREUR_P VARCHAR(80), CHQ_COMPTE_P VARCHAR(30), CHQ_NUM_P VARCHAR(30), "
    "CHQ_BANQUE_P VARCHAR(50), CHQ_BANQ_NUM_P VARCHAR(30), AGENT_P VARCHAR(80), "
    "STATUT_P NUMERIC(1), OBS_P VARCHAR(250), QUITT_NUM_P VARCHAR(30), QUITT_DT_P CHAR(8), "
    "SERVICE_P VARCHAR(100), TYPE_P VARCHAR(250), ID_BO NUMERIC(10), ID_R NUMERIC(10), "
    "ID_BA NUMERIC(10), ID_M NUMERIC(10), REF_TYPE_P VARCHAR(20), AGENT_MAT_P NUMERIC(10))",
    "INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R) VALUES (1, 'R-01', 'Régie')",
};

// A fresh office, named "Banc" among the named connections of a registry in dir.
std::unique_ptr<ado::Connection> office(bool postgres, QTemporaryDir& dir) {
    // The environment is process-wide, so a library loaded later with dlopen reads the same
    // registry files as this program. They must be set before entry.Save below.
    qputenv("KALMORA_REGISTRY_USER", (dir.path() + "/user.reg").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", (dir.path() + "/machine.reg").toUtf8());
    auto c = std::make_unique<ado::Connection>();
    commun::TAdoInfo entry(QString(), QString(), false);
    if (postgres) {
        const auto server = kalmora::test::postgresSettings();
        // The callers turn this null into a skipped benchmark, so a run without a PostgreSQL
        // server still finishes.
        if (!server)
            return nullptr;
        const auto db = kalmora::test::createPostgresDatabase(*server, "till");
        c->setConnectionString(
            QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                .arg(db.host, db.database)
                .arg(db.port));
        // The user and password stay out of the connection string, so the registry entry has to
        // carry them in its own fields.
        c->open(db.user, db.password);
        entry.SetConnectionString(c->connectionString());
        entry.User = db.user;
        entry.Pwd = db.password;
        entry.Schema = "public";
    } else {
        const QString path = dir.path() + "/office.db";
        ado::Connection::createSqliteDatabase(path);
        c->setConnectionString("Provider=SQLite;Data Source=" + path);
        c->open();
        entry.SetConnectionString(c->connectionString());
    }
    // fromUtf8 matters for the accent in 'Régie'.
    for (const char* t : Tables)
        c->execute(QString::fromUtf8(t));
    // Saved last, once the tables exist, under the name that both Zuzov_Connect and
    // TZuzov::Connect are given.
    entry.Save("Banc");
    return c;
}

// One iteration is the whole batch of saves. Setup and unloading run with the timer paused, so the
// loop of Zuzov_Paiement_Save calls is what gets measured.
void LibrarySave(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto c = office(postgres, dir);
        if (!c) {
            state.SkipWithError("PostgreSQL server not started");
            return;
        }
        // RTLD_NOW resolves the library's functions at load, so no lazy binding falls inside the
        // timed loop.
        void* lib = dlopen(KALMORA_BIN_DIR "/tillcore.so", RTLD_NOW | RTLD_LOCAL);
// decltype takes the function's type from tillcore.h without needing the function at link time;
// BIND(Zuzov_Connect) declares p_Zuzov_Connect. dlsym yields a bare address, so the header and the
// loaded library must agree on the signature.
#define BIND(name) auto p_##name = reinterpret_cast<decltype(&name)>(dlsym(lib, #name))
        BIND(Zuzov_Initialize);
        BIND(Zuzov_Cnx_SetShowPrompt);
        BIND(Zuzov_Connect);
        BIND(Zuzov_SetDefault);
        BIND(Zuzov_Paiement_Save);
        BIND(Zuzov_Finalize);
#undef BIND
        // The inner call is an argument, so initialization is complete before the prompt setting
        // is applied, and both precede the connection.
        p_Zuzov_Cnx_SetShowPrompt(p_Zuzov_Initialize(), 0);
        if (p_Zuzov_Connect("Banc") != 1) {
            state.SkipWithError("no connection");
            return;
        }
        // The literal is split because a hex escape takes every hex digit after it: unsplit, \xe8
        // would swallow the "ce" of "ces". "Cimeti\xe8re" below needs no split, since r is not a
        // hex digit. The text is passed as single-byte characters, not UTF-8.
        p_Zuzov_SetDefault(1, "Esp\xe8"
                              "ces");
        state.ResumeTiming();
        for (int i = 0; i < Saves; ++i) {
            // Amounts cycle from 10.00 to 109.00, and ten payments in a row share a reference: i =
            // 0 to 9 give 1, i = 10 gives 2. BareInsert uses the same formulas so that the rows
            // compare.
            const double amount = 10.0 + i % 100;
            const int32_t ref = 1 + i / 10, status = 0, matricule = 42, kind = 2;
            if (p_Zuzov_Paiement_Save("20260310", "20260310", &amount, &ref, "Concession",
                                      "CONCESSION", "", "", "", "", "", &status, "", "", "",
                                      "Cimeti\xe8re", "Renouvellement", "Paul Agent", &matricule,
                                      "Esp\xe8"
                                      "ces",
                                      &kind) != 1) {
                // Leaves the loop with break, not return, so the library is still finalized and
                // unloaded.
                state.SkipWithError("save refused");
                break;
            }
        }
        state.PauseTiming();
        // Must come before dlclose, which may unmap the code that finalization runs.
        p_Zuzov_Finalize();
        dlclose(lib);
        state.ResumeTiming();
    }
    state.counters["saves"] = Saves;
}

// The baseline for LibrarySave: keys come from the loop index and label ids are constants, so no
// counter or label row is read. The gap between the two timings is the cost of the library's own
// work.
void BareInsert(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto c = office(postgres, dir);
        if (!c) {
            state.SkipWithError("PostgreSQL server not started");
            return;
        }
        // 22 columns and 22 placeholders, bound by position: keep the value list below in this
        // order. ID_BO and ID_BA are left out and stay NULL.
        const QString sql =
            "INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, REF_P, REF_TYPE_P, "
            "TYPE_P, REF_TXT_P, CHQ_TIREUR_P, CHQ_COMPTE_P, CHQ_NUM_P, CHQ_BANQUE_P, "
            "CHQ_BANQ_NUM_P, STATUT_P, OBS_P, QUITT_NUM_P, QUITT_DT_P, SERVICE_P, ID_R, ID_M, "
            "AGENT_P, AGENT_MAT_P) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)";
        state.ResumeTiming();
        for (int i = 0; i < Saves; ++i) {
            // One transaction per row, as each library save has; a single one around the loop
            // would spare the commits and make the baseline incomparable.
            c->beginTrans();
            c->executePrepared(sql, {i + 1,
                                     "20260310",
                                     "20260310",
                                     10.0 + i % 100,
                                     1 + i / 10,
                                     "CONCESSION",
                                     "Renouvellement",
                                     "Concession",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     0,
                                     "",
                                     "",
                                     "",
                                     "Cimetière",
                                     1,
                                     1,
                                     "Paul Agent",
                                     42});
            c->commitTrans();
        }
    }
    state.counters["saves"] = Saves;
}

// Drives the classes directly instead of through the shared library. The data is built once,
// before the loop, so only Load and the count check are timed.
void OpenReference(benchmark::State& state, bool postgres) {
    using namespace tillcore;
    QTemporaryDir dir;
    auto c = office(postgres, dir);
    if (!c) {
        state.SkipWithError("PostgreSQL server not started");
        return;
    }
    c->execute("INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (1, 'Chèque', 1)");
    c->beginTrans();
    // Every third payment gets a slip number from 1 to 50: i = 3 gives 4, i = 150 gives 1, and i =
    // 4 gives NULL. Cheque numbers all differ, so no two payments share a cheque.
    for (int i = 1; i <= 1000; ++i)
        c->executePrepared(
            "INSERT INTO RG_PAIEMENT (ID_P, DT_PAIE_P, MONTANT_P, REF_P, "
            "REF_TYPE_P, ID_R, ID_M, CHQ_NUM_P, CHQ_COMPTE_P, CHQ_BANQ_NUM_P, "
            "ID_BO) VALUES (?, '20260310', 12.5, 7, 'CONCESSION', 1, 1, ?, 'ACC', "
            "'300021234', ?)",
            {i, QString("CHQ-%1").arg(i), i % 3 ? QVariant() : QVariant(i % 50 + 1)});
    c->commitTrans();
    // These globals are created by hand here, where the library would have Zuzov_Initialize do it;
    // they must exist before Connect and Load.
    FDataModule = new TFDataModule;
    Zuzov = new TZuzov;
    Fonctions = new cFonctions(dir.path() + "/bench");
    FDataModule->AdoCnx.ShowPrompt = false;
    // FinishConnection runs only if Connect succeeded.
    if (!Zuzov->Connect("Banc") || !FDataModule->FinishConnection()) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        // The count must be exactly 1000 on each pass, so a Load that appended to the previous
        // pass's list would fail on the second.
        if (!Zuzov->Paiements.Load("CONCESSION", 7, "", "", 0, 0, "", "", "") ||
            Zuzov->Paiements.Count() != 1000)
            state.SkipWithError("load failed");
    }
    // The data module goes last, after the objects created on top of it. The pointers are cleared
    // because the PostgreSQL run reuses the same globals.
    delete Zuzov;
    Zuzov = nullptr;
    delete Fonctions;
    Fonctions = nullptr;
    delete FDataModule;
    FDataModule = nullptr;
}

// The iteration count is fixed at 1 because one pass already makes all the saves; otherwise the
// framework would choose its own number of passes, each building a new office.
BENCHMARK_CAPTURE(LibrarySave, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BareInsert, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenReference, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LibrarySave, postgres, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BareInsert, postgres, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenReference, postgres, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
