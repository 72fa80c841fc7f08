#include "gif/animated/gif_image_check.h"

#include <new>

#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/image_descriptor.h"

namespace zova::gif {

bool GifImageCheck::Accepts(ByteCursor& cursor, const GifScreen& screen) noexcept {
    // The steps of GifImageDecoder::Decode that can refuse, in its order.
    ImageDescriptor descriptor;
    std::span<const uint8_t> localTable;
    if (!TakeImageHead(cursor, descriptor, localTable)) return false;
    const ImageArea area = StoredAreaOf(descriptor, screen);
    uint8_t minimumCodeSize = 0;
    std::span<const uint8_t> imageData;
    if (!TakeImageData(cursor, joinedData, minimumCodeSize, imageData)) return false;
    if (!table) table.reset(new (std::nothrow) LzwCodeWalkTable);
    if (!table) return false;
    return WalkLzwCodes(imageData, minimumCodeSize, PixelsReachingScreen(area), *table) ==
           PrefixWalkOutcome::kDecoded;
}

}  // namespace zova::gif
