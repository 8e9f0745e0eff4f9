// A page turn in the preview on the 10,000-row list merge at 100 % (load the merged page, draw
// it on the sheet, show it), beside a bare drawing of the same pages on an image.
#include "reportgen_output_Support.h"

#include "UApercu.h"
#include "UDonnees.h"
#include "UGlobals.h"
#include "UImpression.h"
#include "UPageFus.h"
#include "UParam.h"
#include "URoutines.h"
#include "URunState.h"
#include "UThreadFusion.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace reportgen;

namespace {

struct Merged {
    QTemporaryDir dir;
    int pages = 0;
};

Merged& Setup() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    static Merged merged = [] {
        InitReportgenUnit();
        Merged m;
        TDocument document;
        sample::BuildBurialReport(document);
        const QString list = m.dir.filePath(QStringLiteral("defunts.txt"));
        sample::WriteDefuntsList(list, sample::SampleDefunts(10000));
        TReportData data;
        ParseReportData(data, sample::BurialData(list), m.dir.filePath(QStringLiteral("e.eta")),
                        QString());
        QString previous;
        TRunState& run = RunState();
        run.Folder.SetPath(NewFusionFolder(m.dir.path(), true, previous));
        TMergeSettings settings;
        settings.PacketSize = 10;
        TThreadFusion thread(document, data, run.Folder, settings);
        thread.Execute();
        m.pages = run.Folder.PageCount();
        run.PagesWritten = m.pages;
        run.PagesMerged = m.pages;
        run.Merging = false;
        Globals().Param->Thumbnails = false;
        return m;
    }();
    return merged;
}

void BM_PreviewPageTurn(benchmark::State& state) {
    Merged& m = Setup();
    TFApercu window(nullptr);
    window.resize(1100, 820);
    window.show();
    int page = 0;
    for (auto _ : state) {
        window.MontreApercu(page, false);
        page = (page + 1) % m.pages;
    }
    state.counters["pages"] = m.pages;
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

void BM_DrawPageFus(benchmark::State& state) {
    Merged& m = Setup();
    const int dpi = 96;
    int page = 0;
    for (auto _ : state) {
        TPageFus fus;
        fus.LoadFromFile(RunState().Folder, page);
        QImage sheet(CmToPixels(dpi, fus.PaperWidth) + 3, CmToPixels(dpi, fus.PaperHeight) + 3,
                     QImage::Format_RGB32);
        QPainter painter(&sheet);
        DrawPageFus(fus, painter, sheet.rect(), dpi, dpi, 0, 0, true, 100, false, false,
                    RunDrawOptions());
        page = (page + 1) % m.pages;
    }
}
BENCHMARK(BM_DrawPageFus)->Unit(benchmark::kMillisecond);

} // namespace
