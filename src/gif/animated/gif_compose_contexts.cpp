// Composing the images of a GIF stream into animation frames through device
// contexts.
//
// A canvas the size of the logical screen receives each image at its position,
// opaquely or through a monochrome mask; after each image a snapshot of the
// whole canvas becomes one frame. A backup holds the state before the latest
// image, for the disposal methods that restore it. The backup is copied from
// the canvas only where the next image will ask for it.
#include "gif/animated/composition_rules.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/gif_frame_copy.h"
#include "zova_colour_key_mask.h"
#include "zova_gdi_guards.h"

#include <utility>

namespace zova::gif {
namespace {

bool FillCanvas(HDC dc, int width, int height, COLORREF colour) {
    BrushObject brush(CreateSolidBrush(colour));
    if (!brush) return false;
    const RECT all{0, 0, width, height};
    return FillRect(dc, &all, brush.get()) != 0;
}

bool DrawThroughMask(HDC screenDC, HDC canvasDC, HDC imageDC, const GifImageDecoder& image) noexcept {
    const int32_t imageLeft = image.left(), imageTop = image.top();
    const int32_t storedWidth = image.storedWidth(), storedHeight = image.storedHeight();
    const COLORREF maskColour = image.maskColour();
    MemoryDC maskDC(screenDC);
    BitmapObject mask(CreateBitmap(storedWidth, storedHeight, 1, 1, nullptr));
    if (!maskDC || !mask) return false;
    Selection maskSelection(maskDC.get(), mask.get());
    if (!maskSelection) return false;
    // The image is a bitmap of its own, at (0, 0) of imageDC, and changed freely.
    DrawThroughColourKeyMask(canvasDC, imageLeft, imageTop, storedWidth, storedHeight, imageDC, 0, 0, maskDC.get(),
                             maskColour);
    return true;
}

// The canvas, and the backup: the canvas as it was before the latest image
// drawn without bringing the backup back. Each a screen-compatible bitmap
// selected nowhere between steps; contexts are made for each step.
struct ContextCanvas {
    BitmapObject canvas;
    BitmapObject backup;
};

// Copies the whole of one screen-sized bitmap onto another.
bool CopyCanvas(HDC screenDC, HBITMAP from, HBITMAP to, int32_t width, int32_t height) {
    MemoryDC fromDC(screenDC);
    MemoryDC toDC(screenDC);
    if (!fromDC || !toDC) return false;
    Selection fromSelection(fromDC.get(), from);
    Selection toSelection(toDC.get(), to);
    if (!fromSelection || !toSelection) return false;
    return BitBlt(toDC.get(), 0, 0, width, height, fromDC.get(), 0, 0, SRCCOPY) != FALSE;
}

// The canvas filled with the background colour (black without one), and the
// backup a copy of it; false when the surfaces cannot be prepared.
bool PrepareCanvas(HDC screenDC, ContextCanvas& surfaces, const GifScreen& screen) {
    MemoryDC canvasDC(screenDC);
    if (!canvasDC) return false;
    {
        Selection canvasSelection(canvasDC.get(), surfaces.canvas.get());
        if (!canvasSelection) return false;
        const COLORREF colour = screen.BackgroundColour();
        if (!FillCanvas(canvasDC.get(), screen.width, screen.height,
                        colour == kNoBackgroundColour ? kUnsetCanvasColour : colour))
            return false;
    }
    return CopyCanvas(screenDC, surfaces.canvas.get(), surfaces.backup.get(), screen.width, screen.height);
}

// Canvas and backup as they were, and the walk's position.
struct ContextsState final : CompositionCheckpoint {
    ContextCanvas kept;
    GifBlockWalk::Position position;
    int32_t delay = 0;
    uint64_t stateBytes = 0;
    uint64_t bytes() const override { return stateBytes; }
};

class ContextsComposition final : public Composition {
public:
    ContextsComposition(CompositionInputs inputs, ContextCanvas surfaces)
        : inputs_(inputs), surfaces_(std::move(surfaces)) {}

    bool Step(HDC screenDC) noexcept override {
        if (!inputs_.NextImage()) return false;
        // An image whose bitmap cannot be made ends the animation, as one
        // that fails to decode does.
        BitmapObject image(inputs_.image.MakeBitmap(screenDC));
        if (!image || !DrawImage(screenDC, image.get())) return false;
        delay_ = FrameDelayMilliseconds(inputs_.walk.control().delay);
        return true;
    }

    HBITMAP Snapshot(HDC) noexcept override { return CopyScreenBitmap(surfaces_.canvas.get()); }
    HBITMAP Shown(HDC) noexcept override { return surfaces_.canvas.get(); }

