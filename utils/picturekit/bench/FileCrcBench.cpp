// getCRC32 over a 200 MB file already in the page cache: bytes per second on one core, for a
// warm call (the library loaded and called before) and for the first call of a fresh process.
#include "picturekit.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t fileSize = 200u << 20;
constexpr const char* firstCallVariable = "KALMORA_CRC_FIRST_CALL";

getCRC32_function loadCrc(void*& library) {
    library = dlopen(KALMORA_BIN_DIR "/picturekit.so", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<getCRC32_function>(dlsym(library, "getCRC32")) : nullptr;
}

// Started again with the variable set, the program times one call on that file, prints the
// nanoseconds and ends before the benchmarks run.
const bool firstCallChild = [] {
    const char* path = std::getenv(firstCallVariable);
    if (!path)
        return false;
    void* library = nullptr;
    const getCRC32_function crc = loadCrc(library);
    if (!crc)
        std::_Exit(2);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(crc(path));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    std::fflush(stdout);
    std::_Exit(0);
}();

// One file for the whole run, removed at exit.
struct BenchFile {
    std::string path = "/tmp/picturekit-bench-" + std::to_string(::getpid()) + ".bin";
    BenchFile() {
        std::vector<unsigned char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (std::size_t written = 0; file && written < fileSize; written += block.size()) {
            block[0] = static_cast<unsigned char>(written >> 20);
            std::fwrite(block.data(), 1, block.size(), file);
        }
        if (file)
            std::fclose(file);
    }
    ~BenchFile() { std::remove(path.c_str()); }
};

const std::string& benchFile() {
    static const BenchFile file;
    return file.path;
}

// The nanoseconds of the first call in a new process, or -1.
long long firstCallInNewProcess(const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    variables.push_back(std::string(firstCallVariable) + "=" + path);
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || text.empty())
        return -1;
    return std::atoll(text.c_str());
}

void BM_GetCrc32(benchmark::State& state) {
    void* library = nullptr;
    const getCRC32_function crc = loadCrc(library);
    if (!crc) {
        state.SkipWithError(dlerror());
        return;
    }
    const std::string& path = benchFile();
    benchmark::DoNotOptimize(crc(path.c_str())); // into the page cache, and the library warm
    for (auto _ : state)
        benchmark::DoNotOptimize(crc(path.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
    dlclose(library);
}
BENCHMARK(BM_GetCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetCrc32FirstCall(benchmark::State& state) {
    const std::string& path = benchFile();
    if (firstCallInNewProcess(path) < 0) { // also brings the file into the page cache
        state.SkipWithError("the first-call process failed");
        return;
    }
    for (auto _ : state) {
        const long long nanoseconds = firstCallInNewProcess(path);
        if (nanoseconds < 0) {
            state.SkipWithError("the first-call process failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
}
BENCHMARK(BM_GetCrc32FirstCall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
