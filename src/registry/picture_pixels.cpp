// What a host that does not draw through GDI asks of a picture: whether it
// carries alpha, and a frame's pixels in a buffer of its own.
#include <cstdint>

#include "boundary/guarded_call.h"
#include "picture/frame_pixels.h"
#include "registry/picture_table.h"

namespace {

constexpr DWORD kKnownPixelFlags = ZOVA_PIXELS_PREMULTIPLIED;

// Whether `stride` and `bufferSize` hold width x height pixels: rows of at
// least width x 4 bytes, the last one ending within the buffer.
bool RowsFit(int32_t width, int32_t height, int stride, DWORD bufferSize) {
    if (width <= 0 || height <= 0 || stride <= 0) return false;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
    if (static_cast<uint64_t>(stride) < rowBytes) return false;
    const uint64_t needed = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height - 1) + rowBytes;
    return needed <= bufferSize;
}

}  // namespace

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_HasAlpha(HZOVA picture) {
    return zova::GuardedCall(-1, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        return record ? (record->hasAlpha ? 1 : 0) : -1;
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_CopyPixels(HZOVA picture, int frame, void* buffer, int stride,
                                                     DWORD bufferSize, DWORD flags) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        // The buffer is checked before any frame is composed for it.
        if (!buffer || (flags & ~kKnownPixelFlags) != 0 ||
            !RowsFit(record->width, record->height, stride, bufferSize)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame);
        if (!bitmap) return 0;
        const auto form =
            (flags & ZOVA_PIXELS_PREMULTIPLIED) ? zova::PixelForm::kPremultiplied : zova::PixelForm::kStraight;
        if (!zova::CopyFramePixels(bitmap, record->hasAlpha, record->width, record->height,
                                   static_cast<uint8_t*>(buffer), static_cast<size_t>(stride), form))
            return 0;
        SetLastError(ERROR_SUCCESS);
        return 1;
    });
}
