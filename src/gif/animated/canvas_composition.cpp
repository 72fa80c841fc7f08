#include "gif/animated/canvas_composition.h"

#include <algorithm>
#include <utility>


namespace zova::gif {
namespace {

// A state that differs from its key in more than this share of the canvas
// is saved as a key of its own: its runs would cost nearly a canvas, and
// later states differ less from it.
constexpr size_t kDifferenceShare = 4;
// A run of equal pixels this short between two differing ones is taken
// into the run: a run's header costs two words.
constexpr size_t kShortestGap = 2;

}  // namespace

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

bool CanvasComposition::DifferenceFromKey(const std::vector<uint32_t>& key, std::vector<uint32_t>& runs) const {
    const size_t size = canvas_.size();
    if (key.size() != size) return false;
    const size_t limit = size / kDifferenceShare;
    // Calls back with every run of differing pixels, gaps of a few equal
    // ones included; stops when `visit` says so.
    const auto forEachRun = [&](auto&& visit) {
        size_t at = 0;
        while (at < size) {
            while (at < size && canvas_[at] == key[at]) ++at;
            if (at == size) return true;
            size_t end = at + 1;
            for (;;) {
                while (end < size && canvas_[end] != key[end]) ++end;
                size_t gap = end;
                while (gap < size && gap - end < kShortestGap && canvas_[gap] == key[gap]) ++gap;
                if (gap == size || gap - end >= kShortestGap) break;
                end = gap;
            }
            if (!visit(at, end)) return false;
            at = end;
        }
        return true;
    };
    // Measured first, so that the runs take one block of their exact size:
    // many states are kept, and blocks grown on the way leave holes behind.
    size_t words = 0;
    if (!forEachRun([&](size_t at, size_t end) {
            words += 2 + (end - at);
            return words <= limit;
        }))
        return false;
    std::vector<uint32_t> made;
    made.reserve(words);
    forEachRun([&](size_t at, size_t end) {
        made.push_back(static_cast<uint32_t>(at));
        made.push_back(static_cast<uint32_t>(end - at));
        made.insert(made.end(), canvas_.begin() + static_cast<std::ptrdiff_t>(at),
                    canvas_.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    });
    runs = std::move(made);
    return true;
}

bool CanvasComposition::SaveCanvas(CanvasState& state) const noexcept {
    try {
        std::shared_ptr<const std::vector<uint32_t>> key = latestKey_.lock();
        if (key && DifferenceFromKey(*key, state.runs)) {
            state.key = std::move(key);
            state.isKey = false;
        } else {
            std::vector<uint32_t>().swap(state.runs);
            state.key = std::make_shared<const std::vector<uint32_t>>(canvas_);
            state.isKey = true;
            latestKey_ = state.key;
        }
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
    if (!state.key || state.key->size() != canvas_.size()) return false;
    std::copy(state.key->begin(), state.key->end(), canvas_.begin());
    for (size_t at = 0; at + 2 <= state.runs.size();) {
        const size_t offset = state.runs[at];
        const size_t count = state.runs[at + 1];
        std::copy(state.runs.begin() + static_cast<std::ptrdiff_t>(at + 2),
                  state.runs.begin() + static_cast<std::ptrdiff_t>(at + 2 + count),
                  canvas_.begin() + static_cast<std::ptrdiff_t>(offset));
        at += 2 + count;
    }
    inputs_.walk.MoveTo(state.position);
    delay_ = state.delay;
    CanvasChanged();
    return true;
}

}  // namespace zova::gif
