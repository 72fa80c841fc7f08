// Composition on a canvas in memory, for screens of 32 bits per pixel: the
// same frames as composition through device contexts and masks, made with
// one pass over each image's pixels and one transfer per frame.
//
// Why the results are the same, step by step:
// - An 8-bit image made a device bitmap shows each index as its colour
//   table entry, 0x00RRGGBB on such a screen; here the entry is looked up.
// - The mask marks every pixel whose device colour equals the mask colour's;
//   here each of the 256 entries is marked once, by the same comparison.
// - Through the mask, marked pixels keep the canvas and the others land on
//   black and are ORed in, so they take their exact colour; here they are
//   stored.
// - The backup is the canvas before the latest image drawn after it was
//   taken, and only that image changed the canvas since: bringing the backup
//   back is putting back what lay under that image, kept before drawing it.
// - A snapshot is a screen-compatible bitmap holding the canvas.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gif/animated_gif.h"
#include "gif/canvas_pixels.h"
#include "gif/composition_rules.h"
#include "zova_gdi_guards.h"

namespace zova {

bool CAnimatedGif::ComposeInMemory() noexcept {
    if (screenWidth == 0 || screenHeight == 0) return false;
    if (GetDeviceCaps(screenDC, BITSPIXEL) != gif::kCanvasBitsPerPixel || GetDeviceCaps(screenDC, PLANES) != 1)
        return false;

    const size_t canvasPixels = static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight);
    // Not cleared first: the fill writes every pixel.
    std::unique_ptr<uint32_t[]> canvasPixelsBlock(new (std::nothrow) uint32_t[canvasPixels]);
    if (!canvasPixelsBlock) return false;
    uint32_t* const canvas = canvasPixelsBlock.get();
    gif::KeptRectangle under;
    const COLORREF background = GetBackgroundColour();
    std::fill(canvas, canvas + canvasPixels,
              gif::CanvasPixel(background == kNoBackground ? gif::kUnsetCanvasColour : background));


    RewindWalk();
    disposal = 0;
    const uint64_t frameLimit = gif::FramesAllowed(frameBudget, screenWidth, screenHeight, gdiFrames);
    // The device colour of every index of the latest image, and whether it
    // is keyed out, with what they were made from.
    uint32_t palette[256];
    bool keyed[256];
    bool anyKeyed = false;
    RGBQUAD paletteColours[256];
    bool paletteMade = false;
    bool paletteKeying = false;
    COLORREF paletteMask = 0;
    try {
        for (;;) {
            // Named limit, FrameBudget: as in composition through contexts.
            if (static_cast<uint64_t>(framesUsed) >= frameLimit) return true;
            if (!NextImage()) return true;
            if (gif::RestoresBackup(disposal)) under.PutBack(canvas, screenWidth);
            // Only the next image can ask for what lies under this one.
            if (NextImageRestoresBackup()) {
                under.Keep(canvas, screenWidth, imageLeft, imageTop, storedWidth, storedHeight);
            } else {
                under.Forget();
            }

            // Images of one file mostly share their colours: the device
            // colours are worked out again only when they change.
            const bool keying = transparent == 1;
            if (!paletteMade || keying != paletteKeying || (keying && maskColour != paletteMask) ||
                std::memcmp(paletteColours, imageColours, sizeof(paletteColours)) != 0) {
                const uint32_t maskPixel = gif::CanvasPixel(maskColour);
                anyKeyed = false;
                for (int i = 0; i < 256; ++i) {
                    palette[i] = gif::CanvasPixel(imageColours[i].rgbRed, imageColours[i].rgbGreen, imageColours[i].rgbBlue);
                    keyed[i] = keying && palette[i] == maskPixel;
                    anyKeyed = anyKeyed || keyed[i];
                }
                std::memcpy(paletteColours, imageColours, sizeof(paletteColours));
                paletteKeying = keying;
                paletteMask = maskColour;
                paletteMade = true;
            }
            for (int32_t y = 0; y < storedHeight; ++y) {
                const uint8_t* indices = imageRows[static_cast<size_t>(y)];
                uint32_t* target = canvas + static_cast<size_t>(imageTop + y) * screenWidth + imageLeft;
                if (anyKeyed) {
                    for (int32_t x = 0; x < storedWidth; ++x) {
                        if (!keyed[indices[x]]) target[x] = palette[indices[x]];
                    }
                } else {
                    for (int32_t x = 0; x < storedWidth; ++x) target[x] = palette[indices[x]];
                }
            }

            BitmapObject snapshot(gif::SnapshotOfCanvas(screenDC, canvas, screenWidth, screenHeight));
            if (!snapshot) return true;
            if (AddFrame(snapshot.get(), gif::FrameDelayMilliseconds(delay)) == 0) return true;
            snapshot.release();
        }
    } catch (...) {
        // Scratch that cannot grow ends the animation with the frames so far.
        return true;
    }
}

}  // namespace zova
