// The SQLite table rebuild on a table of 200,000 rows and 40 columns with three indexes: one
// column type change per iteration; reports the peak resident memory of the process.
#include "AdoConnection.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URunConnexion.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace dbupgrade;

namespace {
class Probe : public TMaj {
public:
    using TMaj::TMaj;
    quint8 RunUpdate() override { return 0; }
};

// Even columns are integers, odd ones text. The recursive query counts x from 1 to 200,000 inside
// SQLite, so one statement fills the table: for x = 5, C0 is 5, C1 is 'texte 1 5' and C2 is 7.
void fill(ado::Connection& c) {
    QStringList cols;
    for (int i = 0; i < 40; ++i)
        cols << QString("C%1 %2").arg(i).arg(i % 2 ? "VARCHAR(30)" : "INTEGER");
    c.execute("CREATE TABLE BIG (" + cols.join(", ") + ")");
    QStringList values;
    for (int i = 0; i < 40; ++i)
        values << (i % 2 ? QString("'texte %1 ' || x").arg(i) : QString("x + %1").arg(i));
    c.execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
              "INSERT INTO BIG SELECT " +
              values.join(", ") + " FROM n");
    // Made after the rows are in, so that the fill does not maintain them. C1, the column the
    // benchmark changes, is among the indexed ones.
    c.execute("CREATE INDEX IDX_BIG_0 ON BIG (C0)");
    c.execute("CREATE INDEX IDX_BIG_1 ON BIG (C1)");
    c.execute("CREATE INDEX IDX_BIG_2 ON BIG (C2, C4)");
}
} // namespace

static void BM_SqliteTableRebuild(benchmark::State& state) {
    QTemporaryDir dir;
    TData data;
    cConnexion cnx(data, *data.AdoCnxV41);
    const QString path = dir.path() + "/big.db";
    ado::Connection::createSqliteDatabase(path);
    data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
    data.ADOCnx.open();
    fill(data.ADOCnx);
    cnx.AdoptConnection({"agent", ""}, "", ado::tbSQLite);
    TRunConnexion run(&data, &cnx);
    TDbupgradeApplication app;
    app.Run = &run;
    app.Code = "B";
    app.DbVersion = "01";
    Probe maj(app);
    int width = 40;
    for (auto _ : state) {
        // C1 starts as VARCHAR(30) and becomes 41, 42, then 43 wide: the type asked for differs on
        // each pass, so there is a change to make.
        width += 1;
        if (maj.ModifyColumnType("BIG", "C1", QString("VARCHAR(%1)").arg(width)) != 0)
            state.SkipWithError("rebuild failed");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division. It is the high-water mark of the whole
    // process, the fill included.
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    data.ADOCnx.close();
}
BENCHMARK(BM_SqliteTableRebuild)->Unit(benchmark::kSecond)->Iterations(3);
