// Building SELECT statements over a large dictionary, and loading that dictionary against a
// live catalogue compared with the raw schema reads it needs.
#include "USqlBuilder.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "Cp1252.h"
#include "KalmoraTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace querydesk;

namespace {

// Twelve informations a table: 600 / 50 = 12, the same twelve C columns that fillCatalogue and
// LiveDb spell out as a literal 12. Change one of these numbers and the others must follow, or the
// dictionary names columns the catalogue lacks.
constexpr int kTables = 50, kRelations = 80, kInformations = 600;

// Pads to two digits, so 7 gives T07; the restriction on T00 in bigDictionary relies on that form.
QString tableName(int i) {
    return QString("T%1").arg(i, 2, 10, QChar('0'));
}

// 50 tables, a spanning chain plus extra relations that close cycles, 12 columns per table.
QByteArray bigDictionary() {
    const QString s = QString(QChar(0xA7));
    QString t = "[Tables]\n";
    for (int i = 0; i < kTables; ++i)
        t += QString("%1=%2\n").arg(i).arg(tableName(i));
    t += "[Relations]\n";
    for (int i = 0; i < kRelations; ++i) {
        // The first 49 relations chain each table to the next, so all 50 are connected; the other
        // 31 close cycles. Relation 49, for example, takes 343 % 50 = 43 and 642 % 50 = 42 and
        // writes T43.ID=T42.REF1. The two formulas never give the same table: they differ by 6 * i
        // + 5, which is odd and so no multiple of 50.
        const int a = i < kTables - 1 ? i : (i * 7) % kTables;
        const int b = i < kTables - 1 ? i + 1 : (i * 13 + 5) % kTables;
        t += QString("%1=%2.ID=%3.REF%4\n").arg(i).arg(tableName(a), tableName(b)).arg(i % 3);
    }
    t += "[Restrictions]\n1=T00.ID > 0\n";
    t += "[Informations]\n";
    for (int i = 0; i < kInformations; ++i) {
        // Informations go round the tables first, then move on a column: I107 falls on table 7,
        // column 2, and reads "I107=Libellé 107§T07.C2§Titre 107§T§0". Odd columns are marked N
        // and even ones T, in step with the types in fillCatalogue and LiveDb.
        const int table = i % kTables, column = i / kTables;
        t += QString("I%1=Libellé %1").arg(i) + s + tableName(table) + QString(".C%1").arg(column) + s +
             QString("Titre %1").arg(i) + s + (column % 2 ? "N" : "T") + s + "0\n";
    }
    return rtl::toCp1252(t);
}

// Fills the catalogue by hand, without a database: ID, REF0 to REF2, then C0 to C11, sixteen
// columns a table. They must cover every column that bigDictionary names.
void fillCatalogue(TTableList& c) {
    for (int i = 0; i < kTables; ++i) {
        TTableInfo& t = c.AddTable(tableName(i));
        for (const QString& name : {QString("ID"), QString("REF0"), QString("REF1"), QString("REF2")}) {
            TChampInfo col;
            col.Table = t.Name, col.Name = name, col.DataType = 3;
            // Called once the name and type are set, since the column is all it is given to work
            // from.
            ClassifyColumn(col);
            t.Columns.push_back(col);
        }
        for (int k = 0; k < 12; ++k) {
            TChampInfo col;
            col.Table = t.Name, col.Name = QString("C%1").arg(k), col.DataType = k % 2 ? 3 : 202;
            col.Size = 40;
            ClassifyColumn(col);
            t.Columns.push_back(col);
        }
        // This catalogue was built without a connection, so its columns are declared read here.
        t.ColumnsLoaded = true;
    }
}

// The catalogue, dictionary and query are made once, before the loop, so that only the building of
// the statement is timed.
void BM_BuildSelectSql(benchmark::State& state) {
    TTableList catalogue(ado::tbSQLServer);
    fillCatalogue(catalogue);
    TParamStruct param(catalogue);
    param.LoadFromText(bigDictionary());
    TReqStruct q(param, ado::tbSQLServer);
    // 12 fields over 9 tables spread along the chain, with conditions on three of them.
    const int tables[] = {0, 3, 7, 12, 18, 25, 31, 38, 44};
    for (int i = 0; i < 12; ++i) {
        // The first nine fields take column 0 of the nine tables; the last three return to T00,
        // T03 and T07 for column 1. With i = 10 that is table 3, column 1, hence information I53.
        const int table = tables[i % 9], column = i / 9;
        auto& f = q.AddField(param.FindInformation(QString("I%1").arg(column * kTables + table)));
        if (i < 3) {
            // The condition and the sort order keep the field's address, so later calls to
            // AddField must not move earlier fields. The three fields concerned are C0 columns,
            // which hold text, as "commence par" expects.
            auto& b = q.AddCondition(&f);
            b.Lists.push_back(std::make_unique<TListCond>());
            auto c = std::make_unique<TSimpleCond>(q);
            c->Field = &f;
            c->Operator = "commence par";
            c->Value1 = "AB";
            c->Connector = 1;
            b.Lists.back()->Conditions.push_back(std::move(c));
        }
        if (i == 0) {
            f.Sort = "Croissant";
            q.SortOrder.push_back(&f);
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSelectSql(q, {}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildSelectSql);

// The 50 tables on SQLite, or on the PostgreSQL server of the tests (scripts/lib/servers.sh).
struct LiveDb {
    // When PostgreSQL is asked for and no server is configured, the constructor returns early and
    // Ready stays false; callers must test it before using the connection.
    explicit LiveDb(bool postgres = false) {
        TTypeBase kind = ado::tbSQLite;
        if (postgres) {
            const auto server = kalmora::test::postgresSettings();
            if (!server)
                return;
            const auto db = kalmora::test::createPostgresDatabase(*server, "qdb");
            cnx.setConnectionString(QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                                        .arg(db.host, db.database)
                                        .arg(db.port));
            cnx.open(db.user, db.password);
            kind = ado::tbPostGre;
        } else {
            ado::Connection::createSqliteDatabase(dir.filePath("big.db"));
            cnx.setConnectionString("Provider=SQLite;Data Source=" + dir.filePath("big.db"));
            cnx.open();
        }
        for (int i = 0; i < kTables; ++i) {
            // The same sixteen columns as fillCatalogue, with INTEGER for the odd C columns, so
            // one dictionary text fits both.
            QString sql = "CREATE TABLE " + tableName(i) + " (ID INTEGER, REF0 INTEGER, REF1 INTEGER, REF2 INTEGER";
            for (int k = 0; k < 12; ++k)
                sql += QString(", C%1 %2").arg(k).arg(k % 2 ? "INTEGER" : "VARCHAR(40)");
            cnx.execute(sql + ")");
        }
        cnx.execute("CREATE TABLE RQ_FIC (ID_ENT INTEGER)");
        cnx.execute("CREATE TABLE RQ_ETA (ID_ETAT INTEGER)");
        Kind = kind;
        Ready = true;
    }
    // Declared before the connection, so it is destroyed after it: the SQLite file is closed
    // before its directory is removed.
    QTemporaryDir dir;
    ado::Connection cnx;
    TTypeBase Kind = ado::tbSQLite;
    bool Ready = false;
};

void loadDictionary(benchmark::State& state, bool postgres) {
    LiveDb db(postgres);
    if (!db.Ready) {
        state.SkipWithError("PostgreSQL server not started (scripts/lib/servers.sh)");
        return;
    }
    const QByteArray text = bigDictionary();
    for (auto _ : state) {
        // A new catalogue each pass, so that no pass profits from the columns an earlier one has
        // read. The database itself is created outside the timed loop.
        TTableList catalogue(db.Kind, &db.cnx);
        catalogue.LoadTables();
        TParamStruct param(catalogue);
        param.LoadFromText(text);
        benchmark::DoNotOptimize(param.Informations.size());
    }
}

// The schema reads alone: the table list and each table's columns once.
void rawSchemaReads(benchmark::State& state, bool postgres) {
    LiveDb db(postgres);
    if (!db.Ready) {
        state.SkipWithError("PostgreSQL server not started (scripts/lib/servers.sh)");
        return;
    }
    // Each pass opens 51 schema queries, one for the table list and one for each of the 50 tables,
    // and walks every row so that the fetching is counted too.
    for (auto _ : state) {
        ado::Query q(db.cnx);
        ado::openSchema(q, ado::SchemaKind::Tables, {});
        int n = 0;
        for (; !q.eof(); q.next())
            ++n;
        for (int i = 0; i < kTables; ++i) {
            ado::Query c(db.cnx);
            ado::openSchema(c, ado::SchemaKind::Columns, {QString(), QString(), tableName(i)});
            for (; !c.eof(); c.next())
                ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_LoadDictionarySqlite(benchmark::State& state) {
    loadDictionary(state, false);
}
BENCHMARK(BM_LoadDictionarySqlite)->Unit(benchmark::kMillisecond);

void BM_RawSchemaReadsSqlite(benchmark::State& state) {
    rawSchemaReads(state, false);
}
BENCHMARK(BM_RawSchemaReadsSqlite)->Unit(benchmark::kMillisecond);

void BM_LoadDictionaryPostgres(benchmark::State& state) {
    loadDictionary(state, true);
}
BENCHMARK(BM_LoadDictionaryPostgres)->Unit(benchmark::kMillisecond);

void BM_RawSchemaReadsPostgres(benchmark::State& state) {
    rawSchemaReads(state, true);
}
BENCHMARK(BM_RawSchemaReadsPostgres)->Unit(benchmark::kMillisecond);

} // namespace

// Result-file rows: 100,000 rows of 8 columns written as a query run writes them.
#include "UReportgen.h"
namespace {
void BM_ResultFileRows(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString path = dir.filePath("rows.txt");
        // Opening for writing creates the file or empties it, so each pass starts from an empty
        // one; the temporary QFile closes it again at the end of the statement.
        QFile(path).open(QIODevice::WriteOnly);
        TListeReportgen list;
        for (int c = 0; c < 8; ++c)
            list.AddColumn(c == 7 ? "N" : "C", QString("Colonne %1").arg(c));
        list.SetFileName(path);
        for (int r = 0; r < 100000; ++r) {
            // All eight values of a row are set before WriteRow; the last one is the row number,
            // in the only N column.
            for (int c = 0; c < 7; ++c)
                list.AddValue(c, QString("Valeur %1-%2").arg(r).arg(c));
            list.AddValue(7, QString::number(r));
            list.WriteRow();
        }
        list.Close();
    }
    // Counts rows and not passes, so the rate shown is rows a second.
    state.SetItemsProcessed(state.iterations() * 100000);
}
} // namespace
BENCHMARK(BM_ResultFileRows)->Unit(benchmark::kMillisecond);
