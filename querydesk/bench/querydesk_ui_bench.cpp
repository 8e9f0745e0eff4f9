// The designer window's speed: a stored query of 40 fields with conditions opened over a
// 600-information dictionary until the window has painted, the tree of informations alone,
// a sort change with its break propagation until the grid has repainted, and an age pyramid
// of 120 classes laid out and painted (target: under 16 ms).

#include "UMain.h"
#include "UPyramidGraph.h"
#include "UReqText.h"

#include "AdoConnection.h"
#include "Cp1252.h"
#include "Dialogs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace querydesk;

namespace {

QApplication& app() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static.
    static int argc = 1;
    static char name[] = "querydesk_ui_bench";
    static char* argv[] = {name, nullptr};
    // Must come before the application is constructed, which is when Qt chooses its platform
    // plugin. It replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& a = *new QApplication(argc, argv);
    return a;
}

// 20 tables of 30 columns; every column an information "Table n:Colonne m".
struct Site {
    QTemporaryDir dir;
    std::unique_ptr<ado::Connection> cnx;
    TProgramState state;
    std::unique_ptr<TTableList> tables;
    std::unique_ptr<TEntryStore> store;

    Site() {
        app();
        // Static because the responder is registered by address and must outlive this constructor.
        static dialogs::ScriptedResponder quiet;
        dialogs::setResponder(&quiet);
        qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
        const QString file = dir.filePath("bench.db");
        ado::Connection::createSqliteDatabase(file);
        cnx = std::make_unique<ado::Connection>("Provider=SQLite;Data Source=" + file);
        cnx->open();
        const QString S = QString(QChar(0xA7));
        QString dict = "[Tables]\n", infos = "[Informations]\n", rel = "[Relations]\n";
        for (int t = 0; t < 20; ++t) {
            QString cols = "ID INTEGER PRIMARY KEY, REF INTEGER";
            for (int c = 0; c < 30; ++c) {
                cols += QString(", C%1 VARCHAR(40)").arg(c);
                // Table 3, column 5 gives "T3_C5=Table 3:Colonne 5§T3.C5§Colonne 5§T§0". The 20
                // different "Table n" prefixes match the 20 top-level items that
                // BM_OpenQueryToFirstPaint checks for.
                infos += QString("T%1_C%2=Table %1:Colonne %2").arg(t).arg(c) + S +
                         QString("T%1.C%2").arg(t).arg(c) + S + QString("Colonne %1").arg(c) + S + "T" + S + "0\n";
            }
            cnx->execute(QString("CREATE TABLE T%1 (%2)").arg(t).arg(cols));
            dict += QString("%1=T%1\n").arg(t);
            // Links each table to the one before it, 19 relations in a chain: t = 1 writes
            // "1=T0.REF=T1.ID". Without them the query's fields, spread over all 20 tables, would
            // have no declared joins.
            if (t > 0)
                rel += QString("%1=T%2.REF=T%3.ID\n").arg(t).arg(t - 1).arg(t);
        }
        cnx->execute("CREATE TABLE RQ_FIC (ID_ENT NUMERIC(10) NOT NULL, TIT_ENT VARCHAR(50), AUT_ENT VARCHAR(20), "
                     "CONCEPTION_ENT NUMERIC(1), TYP_ENT VARCHAR(1), BDD_ENT VARCHAR(5), CD_ENT VARCHAR(20), "
                     "RQNIV_ENT NUMERIC(1), DTC_ENT VARCHAR(8), MOD_ENT VARCHAR(30), DTM_ENT VARCHAR(8), "
                     "VER_ENT VARCHAR(8), SIG_ENT VARCHAR(3), CONT_ENT BLOB, CRC_ENT NUMERIC(12), "
                     "DESC_ENT VARCHAR(200), PRIMARY KEY (ID_ENT))");
        cnx->execute("CREATE TABLE RQ_ETA (ID_ETAT NUMERIC(10) NOT NULL, ID_REQ NUMERIC(10), NOM_ETA VARCHAR(150), "
                     "DEF_ETA NUMERIC(1), STD_ETA NUMERIC(1), IMP_ETA VARCHAR(50), BAC_ETA VARCHAR(50), "
                     "NBEX_ETA NUMERIC(2), ETA_ETA BLOB, PRIMARY KEY (ID_ETAT))");
        const QByteArray text = rtl::toCp1252(dict + rel + infos);
        TEntryStore s(*cnx);
        TBaseInfo p;
        p.Type = "P", p.Code = "BEN", p.Signature = "BEN", p.Title = "Banc";
        s.Store(p, text);
        TTableList catalogue(ado::tbSQLite, cnx.get());
        catalogue.LoadTables();
        TParamStruct param(catalogue);
        // The text just stored is also loaded here, so the query is built on the same informations
        // that the window will read back.
        param.LoadFromText(text);
        TReqStruct q(param, ado::tbSQLite);
        q.Level = 2;
        for (int i = 0; i < 40; ++i) {
            // The pair (i % 20, i % 30) repeats only after 60 fields, so the 40 fields are all
            // different: i = 25 gives T5_C25, i = 35 gives T15_C15.
            auto& f = q.AddField(param.FindInformation(QString("T%1_C%2").arg(i % 20).arg(i % 30)));
            if (i < 8) {
                f.Sort = "Croissant";
                q.SortOrder.push_back(&f);
            }
            // Every field gets a condition block, but only every fourth one, ten in all, gets a
            // test in it. Taking front() requires AddCondition to leave at least one list in the
            // block.
            TCondBlock& b = q.AddCondition(&f);
            if (i % 4 == 0) {
                auto c = std::make_unique<TSimpleCond>(q);
                c->Field = &f;
                c->Operator = "est égal à";
                c->Value1 = QString("V%1").arg(i);
                c->Connector = 1;
                b.Lists.front()->Conditions.push_back(std::move(c));
            }
        }
        TBaseInfo r;
        r.Type = "R", r.Code = "BEN", r.Signature = "BEN", r.Level = 2, r.Title = "Quarante champs";
        s.Store(r, WriteQueryText(q, {}));
        state.Kind = ado::tbSQLite;
        state.UserName = "banc";
        state.TempFolder = dir.path();
    }
    // Replaces the tables and store of the previous call, so a window made earlier must be
    // destroyed before this is called again. Callers open Queries.front(), which relies on
    // FormCreate having run and on the query stored by the constructor.
    std::unique_ptr<TF_Main> window() {
        tables = std::make_unique<TTableList>(ado::tbSQLite, cnx.get());
        store = std::make_unique<TEntryStore>(*cnx);
        auto w = std::make_unique<TF_Main>(state, *tables, *store);
        w->resize(1000, 640);
        w->FormCreate();
        return w;
    }
};

