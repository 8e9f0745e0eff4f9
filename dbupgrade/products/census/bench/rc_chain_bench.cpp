// The census updater on a synthetic town at version 11: 50,000 census records (50 of a second
// site sharing a number with the first), 4,000 streets, 3,000 online requests (2,500 that
// reached status 14, 1,000 of them closed, and 500 exports), on SQLite and, when the KALMORA_PG_*
// settings name a server, on PostgreSQL: seconds and peak memory per step of the chain 11 to 22. On
// SQLite the step to 13 is compared with one rebuild of each of its tables by hand on a copy; on
// PostgreSQL with "psql -1" replaying the steps' own scripts on a second copy of the town, and
// its step to 13 with the SQLite run's. The PostgreSQL run goes on loopback and over the
// benchmarks' link (BenchLink.h), printing the round trips of each step over it.
#include "BenchLink.h"
#include "KalmoraTestSupport.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajMarvost.h"
#include "URcBaseSchema.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace dbupgrade;

namespace {

// KALMORA_BENCH_SCALE multiplies every count of the town (4 and 16 show how the chain grows).
const int kScale = [] {
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so those
    // cases, like 0 and negative values, fall back to a scale of 1.
    const int n = qEnvironmentVariableIntValue("KALMORA_BENCH_SCALE");
    return n > 0 ? n : 1;
}();

// Builds one INSERT of n * kScale rows, with i counting from 1. The count goes in by a second
// arg(), which fills the lowest marker left in the text, so an expression must keep the blank in
// 'i % 2': written '%2', it would take the count in place of %4.
QString generated(bool postgres, const QString& table, const QString& columns,
                  const QString& expressions, int n) {
    if (postgres)
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS "
                              "n(i)")
            .arg(table, columns, expressions)
            .arg(n * kScale);
    // The seed row comes before the test i < n: 3 gives 1, 2, 3, but 0 would still insert one row
    // where generate_series(1, 0) gives none.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < %4) INSERT INTO %1 (%2) SELECT %3 FROM n")
        .arg(table, columns, expressions)
        .arg(n * kScale);
}

// Brings an empty database to the filled town. The base script has a transaction of its own, so
// the one for the rows opens only after it; a refused script is thrown as an exception.
void fillTown(ado::Connection& c, bool postgres) {
    QString error;
    if (!marvost::ApplyBaseSchema(c, error))
        throw std::runtime_error(error.toStdString());
    c.beginTrans();
    auto gen = [&](const char* table, const char* columns, const char* expressions, int n) {
        c.execute(generated(postgres, QString::fromLatin1(table), QString::fromLatin1(columns),
                            QString::fromLatin1(expressions), n));
    };
    // Keys start at 101. The modulos mix filled and empty fields: every 50th record has a
    // CONVINT_R text, every third an empty PROF_R, every fourth an empty SIT_SCOL_R.
    gen("RECENSE",
        "CL_R, NM_R, PN_R, DTN_R, SEXE_R, CONVINT_R, PROF_R, TEL_R, SIT_SCOL_R, NM_R_LEG_R, "
        "CD_D_LEG_R, NM_V_LEG_R, CP_LEG_R",
        "100 + i, 'NOM' || i, 'Prenom' || (i % 97), '2007' || '0101', CASE i % 2 WHEN 0 THEN 'M' "
        "ELSE 'F' END, CASE i % 50 WHEN 0 THEN 'Objecteur' ELSE '' END, CASE i % 3 WHEN 0 THEN '' "
        "ELSE 'Lyceen' END, '01020304' || (i % 100), CASE i % 4 WHEN 0 THEN '' ELSE 'L' END, 'RUE "
        "' || (i % 4000), '12', 'RODEZ', '12000'",
        50000);
    gen("RUES", "CL_U, NM_U, CP_U", "'R' || i, 'RUE ' || i, '12000'", 4000);
    // The two blanks in each name give the step to 19 something to reduce.
    gen("VILLES", "CL_V, ACTUAL, NM_V, NM_V_MIN, CODE_DEP, CODE_PTT",
        "10 + i, '1', 'VILLE  ' || i, 'Ville  ' || i, '12', '12000'", 2000);
    c.commitTrans();
}

