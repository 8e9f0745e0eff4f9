// getCRC32 over a 200 MB file already in the page cache: bytes per second on one core.
#include "picturekit.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void BM_GetCrc32(benchmark::State& state) {
    void* library = dlopen(KALMORA_BIN_DIR "/picturekit.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        state.SkipWithError(dlerror());
        return;
    }
    auto crc = reinterpret_cast<getCRC32_function>(dlsym(library, "getCRC32"));
    constexpr std::size_t size = 200u << 20;
    const std::string path = "/tmp/picturekit-bench-" + std::to_string(::getpid()) + ".bin";
    {
        std::vector<unsigned char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (std::size_t written = 0; file && written < size; written += block.size()) {
            block[0] = static_cast<unsigned char>(written >> 20);
            std::fwrite(block.data(), 1, block.size(), file);
        }
        if (file)
            std::fclose(file);
    }
    benchmark::DoNotOptimize(crc(path.c_str())); // into the page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(crc(path.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    std::remove(path.c_str());
    dlclose(library);
}
BENCHMARK(BM_GetCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
