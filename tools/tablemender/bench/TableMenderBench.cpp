// A TYPE change on a 200,000-row table with three indexes and two foreign keys, through the
// attribute command and as the same rebuild typed as plain statements.
#include "AdoConnection.h"
#include "BenchSupport.h"
#include "Dialogs.h"
#include "UMenderBase.h"
#include "URebuild.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace tablemender;

namespace {

// Builds the database afresh and returns its path. The directory is shared by the iterations of a
// benchmark, so the file of the previous one is removed first, or CREATE TABLE would meet tables
// that exist.
QString makeSite(const QTemporaryDir& dir) {
    const QString db = dir.filePath("big.db");
    QFile::remove(db);
    ado::Connection::createSqliteDatabase(db);
    auto c = OpenDatabase(db);
    // The keys 1+i%100 run from 1 to 100 (i=100 gives 1, i=99 gives 100), so each row of T refers
    // to rows that A and B hold.
    for (const char* s :
         {"CREATE TABLE A (ID INTEGER PRIMARY KEY)", "CREATE TABLE B (ID INTEGER PRIMARY KEY)",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100) "
          "INSERT INTO A SELECT i FROM n",
          "INSERT INTO B SELECT ID FROM A",
          "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOM TEXT, CODE TEXT, DT TEXT, "
          "A_ID INTEGER REFERENCES A(ID), B_ID INTEGER REFERENCES B(ID))",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200000) "
          "INSERT INTO T SELECT i, 'NOM'||i, printf('%06d',i), '2020-01-01', 1+i%100, 1+i%100 "
          "FROM n",
          "CREATE INDEX I1 ON T(NOM)", "CREATE INDEX I2 ON T(CODE)",
          "CREATE INDEX I3 ON T(A_ID,B_ID)"})
        c->execute(QString::fromUtf8(s));
    return db;
}

// Registers the database as the source BIG, which the attribute command needs to find its file.
// The system path points at a name never created here, which keeps the machine's own sources out
// of the measurement.
void writeSource(const QTemporaryDir& dir, const QString& db) {
    QFile f(dir.filePath("odbc.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream(&f) << "[BIG]\nDatabase=" << db << "\n";
    qputenv("ODBCINI", dir.filePath("odbc.ini").toUtf8());
    qputenv("ODBCSYSINI", dir.filePath("none").toUtf8());
}

void BM_AttributeCommand(benchmark::State& state) {
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = makeSite(dir);
        writeSource(dir, db);
        state.ResumeTiming();
        RebuildTable(ReadAttributeCommand("ATTRIBUT;Big+;T;Nom+;;TYPE+TXT+40+"), {});
    }
    // A refused rebuild would return early and look fast; a box text caught by the responder
    // therefore marks the run as an error.
    if (!answers.texts().isEmpty())
        state.SkipWithError(answers.texts().join(u'\n').toStdString().c_str());
}

void BM_PlainStatements(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = makeSite(dir);
        state.ResumeTiming();
        auto c = OpenDatabase(db);
        for (const char* s :
             {"PRAGMA foreign_keys=OFF", "BEGIN", "PRAGMA legacy_alter_table=ON",
              "CREATE TABLE W (ID INTEGER PRIMARY KEY, NOM VARCHAR(40), CODE TEXT, DT TEXT, "
              "A_ID INTEGER REFERENCES A(ID), B_ID INTEGER REFERENCES B(ID))",
              "INSERT INTO W SELECT * FROM T", "DROP TABLE T", "ALTER TABLE W RENAME TO T",
              "CREATE INDEX I1 ON T(NOM)", "CREATE INDEX I2 ON T(CODE)",
              "CREATE INDEX I3 ON T(A_ID,B_ID)", "COMMIT"})
            c->execute(QString::fromUtf8(s));
    }
}

// The iteration count is fixed because each iteration also fills 200,000 rows outside the timing.
BENCHMARK(BM_AttributeCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    // Qt reads the platform when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