// The online-services tables that the reinstall at 17 writes, with the town's requests; the
// first 3,000 records are the requests' records.
const char* const onlineServices[] = {
    "CREATE TABLE QNT_MESSAGE (QNT_ID NUMERIC(10) NOT NULL PRIMARY KEY, DTENREG VARCHAR(8), "
    "MESSAGEID VARCHAR(255), FLOWTYPE VARCHAR(255), NUMEROTELEDEMARCHE VARCHAR(255))",
    "CREATE TABLE QNT_ADRESSE (ID NUMERIC(10) NOT NULL PRIMARY KEY, IDMESSAGE NUMERIC(10), "
    "CONSTRAINT FK_QNT_ID FOREIGN KEY (IDMESSAGE) REFERENCES QNT_MESSAGE (QNT_ID))",
    "CREATE TABLE QNT_STATUT (ID_QNTST NUMERIC(10) NOT NULL PRIMARY KEY, IDREC_QNTST "
    "NUMERIC(10), ETAT_QNTST NUMERIC(3), DTETAT_QNTST VARCHAR(8))"};

// Only returns the statements, in the order they must run, so that one list feeds both the
// updater's connection and the psql replay. QNT_MESSAGE is filled before QNT_ADRESSE, whose
// foreign key points to it.
QStringList requestStatements(bool postgres) {
    QStringList out;
    for (const char* sql : onlineServices)
        out << QString::fromLatin1(sql);
    // The message dates below pad their month by hand: i % 12 = 8 gives month 9 and takes a '0', i
    // % 12 = 9 gives month 10 and takes none.
    auto gen = [&](const char* table, const char* columns, const char* expressions, int n) {
        out << generated(postgres, QString::fromLatin1(table), QString::fromLatin1(columns),
                         QString::fromLatin1(expressions), n);
    };
    // Keys from 101: the requests' records; the exports are 2,601 to 3,100.
    gen("QNT_MESSAGE", "QNT_ID, DTENREG, MESSAGEID, FLOWTYPE, NUMEROTELEDEMARCHE",
        QString("100 + i, '2024' || CASE WHEN i % 12 < 9 THEN '0' ELSE '' END || (1 + i % 12) || "
                "'01', 'M' || i, CASE WHEN i > %1 THEN 'PECOTO' ELSE 'RCO' END, 'TD-' || i")
            .arg(2500 * kScale)
            .toLatin1()
            .constData(),
        3000);
    gen("QNT_STATUT", "ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST",
        "i, 100 + i, 14, '20240201'", 2500);
    // Closes every second request: at scale 1, 100 + 2 * i runs from 102 to 2,100, inside the
    // range that reached 14. The status keys start at 3,001, clear of the 2,500 above.
    gen("QNT_STATUT", "ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST",
        QString("%1 + i, 100 + 2 * i, 100, '20240301'").arg(3000 * kScale).toLatin1().constData(),
        1000);
    gen("QNT_ADRESSE", "ID, IDMESSAGE", "i, 100 + i", 3000);
    // 50 records of a second site sharing a number with the first.
    out << QStringLiteral("INSERT INTO RM_PARAM (ID_COM, NM_COM_PA) VALUES (2, 'Annexe')");
    // Numbers 101 to 150 again, under site 2. This needs the ID_COM column and the key of number
    // and site that the step to 12 brings, so the list cannot run on a town still at 11.
    gen("RECENSE", "CL_R, ID_COM, NM_R, DTN_R", "100 + i, 2, 'AUTRE' || i, '20080101'", 50);
    return out;
}

// The SQLite run comes first: its chain and its step to 13 are the anchors of the PostgreSQL
// run's ratios.
double sqliteStep13 = 0;
// Zero means that no SQLite run has finished, for example when a filter leaves it out; the
// PostgreSQL runs then give no ratio.
double sqliteChain = 0;

using Step = quint8 (TMajMarvost::*)();
// Each step works on what the one before it left. The number also picks the extra work before 13
// and 20 and names the script that psql replays.
const std::pair<int, Step> steps[] = {
    {12, &TMajMarvost::UpdateToVersion12}, {13, &TMajMarvost::UpdateToVersion13},
    {14, &TMajMarvost::UpdateToVersion14}, {15, &TMajMarvost::UpdateToVersion15},
    {16, &TMajMarvost::UpdateToVersion16}, {17, &TMajMarvost::UpdateToVersion17},
    {18, &TMajMarvost::UpdateToVersion18}, {19, &TMajMarvost::UpdateToVersion19},
    {20, &TMajMarvost::UpdateToVersion20}, {21, &TMajMarvost::UpdateToVersion21},
    {22, &TMajMarvost::UpdateToVersion22}};

