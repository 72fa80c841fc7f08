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
//
// A checkpoint is a copy of the canvas, of the rectangle kept under the
// latest image and of the walk's position; the device colours are worked
// out again after a restore.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gif/animated/canvas_composition.h"
#include "gif/animated/canvas_pixels.h"
#include "gif/animated/canvas_rows.h"
#include "gif/animated/composition_rules.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/gif_frame_composer.h"
#include "zova_gdi_guards.h"

namespace zova::gif {
namespace {

// The device colour of every index of the latest image, and whether it is
// keyed out (its device colour is the mask colour's), with what they were
// made from. Images of one file mostly share their colours: the device
// colours are worked out again only when they change.
class DevicePalette {
public:
    // `opaque`: what every pixel carries beside its colour (kOpaqueAlpha on
    // a canvas with alpha, else 0); the same for every image of a composition.
    void Update(const RGBQUAD* colours, bool keying, COLORREF maskColour, uint32_t opaque) {
        if (made && keying == madeKeying && (!keying || maskColour == madeMask) &&
            std::memcmp(madeFrom, colours, sizeof(madeFrom)) == 0)
            return;
        const uint32_t maskPixel = CanvasPixel(maskColour);
        anyKeyed = false;
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = CanvasPixel(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
            pixel[i] = colour | opaque;
            keyed[i] = keying && colour == maskPixel;
            anyKeyed = anyKeyed || keyed[i];
        }
        std::memcpy(madeFrom, colours, sizeof(madeFrom));
        madeKeying = keying;
        madeMask = maskColour;
        made = true;
    }

    uint32_t pixel[256];
    bool keyed[256];
    bool anyKeyed = false;

private:
    RGBQUAD madeFrom[256];
    bool made = false;
    bool madeKeying = false;
    COLORREF madeMask = 0;
};

class MemoryComposition final : public CanvasComposition {
public:
    MemoryComposition(CompositionInputs inputs, std::vector<uint32_t> canvas)
        : CanvasComposition(inputs, std::move(canvas)) {}

    bool Step(HDC) noexcept override {
        GifBlockWalk& walk = inputs_.walk;
        const GifImageDecoder& image = inputs_.image;
        const int32_t screenWidth = inputs_.screen.width;
        try {
            if (!inputs_.NextImage()) return false;
            if (RestoresBackup(walk.control().disposal)) {
                under_.PutBack(canvas_.data(), screenWidth);
                AreaChanged(under_.left(), under_.top(), under_.columns(), under_.rows());
            }
            // Only the next image can ask for what lies under this one.
            if (walk.NextImageRestoresBackup()) {
                under_.Keep(canvas_.data(), screenWidth, image.left(), image.top(), image.storedWidth(),
                            image.storedHeight());
            } else {
                under_.Forget();
            }
            palette_.Update(image.colours(), walk.control().transparent == 1, image.maskColour(),
                            inputs_.alpha ? kOpaqueAlpha : 0);
            // Every stored pixel is drawn: those the data never reached hold index 0.
            const int32_t storedWidth = image.storedWidth();
            DrawRows(image, palette_.pixel, palette_.anyKeyed, KeyedByTable{palette_.keyed},
                     [storedWidth](int32_t) { return storedWidth; }, canvas_.data(), screenWidth);
            AreaChanged(image.left(), image.top(), image.storedWidth(), image.storedHeight());
            delay_ = FrameDelayMilliseconds(walk.control().delay);
            return true;
        } catch (...) {
            // Scratch that cannot grow ends the animation with the frames so far.
            return false;
        }
    }

    std::unique_ptr<CompositionCheckpoint> Save() const noexcept override {
        std::unique_ptr<CanvasState> state(new (std::nothrow) CanvasState());
        if (!state || !SaveCanvas(*state)) return nullptr;
        return state;
    }

    bool Restore(const CompositionCheckpoint& checkpoint) noexcept override {
        return RestoreCanvas(static_cast<const CanvasState&>(checkpoint));
    }

private:
    DevicePalette palette_;
};

}  // namespace

std::unique_ptr<Composition> MakeMemoryComposition(HDC screenDC, CompositionInputs inputs) noexcept {
    const int32_t screenWidth = inputs.screen.width;
    const int32_t screenHeight = inputs.screen.height;
    if (screenWidth == 0 || screenHeight == 0) return nullptr;
    if (!inputs.alpha &&
        (GetDeviceCaps(screenDC, BITSPIXEL) != kCanvasBitsPerPixel || GetDeviceCaps(screenDC, PLANES) != 1))
        return nullptr;
    try {
        // With alpha, a canvas no background colour fills has no pixel yet.
        const COLORREF background = inputs.screen.BackgroundColour();
        const uint32_t first = background != kNoBackgroundColour ? CanvasPixel(background) | (inputs.alpha ? kOpaqueAlpha : 0)
                               : inputs.alpha                    ? kNoPixelWithAlpha
                                                                 : CanvasPixel(kUnsetCanvasColour);
        std::vector<uint32_t> canvas =
            FilledCanvas(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight), first);
        // From the first image with no graphic control, as a fresh walk has
        // it, also when this composition starts again after an earlier one.
        inputs.walk.Rewind();
        inputs.walk.control() = GraphicControl{};
        return std::make_unique<MemoryComposition>(inputs, std::move(canvas));
    } catch (...) {
        return nullptr;
    }
}

bool ComposeInMemory(FrameComposer& composer) noexcept {
    std::unique_ptr<Composition> composition = MakeMemoryComposition(composer.screenDC, composer.inputs());
    if (!composition) return false;
    ComposeEveryFrame(composer, *composition);
    return true;
}

}  // namespace zova::gif
