// JPEG files in and out of 24-bit bitmaps, on libjpeg. Codec errors come back as false (the
// library's error exits are caught with a jump), never as a crash or an exception.
#pragma once

#include "PictureScale.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace kalmora::picturekit {

// The largest picture the suite decodes (120 megapixels, 360 MB in 24 bits).
constexpr std::uint64_t kMaxPicturePixels = 120'000'000;

// Decodes the JPEG stream of `file` into RGB. False when it is not a JPEG the codec can turn
// into 24 bits (CMYK is refused), when the memory cannot be had, when the stream ends before
// the picture, or when the size its header claims is beyond kMaxPicturePixels or beyond what
// a file of its length can hold: nothing that large is allocated. `refusal`, when given, gets
// the French reason for the last two.
bool decodeJpeg(std::FILE* file, Bitmap& picture, std::string* refusal = nullptr);

// Encodes `picture` into `file` at `quality` and flushes it. False on any codec or write error.
bool encodeJpeg(const Bitmap& picture, int quality, std::FILE* file);

} // namespace kalmora::picturekit
