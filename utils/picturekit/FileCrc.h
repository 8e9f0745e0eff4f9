// The CRC-32 of a file (zlib's polynomial and conditioning), read in large blocks so that files of
// any size give the same value as one whole-content pass without holding the file in memory.
#pragma once

#include <cstdint>
#include <string>

namespace kalmora::picturekit {

// 0 for a file that is missing, cannot be opened or fails to read part-way (and for an empty
// file, whose CRC is 0).
uint32_t fileCrc32(const std::string& path);

} // namespace kalmora::picturekit
