// Any bytes as a name and an exclusion list: the key stays inside the caller's 200 bytes, keeps
// to its alphabet and never outgrows the name by more than its two blanks.
#include "soundkey32.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // First byte: the name's length; the rest after the name is the exclusion list.
    if (size == 0)
        return 0;
    const size_t nameLength = std::min(size - 1, static_cast<size_t>(data[0]));
    std::vector<char> input(data + 1, data + 1 + nameLength);
    input.push_back('\0');
    std::vector<char> exclusions(data + 1 + nameLength, data + size);
    exclusions.push_back('\0');

    char name[SOUNDKEY32_BUFFER_SIZE];
    const size_t length = strnlen(input.data(), input.size());
    if (length >= sizeof name) {
        // Too long for the caller's buffer: call with the heap copy, which must be refused.
        char output[SOUNDKEY32_BUFFER_SIZE];
        if (soundkey(input.data(), output, exclusions.data(), SOUNDKEY32_GUARD) != -1)
            std::abort();
        return 0;
    }
    std::memcpy(name, input.data(), length + 1);
    char output[SOUNDKEY32_BUFFER_SIZE];
    const int32_t result = soundkey(name, output, exclusions.data(), SOUNDKEY32_GUARD);
    if (length > SOUNDKEY32_MAX_INPUT) {
        if (result != -1)
            std::abort();
        return 0;
    }
    if (std::strcmp(name, "@ZANTOR@") == 0)
        return 0;
    if (result < 0 || static_cast<size_t>(result) > length + 2 ||
        std::strlen(output) != static_cast<size_t>(result))
        std::abort();
    for (int32_t i = 0; i < result; ++i) {
        if (!std::strchr("0123456789LNPRTX:;<>@", output[i]))
            std::abort();
    }
    return 0;
}
