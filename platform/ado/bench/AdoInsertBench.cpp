// 100,000 rows of a cemetery-like table through the statement path (one prepared INSERT with
// bound values, one transaction; run by run, then as one batch) against the engine's own bulk
// path (sqlite3 .import, psql \copy, and COPY on the same connection in this process), on SQLite
// and, when KALMORA_PG_* are set, on PostgreSQL. Counters: rows per second; the batch against
// COPY gives ours, COPY and their ratio in seconds.

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>

namespace {

// KALMORA_BENCH_ROWS gives a smaller run for profiling.
const int kRows = [] {
    // An unset variable or one that is not a number reads as 0, so both give the 100000 default,
    // as a negative number does.
    const int n = qEnvironmentVariableIntValue("KALMORA_BENCH_ROWS");
    return n > 0 ? n : 100000;
}();

// Shared by each CREATE TABLE here. Its order is also that of Row, of the CSV fields and of the
// ten placeholders in insertRows: the INSERT names no columns and the CSV has no header, so a
// column added or moved here has to change in all of them.
const char* kColumns = "ID_DEF INTEGER, NUM_EMPL INTEGER, NOM VARCHAR(60), PRENOM VARCHAR(60), "
                       "NOM_JF VARCHAR(60), DATE_NAISS DATE, DATE_DECES DATE, DUREE INTEGER, "
                       "COMMUNE VARCHAR(60), ANNEE INTEGER";

struct Row {
    int id, empl;
    QString nom, prenom, nomJf;
    QDate naiss, deces;
    int duree;
    QString commune;
    int annee;
};

// Depends on i alone, so every path loads the same data. Row 7: empl 7, nom "Dupré7" (7 % 6 = 1),
// a null nomJf (7 is not a multiple of 3), born 1900-01-08, dead 1970-01-08, duree (3 + 1) * 15 =
// 60, commune "Nîmes", annee 1977.
Row row(int i) {
    static const QStringList noms = {"Lefèvre", "Dupré", "Bénard", "Gaël", "Œillet", "Müller"};
    static const QStringList communes = {"Saint-Étienne", "Besançon", "Orléans", "Nîmes"};
    const QDate naiss = QDate(1900, 1, 1).addDays(i % 30000);
    return {i,
            i % 5000,
            noms[i % noms.size()] + QString::number(i),
            QStringLiteral("Hélène"),
            i % 3 ? QString() : QStringLiteral("Çelik"),
            naiss,
            naiss.addYears(70),
            (i % 4 + 1) * 15,
            communes[i % communes.size()],
            1970 + i % 50};
}

// The file lives in dir and goes with it, so dir must outlive every use of the path.
QString csvPath(const QTemporaryDir& dir, bool isoDates) {
    const QString path = dir.path() + "/rows.csv";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    // With isoDates a date carries a midnight time, as in "1900-01-08 00:00:00". SQLite has no
    // date type and keeps that text as it stands.
    const QString fmt =
        isoDates ? QStringLiteral("yyyy-MM-dd 00:00:00") : QStringLiteral("yyyy-MM-dd");
    for (int i = 0; i < kRows; ++i) {
        const Row r = row(i);
        // Written without quoting, which holds because no generated value has a comma, a quote or
        // a line break. A null nomJf becomes an empty field, which COPY in CSV format reads as
        // NULL, like the setNull() of insertRows.
        out << r.id << ',' << r.empl << ',' << r.nom << ',' << r.prenom << ',' << r.nomJf << ','
            << r.naiss.toString(fmt) << ',' << r.deces.toString(fmt) << ',' << r.duree << ','
            << r.commune << ',' << r.annee << '\n';
    }
    // On return the stream is destroyed before the file, as it was declared after it: it flushes
    // first, then the file closes, so the caller finds the CSV complete.
    return path;
}

// The table must already exist with the columns of kColumns. The text is set once and only the
// values change from row to row.
void insertRows(ado::Connection& cnx, const QString& table, bool batch = false) {
    ado::Query q(cnx);
    q.setSql("INSERT INTO " + table +
             " VALUES (:pId, :pEmpl, :pNom, :pPrenom, :pJf, :pNaiss, "
             ":pDeces, :pDuree, :pCommune, :pAnnee)");
    ado::Parameters& p = q.parameters();
    // One transaction around all the rows; otherwise SQLite would commit each INSERT by itself and
    // the commits would dominate the time.
    cnx.beginTrans();
    for (int i = 0; i < kRows; ++i) {
        const Row r = row(i);
        p.at(0).setValue(r.id);
        p.at(1).setValue(r.empl);
        p.at(2).setValue(r.nom);
        p.at(3).setValue(r.prenom);
        // The same parameters serve every row, so the NULL is set explicitly to replace the name
        // left by an earlier row.
        if (r.nomJf.isEmpty())
            p.at(4).setNull();
        else
            p.at(4).setValue(r.nomJf);
        p.at(5).setValue(r.naiss);
        p.at(6).setValue(r.deces);
        p.at(7).setValue(r.duree);
        p.at(8).setValue(r.commune);
        p.at(9).setValue(r.annee);
        if (batch)
            q.addBatch();
        else
            q.execSql();
    }
    // Has to come before the commit, so that the queued rows belong to the transaction.
    if (batch)
        q.execBatch();
    cnx.commitTrans();
}

// True only when the program ends within five minutes with exit code 0; one that cannot start
// gives false. No shell is involved, so SQL or a path with spaces stays one argument.
bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

// Each iteration starts from a new database, and creating and opening it is part of the measured
// time. The connection is declared after the directory, so it is destroyed before the directory is
// removed.
void BM_SqliteStatement(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ado::Connection::createSqliteDatabase(dir.path() + "/b.db");
        ado::Connection cnx("Provider=SQLite;Data Source=" + dir.path() + "/b.db");
        cnx.open();
        cnx.execute(QStringLiteral("CREATE TABLE DEFUNT (%1)").arg(kColumns));
        insertRows(cnx, "DEFUNT");
    }
    // The rate divides kRows by the elapsed time, which is right for the single iteration
    // registered below.
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsRate);
}

