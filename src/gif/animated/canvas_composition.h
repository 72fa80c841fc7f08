// What the two compositions on a 32-bit canvas in memory (the library's and
// the standard one) share beside their own rules: the canvas, the rectangle
// kept under an image to be put back, the screen bitmap draws are given, and
// how all of it is saved and brought back.
#pragma once

#include <cstdint>
#include <vector>

#include "gif/animated/canvas_pixels.h"
#include "gif/animated/gif_composition.h"
#include "picture/canvas_bitmaps.h"

namespace zova::gif {

// A saved state of a canvas composition.
struct CanvasState : CompositionCheckpoint {
    std::vector<uint32_t> canvas;
    KeptRectangle under;
    GifBlockWalk::Position position;
    int32_t delay = 0;
    uint64_t bytes() const override { return canvas.size() * sizeof(uint32_t) + under.bytes(); }
};

class CanvasComposition : public Composition {
public:
    HBITMAP Snapshot(HDC screenDC) noexcept override;
    HBITMAP Shown(HDC screenDC) noexcept override;
    uint64_t CheckpointBytes() const noexcept override;

protected:
    CanvasComposition(CompositionInputs inputs, std::vector<uint32_t> canvas);

    // The shared state into a checkpoint, and back; false when memory is lacking.
    bool SaveCanvas(CanvasState& state) const noexcept;
    bool RestoreCanvas(const CanvasState& state) noexcept;
    // The canvas was drawn on: the screen bitmap is to be filled again.
    void CanvasChanged() { bitmaps_.CanvasChanged(); }

    CompositionInputs inputs_;
    std::vector<uint32_t> canvas_;
    KeptRectangle under_;

private:
    CanvasBitmaps bitmaps_;
};

}  // namespace zova::gif
