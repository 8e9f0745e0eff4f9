// Amounts in words: one million amounts per run, figures reported as items per second.
#include "UEnLettres.h"

#include <benchmark/benchmark.h>

static void BM_AmountToWordsFr(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            const double value = double((qint64(i) * 7919) % 100000000) / 100.0;
            benchmark::DoNotOptimize(
                reportgen::AmountToWords(2, true, value, QStringLiteral("FRA")));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AmountToWordsFr)->Unit(benchmark::kMillisecond);
