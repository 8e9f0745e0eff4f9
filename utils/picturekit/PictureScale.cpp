/*
 * Sizes bitmaps and shrinks them: each output pixel blends the four source pixels around its 16.16
 * position. Positions and weights both come from the rounded mulDiv, so a change to its rounding
 * changes the bytes of shrunk photos. No state is shared between calls.
 */
#include "PictureScale.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace kalmora::picturekit {

bool Bitmap::allocate(int newWidth, int newHeight) noexcept {
    if (newWidth <= 0 || newHeight <= 0)
        return false;
    try {
        pixels.assign(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) * 3,
                      0);
    } catch (...) {
        return false;
    }
    // Set only once the memory is there, so a failed call leaves the old sizes.
    width = newWidth;
    height = newHeight;
    return true;
}

int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : product;
    const uint64_t divisor = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : c;
    // Half the divisor added first rounds to nearest: 3 * 1 / 2 gives (3 + 1) / 2 = 2.
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return -1;
    return negative ? -static_cast<int32_t>(quotient) : static_cast<int32_t>(quotient);
}

bool scaleBilinear(const Bitmap& source, int width, int height, Bitmap& destination) noexcept {
    if (source.width <= 0 || source.height <= 0 || !destination.allocate(width, height))
        return false;
    // Equal sizes need the copy: the steps below fall short of a whole pixel and would blur (width
    // 4: 3 * 65536 / 4 = 49152).
    if (width == source.width && height == source.height) {
        std::memcpy(destination.pixels.data(), source.pixels.data(), source.pixels.size());
        return true;
    }
    // From width 4 to 2 the step is 98304, so output column 1 lies at 1.5, halfway between source
    // columns 1 and 2.
    const uint32_t stepX = static_cast<uint32_t>(mulDiv(source.width - 1, 65536, width));
    const uint32_t stepY = static_cast<uint32_t>(mulDiv(source.height - 1, 65536, height));
    const int lastColumn = source.width - 1;
    const int lastRow = source.height - 1;

    uint32_t fy = 0;
    for (int j = 0; j < height; ++j, fy += stepY) {
        // The clamps only matter for sizes a shrink never produces.
        const int r0 = std::min(static_cast<int>(fy >> 16), lastRow);
        const int r1 = r0 == lastRow ? r0 : r0 + 1;
        // The two row weights add up to 65537; white still fits a byte, as 255 * 65537 >> 16 =
        // 255.
        const uint32_t wy0 = 65536 - (fy & 0xFFFF);
        const uint32_t wy1 = (fy & 0xFFFF) + 1;
        const uint8_t* row0 = source.row(r0);
        const uint8_t* row1 = source.row(r1);
        uint8_t* out = destination.row(j);

        uint32_t fx = 0;
        for (int i = 0; i < width; ++i, fx += stepX, out += 3) {
            const int c0 = std::min(static_cast<int>(fx >> 16), lastColumn);
            const int c1 = std::min(c0 + 1, lastColumn);
            const int32_t u = static_cast<int32_t>(fx & 0xFFFF);
            const uint32_t b = static_cast<uint32_t>(mulDiv(u, static_cast<int32_t>(wy0), 65536));
            // Taken as the remainder, so that a + b is exactly wy0 however b was rounded.
            const uint32_t a = wy0 - b;
            const uint32_t d = static_cast<uint32_t>(mulDiv(u, static_cast<int32_t>(wy1), 65536));
            const uint32_t e = wy1 - d;
            const uint8_t* p00 = row0 + c0 * 3;
            const uint8_t* p10 = row0 + c1 * 3;
            const uint8_t* p01 = row1 + c0 * 3;
            const uint8_t* p11 = row1 + c1 * 3;
            for (int k = 0; k < 3; ++k)
                out[k] =
                    static_cast<uint8_t>((a * p00[k] + b * p10[k] + e * p01[k] + d * p11[k]) >> 16);
        }
    }
    return true;
}

} // namespace kalmora::picturekit