    std::unique_ptr<CompositionCheckpoint> Save() const noexcept override {
        try {
            auto state = std::make_unique<ContextsState>();
            state->kept.canvas.reset(CopyScreenBitmap(surfaces_.canvas.get()));
            state->kept.backup.reset(CopyScreenBitmap(surfaces_.backup.get()));
            if (!state->kept.canvas || !state->kept.backup) return nullptr;
            state->position = inputs_.walk.position();
            state->delay = delay_;
            state->stateBytes = CheckpointBytes();
            return state;
        } catch (...) {
            return nullptr;
        }
    }

    bool Restore(const CompositionCheckpoint& checkpoint) noexcept override {
        const auto& state = static_cast<const ContextsState&>(checkpoint);
        ScreenDC screen;
        if (!screen) return false;
        const int32_t width = inputs_.screen.width, height = inputs_.screen.height;
        if (!CopyCanvas(screen.get(), state.kept.canvas.get(), surfaces_.canvas.get(), width, height) ||
            !CopyCanvas(screen.get(), state.kept.backup.get(), surfaces_.backup.get(), width, height))
            return false;
        inputs_.walk.MoveTo(state.position);
        delay_ = state.delay;
        return true;
    }

    uint64_t CheckpointBytes() const noexcept override {
        // Two screen bitmaps, counted at 4 bytes a pixel as snapshots are, and
        // at least kLeastStateBytes: a state here is two GDI objects, so a
        // small screen must not keep thousands of them.
        const uint64_t pixels = 2 * kSnapshotBytesPerPixel * static_cast<uint64_t>(inputs_.screen.width) *
                                static_cast<uint64_t>(inputs_.screen.height);
        return pixels > kLeastStateBytes ? pixels : kLeastStateBytes;
    }

    static constexpr uint64_t kLeastStateBytes = uint64_t{512} << 10;

private:
    // Draws the decoded image onto the canvas, after putting the backup back
    // where its disposal asks for it. False when the image could not be
    // drawn: no frame may stand for it.
    bool DrawImage(HDC screenDC, HBITMAP imageBitmap) noexcept {
        const GifScreen& screen = inputs_.screen;
        const GifImageDecoder& image = inputs_.image;
        GifBlockWalk& walk = inputs_.walk;
        if (RestoresBackup(walk.control().disposal)) {
            // Back to the canvas before the previous image, which stays the backup.
            if (!CopyCanvas(screenDC, surfaces_.backup.get(), surfaces_.canvas.get(), screen.width, screen.height))
                return false;
        } else if (walk.NextImageRestoresBackup()) {
            // Only the next image can ask for the canvas as it is now.
            if (!CopyCanvas(screenDC, surfaces_.canvas.get(), surfaces_.backup.get(), screen.width, screen.height))
                return false;
        }
        MemoryDC canvasDC(screenDC);
        MemoryDC imageDC(screenDC);
        if (!canvasDC || !imageDC) return false;
        Selection canvasSelection(canvasDC.get(), surfaces_.canvas.get());
        Selection imageSelection(imageDC.get(), imageBitmap);
        if (!canvasSelection || !imageSelection) return false;
        if (walk.control().transparent == 1) return DrawThroughMask(screenDC, canvasDC.get(), imageDC.get(), image);
        BitBlt(canvasDC.get(), image.left(), image.top(), image.storedWidth(), image.storedHeight(), imageDC.get(), 0,
               0, SRCCOPY);
        return true;
    }

    CompositionInputs inputs_;
    ContextCanvas surfaces_;
};

}  // namespace

std::unique_ptr<Composition> MakeContextsComposition(HDC screenDC, CompositionInputs inputs) noexcept {
    try {
        ContextCanvas surfaces{BitmapObject(CreateCompatibleBitmap(screenDC, inputs.screen.width, inputs.screen.height)),
                               BitmapObject(CreateCompatibleBitmap(screenDC, inputs.screen.width, inputs.screen.height))};
        if (!surfaces.canvas || !surfaces.backup || !PrepareCanvas(screenDC, surfaces, inputs.screen)) return nullptr;
        // From the first image with no graphic control, as a fresh walk has
        // it, also when this composition starts again after an earlier one.
        inputs.walk.Rewind();
        inputs.walk.control() = GraphicControl{};
        return std::make_unique<ContextsComposition>(inputs, std::move(surfaces));
    } catch (...) {
        return nullptr;
    }
}

void ComposeThroughContexts(FrameComposer& composer) noexcept {
    std::unique_ptr<Composition> composition = MakeContextsComposition(composer.screenDC, composer.inputs());
    if (composition) ComposeEveryFrame(composer, *composition);
}

}  // namespace zova::gif
