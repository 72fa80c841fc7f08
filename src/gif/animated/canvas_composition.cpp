#include "gif/animated/canvas_composition.h"

#include <algorithm>
#include <utility>


namespace zova::gif {

CanvasComposition::CanvasComposition(CompositionInputs inputs, std::vector<uint32_t> canvas)
    : inputs_(inputs), canvas_(std::move(canvas)), bitmaps_(inputs.alpha) {}

HBITMAP CanvasComposition::Snapshot(HDC screenDC) noexcept {
    return bitmaps_.Snapshot(screenDC, canvas_.data(), inputs_.screen.width, inputs_.screen.height);
}

HBITMAP CanvasComposition::Shown(HDC screenDC) noexcept {
    // Filled as a snapshot is, so that a draw from it shows the snapshot's pixels.
    return bitmaps_.Shown(screenDC, canvas_.data(), inputs_.screen.width, inputs_.screen.height);
}

uint64_t CanvasComposition::CheckpointBytes() const noexcept {
    return canvas_.size() * sizeof(uint32_t) + under_.bytes();
}

bool CanvasComposition::SaveCanvas(CanvasState& state) const noexcept {
    try {
        state.canvas = canvas_;
        state.under = under_;
    } catch (...) {
        return false;
    }
    state.position = inputs_.walk.position();
    state.delay = delay_;
    return true;
}

bool CanvasComposition::RestoreCanvas(const CanvasState& state) noexcept {
    try {
        under_ = state.under;
    } catch (...) {
        return false;
    }
    std::copy(state.canvas.begin(), state.canvas.end(), canvas_.begin());
    inputs_.walk.MoveTo(state.position);
    delay_ = state.delay;
    CanvasChanged();
    return true;
}

}  // namespace zova::gif
