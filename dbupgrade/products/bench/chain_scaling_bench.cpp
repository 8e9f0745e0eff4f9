// Every product chain with a base script (or, for the query and revenue products, the older
// rights tables and the product's first step), run whole by the program on a site filled at 1, 4
// and 16 times a set of rows (every table the same number of rows, each with new keys; settings
// tables, the lists of other tables and the reference lists a site does not grow, such as
// departments, reports and questions, left as the base wrote them; code columns within their
// short list; the texts a step reads in a set form, such as the revenue slips' cash counts, in
// that form; the data files a step reads beside the program copied from the checkout), on SQLite
// and, when KALMORA_PG_HOST and KALMORA_PG_PORT name a server, on PostgreSQL. It prints the time
// per row at each size, the time of the empty base taken off so that fixed costs do not hide
// growth, the 16x/1x and 16x/4x ratios marked when above 1.3, and the time of each step at each
// size. A chain that stops short of its last version at any size fails
// its benchmark and the program's exit; where the catalogue names a version beyond the product's
// steps, the last version they reach is its last.
// KALMORA_BENCH_ROWS sets the rows per table at 1x (200), KALMORA_BENCH_BUDGET the seconds one
// product may take on one engine (600): a size that would go past it is left out and said so.
// KALMORA_BENCH_SLOW names the statements slower than that many milliseconds.
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UCimBaseSchema.h"
#include "UCslBaseSchema.h"
#include "UDrBaseSchema.h"
#include "UEcBaseSchema.h"
#include "UEpBaseSchema.h"
#include "UFoBaseSchema.h"
#include "UFwBaseSchema.h"
#include "UGpmBaseSchema.h"
#include "UMajBrevantis.h"
#include "UMajGalvory.h"
#include "UMajIxtaval.h"
#include "UMajMainMenu.h"
#include "UMajProducts.h"
#include "UMajQuerydesk.h"
#include "UMajRegistry.h"
#include "UMajSLV.h"
#include "UMajSLV_V2.h"
#include "UMajZuzov.h"
#include "UPlmBaseSchema.h"
#include "URcBaseSchema.h"
#include "UResBaseSchema.h"
#include "UWpBaseSchema.h"

#include "AdoQuery.h"
#include "BenchSupport.h"
#include "UBaseSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace dbupgrade;

