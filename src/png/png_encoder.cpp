#include "png/png_encoder.h"

#include <png.h>

#include <new>

namespace zova::png {
namespace {

// What the library's callbacks reach: the file being written, and whether
// memory for it ran out (the library is then stopped through its jump).
struct WriteState {
    std::vector<uint8_t>* file;
    bool memoryRefused;
};

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    try {
        state->file->insert(state->file->end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        state->memoryRefused = true;
        png_error(png, "out of memory");
    }
}
void FlushNothing(png_structp) {}

// One run of the library; false when it reported an error. Only plain
// values live in this frame across the jump.
__attribute__((noinline)) bool RunLibrary(png_structp png, png_infop info, WriteState* state, const uint8_t* pixels,
                                          uint32_t width, uint32_t height, bool alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, state, WriteBytes, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are B, G, R and a fourth byte, which an RGB file leaves out.
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

DWORD EncodePng(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& file) {
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) return ERROR_INVALID_PARAMETER;
    file.clear();
    WriteState state{&file, false};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return ERROR_NOT_ENOUGH_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const bool finished = RunLibrary(png, info, &state, pixels, width, height, alpha);
    png_destroy_write_struct(&png, &info);
    if (finished) return ERROR_SUCCESS;
    file.clear();
    // The library fails only for memory here: the values it was given are
    // ones it takes.
    return ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace zova::png
