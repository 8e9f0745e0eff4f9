// 24-bit pictures in memory and the shrinking rule of the photo files: 16.16 fixed-point
// bilinear steps with rounded multiply-divides, so that shrunk photos come out as they always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalmora::picturekit {

// Rows of packed 3-byte pixels, top row first, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    // False when the memory cannot be had; never throws.
    bool allocate(int newWidth, int newHeight) noexcept;
    uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 3;
    }
};

// a * b / c taken to the nearest integer (halves away from zero) over a 64-bit product;
// -1 when c is 0 or the result does not fit in 32 bits.
int32_t mulDiv(int32_t a, int32_t b, int32_t c);

// Scales `source` to width x height (a shrink, or a copy for equal sizes). False when the
// memory cannot be had or a size is not positive.
bool scaleBilinear(const Bitmap& source, int width, int height, Bitmap& destination) noexcept;

} // namespace kalmora::picturekit
