// Reading RTF texts of many paragraphs, and laying out, cutting and painting them as the report
// engine does: every figure grows in step with the number of paragraphs.
#include "BenchSupport.h"
#include "RichText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace richtext;

namespace {

QByteArray Paragraphs(int count) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    rtf.reserve(rtf.size() + qsizetype(count) * 40);
    for (int i = 0; i < count; ++i)
        rtf += "Ligne " + QByteArray::number(i) + " du texte coll\\'e9.\\par\n";
    return rtf + "}";
}

void BM_ReadParagraphs(benchmark::State& state) {
    const QByteArray rtf = Paragraphs(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(ReadRtf(document, rtf));
        benchmark::DoNotOptimize(document.blockCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadParagraphs)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The report engine's path: the text read, measured, cut at an A4 page and its first page painted.
void BM_LayoutCutAndPaint(benchmark::State& state) {
    const QByteArray rtf = Paragraphs(int(state.range(0)));
    QImage page(794, 1123, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TRichText text;
        text.SetRtf(rtf);
        benchmark::DoNotOptimize(text.TextHeight());
        benchmark::DoNotOptimize(text.CutPosition(16000));
        QPainter painter(&page);
        text.PaintFirstPage(painter, QPointF(0, 0), 96, 100, 16000);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutCutAndPaint)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // on the stack: gone before Qt's own globals
    return kalmora::bench::runBenchmarks(argc, argv);
}
