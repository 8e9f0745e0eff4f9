/*
 * Supplies the parts of the string-keyed table that do not depend on its value type: the key
 * bytes, their hash and the growth of the bucket count.
 */
#include "UDictionary.h"

#include "Cp1252.h"

#include <algorithm>
#include <array>

namespace plandesk::dictionary_detail {

namespace {

// The 303 primes from 2 to 1999.
constexpr auto kPrimes = [] {
    std::array<int, 303> primes{};
    int n = 0;
    for (int candidate = 2; candidate <= 1999; ++candidate) {
        bool prime = true;
        for (int d = 2; d * d <= candidate; ++d)
            if (candidate % d == 0) {
                prime = false;
                break;
            }
        if (prime)
            primes[size_t(n++)] = candidate;
    }
    return primes;
}();
static_assert(kPrimes.back() == 1999, "the prime table ends at 1999");

} // namespace

// The top four bits are folded back and cleared at each step, so the result stays below 2^28.
unsigned elfHash(const QByteArray& key) {
    unsigned h = 0;
    for (const char ch : key) {
        h = (h << 4) + static_cast<unsigned char>(ch);
        const unsigned g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

int nextSize(int bucketCount) {
    if (bucketCount < 1999) {
        // The search is for a strictly greater prime, so 11 grows to 13; past the table, 1999
        // grows by 499 to 2498.
        const auto it = std::upper_bound(kPrimes.begin(), kPrimes.end(), bucketCount);
        return it == kPrimes.end() ? 1999 : *it;
    }
    return bucketCount + bucketCount / 4;
}

QByteArray keyBytes(const QString& key) {
    return rtl::toCp1252(key);
}

} // namespace plandesk::dictionary_detail
