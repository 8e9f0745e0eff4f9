// Speed of the cash desk on a month of 50,000 payments (cash and cheques, two services) and
// 1,000 slips, on an office made by the updater's steps on SQLite and, when KALMORA_PG_HOST and
// KALMORA_PG_PORT name a server, on a fresh PostgreSQL database: loading the journal (target
// under 1 s), printing it to PDF against reportgen merging the same list file alone in the
// same run (target within 1.3x) and closing the month (target under 2 s on SQLite).
#include "BenchSupport.h"
#include "ProductBenchSite.h"
#include "Dialogs.h"
#include "UApplications.h"
#include "UClasses.h"
#include "UMajZuzov.h"
#include "UReportgen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

// A smoke run (KALMORA_BENCH_SMOKE) only checks that the program runs and exits cleanly.
const bool Smoke = qEnvironmentVariableIsSet("KALMORA_BENCH_SMOKE");
// A full run puts 25,000 of its 50,000 payments on slips, 25 to a slip, and leaves the rest with a
// null ID_BO. A smoke run does the same with 250 of its 500.
const int Payments = Smoke ? 500 : 50000;
const int Slips = Smoke ? 10 : 1000;

// run cuts this text at each ';' and executes the pieces one by one. A statement therefore cannot
// hold a semicolon inside a literal, and the last one ends without it so that no empty piece is
// sent.
const char* rights =
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(50) NOT NULL, DESAPPLI_AP VARCHAR(255), VERSION_PRG "
    "VARCHAR(10), VERSION_BD VARCHAR(10));"
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20) NOT NULL, DES_NI VARCHAR(100));"
    "CREATE TABLE GROUPES (GR_GR VARCHAR(20) NOT NULL, EL_GR VARCHAR(20) NOT NULL);"
    "CREATE TABLE UTILIS (N_UT VARCHAR(20) NOT NULL, DR_UT VARCHAR(255));"
    "CREATE TABLE KM_PARAM (NM_COM_PA VARCHAR(100), NM_V_PA VARCHAR(100))";

// The month: payments spread over March 2010, one slip of 50 payments on each of the first
// 1,000 days' worth, all of the office's two modes.
void fill(ado::Connection& c) {
    // One transaction holds the whole fill, because committing tens of thousands of inserts one by
    // one would be far slower.
    c.beginTrans();
    c.execute("INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('x', 'Valbrune')");
    c.execute("INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, REG_R, SIGN_R, MAXBORD_ESP_R, "
              "MAXBORD_CHQ_R, MAXNB_CHQ_R) VALUES (1, 'R-01', 'Régie des cimetières', "
              "'Jean Caisse', 1, 0, 0, 0)");
    c.execute("INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (1, 'Chèque', 1)");
    c.execute("INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (2, 'Espèces', 2)");
    // Slip 1 falls on 2 March in mode 2 and slip 28 on 1 March in mode 1, so the days stay within
    // 1 to 28 and the modes alternate.
    for (int s = 1; s <= Slips; ++s)
        c.execute(QString("INSERT INTO RG_BORDEREAU (ID_BO, NUM_BO, DT_BO, HR_BO, NB_ELEM_BO, "
                          "TOTAL_BO, SERVICE_BO, ID_M, ID_R) VALUES (%1, %1, '201003%2', '1000', "
                          "25, 500, 'Cimetière', %3, 1)")
                      .arg(s)
                      .arg(s % 28 + 1, 2, 10, QChar('0'))
                      .arg(s % 2 + 1));
    // Payment 1 is 10.01 in mode 2 on 2 March, on slip 1; payment 26 opens slip 2. Amounts run
    // from 10.00 to 99.99 and start again at payment 9000. arg writes them with a decimal point
    // whatever the locale, as SQL needs, and the service's apostrophe is doubled for the same
    // reason.
    for (int p = 1; p <= Payments; ++p)
        c.execute(QString("INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, "
                          "SERVICE_P, TYPE_P, REF_TXT_P, CHQ_NUM_P, ID_R, ID_M, ID_BO) VALUES "
                          "(%1, '201003%2', '201003%2', %3, '%4', 'Concession', 'Dossier %1', "
                          "'C%1', 1, %5, %6)")
                      .arg(p)
                      .arg(p % 31 + 1, 2, 10, QChar('0'))
                      .arg(10 + (p % 9000) / 100.0, 0, 'f', 2)
                      .arg(p % 2 ? "Cimetière" : "Salle d''accueil")
                      .arg(p % 2 + 1)
                      .arg(p <= Slips * 25 ? QString::number((p - 1) / 25 + 1) : "NULL"));
    c.commitTrans();
}

