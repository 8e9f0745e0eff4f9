// Steps 21 to 33 on a synthetic site (5,000 concessions, 15,000 deceased, 20,000 burials) on
// SQLite: seconds and peak memory of each step, reported as counters of one iteration.
#include "AdoConnection.h"
#include "UApplications.h"
#include "UCimBaseSchema.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMajKalmora.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace dbupgrade;

namespace {

long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void fillSite(ado::Connection& c) {
    c.beginTrans();
    int location = 0, burial = 0, exhumation = 0;
    for (int conc = 1; conc <= 5000; ++conc) {
        const bool multi = conc % 4 == 0;
        QStringList keys;
        for (int k = 0; k < (multi ? 2 : 1); ++k) {
            ++location;
            keys << QString::number(location);
            c.execute(QString("INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, "
                              "CLE2_EMPL, TOMBE_EMPL, "
                              "CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (%1, 1, "
                              "'CIM1', 'C%2', 'R%3', "
                              "'%1', %4, 'M%1', 0, 0)")
                          .arg(location)
                          .arg(conc % 50)
                          .arg(conc % 20)
                          .arg(conc));
        }
        c.execute(QString("INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, CLE_EMPL, SCHEMA_C, "
                          "DT_EXP_C, DUREE_C) VALUES "
                          "(%1, '%2', 't%1', '%3', '%4', '%5', 30)")
                      .arg(conc)
                      .arg(conc % 3 ? 'C' : 'T')
                      .arg(keys.join(';'))
                      .arg(multi ? "32" : "3A")
                      .arg(QString::number(2000 + conc % 40) + "0101"));
    }
    // 15,000 deceased; 5,000 of them exhumed into a further burial (20,000 burials), 500 more
    // exhumed without one and 200 exhumations duplicated.
    for (int d = 1; d <= 15000; ++d) {
        ++burial;
        const int conc = (d % 5000) + 1;
        c.execute(
            QString(
                "INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
                "LIEU_INH_I, "
                "PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I) "
                "VALUES (%1, %2, "
                "%3, 0, 0, 0, 'C', '1', 0, '1%4', '1', 'NOM%1', 'Prenom', '19900101', '19900105')")
                .arg(burial)
                .arg(conc)
                .arg(d / 5000 + 1)
                .arg(d % 4 + 1));
    }
    for (int d = 1; d <= 5000; ++d) {
        ++burial;
        ++exhumation;
        c.execute(
            QString("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
                    "LIEU_INH_I, "
                    "PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, DT_INH_I) "
                    "VALUES (%1, 0, 1, "
                    "%2, 0, 0, 'J', '1', 0, '00', '4', 'NOM%2', 'Prenom', '20100101', '20100105')")
                .arg(burial)
                .arg(d));
        c.execute(QString("UPDATE KM_INH SET CD_I_DEST = %1, PRESENT_I = '0' WHERE CD_I = %2")
                      .arg(burial)
                      .arg(d));
        c.execute(QString("INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DEST_E, "
                          "DT_EXH_E, DT_INH_E) VALUES "
                          "(%1, %2, 0, 2, NULL, '20100101', '20100105')")
                      .arg(exhumation)
                      .arg(d));
    }
    for (int d = 5001; d <= 5500; ++d)
        c.execute(QString("INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES "
                          "(%1, %2, 0, 3, "
                          "'20120101')")
                      .arg(++exhumation)
                      .arg(d));
    for (int d = 5501; d <= 5700; ++d)
        for (int k = 0; k < 2; ++k)
            c.execute(QString("INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, SUITE_RED_E, "
                              "DT_EXH_E) VALUES "
                              "(%1, %2, 0, 5, 1, '20130303')")
                          .arg(++exhumation)
                          .arg(d));
    c.execute("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Jardin', 'JS')");
    c.execute("INSERT INTO KM_DIV (CODE, VALEUR, TYPE) VALUES ('CIM1', 'Ossuaire', 'OSSUAIRE')");
    c.execute("INSERT INTO KM_CAVPROV (MNEMO_V, CD_CIM_V, NOM_V, SCHEMA_V) VALUES ('CP 1', 'CIM1', "
              "'Caveau', '45')");
    c.commitTrans();
}

void BM_CemeteryChain(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        ResetServices();
        ResetMajServices();
        Services().ShowMessage = [](const QString&, const QString&) {};
        Services().ScriptOnly = [] { return false; };
        const QString folder = dir.path() + "/";
        MajServices().ProgramFolder = [folder] { return folder; };
        TData data;
        Data = &data;
        cConnexion cnx;
        Connexion = &cnx;
        TMajRowList log;
        TMaj::SetLogList(&log);
        const QString path = dir.path() + "/site.db";
        QString error;
        if (!cim::CreateCemeteryDatabase(path, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        data.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + path);
        data.ADOCnx.open();
        fillSite(data.ADOCnx);
        cnx.AdoptConnection("agent", "", "", ado::tbSQLite);
        TDbupgradeApplication app;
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
        TMaj::SetLogList(nullptr);
        Connexion = nullptr;
        Data = nullptr;
    }
}
BENCHMARK(BM_CemeteryChain)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
