// MSTE throughput on the list the map hands to the host: 10,000 new locations, and the CRC-32
// that seals each text.
#include "CRC32.h"
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"
#include "UMSTEEncod.h"

#include <QDir>
#include <benchmark/benchmark.h>

using namespace qvcarto;

namespace {

// The three code fields repeat across the list while NUM_EMPL and ID_CARTO_EMPL differ in each
// row, so the text mixes recurring and unique strings. For i = 45 the row holds CIM3, Carré 5,
// Allée 9, 46 and 100045.
QList<TDictObjString> locations(int count) {
    QList<TDictObjString> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        TDictObjString d;
        d.insert("FLD_EMPL_DECOUP_CODE1", TObjString(QString("CIM%1").arg(i % 7)));
        d.insert("FLD_EMPL_DECOUP_CODE2", TObjString(QString("Carré %1").arg(i % 40)));
        d.insert("FLD_EMPL_DECOUP_CODE3", TObjString(QString("Allée %1").arg(i % 12)));
        d.insert("NUM_EMPL", TObjString(QString::number(i + 1)));
        d.insert("ID_CARTO_EMPL", TObjString(QString::number(100000 + i)));
        list.append(d);
    }
    return list;
}

// The text is encoded on the first call and kept for the rest of the run. Callers take it before
// their timed loop, so encoding does not count in their figures.
const QString& locationText() {
    static const QString text = MSTEEncod().encodeListToMSTE(locations(10000));
    return text;
}

void BM_EncodeLocations(benchmark::State& state) {
    const QList<TDictObjString> list = locations(10000);
    MSTEEncod encoder;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString text = encoder.encodeListToMSTE(list);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    // One item is a whole list of 10,000 locations, so the item rate reads as lists per second.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_EncodeLocations)->Unit(benchmark::kMillisecond);

// The trace switch and the working folder belong to the whole process, so both are set before the
// loop and set again after it. The folder must exist before it can become the current one.
void decodeLocations(benchmark::State& state, bool trace) {
    const QString& text = locationText();
    const QString work = QDir::temp().filePath("qvcarto-bench");
    QDir().mkpath(work);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work);
    TMSTEDecoder::SetTraceEnabled(trace);
    for (auto _ : state) {
        TMSTEDecoder decoder;
        const auto* root = dynamic_cast<const TObjectList*>(decoder.Decode(text, true));
        // The cast gives null both for a missing result and for a root of another type, so Count()
        // is only reached on a real list.
        if (!root || root->Count() != 10000)
            state.SkipWithError("wrong list");
        benchmark::DoNotOptimize(root);
    }
    TMSTEDecoder::SetTraceEnabled(true);
    // The process leaves the work folder before that folder is deleted.
    QDir::setCurrent(previous);
    QDir(work).removeRecursively();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_DecodeLocations(benchmark::State& state) {
    decodeLocations(state, false);
}
BENCHMARK(BM_DecodeLocations)->Unit(benchmark::kMillisecond);

// As the library runs it: every reading appends its trace (the whole text) to UMSTE.log.
void BM_DecodeLocationsWithTrace(benchmark::State& state) {
    decodeLocations(state, true);
}
BENCHMARK(BM_DecodeLocationsWithTrace)->Unit(benchmark::kMillisecond);

void BM_Crc32OfText(benchmark::State& state) {
    // The conversion gives one byte per character and is done once, outside the timed loop.
    const QByteArray bytes = locationText().toLatin1();
    for (auto _ : state)
        benchmark::DoNotOptimize(crcUpdate(bytes.constData(), size_t(bytes.size())));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Crc32OfText)->Unit(benchmark::kMicrosecond);

} // namespace
