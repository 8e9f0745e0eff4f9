// 100,000 rows into one table on PostgreSQL through the updaters' statement helper, as a step
// runs it (inside the step's transaction, each statement under its savepoint, its values
// bound by name and written to the step's script file): row after row with Execute, and in one
// call with ExecuteRows; against COPY of the same rows on the same session. Prints ours, COPY
// and their ratio for each, on loopback and over the benchmarks' link (BenchLink.h), with the
// round trips the link counted. Needs the KALMORA_PG_* settings.
#include "AdoConnection.h"
#include "BenchLink.h"
#include "KalmoraTestSupport.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <optional>

using namespace dbupgrade;

namespace {

// Read once at start-up. A variable that is absent, not a number, zero or negative gives 100,000,
// so kRows is at least 1 and copyRows has a last row to flush on.
const int kRows = [] {
    const int n = qEnvironmentVariableIntValue("KALMORA_BENCH_ROWS");
    return n > 0 ? n : 100000;
}();

class Probe : public TMaj {
public:
    using TMaj::TMaj;
    quint8 RunUpdate() override { return 0; }
};

const QString kInsert = QStringLiteral(
    "INSERT INTO DEFUNT (ID_DEF, NOM, PRENOM, DATE_DECES, COMMUNE) VALUES (:pParam0, :pParam1, "
    ":pParam2, :pParam3, :pParam4)");

// The row number is the primary key, so no two rows of a run collide. The date is text of exactly
// eight characters, as the column allows: row 0 gives 20011000, row 1999 gives 20011999.
QVariantList rowOf(int i) {
    return {i, QStringLiteral("Lefèvre") + QString::number(i), QStringLiteral("Hélène"),
            QStringLiteral("2001%1").arg(1000 + i % 1000), QStringLiteral("Saint-Étienne")};
}

// COPY of the rows on the connection's own session, in the open transaction.
double copyRows(ado::Connection& c) {
    // The driver's handle is a QVariant that holds a PGconn pointer; constData() gives the address
    // of that pointer, hence the double indirection. The connection stays the driver's and is not
    // closed here.
    PGconn* conn = *static_cast<PGconn* const*>(c.database().driver()->handle().constData());
    QElapsedTimer t;
    // The time covers building the rows and encoding them as well as sending them.
    t.start();
    PGresult* r = PQexec(conn, "COPY DEFUNT (ID_DEF, NOM, PRENOM, DATE_DECES, COMMUNE) FROM STDIN");
    if (PQresultStatus(r) != PGRES_COPY_IN)
        throw std::runtime_error(PQresultErrorMessage(r));
    // Each PGresult belongs to the caller and is freed by hand; this one merely says that the
    // server is ready for the data.
    PQclear(r);
    QByteArray chunk;
    for (int i = 0; i < kRows; ++i) {
        const QVariantList v = rowOf(i);
        for (int k = 0; k < v.size(); ++k) {
            if (k)
                chunk += '\t';
            ado::appendCopyText(chunk, v.at(k).toString().toUtf8());
        }
        chunk += '\n';
        // Rows gather in a buffer sent once it passes 64 KiB, rather than in one call a row; the
        // test on the last row sends what remains.
        if (chunk.size() > (1 << 16) || i + 1 == kRows) {
            PQputCopyData(conn, chunk.constData(), int(chunk.size()));
            chunk.clear();
        }
    }
    PQputCopyEnd(conn, nullptr);
    // The results are read until null: an error in the rows shows up here, and the session takes
    // no other command before that.
    while ((r = PQgetResult(conn)) != nullptr) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            throw std::runtime_error(PQresultErrorMessage(r));
        PQclear(r);
    }
    return t.elapsed() / 1000.0;
}

