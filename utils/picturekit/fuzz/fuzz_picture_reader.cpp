// Any bytes as a photo file: the decoder never allocates more than the file can stand for, and
// what it gives can be shrunk.
#include "JpegCodec.h"
#include "PictureScale.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kalmora::picturekit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A real file: the decoder bounds the picture by the file's length.
    std::FILE* file = std::tmpfile();
    if (!file)
        return 0;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return 0;
    }
    std::rewind(file);
    Bitmap picture;
    if (decodeJpeg(file, picture)) {
        const std::uint64_t pixels = std::uint64_t(picture.width) * std::uint64_t(picture.height);
        if (pixels > kMaxPicturePixels || pixels > std::uint64_t(size) * 8 * 32 * 32)
            std::abort();
        Bitmap half;
        const int w = picture.width > 1 ? picture.width / 2 : 1;
        const int h = picture.height > 1 ? picture.height / 2 : 1;
        if (!scaleBilinear(picture, w, h, half))
            std::abort();
    }
    std::fclose(file);
    return 0;
}
