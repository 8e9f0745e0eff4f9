// Steps 21 to 33 on a synthetic site (5,000 concessions, 15,000 deceased, 20,000 burials; times
// KALMORA_BENCH_SCALE) on SQLite: seconds and peak memory of each step, reported as counters of one
// iteration. Then step 34 alone on that site grown for the person import (12,000 movements, 3,000
// joint holders, 6,000 old invoices, 10,000 observations, 2,000 works), on SQLite and, when the
// KALMORA_PG_* settings name a server, on PostgreSQL: seconds, statements written per second,
// peak memory, and the PostgreSQL time over the SQLite time of the same run. Then steps 35 to 38 on
// that site at version 34 given its invoicing (6,000 old invoices of 15,000 lines, charges on
// 12,000 movements, 20,000 burials and 5,700 exhumations), on SQLite (with the whole chain 20 to 38
// timed) and on PostgreSQL, each step and the four beside SQLite's time of the same process, and
// the steps' own script files replayed by psql in one transaction on a copy of the same data. The
// sites are loaded by table (COPY on PostgreSQL); on PostgreSQL, steps 35 to 38 start from a copy
// of the site step 34 reached earlier in the same process when there is one, rather than running
// steps 21 to 34 again. Every PostgreSQL run goes on loopback and over the benchmarks' link
// (BenchLink.h), with the round trips counted over it; the step 34 runs time steps 21 to 33 one by
// one too, beside SQLite's. KALMORA_BENCH_NO_REPLAY set leaves the psql replay out.
#include "AdoConnection.h"
#include "AdoError.h"
#include "BenchLink.h"
#include "KalmoraTestSupport.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UBatchLoad.h"
#include "UCimBaseSchema.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajKalmora.h"
#include "URunConnexion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/resource.h>

using namespace dbupgrade;