void BM_SqliteBatch(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ado::Connection::createSqliteDatabase(dir.path() + "/b.db");
        ado::Connection cnx("Provider=SQLite;Data Source=" + dir.path() + "/b.db");
        cnx.open();
        cnx.execute(QStringLiteral("CREATE TABLE DEFUNT (%1)").arg(kColumns));
        insertRows(cnx, "DEFUNT", true);
    }
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsRate);
}

void BM_SqliteImport(benchmark::State& state) {
    QTemporaryDir dir;
    // Written outside the loop, so that producing the CSV is not measured.
    const QString csv = csvPath(dir, true);
    for (auto _ : state) {
        const QString db = dir.path() + "/i.db";
        // The path is the same at each iteration, and CREATE TABLE would fail on a database that
        // already has the table.
        QFile::remove(db);
        if (!run("sqlite3", {db, QStringLiteral("CREATE TABLE DEFUNT (%1)").arg(kColumns),
                             ".import --csv " + csv + " DEFUNT"}))
            state.SkipWithError("sqlite3 .import failed");
    }
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsRate);
}

QString pgConnection() {
    return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(qEnvironmentVariable("KALMORA_PG_HOST"), qEnvironmentVariable("KALMORA_PG_DATABASE"),
             qEnvironmentVariable("KALMORA_PG_PORT"));
}

void BM_PostgresStatement(benchmark::State& state) {
    if (qEnvironmentVariable("KALMORA_PG_HOST").isEmpty()) {
        state.SkipWithError("KALMORA_PG_* not set");
        return;
    }
    for (auto _ : state) {
        ado::Connection cnx(pgConnection());
        cnx.open(qEnvironmentVariable("KALMORA_PG_USER"),
                 qEnvironmentVariable("KALMORA_PG_PASSWORD"));
        // A table left by an interrupted run would make the CREATE fail.
        cnx.execute("DROP TABLE IF EXISTS bench_defunt_stmt");
        cnx.execute(QStringLiteral("CREATE TABLE bench_defunt_stmt (%1)").arg(kColumns));
        insertRows(cnx, "bench_defunt_stmt");
        cnx.execute("DROP TABLE bench_defunt_stmt");
    }
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsRate);
}

// COPY through the connection's own session: the rows as CSV, sent in large pieces.
double copyRows(ado::Connection& cnx, const QString& table, const QByteArray& csv) {
    // The variant holds a PGconn*, and constData() gives the address of that pointer, hence the
    // double indirection. The session still belongs to the driver and must not be finished here.
    const QVariant handle = cnx.database().driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexec(conn, ("COPY " + table + " FROM STDIN WITH (FORMAT csv)").toUtf8());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!started)
        return -1;
    // Pieces of 1048576 bytes, the last one shorter: 2500000 bytes go as 1048576, 1048576 and
    // 402848. A cut may fall inside a row, since the server reads the pieces as one stream.
    for (qsizetype at = 0; at < csv.size(); at += 1 << 20)
        PQputCopyData(conn, csv.constData() + at, int(qMin<qsizetype>(1 << 20, csv.size() - at)));
    // A null message ends the copy normally; a text there would make the server fail it.
    PQputCopyEnd(conn, nullptr);
    bool ok = true;
    // Errors in the data show up only here. The results must be read until null, or the session
    // could not take the DROP TABLE that follows.
    while ((r = PQgetResult(conn))) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    return ok ? t.nsecsElapsed() / 1e9 : -1;
}

