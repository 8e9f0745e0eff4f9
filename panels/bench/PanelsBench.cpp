// Layout plus full repaint of both panels with a 200-location concession, beside the floor:
// the same pictures drawn by QPainter alone.
#include "UDatas.h"
#include "UGraphSchema.h"
#include "UResume.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

#include <benchmark/benchmark.h>

// Times layout and painting of the summary and schema panels, and beside each a floor that draws
// pictures at the rectangles the panel computed. The panel benchmarks lay out again in every
// iteration; the floors lay out once before the loop and time QPainter alone. app() comes first in
// each benchmark, since widgets need the application and the layouts read picture sizes.
static void initResources() {
    Q_INIT_RESOURCE(summarypane);
    Q_INIT_RESOURCE(plotsketch);
}

namespace {

QApplication& app() {
    // QApplication keeps references to argc and argv, so both are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "panels_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        // The platform is read when the application is constructed, so the variable has to be set
        // before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        // Q_INIT_RESOURCE must run outside any namespace, hence the helper above; the pictures
        // come from those resources, so it precedes both loads.
        initResources();
        summarypane::LoadPictures();
        plotsketch::LoadPictures();
        return created;
    }();
    return *a;
}

void fill(summarypane::TResume& r) {
    r.resize(1920, 1080);
    for (int i = 0; i < 20; ++i)
        r.AddHolder(i + 1, "Jean", "DUPONT", "MARTIN", "M.", i % 2 ? 2 : 1, "titulaire", i % 5 == 0, 2);
    for (int i = 0; i < 10; ++i)
        r.AddInformation(i + 1, i + 1, "Information", "texte", i == 0);
    for (int g = 0; g < 200; ++g) {
        r.AddGrave(1000 + g, QString("A-%1").arg(g), true, QString(), "3", false, true);
        // The first argument repeats the grave's 1000 + g to attach the dead to it; ids run
        // without gaps from 5000 to 5599.
        for (int d = 0; d < 3; ++d)
            r.AddDead(1000 + g, 5000 + g * 3 + d, "Paul", "DURAND", "", "M.", 1, "19500312", 1, 0, d + 1, 0);
    }
}

void BM_SummaryLayoutAndPaint(benchmark::State& state) {
    app();
    summarypane::TResume r(nullptr);
    fill(r);
    for (auto _ : state) {
        r.DoLayout();
        benchmark::DoNotOptimize(r.Render());
    }
}
BENCHMARK(BM_SummaryLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_SummaryFloor(benchmark::State& state) {
    app();
    summarypane::TResume r(nullptr);
    fill(r);
    r.DoLayout();
    r.Render();
    QImage img(1920, 1080, QImage::Format_RGB32);
    std::vector<QRect> rects;
    for (auto* box : {&r.Holders(), &r.Informations()})
        for (const auto& c : box->Items)
            rects.push_back(c->R.q());
    for (const auto& g : r.GravesBox().Graves)
        for (const auto& c : g->Items)
            rects.push_back(c->R.q());
    const QImage& tag = summarypane::Png(summarypane::TSysPng::spHolderTag1);
    const QImage& icon = summarypane::Png(summarypane::TSysPng::spHolderIcon0);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(img.rect(), Qt::white);
        for (const QRect& q : rects)
            if (q.intersects(img.rect())) {
                p.drawImage(q, tag);
                p.drawImage(q.left() + 14, q.top() + 12, icon);
            }
    }
}
BENCHMARK(BM_SummaryFloor)->Unit(benchmark::kMillisecond);

// The parent widget owns s and deletes it; side outlives no use of it, as the schema's destructor
// leaves the list alone.
struct Schema {
    QWidget parent;
    QListWidget side;
    plotsketch::TGraphSchema* s;
    Schema() {
        parent.resize(1920, 1080);
        s = new plotsketch::TGraphSchema(&parent, &side, 0, 0);
        QString depths;
        for (int i = 0; i < 200; ++i)
            depths += i ? ",3" : "3";
        s->SetDepths(depths);
        // Three objects per column: i = 4 gives kind 1 in column 1 at level 2, and i = 3 gives
        // kind 2 at level 1.
        for (int i = 0; i < 600; ++i)
            s->AddObject(i + 1, i % 3 == 0 ? 2 : 1, i / 3, 1 + i % 3, 16, "M. DURAND", "");
    }
};

void BM_SchemaLayoutAndPaint(benchmark::State& state) {
    app();
    Schema sc;
    // What a repaint draws: the part of the schema the 1920 x 1080 view shows.
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        sc.s->DoLayout();
        QPainter p(&img);
        p.setClipRect(img.rect());
        sc.s->PaintTo(p);
    }
}
BENCHMARK(BM_SchemaLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_SchemaFloor(benchmark::State& state) {
    app();
    Schema sc;
    sc.s->DoLayout();
    QImage img(1920, 1080, QImage::Format_RGB32);
    std::vector<std::pair<QRect, const QImage*>> parts;
    for (const auto& c : sc.s->Columns())
        for (const auto& cell : c->Cells)
            for (const auto& i : cell->Items)
                if (i->R.Left < 1920)
                    parts.emplace_back(i->R.q(), &plotsketch::Picture(QString("Container%1").arg(i->Kind)));
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(img.rect(), Qt::white);
        for (const auto& [r, pic] : parts)
            p.drawImage(r, *pic);
    }
}
BENCHMARK(BM_SchemaFloor)->Unit(benchmark::kMillisecond);

} // namespace
