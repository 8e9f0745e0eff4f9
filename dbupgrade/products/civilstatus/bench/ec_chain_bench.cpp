// Steps 20 to 41 of the civil-status updater on a synthetic town at version 19: three sites,
// 40,000 acts, 120,000 act persons, 60,000 mentions, 20,000 tracked files, 5,000 INSEE
// bulletins, on SQLite and, when the KALMORA_PG_* settings name a server, on PostgreSQL:
// seconds, peak memory and log rows of the chain. On PostgreSQL the steps' own scripts are then
// replayed by "psql -1" on a second copy of the town, the time to compare with. The PostgreSQL
// run goes on loopback and over the benchmarks' link (BenchLink.h), with the round trips of each
// step counted over it (and, with KALMORA_BENCH_LINK_PROFILE set, their commonest openings).
#include "AdoConnection.h"
#include "BenchLink.h"
#include "KalmoraTestSupport.h"
#include "ProductBenchSite.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UEcBaseSchema.h"
#include "UMajJorvaneV4.h"
#include "UMajMainMenu.h"
#include "URunConnexion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace dbupgrade;

namespace {

// One generated insert of n rows whose expressions use the row number i (from 1).
QString generated(bool postgres, const QString& table, const QString& columns,
                  const QString& expressions, int n) {
    // Both forms insert rows for i from 1 to n. The texts are filled in before n, so their modulo
    // signs must keep the space that follows them: in "i % 3" Qt sees no placeholder, while "i %3"
    // would take the value of n, since the lowest-numbered marker left is replaced first.
    if (postgres)
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS "
                              "n(i)")
            .arg(table, columns, expressions)
            .arg(n);
    // SQLite gets its row numbers from a recursive query: it starts at 1 and adds rows while i <
    // n, so n = 3 gives 1, 2, 3. The first row comes before the test, so n must be at least 1 for
    // both databases to insert the same rows.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < %4) INSERT INTO %1 (%2) SELECT %3 FROM n")
        .arg(table, columns, expressions)
        .arg(n);
}

// Cuts a script into statements by line ends: a statement stops at a line whose last character is
// a semicolon. The script must therefore put no comment after that semicolon, start each statement
// on a new line and close its last one, as text left in the buffer at the end of the file is not
// run.
void runFile(ado::Connection& c, const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        // The line breaks were lost in the split, so a space is put back to keep the last word of
        // one line apart from the first of the next.
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        if (line.endsWith(u';')) {
            // The semicolon marked the end for this loop and is not part of what is sent.
            current.chop(1);
            c.execute(current);
            current.clear();
        }
    }
}

