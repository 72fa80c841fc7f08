// Composition by the GIF89a rules, as web browsers show an animation:
// - a graphic control extension applies to the next image only;
// - transparency is by colour index: the index itself, whatever its colour;
// - an image's disposal is applied after the image was shown: methods 0 and 1
//   (and the undefined 4 to 7) keep it, 2 puts its rectangle back to "no
//   pixel", 3 puts back what lay under it;
// - the canvas starts as "no pixel".
// "No pixel" is drawn in a colour that no colour table in force for an image
// of the file holds, distinct at the screen's depth, so that a host can key
// it out (ZOVA_DrawTransparent) and nothing the file shows takes it.
//
// Frames are screen-compatible bitmaps filled from a 32-bit canvas in memory,
// as the library's in-memory compositor makes them, under the same frame
// budget and through AddFrame.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gif/animated_gif.h"
#include "gif/canvas_pixels.h"
#include "gif/composition_rules.h"
#include "gif/data_sub_blocks.h"
#include "gif/no_pixel_colour.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kImageDescriptorSize = 9;
constexpr int kDisposalShift = 2;
constexpr int kRestoreToBackground = 2;
constexpr int kRestoreToPrevious = 3;

}  // namespace

COLORREF CAnimatedGif::ChooseNoPixelColour() noexcept {
    gif::UsedColours used(GetDeviceCaps(screenDC, BITSPIXEL));
    bool globalInForce = false;
    RewindWalk();
    // Every image's colour table in force, without decoding: descriptor,
    // local table, code size, data skipped. A damaged block ends the survey;
    // the composition cannot get past it either.
    while (WalkToImage()) {
        std::span<const uint8_t> descriptor;
        if (!TakeBlockBytes(kImageDescriptorSize, descriptor)) break;
        const uint8_t flags = descriptor[8];
        if (flags & 0x80) {
            std::span<const uint8_t> local;
            if (!TakeBlockBytes(3 * (size_t{1} << ((flags & 7) + 1)), local)) break;
            used.AddTable(local);
        } else {
            globalInForce = true;
        }
        std::span<const uint8_t> codeSize;
        if (!TakeBlockBytes(1, codeSize) || !gif::SkipSubBlocks(cursor)) break;
    }
    if (globalInForce && globalColourTable)
        used.AddTable(std::span<const uint8_t>(globalColourTable.get(), 3 * static_cast<size_t>(globalColourCount)));
    RewindWalk();
    return used.ChooseFree();
}

void CAnimatedGif::ComposeStandard() noexcept {
    if (screenWidth == 0 || screenHeight == 0) return;
    try {
        noPixelColour = ChooseNoPixelColour();
        const uint32_t noPixel = gif::CanvasPixel(GetRValue(noPixelColour), GetGValue(noPixelColour), GetBValue(noPixelColour));
        std::vector<uint32_t> canvas(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight), noPixel);
        gif::KeptRectangle under;


        RewindWalk();
        const uint64_t frameLimit = gif::FramesAllowed(frameBudget, screenWidth, screenHeight, gdiFrames);
        uint32_t palette[256];
        for (;;) {
            // Named limit, FrameBudget: as in the library's composition.
            if (static_cast<uint64_t>(framesUsed) >= frameLimit) return;
            // The graphic control extension, if any, between the previous
            // image and this one is the only one that applies to it.
            disposal = 0;
            transparent = 0;
            transparentIndex = 0;
            delay = 0;
            if (!NextImage()) return;
            const int method = disposal >> kDisposalShift;
            if (method == kRestoreToPrevious)
                under.Keep(canvas.data(), screenWidth, imageLeft, imageTop, storedWidth, storedHeight);

            for (int i = 0; i < 256; ++i)
                palette[i] = gif::CanvasPixel(imageColours[i].rgbRed, imageColours[i].rgbGreen, imageColours[i].rgbBlue);
            const bool keyed = transparent == 1;
            const uint8_t keyIndex = static_cast<uint8_t>(transparentIndex);
            for (int32_t y = 0; y < storedHeight; ++y) {
                const uint8_t* indices = imageRows[static_cast<size_t>(y)];
                uint32_t* target = canvas.data() + static_cast<size_t>(imageTop + y) * screenWidth + imageLeft;
                if (keyed) {
                    for (int32_t x = 0; x < storedWidth; ++x) {
                        if (indices[x] != keyIndex) target[x] = palette[indices[x]];
                    }
                } else {
                    for (int32_t x = 0; x < storedWidth; ++x) target[x] = palette[indices[x]];
                }
            }

            BitmapObject snapshot(gif::SnapshotOfCanvas(screenDC, canvas.data(), screenWidth, screenHeight));
            if (!snapshot) return;
            if (AddFrame(snapshot.get(), gif::FrameDelayMilliseconds(delay)) == 0) return;
            snapshot.release();

            // The image has been shown: now its disposal.
            if (method == kRestoreToBackground) {
                for (int32_t y = 0; y < storedHeight; ++y) {
                    uint32_t* target = canvas.data() + static_cast<size_t>(imageTop + y) * screenWidth + imageLeft;
                    std::fill(target, target + storedWidth, noPixel);
                }
            } else if (method == kRestoreToPrevious) {
                under.PutBack(canvas.data(), screenWidth);
            }
        }
    } catch (...) {
        // Scratch that cannot grow ends the animation with the frames so far.
    }
}

}  // namespace zova
