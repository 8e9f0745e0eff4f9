#include "JpegCodec.h"

#include <csetjmp>

#include <jpeglib.h>

namespace kalmora::picturekit {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr codec) {
    std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1);
}

void stayQuiet(j_common_ptr) {}

void installErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    errors.base.output_message = stayQuiet;
}

} // namespace

// Nothing with a destructor lives in these frames between setjmp and the jumps.
bool decodeJpeg(std::FILE* file, Bitmap& picture) {
    jpeg_decompress_struct codec;
    ErrorManager errors;
    installErrors(errors);
    codec.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&codec);
        return false;
    }
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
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