// The town at version 19: the sample site's reference rows, then the generated registers,
// acts, persons, mentions, tracked files and bulletins (keys above the sample's).
void fillTown(ado::Connection& c, bool postgres) {
    // The schema is created before the transaction opens, and a failure throws, as none of the
    // inserts below could work without its tables.
    QString error;
    if (!jorvane::ApplyBaseSchema(c, error))
        throw std::runtime_error(error.toStdString());
    // One transaction holds the whole fill, so the thousands of rows cost a single commit.
    c.beginTrans();
    runFile(c, QStringLiteral(KALMORA_SOURCE_DIR
                              "/dbupgrade/products/civilstatus/sql/ec_sample_site.sql"));
    // Binds the connection and the dialect, so that each call below gives just a table, its
    // columns, the expressions over i and the row count.
    auto gen = [&](const char* table, const char* columns, const char* expressions, int n) {
        c.execute(generated(postgres, QString::fromLatin1(table), QString::fromLatin1(columns),
                            QString::fromLatin1(expressions), n));
    };
    // 3 sites x 4 register types x 10 years.
    gen("EC_REGISTRE", "ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, TYPE_NUM",
        "100 + i, 1 + i % 3, CASE i % 4 WHEN 0 THEN 'N' WHEN 1 THEN 'M' WHEN 2 THEN 'D' ELSE 'R' "
        "END, '20150101', CAST(2015 + i % 10 AS VARCHAR(4)), '1', 1",
        120);
    // A 2017 marriage register per site, from which step 34 opens the civil-union registers.
    gen("EC_REGISTRE", "ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, TYPE_NUM",
        "300 + i, i, 'M', '20170101', '2017', '2', 1", 3);
    // Persons 1001 to 121000, three for each of the 40,000 acts. The number in NOM is the row
    // number, which lets the acts rebuild a person's name without reading this table.
    gen("EC_PERS_ACTE", "ID_PERS, ID_ADRESSE, NOM, PRENOMS, SEXE, PROFESSION",
        "1000 + i, 0, 'NOM' || i, 'Prenom' || (i % 97), CASE i % 2 WHEN 0 THEN 'M' ELSE 'F' END, "
        "'Profession'",
        120000);
    // Act a (1..40000) names the persons 3a-2, 3a-1 and 3a; its register type follows a % 4.
    gen("EC_ACTE",
        "ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, ID_SS_TYPE_ACTE, TREG, NUM_ACTE, ACT_IMAGE, DT_EVN_N, "
        "TIT1_NOM1_MAJ, TIT2_NOM1_MAJ",
        "1000 + i, 101 + i % 120, CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 10 WHEN 2 THEN 15 ELSE 7 "
        "END, CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 6 WHEN 2 THEN 7 ELSE 18 END, CASE i % 4 WHEN 0 "
        "THEN 'N' WHEN 1 THEN 'M' WHEN 2 THEN 'D' ELSE 'R' END, CAST(i AS VARCHAR(10)), 0, "
        "'20200101', 'NOM' || (3 * i - 2), 'NOM' || (3 * i - 1)",
        40000);
    // Births are the acts a = 4i, the ones given type N above. For i = 1, act 1004 has child 1000
    // + 3 * 4 - 2 = 1010, the first of its three persons; i = 10000 reaches the last act, 41000.
    gen("EC_TNAISS_ACTE", "ID_EC_ACTE, ID_ENFANT", "1000 + 4 * i, 1000 + 3 * (4 * i) - 2", 10000);
    // Marriages are the acts a = 4i - 3: for i = 1, act 1001 joins persons 1001 and 1002, the two
    // whose names the act carries as its titles.
    gen("EC_TMARIAGE_ACTE", "ID_EC_ACTE, ID_EPOUX, ID_EPOUSE",
        "1000 + 4 * i - 3, 1000 + 3 * (4 * i - 3) - 2, 1000 + 3 * (4 * i - 3) - 1", 10000);
    // Deaths are the acts a = 4i - 2: for i = 1, act 1002 and person 1004.
    gen("EC_TDECES_ACTE", "ID_EC_ACTE, ID_DEFUNT", "1000 + 4 * i - 2, 1000 + 3 * (4 * i - 2) - 2",
        10000);
    // The acts of type R are a = 4i - 1: for i = 1, act 1003 and child 1007. With this, each of
    // the 40,000 acts has its row in one of the four detail tables.
    gen("EC_RECO_ACTE", "ID_EC_ACTE, ID_ENFANT", "1000 + 4 * i - 1, 1000 + 3 * (4 * i - 1) - 2",
        10000);
    // The modulo wraps after 40,000 rows, so acts 1002 to 21001 get two mentions and the others
    // one. The two have different NUM_ORD values: rows 1 and 40001 both go to act 1002, with
    // numbers 2 and 3.
    gen("EC_MENTIONS", "ID_MENTION, ID_ACTE, ID_TMENTION, NUM_ORD, DEP_PVN_INS",
        "1000 + i, 1000 + 1 + i % 40000, 20 + i % 18, 1 + i % 3, '49'", 60000);
    // One value for each of the first 20,000 mentions, with ID_COLUMN alternating between 2 and 1.
    gen("EC_MENT_CDATA", "ID_CDATA, ID_COLUMN, ID_MENTION, VALEUR",
        "1000 + i, 1 + i % 2, 1000 + i, 'valeur ' || i", 20000);
    // TYPE_SUIVI is 1 for even i and 2 for odd i. The next two inserts rely on this split to give
    // each file its detail row.
    gen("EC_SUIVI_ACTE", "ID_SUIVI, ID_ACTE, ID_TIERS, TYPE_SUIVI, ETAT, DT_SAISIE, AGT_SAISIE",
        "1000 + i, 1000 + 1 + i % 40000, 1, 1 + i % 2, 0, '20240101', 'AGENT'", 20000);
    // Takes the even files, those of type 1: i = 1 gives file 1002.
    gen("EC_AVIS", "ID_AVIS, ID_EC_SUIVI_ACTE, TYPE_AVIS", "1000 + i, 1000 + 2 * i, 1 + i % 3",
        10000);
    // Takes the odd files, those of type 2: i = 1 gives file 1001. The two holders are
    // neighbouring persons, up to 11001, well inside the range created above.
    gen("EC_COPIE_EXTRT",
        "ID_EC_SUIVI_ACTE, ID_TYPE_CEXT, DT_EVN_N, ID_COMMUNE, NUM_DMD, ID_TITUL_1, ID_TITUL_2",
        "1000 + 2 * i - 1, 1, '20200101', 1 + i % 3, 'DMD-' || i, 1000 + i, 1000 + i + 1", 10000);
    // 1,000 first-name changes recorded as partial birth acts, their children aged 0 to 30,
    // a pending bulletin each; step 33 turns them into decisions.
    c.execute(QStringLiteral("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, "
                             "NUM_ORD, AUTO) VALUES (9900, 6, 'N6_CDP', 'Changement de prénom', 6, "
                             "1)"));
    // Identifiers start at 200001, clear of the town's persons, which end at 121000. Birth years
    // run from 1996 to 2026 through i % 31: row 1 is born on 19970615.
    gen("EC_PERS_ACTE", "ID_PERS, NOM, PRENOMS, DT_NAIS_N",
        "200000 + i, 'ENFANT' || i, 'Prenom', CAST(1996 + i % 31 AS VARCHAR(4)) || '0615'", 1000);
    // The first thousand, 201001 to 202000, serve as mothers and the second, 202001 to 203000, as
    // fathers in the birth rows below.
    gen("EC_PERS_ACTE", "ID_PERS, NOM, PRENOMS", "201000 + i, 'PARENT' || i, 'Prenom'", 2000);
    // These acts point to subtype 9900, inserted just above, and take identifiers beyond the
    // town's last act, 41000.
    gen("EC_ACTE",
        "ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, ID_SS_TYPE_ACTE, TREG, NUM_ACTE, DT_DRESSE, "
        "SEND_TO_INSEE, ACT_PARTIEL",
        "200000 + i, 104, 6, 9900, 'N', CAST(i AS VARCHAR(10)), '20220101', 1, 1", 1000);
    // Every third child has no father, so the steps also meet a null parent: row 3 has mother
    // 201003 and a null ID_PERE.
    gen("EC_TNAISS_ACTE", "ID_EC_ACTE, ID_ENFANT, ID_MERE, ID_PERE",
        "200000 + i, 200000 + i, 201000 + i, CASE i % 3 WHEN 0 THEN NULL ELSE 202000 + i END",
        1000);
    // DTINSEE and HRINSEE are left out here and filled in the inserts that follow; that is what
    // makes these bulletins pending. The P prefix keeps their keys apart from the N keys that go
    // into the same table.
    gen("INS_NA", "CLE, NOACTE, ID_ACTE", "'P' || i, CAST(i AS VARCHAR(9)), 200000 + i", 1000);
    // The bulletins below reuse the act formulas of the detail tables, so each one belongs to an
    // act of its own kind: 4i for births, 4i - 2 for deaths, 4i - 3 for marriages.
    gen("INS_NA", "CLE, NOACTE, DTINSEE, HRINSEE, ID_ACTE",
        "'N' || i, CAST(i AS VARCHAR(9)), '20240101', '1000', 1000 + 4 * i", 2000);
    gen("INS_DE", "CLE, NOACTE, DTINSEE, HRINSEE, ID_ACTE",
        "'D' || i, CAST(i AS VARCHAR(9)), '20240101', '1000', 1000 + 4 * i - 2", 2000);
    gen("INS_MA1", "CLE, NOACTE, DTINSEE, HRINSEE, ID_ACTE",
        "'M' || i, CAST(i AS VARCHAR(9)), '20240101', '1000', 1000 + 4 * i - 3", 1000);
    // 200 marriage oppositions whose opponent is an act person.
    gen("EC_OPP_MARIAGE", "ID_EC_TMARIAGE_ACTE, ID_OPPOSANT, QUAL_OPPOSANT",
        "1000 + 4 * i - 3, 1000 + 3 * (4 * i - 3), 'Parent'", 200);
    c.commitTrans();
}

