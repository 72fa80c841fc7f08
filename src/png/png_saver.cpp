#include "png/png_saver.h"

#include <new>
#include <vector>

#include "picture/frame_pixels.h"
#include "picture/whole_file_write.h"
#include "png/png_encoder.h"

namespace zova {

DWORD SavePngFile(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, LPCWSTR fileName) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    if (width <= 0 || height <= 0) return ERROR_INVALID_DATA;
    std::vector<uint8_t> pixels, file;
    try {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!CopyFramePixels(bitmap, hasAlpha, width, height, pixels.data(), static_cast<size_t>(width) * 4,
                         PixelForm::kStraight))
        return GetLastError();
    const DWORD encoded = png::EncodePng(pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                         hasAlpha, file);
    if (encoded != ERROR_SUCCESS) return encoded;
    // The pixels are not needed while the file is written.
    std::vector<uint8_t>().swap(pixels);
    return WriteWholeFile(fileName, {file});
}

}  // namespace zova
