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
#include <new>
#include <utility>
#include <vector>

#include "gif/animated/canvas_composition.h"
#include "gif/animated/canvas_pixels.h"
#include "gif/animated/canvas_rows.h"
#include "gif/animated/composition_rules.h"
#include "gif/animated/data_sub_blocks.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/image_descriptor.h"
#include "gif/animated/no_pixel_colour.h"
#include "zova_gdi_guards.h"

namespace zova::gif {
namespace {


// The "no pixel" colour: one that no colour table in force for an image of
// the file has, distinct at the screen's depth. Walks the whole file and
// leaves the walk rewound.
COLORREF ChooseNoPixelColour(HDC screenDC, CompositionInputs& inputs) {
    UsedColours used(GetDeviceCaps(screenDC, BITSPIXEL));
    GifBlockWalk& walk = inputs.walk;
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
    if (globalInForce && !inputs.screen.globalColourTable.empty()) used.AddTable(inputs.screen.globalColourTable);
    walk.Rewind();
    return used.ChooseFree();
}

// The disposal of the image on the canvas, applied before the next one.
struct PendingDisposal {
    int32_t disposal = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// A canvas state, and the disposal still to be applied for the image shown.
struct StandardState final : CanvasState {
    PendingDisposal pending;
};

class StandardComposition final : public CanvasComposition {
public:
    StandardComposition(CompositionInputs inputs, std::vector<uint32_t> canvas, uint32_t noPixel)
        : CanvasComposition(inputs, std::move(canvas)), noPixel_(noPixel) {}

    bool Step(HDC) noexcept override {
        GifBlockWalk& walk = inputs_.walk;
        const GifImageDecoder& image = inputs_.image;
        const int32_t screenWidth = inputs_.screen.width;
        try {
            // The image shown before has had its time: now its disposal.
            ApplyPendingDisposal();
            // The graphic control extension, if any, between the previous
            // image and this one is the only one that applies to it.
            walk.control() = GraphicControl{};
            if (!inputs_.NextImage()) return false;
            const int32_t disposal = walk.control().disposal;
            if (disposal == kDisposeToPrevious)
                under_.Keep(canvas_.data(), screenWidth, image.left(), image.top(), image.storedWidth(),
                            image.storedHeight());
            // Each index's colour, with what every pixel carries beside it
            // (kOpaqueAlpha on a canvas with alpha).
            const uint32_t opaque = inputs_.alpha ? kOpaqueAlpha : 0;
            const RGBQUAD* colours = image.colours();
            for (int i = 0; i < 256; ++i)
                palette_[i] = CanvasPixel(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue) | opaque;
            // Named decision, EarlyEndKeepsCanvas: where the image data ends
            // early (an end code, the end of the data, a bad code), the pixels
            // it never reached keep the canvas, as Wuffs and libnsgif show
            // such an image, rather than take colour index 0.
            // With the transparent flag set, pixels of the transparent index
            // keep the canvas.
            const GraphicControl& control = walk.control();
            DrawRows(image, palette_, control.transparent == 1,
                     KeyedByIndex{static_cast<uint8_t>(control.transparentIndex)},
                     [&image](int32_t y) { return image.DecodedWidthOfRow(y); }, canvas_.data(), screenWidth);
            AreaChanged(image.left(), image.top(), image.storedWidth(), image.storedHeight());
            pending_ = PendingDisposal{disposal, image.left(), image.top(), image.storedWidth(), image.storedHeight()};
            delay_ = StandardFrameDelayMilliseconds(walk.control().delay);
            return true;
        } catch (...) {
            // Scratch that cannot grow ends the animation with the frames so far.
            return false;
        }
    }

    std::unique_ptr<CompositionCheckpoint> Save() const noexcept override {
        std::unique_ptr<StandardState> state(new (std::nothrow) StandardState());
        if (!state || !SaveCanvas(*state)) return nullptr;
        state->pending = pending_;
        return state;
    }

    bool Restore(const CompositionCheckpoint& checkpoint) noexcept override {
        const auto& state = static_cast<const StandardState&>(checkpoint);
        if (!RestoreCanvas(state)) return false;
        pending_ = state.pending;
        return true;
    }

private:
    void ApplyPendingDisposal() {
        const int32_t screenWidth = inputs_.screen.width;
        if (pending_.disposal == kDisposeToBackground) {
            for (int32_t y = 0; y < pending_.height; ++y) {
                uint32_t* target = canvas_.data() + static_cast<size_t>(pending_.top + y) * screenWidth + pending_.left;
                std::fill(target, target + pending_.width, noPixel_);
            }
            AreaChanged(pending_.left, pending_.top, pending_.width, pending_.height);
        } else if (pending_.disposal == kDisposeToPrevious) {
            under_.PutBack(canvas_.data(), screenWidth);
            AreaChanged(under_.left(), under_.top(), under_.columns(), under_.rows());
        }
        pending_ = PendingDisposal{};
    }

    const uint32_t noPixel_;
    PendingDisposal pending_;
    uint32_t palette_[256];
};

}  // namespace

std::unique_ptr<Composition> MakeStandardComposition(HDC screenDC, CompositionInputs inputs,
                                                     COLORREF& noPixelColour) noexcept {
    noPixelColour = kNoPixelColourChosen;
    const int32_t screenWidth = inputs.screen.width;
    const int32_t screenHeight = inputs.screen.height;
    if (screenWidth == 0 || screenHeight == 0) return nullptr;
    try {
        // With alpha, "no pixel" is alpha 0 and needs no colour of its own.
        if (!inputs.alpha) noPixelColour = ChooseNoPixelColour(screenDC, inputs);
        const uint32_t noPixel = inputs.alpha ? kNoPixelWithAlpha : CanvasPixel(noPixelColour);
        std::vector<uint32_t> canvas =
            FilledCanvas(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight), noPixel);
        inputs.walk.Rewind();
        return std::make_unique<StandardComposition>(inputs, std::move(canvas), noPixel);
    } catch (...) {
        // The colour stays as chosen: the eager composition gave it even
        // when its canvas could not be made.
        return nullptr;
    }
}

COLORREF ComposeStandard(FrameComposer& composer) noexcept {
    COLORREF noPixelColour = kNoPixelColourChosen;
    std::unique_ptr<Composition> composition =
        MakeStandardComposition(composer.screenDC, composer.inputs(), noPixelColour);
    if (composition) ComposeEveryFrame(composer, *composition);
    return noPixelColour;
}

}  // namespace zova::gif