// One rebuild by hand of each table of the step to 13, in one transaction.
double rebuildOnce(const QString& path) {
    ado::Connection c;
    c.setConnectionString("Provider=SQLite;Data Source=" + path);
    c.open();
    QElapsedTimer t;
    t.start();
    c.beginTrans();
    for (const auto& w : TMajMarvost::Step13Widths()) {
        const QString table = QString::fromLatin1(w.Table);
        // CREATE TABLE AS carries over the rows without keys, constraints or indexes, so this
        // measures little more than copying the data. The old table must go before the copy can
        // take its name.
        c.execute("CREATE TABLE REB_" + table + " AS SELECT * FROM " + table);
        c.execute("DROP TABLE " + table);
        c.execute("ALTER TABLE REB_" + table + " RENAME TO " + table);
    }
    c.commitTrans();
    return t.elapsed() / 1000.0;
}

// The benchmark's own time includes building the town and the comparisons, so the figures to read
// are the counters, taken from the timers inside.
void chain(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        bench::TBenchRun run;
        const QString folder = run.Dir.path() + "/";
        TData& data = run.Data;
        cConnexion& cnx = run.Cnx;
        TMajRowList& log = run.Log;
        std::optional<::kalmora::test::ServerSettings> replayDb;
        const QString path = folder + "town.db";
        if (postgres) {
            const auto server = ::kalmora::test::postgresSettings();
            if (!server) {
                // SkipWithError only marks the run as failed; the return is what leaves the loop
                // body.
                state.SkipWithError("KALMORA_PG_* ne désigne aucun serveur PostgreSQL");
                return;
            }
            const auto db = ::kalmora::test::createPostgresDatabase(*server, "rcbench");
            data.ADOCnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            data.ADOCnx.open(db.user, db.password);
            replayDb = ::kalmora::test::createPostgresDatabase(*server, "rcreplay");
        } else {
            ado::Connection::createSqliteDatabase(path);
            data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
            data.ADOCnx.open();
        }
        fillTown(data.ADOCnx, postgres);
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
        TDbupgradeApplication app;
        app.Run = &run.Run;
        app.Code = "RC";
        app.Name = "Marvost";
        app.DbVersion = "11";
        app.TargetDbVersion = "22";
        TMajMarvost maj(app);
        QElapsedTimer t;
        // t runs from the first step to the last, including the file copy before 13 and the
        // requests inserted before 20, so chain_s is more than the sum of the steps; s times one
        // step alone.
        t.start();
        quint8 worst = 0;
        double step13 = 0;
        for (const auto& [v, step] : steps) {
            if (v == 13 && !postgres) {
                // The copy at 12 that the hand rebuild works on.
                data.ADOCnx.close();
                // The connection is closed around the copy so that the file on disk holds all that
                // the step to 12 wrote.
                QFile::copy(path, folder + "copy12.db");
                data.ADOCnx.open();
                cnx.RefreshTables();
            }
            if (v == 20) {
                // The requests go in just before the step that turns them into case files. Their
                // tables are created outside the updater, hence the refresh afterwards.
                data.ADOCnx.beginTrans();
                for (const QString& sql : requestStatements(postgres))
                    data.ADOCnx.execute(sql);
                data.ADOCnx.commitTrans();
                cnx.RefreshTables();
            }
            QElapsedTimer s;
            s.start();
            const quint64 trips = kalmora::bench::linkRoundTrips();
            // The init-capture copies the pointer because a lambda may not capture a structured
            // binding by name before C++20.
            const quint8 r = maj.RunStep([&, step = step] { return (maj.*step)(); });
            worst = TMaj::CombineResults(worst, r);
            const double seconds = s.elapsed() / 1000.0;
            if (v == 13)
                step13 = seconds;
            std::fprintf(stderr, "  step %d: result %d, %.2f s, peak %ld MB, %d log rows", v,
                         int(r), seconds, bench::PeakMegabytes(), log.Count());
            if (kalmora::bench::Link::current())
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
        }
        const double seconds = t.elapsed() / 1000.0;
        if (kalmora::bench::Link* link = kalmora::bench::Link::current())
            link->printProfile();
        state.counters["chain_s"] = seconds;
        state.counters["step13_s"] = step13;
        state.counters["peak_MB"] = double(bench::PeakMegabytes());
        const QString where = postgres ? " " + kalmora::bench::linkLabel() : QString();
        std::fprintf(stderr, "chain 11-22 (%s%s): result %d, %.2f s, peak %ld MB\n",
                     postgres ? "PostgreSQL" : "SQLite", qPrintable(where), int(worst), seconds,
                     bench::PeakMegabytes());
        if (!postgres) {
            sqliteChain = seconds;
        } else if (sqliteChain > 0) {
            state.counters["chain_ratio_to_sqlite"] = seconds / sqliteChain;
            std::fprintf(stderr, "chain 11-22%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         qPrintable(where), seconds, sqliteChain, seconds / sqliteChain);
        }
        if (!postgres) {
            sqliteStep13 = step13;
        } else if (sqliteStep13 > 0) {
            state.counters["step13_ratio_to_sqlite"] = step13 / sqliteStep13;
            std::fprintf(stderr, "step 13%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         qPrintable(where), step13, sqliteStep13, step13 / sqliteStep13);
        }
        if (!postgres) {
            const double rebuild = rebuildOnce(folder + "copy12.db");
            state.counters["rebuild13_s"] = rebuild;
            std::fprintf(stderr,
                         "step 13 %.2f s against one rebuild of each table %.2f s (x%.1f)\n",
                         step13, rebuild, rebuild > 0 ? step13 / rebuild : 0.0);
        }
        if (postgres && replayDb) {
            {
                // The town is filled again from 11, and this connection is closed before psql
                // opens the same database.
                ado::Connection replay(
                    QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                            "Port=%3")
                        .arg(replayDb->host, replayDb->database)
                        .arg(replayDb->port));
                replay.open(replayDb->user, replayDb->password);
                fillTown(replay, true);
                replay.close();
            }
            QStringList args;
            const QString scripts = folder + "dbupgrade_SQL_Script/";
            // psql runs its -c and -f arguments in the order given, so the requests must stand
            // just before the script of 20. The scripts are those the steps above wrote into this
            // run's folder, so the replay can only follow the chain.
            for (const auto& [v, step] : steps) {
                (void)step;
                if (v == 20) {
                    // The requests, as on the updated town.
                    for (const QString& sql : requestStatements(true))
                        args << "-c" << sql;
                }
                args << "-f" << scripts + QString("Marvost_%1.sql").arg(v);
            }
            const bench::TPsqlReplay replay =
                bench::RunPsqlReplay(replayDb->host, replayDb->port, replayDb->user,
                                     replayDb->password, replayDb->database, args);
            const double replaySeconds = replay.Seconds;
            state.counters["psql_s"] = replaySeconds;
            state.counters["ratio"] = replaySeconds > 0 ? seconds / replaySeconds : 0;
            std::fprintf(
                stderr, "psql -1 replaying the steps' scripts: exit %d, %.2f s (x%.1f) %s\n",
                replay.ExitCode, replaySeconds, replaySeconds > 0 ? seconds / replaySeconds : 0.0,
                replay.Errors.left(400).constData());
        }
    }
}

void BM_CensusChainSqlite(benchmark::State& state) {
    chain(state, false);
}
void BM_CensusChainPostgres(benchmark::State& state) {
    chain(state, true);
}
void BM_CensusChainPostgresOverLink(benchmark::State& state) {
    // The link must exist before chain() opens its connections and last until it returns. Without
    // a server none is made, and chain() reports the skip itself.
    std::optional<kalmora::bench::Link> link;
    if (::kalmora::test::postgresSettings())
        link.emplace();
    chain(state, true);
}
// Registration order is run order, which the ratios to SQLite rely on. One iteration is enough, as
// each builds a whole town and takes it through every step.
BENCHMARK(BM_CensusChainSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CensusChainPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CensusChainPostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
