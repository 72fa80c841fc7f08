// The codes-only check of an animation's images (gif_image_check.h) against
// the decoders it stands for: image by image along the file's blocks, the
// check, the string-copying decoder and the prefix walker must take or
// refuse the same images and leave the walk at the same place. Shared by the
// tests and the routes fuzz target.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_head.h"
#include "gif/animated/gif_image_check.h"
#include "gif/animated/gif_image_decoder.h"

namespace zova::test {

struct ImageCheckAgreement {
    int32_t images = 0;     // images compared, the refused one included
    int32_t accepted = 0;   // frames the check finds
    std::string disagreement;  // empty when all agreed
};

// Walks every image up to the first refused one (where the animation ends),
// at most maxImages.
inline ImageCheckAgreement CompareImageCheck(std::span<const uint8_t> file, int32_t maxImages = 1 << 20) {
    ImageCheckAgreement result;
    gif::GifHead head;
    if (gif::ReadGifHead(file, gif::ScreenBound::kLibrary, head) != ERROR_SUCCESS) return result;
    const gif::GifScreen screen{head.screenWidth, head.screenHeight, head.globalColourTable, head.backgroundIndex};
    gif::GifBlockWalk walk;
    walk.Start(file.subspan(head.blocksOffset));
    gif::GifImageCheck check;
    gif::GifImageDecoder fast;
    gif::GifImageDecoder plain;
    while (result.images < maxImages && walk.WalkToImage()) {
        const size_t start = walk.cursor().offset();
        ByteCursor forCheck = walk.cursor();
        ByteCursor forFast = walk.cursor();
        const bool checked = check.Accepts(forCheck, screen);
        const bool fastTook = fast.Decode(forFast, walk.control(), screen, true);
        const bool plainTook = plain.Decode(walk.cursor(), walk.control(), screen, false);
        ++result.images;
        if (checked != fastTook || checked != plainTook) {
            result.disagreement = "image " + std::to_string(result.images - 1) + " at byte " + std::to_string(start) +
                                  ": check " + (checked ? "takes" : "refuses") + ", fast decoder " +
                                  (fastTook ? "takes" : "refuses") + ", prefix walker " +
                                  (plainTook ? "takes" : "refuses");
            return result;
        }
        if (forCheck.offset() != walk.cursor().offset() && checked) {
            result.disagreement = "image " + std::to_string(result.images - 1) + ": the check ends at byte " +
                                  std::to_string(forCheck.offset()) + ", the decoder at " +
                                  std::to_string(walk.cursor().offset());
            return result;
        }
        if (!checked) break;
        ++result.accepted;
    }
    return result;
}

}  // namespace zova::test
