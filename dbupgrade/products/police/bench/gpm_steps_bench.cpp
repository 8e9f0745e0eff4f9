// Steps 45 to 54 of the police updater on a synthetic force (150 staff, 60,000 logbook entries,
// 80,000 fine stamps, 10,000 case files, 5,000 impounds, 20,000 reports, 10,000 found objects,
// 200,000 scheduled tasks of 150 agents, 1,500 NATINF codes): seconds and peak memory of each
// step on SQLite and, when KALMORA_PG_HOST and KALMORA_PG_PORT name a server, on a fresh
// PostgreSQL database. On SQLite, the person keys of 45 are also set on a copy of the file by the
// sqlite3 program with one set-based UPDATE per column, as the yardstick of the per-staff
// statements, and the text-column group of 53 is set against one plain rebuild of each of its
// tables by sqlite3 on a copy taken at 52. The PostgreSQL run goes on loopback and over the
// benchmarks' link (BenchLink.h), with the round trips of each step counted over it (and, with
// KALMORA_BENCH_LINK_PROFILE set, their commonest openings after each step).
#include "BenchLink.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UGpmBaseSchema.h"
#include "UMajHolmira.h"
#include "UMajMainMenu.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using namespace dbupgrade;

namespace {

// The SQLite run comes first: its figures are the anchor of the PostgreSQL run's ratios.
std::map<int, double> sqliteSeconds;
// Stays 0 when the SQLite benchmark has not run in this process, for instance under a filter; the
// PostgreSQL run then prints no ratio for the whole chain.
double sqliteTotal = 0;

// The short steps whose ratio is watched: one busy moment of the machine moves a single run's
// ratio, so each is run twice more on both engines, alternated, from copies of the site kept
// before it, and the medians are compared.
const int watched[] = {47, 52};
// The chain itself gives the first round, so watchedRounds adds two more for each engine. With
// three figures the median is the middle one, and a single slow run cannot move it.
constexpr int rounds = 3;
// runSteps fills an entry just before the watched step runs, and replay hands it to OpenCopy. An
// entry exists only for a copy that succeeded, since watchedRounds decides by count() whether to
// replay. The bool postgres is the index.
std::map<int, QString> snapshots[2]; // by engine (PostgreSQL second), then step
std::map<int, std::vector<double>> roundSeconds[2];

// Made on the first call and kept until the program ends. The copies must outlive the TBenchRun
// that took them, because the further rounds start only after the chain's own run is gone.
QTemporaryDir& snapshotFolder() {
    static QTemporaryDir dir;
    return dir;
}

// Runs one step through the updater's RunStep, as the program does, and gives back its result.
// Callers keep v between 45 and 54: any number without a case of its own runs 54.
quint8 runStep(TMajHolmira& gpm, int v) {
    return gpm.RunStep([&]() -> quint8 {
        switch (v) {
        case 45:
            return gpm.UpdateToVersion45();
        case 46:
            return gpm.UpdateToVersion46();
        case 47:
            return gpm.UpdateToVersion47();
        case 48:
            return gpm.UpdateToVersion48();
        case 49:
            return gpm.UpdateToVersion49();
        case 50:
            return gpm.UpdateToVersion50();
        case 51:
            return gpm.UpdateToVersion51();
        case 52:
            return gpm.UpdateToVersion52();
        case 53:
            return gpm.UpdateToVersion53();
        default:
            return gpm.UpdateToVersion54();
        }
    });
}

// Shared by the chain and the replays so that both describe the same application. Run is left to
// the caller, who sets it before building the updater.
TDbupgradeApplication policeApplication() {
    TDbupgradeApplication app;
    app.Code = "GPM";
    app.Name = "Holmira";
    app.TargetDbVersion = "54";
    return app;
}

// Step v alone on a copy of the site kept before it: seconds, or -1 with the reason printed.
double replay(bool postgres, int v) {
    bench::TBenchRun run;
    TMajMainMenu::NewRun();
    // An empty text means that the copy is open; otherwise the text is the reason, which is
    // printed, and the round yields no figure.
    const QString opened = run.OpenCopy(postgres, "gpm_replay", snapshots[postgres][v]);
    if (!opened.isEmpty()) {
        std::fprintf(stderr, "step %d again: %s\n", v, qPrintable(opened));
        return -1;
    }
    run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
    TDbupgradeApplication app = policeApplication();
    app.Run = &run.Run;
    TMajHolmira gpm(app);
    gpm.ProgramVersion = "04.06.00";
    // A step starts from the version before it: 47 is replayed on a site at 46. In the chain only
    // the first version has to be given.
    gpm.DbVersion = QString::number(v - 1);
    // Started once the copy is open and the updater built, so the figure holds the step alone.
    // elapsed() counts whole milliseconds, hence the division by 1000.0.
    QElapsedTimer t;
    t.start();
    const quint8 r = runStep(gpm, v);
    const double s = t.elapsed() / 1000.0;
    run.Data.ADOCnx.close();
    // Only 2 is a failed step. A result of 1 is a step carried out with a warning, as on a site
    // without the packages of 47, and its time counts.
    if (r == 2)
        std::fprintf(stderr, "step %d again: result 2\n", v);
    return r == 2 ? -1 : s;
}

// Works on its own copy, so the caller's figures keep their order. Of an even number of values it
// takes the upper of the two middle ones; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// After the PostgreSQL chain: the further rounds, SQLite then PostgreSQL each time, and the
// medians' ratio of each watched step.
void watchedRounds(benchmark::State& state) {
    // Starts at 1 because the chain was round 0. A step without a copy on one engine is passed
    // over for that engine, and the -1 of a failed replay never enters the figures.
    for (int round = 1; round < rounds; ++round)
        for (int v : watched)
            for (bool postgres : {false, true})
                if (snapshots[postgres].count(v))
                    if (const double s = replay(postgres, v); s > 0)
                        roundSeconds[postgres][v].push_back(s);
    for (int v : watched) {
        const double pg = median(roundSeconds[1][v]), lite = median(roundSeconds[0][v]);
        // Also leaves a step out when the SQLite benchmark did not run: its list is then empty and
        // there is nothing to divide by.
        if (roundSeconds[0][v].size() < size_t(rounds) ||
            roundSeconds[1][v].size() < size_t(rounds))
            continue; // a failed round was printed
        std::fprintf(stderr,
                     "step %d, median of %d rounds %s: PostgreSQL %.3f s, SQLite %.3f s, ratio "
                     "%.2f\n",
                     v, rounds, qPrintable(::kalmora::bench::linkLabel()), pg, lite, pg / lite);
        state.counters["step" + std::to_string(v) + "_ratio_to_sqlite"] = pg / lite;
    }
}

// Rows in statements of 500, inside one transaction.
void insertRows(ado::Connection& c, const QString& head, int count,
                const std::function<QString(int)>& values) {
    // The callback gives one parenthesised row for each number from 1 to count, with its texts
    // already quoted, since the rows are joined into the SQL as they stand. The transaction
    // belongs to the caller.
    QStringList batch;
    // Does nothing on an empty batch. 1,500 rows fill exactly three statements, and the last flush
    // would otherwise send a head with no values after it.
    auto flush = [&] {
        if (!batch.isEmpty())
            c.execute(head + " VALUES " + batch.join(','));
        batch.clear();
    };
    for (int i = 1; i <= count; ++i) {
        batch << values(i);
        if (batch.size() == 500)
            flush();
    }
    // Sends what is left under 500; for the 150 staff members this is the only statement.
    flush();
}

void fill(ado::Connection& c) {
    // One transaction for the whole fill: without it each statement would be committed separately,
    // which is slow on a file.
    c.beginTrans();
    // 150 people share 140 registration numbers: 1 and 141 both have 1001, and so on up to 10 and
    // 150 with 1010. Step 45 thus meets numbers held by two people. Every tenth person has an end
    // date, the others an open period.
    insertRows(c, "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P, DT_FIN_P)", 150,
               [](int i) {
                   return QString("(%1, %2, 'AGENT %1', 'Hélène', '20000101', %3)")
                       .arg(i)
                       .arg(1000 + i % 140)
                       .arg(i % 10 == 0 ? "'20151231'" : "NULL");
               });
    // Every other logbook entry names a vehicle, which 51 copies into the vehicle list.
    insertRows(c, "INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE, MARQUE, NUM_IMMAT)",
               60000, [](int i) {
                   // The people involved are a comma-separated list of two registration numbers:
                   // entry 1 gets '1007,1013'. The case files below use semicolons instead, so
                   // both forms of list are converted.
                   return QString("(%1, %2, '%3,%4', '20240101', %5, %6)")
                       .arg(i)
                       .arg(1000 + i % 140)
                       .arg(1000 + (i * 7) % 140)
                       .arg(1000 + (i * 13) % 140)
                       .arg(i % 2 ? "'Renault'" : "NULL")
                       .arg(i % 2 ? QString("'AA-%1-ZZ'").arg(i) : QString("''"));
               });
    insertRows(c, "INSERT INTO GPM_PV (ID_PK_PV, C_MARQUE, C_MODELE, C_IMMAT, ORG_ASSUR)", 20000,
               [](int i) { return QString("(%1, 'Peugeot', '208', 'PV-%1', 'Mutuelle')").arg(i); });
    insertRows(c, "INSERT INTO GPM_TROUVE (ID_TR, LIB_TR)", 10000,
               [](int i) { return QString("(%1, 'Objet %1')").arg(i); });
    insertRows(c, "INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA)", 3,
               [](int i) { return QString("(%1, 'Site %1')").arg(i); });
    insertRows(c, "INSERT INTO GPM_TA (ID_PK_TA, AGENT, REDACTEUR, CAS, PRIX_E_TA, CTARIF_TA)",
               80000, [](int i) {
                   // The class follows i % 5 and the price i % 7. As 5 and 7 share no factor, all
                   // 35 pairs of class and price occur, and the tariff type is written as 0 so
                   // that step 49 has stamps to look at.
                   static const int prices[] = {0, 11, 17, 33, 22, 35, 75};
                   return QString("(%1, %2, %3, %4, %5, 0)")
                       .arg(i)
                       .arg(1000 + i % 140)
                       .arg(1000 + (i * 3) % 140)
                       .arg(i % 5)
                       .arg(prices[i % 7]);
               });
    insertRows(c,
               "INSERT INTO GPM_TAPAIEMENT (ID_TAP, ID_TA, MATRICULE, MOYEN_PAIEMENT, "
               "NUM_BORDEREAU_B, SERV_VERB, NUM_BORDEREAU)",
               80000, [](int i) {
                   // One payment for each stamp, under the same key. Docket numbers repeat every
                   // 4,000 rows, an even number, so an odd docket is always 'Nord' and an even one
                   // 'Sud', as in GPM_BORD_VERS and GPM_HISTOCHQ below. NUM_BORDEREAU_B runs from
                   // 202001 to 202048, the same range as PERIODE_HB.
                   return QString("(%1, %1, %2, %3, %4, '%5', %6)")
                       .arg(i)
                       .arg(1000 + i % 140)
                       .arg(i % 3)
                       .arg(202001 + (i % 48))
                       .arg(i % 2 ? "Nord" : "Sud")
                       .arg(i % 4000);
               });
    insertRows(c, "INSERT INTO GPM_AFFAIRE (NUM_AF, MATR_OUV_AF, MATR_CLOT_AF, LST_MATR_AF)", 10000,
               [](int i) {
                   // The list repeats the opening and closing agents and adds a third: case 1 gets
                   // '1001;1011;1017'. Each arg() replaces every occurrence of the lowest marker
                   // left, which is why %2 and %3 can stand twice.
                   return QString("(%1, %2, %3, '%2;%3;%4')")
                       .arg(i)
                       .arg(1000 + i % 140)
                       .arg(1000 + (i * 11) % 140)
                       .arg(1000 + (i * 17) % 140);
               });
    insertRows(
        c, "INSERT INTO GPM_FOURAUTO (NUM_FOURAUTO, ENREG_MAT, VERB_MAT, INTER_MAT, GENRE, OBJ)",
        5000, [](int i) {
            return QString("(%1, %2, %3, %4, '0%5', 'Objets du véhicule %1')")
                .arg(i)
                .arg(1000 + i % 140)
                .arg(1000 + (i * 5) % 140)
                .arg(1000 + (i * 9) % 140)
                .arg(i % 9);
        });
    insertRows(c, "INSERT INTO GPM_BS (ID_BS, ORDRES_SPE, ORDRES_SPE_2, CPTE_RENDU)", 5000,
               [](int i) {
                   // Two sheets in three have a second part of their orders, which step 48 joins
                   // to the first; the others hold NULL there.
                   return QString("('BS%1', 'Ordres %1', %2, 'Compte rendu %1')")
                       .arg(i)
                       .arg(i % 3 ? "'suite'" : "NULL");
               });
    insertRows(c, "INSERT INTO GPM_HISTOBALANCE (ID_HB, PERIODE_HB, SERV_HB, MOYEN_PAIEMENT)", 144,
               [](int i) {
                   // Three balances for each period: rows 1 to 3 give 202001 and rows 142 to 144
                   // give 202048. Within a period the rows stand for 'Nord', 'Sud' and all
                   // services, with payment modes 1, 2 and 0.
                   return QString("(%1, '%2', '%3', %4)")
                       .arg(i)
                       .arg(202001 + (i - 1) / 3)
                       .arg(i % 3 == 0 ? "<Tous les services>" : (i % 3 == 1 ? "Nord" : "Sud"))
                       .arg(i % 3);
               });
    insertRows(c, "INSERT INTO GPM_BORD_VERS (ID_BV, NUM_BORD_VERS, SERV_VERS)", 4000,
               [](int i) { return QString("(%1, %1, '%2')").arg(i).arg(i % 2 ? "Nord" : "Sud"); });
    insertRows(c, "INSERT INTO GPM_HISTOCHQ (ID_HC, NUM_BORDEREAU, SERVICE)", 4000,
               [](int i) { return QString("(%1, %1, '%2')").arg(i).arg(i % 2 ? "Nord" : "Sud"); });
    // The old scheduling program: agents named as the staff (one in ten with another start
    // date, one in fifty unknown), types in groups, tasks and filters.
    insertRows(c, "INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N)", 150, [](int i) {
        // The first name has no accents here, while GPM_PERS holds 'Hélène', so a plain comparison
        // of the texts would match nobody. The unknown agents are 50, 100 and 150; they also fall
        // among those with the other start date, leaving twelve known names whose date differs.
        return QString("(%1, '%2', '%3')")
            .arg(i)
            .arg(i % 50 == 0 ? QString("INCONNU %1").arg(i) : QString("AGENT %1 HELENE").arg(i))
            .arg(i % 10 == 0 ? "19990101" : "20000101");
    });
    insertRows(c, "INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT)", 5,
               [](int i) { return QString("(%1, 'Groupe %1', %2)").arg(i).arg(i * 1000); });
    insertRows(c, "INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T)", 40,
               [](int i) {
                   // 40 types share 20 short codes: types 1 and 21 are both 'T1'. The code alone
                   // therefore does not identify a type.
                   return QString("(%1, %2, 'T%3', 'Type %1', %1, %4)")
                       .arg(i)
                       .arg(1 + i % 5)
                       .arg(i % 20)
                       .arg(i % 2);
               });
    insertRows(c, "INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D, HRDEB_D)", 200000, [](int i) {
        // The month and day are padded to four digits: 101 becomes '0101', so the dates run from
        // 20240101 to 20240128 and are all real days.
        return QString("(%1, %2, %3, '2024%4', '0800')")
            .arg(i)
            .arg(1 + i % 150)
            .arg(1 + i % 40)
            .arg(101 + i % 28, 4, 10, QChar('0'));
    });
    insertRows(c, "INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F)", 50, [](int i) {
        // Each item is a letter followed by a key of the tables above, G within the 5 groups, T
        // within the 40 types and N within the 150 agents. Filter 1 reads 'G2;T2' and 'N2;N8'.
        return QString("(%1, 'G%2;T%3', 'N%4;N%5')")
            .arg(i)
            .arg(1 + i % 5)
            .arg(1 + i % 40)
            .arg(1 + i % 150)
            .arg(1 + (i * 7) % 150);
    });
    insertRows(c, "INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI, DT_DEB)", 1500, [](int i) {
        return QString("(%1, 'INFRACTION %1', %2, '20000101')").arg(i * 20).arg(1 + i % 5);
    });
    insertRows(c, "INSERT INTO GPM_HISTOOMP (ID_HO, DATE_TRT, HEURE_TRT, NB_ENR)", 500, [](int i) {
        return QString("(%1, '2024%2', '1000', %1)").arg(i).arg(101 + i % 28);
    });
    insertRows(c, "INSERT INTO GPM_HISTOGAIA (ID_HG, DATE_TRT, HEURE_TRT, NB_ENR)", 500, [](int i) {
        return QString("(%1, '2024%2', '1100', %1)").arg(i).arg(101 + i % 28);
    });
    c.commitTrans();
}

// The yardstick: the person keys of 45 as one UPDATE per column, run by sqlite3 on a copy.
double setBasedSeconds(const QString& copy) {
    // One key to fill: Column is added to Table and receives the ID_PERS of the person whose
    // registration number stands in From.
    struct C {
        const char* Table;
        const char* Column;
        const char* From;
    };
    // The declaring agent of GPM_TROUVE is not listed, because that key also depends on the date
    // of the declaration; it has statements of its own below.
    static const C columns[] = {
        {"GPM_ABS", "ID_PERS", "MATRICULE"},
        {"GPM_AFFAIRE", "ID_P_OUV_AF", "MATR_OUV_AF"},
        {"GPM_AFFAIRE", "ID_P_CLOT_AF", "MATR_CLOT_AF"},
        {"GPM_CALICOT", "ID_PERS", "MATRICULE"},
        {"GPM_CARNET", "ID_PERS", "MATRICULE"},
        {"GPM_CONVOC", "ID_P_AGENT", "AGENT"},
        {"GPM_DOTATION", "ID_P_DOT", "MATRICULE_DOT"},
        {"GPM_FOURANIMAL", "ID_P_ENREG", "MATR_ENREG"},
        {"GPM_FOURANIMAL", "ID_P_DEPOT", "MATR_DEPOT"},
        {"GPM_FOURANIMAL", "ID_P_CAPT", "MATR_CAPT"},
        {"GPM_FOURANIMAL", "ID_P_SORTIE", "MATR_SORTIE"},
        {"GPM_FOURAUTO", "ID_P_ENREG", "ENREG_MAT"},
        {"GPM_FOURAUTO", "ID_P_VERB", "VERB_MAT"},
        {"GPM_FOURAUTO", "ID_P_INTER", "INTER_MAT"},
        {"GPM_FOURAUTO", "ID_P_VERB2", "VERB2_MAT"},
        {"GPM_FOURCOMPL", "ID_P_SUIVI", "SUIVI_MAT"},
        {"GPM_TA", "ID_P_AGENT", "AGENT"},
        {"GPM_TA", "ID_P_REDACTEUR", "REDACTEUR"},
        {"GPM_TAPAIEMENT", "ID_PERS", "MATRICULE"},
        {"GPM_TROUVE", "ID_P_REST_TR", "MATR_REST_TR"},
        {"GPM_TROUVE_BORD", "ID_P_AGTRANSF_TRB", "MATR_AGTRANSF_TRB"},
        {"GPM_MAINC", "ID_P_AGENT", "AGENT"},
        {"GPM_MAINC_OBS", "ID_P_OBS", "MATR_OBS"},
        {"GPM_HORO_SAISIE", "ID_P_AGENT_HRS", "AGENT_HRS"},
    };
    // The columns do not exist yet at 44. They are added by a first sqlite3 process, before the
    // timer starts, so that the yardstick measures the updates alone.
    QString script = "BEGIN;\n";
    for (const C& c : columns)
        script += QString("ALTER TABLE %1 ADD %2 INTEGER;\n").arg(c.Table, c.Column);
    script += "ALTER TABLE GPM_TROUVE ADD ID_P_DECL_TR INTEGER;\nCOMMIT;\n";
    QProcess add;
    add.start("sqlite3", {copy});
    add.write(script.toUtf8());
    // Closing the input tells sqlite3 that the script is over. Without it the program would go on
    // waiting for statements, and waitForFinished(-1), which has no time limit, would never
    // return.
    add.closeWriteChannel();
    add.waitForFinished(-1);
    QString updates = "BEGIN;\n";
    // MAX settles the shared numbers as step 45 does, by the highest key: 1001 gives 141, not 1. A
    // number nobody holds gives NULL.
    for (const C& c : columns)
        updates += QString("UPDATE %1 SET %2 = (SELECT MAX(ID_PERS) FROM GPM_PERS p WHERE "
                           "p.MATRICULE = %1.%3);\n")
                       .arg(c.Table, c.Column, c.From);
    // The person must have been in service on the day of the declaration. Dates are texts of eight
    // digits, which compare in date order, and '99999999' stands in for the missing end of an open
    // period.
    updates += "UPDATE GPM_TROUVE SET ID_P_DECL_TR = (SELECT MAX(ID_PERS) FROM GPM_PERS p WHERE "
               "p.MATRICULE = GPM_TROUVE.MATR_DECL_TR AND GPM_TROUVE.DT_DECL_TR BETWEEN "
               "p.DT_DEB_P AND COALESCE(p.DT_FIN_P, '99999999'));\nCOMMIT;\n";
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start("sqlite3", {copy});
    p.write(updates.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // The exit code alone is not enough: a program that could not be started is told by error(),
    // whose value is UnknownError as long as nothing went wrong. With -1 the caller prints no
    // comparison.
    return p.exitCode() == 0 && p.error() == QProcess::UnknownError ? t.elapsed() / 1000.0 : -1;
}

// Builds and fills a site at 44, runs steps 45 to 54 on it in order with one updater, and reports
// each step. The SQLite run leaves its seconds in the variables at the top, and the PostgreSQL run
// reads them for its ratios.
void runSteps(benchmark::State& state, bool postgres) {
    if (postgres)
        roundSeconds[1].clear(); // the rounds of this run alone, on loopback or over the link
    const QString where = postgres ? " " + ::kalmora::bench::linkLabel() : QString();
    for (auto _ : state) {
        bench::TBenchRun run;
        const QString folder = run.Dir.path() + "/";
        // The matching report goes to a log file, as the program writes it.
        MajServices().WriteLog = [folder](const QString& m) {
            // Opened and closed again for each message. The folder is captured by value because
            // the handler stays installed after this iteration's variables are gone.
            QFile f(folder + "dbupgrade.log");
            if (f.open(QIODevice::Append))
                f.write((QStringLiteral("\r\n\r\n27/12/2026 - 12:00:00\r\n") + m).toUtf8());
        };
        TMajMainMenu::NewRun();
        TData& data = run.Data;
        cConnexion& cnx = run.Cnx;
        // The same name as the one given to Open below: the SQLite copies for the yardsticks are
        // made from this file. The PostgreSQL run does not use it.
        const QString path = folder + "gpm_bench.db";
        const QString opened = run.Open(postgres, "gpm_bench");
        if (!opened.isEmpty()) {
            // SkipWithError only marks the benchmark, so the return is needed to leave the loop.
            // It also passes over the further rounds, which would have no chain to build on.
            state.SkipWithError(opened.toStdString().c_str());
            return;
        }
        QString error;
        if (!holmira::ApplyBaseSchema(data.ADOCnx, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        fill(data.ADOCnx);
        // The fill's openings are not the steps': each step's are printed after it.
        auto* link = ::kalmora::bench::Link::current();
        if (link)
            link->printProfile();
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
        double yardstick = -1;
        if (!postgres) {
            const QString copy = folder + "copy.db";
            // Copied after the fill is committed and before step 45, so sqlite3 updates the same
            // rows as the step will.
            QFile::copy(path, copy);
            yardstick = setBasedSeconds(copy);
        }
        TDbupgradeApplication app = policeApplication();
        app.Run = &run.Run;
        TMajHolmira gpm(app);
        gpm.ProgramVersion = "04.06.00";
        gpm.DbVersion = "44";
        double total = 0;
        double rebuilt = -1;
        for (int v = 45; v <= 54; ++v) {
            // The yardstick of the text columns: sqlite3 rebuilding each of their tables once,
            // on a copy of the site at 52.
            if (v == 53 && !postgres) {
                const QString copy = folder + "text.db";
                QFile::remove(copy);
                QFile::copy(path, copy);
                // The shared tables are made by 53 itself, with a handful of rows here.
                QString script = "CREATE TABLE VQ_ELEMENTS (ID_ELEMENT INTEGER, TYPE CHAR(2));\n"
                                 "CREATE TABLE VQ_HISTO_SITE (ID_HS INTEGER, DT_DEBUT CHAR(8));\n"
                                 "CREATE TABLE VQ_JOURNAL (ID_J INTEGER, DT_ACTION CHAR(8), "
                                 "HR_ACTION CHAR(6));\nBEGIN;\n";
                // Each table is copied in full to W, dropped and replaced by it, so W is free
                // again for the next one. CREATE TABLE AS carries over the rows but no indexes or
                // constraints, which makes this a bare lower mark.
                for (const holmira::TTextColumns& t : holmira::TextColumns53())
                    script += QString("CREATE TABLE W AS SELECT * FROM %1; DROP TABLE %1; ALTER "
                                      "TABLE W RENAME TO %1;\n")
                                  .arg(QLatin1String(t.Table));
                script += "COMMIT;\n";
                QElapsedTimer t;
                t.start();
                QProcess p;
                p.start("sqlite3", {copy});
                p.write(script.toUtf8());
                p.closeWriteChannel();
                p.waitForFinished(-1);
                rebuilt = p.exitCode() == 0 ? t.elapsed() / 1000.0 : -1;
            }
            if (std::find(std::begin(watched), std::end(watched), v) != std::end(watched)) {
                // Taken before the timer starts, so its cost stays out of the step. The last
                // argument creates the entry in the map whether or not the copy succeeds.
                const QString kept =
                    run.Snapshot(QString("gpm_before%1").arg(v), snapshotFolder().path(),
                                 snapshots[postgres][v]);
                if (!kept.isEmpty()) {
                    // Removes the entry just created; otherwise watchedRounds would try to replay
                    // from a copy that does not exist. The chain itself goes on.
                    snapshots[postgres].erase(v);
                    std::fprintf(stderr, "copy before step %d: %s\n", v, qPrintable(kept));
                } else if (postgres) {
                    cnx.AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
                }
            }
            QElapsedTimer t;
            t.start();
            // The counter runs on through the whole link, so the trips of a step are the
            // difference between its value now and after the step.
            const quint64 trips = ::kalmora::bench::linkRoundTrips();
            bench::TStatementProfile profile;
            profile.Hook();
            const quint8 r = runStep(gpm, v);
            // Read before the profile is printed, so that writing the report is not counted in the
            // step.
            const double s = t.elapsed() / 1000.0;
            profile.Print();
            total += s;
            roundSeconds[postgres][v].push_back(s);
            state.counters["s" + std::to_string(v)] = s;
            state.counters["MB" + std::to_string(v)] = double(bench::PeakMegabytes());
            std::fprintf(stderr, "%s step %d: result %d, %.2f s, peak %ld MB",
                         postgres ? "PostgreSQL" : "SQLite", v, int(r), s, bench::PeakMegabytes());
            if (::kalmora::bench::Link::current())
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(::kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
            if (link)
                link->printProfile();
            // Kept for the PostgreSQL benchmarks that follow in the same process. They test with
            // count() first, since reading a missing step with [] would add it with 0 seconds.
            if (!postgres)
                sqliteSeconds[v] = s;
            else if (sqliteSeconds.count(v) && sqliteSeconds[v] > 0) {
                std::fprintf(stderr, "step %d%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n", v,
                             qPrintable(where), s, sqliteSeconds[v], s / sqliteSeconds[v]);
            }
            if (v == 45 && yardstick > 0)
                std::fprintf(stderr,
                             "SQLite person keys, set-based by sqlite3: %.2f s (step 45 "
                             "is %.1f times that)\n",
                             yardstick, s / yardstick);
            if (v == 53) {
                // Measured by the updater itself inside step 53, because the text columns are only
                // one part of that step and the rebuild by sqlite3 must be compared with that part
                // alone.
                state.counters["s53_text"] = gpm.TextColumnsSeconds53;
                std::fprintf(stderr, "%s text columns of 53 within the step: %.2f s\n",
                             postgres ? "PostgreSQL" : "SQLite", gpm.TextColumnsSeconds53);
                if (rebuilt > 0)
                    std::fprintf(stderr,
                                 "SQLite plain rebuild of the same tables by sqlite3: %.2f s "
                                 "(the group is %.1f times that)\n",
                                 rebuilt, gpm.TextColumnsSeconds53 / rebuilt);
            }
        }
        state.counters["total_s"] = total;
        std::fprintf(stderr, "%s total: %.2f s\n", postgres ? "PostgreSQL" : "SQLite", total);
        if (!postgres) {
            sqliteTotal = total;
        } else if (sqliteTotal > 0) {
            state.counters["ratio_to_sqlite"] = total / sqliteTotal;
            std::fprintf(stderr, "chain 44 -> 54%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         qPrintable(where), total, sqliteTotal, total / sqliteTotal);
        }
    }
    // Outside the measured loop, so the replays do not add to the time the benchmark reports;
    // their ratios are added as counters.
    if (postgres)
        watchedRounds(state);
}

void BM_PoliceStepsSqlite(benchmark::State& state) {
    runSteps(state, false);
}
void BM_PoliceStepsPostgres(benchmark::State& state) {
    runSteps(state, true);
}
void BM_PoliceStepsPostgresOverLink(benchmark::State& state) {
    // Must exist before runSteps opens its connection and lasts until runSteps returns, so the
    // further rounds also go over the link. Without server settings no link is made, and runSteps
    // is left to report what Open answers.
    std::optional<::kalmora::bench::Link> link;
    if (::kalmora::test::postgresSettings())
        link.emplace();
    runSteps(state, true);
}
// Benchmarks run in the order of their registration, so SQLite stays first. One iteration each: a
// pass builds, fills and upgrades a whole site, and the library would otherwise choose the number
// of repeats itself.
BENCHMARK(BM_PoliceStepsSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PoliceStepsPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PoliceStepsPostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
