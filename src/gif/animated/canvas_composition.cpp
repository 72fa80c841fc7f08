#include "gif/animated/canvas_composition.h"

#include <algorithm>
#include <utility>

#include "picture/alpha_bitmap.h"

namespace zova::gif {

CanvasComposition::CanvasComposition(CompositionInputs inputs, std::vector<uint32_t> canvas)
    : inputs_(inputs), canvas_(std::move(canvas)) {}

HBITMAP CanvasComposition::Snapshot(HDC screenDC) noexcept {
    const int32_t width = inputs_.screen.width, height = inputs_.screen.height;
    if (inputs_.alpha) return NewAlphaBitmap(canvas_.data(), width, height);
    return SnapshotOfCanvas(screenDC, canvas_.data(), width, height);
}

HBITMAP CanvasComposition::Shown(HDC screenDC) noexcept {
    const int32_t width = inputs_.screen.width, height = inputs_.screen.height;
    // Filled as a snapshot is, so that a draw from it shows the snapshot's pixels.
    if (!shown_) {
        shown_.reset(inputs_.alpha ? NewAlphaBitmap(canvas_.data(), width, height)
                                   : CreateCompatibleBitmap(screenDC, width, height));
        shownIsCurrent_ = inputs_.alpha;
    }
    if (!shown_) return nullptr;
    if (!shownIsCurrent_) {
        const bool filled = inputs_.alpha ? FillAlphaBitmap(shown_.get(), canvas_.data(), width, height)
                                          : FillFromCanvas(screenDC, shown_.get(), canvas_.data(), width, height);
        if (!filled) return nullptr;
    }
    shownIsCurrent_ = true;
    return shown_.get();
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