// Both loads run in the same iteration, on one table and one session. The time the framework
// prints also holds the creation of the database and the set-up, so the figures to compare are the
// counters.
void insertAgainstCopy(benchmark::State& state, bool together) {
    // Declared outside the loop, so the link outlives the connections opened in it. It is set up
    // for argument 1 alone, and when a server is configured.
    std::optional<kalmora::bench::Link> link;
    if (state.range(0) && ::kalmora::test::postgresSettings())
        link.emplace();
    const auto server = ::kalmora::test::postgresSettings();
    if (!server) {
        state.SkipWithError("KALMORA_PG_* ne désigne aucun serveur PostgreSQL");
        return;
    }
    for (auto _ : state) {
        // Declared first, so destroyed last: the folder goes after the updater and the connection
        // that use it.
        QTemporaryDir dir;
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString folder = dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        TData data;
        cConnexion cnx(data, *data.AdoCnxV41);
        const auto db = ::kalmora::test::createPostgresDatabase(*server, "insbench");
        data.ADOCnx.setConnectionString(
            QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                .arg(db.host, db.database)
                .arg(db.port));
        data.ADOCnx.open(db.user, db.password);
        data.ADOCnx.execute("CREATE TABLE DEFUNT (ID_DEF NUMERIC(10) PRIMARY KEY, NOM "
                            "VARCHAR(60), PRENOM VARCHAR(60), DATE_DECES VARCHAR(8), COMMUNE "
                            "VARCHAR(60))");
        cnx.AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
        TRunConnexion run(&data, &cnx);
        TDbupgradeApplication app;
        app.Run = &run;
        app.Code = "TST";
        app.Name = "Produit";
        Probe maj(app);
        maj.CreateScriptFile("insert.sql");
        std::vector<QVariantList> rows;
        rows.reserve(size_t(kRows));
        // Built before the clock starts, so that our time is that of the statement helper alone.
        for (int i = 0; i < kRows; ++i)
            rows.push_back(rowOf(i));
        data.ADOCnx.beginTrans();
        QElapsedTimer t;
        t.start();
        // The link's counter runs on; the trips of this load are the difference between two
        // readings.
        const quint64 trips = kalmora::bench::linkRoundTrips();
        bool ok = true;
        if (together) {
            ok = maj.ExecuteRows(kInsert, rows);
        } else {
            // Stops at the first failure, which the printed line then shows as FAILED.
            for (const QVariantList& r : rows)
                if (!(ok = maj.Execute(kInsert, r)))
                    break;
        }
        // Time and trips are read before the rollback, which counts in neither.
        const double ours = t.elapsed() / 1000.0;
        const quint64 oursTrips = kalmora::bench::linkRoundTrips() - trips;
        // The rollback empties the table again: COPY sends the same primary keys and would
        // otherwise be refused as duplicates.
        data.ADOCnx.rollbackTrans();
        data.ADOCnx.beginTrans();
        const double copy = copyRows(data.ADOCnx);
        data.ADOCnx.rollbackTrans();
        maj.CloseScriptFile();
        state.counters["ours_s"] = ours;
        state.counters["copy_s"] = copy;
        // elapsed() counts whole milliseconds, so a very short COPY can read as zero and must not
        // be divided by. Ours at 3.00 s against 0.50 s gives a ratio of 6.
        state.counters["ratio_to_copy"] = copy > 0 ? ours / copy : 0;
        std::fprintf(stderr, "%d rows by %s %s: %s, %.2f s; COPY %.2f s; ratio %.1f\n", kRows,
                     together ? "ExecuteRows" : "Execute row after row",
                     qPrintable(kalmora::bench::linkLabel()), ok ? "ok" : "FAILED", ours, copy,
                     copy > 0 ? ours / copy : 0.0);
        if (link) {
            state.counters["round_trips"] = double(oursTrips);
            std::fprintf(stderr, "  round trips: %llu\n",
                         static_cast<unsigned long long>(oursTrips));
        }
        data.ADOCnx.close();
    }
}

void BM_ExecuteRowByRowAgainstCopy(benchmark::State& state) {
    insertAgainstCopy(state, false);
}
void BM_ExecuteRowsAgainstCopy(benchmark::State& state) {
    insertAgainstCopy(state, true);
}
// Argument: 0 on loopback, 1 over the link.
BENCHMARK(BM_ExecuteRowByRowAgainstCopy)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ExecuteRowsAgainstCopy)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
