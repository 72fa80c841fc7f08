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
#include <vector>

#include "gif/animated/canvas_pixels.h"
#include "gif/animated/composition_rules.h"
#include "gif/animated/data_sub_blocks.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/image_descriptor.h"
#include "gif/animated/no_pixel_colour.h"
#include "zova_gdi_guards.h"

namespace zova::gif {
namespace {


// The "no pixel" colour: one that no colour table in force for an image of
// the file has, distinct at the screen's depth. Walks the whole file and
// leaves the walk rewound.
COLORREF ChooseNoPixelColour(FrameComposer& composer) {
    UsedColours used(GetDeviceCaps(composer.screenDC, BITSPIXEL));
    GifBlockWalk& walk = composer.walk;
    ByteCursor& cursor = walk.cursor();
    bool globalInForce = false;
    walk.Rewind();
    // Every image's colour table in force, without decoding: descriptor,
    // local table, code size, data skipped. A damaged block ends the survey;
    // the composition cannot get past it either.
    while (walk.WalkToImage()) {
        ImageDescriptor descriptor;
        std::span<const uint8_t> localTable;
        if (!TakeImageHead(cursor, descriptor, localTable)) break;
        if (descriptor.hasLocalTable()) {
            used.AddTable(localTable);
        } else {
            globalInForce = true;
        }
        std::span<const uint8_t> codeSize;
        if (!cursor.Take(1, codeSize) || !SkipSubBlocks(cursor)) break;
    }
    if (globalInForce && !composer.screen.globalColourTable.empty()) used.AddTable(composer.screen.globalColourTable);
    walk.Rewind();
    return used.ChooseFree();
}

// The decoded image's stored rows onto the canvas; with the transparent flag
// set, pixels of the transparent index keep the canvas.
void DrawRows(const GifImageDecoder& image, const GraphicControl& control, uint32_t* canvas, int32_t screenWidth) {
    uint32_t palette[256];
    const RGBQUAD* colours = image.colours();
    for (int i = 0; i < 256; ++i) palette[i] = CanvasPixel(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
    const bool keyed = control.transparent == 1;
    const uint8_t keyIndex = static_cast<uint8_t>(control.transparentIndex);
    const int32_t storedWidth = image.storedWidth();
    for (int32_t y = 0; y < image.storedHeight(); ++y) {
        const uint8_t* indices = image.row(y);
        uint32_t* target = canvas + static_cast<size_t>(image.top() + y) * screenWidth + image.left();
        if (keyed) {
            for (int32_t x = 0; x < storedWidth; ++x) {
                if (indices[x] != keyIndex) target[x] = palette[indices[x]];
            }
        } else {
            for (int32_t x = 0; x < storedWidth; ++x) target[x] = palette[indices[x]];
        }
    }
}

}  // namespace

COLORREF ComposeStandard(FrameComposer& composer) noexcept {
    const int32_t screenWidth = composer.screen.width;
    const int32_t screenHeight = composer.screen.height;
    if (screenWidth == 0 || screenHeight == 0) return kNoPixelColourChosen;
    GifBlockWalk& walk = composer.walk;
    const GifImageDecoder& image = composer.image;
    COLORREF noPixelColour = kNoPixelColourChosen;
    try {
        noPixelColour = ChooseNoPixelColour(composer);
        const uint32_t noPixel = CanvasPixel(noPixelColour);
        std::vector<uint32_t> canvas(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight), noPixel);
        KeptRectangle under;

        walk.Rewind();
        for (;;) {
            // Named limit, FrameBudget: as in the library's composition.
            if (composer.FrameLimitReached()) return noPixelColour;
            // The graphic control extension, if any, between the previous
            // image and this one is the only one that applies to it.
            walk.control() = GraphicControl{};
            if (!composer.NextImage()) return noPixelColour;
            const int32_t disposal = walk.control().disposal;
            if (disposal == kDisposeToPrevious)
                under.Keep(canvas.data(), screenWidth, image.left(), image.top(), image.storedWidth(), image.storedHeight());
            DrawRows(image, walk.control(), canvas.data(), screenWidth);

            BitmapObject snapshot(SnapshotOfCanvas(composer.screenDC, canvas.data(), screenWidth, screenHeight));
            if (!snapshot) return noPixelColour;
            if (composer.frames.AddFrame(snapshot.get(), FrameDelayMilliseconds(walk.control().delay)) == 0)
                return noPixelColour;
            snapshot.release();

            // The image has been shown: now its disposal.
            if (disposal == kDisposeToBackground) {
                for (int32_t y = 0; y < image.storedHeight(); ++y) {
                    uint32_t* target =
                        canvas.data() + static_cast<size_t>(image.top() + y) * screenWidth + image.left();
                    std::fill(target, target + image.storedWidth(), noPixel);
                }
            } else if (disposal == kDisposeToPrevious) {
                under.PutBack(canvas.data(), screenWidth);
            }
        }
    } catch (...) {
        // Scratch that cannot grow ends the animation with the frames so far.
    }
    return noPixelColour;
}

}  // namespace zova::gif
