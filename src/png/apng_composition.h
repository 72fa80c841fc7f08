// The frames of an animated PNG composed on a canvas, as the APNG
// specification and browsers compose them:
// - the canvas (the IHDR size) starts fully transparent black;
// - a frame with dispose_op "previous" first keeps what lies under it;
// - its pixels replace the rectangle (blend_op "source") or are put over it
//   (blend_op "over", premultiplied source over);
// - once shown, its dispose_op applies: "none" keeps it, "background" makes
//   the rectangle transparent black, "previous" puts back what was kept. A
//   first frame's "previous" acts as "background".
// The canvas holds premultiplied 0xAARRGGBB values, top row first. Each
// frame is decoded by the PNG library from its own still PNG file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "png/apng_animation.h"
#include "zova_platform.h"

namespace zova::png {

// The whole state of a composition between frames, to come back to.
struct ApngCanvasState {
    std::vector<uint32_t> canvas;
    int32_t shown = -1;  // the frame on the canvas; -1 before the first
    // The dispose_op still to apply for the frame shown, and what lay under it.
    uint8_t pendingDispose = kDisposeNone;
    std::vector<uint32_t> under;
    uint64_t bytes() const { return (canvas.capacity() + under.capacity()) * sizeof(uint32_t); }
};

class ApngComposition {
public:
    // `animation` (animated()) outlives the composition.
    explicit ApngComposition(const ApngAnimation& animation);

    // Composes the next frame: ERROR_SUCCESS, or why it could not be decoded
    // (the canvas is then not to be shown). Throws std::bad_alloc.
    DWORD Step();

    const std::vector<uint32_t>& canvas() const { return state_.canvas; }
    int32_t shown() const { return state_.shown; }
    // Whether any pixel of the canvas is not opaque.
    bool AnyTransparent() const;

    const ApngCanvasState& state() const { return state_; }
    void Restore(const ApngCanvasState& state) { state_ = state; }
    // Back to before the first frame.
    void Rewind();

private:
    void ApplyPendingDisposal();

    const ApngAnimation& animation_;
    ApngCanvasState state_;
};

}  // namespace zova::png