Site& site() {
    static Site s;
    return s;
}

void BM_OpenQueryToFirstPaint(benchmark::State& st) {
    Site& s = site();
    // Creating and destroying the window both fall inside the timed loop, along with opening the
    // query and painting it.
    for (auto _ : st) {
        auto w = s.window();
        w->OpenQuery(w->Queries.front().get());
        w->show();
        w->grab(); // the first paint, done synchronously
        if (w->Grid_Champ->rowCount() != 40 || w->Tw_Info->topLevelItemCount() != 20)
            st.SkipWithError("the query did not open whole");
    }
}
BENCHMARK(BM_OpenQueryToFirstPaint)->Unit(benchmark::kMillisecond);

// The window and its query are prepared outside the loop, so only the refilling of the tree is
// timed.
void BM_FillInformationTree(benchmark::State& st) {
    Site& s = site();
    auto w = s.window();
    w->OpenQuery(w->Queries.front().get());
    for (auto _ : st) {
        w->FillInformationTree();
        benchmark::DoNotOptimize(w->Tw_Info->topLevelItemCount());
    }
}
BENCHMARK(BM_FillInformationTree)->Unit(benchmark::kMillisecond);

void BM_SortChangeWithBreaksToRepaint(benchmark::State& st) {
    Site& s = site();
    auto w = s.window();
    w->OpenQuery(w->Queries.front().get());
    w->BT_ModifClick();
    w->show();
    // Paints once before the loop, to keep the cost of the first paint out of the figures.
    w->grab();
    // Flips on each pass: one sets the break and clears the sort of field 3, the next undoes both.
    // Each pass thus has a real change to carry through.
    bool on = true;
    for (auto _ : st) {
        w->SetBreak(7, on); // the eighth sorted field: seven more follow
        w->SetSort(3, on ? "" : "Croissant");
        // repaint() paints before it returns; update() would only queue the work, outside the
        // measured pass.
        w->Grid_Champ->viewport()->repaint();
        on = !on;
    }
}
BENCHMARK(BM_SortChangeWithBreaksToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

static void BM_PyramidLayoutAndPaint120(benchmark::State& st) {
    app();
    TPyramidGraph g;
    // 120 classes at 6 pixels each, the line height set below, plus 90 pixels: 810 in height.
    g.resize(900, 120 * 6 + 90);
    g.SetRangeType(1);
    g.RangeStart = 1;
    g.RangeEnd = 120;
    // Follows the range settings, which give the classes their bounds, and comes before the values
    // are added.
    g.BuildClasses();
    g.LeftChoice = "M";
    g.RightChoice = "F";
    for (int i = 1; i <= 120; ++i) {
        // Remainders spread the values without random numbers, so each run draws the same pyramid:
        // class 20 gets 740 % 500 = 240 on the left and 1060 % 480 = 100 on the right.
        g.AddValue("M", QString::number(i), (i * 37) % 500);
        g.AddValue("F", QString::number(i), (i * 53) % 480);
    }
    g.SetLineHeight(6);
    g.SetBarHeight(5);
    g.SetPagingType(0);
    QImage image(g.size(), QImage::Format_RGB32);
    for (auto _ : st) {
        // Scoped to the pass, so the painter ends before the next one opens on the same image.
        QPainter p(&image);
        g.PaintTo(p);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PyramidLayoutAndPaint120)->Unit(benchmark::kMillisecond);
