// Exports of soundkey32.so. The checks come first, so that a refused call writes nothing and
// leaves the input as it was; the key is built in a local buffer and copied out whole.
#include "soundkey32.h"

#include "PhoneticKey.h"

#include <cstring>

namespace {

constexpr char versionQuery[] = "@ZANTOR@";
constexpr char versionText[] = "2.3/b";

void upperCaseAscii(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
}

} // namespace

extern "C" SOUNDKEY32_API int32_t soundkey(char* input, char* output, const char* exclusions,
                                           int32_t guard) {
    try {
        if (!output || !input || guard != SOUNDKEY32_GUARD)
            return -1;
        // Compared before upper-casing: the query word is case-sensitive.
        if (std::strcmp(input, versionQuery) == 0) {
            std::memcpy(output, versionText, sizeof versionText);
            return static_cast<int32_t>(sizeof versionText - 1);
        }
        const std::size_t length = strnlen(input, kalmora::soundkey::maxInputLength + 1);
        if (length > kalmora::soundkey::maxInputLength)
            return -1;
        upperCaseAscii(input, length);
        char key[kalmora::soundkey::maxInputLength + 3];
        const int keyLength = kalmora::soundkey::phoneticKey(input, length, exclusions, key);
        std::memcpy(output, key, static_cast<std::size_t>(keyLength) + 1);
        return keyLength;
    } catch (...) {
        return -1;
    }
}

extern "C" SOUNDKEY32_API int32_t WEP(int32_t) {
    return 1;
}