using Step = quint8 (TMajJorvaneV4::*)();
// The entry at index v - 20 is the step to version v, so the order matters and no version may be
// left out. A new step goes at the end, together with a higher lastStep.
const Step steps[] = {&TMajJorvaneV4::UpdateToVersion20, &TMajJorvaneV4::UpdateToVersion21,
                      &TMajJorvaneV4::UpdateToVersion22, &TMajJorvaneV4::UpdateToVersion23,
                      &TMajJorvaneV4::UpdateToVersion24, &TMajJorvaneV4::UpdateToVersion25,
                      &TMajJorvaneV4::UpdateToVersion26, &TMajJorvaneV4::UpdateToVersion27,
                      &TMajJorvaneV4::UpdateToVersion28, &TMajJorvaneV4::UpdateToVersion29,
                      &TMajJorvaneV4::UpdateToVersion30, &TMajJorvaneV4::UpdateToVersion31,
                      &TMajJorvaneV4::UpdateToVersion32, &TMajJorvaneV4::UpdateToVersion33,
                      &TMajJorvaneV4::UpdateToVersion34, &TMajJorvaneV4::UpdateToVersion35,
                      &TMajJorvaneV4::UpdateToVersion36, &TMajJorvaneV4::UpdateToVersion37,
                      &TMajJorvaneV4::UpdateToVersion38, &TMajJorvaneV4::UpdateToVersion39,
                      &TMajJorvaneV4::UpdateToVersion40, &TMajJorvaneV4::UpdateToVersion41};
