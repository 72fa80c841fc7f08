// What the compositors work with: the images of a file one by one, and the
// frame list they fill. Three compositors make frames from the same images:
//   gif_compose_contexts.cpp  through device contexts and masks, every step a graphics call
//   gif_compose_memory.cpp    on a 32-bit canvas in memory, the same frames
//   gif_compose_standard.cpp  by the GIF89a rules, as web browsers show it
#pragma once

#include <cstdint>

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/gif_frame_list.h"
#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/gif_screen.h"
#include "zova_platform.h"

namespace zova::gif {

struct FrameComposer {
    HDC screenDC;  // the screen's device context, the reference for every compatible object
    const GifScreen& screen;
    GifBlockWalk& walk;
    GifImageDecoder& image;
    FrameList& frames;
    // Named limit, FrameBudget: the frames kept at most (composition_rules.h).
    uint64_t frameLimit;
    bool fastDecoding;

    // The next image decoded, with the walk's graphic control in force for
    // it; false at the end of the animation.
    bool NextImage() {
        return walk.WalkToImage() && image.Decode(walk.cursor(), walk.control(), screen, fastDecoding);
    }
    bool FrameLimitReached() const { return static_cast<uint64_t>(frames.count()) >= frameLimit; }
    CompositionInputs inputs() { return CompositionInputs{screen, walk, image, fastDecoding}; }
};

// Steps the composition to the end of the animation (or the frame limit),
// keeping a snapshot and the delay of every frame in the frame list; a
// snapshot that cannot be made or kept ends the animation.
void ComposeEveryFrame(FrameComposer& composer, Composition& composition) noexcept;

// The library's composition through device contexts and monochrome masks.
void ComposeThroughContexts(FrameComposer& composer) noexcept;
// The same frames on a canvas in memory; false when the screen's format
// does not allow it, and then nothing was composed.
bool ComposeInMemory(FrameComposer& composer) noexcept;
// Composition by the GIF89a rules; the colour that stands for "no pixel" on
// its frames, or kNoPixelColourChosen.
COLORREF ComposeStandard(FrameComposer& composer) noexcept;

}  // namespace zova::gif
