// ZOVA_LoadPictureMemory: a picture from the bytes of a file, its type told
// by its first bytes rather than by a name, decoded as ZOVA_LoadPictureFile
// decodes the bytes it reads (decode_picture_bytes.h).
#include <span>

#include "boundary/guarded_call.h"
#include "picture/picture_bytes.h"
#include "registry/decode_picture_bytes.h"
#include "registry/load_flags.h"
#include "registry/picture_registration.h"

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    if (bytes.size() < prefix.size()) return false;
    size_t i = 0;
    for (const uint8_t expected : prefix) {
        if (bytes[i++] != expected) return false;
    }
    return true;
}

// The type whose files start as the bytes do, or ZOVA_TYPE_UNKNOWN.
int TypeOfContent(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, {'B', 'M'})) return ZOVA_TYPE_BITMAP;
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return ZOVA_TYPE_GIF;
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return ZOVA_TYPE_JPEG;
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ZOVA_TYPE_PNG;
    return ZOVA_TYPE_UNKNOWN;
}

zova::DecodedPicture DecodeContent(std::span<const uint8_t> bytes, DWORD flags) {
    const int type = TypeOfContent(bytes);
    // Not the start of a file of any type the library reads.
    if (type == ZOVA_TYPE_UNKNOWN) return zova::FailedPicture(ERROR_INVALID_DATA);
    return zova::DecodeBytes(type, zova::PictureBytes::Lent(bytes), flags);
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