// Bounds both the run and the replay, and is given to the application as its target version. It
// must match the last entry of the table above.
constexpr int lastStep = 41;
// The online-services product that the version loop installs at 27: its tables that the key
// table counts (from 30 and from 37).
const char* const onlineServicesTables[] = {
    "CREATE TABLE QNT_STATUT (ID_QNTST NUMERIC(10) NOT NULL)",
    "CREATE TABLE QNT_ADRESSE (ID NUMERIC(10) NOT NULL)"};

// Each iteration builds its own town, so nothing carries over from one run to the next except the
// SQLite time kept for the ratio. The framework's own time covers the fill and the replay too; the
// figures to compare are the counters, taken from separate clocks.
void chain(benchmark::State& state, bool postgres) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ResetServices();
        ResetMajServices();
        // Messages are swallowed, as nobody is there to answer them during a benchmark.
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        // Every statement the updater sends, reads included (the figure reported).
        int sent = 0;
        Services().SqlTraceOn = [] { return true; };
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<qint64, QString>> trace;
        // EC_BENCH_TRACE names a file that receives every statement, after its step's number and
        // the round trips over the link since the statement before.
        int currentStep = 19;
        // Without the variable the file name is empty and the file stays closed, which the trace
        // function below tests before it writes.
        QFile traceFile(qEnvironmentVariable("EC_BENCH_TRACE"));
        if (!traceFile.fileName().isEmpty())
            traceFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        quint64 lastTrips = ::kalmora::bench::linkRoundTrips();
        // Counts every call, then writes the statement on a single line: simplified() folds its
        // tabs and line breaks, which would otherwise break the tab-separated columns.
        Services().WriteSqlTrace = [&](const QString& sql, const QString&) {
            ++sent;
            const quint64 tripsNow = ::kalmora::bench::linkRoundTrips();
            if (traceFile.isOpen())
                traceFile.write(QByteArray::number(currentStep) + '\t' +
                                QByteArray::number(tripsNow - lastTrips) + '\t' +
                                sql.simplified().left(300).toUtf8() + '\n');
            // Moved forward even when no file is open, so that each difference covers the span
            // since the previous statement alone.
            lastTrips = tripsNow;
            if (qEnvironmentVariableIsSet("EC_BENCH_GAPS"))
                trace.push_back({clock.nsecsElapsed(), sql.left(120)});
        };
        const QString folder = dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        // The mention data files beside the program, as shipped (read by the step to 41).
        QDir().mkpath(folder + "Datas");
        for (const char* name :
             {"EC_TYPE_MENTION.sql", "EC_MENT_PARAMETRES.sql", "EC_TYPE_ACTE.sql", "EC_SSTYPE.sql"})
            QFile::copy(QStringLiteral(EC_DATAS_DIR "/") + QString::fromLatin1(name),
                        folder + "Datas/" + QString::fromLatin1(name));
        TMajMainMenu::NewRun();
        TData data;
        cConnexion cnx(data, *data.AdoCnxV41);
        TMajRowList log;
        TMaj::SetLogList(&log);
        // Stays empty on SQLite, which has no psql replay.
        std::optional<::kalmora::test::ServerSettings> replayDb;
        if (postgres) {
            const auto server = ::kalmora::test::postgresSettings();
            if (!server) {
                state.SkipWithError("KALMORA_PG_* ne désigne aucun serveur PostgreSQL");
                return;
            }
            // Two databases are created: the updater runs on this one and psql on "ecreplay", so
            // that both start from an untouched town.
            const auto db = ::kalmora::test::createPostgresDatabase(*server, "ecbench");
            data.ADOCnx.setConnectionString(
                QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
                    .arg(db.host, db.database)
                    .arg(db.port));
            data.ADOCnx.open(db.user, db.password);
            replayDb = ::kalmora::test::createPostgresDatabase(*server, "ecreplay");
        } else {
            const QString path = dir.path() + "/town.db";
            ado::Connection::createSqliteDatabase(path);
            data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
            data.ADOCnx.open();
        }
        fillTown(data.ADOCnx, postgres);
        // The fill's openings are not the steps': each step's are printed after it.
        auto* link = ::kalmora::bench::Link::current();
        // Also stands for "there is a link": the calls through the pointer below are made under
        // this flag alone.
        const bool perStep = link && qEnvironmentVariableIsSet("KALMORA_BENCH_LINK_PROFILE");
        if (perStep)
            link->printProfile();
        cnx.AdoptConnection({"agent", ""}, postgres ? "public" : "",
                            postgres ? ado::tbPostGre : ado::tbSQLite);
        TRunConnexion run(&data, &cnx);
        SetDefaultFonctionsRun(&run);
        TDbupgradeApplication app;
        app.Run = &run;
        app.Code = "EC";
        app.Name = "Jorvane";
        app.DbVersion = "19";
        app.TargetDbVersion = QString::number(lastStep);
        TMajJorvaneV4 maj(app);
        // Read after the fill and before the first step, so that the final line can show how much
        // of the peak was already there.
        const long before = bench::PeakMegabytes();
        QElapsedTimer t;
        t.start();
        quint8 worst = 0;
        // Sums the steps after version 25, that is 26 to 41; from34 does the same for 35 to 41.
        // Being sums of step times, they leave out the reporting between steps, which the whole
        // chain's clock includes.
        double from25 = 0;
        double from34 = 0;
        int rowsAt25 = 0;
        for (int v = 20; v <= lastStep; ++v) {
            // Before step 28 means just after step 27, the same place as in the psql replay. The
            // step's own clock has not started yet, so the creation counts in the chain's time but
            // not in the step's.
            if (v == 28)
                for (const char* table : onlineServicesTables)
                    data.ADOCnx.execute(QString::fromLatin1(table));
            QElapsedTimer s;
            s.start();
            currentStep = v;
            // Marks where this step's log rows begin, so that a failure prints its own errors and
            // not those of earlier steps.
            const int first = log.Count();
            const quint64 trips = ::kalmora::bench::linkRoundTrips();
            // Version 20 is entry 0 and version 41 entry 21. The step is passed to RunStep as a
            // function, so it runs inside it and its result comes back through it.
            const quint8 r = maj.RunStep([&] { return (maj.*steps[v - 20])(); });
            // What a failed step reported, to read with its figures.
            for (int i = first; r == 2 && i < log.Count(); ++i)
                if (log.Rows[size_t(i)].Status == 3)
                    std::fprintf(stderr, "    %s %s\n", log.Rows[size_t(i)].Text.toUtf8().constData(),
                                 log.Rows[size_t(i)].Details.join(" / ").left(300).toUtf8().constData());
            worst = TMaj::CombineResults(worst, r);
            if (v > 25)
                from25 += s.elapsed() / 1000.0;
            if (v > 34)
                from34 += s.elapsed() / 1000.0;
            if (v == 25)
                rowsAt25 = log.Count();
            // Progress goes to stderr, which keeps it out of the benchmark report on stdout. The
            // line is left open for the round trips and closed further down.
            std::fprintf(stderr,
                         "  step %d: result %d, %.2f s, peak %ld MB, %d log rows, %d statements "
                         "so far",
                         v, int(r), s.elapsed() / 1000.0, bench::PeakMegabytes(), log.Count(),
                         sent);
            if (::kalmora::bench::Link::current())
                std::fprintf(
                    stderr, ", %llu round trips",
                    static_cast<unsigned long long>(::kalmora::bench::linkRoundTrips() - trips));
            std::fprintf(stderr, "\n");
            if (perStep)
                link->printProfile();
        }
        std::fprintf(stderr, "chain 25-%d: %.2f s, %d log rows\n", lastStep, from25,
                     log.Count() - rowsAt25);
        state.counters["chain25_s"] = from25;
        std::fprintf(stderr, "chain 34-%d: %.2f s\n", lastStep, from34);
        state.counters["chain34_s"] = from34;
        // Read before the sorting and the replay below, so that neither counts in the chain's
        // time.
        const double seconds = t.elapsed() / 1000.0;
        // The trace has entries when EC_BENCH_GAPS is set. Each statement is charged with the time
        // until the next one, the program's own work included: entries at 2 ms and 5 ms give the
        // first 3 ms. The last statement has no successor and is left out.
        if (!trace.empty()) {
            std::vector<std::pair<qint64, QString>> gaps;
            for (size_t i = 0; i + 1 < trace.size(); ++i)
                gaps.push_back({trace[i + 1].first - trace[i].first, trace[i].second});
            std::sort(gaps.begin(), gaps.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (size_t i = 0; i < 8 && i < gaps.size(); ++i)
                std::fprintf(stderr, "%8.1f ms  %s\n", gaps[i].first / 1e6,
                             gaps[i].second.toUtf8().constData());
            // Statements sharing their first 38 characters are added up together, which brings out
            // a cheap statement repeated many times that the list of longest gaps would miss.
            std::map<QString, std::pair<qint64, int>> byKind;
            for (const auto& [ns, sql] : gaps) {
                auto& k = byKind[sql.left(38)];
                k.first += ns;
                ++k.second;
            }
            // The map is ordered by text, so its totals are copied to a list that can be sorted by
            // time.
            std::vector<std::pair<qint64, QString>> kinds;
            for (const auto& [k, v] : byKind)
                kinds.push_back({v.first, k + " x" + QString::number(v.second)});
            std::sort(kinds.begin(), kinds.end(),
                      [](auto& a, auto& b) { return a.first > b.first; });
            for (size_t i = 0; i < 15 && i < kinds.size(); ++i)
                std::fprintf(stderr, "%8.1f ms total  %s\n", kinds[i].first / 1e6,
                             kinds[i].second.toUtf8().constData());
        }
        state.counters["chain_s"] = seconds;
        state.counters["peak_MB"] = double(bench::PeakMegabytes());
        state.counters["log_rows"] = double(log.Count());
        state.counters["statements"] = double(sent);
        // Carries its own leading space, so that the SQLite line shows no gap before the closing
        // bracket.
        const QString where = postgres ? " " + ::kalmora::bench::linkLabel() : QString();
        std::fprintf(stderr,
                     "chain 19-%d (%s%s): result %d, %.2f s, peak %ld MB (%ld MB after the fill), "
                     "%d log rows, %d statements sent\n",
                     lastStep, postgres ? "PostgreSQL" : "SQLite", qPrintable(where), int(worst),
                     seconds, bench::PeakMegabytes(), before, log.Count(), sent);
        // The SQLite run comes first: its chain is the anchor of the PostgreSQL run's ratio.
        static double sqliteChain = 0;
        // The static value outlives this call and serves both PostgreSQL runs. It stays 0 when the
        // SQLite benchmark was not run, and then no ratio is given. With 12 s against 8 s the
        // ratio is 1.50.
        if (!postgres) {
            sqliteChain = seconds;
        } else if (sqliteChain > 0) {
            state.counters["chain_ratio_to_sqlite"] = seconds / sqliteChain;
            std::fprintf(stderr, "chain 19-%d%s: PostgreSQL %.2f s, SQLite %.2f s, ratio %.2f\n",
                         lastStep, qPrintable(where), seconds, sqliteChain, seconds / sqliteChain);
        }
        if (postgres && replayDb) {
            // The same town, then the scripts the steps wrote, in one psql transaction.
            {
                // The inner block ends this connection before psql opens its own. The fill is
                // committed by then, so psql sees the whole town.
                ado::Connection replay(
                    QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                            "Port=%3")
                        .arg(replayDb->host, replayDb->database)
                        .arg(replayDb->port));
                replay.open(replayDb->user, replayDb->password);
                fillTown(replay, true);
                replay.close();
            }
            // psql carries out its -f and -c options in the order given, so this list must follow
            // the order of the chain.
            QStringList args;
            const QString scripts = folder + "dbupgrade_SQL_Script/";
            for (int v = 20; v <= lastStep; ++v) {
                args << "-f" << scripts + QString("Jorvane_%1.sql").arg(v);
                // The script named by the main menu class goes between the scripts of steps 23 and
                // 24.
                if (v == 23)
                    args << "-f" << scripts + TMajMainMenu::ScriptName();
                // The later scripts find the two tables in place, as the steps did when they ran.
                if (v == 27)
                    for (const char* table : onlineServicesTables)
                        args << "-c" << QString::fromLatin1(table);
            }
            const bench::TPsqlReplay replay = bench::RunPsqlReplay(
                replayDb->host, replayDb->port, replayDb->user, replayDb->password,
                replayDb->database, args);
            const double replaySeconds = replay.Seconds;
            state.counters["psql_s"] = replaySeconds;
            // Above 1, the updater is slower than psql: 30 s against 20 s gives 1.5. A replay time
            // of 0 gives 0 instead of a division by zero. The ratio is set whatever the exit code,
            // so the line printed below has to be read with it.
            state.counters["ratio"] = replaySeconds > 0 ? seconds / replaySeconds : 0;
            std::fprintf(stderr, "psql -1 replaying the steps' scripts: exit %d, %.2f s (%s)\n",
                         replay.ExitCode, replaySeconds,
                         replay.Errors.left(300).constData());
        }
        // The log and the run are locals of this iteration, so the global pointers to them are
        // cleared before they go out of scope.
        TMaj::SetLogList(nullptr);
        SetDefaultFonctionsRun(nullptr);
    }
}

void BM_CivilStatusChainSqlite(benchmark::State& state) {
    chain(state, false);
}
void BM_CivilStatusChainPostgres(benchmark::State& state) {
    chain(state, true);
}
// The link is held here so that it lasts for the whole chain, fill and replay included. Without a
// server none is created, and chain() reports the skipped run itself.
void BM_CivilStatusChainPostgresOverLink(benchmark::State& state) {
    std::optional<::kalmora::bench::Link> link;
    if (::kalmora::test::postgresSettings())
        link.emplace();
    chain(state, true);
}
// The order of registration counts: SQLite comes first to give the PostgreSQL runs their reference
// time. One iteration is enough, as each one rebuilds the town and runs the full chain.
BENCHMARK(BM_CivilStatusChainSqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CivilStatusChainPostgres)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CivilStatusChainPostgresOverLink)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
