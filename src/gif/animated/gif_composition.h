// A composition taken one image at a time: the working canvas of one of the
// three compositors, with what it keeps to put back, stepped by one image
// and able to come back to a state it saved. The eager compositors
// (gif_frame_composer.h) step one of these to the end and keep a snapshot of
// every frame; frames drawn on demand (gif_frame_source.h) step the same
// object only as far as the frame asked for, so both give the same pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/gif_screen.h"
#include "zova_platform.h"

namespace zova::gif {

// The standard composition's answer when its frames have no "no pixel" colour.
inline constexpr COLORREF kNoPixelColourChosen = 0xFFFFFFFF;

// What a composition works on: the file's screen, the walk over its blocks
// and the image decoder, all outliving the composition.
struct CompositionInputs {
    const GifScreen& screen;
    GifBlockWalk& walk;
    GifImageDecoder& image;
    bool fastDecoding;
    // Frames with per-pixel alpha: the canvas keeps an alpha byte (0 where
    // no pixel was ever drawn or "no pixel" was put back, 255 elsewhere) and
    // frames are alpha bitmaps (picture/alpha_bitmap.h) rather than
    // screen-compatible ones. Only the compositions in memory take it.
    bool alpha = false;

    // The next image decoded, with the walk's graphic control in force for
    // it; false at the end of the animation.
    bool NextImage() {
        return walk.WalkToImage() && image.Decode(walk.cursor(), walk.control(), screen, fastDecoding);
    }
};

// A saved state of a composition, to be given back to the one that saved it.
class CompositionCheckpoint {
public:
    virtual ~CompositionCheckpoint() = default;
    // What the checkpoint holds, for the budget of kept canvases.
    virtual uint64_t bytes() const = 0;
};

class Composition {
public:
    virtual ~Composition() = default;

    // Composes the next image onto the canvas and returns true; false at the
    // end of the animation, or when the image cannot be drawn (no frame may
    // stand for it), and then the canvas is not to be shown.
    virtual bool Step(HDC screenDC) noexcept = 0;
    // The delay of the frame on the canvas, in milliseconds.
    int32_t delay() const { return delay_; }

    // The frame on the canvas as a new screen-compatible bitmap, the
    // caller's; null when it cannot be made.
    virtual HBITMAP Snapshot(HDC screenDC) noexcept = 0;
    // The frame on the canvas as a screen-compatible bitmap of the
    // composition's own, selected nowhere, holding what Snapshot would;
    // valid until the next Step or Restore. Null when it cannot be made.
    virtual HBITMAP Shown(HDC screenDC) noexcept = 0;

    // The whole state now (canvas, what is kept to be put back, the walk's
    // position); null when memory for it is lacking.
    virtual std::unique_ptr<CompositionCheckpoint> Save() const noexcept = 0;
    // Back to a state this composition saved.
    virtual bool Restore(const CompositionCheckpoint& checkpoint) noexcept = 0;
    // What a checkpoint of this composition takes.
    virtual uint64_t CheckpointBytes() const noexcept = 0;
    // No more checkpoints will be saved: what only saving needs can go.
    virtual void SavesDone() noexcept {}

protected:
    int32_t delay_ = 0;
};

// The library's composition on a 32-bit canvas in memory; null when the
// screen is not of 32 bits per pixel (frames with alpha take any screen:
// they are not of its format) or memory is lacking.
std::unique_ptr<Composition> MakeMemoryComposition(HDC screenDC, CompositionInputs inputs) noexcept;
// The library's composition through device contexts and masks; null when
// its surfaces cannot be made.
std::unique_ptr<Composition> MakeContextsComposition(HDC screenDC, CompositionInputs inputs) noexcept;
// Composition by the GIF89a rules; null when memory is lacking. `noPixelColour`
// receives the colour that stands for "no pixel" on its frames
// (kNoPixelColourChosen for frames with alpha, whose "no pixel" is alpha 0).
std::unique_ptr<Composition> MakeStandardComposition(HDC screenDC, CompositionInputs inputs,
                                                     COLORREF& noPixelColour) noexcept;

}  // namespace zova::gif