void BM_PostgresBatchAgainstCopy(benchmark::State& state) {
    if (qEnvironmentVariable("KALMORA_PG_HOST").isEmpty()) {
        state.SkipWithError("KALMORA_PG_* not set");
        return;
    }
    QTemporaryDir dir;
    QFile f(csvPath(dir, false));
    f.open(QIODevice::ReadOnly);
    // Held in memory, so that the COPY time includes no file reading.
    const QByteArray csv = f.readAll();
    double ours = 0, copy = 0;
    for (auto _ : state) {
        ado::Connection cnx(pgConnection());
        cnx.open(qEnvironmentVariable("KALMORA_PG_USER"),
                 qEnvironmentVariable("KALMORA_PG_PASSWORD"));
        cnx.execute("DROP TABLE IF EXISTS bench_defunt_batch");
        cnx.execute(QStringLiteral("CREATE TABLE bench_defunt_batch (%1)").arg(kColumns));
        cnx.execute("DROP TABLE IF EXISTS bench_defunt_copy2");
        cnx.execute(QStringLiteral("CREATE TABLE bench_defunt_copy2 (%1)").arg(kColumns));
        QElapsedTimer t;
        t.start();
        insertRows(cnx, "bench_defunt_batch", true);
        // insertRows has committed by now, so the commit counts in this time, as it does for a
        // COPY that runs outside any explicit transaction.
        ours = t.nsecsElapsed() / 1e9;
        copy = copyRows(cnx, "bench_defunt_copy2", csv);
        if (copy < 0)
            state.SkipWithError("COPY failed");
        cnx.execute("DROP TABLE bench_defunt_batch");
        cnx.execute("DROP TABLE bench_defunt_copy2");
    }
    state.counters["ours_s"] = ours;
    state.counters["copy_s"] = copy;
    // 1.2 s against 0.8 s gives 1.5: above 1, the batch is the slower. A failed COPY (-1) gives 0.
    state.counters["ratio"] = copy > 0 ? ours / copy : 0;
    std::printf("statement batch %.3f s, COPY %.3f s, ratio %.2f\n", ours, copy,
                copy > 0 ? ours / copy : 0.0);
}

void BM_PostgresCopy(benchmark::State& state) {
    if (qEnvironmentVariable("KALMORA_PG_HOST").isEmpty()) {
        state.SkipWithError("KALMORA_PG_* not set");
        return;
    }
    QTemporaryDir dir;
    const QString csv = csvPath(dir, false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps psql from waiting for a password. The variable is added to a copy of the system
    // environment because the one given to the process replaces the whole of it.
    env.insert("PGPASSWORD", qEnvironmentVariable("KALMORA_PG_PASSWORD"));
    // ON_ERROR_STOP makes psql stop at the first failing command with a non-zero exit code, which
    // run() turns into false; -X keeps a user's psqlrc out of the measure.
    const QStringList base = {"-X", "-q",
                              "-v", "ON_ERROR_STOP=1",
                              "-h", qEnvironmentVariable("KALMORA_PG_HOST"),
                              "-p", qEnvironmentVariable("KALMORA_PG_PORT"),
                              "-U", qEnvironmentVariable("KALMORA_PG_USER"),
                              "-d", qEnvironmentVariable("KALMORA_PG_DATABASE")};
    for (auto _ : state) {
        // Each command has its own -c because psql does not accept a backslash command mixed with
        // SQL in one. \copy reads the file on the client side, so the server needs no access to
        // it.
        if (!run("psql",
                 base +
                     QStringList{
                         "-c", "DROP TABLE IF EXISTS bench_defunt_copy", "-c",
                         QStringLiteral("CREATE TABLE bench_defunt_copy (%1)").arg(kColumns), "-c",
                         "\\copy bench_defunt_copy FROM '" + csv + "' WITH (FORMAT csv)", "-c",
                         "DROP TABLE bench_defunt_copy"},
                 env))
            state.SkipWithError("psql \\copy failed");
    }
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsRate);
}

} // namespace

// Real time is used because much of the work may happen in a server or a child process, whose CPU
// time is not counted in this one.
BENCHMARK(BM_SqliteStatement)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBatch)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteImport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresStatement)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresBatchAgainstCopy)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresCopy)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
