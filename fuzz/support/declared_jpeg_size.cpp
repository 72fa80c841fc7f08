/*
 * Reads only the header of a JPEG through libjpeg and multiplies its width by its height. An error
 * in it leaves through Escape to the setjmp in DeclaredJpegPixels, since libjpeg's default handler
 * would end the process. The error path and the normal one both destroy the codec.
 */
#include "declared_jpeg_size.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zova::fuzz {
namespace {

// The manager must stay the first member: Escape casts the codec's err pointer back to this
// struct.
struct HeaderErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void Escape(j_common_ptr codec) {
    std::longjmp(reinterpret_cast<HeaderErrors*>(codec->err)->escape, 1);
}

void Silent(j_common_ptr) {}

}  // namespace

uint64_t DeclaredJpegPixels(const uint8_t* data, size_t size) {
    if (!data || size == 0) return 0;
    jpeg_decompress_struct codec{};
    HeaderErrors errors{};
    codec.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Escape;
    errors.manager.output_message = Silent;
    // Nothing below the jump owns resources that the jump would skip:
    // jpeg_destroy_decompress releases what the codec took.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&codec);
        return 0;
    }
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
    uint64_t pixels = 0;
    if (jpeg_read_header(&codec, TRUE) == JPEG_HEADER_OK)
        pixels = uint64_t{codec.image_width} * uint64_t{codec.image_height};
    jpeg_destroy_decompress(&codec);
    return pixels;
}

}  // namespace zova::fuzz
