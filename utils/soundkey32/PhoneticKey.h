// The phonetic key of an upper-cased French name: the three passes (normalisation with the
// exclusion list, sound rules, compaction) over a work text held in a fixed local buffer.
// Every rule and its order is part of the keys stored in the person tables: change none.
#pragma once

#include <cstddef>

namespace kalmora::soundkey {

// Longest name accepted: the work text (a blank, the name, a blank) must stay within 199 bytes.
inline constexpr std::size_t maxInputLength = 197;

// Writes the key of `name` (`length` <= maxInputLength bytes, already upper-cased) into `key`,
// zero-terminated, and returns its length. `key` must hold length + 3 bytes. `exclusions` may be
// null (no item). Allocates nothing and keeps no state.
int phoneticKey(const char* name, std::size_t length, const char* exclusions, char* key);

} // namespace kalmora::soundkey
