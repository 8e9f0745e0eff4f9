// Applying the merger resource and the full postal-code list to an empty INSEE-layout database
// (departments only), in one transaction, against loading the same rows with the engines' bulk
// tools (sqlite3 .import, psql \copy) in the same run. SQLite always; PostgreSQL when a server
// is configured for the tests. Rows per second count merger lines plus postal-code lines.
#include "AdoConnection.h"
#include "KalmoraTestSupport.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UMajCommunes.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace dbupgrade;

namespace {
class Probe : public TMaj {
public:
    using TMaj::TMaj;
    quint8 RunUpdate() override { return 0; }
};

const char* kSchema[] = {
    "CREATE TABLE INS_DEPARTEMENT (CD_DEP INTEGER, CODE_DEP VARCHAR(3), ACTUAL_DEP INTEGER)",
    "CREATE TABLE INS_COMMUNE (CD_CO INTEGER, COM_CO INTEGER, CD_DEP INTEGER, ACTUAL_CO INTEGER, "
    "NCC_CO VARCHAR(80), NCCENR_CO VARCHAR(80), ART_CO VARCHAR(10), CHA_CO VARCHAR(10), TNCC_CO "
    "INTEGER, DT_DEBUT_CO VARCHAR(8), DT_FIN_CO VARCHAR(8), POLE_CO VARCHAR(5), ID_POLE_CO "
    "INTEGER, CHEFLIEU_CO INTEGER, CDC_CO INTEGER, RANG_CO INTEGER)",
    "CREATE TABLE COMMUNE_PTT (COM_PTT INTEGER, CD_DEP INTEGER, CODE_PTT VARCHAR(5))"};

// value() throws when the resource is absent, rather than letting an empty load be timed.
QStringList lines(const char* name) {
    return MajServices().LoadResource(QLatin1String(name), QStringLiteral("RCDATA")).value();
}

// Departments get the keys 1, 2, 3 and so on in the order of the resource; blank lines use up no
// key. The code is the text before the first tab.
void prepare(ado::Connection& c) {
    for (const char* s : kSchema)
        c.execute(QLatin1String(s));
    int key = 0;
    for (const QString& d : lines("departements"))
        if (!d.isEmpty())
            c.execute(QString("INSERT INTO INS_DEPARTEMENT VALUES (%1, '%2', 1)")
                          .arg(++key)
                          .arg(d.section('\t', 0, 0)));
}

// The same rows as files for the bulk tools: the merger lines' twenty values, the triples.
int writeBulkFiles(const QString& dir) {
    int rows = 0;
    // Both files close when the function returns, so their buffers are on disk before a bulk tool
    // opens them.
    QFile merger(dir + "/merger.tsv"), postal(dir + "/postal.tsv");
    merger.open(QIODevice::WriteOnly);
    postal.open(QIODevice::WriteOnly);
    for (const QString& l : lines("ResCommNouvActuelles")) {
        const QStringList items = ParseResourceLine(l);
        // Lines that give no items are neither written nor counted, which keeps the row count
        // equal to the lines in the files.
        if (items.isEmpty())
            continue;
        // Keeps what follows the first '=' of each item: "A=b" gives "b", "A=b=c" gives "b=c", and
        // an item without '=' gives an empty field, so the number of columns holds.
        QStringList values;
        for (const QString& i : items)
            values << i.section('=', 1);
        merger.write(values.join('\t').toUtf8() + "\n");
        ++rows;
    }
    for (const QString& l : lines("CP_2016_VILLES")) {
        // Cut by position: a line such as x'01400'y'01%'z=93 gives 01400, then 01 (the last
        // character of the second quoted text is removed), then 93. chopped(1) requires that text
        // to hold at least one character.
        const QString code = l.section('\'', 1, 1), dep = l.section('\'', 3, 3).chopped(1);
        postal.write((code + '\t' + dep + '\t' + l.section('=', -1) + "\n").toUtf8());
        ++rows;
    }
    return rows;
}

// Shared by both engines: the caller opens and prepares the database and passes its own bulk load
// as a function. The two loads alternate within each iteration, so both are timed under the same
// conditions.
void run(benchmark::State& state, TData& data, ado::TTypeBase kind,
         const std::function<void()>& bulk, int rows) {
    ado::Connection& c = data.ADOCnx;
    cConnexion cnx(data, *data.AdoCnxV41);
    // The updater's log list and the default run are set as pointers to locals of this function;
    // both are put back to null at the end, before those locals die.
    TMajRowList log;
    TMaj::SetLogList(&log);
    cnx.AdoptConnection({"bench", ""}, kind == ado::tbPostGre ? "public" : "", kind);
    TRunConnexion runConnexion(&data, &cnx);
    SetDefaultFonctionsRun(&runConnexion);
    TDbupgradeApplication app;
    app.Run = &runConnexion;
    app.Code = "REF";
    Probe maj(app);
    double ours = 0, tool = 0;
    for (auto _ : state) {
        // Emptying the tables is kept out of the framework's timing and is done before our own
        // clock starts.
        state.PauseTiming();
        c.execute("DELETE FROM INS_COMMUNE");
        c.execute("DELETE FROM COMMUNE_PTT");
        // The counters are cleared along with the rows, so that keys counted in the previous
        // iteration do not carry over to empty tables.
        MajServices().Fonctions->KeyCounters.clear();
        cnx.RefreshTables();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        c.beginTrans();
        const quint8 r = TMaj::CombineResults(UpdateNewCommunes(maj, "ResCommNouvActuelles"),
                                              UpdatePostalCodes(maj));
        // The commit is inside the measured time, so the cost of writing to disk counts.
        c.commitTrans();
        ours += t.elapsed() / 1000.0;
        if (r == 2)
            state.SkipWithError("échec du chargement");
        state.PauseTiming();
        // The tool's run is timed by this clock alone, the framework's being paused.
        t.restart();
        bulk();
        tool += t.elapsed() / 1000.0;
        state.ResumeTiming();
    }
    state.counters["s"] = ours / double(state.iterations());
    // The total time is spread over the iterations: 40,000 rows loaded twice in 4 s make 20,000
    // lines a second.
    state.counters["lignes/s"] = rows * double(state.iterations()) / ours;
    state.counters["outil_s"] = tool / double(state.iterations());
    // Above 1 when our load is the slower one.
    state.counters["rapport"] = ours / tool;
    TMaj::SetLogList(nullptr);
    SetDefaultFonctionsRun(nullptr);
}
} // namespace