// Reads the timer without restarting it, so a caller must restart it before the next measure.
double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void run(benchmark::State& state, bool postgres) {
    // The office is built inside the timed loop, so the benchmark's own time includes that work.
    // The figures to read are the counters set at the end.
    for (auto _ : state) {
        bench::TBenchRun site;
        const QString error = site.Open(postgres, "regie_bench");
        // Open gives an empty text on success. On an error the benchmark is marked as skipped and
        // must leave the loop at once.
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        for (const QString& s : QString(rights).split(';'))
            site.Data.ADOCnx.execute(s);
        site.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                                 postgres ? ado::tbPostGre : ado::tbSQLite);
        TDbupgradeApplication app;
        app.Code = "REG";
        app.Name = "Zavid";
        app.Run = &site.Run;
        TMajZuzov reg(app);
        reg.ProgramVersion = "00.00.00";
        reg.DbVersion = "00";
        // The steps go from version 1 to 6 in order on a database declared as version 00; a result
        // of 2 ends the benchmark, since the fill would have no complete office to work on.
        for (int v = 1; v <= 6; ++v) {
            const quint8 r = reg.RunStep([&]() -> quint8 {
                switch (v) {
                case 1: return reg.UpdateToVersion1();
                case 2: return reg.UpdateToVersion2();
                case 3: return reg.UpdateToVersion3();
                case 4: return reg.UpdateToVersion4();
                case 5: return reg.UpdateToVersion5();
                default: return reg.UpdateToVersion6();
                }
            });
            if (r == 2) {
                state.SkipWithError("the office could not be made");
                return;
            }
        }
        // The fill comes after the steps because the RG_ tables are not among those created from
        // the rights text.
        fill(site.Data.ADOCnx);
        site.Cnx.RefreshTables();
        regie::TReferenceData reference;
        reference.Connexion = &site.Cnx;
        // The global points to a local of this iteration, so it is set back to null below before
        // that local goes. A return added in between would leave it dangling.
        regie::Reference = &reference;
        reference.ReportFolder = QStringLiteral(KALMORA_BIN_DIR);
        reference.Regies.Load();
        reference.Modes.Load();
        reference.Param.Load();
        const regie::TZuzov* office = reference.Regies.Items(0);

        QElapsedTimer t;
        t.start();
        regie::TJournal journal;
        // The dates cover all 31 days over which fill spreads the payments.
        journal.Load(office, nullptr, QDate(2010, 3, 1), QDate(2010, 3, 31), nullptr);
        const double load = ms(t);

        // The journal printed to PDF, then the same data and list merged by reportgen alone.
        commun::TReportgen report(KALMORA_BIN_DIR, site.Dir.path(), "RG");
        dialogs::ScriptedResponder answers;
        dialogs::ScopedResponder scope(&answers);
        const QString pdf = site.Dir.path() + "/journal.pdf";
        double print = 0, merge = 0;
        // Without a loaded engine both times stay 0, and the ratio printed below is guarded
        // against that division.
        if (report.Loaded()) {
            answers.push(dialogs::Answer::ok(pdf));
            t.restart();
            // WriteReport is called inside the timed span, so this measure is the writing of the
            // list plus the merge. The second run merges the list left by the first, which is why
            // it must come after it.
            report.Run(4, regie::ReportPath(journal.WriteReport(report)), 1, QString(), QString());
            print = ms(t);
            answers.push(dialogs::Answer::ok(pdf));
            t.restart();
            report.Run(4, regie::ReportPath(QStringLiteral("RG_Jrnl.eta")), 1, QString(), QString());
            merge = ms(t);
        }

        t.restart();
        regie::TBalance balance;
        const bool closed = balance.Close(office, nullptr, 3, 2010);
        const double close = ms(t);
        regie::Reference = nullptr;

        const char* engine = postgres ? "PostgreSQL" : "SQLite";
        state.counters["journal_load_ms"] = load;
        state.counters["journal_pdf_ms"] = print;
        state.counters["reportgen_merge_ms"] = merge;
        state.counters["close_month_ms"] = close;
        // The summary goes to stderr, apart from the benchmark's own table on stdout. The targets
        // are only printed: a slow result does not change the exit code.
        std::fprintf(stderr,
                     "%s: %d journal rows loaded in %.0f ms (target 1000); journal to PDF %.0f ms "
                     "against reportgen alone %.0f ms (x%.2f, target 1.3); month closed %s in "
                     "%.0f ms (target 2000 on SQLite); PDF %lld bytes\n",
                     engine, journal.Count(), load, print, merge, merge > 0 ? print / merge : 0.0,
                     closed ? "" : "(failed)", close, QFile(pdf).size());
    }
}

void BM_RegieMonthSqlite(benchmark::State& state) { run(state, false); }
void BM_RegieMonthPostgres(benchmark::State& state) { run(state, true); }
// A single iteration, since each one builds and fills a whole office.
BENCHMARK(BM_RegieMonthSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegieMonthPostgres)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Laying out the report's text needs a GUI application, not a screen.
int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    // Qt reads this variable when the application object is built, so it is set before; a platform
    // chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes its own options out of argv first, so the benchmark library parses what
    // is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
