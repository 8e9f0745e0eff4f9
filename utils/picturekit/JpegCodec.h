// JPEG files in and out of 24-bit bitmaps, on libjpeg. Codec errors come back as false (the
// library's error exits are caught with a jump), never as a crash or an exception.
#pragma once

#include "PictureScale.h"

#include <cstdio>

namespace kalmora::picturekit {

// Decodes the JPEG stream of `file` into RGB. False when it is not a JPEG the codec can turn
// into 24 bits (CMYK is refused), or when the memory cannot be had.
bool decodeJpeg(std::FILE* file, Bitmap& picture);

// Encodes `picture` into `file` at `quality` and flushes it. False on any codec or write error.
bool encodeJpeg(const Bitmap& picture, int quality, std::FILE* file);

} // namespace kalmora::picturekit