static void BM_ReferenceDataSqlite(benchmark::State& state) {
    QTemporaryDir dir;
    TData data;
    const QString path = dir.path() + "/ref.db";
    ado::Connection::createSqliteDatabase(path);
    data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
    data.ADOCnx.open();
    prepare(data.ADOCnx);
    const int rows = writeBulkFiles(dir.path());
    const QString bulkDb = dir.path() + "/bulk.db";
    run(
        state, data, ado::tbSQLite,
        [&] {
            // .import adds to a table that already exists, so the previous iteration's file is
            // removed first. execute() waits for the tool to end, and its start-up is part of the
            // time.
            QFile::remove(bulkDb);
            QProcess::execute("sqlite3", {bulkDb, "-cmd", ".mode tabs",
                                          ".import " + dir.path() + "/merger.tsv M",
                                          ".import " + dir.path() + "/postal.tsv P"});
        },
        rows);
    data.ADOCnx.close();
}
BENCHMARK(BM_ReferenceDataSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_ReferenceDataPostgres(benchmark::State& state) {
    const auto server = kalmora::test::postgresSettings();
    if (!server) {
        state.SkipWithError("pas de serveur PostgreSQL");
        return;
    }
    QTemporaryDir dir;
    TData data;
    const auto db = kalmora::test::createPostgresDatabase(*server);
    data.ADOCnx.setConnectionString(
        QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
            .arg(db.host, db.database)
            .arg(db.port));
    data.ADOCnx.open(db.user, db.password);
    prepare(data.ADOCnx);
    // One text column, c0 to c19, for each of a merger line's twenty values: COPY refuses a line
    // whose number of fields differs from that of the columns.
    QStringList columns;
    for (int i = 0; i < 20; ++i)
        columns << QString("c%1 TEXT").arg(i);
    data.ADOCnx.execute("CREATE TABLE M (" + columns.join(", ") + ")");
    data.ADOCnx.execute("CREATE TABLE P (c TEXT, d TEXT, n INTEGER)");
    const int rows = writeBulkFiles(dir.path());
    // psql takes the password from PGPASSWORD and so does not stop to ask for it; the rest of the
    // environment is passed on unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", db.password);
    run(
        state, data, ado::tbPostGre,
        [&] {
            QProcess p;
            p.setProcessEnvironment(env);
            // The -c commands run in order: the TRUNCATE clears the previous iteration's rows,
            // then each file is copied. A \copy must stand alone in its -c.
            p.start("psql", {"-h", db.host, "-p", QString::number(db.port), "-U", db.user, "-d",
                             db.database, "-q", "-c", "TRUNCATE M, P", "-c",
                             "\\copy M FROM '" + dir.path() + "/merger.tsv'", "-c",
                             "\\copy P FROM '" + dir.path() + "/postal.tsv'"});
            // Waits without a time limit; otherwise the clock would stop while psql was still
            // loading.
            p.waitForFinished(-1);
        },
        rows);
    data.ADOCnx.close();
}
BENCHMARK(BM_ReferenceDataPostgres)->Unit(benchmark::kMillisecond)->Iterations(2);
