// Reading and writing a report file of 500 objects, through the file system: files per second.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UParam.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace reportgen;

namespace {

// One page of three sections; 500 text objects of about 1 KB of RTF, every tenth with a condition
// of two tests and every fiftieth with a script.
void BuildReport(TDocument& doc) {
    doc.NewReport(QStringLiteral("CIM"));
    for (int i = 0; i < 500; ++i) {
        auto objet = std::make_unique<TObjet>(okText);
        objet->Name = QStringLiteral("Texte%1").arg(i);
        objet->Identifier = QStringLiteral("Objet%1").arg(i);
        // NewReport makes three sections, so i % 3 gives valid indexes 0, 1 and 2 in turn.
        objet->SectionIndex = i % 3;
        objet->Top = 0.1 * (i % 10);
        objet->Width = 5.0;
        objet->Height = 0.5;
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        // Whole fields are added until the text reaches 1000 bytes, so it ends slightly above that
        // size.
        while (rtf.size() < 1000)
            rtf += "Concession {\\field{\\*\\fldinst{MERGEFIELD \"[Defunts::Nom]\" }}{Nom}} ";
        objet->Content = rtf + "}";
        if (i % 10 == 0) {
            // The object owns the condition and the condition owns its tests; the raw pointers
            // here are just for filling them.
            TCond* cond = objet->AddCond();
            cond->Name = QStringLiteral("Condition %1").arg(i);
            cond->AddTest()->FieldName = QStringLiteral("Defunts::Nom");
            cond->AddTest()->FieldName = QStringLiteral("Age");
        }
        if (i % 50 == 0)
            objet->AddScript(0, QStringLiteral("begin\r\n  Result := IntToStr(%1);\r\nend;").arg(i),
                             QString());
        // The move leaves objet null, so every field must be set before this line.
        doc.Objets.push_back(std::move(objet));
    }
}

void BM_ReadReportFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.eta"));
    TParam param;
    param.Silent = true;
    TDocument source;
    BuildReport(source);
    // The file is written once, outside the timed loop. The result is not looked at here: a failed
    // save shows up as a failed read below.
    SauveETA(source, path, param);
    for (auto _ : state) {
        // A new document for each pass keeps objects from piling up; its construction and
        // destruction are part of the measured time.
        TDocument doc;
        if (!OuvreETA(doc, path, param))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.Objets.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadReportFile)->Unit(benchmark::kMillisecond);

void BM_WriteReportFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.eta"));
    TParam param;
    param.Silent = true;
    TDocument doc;
    BuildReport(doc);
    for (auto _ : state) {
        // Each pass writes to the same path, so from the second one on the time includes replacing
        // an existing file.
        if (!SauveETA(doc, path, param))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond);

} // namespace
