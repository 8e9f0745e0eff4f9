// Paths from the host arrive as Windows-1252 bytes; the file system takes UTF-8.
#pragma once

#include <string>

namespace kalmora::picturekit {

// The UTF-8 form of a zero-terminated Windows-1252 text; the five bytes that code page leaves
// undefined become the control characters of the same value.
std::string localPath(const char* windows1252);

} // namespace kalmora::picturekit
