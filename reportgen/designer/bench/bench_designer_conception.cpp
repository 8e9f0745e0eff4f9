// The designer on a report of 500 objects over three pages: the report read from its file and
// the window opened until its first page is painted; a full repaint of that page; one mouse-move
// step of the handles dragging 20 selected objects. Offscreen.
#include "Poignee.h"
#include "UConception.h"
#include "UDocument.h"
#include "UEtaFile.h"
#include "UGlobals.h"
#include "UOptions.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace reportgen;

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    static bool ready = [] {
        InitReportgenUnit();
        return true;
    }();
    (void)ready;
    return app;
}

// Three pages, each with a header, a body of 20 cm and a footer; 500 text objects spread over them.
QString WriteReport(const QTemporaryDir& dir) {
    TDocument d;
    d.NewReport(QStringLiteral("CIM"));
    d.Pages[0]->Sections[1]->Bands[0]->Height = 20.0;
    for (int p = 1; p < 3; ++p) {
        d.Pages.push_back(std::make_unique<TPage>());
        d.Pages.back()->Assign(*d.Pages[0]);
    }
    const QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Objet [Champ]\\par}");
    for (int i = 0; i < 500; ++i) {
        auto o = std::make_unique<TObjet>();
        o->Name = o->Identifier = QStringLiteral("Objet%1").arg(i);
        o->PageIndex = i % 3;
        o->SectionIndex = 1;
        o->Left = (i % 6) * 3.0;
        o->Top = ((i / 3) % 40) * 0.5;
        o->Width = 2.8;
        o->Height = 0.45;
        o->Content = rtf;
        d.Objets.push_back(std::move(o));
    }
    const QString path = dir.filePath(QStringLiteral("grand.eta"));
    TParam param;
    param.Silent = true;
    SauveETA(d, path, param);
    return path;
}

void BM_OpenUntilFirstPaint(benchmark::State& state) {
    App();
    QTemporaryDir dir;
    const QString path = WriteReport(dir);
    TParam& param = *Globals().Param;
    param.Silent = true;
    param.Merge = 0;
    for (auto _ : state) {
        OuvreETA(Document(), path, param);
        TFConception window(nullptr, Document(), ReportData(), param, Options());
        window.show();
        window.Pnl_ZUtil->repaint();
        benchmark::DoNotOptimize(window.Li_Objets->count());
    }
}
BENCHMARK(BM_OpenUntilFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

struct OpenDesigner {
    QTemporaryDir dir;
    std::unique_ptr<TFConception> window;
    OpenDesigner() {
        App();
        TParam& param = *Globals().Param;
        param.Silent = true;
        param.Merge = 0;
        OuvreETA(Document(), WriteReport(dir), param);
        window = std::make_unique<TFConception>(nullptr, Document(), ReportData(), param, Options());
        window->show();
        QApplication::processEvents();
    }
};

void BM_FullRepaint(benchmark::State& state) {
    OpenDesigner d;
    for (auto _ : state)
        d.window->Pnl_Fond->repaint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_DragTwentyObjects(benchmark::State& state) {
    OpenDesigner d;
    TPoignee* handle = d.window->Poignee1;
    int n = 0;
    for (auto& o : Document().Objets) {
        if (o->PageIndex == 0 && n < 20) {
            d.window->lpSetFocus(qobject_cast<QWidget*>(o->DesignerControl), Qt::LeftButton,
                                 n ? Qt::ShiftModifier : Qt::NoModifier);
            ++n;
        }
    }
    // Pressed on the first selected object, inside the handles.
    const QPoint start = handle->mapFromParent(handle->Controls(0)->geometry().center());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), handle->mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    int step = 0;
    for (auto _ : state) {
        const QPoint to = start + QPoint((step % 20) - 10, (step % 7) - 3);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), handle->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QApplication::processEvents();
        ++step;
    }
    state.counters["selection"] = handle->Count();
    state.counters["dragging"] = handle->Dragging() ? 1 : 0;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start),
                        handle->mapToGlobal(QPointF(start)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}
BENCHMARK(BM_DragTwentyObjects)->Unit(benchmark::kMillisecond);

} // namespace

// Run by the benchmarks' shared main, which also answers -h and --help.
