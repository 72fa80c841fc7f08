#include "png/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace zova::png {
namespace {

// What the library's callbacks reach: the file being written, and whether
// memory for it ran out (the library is then stopped through its jump); and
// whether the rows' source failed.
struct WriteState {
    std::vector<uint8_t>* file;
    bool memoryRefused;
    bool sourceFailed;
};

// Image data in chunks of this size: fewer chunks (and calls to write them)
// than the library's 8 KiB, far below any reader's limit.
constexpr size_t kDataChunkBytes = 256 * 1024;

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
// A row of B, G, R, A as the file's R, G, B (and A): one pass of ours in
// place of the library's two transformations (dropping the fourth byte,
// swapping red and blue).
void FileOrder(const uint8_t* from, uint32_t width, bool alpha, uint8_t* to) {
    if (alpha) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, from + static_cast<size_t>(x) * 4, 4);
            pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
            std::memcpy(to + static_cast<size_t>(x) * 4, &pixel, 4);
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x, from += 4, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
}

__attribute__((noinline)) bool RunLibrary(png_structp png, png_infop info, WriteState* state, PngRowSource* rows,
                                          uint8_t* fileRow, uint32_t width, uint32_t height, bool alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, state, WriteBytes, FlushNothing);
    // DefaultStrategyAtDefaultLevel (png_encoder.h); the level stays zlib's default.
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(png, kDataChunkBytes);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = rows->Row(y);
        if (!row) {
            state->sourceFailed = true;
            png_error(png, "no row");
        }
        FileOrder(row, width, alpha, fileRow);
        png_write_row(png, fileRow);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

DWORD EncodePng(PngRowSource& rows, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& file) {
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) return ERROR_INVALID_PARAMETER;
    file.clear();
    if (width > SIZE_MAX / 4) return ERROR_NOT_ENOUGH_MEMORY;
    std::unique_ptr<uint8_t[]> fileRow(new (std::nothrow) uint8_t[static_cast<size_t>(width) * (alpha ? 4 : 3)]);
    if (!fileRow) return ERROR_NOT_ENOUGH_MEMORY;
    WriteState state{&file, false, false};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return ERROR_NOT_ENOUGH_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const bool finished = RunLibrary(png, info, &state, &rows, fileRow.get(), width, height, alpha);
    png_destroy_write_struct(&png, &info);
    if (finished) return ERROR_SUCCESS;
    file.clear();
    if (state.sourceFailed) return rows.failure();
    // The library fails only for memory here: the values it was given are
    // ones it takes.
    return ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace zova::png
