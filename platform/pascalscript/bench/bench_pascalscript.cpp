// The script language's speed on a tight loop: integer arithmetic with a text append every
// 1,000 turns, 10,000,000 turns.
#include "PsCompiler.h"
#include "PsExec.h"

#include <benchmark/benchmark.h>

using namespace pascalscript;

// Compiling, registering and loading happen once, ahead of the timed loop, so the figure covers
// RunScript alone.
static void BM_ScriptLoop(benchmark::State& state) {
    TPSCompiler c;
    // The mod keeps n below 1000003, so n + i * 3 peaks near 31,000,000, well inside a 32-bit
    // Integer. The text grows to 10,000 characters, and one run's turns are a tenth of kMaxSteps.
    const bool ok = c.Compile("var i, n: Integer; s: String;\n"
                              "begin\n"
                              "  n := 0; s := '';\n"
                              "  for i := 1 to 10000000 do begin\n"
                              "    n := (n + i * 3) mod 1000003;\n"
                              "    if i mod 1000 = 0 then s := s + 'x';\n"
                              "  end;\n"
                              "end.");
    QByteArray code;
    if (!ok || !c.GetOutput(code)) {
        state.SkipWithError("compile failed");
        return;
    }
    TPSExec x;
    x.RegisterStandardLibrary();
    x.LoadData(code);
    for (auto _ : state)
        if (!x.RunScript())
            state.SkipWithError("run failed");
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);