namespace {

using TBaseBuilder = std::function<bool(ado::Connection&, QString&)>;

// A product the site first gets by the first step of its own updater, then filled.
using TFirstStep = std::function<quint8(TDbupgradeApplication&)>;

struct TProduct {
    const char* Code;
    TBaseBuilder Base;
    // Tables left as the base wrote them: reference lists whose keys and widths the chain
    // copies into narrower columns, as a real site holds them.
    QStringList Kept = {};
    TFirstStep First = {};
    // Parts of the names of columns holding a code of a short list (one digit on real sites).
    QStringList Codes = {};
    // Columns whose texts a step reads in a set form: the value of row k each one gets.
    std::map<QString, QString> Formats = {};
    // A folder of the checkout whose files the steps read beside the program, in "Datas".
    const char* DataFiles = nullptr;
};

// Set when a chain stopped short of its last version, so that the program ends in failure.
bool chainStopped = false;

// The access-rights tables of the older layout, an administrator and a system user: what the
// products without a base script start from.
const char* const OlderRightsLayout[] = {
    "CREATE TABLE APPLI (APPLI_AP VARCHAR(50) NOT NULL, DESAPPLI_AP VARCHAR(255), "
    "NOM_EXE VARCHAR(255), CLE_AP VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(10), "
    "CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP))",
    "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20) NOT NULL, DES_NI VARCHAR(100), "
    "CONSTRAINT PK_ELEMENTS PRIMARY KEY (APPLI_NI))",
    "CREATE TABLE GROUPES (GR_GR VARCHAR(20) NOT NULL, EL_GR VARCHAR(20) NOT NULL)",
    "CREATE TABLE UTILIS (N_UT VARCHAR(20) NOT NULL, NOM_UT VARCHAR(80), GR_UT VARCHAR(20), "
    "NM_UT VARCHAR(80), PASSW_UT VARCHAR(50), DR_UT VARCHAR(255), "
    "CONSTRAINT PK_UTILIS PRIMARY KEY (N_UT))",
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('AGENT', 'Agent', 'CIM=ADMIN')",
    "INSERT INTO UTILIS (N_UT, NOM_UT, DR_UT) VALUES ('@SYS_USER', 'Système', 'CIM=ADMIN')"};

TBaseBuilder olderRights(QStringList more = {}) {
    return [more](ado::Connection& c, QString& e) {
        try {
            for (const char* sql : OlderRightsLayout)
                c.execute(QString::fromUtf8(sql));
            for (const QString& sql : more)
                c.execute(sql);
            return true;
        } catch (const ado::Error& error) {
            e = error.message();
            return false;
        }
    };
}

template <class U> TFirstStep firstStep() {
    return [](TDbupgradeApplication& record) {
        U updater(record);
        updater.ProgramVersion = "00.00.00";
        updater.DbVersion = "00";
        return updater.RunStep([&updater] { return updater.UpdateToVersion1(); });
    };
}

TBaseBuilder scripts(const TBaseSchemaScripts& s) {
    return [&s](ado::Connection& c, QString& e) { return ApplyBaseSchema(c, s, e); };
}

// Smaller chains first, so that a run stopped early has measured the most products.
const std::vector<TProduct>& products() {
    static const std::vector<TProduct> list = {
        {"CHW", scripts(TMajGalvory::BaseSchema())},
        {"RQ", olderRights(), {}, firstStep<TMajQuerydesk>()},
        {"REG",
         olderRights({"CREATE TABLE KM_PARAM (NM_COM_PA VARCHAR(100), NM_V_PA VARCHAR(100))",
                      "INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('Régie', 'Valbrune')"}),
         {},
         firstStep<TMajZuzov>(),
         {},
         // Cash counts as fifteen integers separated by commas, slip numbers of five digits.
         {{"DETAIL_ESP_BO", "CAST((k % 10) AS VARCHAR(10)) || ',0,1,0,2,0,0,3,0,0,0,1,0,0,0'"},
          {"NUM_BO", "CAST((k % 100000) AS VARCHAR(10))"}}},
        {"DRM", dremont::ApplyBaseSchema},
        {"FRT",
         [](ado::Connection& c, QString& e) {
             return webpartners::ApplyBaseSchema(webpartners::TBase::Ferratil, c, e);
         }},
        {"RSM",
         [](ado::Connection& c, QString& e) {
             return webpartners::ApplyBaseSchema(webpartners::TBase::Partners, c, e);
         }},
        {"FW", nerolanweb::ApplyBaseSchema},
        {"CNI", nerolan::ApplyBaseSchema},
        {"SLV", scripts(TMajSLV::BaseSchema())},
        {"TRM", scripts(TMajSLV_V2::BaseSchema())},
        {"PLM", plm::ApplyBaseSchema},
        {"CSL", corsalis::ApplyBaseSchema},
        {"RES", belvoran::ApplyBaseSchema},
        {"EP", lunaver::ApplyBaseSchema, {"SIMU", "MF_INS", "MF_RAD"}},
        {"ZU", scripts(TMajBrevantis::BaseSchema())},
        {"XG", scripts(TMajIxtaval::BaseSchema())},
        {"RC", marvost::ApplyBaseSchema, {"DEPART", "RM_ETATS", "NATION", "PAYS"}},
        {"GPM", holmira::ApplyBaseSchema},
        {"EC", jorvane::ApplyBaseSchema, {}, {}, {}, {}, CHAIN_EC_DATAS},
        {"CIM",
         cim::ApplyBaseSchema,
         {"KM_ETATS", "KM_DOC", "KM_QUAL", "Q_QUESTION", "Q_GENERAL", "Q_INHUMATION",
          "Q_EXHUMATION", "DEPART"},
         {},
         {"SITFAM", "CD_DENO", "TX_TVA"}},
    };
    return list;
}

int rowsPerTable() {
    if (qEnvironmentVariableIntValue("KALMORA_BENCH_SMOKE") > 0)
        return 5;
    const int n = qEnvironmentVariableIntValue("KALMORA_BENCH_ROWS");
    return n > 0 ? n : 200;
}

double budgetSeconds() {
    const int n = qEnvironmentVariableIntValue("KALMORA_BENCH_BUDGET");
    return n > 0 ? n : 600;
}

QString quoted(const QString& name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

struct TColumn {
    QString Name;
    QString Expression; // of the row number k
};

// A value of row k fitting the column: numbers within their digits, texts within their length
// (with an accent, since the chains fold names), dates as the older sites write them.
QString numberOf(int digits) {
    if (digits <= 0)
        return "0";
    if (digits >= 9)
        return "(100000 + k)";
    if (digits >= 6)
        return QString("((100000 + k) % %1)").arg(qlonglong(std::pow(10, digits)));
    return QString("(k % %1)").arg(qlonglong(std::pow(10, digits)));
}

QString textOf(const QString& column, int length) {
    if (length <= 0 || length > 40)
        length = 40;
    const QString upper = column.toUpper();
    if ((upper.startsWith("DT") || upper.startsWith("DATE")) && length >= 8)
        return "'20200115'";
    if (length <= 2)
        return "CAST((k % 2) AS VARCHAR(2))";
    return QString("substr('é' || k, 1, %1)").arg(length);
}

QString sqliteExpression(const QString& column, const QString& declared) {
    const QString t = declared.toUpper();
    static const QRegularExpression size(R"(\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))");
    const auto m = size.match(t);
    const int p = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int s = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    if (t.contains("BLOB"))
        return "NULL";
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB"))
        return textOf(column, p);
    if (t.contains("TIMESTAMP") || t.contains("DATETIME"))
        return "'2020-01-15 10:00:00'";
    if (t.contains("DATE"))
        return "'2020-01-15'";
    if (t.contains("TIME"))
        return "'10:00:00'";
    if (t.contains("BOOL"))
        return "(k % 2)";
    if (t.contains("SMALLINT"))
        return numberOf(4);
    if (t.contains("INT"))
        return numberOf(9);
    if (t.contains("NUM") || t.contains("DEC"))
        return numberOf(p ? p - s : 9);
    if (t.contains("FLOAT") || t.contains("DOUBLE") || t.contains("REAL"))
        return numberOf(9);
    return textOf(column, p);
}

QString postgresExpression(const QString& column, const QString& type, int length, int precision,
                           int scale) {
    if (type == "character varying" || type == "character" || type == "text")
        return textOf(column, length);
    if (type == "smallint")
        return numberOf(4);
    if (type == "integer" || type == "bigint" || type == "real" || type == "double precision")
        return numberOf(9);
    if (type == "numeric")
        return numberOf(precision ? precision - scale : 9);
    if (type == "date")
        return "CAST('2020-01-15' AS DATE)";
    if (type.startsWith("timestamp"))
        return "CAST('2020-01-15 10:00:00' AS TIMESTAMP)";
    if (type.startsWith("time"))
        return "CAST('10:00:00' AS TIME)";
    if (type == "boolean")
        return "(k % 2 = 0)";
    return "NULL";
}

// The tables of the base and how to fill their columns; the product lists stay as the base
// wrote them, or the program would see other products.
std::map<QString, std::vector<TColumn>> tablesOf(ado::Connection& c, bool postgres,
                                                 const TProduct& product) {
    std::map<QString, std::vector<TColumn>> tables;
    auto code = [&product](const QString& column, QString expression) {
        if (const auto it = product.Formats.find(column.toUpper()); it != product.Formats.end())
            return it->second;
        for (const QString& part : product.Codes)
            if (column.toUpper().contains(part))
                return QString("(k % 10)");
        return expression;
    };
    auto skipped = [](const QString& t) {
        const QString u = t.toUpper();
        return u == "APPLI" || u == "VQ_APPLI";
    };
    ado::Query q(c);
    if (postgres) {
        q.setSql("SELECT table_name, column_name, data_type, "
                 "coalesce(character_maximum_length, 0), coalesce(numeric_precision, 0), "
                 "coalesce(numeric_scale, 0) FROM information_schema.columns c WHERE "
                 "table_schema = current_schema() AND EXISTS (SELECT 1 FROM "
                 "information_schema.tables t WHERE t.table_schema = c.table_schema AND "
                 "t.table_name = c.table_name AND t.table_type = 'BASE TABLE') ORDER BY "
                 "table_name, ordinal_position");
        q.open();
        for (; !q.eof(); q.next()) {
            const QString table = q.field(0).asString();
            if (skipped(table))
                continue;
            const QString column = q.field(1).asString();
            tables[table].push_back(
                {column,
                 code(column,
                      postgresExpression(column, q.field(2).asString(), q.field(3).value().toInt(),
                                         q.field(4).value().toInt(), q.field(5).value().toInt()))});
        }
        return tables;
    }
    QStringList names;
    q.setSql("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
             "ORDER BY name");
    q.open();
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    for (const QString& table : names) {
        if (skipped(table))
            continue;
        ado::Query info(c);
        info.setSql("SELECT name, type FROM pragma_table_info('" +
                    QString(table).replace('\'', "''") + "')");
        info.open();
        for (; !info.eof(); info.next())
            tables[table].push_back(
                {info.field(0).asString(),
                 code(info.field(0).asString(),
                      sqliteExpression(info.field(0).asString(), info.field(1).asString()))});
    }
    return tables;
}

QString fillStatement(bool postgres, const QString& table, const std::vector<TColumn>& columns,
                      int rows) {
    QStringList names, values;
    for (const TColumn& c : columns) {
        names << quoted(c.Name);
        values << c.Expression;
    }
    if (postgres)
        return QString("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS g(k) ON "
                       "CONFLICT DO NOTHING")
            .arg(quoted(table), names.join(", "), values.join(", "))
            .arg(rows);
    return QString("WITH RECURSIVE g(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM g WHERE k < %4) "
                   "INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM g")
        .arg(quoted(table), names.join(", "), values.join(", "))
        .arg(rows);
}

// Fills every table with the rows; a table refused (a foreign key to a table not filled yet) is
// tried again after the others. Returns the rows of the site, and the tables left empty.
qlonglong fill(ado::Connection& c, bool postgres, int rows, const TProduct& product,
               QStringList& unfilled, std::map<QString, qlonglong>& filled) {
    // A site has one row of settings, and the tables a chain reads as lists of other tables.
    auto kept = [&product](const QString& t) {
        return t.toUpper().contains("PARAM") || product.Kept.contains(t.toUpper());
    };
    auto tables = tablesOf(c, postgres, product);
    std::vector<QString> pending;
    for (const auto& [t, _] : tables)
        if (!kept(t))
            pending.push_back(t);
    std::map<QString, QString> errors;
    for (bool progress = rows > 0; progress && !pending.empty();) {
        progress = false;
        std::vector<QString> next;
        for (const QString& t : pending) {
            try {
                c.execute(fillStatement(postgres, t, tables[t], rows));
                progress = true;
            } catch (const ado::Error& e) {
                errors[t] = e.message();
                next.push_back(t);
            }
        }
        pending = next;
    }
    if (rows > 0)
        for (const QString& t : pending)
            unfilled << t + " (" + errors[t].left(120) + ")";
    qlonglong total = 0;
    for (const auto& [t, _] : tables) {
        ado::Query q(c);
        q.setSql("SELECT count(*) FROM " + quoted(t));
        q.open();
        const qlonglong n = q.field(0).value().toLongLong();
        total += n;
        if (!kept(t))
            filled[t] = n;
    }
    return total;
}

struct TMeasure {
    int Scale = 0;
    qlonglong Rows = 0;
    std::map<QString, qlonglong> Filled; // rows of each table the benchmark fills
    double Seconds = 0;
    int Result = -1;
    QString Reached;
    QString Target; // the version the catalogue names as the chain's last
    bool NoFurtherStep = false; // short of Target, the steps reach no further than Reached
    std::vector<std::pair<QString, double>> Steps; // heading, seconds, in order
    QStringList Unfilled;
    QStringList Failed;
};

// The catalogue as the program builds it at its start, from the site's product lists.
void detect(TApplications& catalogue, const TRunConnexion& run) {
    catalogue.Items.clear();
    RegisterApplications(catalogue, false, run);
    ado::Connection& c = run.Data->ADOCnx;
    const cConnexion& cnx = *run.Connexion;
    auto read = [&](const QString& sql) {
        ado::Query q(c);
        q.setSql(sql);
        q.open();
        for (; !q.eof(); q.next())
            catalogue.SetApplication(q.field(0).asString().trimmed(),
                                     q.field(1).asString().trimmed(),
                                     q.field(2).asString().trimmed());
    };
    if (cnx.TableExists("VQ_APPLI"))
        read("SELECT CODE, VERSION_PRG, VERSION_BD FROM VQ_APPLI");
    if (cnx.TableExists("APPLI"))
        read("SELECT APPLI_AP, VERSION_PRG, VERSION_BD FROM APPLI");
    for (const auto& r : catalogue.Items)
        if (r->Found)
            catalogue.ModifyDependentApps(r->DependentApps);
}

TMeasure measure(const TProduct& product, bool postgres, int scale, QString& error) {
    TMeasure m;
    m.Scale = scale;
    bench::TBenchRun run;
    TApplications catalogue;
    Applications = &catalogue;
    struct Cleared {
        ~Cleared() {
            Applications = nullptr;
            Services().FailStatement = nullptr;
        }
    } cleared;
    ClearUpdaterClasses();
    RegisterProductUpdaters();
    TMajMainMenu::NewRun();
    error =
        run.Open(postgres, QString("chs_%1_%2").arg(QString(product.Code).toLower()).arg(scale));
    if (!error.isEmpty())
        return m;
    if (product.DataFiles) {
        const QString datas = run.Dir.path() + "/Datas/";
        QDir().mkpath(datas);
        const QDir from(QString::fromUtf8(product.DataFiles));
        for (const QString& name : from.entryList(QDir::Files))
            if (!QFile::copy(from.filePath(name), datas + name)) {
                error = "fichier de données non copié : " + from.filePath(name);
                return m;
            }
    }
    if (!product.Base(run.Data.ADOCnx, error))
        return m;
    if (product.First) {
        run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                                postgres ? ado::tbPostGre : ado::tbSQLite);
        detect(catalogue, run.Run);
        TDbupgradeApplication* record = catalogue.FindByCode(product.Code);
        if (record)
            record->Run = &run.Run;
        if (!record || product.First(*record) == 2) {
            error = QString("première étape de %1 en échec").arg(product.Code);
            return m;
        }
    }
    try {
        m.Rows =
            fill(run.Data.ADOCnx, postgres, rowsPerTable() * scale, product, m.Unfilled, m.Filled);
    } catch (const ado::Error& e) {
        error = e.message();
        return m;
    }
    ::sync();
    run.Cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
    detect(catalogue, run.Run);
    TDbupgradeApplication* record = catalogue.FindByCode(product.Code);
    if (!record) {
        error = QString("pas de produit %1 au catalogue").arg(product.Code);
        return m;
    }
    m.Target = record->TargetDbVersion;
    if (record)
        record->Run = &run.Run;
    std::unique_ptr<TMaj> updater = CreateUpdater(*record);
    if (!updater) {
        error = QString("pas de programme de mise à jour pour %1").arg(product.Code);
        return m;
    }
    // The time between two statements goes to the step whose heading was last written.
    QElapsedTimer timer;
    int scanned = 0;
    QString current = "(avant la première étape)";
    qint64 last = 0;
    std::map<QString, size_t> place;
    auto sample = [&] {
        for (; scanned < run.Log.Count(); ++scanned)
            if (run.Log.Rows[size_t(scanned)].Kind == 2)
                current = run.Log.Rows[size_t(scanned)].Text;
        const qint64 now = timer.nsecsElapsed();
        auto [it, added] = place.try_emplace(current, m.Steps.size());
        if (added)
            m.Steps.push_back({current, 0.0});
        m.Steps[it->second].second += (now - last) / 1e9;
        last = now;
    };
    // KALMORA_BENCH_SLOW: the statements slower than that many milliseconds, to find the cause.
    const int slow = qEnvironmentVariableIntValue("KALMORA_BENCH_SLOW");
    QString previous;
    Services().FailStatement = [&](const QString& sql) {
        const qint64 before = last;
        sample();
        if (slow > 0 && (last - before) / 1000000 > slow)
            std::fprintf(stderr, "  %.3f s : %s\n", (last - before) / 1e9,
                         qPrintable(previous.left(300)));
        previous = sql;
        return false;
    };
    timer.start();
    m.Result = updater->RunUpdate();
    sample();
    m.Seconds = timer.nsecsElapsed() / 1e9;
    m.Reached = updater->DbVersion;
    for (const auto& r : run.Log.Rows)
        if (r.Status == 3)
            m.Failed << r.Text + " " + r.Details.join(" / ");
    // Short of the catalogue's target without an error: a second run from there tells whether
    // the product holds any further step. When it holds none, the version reached is its last.
    if (m.Result != 2 && !m.Reached.isEmpty() && m.Reached != m.Target) {
        Services().FailStatement = nullptr;
        m.NoFurtherStep = updater->RunUpdate() != 2 && updater->DbVersion == m.Reached;
    }
    return m;
}

// Seconds per thousand rows at a size, the empty base's time taken off.
double perThousand(const TMeasure& m, const TMeasure& empty) {
    return m.Rows > 0 ? 1000.0 * (m.Seconds - empty.Seconds) / double(m.Rows) : 0.0;
}

void runProduct(benchmark::State& state, const TProduct& product, bool postgres) {
    const char* engine = postgres ? "PostgreSQL" : "SQLite";
    for (auto _ : state) {
        const bool smoke = qEnvironmentVariableIntValue("KALMORA_BENCH_SMOKE") > 0;
        const std::vector<int> scales =
            smoke ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 4, 16};
        std::vector<TMeasure> done;
        QStringList skipped;
        double spent = 0;
        for (int scale : scales) {
            // The next size takes at least its share of the last one's time.
            if (!done.empty() && done.back().Scale > 0 &&
                spent + done.back().Seconds * scale / done.back().Scale > budgetSeconds()) {
                skipped << QString("×%1").arg(scale);
                continue;
            }
            QString error;
            QElapsedTimer t;
            t.start();
            TMeasure m = measure(product, postgres, scale, error);
            spent += t.elapsed() / 1000.0;
            if (!error.isEmpty()) {
                // A chain that could not be set up or started did not reach its version either.
                chainStopped = true;
                state.SkipWithError(
                    QString("%1 %2 : %3").arg(product.Code, engine, error).toStdString().c_str());
                return;
            }
            done.push_back(m);
        }
        const TMeasure& empty = done.front();
        std::printf("\n%s sur %s (%d lignes par table à ×1)\n", product.Code, engine,
                    rowsPerTable());
        for (const TMeasure& m : done) {
            std::printf(
                "  ×%-2d %8lld lignes %9.2f s  %s  état %d, version %s\n", m.Scale, m.Rows,
                m.Seconds,
                m.Scale ? qPrintable(
                              QString("%1 s / 1000 lignes").arg(perThousand(m, empty), 0, 'f', 3))
                        : "(base vide)          ",
                m.Result, qPrintable(m.Reached));
            if (m.NoFurtherStep)
                std::printf("      aucune étape au-delà de %s (le catalogue nomme %s)\n",
                            qPrintable(m.Reached), qPrintable(m.Target));
            for (const QString& u : m.Unfilled)
                std::printf("      table non remplie : %s\n", qPrintable(u));
            for (const QString& f : m.Failed.mid(0, 4))
                std::printf("      erreur : %s\n", qPrintable(f.left(200)));
        }
        for (const QString& s : skipped)
            std::printf("  %s non mesuré : budget de %.0f s atteint\n", qPrintable(s),
                        budgetSeconds());
        // The 16x/1x ratio of the time per row, and 16x/4x, steadier when 1x is mostly noise.
        auto at = [&done](int scale) -> const TMeasure* {
            for (const TMeasure& m : done)
                if (m.Scale == scale)
                    return &m;
            return nullptr;
        };
        const TMeasure* big = at(16);
        for (int small : {1, 4}) {
            const TMeasure* base = at(small);
            if (!base || !big || perThousand(*base, empty) <= 0)
                continue;
            const double ratio = perThousand(*big, empty) / perThousand(*base, empty);
            // Below half a second the clock's noise is larger than any growth.
            const bool judged = big->Seconds - empty.Seconds >= 0.5;
            std::printf("  rapport ×16/×%d du temps par ligne : %.2f%s\n", small, ratio,
                        !judged       ? "  (trop court pour juger)"
                        : ratio > 1.3 ? "  <<< au-delà de 1,3"
                                      : "");
            state.counters[small == 1 ? "ratio16_1" : "ratio16_4"] = ratio;
            // A table whose key is too narrow for the largest size stops short of it, as it
            // would on a real site. The same ratio over the tables that hold the largest size:
            // the rows of the site then grow slower than the tables the steps read.
            qlonglong fullBig = 0, fullBase = 0;
            bool shortOne = false;
            for (const auto& [t, n] : big->Filled) {
                if (n < qlonglong(rowsPerTable()) * big->Scale) {
                    shortOne = true;
                    continue;
                }
                fullBig += n;
                const auto b = base->Filled.find(t);
                fullBase += b == base->Filled.end() ? 0 : b->second;
            }
            if (shortOne && fullBig > 0 && fullBase > 0) {
                const double g = ((big->Seconds - empty.Seconds) / double(fullBig)) /
                                 ((base->Seconds - empty.Seconds) / double(fullBase));
                std::printf("      sur les tables remplies en entier à ×16 (%lld lignes, %lld à "
                            "×%d) : %.2f%s\n",
                            fullBig, fullBase, small, g,
                            !judged   ? ""
                            : g > 1.3 ? "  <<< au-delà de 1,3"
                                      : "");
                state.counters[small == 1 ? "full16_1" : "full16_4"] = g;
            }
        }
        // Each step's seconds at each size, the steps in the order of the largest run.
        const TMeasure& last = done.back();
        std::printf("  étapes (s) :");
        for (const TMeasure& m : done)
            std::printf(" %9s", qPrintable(QString("×%1").arg(m.Scale)));
        std::printf("\n");
        for (const auto& [heading, _] : last.Steps) {
            std::printf("   ");
            for (const TMeasure& m : done) {
                double s = 0;
                for (const auto& [h, v] : m.Steps)
                    if (h == heading)
                        s = v;
                std::printf(" %9.3f", s);
            }
            std::printf("  %s\n", qPrintable(heading.left(70)));
        }
        state.counters["s16"] = last.Seconds;
        // A chain that stops short measures only part of its steps: no figure of it holds.
        QStringList stopped;
        for (const TMeasure& m : done)
            if (m.Result == 2 || (m.Reached != m.Target && !m.NoFurtherStep))
                stopped << QString("×%1 : état %2, version %3 au lieu de %4")
                               .arg(m.Scale)
                               .arg(m.Result)
                               .arg(m.Reached, m.Target);
        if (!stopped.isEmpty()) {
            std::printf("  CHAÎNE INCOMPLÈTE : %s\n", qPrintable(stopped.join(" ; ")));
            chainStopped = true;
            state.SkipWithError(QString("%1 %2 : chaîne incomplète (%3)")
                                    .arg(product.Code, engine, stopped.join(" ; "))
                                    .toStdString()
                                    .c_str());
        }
        std::fflush(stdout);
    }
}

// One benchmark per product and engine, named ChainScaling/<code>/<engine>.
const bool registered = [] {
    for (const TProduct& p : products())
        for (bool postgres : {false, true})
            benchmark::RegisterBenchmark(
                QString("ChainScaling/%1/%2")
                    .arg(p.Code, postgres ? "PostgreSQL" : "SQLite")
                    .toStdString()
                    .c_str(),
                [&p, postgres](benchmark::State& s) { runProduct(s, p, postgres); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    return true;
}();

} // namespace

// The shared main's run, ending 1 when a chain stopped short of its last version or could not
// be set up.
int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    const int status = kalmora::bench::runBenchmarks(argc, argv);
    return status != 0 ? status : chainStopped ? 1 : 0;
}
