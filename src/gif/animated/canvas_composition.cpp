#include "gif/animated/canvas_composition.h"

#include <algorithm>
#include <cstring>
#include <new>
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

bool CanvasComposition::DifferenceFromKey(const PackedPixels& packedKey, CanvasState& state) const {
    const size_t size = canvas_.size();
    if (packedKey.size() != size) return false;
    // The key's pixels as they were saved, while they are at hand: equal
    // stretches are then skipped a block at a time.
    const uint32_t* const keyPixels = keyPixels_.size() == size ? keyPixels_.data() : nullptr;
    // Only the rows drawn on since the key can differ from it.
    const size_t width = static_cast<size_t>(inputs_.screen.width);
    const size_t from = static_cast<size_t>(sinceLatestKey_.top()) * width;
    const size_t to = std::max(from, static_cast<size_t>(sinceLatestKey_.bottom(inputs_.screen.height)) * width);
    // `keyAt` reads the key's pixel i; `skipEqual` the first pixel from `at`
    // on that differs from the key, or `to`.
    const auto findRuns = [&](auto keyAt, auto skipEqual) {
        const size_t limit = size / kDifferenceShare;
        // Calls back with every run of differing pixels, gaps of a few equal
        // ones included; stops when `visit` says so.
        const auto forEachRun = [&](auto&& visit) {
            size_t at = from;
            while (at < to) {
                at = skipEqual(at);
                if (at == to) return true;
                size_t end = at + 1;
                for (;;) {
                    while (end < to && canvas_[end] != keyAt(end)) ++end;
                    size_t gap = end;
                    while (gap < to && gap - end < kShortestGap && canvas_[gap] == keyAt(gap)) ++gap;
                    if (gap == to || gap - end >= kShortestGap) break;
                    end = gap;
                }
                if (!visit(at, end)) return false;
                at = end;
            }
            return true;
        };
        // The runs go to scratch first, so that each part of the state takes
        // one block of its exact size: many states are kept, and blocks grown
        // on the way leave holes behind.
        std::vector<uint32_t>& found = runScratch_;
        found.clear();
        size_t pixels = 0;
        if (!forEachRun([&](size_t at, size_t end) {
                found.push_back(static_cast<uint32_t>(at));
                found.push_back(static_cast<uint32_t>(end - at));
                pixels += end - at;
                return found.size() + pixels <= limit;
            }))
            return false;
        std::vector<uint32_t> runs(found.begin(), found.end());
        std::vector<uint32_t> differing;
        differing.reserve(pixels);
        for (size_t i = 0; i + 2 <= runs.size(); i += 2) {
            const auto at = static_cast<std::ptrdiff_t>(runs[i]);
            differing.insert(differing.end(), canvas_.begin() + at, canvas_.begin() + at + runs[i + 1]);
        }
        state.differing.Pack(differing);
        state.runs = std::move(runs);
        return true;
    };
    const uint32_t* const canvas = canvas_.data();
    if (keyPixels) {
        const auto keyAt = [keyPixels](size_t i) { return keyPixels[i]; };
        return findRuns(keyAt, [&](size_t at) {
            constexpr size_t kBlock = 16;
            while (at + kBlock <= to && std::memcmp(canvas + at, keyPixels + at, kBlock * sizeof(uint32_t)) == 0)
                at += kBlock;
            while (at < to && canvas[at] == keyPixels[at]) ++at;
            return at;
        });
    }
    return packedKey.WithPixelAt([&](auto keyAt) {
        return findRuns(keyAt, [&](size_t at) {
            while (at < to && canvas[at] == keyAt(at)) ++at;
            return at;
        });
    });
}

void CanvasComposition::SavesDone() noexcept {
    std::vector<uint32_t>().swap(keyPixels_);
    std::vector<uint32_t>().swap(runScratch_);
}

bool CanvasComposition::SaveCanvas(CanvasState& state) const noexcept {
    try {
        std::shared_ptr<const PackedPixels> key = latestKey_.lock();
        if (key && DifferenceFromKey(*key, state)) {
            state.key = std::move(key);
            state.isKey = false;
        } else {
            auto made = std::make_shared<PackedPixels>();
            made->Pack(canvas_);
            state.key = std::move(made);
            state.isKey = true;
            latestKey_ = state.key;
            sinceLatestKey_.None();
            // Without room for the plain copy, differences are found from
            // the packed key.
            try {
                keyPixels_.assign(canvas_.begin(), canvas_.end());
            } catch (const std::bad_alloc&) {
                std::vector<uint32_t>().swap(keyPixels_);
            }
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
    state.key->Unpack(canvas_.data());
    size_t first = 0;
    for (size_t at = 0; at + 2 <= state.runs.size(); at += 2) {
        const size_t offset = state.runs[at];
        const size_t count = state.runs[at + 1];
        state.differing.UnpackRange(first, count, canvas_.data() + offset);
        first += count;
    }
    inputs_.walk.MoveTo(state.position);
    delay_ = state.delay;
    CanvasChanged();
    return true;
}

}  // namespace zova::gif