namespace {

// getrusage gives ru_maxrss in kilobytes on Linux, hence the division. It is the highest figure
// since the process started and never goes down, so the peak printed for a step also covers
// whatever ran before it in the same process.
long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The rows of one table, loaded at once: by COPY on PostgreSQL, by multi-row inserts elsewhere,
// so that building the site costs little beside the steps it is built for. Each value has the
// kind its literal had: an integer, a text, or none (NULL).
struct Rows {
    QString Table;
    // The constructor cuts the column list at a comma followed by a space, so the literal must
    // keep that form. Each row passed to add needs one value for each column, in this order.
    QStringList Columns;
    std::vector<QVariantList> Values;
    Rows(const char* table, const char* columns)
        : Table(QString::fromLatin1(table)),
          Columns(QString::fromLatin1(columns).split(QStringLiteral(", "))) {}
    void add(QVariantList row) { Values.push_back(std::move(row)); }
    // A refused batch is printed with the name of its table and thrown as ado::Error, so a partly
    // loaded site is not measured. The rows stay in Values afterwards; a second call would send
    // them again.
    void load(cConnexion& cnx) {
        QString error;
        if (!BatchInsert(cnx, Table, Columns, Values, &error)) {
            std::fprintf(stderr, "chargement de %s : %s\n", qPrintable(Table), qPrintable(error));
            throw ado::Error(error);
        }
    }
};

// Turns a choice between two literals into one QString, so that the row carries a text even where
// it reads like a number, such as "32" or "5.5".
QString text(const QString& s) {
    return s;
}

// KALMORA_BENCH_SCALE=k multiplies the rows of the site of steps 21 to 33 by k (1 by default),
// for telling how the chain grows with the cemetery.
int siteScale() {
    // Unset, not a number, zero or negative all give 1: toInt clears ok for the first two, and the
    // test on k catches the others. With 3, fillSite makes 15,000 concessions and 45,000 deceased.
    bool ok = false;
    const int k = qEnvironmentVariable("KALMORA_BENCH_SCALE").toInt(&ok);
    return ok && k > 0 ? k : 1;
}

// Loads the site in one transaction. The keys are counted up here and not left to the database,
// because later rows and later functions compute them again: deceased d has burial key d, the
// further burial has 15,000 * k + d, and concessions run from 1 without a gap.
void fillSite(ado::Connection& c, cConnexion& cnx) {
    const int k = siteScale();
    c.beginTrans();
    Rows locations("KM_EMPL", "CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, "
                              "CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL");
    Rows concessions("KM_CO", "CD_C, TYPE_CO, NUMTIT_C, CLE_EMPL, SCHEMA_C, DT_EXP_C, DUREE_C");
    int location = 0, burial = 0, exhumation = 0;
    for (int conc = 1; conc <= 5000 * k; ++conc) {
        // Every fourth concession has two locations, joined by a semicolon in CLE_EMPL.
        // Concessions 1 to 3 take locations 1 to 3, concession 4 takes "4;5" and concession 5
        // takes 6, so from there on a location's key is no longer its concession's.
        const bool multi = conc % 4 == 0;
        QStringList keys;
        for (int k = 0; k < (multi ? 2 : 1); ++k) {
            ++location;
            keys << QString::number(location);
            locations.add({location, 1, "CIM1", QString("C%1").arg(conc % 50),
                           QString("R%1").arg(conc % 20), QString::number(location), conc,
                           QString("M%1").arg(location), 0, 0});
        }
        concessions.add({conc, text(conc % 3 ? "C" : "T"), QString("t%1").arg(conc), keys.join(';'),
                         text(multi ? "32" : "3A"), QString::number(2000 + conc % 40) + "0101",
                         30});
    }
    locations.load(cnx);
    concessions.load(cnx);
    // 15,000 deceased; 5,000 of them exhumed into a further burial (20,000 burials), 500 more
    // exhumed without one and 200 exhumations duplicated.
    const char* burialColumns = "CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
                                "LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, "
                                "PREN_I, DT_DEM_I, DT_INH_I";
    Rows burials("KM_INH", burialColumns);
    for (int d = 1; d <= 15000 * k; ++d) {
        ++burial;
        // Deceased are dealt out over the concessions in turn, and the quotient numbers them
        // inside each. At scale 1, deceased 1, 5,001 and 10,001 all fall in concession 2 with
        // numbers 1, 2 and 3; deceased 5,000 wraps round to concession 1 with number 2.
        const int conc = (d % (5000 * k)) + 1;
        burials.add({burial, conc, d / (5000 * k) + 1, 0, 0, 0, "C", "1", 0,
                     QString("1%1").arg(d % 4 + 1), "1", QString("NOM%1").arg(burial), "Prenom",
                     "19900101", "19900105"});
    }
    burials.load(cnx);
    Rows further("KM_INH", burialColumns);
    Rows exhumations("KM_EXH", "NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DEST_E, DT_EXH_E, DT_INH_E");
    // The burial counter goes on from the last deceased, so at scale 1 deceased 1 gets further
    // burial 15,001, which names it back in CD_I_ORIG. The exhumation made in the same pass has
    // the number of the deceased, and the empty QVariant leaves its DEST_E NULL.
    for (int d = 1; d <= 5000 * k; ++d) {
        ++burial;
        ++exhumation;
        further.add({burial, 0, 1, d, 0, 0, "J", "1", 0, "00", "4", QString("NOM%1").arg(d),
                     "Prenom", "20100101", "20100105"});
        exhumations.add({exhumation, d, 0, 2, QVariant(), "20100101", "20100105"});
    }
    further.load(cnx);
    // The first 5,000 deceased lie in their further burial, 15,000 keys on.
    c.execute(QString("UPDATE KM_INH SET CD_I_DEST = CD_I + %1, PRESENT_I = '0' WHERE CD_I <= %2")
                  .arg(15000 * k)
                  .arg(5000 * k));
    exhumations.load(cnx);
    Rows without("KM_EXH", "NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E");
    for (int d = 5000 * k + 1; d <= 5500 * k; ++d)
        without.add({++exhumation, d, 0, 3, "20120101"});
    without.load(cnx);
    Rows twice("KM_EXH", "NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, SUITE_RED_E, DT_EXH_E");
    // Two rows for each deceased, alike in everything but the number. The inner k hides the scale,
    // while the bounds of the outer loop still use it.
    for (int d = 5500 * k + 1; d <= 5700 * k; ++d)
        for (int k = 0; k < 2; ++k)
            twice.add({++exhumation, d, 0, 5, 1, "20130303"});
    twice.load(cnx);
    c.execute("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Jardin', 'JS')");
    c.execute("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Ossuaire', 'OSSUAIRE')");
    c.execute("INSERT INTO KM_CAVPROV (MNEMO_V, CD_CIM_V, NOM_V, SCHEMA_V) VALUES ('CP 1', 'CIM1', "
              "'Caveau', '45')");
    c.commitTrans();
}

// Times each step from 21 to 33 by its own timer and reports it as a counter, since the time the
// benchmark library shows for the iteration also holds the creation and loading of the site.
void BM_CemeteryChain(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        // The lambda owns a copy of the folder because the hook stays set after this block's
        // variables are gone. The closing slash matters: script paths are made by appending
        // straight to it.
        const QString folder = dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        TData data;
        cConnexion cnx(data, *data.AdoCnxV41);
        TMajRowList log;
        TMaj::SetLogList(&log);
        const QString path = dir.path() + "/site.db";
        QString error;
        // The database is created and filled before the connection is adopted and the updater is
        // built, with DbVersion at 20, so step 21 is the first to run and the loading stays
        // outside its timer.
        if (!cim::CreateCemeteryDatabase(path, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data.ADOCnx.open();
        fillSite(data.ADOCnx, cnx);
        cnx.AdoptConnection({"agent", ""}, "", ado::tbSQLite);
        TRunConnexion run(&data, &cnx);
        SetDefaultFonctionsRun(&run);
        TDbupgradeApplication app;
        app.Run = &run;
        app.Code = "CIM";
        app.Name = "Kalmora";
        app.DbVersion = "20";
        TMajKalmora maj(app);
        double total = 0;
        for (int v = 21; v <= 33; ++v) {
            QElapsedTimer t;
            t.start();
            const quint8 r = maj.RunStep([&]() -> quint8 {
                switch (v) {
                case 21:
                    return maj.UpdateToVersion21();
                case 22:
                    return maj.UpdateToVersion22();
                case 23:
                    return maj.UpdateToVersion23();
                case 24:
                    return maj.UpdateToVersion24();
                case 25:
                    return maj.UpdateToVersion25();
                case 26:
                    return maj.UpdateToVersion26();
                case 27:
                    return maj.UpdateToVersion27();
                case 28:
                    return maj.UpdateToVersion28();
                case 29:
                    return maj.UpdateToVersion29();
                case 30:
                    return maj.UpdateToVersion30();
                case 31:
                    return maj.UpdateToVersion31();
                case 32:
                    return maj.UpdateToVersion32();
                default:
                    return maj.UpdateToVersion33();
                }
            });
            const double s = t.elapsed() / 1000.0;
            total += s;
            state.counters["s" + std::to_string(v)] = s;
            state.counters["MB" + std::to_string(v)] = double(peakMegabytes());
            std::fprintf(stderr, "step %d: result %d, %.2f s, peak %ld MB\n", v, int(r), s,
                         peakMegabytes());
        }
        state.counters["total_s"] = total;
        // KALMORA_BENCH_DUMP=file: the site at version 33 copied there, for comparing builds.
        if (const QString dump = qEnvironmentVariable("KALMORA_BENCH_DUMP"); !dump.isEmpty()) {
            // VACUUM INTO refuses a file that already has content, hence the removal first. SQLite
            // also refuses it inside an open transaction, so it can run only once the steps have
            // ended theirs. Doubling the quotes keeps a path such as l'essai.db a valid SQL
            // literal.
            QFile::remove(dump);
            data.ADOCnx.execute("VACUUM INTO '" + QString(dump).replace("'", "''") + "'");
        }
        // The log and the run are locals of this iteration, so the pointers kept to them are
        // cleared before they go.
        TMaj::SetLogList(nullptr);
        SetDefaultFonctionsRun(nullptr);
    }
}
BENCHMARK(BM_CemeteryChain)->Iterations(1)->Unit(benchmark::kSecond);

// Takes 21 to 38 only. Steps 35 to 38 have their own branches; the rest use the table at index v -
// 21, so 21 reads entry 0 and 34 entry 13. A number outside the range would read beyond the table,
// so a new step needs its branch here before a loop asks for it.
quint8 runStep(TMajKalmora& maj, int v) {
    if (v == 35)
        return maj.RunStep([&] { return maj.UpdateToVersion35(); });
    if (v == 36)
        return maj.RunStep([&] { return maj.UpdateToVersion36(); });
    if (v == 37)
        return maj.RunStep([&] { return maj.UpdateToVersion37(); });
    if (v == 38)
        return maj.RunStep([&] { return maj.UpdateToVersion38(); });
    return maj.RunStep([&]() -> quint8 {
        using Step = quint8 (TMajKalmora::*)();
        static const Step steps[] = {
            &TMajKalmora::UpdateToVersion21, &TMajKalmora::UpdateToVersion22,
            &TMajKalmora::UpdateToVersion23, &TMajKalmora::UpdateToVersion24,
            &TMajKalmora::UpdateToVersion25, &TMajKalmora::UpdateToVersion26,
            &TMajKalmora::UpdateToVersion27, &TMajKalmora::UpdateToVersion28,
            &TMajKalmora::UpdateToVersion29, &TMajKalmora::UpdateToVersion30,
            &TMajKalmora::UpdateToVersion31, &TMajKalmora::UpdateToVersion32,
            &TMajKalmora::UpdateToVersion33, &TMajKalmora::UpdateToVersion34};
        return (maj.*steps[v - 21])();
    });
}

// The persons, texts and works a version-33 site holds, on top of the chain's site.
void growForPersons(ado::Connection& c, cConnexion& cnx) {
    // The counts here are fixed and do not follow KALMORA_BENCH_SCALE; they rely on concessions
    // and deceased 1 to 5,000 being there.
    c.beginTrans();
    c.execute(
        "INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('CIM1', 'CIM', 'Nord', 1)");
    // The counter runs through both movement loads. The attributions come first, so movements 1 to
    // 5,000 have the key of their own concession, which the joint holders below count on.
    int movement = 0;
    Rows attributions("KM_MVT", "CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, OBS_M");
    for (int conc = 1; conc <= 5000; ++conc)
        attributions.add({++movement, conc, "A", QString("TITULAIRE%1").arg(conc), "Jean",
                          QString("attribution %1").arg(conc)});
    attributions.load(cnx);
    Rows others("KM_MVT", "CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M, T_LIEN_M, D_NOM_M, D_PREN_M, "
                          "N_NOM_M");
    for (int i = 0; i < 7000; ++i) {
        // The 7,000 further movements wrap round the 5,000 concessions, so concessions 1 to 2,000
        // get two: i = 0 gives movement 5,001 of type L on concession 1, and i = 5,000 gives
        // movement 10,001 of type R on the same one. The family tie changes with i modulo 3, and
        // one movement in ten has a notary.
        const int conc = i % 5000 + 1;
        const bool transfer = i < 2000;
        ++movement;
        others.add({movement, conc, text(transfer ? "L" : "R"), QString("SUITE%1").arg(movement),
                    "Marie",
                    text(i % 3 == 0   ? "fille"
                         : i % 3 == 1 ? "Epouse"
                                      : "voisin"),
                    QString("DEBITEUR%1").arg(movement), "Paul",
                    i % 10 == 0 ? "NOTAIRE" : QStringLiteral("")});
    }
    others.load(cnx);
    Rows joint("KM_TIT_MULT", "CD_TM, CD_MULT, CD_M, CD_C, T_NOM_M, T_PREN_M, T_LIEN_M");
    // CD_M and CD_C can share one value because movement n is the attribution of concession n up
    // to 5,000. Holder 1 thus hangs on movement 2 and concession 2.
    for (int i = 1; i <= 3000; ++i)
        joint.add({i, i, i % 5000 + 1, i % 5000 + 1, QString("COTITULAIRE%1").arg(i), "Luc",
                   QStringLiteral("Frère")});
    joint.load(cnx);
    Rows invoices("KM_FACT", "CD_F, CD_C, DT_ENREG_F, DEB_NOM_F, DEB_PREN_F");
    // Keys run from 10 to 6,009. growForInvoicing names the same range in its update and in its
    // loop over the lines, so the three must change together.
    for (int i = 10; i < 6010; ++i)
        invoices.add({i, i % 5000 + 1, "20100101", QString("PAYEUR%1").arg(i), "Anne"});
    invoices.load(cnx);
    Rows administrative("KM_OBS_ADM", "CD_I, NUM_EXH_E, OBS_ADM");
    Rows technical("KM_OBS_TECH", "CD_I, OBS_TECH");
    for (int i = 1; i <= 5000; ++i) {
        administrative.add({i, 0, QString("observation administrative %1").arg(i)});
        technical.add({i, QString("technique %1").arg(i)});
    }
    administrative.load(cnx);
    technical.load(cnx);
    Rows works("KM_TRAV", "CD_T, CD_C, CLE_EMPL, DT_DEB_T, HR_DEB_T, DEM_NOM_T");
    for (int i = 1; i <= 2000; ++i)
        works.add({i, i, QString::number(i), "20150312", "0900", QString("MARBRIER%1").arg(i)});
    works.load(cnx);
    c.commitTrans();
}

// The SQLite run comes first: its time is the anchor of the PostgreSQL run's ratio.
double sqliteStep34 = 0;
// The SQLite run's seconds of each step 21 to 33 (and their sum at 0).
double sqliteChainSteps[34] = {};
// The PostgreSQL site that step 34 reached in this process: the site steps 35 to 38 start from,
// copied rather than built a second time.
std::optional<::kalmora::test::ServerSettings> pgSite34;

// Builds a site at version 20, times steps 21 to 33 one by one, grows the site and times step 34.
// The SQLite call fills the anchors; the PostgreSQL call divides by them and leaves its database
// in pgSite34 for the later steps. An anchor still at 0 means SQLite has not run in this process,
// as when a filter leaves it out, and the ratio is then skipped.
void step34(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString folder = dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        TData data;
        cConnexion cnx(data, *data.AdoCnxV41);
        TMajRowList log;
        TMaj::SetLogList(&log);
        QString error;
        ::kalmora::test::ServerSettings db;
        if (postgres) {
            const auto server = ::kalmora::test::postgresSettings();
            if (!server) {
                state.SkipWithError("KALMORA_PG_* ne désigne aucun serveur PostgreSQL");
                return;
            }
            db = ::kalmora::test::createPostgresDatabase(*server, "cimbench");
            data.ADOCnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            data.ADOCnx.open(db.user, db.password);
            if (!cim::ApplyBaseSchema(data.ADOCnx, error)) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
        } else {
            const QString path = dir.path() + "/site.db";
            if (!cim::CreateCemeteryDatabase(path, error)) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
            data.ADOCnx.open();
        }
        // One timer serves three figures, each taken by subtraction. If it reads 4 s after
        // loading, 64 s after step 33 and 70 s after growing, then loaded is 4, chain is 60 and
        // the growth printed below is 70 - 4 - 60 = 6.
        QElapsedTimer building;
        building.start();
        fillSite(data.ADOCnx, cnx);
        const double loaded = building.elapsed() / 1000.0;
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
        TRunConnexion run(&data, &cnx);
        SetDefaultFonctionsRun(&run);
        TDbupgradeApplication app;
        app.Run = &run;
        app.Code = "CIM";
        app.Name = "Kalmora";
        app.DbVersion = "20";
        TMajKalmora maj(app);
        // linkRoundTrips() is a running count, so each use keeps a reading and subtracts it later:
        // this one for the whole chain, the one inside the loop for a single step.
        const quint64 chainTrips = ::kalmora::bench::linkRoundTrips();
        for (int v = 21; v <= 33; ++v) {
            QElapsedTimer one;
            one.start();
            const quint64 trips = ::kalmora::bench::linkRoundTrips();
            bench::TStatementProfile stepProfile;
            stepProfile.Hook();
            const quint8 r = runStep(maj, v);
            stepProfile.Print();
            const double sec = one.elapsed() / 1000.0;
            std::fprintf(stderr, "  step %d (%s): result %d, %.2f s", v,
                         postgres ? "PostgreSQL" : "SQLite", int(r), sec);
            // SQLite's seconds are stored under the step number itself, which is why the array has
            // 34 places. With 8 s kept for a step, 12 s on PostgreSQL prints a ratio of 1.50;
            // above 1, PostgreSQL is the slower.
            if (!postgres)
                sqliteChainSteps[v] = sec;
            else if (sqliteChainSteps[v] > 0)
                std::fprintf(stderr, ", SQLite %.2f s, ratio %.2f", sqliteChainSteps[v],
                             sec / sqliteChainSteps[v]);
            // Link::current() is null without a link, and here the OverLink benchmarks are the
            // ones that make one, so the round trips and the link's own profile belong to those
            // runs.
            if (::kalmora::bench::Link::current())
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(::kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
            if (::kalmora::bench::Link* link = ::kalmora::bench::Link::current())
                link->printProfile();
        }
        const double chain = building.elapsed() / 1000.0 - loaded;
        const QString where = postgres ? " " + ::kalmora::bench::linkLabel() : QString();
        if (!postgres) {
            sqliteChainSteps[0] = chain;
        } else if (sqliteChainSteps[0] > 0) {
            state.counters["chain21_33_ratio_to_sqlite"] = chain / sqliteChainSteps[0];
            std::fprintf(stderr, "steps 21 to 33%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f",
                         qPrintable(where), chain, sqliteChainSteps[0],
                         chain / sqliteChainSteps[0]);
            if (::kalmora::bench::Link::current())
                std::fprintf(stderr, ", %llu round trips",
                             static_cast<unsigned long long>(::kalmora::bench::linkRoundTrips() -
                                                             chainTrips));
            std::fprintf(stderr, "\n");
        }
        if (siteScale() > 1) {
            // A grown site measures how steps 21 to 33 scale; step 34's site is not grown.
            std::fprintf(
                stderr, "steps 21 to 33 (%s, %d times the site): %.2f s, %.2f s per site\n",
                postgres ? "PostgreSQL" : "SQLite", siteScale(), chain, chain / siteScale());
            state.counters["s21_33"] = chain;
            // The continue skips the end of the loop body, so the two pointers are cleared here as
            // well. At such a scale step 34 does not run here: sqliteStep34 stays 0, pgSite34
            // stays empty, and buildSite34 has no site to copy.
            TMaj::SetLogList(nullptr);
            SetDefaultFonctionsRun(nullptr);
            continue;
        }
        growForPersons(data.ADOCnx, cnx);
        cnx.RefreshTables();
        std::fprintf(stderr,
                     "site (%s): loaded in %.1f s, steps 21 to 33 in %.1f s, grown in %.1f s\n",
                     postgres ? "PostgreSQL" : "SQLite", loaded, chain,
                     building.elapsed() / 1000.0 - loaded - chain);
        // The peak never falls, so step 34's share shows only as a rise over this reading: 300 MB
        // before and 420 after means it pushed the peak up by 120, while equal figures mean it
        // stayed under what was already reached.
        const long before = peakMegabytes();
        QElapsedTimer t;
        t.start();
        const quint64 trips = ::kalmora::bench::linkRoundTrips();
        bench::TStatementProfile profile;
        profile.Hook();
        const quint8 r = runStep(maj, 34);
        const double s = t.elapsed() / 1000.0;
        const quint64 trips34 = ::kalmora::bench::linkRoundTrips() - trips;
        profile.Print();
        QFile script(folder + "dbupgrade_SQL_Script/Kalmora_34.sql");
        script.open(QIODevice::ReadOnly);
        // Counts statements by their ending in the step's script, a semicolon then CR LF; a text
        // value with the same sequence inside would count too. A script that cannot be opened
        // reads as empty and gives 0. For 50,000 statements in 20 s the rate is 2,500.
        const double statements = double(script.readAll().count(";\r\n"));
        state.counters["s34"] = s;
        state.counters["statements_per_s"] = s > 0 ? statements / s : 0;
        state.counters["peak_MB"] = double(peakMegabytes());
        std::fprintf(stderr,
                     "step 34 (%s): result %d, %.2f s, %.0f statements written (%.0f/s), peak %ld "
                     "MB (%ld MB before)\n",
                     postgres ? "PostgreSQL" : "SQLite", int(r), s, statements,
                     s > 0 ? statements / s : 0.0, peakMegabytes(), before);
        // 2 is the result that buildSite34 takes as failure, so a site that step 34 did not finish
        // is not passed on. When both PostgreSQL runs succeed, the later one's database replaces
        // the earlier one's.
        if (postgres && r != 2)
            pgSite34 = db;
        if (!postgres) {
            sqliteStep34 = s;
        } else if (sqliteStep34 > 0) {
            state.counters["ratio_to_sqlite"] = s / sqliteStep34;
            std::fprintf(stderr, "step 34%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f",
                         qPrintable(where), s, sqliteStep34, s / sqliteStep34);
            if (::kalmora::bench::Link::current())
                std::fprintf(stderr, ", %llu round trips",
                             static_cast<unsigned long long>(trips34));
            std::fprintf(stderr, "\n");
        }
        TMaj::SetLogList(nullptr);
        SetDefaultFonctionsRun(nullptr);
    }
}

void BM_Step34Sqlite(benchmark::State& state) {
    step34(state, false);
}
void BM_Step34Postgres(benchmark::State& state) {
    step34(state, true);
}
void BM_Step34PostgresOverLink(benchmark::State& state) {
    // The link has to exist before step34 asks for the server settings and to last until it
    // returns, which the optional's scope gives. Without a server no link is made, and step34
    // reports the missing settings itself.
    std::optional<::kalmora::bench::Link> link;
    if (::kalmora::test::postgresSettings())
        link.emplace();
    step34(state, true);
}
// The library runs benchmarks in the order they are registered. SQLite must stay ahead of
// PostgreSQL, or the ratios have no anchor, and this group must stay ahead of steps 35 to 38,
// which can start from the site it leaves.
BENCHMARK(BM_Step34Sqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Step34Postgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Step34PostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

// The invoicing a version-34 site holds: tariffs of 1997 and 2003, VAT settings, payment modes,
// lines for the 6,000 old invoices (two or three each, 15,000 in all), half of them paid, and
// charges on every movement, burial and exhumation.
void growForInvoicing(ado::Connection& c, cConnexion& cnx) {
    c.beginTrans();
    c.execute("INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_1', '5.5', 'TVA', 1)");
    c.execute(
        "INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_2', '19,6', 'TVA', 1)");
    c.execute("INSERT INTO KM_MREGLT (ID_MR, LIB_MR, TYPE_MR) VALUES (1, 'Chèque', 1)");
    c.execute("INSERT INTO KM_FAMC (FAM_TYP, LIB_FAM, ID_SITE, T_COMMUN_FAM) VALUES ('CAV', "
              "'Caveaux', 1, 0)");
    c.execute("INSERT INTO KM_TYPECONC (TYPE_C, FAM_TYP, LIB_TC, CODIF_TYP, ID_SITE, DESI_TYP) "
              "VALUES (1, 'CAV', 'Caveau', 1, 1, 'Caveau')");
    int article = 100;
    // Articles 101 to 103 are the 1997 tariff and 104 to 106 the 2003 one, for durations 15, 30
    // and 50. The price is ten times the duration, so 30 costs 300, and as %3 stands twice in the
    // text the same figure goes into PUHT_EURO_NCL and PUTTC_EURO_NCL.
    for (const char* date : {"19970101", "20030101"})
        for (const char* duration : {"15", "30", "50"})
            c.execute(QString("INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, "
                              "LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, "
                              "DT_REF_NCL, ID_SITE) VALUES (%1, 'CONC_ATTR', 'CAVEAU', '%2', "
                              "'Caveau', %3, 1, 'u', %3, '%4', 1)")
                          .arg(++article)
                          .arg(duration)
                          .arg(QString(duration).toInt() * 10)
                          .arg(date));
    c.execute("INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, "
              "PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES "
              "(120, 'CONC_EXHUM', 'EXHUMATION', 'TAXE', 'Taxe', 50, 0, 'u', 50, '20030101', 1)");
    // Invoices 10 to 6009: the even ones paid; two lines each for those, three for the others.
    c.execute("UPDATE KM_FACT SET NUM_FACT_F = 2010000000 + CD_F, DT_FACT_F = '20100101', "
              "TYPE_REGLT_F = CASE WHEN CD_F % 2 = 0 THEN 1 ELSE 2 END, DT_REGLT_F = CASE WHEN "
              "CD_F % 2 = 0 THEN '20100105' ELSE '' END, MODE_REGLT_F = 1, TOTAL_TTC_EURO_F = "
              "300, TOTAL_HT_EURO_F = 300 WHERE CD_F >= 10 AND CD_F < 6010");
    Rows lines("KM_FACT_ART", "CD_F, NUM_ART_FA, QTE_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TVA_FA");
    // An odd invoice gets three lines and an even one two: 3,000 * 3 + 3,000 * 2 = 15,000. The
    // size test is a ceiling that this range just reaches without losing a line. Article numbers
    // 101 to 103 are among those inserted above.
    for (int f = 10; f < 6010; ++f)
        for (int k = 0; k < (f % 2 ? 3 : 2) && lines.Values.size() < 15000; ++k)
            lines.add({f, 101 + k, 1, 100, 100, text(k == 0 ? "5.5" : "0")});
    lines.load(cnx);
    // These updates have no WHERE clause and touch every row of their tables. A movement whose key
    // divides by 3 costs 300, the price of the articles of duration 30; the others cost 275, which
    // no article inserted above has, so the data holds both a match and a miss.
    c.execute("UPDATE KM_MVT SET DT_OP_T_M = CASE WHEN CD_M % 2 = 0 THEN '20050101' ELSE "
              "'20060101' END, DT_EFF_M = CASE WHEN CD_M % 2 = 0 THEN '20050101' ELSE '20060101' "
              "END, PRIX_E_M = CASE WHEN CD_M % 3 = 0 THEN 300 ELSE 275 END, REGLT_EURO_M = '1', "
              "TIMBRE_E_M = CASE WHEN CD_M % 5 = 0 THEN 12 ELSE 0 END, DUREE_NEW_M = 30");
    c.execute("UPDATE KM_INH SET PRIX_E_I = 150, TARIF1_E_I = CASE WHEN CD_I % 4 = 0 THEN 20 ELSE "
              "0 END, REGLT_EURO_I = 1, DT_INH_I = '20080101'");
    c.execute("UPDATE KM_EXH SET PRIX_E_E = 50, PRIX_VAC_E_E = CASE WHEN NUM_EXH_E % 2 = 0 THEN "
              "30 ELSE 0 END, REGLT_EURO_E = 1");
    c.commitTrans();
}

// Members are built in this order: cnx needs data, and run needs both. They go in reverse, so the
// updater is destroyed before the record, run and connection it works on, and the temporary folder
// goes last, after the connection to the database in it. Pointers to run and log are handed out,
// so an instance has to stay where it was made.
struct Site34 {
    QTemporaryDir dir;
    TData data;
    cConnexion cnx{data, *data.AdoCnxV41};
    TMajRowList log;
    TRunConnexion run{&data, &cnx};
    TDbupgradeApplication app;
    std::unique_ptr<TMajKalmora> maj;
    ::kalmora::test::ServerSettings db;
    QString folder;
    double chain = 0; // seconds of steps 21 to 34
};

int psql(const ::kalmora::test::ServerSettings& db, const QString& database,
         const QStringList& arguments);

// A site brought to version 34 with its persons and invoicing; false with the reason.
bool buildSite34(Site34& s, bool postgres, QString& error) {
    // There are two ways to version 34. On PostgreSQL, a database left by step34 is copied on the
    // server and only the invoicing is added; otherwise the site is loaded at version 20 and taken
    // through steps 21 to 34. The copied site leaves s.chain at 0.
    ResetServices();
    ResetMajServices();
    Services().ShowMessage = [](const QString&, const QString&) {};
    Services().ScriptOnly = [] { return false; };
    // For measuring only: the cost of the script files, by leaving them out.
    if (!qEnvironmentVariableIsEmpty("KALMORA_BENCH_NO_SCRIPT_FILES"))
        Services().AppendScriptLine = [](const QString&, const QString&) {};
    s.folder = s.dir.path() + "/";
    const QString folder = s.folder;
    MajServices().ProgramFolder = [folder] { return folder; };
    SetDefaultFonctionsRun(&s.run);
    s.app.Run = &s.run;
    TMaj::SetLogList(&s.log);
    if (postgres) {
        const auto server = ::kalmora::test::postgresSettings();
        if (!server) {
            error = "KALMORA_PG_* ne désigne aucun serveur PostgreSQL";
            return false;
        }
        QElapsedTimer copying;
        copying.start();
        if (pgSite34) {
            // The site may have been recorded with a link up or without one, so its host and port
            // are replaced by those of the current settings; the user and password still hold.
            s.db = *pgSite34;
            s.db.host = server->host; // over the link when one relays
            s.db.port = server->port;
            // The loopback and link runs each take their own copy of the same site.
            s.db.database =
                pgSite34->database + (::kalmora::bench::Link::current() ? "_35_link" : "_35");
            ::kalmora::test::dropPostgresDatabaseAtExit(*server, s.db.database);
            // PostgreSQL copies a template only while no other session is connected to it, so psql
            // goes through the postgres database. A non-zero exit does not end the run: control
            // falls through to the full build below.
            if (psql(s.db, "postgres",
                     {"-c", QString("CREATE DATABASE %1 TEMPLATE %2")
                                .arg(s.db.database, pgSite34->database)}) == 0) {
                s.data.ADOCnx.setConnectionString(
                    QString(
                        "Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                        .arg(s.db.host, s.db.database)
                        .arg(s.db.port));
                s.data.ADOCnx.open(s.db.user, s.db.password);
                s.cnx.AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
                s.app.Code = "CIM";
                s.app.Name = "Kalmora";
                s.app.DbVersion = "34";
                s.maj = std::make_unique<TMajKalmora>(s.app);
                growForInvoicing(s.data.ADOCnx, s.cnx);
                s.cnx.RefreshTables();
                std::fprintf(stderr,
                             "site at 34 (PostgreSQL): the step 34 run's, copied and grown "
                             "in %.1f s\n",
                             copying.elapsed() / 1000.0);
                return true;
            }
        }
        s.db = ::kalmora::test::createPostgresDatabase(*server, "cimbench");
        s.data.ADOCnx.setConnectionString(
            QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                .arg(s.db.host, s.db.database)
                .arg(s.db.port));
        s.data.ADOCnx.open(s.db.user, s.db.password);
        if (!cim::ApplyBaseSchema(s.data.ADOCnx, error))
            return false;
    } else {
        const QString path = s.dir.path() + "/site.db";
        if (!cim::CreateCemeteryDatabase(path, error))
            return false;
        s.data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        s.data.ADOCnx.open();
    }
    QElapsedTimer building;
    building.start();
    fillSite(s.data.ADOCnx, s.cnx);
    std::fprintf(stderr, "site (%s): loaded in %.1f s\n", postgres ? "PostgreSQL" : "SQLite",
                 building.elapsed() / 1000.0);
    s.cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                          postgres ? ado::tbPostGre : ado::tbSQLite);
    s.app.Code = "CIM";
    s.app.Name = "Kalmora";
    s.app.DbVersion = "20";
    s.maj = std::make_unique<TMajKalmora>(s.app);
    // The timer covers the steps and not the growth between them: it is read after step 33,
    // restarted once the persons are in, and added to after step 34. With 60 s and then 20 s,
    // s.chain is 80.
    QElapsedTimer t;
    t.start();
    for (int v = 21; v <= 33; ++v)
        runStep(*s.maj, v);
    s.chain = t.elapsed() / 1000.0;
    growForPersons(s.data.ADOCnx, s.cnx);
    s.cnx.RefreshTables();
    t.restart();
    if (runStep(*s.maj, 34) == 2) {
        error = "l'étape 34 a échoué";
        return false;
    }
    s.chain += t.elapsed() / 1000.0;
    growForInvoicing(s.data.ADOCnx, s.cnx);
    s.cnx.RefreshTables();
    return true;
}

int psql(const ::kalmora::test::ServerSettings& db, const QString& database,
         const QStringList& arguments) {
    // The password travels in PGPASSWORD, so it is absent from the argument list and psql need not
    // ask for it. PGCLIENTENCODING makes psql take the script files as Windows-1252, and -X leaves
    // out the user's own start-up file, which could change how the scripts run.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", db.password);
    env.insert("PGCLIENTENCODING", "WIN1252");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("psql", QStringList{"-X", "-q", "-h", db.host, "-p", QString::number(db.port), "-U",
                                db.user, "-d", database} +
                        arguments);
    // The -1 sets no time limit, since a replay can be long. Errors arrive with the normal output
    // through the merged channels, and the first 600 bytes are shown.
    p.waitForFinished(-1);
    const QByteArray out = p.readAll();
    if (!out.isEmpty())
        std::fprintf(stderr, "%s\n", out.left(600).constData());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The SQLite run's seconds of each step 35 to 38 (and their sum at 39): the anchor of the
// PostgreSQL run's ratios.
double sqliteSteps[40] = {};

void steps35To38(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        Site34 s;
        QString error;
        if (!buildSite34(s, postgres, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QString copy;
        // The connection is closed for the copy because PostgreSQL refuses a template that another
        // session is using, then opened and adopted again. The copy must come before step 35: the
        // scripts expect data at version 34, not data the steps have already changed.
        if (postgres) {
            // The same data at version 34 for the replay of the scripts.
            s.data.ADOCnx.close();
            copy = s.db.database + "_psql";
            if (const auto server = ::kalmora::test::postgresSettings())
                ::kalmora::test::dropPostgresDatabaseAtExit(*server, copy);
            psql(s.db, "postgres",
                 {"-c", QString("CREATE DATABASE %1 TEMPLATE %2").arg(copy, s.db.database)});
            s.data.ADOCnx.open(s.db.user, s.db.password);
            s.cnx.AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
        }
        double total = 0;
        for (int v = 35; v <= 38; ++v) {
            QElapsedTimer t;
            t.start();
            // The log grows over all four steps; the count taken here lets the loop after the step
            // print only status 3 rows that this step added.
            const int rows = s.log.Count();
            const quint64 trips = ::kalmora::bench::linkRoundTrips();
            bench::TStatementProfile profile;
            profile.Hook();
            const quint8 r = runStep(*s.maj, v);
            profile.Print();
            for (int i = rows; i < s.log.Count(); ++i)
                if (s.log.Rows[size_t(i)].Status == 3)
                    std::fprintf(stderr, "  %s %s\n", qPrintable(s.log.Rows[size_t(i)].Text),
                                 qPrintable(s.log.Rows[size_t(i)].Details.join(" / ")));
            const double sec = t.elapsed() / 1000.0;
            total += sec;
            state.counters["s" + std::to_string(v)] = sec;
            state.counters["MB" + std::to_string(v)] = double(peakMegabytes());
            std::fprintf(stderr, "step %d (%s): result %d, %.2f s, peak %ld MB", v,
                         postgres ? "PostgreSQL" : "SQLite", int(r), sec, peakMegabytes());
            if (::kalmora::bench::Link::current())
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(::kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
            if (::kalmora::bench::Link* link = ::kalmora::bench::Link::current())
                link->printProfile();
            if (!postgres)
                sqliteSteps[v] = sec;
            else if (sqliteSteps[v] > 0)
                std::fprintf(stderr, "step %d: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n", v,
                             sec, sqliteSteps[v], sec / sqliteSteps[v]);
        }
        if (!postgres) {
            // The sum goes under 39, a number no step of this loop uses, which is why the array
            // has 40 places. At 0, no SQLite run came before and the total ratio is left out.
            sqliteSteps[39] = total;
        } else if (sqliteSteps[39] > 0) {
            state.counters["ratio_to_sqlite"] = total / sqliteSteps[39];
            std::fprintf(stderr,
                         "steps 35 to 38 %s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         qPrintable(::kalmora::bench::linkLabel()), total, sqliteSteps[39],
                         total / sqliteSteps[39]);
        }
        state.counters["s35_38"] = total;
        // The time from 21 to 38 is given for SQLite only, because there s.chain holds steps 21 to
        // 34; on PostgreSQL it is 0 when the site was copied.
        if (!postgres) {
            state.counters["s21_38"] = s.chain + total;
            std::fprintf(stderr, "chain 21 to 38 (SQLite): %.2f s\n", s.chain + total);
        } else if (qEnvironmentVariableIsEmpty("KALMORA_BENCH_NO_REPLAY")) {
            double replay = 0;
            // The scripts run in step order, since each one follows on the database the one before
            // it left. The psql option -1 gives each file its own transaction, so there are four.
            // The files are those the steps have just written, so KALMORA_BENCH_NO_SCRIPT_FILES
            // must be unset for this.
            for (int v = 35; v <= 38; ++v) {
                const QString file =
                    s.folder + QString("dbupgrade_SQL_Script/Kalmora_%1.sql").arg(v);
                QElapsedTimer t;
                t.start();
                // A statement that fails is skipped, as the step skips it (under a savepoint).
                const int rc = psql(s.db, copy, {"-1", "-v", "ON_ERROR_ROLLBACK=on", "-f", file});
                const double sec = t.elapsed() / 1000.0;
                replay += sec;
                std::fprintf(stderr, "psql -1 Kalmora_%d.sql: exit %d, %.2f s\n", v, rc, sec);
            }
            state.counters["psql_s35_38"] = replay;
            std::fprintf(stderr,
                         "steps 35 to 38: %.2f s, psql -1 of their scripts: %.2f s (%.1fx)\n",
                         total, replay, replay > 0 ? total / replay : 0.0);
        }
        TMaj::SetLogList(nullptr);
        SetDefaultFonctionsRun(nullptr);
    }
}

void BM_Steps35To38Sqlite(benchmark::State& state) {
    steps35To38(state, false);
}
void BM_Steps35To38Postgres(benchmark::State& state) {
    steps35To38(state, true);
}
void BM_Steps35To38PostgresOverLink(benchmark::State& state) {
    // The link is up before buildSite34 reads the settings, and its presence also picks the
    // _35_link name for the copy, so this run and the loopback one do not share a database.
    std::optional<::kalmora::bench::Link> link;
    if (::kalmora::test::postgresSettings())
        link.emplace();
    steps35To38(state, true);
}
BENCHMARK(BM_Steps35To38Sqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Steps35To38Postgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Steps35To38PostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
