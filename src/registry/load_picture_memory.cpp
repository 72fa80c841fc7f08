// ZOVA_LoadPictureMemory: a picture from the bytes of a file, its type told
// by its first bytes rather than by a name.
#include <span>

#include "boundary/guarded_call.h"
#include "gif/gif_loader.h"
#include "jpeg/jpeg_loader.h"
#include "png/png_loader.h"
#include "registry/bitmap_file_loader.h"
#include "registry/load_flags.h"
#include "registry/picture_registration.h"

namespace {

enum class Content { kBitmap, kGif, kJpeg, kPng, kUnknown };

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    if (bytes.size() < prefix.size()) return false;
    size_t i = 0;
    for (const uint8_t expected : prefix) {
        if (bytes[i++] != expected) return false;
    }
    return true;
}

Content ContentOf(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, {'B', 'M'})) return Content::kBitmap;
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return Content::kGif;
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return Content::kJpeg;
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Content::kPng;
    return Content::kUnknown;
}

zova::DecodedPicture DecodeContent(std::span<const uint8_t> bytes, DWORD flags) {
    switch (ContentOf(bytes)) {
    case Content::kBitmap: return zova::LoadBitmapBytes(bytes);
    case Content::kGif: return zova::LoadGifBytes(bytes, flags);
    case Content::kJpeg: return zova::LoadJpegBytes(bytes);
    case Content::kPng: return zova::LoadPngBytes(bytes);
    case Content::kUnknown: break;
    }
    // Not the start of a file of any type the library reads.
    return zova::FailedPicture(ERROR_INVALID_DATA);
}

}  // namespace

// The record keeps no name: the bytes came from nowhere it could point to.
extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureMemory(const void* data, DWORD size, DWORD flags) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        if (!data || size == 0 || !zova::KnownLoadFlags(flags))
            return zova::RegisterLoadedPicture(zova::FailedPicture(ERROR_INVALID_PARAMETER));
        const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), size);
        return zova::RegisterLoadedPicture(DecodeContent(bytes, flags));
    });
}
