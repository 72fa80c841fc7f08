#include "gif/animated/gif_image_check.h"

#include <new>

#include "gif/animated/data_sub_blocks.h"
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

bool GifImageCheck::AcceptsAllButCodes(ByteCursor& cursor) noexcept {
    ImageDescriptor descriptor;
    std::span<const uint8_t> localTable;
    if (!TakeImageHead(cursor, descriptor, localTable)) return false;
    std::span<const uint8_t> codeSize;
    if (!cursor.Take(1, codeSize) || codeSize[0] > kMaxMinimumCodeSize) return false;
    // Where the data's sub-blocks run past the end, the cursor goes to the
    // end, as JoinImageData leaves it.
    if (!SkipSubBlocks(cursor)) cursor.MoveToEnd();
    return true;
}

}  // namespace zova::gif
