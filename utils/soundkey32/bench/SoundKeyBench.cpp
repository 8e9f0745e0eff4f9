// Keys per second on one core over 100,000 French surnames (Windows-1252), through the export
// looked up by name as hosts do.
#include "soundkey32.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Windows-1252 bytes in upper and lower case, so both halves of the accent folding are exercised.
// A hex escape takes every hex digit that follows it, so a literal is split where the next letter
// is one, as in E9 before "bvre".
const char* const surnames[] = {
    "Martin",
    "Bernard",
    "Dubois",
    "Thomas",
    "Robert",
    "Richard",
    "Petit",
    "Durand",
    "Leroy",
    "Moreau",
    "Simon",
    "Laurent",
    "Lef\xE8vre",
    "Michel",
    "Garcia",
    "David",
    "Bertrand",
    "Roux",
    "Vincent",
    "Fournier",
    "Morel",
    "Girard",
    "Andr\xE9",
    "Lef\xE9"
    "bvre",
    "Mercier",
    "Dupont",
    "Lambert",
    "Bonnet",
    "Fran\xE7ois",
    "Martinez",
    "Legrand",
    "Garnier",
    "Faure",
    "Rousseau",
    "Blanc",
    "Guerin",
    "M\xFCller",
    "Henry",
    "Roussel",
    "Nicolas",
    "Perrin",
    "Morin",
    "Mathieu",
    "Cl\xE9ment",
    "Gauthier",
    "Dumont",
    "Lopez",
    "Fontaine",
    "Chevalier",
    "Robin",
    "Masson",
    "Sanchez",
    "G\xE9rard",
    "Nguyen",
    "Boyer",
    "Denis",
    "Lemaire",
    "Duval",
    "Joly",
    "Gautier",
    "Ca\xEFn",
    "No\xEBl",
    "B\xC9RANGER",
    "FRAN\xC7OIS",
    "Pe\xF1"
    "a",
    "Ib\xC1\xD1"
    "EZ",
};
const char* const prefixes[] = {"", "de ", "DE LA ", "d'", "Mme ", "Le "};
const char* const suffixes[] = {"", "-Martin", " fils", "-Dupont", "e", "s"};

// Variant 1 upper-cases, 2 lower-cases and any other leaves the name alone. Only ASCII letters
// change; accented bytes keep their case.
std::string caseVariant(std::string name, int variant) {
    for (char& c : name) {
        if (variant == 1 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (variant == 2 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The indexes turn like an odometer: surname fastest, then prefix, suffix and case. With 66
// surnames, k = 500 gives surname 38, prefix 1 and suffix 1, "de Roussel-Martin". The combinations
// repeat after 66 * 6 * 6 * 3 = 7128 names.
std::vector<std::string> makeNames(std::size_t count) {
    constexpr std::size_t n = std::size(surnames);
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::string name = prefixes[(k / n) % std::size(prefixes)];
        name += surnames[k % n];
        name += suffixes[(k / (n * 6)) % std::size(suffixes)];
        names.push_back(caseVariant(name, static_cast<int>((k / (n * 36)) % 3)));
    }
    return names;
}

void BM_SoundKey(benchmark::State& state) {
    void* library = dlopen(KALMORA_BIN_DIR "/soundkey32.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        state.SkipWithError(dlerror());
        return;
    }
    auto key = reinterpret_cast<soundkey_function>(dlsym(library, "soundkey"));
    // Built before the timed loop, so string building stays out of the measurement.
    const std::vector<std::string> names = makeNames(100000);
    char input[SOUNDKEY32_BUFFER_SIZE];
    char output[SOUNDKEY32_BUFFER_SIZE];
    for (auto _ : state) {
        for (const std::string& name : names) {
            // soundkey upper-cases its input in place, so each call gets a fresh copy, zero
            // included; the copy is part of the measured time.
            std::memcpy(input, name.c_str(), name.size() + 1);
            benchmark::DoNotOptimize(key(input, output, "", SOUNDKEY32_GUARD));
            // Makes the compiler treat the bytes written to memory as used.
            benchmark::ClobberMemory();
        }
    }
    // One iteration is a pass over the whole list, so the reported time is per 100,000 keys.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * names.size()), benchmark::Counter::kIsRate);
    // Only after the last call, since key points into the library.
    dlclose(library);
}
BENCHMARK(BM_SoundKey)->Unit(benchmark::kMillisecond);

} // namespace
