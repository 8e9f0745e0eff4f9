#include "JpegCodec.h"

#include <csetjmp>
#include <cstdint>
#include <sys/stat.h>

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

namespace kalmora::picturekit {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated = false; // the codec made up the missing end of the picture
};

[[noreturn]] void jumpOut(j_common_ptr codec) {
    std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1);
}

void stayQuiet(j_common_ptr) {}

void noteWarning(j_common_ptr codec, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(codec->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF)
        errors->truncated = true;
}

void installErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    errors.base.output_message = stayQuiet;
    errors.base.emit_message = noteWarning;
}

// The most pixels one byte of a JPEG stream can stand for: every block of the finest component
// costs at least one bit, and a block covers at most 32 x 32 pixels.
constexpr std::uint64_t kPixelsPerByte = 8 * 32 * 32;

std::uint64_t streamBytes(std::FILE* file) {
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 && info.st_size > 0 ? std::uint64_t(info.st_size)
                                                                   : 0;
}

} // namespace

// Nothing with a destructor lives in these frames between setjmp and the jumps.
bool decodeJpeg(std::FILE* file, Bitmap& picture, std::string* refusal) {
    jpeg_decompress_struct codec;
    ErrorManager errors;
    const std::uint64_t bytes = streamBytes(file);
    // Set before the jump: the jump leaves no object with a destructor behind.
    char refused[160] = "";
    installErrors(errors);
    codec.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&codec);
        return false;
    }
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    {
        const std::uint64_t pixels = std::uint64_t(codec.image_width) * codec.image_height;
        if (pixels > kMaxPicturePixels || (bytes > 0 && pixels > bytes * kPixelsPerByte)) {
            std::snprintf(refused, sizeof refused, "image de %u x %u pixels refusée : %s",
                          codec.image_width, codec.image_height,
                          pixels > kMaxPicturePixels
                              ? "au-delà de la limite de l'application"
                              : "plus grande que ce que le fichier peut contenir");
            jpeg_destroy_decompress(&codec);
            if (refusal)
                *refusal = refused;
            return false;
        }
    }
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    if (codec.output_components != 3 || !picture.allocate(static_cast<int>(codec.output_width),
                                                          static_cast<int>(codec.output_height))) {
        jpeg_destroy_decompress(&codec);
        return false;
    }
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = picture.row(static_cast<int>(codec.output_scanline));
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    if (errors.truncated) {
        picture = Bitmap();
        if (refusal)
            *refusal = "fichier JPEG tronqué : l'image n'est pas complète";
        return false;
    }
    return true;
}

bool encodeJpeg(const Bitmap& picture, int quality, std::FILE* file) {
    jpeg_compress_struct codec;
    ErrorManager errors;
    installErrors(errors);
    codec.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&codec);
        return false;
    }
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = static_cast<JDIMENSION>(picture.width);
    codec.image_height = static_cast<JDIMENSION>(picture.height);
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<int>(codec.next_scanline)));
        jpeg_write_scanlines(&codec, &row, 1);
    }
    // Flushes the stream and fails on a write error.
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return std::fflush(file) == 0 && !std::ferror(file);
}

} // namespace kalmora::picturekit
