#include "gif/animated/canvas_composition.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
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
// The canvas is compared with a key this many pixels at a time: with a key
// of a byte a pixel, and with one of whole pixels.
constexpr size_t kCompareBlock = 8;
constexpr size_t kWholeCompareBlock = 2;

}  // namespace

CanvasComposition::CanvasComposition(CompositionInputs inputs, std::vector<uint32_t> canvas)
    : inputs_(inputs),
      canvas_(std::move(canvas)),
      bitmaps_(inputs.alpha),
      drawnSinceSave_(inputs.screen.width, inputs.screen.height) {}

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

bool CanvasComposition::DifferenceFromKey(const PackedPixels& packedKey) const {
    const size_t size = canvas_.size();
    if (packedKey.size() != size) return false;
    const size_t limit = size / kDifferenceShare;
    std::vector<uint32_t>& found = runScratch_;
    found.clear();
    size_t pixels = 0;
    // Adds the run [at, end), after every run added so far; one that starts
    // a short gap after the run before joins it. False past the limit.
    const auto add = [&](size_t at, size_t end) {
        if (!found.empty()) {
            const size_t lastAt = found[found.size() - 2];
            const size_t lastEnd = lastAt + found.back();
            if (at < lastEnd + kShortestGap) {
                if (end > lastEnd) {
                    pixels += end - lastEnd;
                    found.back() = static_cast<uint32_t>(end - lastAt);
                }
                return found.size() + pixels <= limit;
            }
        }
        found.push_back(static_cast<uint32_t>(at));
        found.push_back(static_cast<uint32_t>(end - at));
        pixels += end - at;
        return found.size() + pixels <= limit;
    };
    // Where the canvas was not drawn on since the latest state, it differs
    // from the key where it did then: the latest state's runs, cut to
    // [done, until), are carried over. A run that goes on past `until` is
    // taken up again from the end of the stretch drawn on.
    const std::vector<uint32_t>& latest = latestRuns_;
    size_t next = 0;
    size_t done = 0;
    const auto carry = [&](size_t until) {
        for (; next + 2 <= latest.size(); next += 2) {
            const size_t at = std::max<size_t>(latest[next], done);
            const size_t end = size_t{latest[next]} + latest[next + 1];
            if (at >= until) return true;
            if (end > until) return add(at, until);
            if (at < end && !add(at, end)) return false;
        }
        return true;
    };
    const uint32_t* const canvas = canvas_.data();
    // Where it was drawn on, the canvas is compared with the key (`keyAt(i)`
    // reads its pixel i) a block of `kBlock` pixels at a time, without a
    // branch on each pixel: the pixels of an animation's moving parts differ
    // and match in no pattern a branch could foresee. A run is the differing
    // blocks that follow one another, cut at both ends to the first and last
    // pixel that differ; `skipStretches(at, to)` may first skip long equal
    // stretches at memory speed.
    const auto compareAll = [&](auto keyAt, auto skipStretches, auto blockSize) {
        constexpr size_t kBlock = decltype(blockSize)::value;
        const auto blockDiffers = [canvas, keyAt](size_t at, size_t end) {
            uint32_t differs = 0;
            if (end - at == kBlock) {
                // A count known here: the compiler does the block in a few vector steps.
                for (size_t i = 0; i < kBlock; ++i) differs |= canvas[at + i] ^ keyAt(at + i);
            } else {
                for (size_t i = at; i < end; ++i) differs |= canvas[i] ^ keyAt(i);
            }
            return differs != 0;
        };
        bool within = true;
        drawnSinceSave_.ForEachRange([&](size_t from, size_t to) {
            if (!within || !(within = carry(from))) return;
            for (size_t at = from; at < to;) {
                at = skipStretches(at, to);
                while (at < to && !blockDiffers(at, std::min(at + kBlock, to))) at = std::min(at + kBlock, to);
                if (at == to) break;
                size_t end = std::min(at + kBlock, to);
                while (end < to && blockDiffers(end, std::min(end + kBlock, to))) end = std::min(end + kBlock, to);
                size_t first = at, last = end;
                while (canvas[first] == keyAt(first)) ++first;
                while (canvas[last - 1] == keyAt(last - 1)) --last;
                if (!(within = add(first, last))) return;
                at = end;
            }
            done = to;
        });
        return within && carry(size);
    };
    // The equal pixels a run takes in between cost their bytes in the state,
    // and splitting it costs a run's two words: blocks of a byte a pixel
    // where the key's pixels take a byte, of nearly single pixels where they
    // take four (the state's pixels mostly take the key's form).
    const auto compareWith = [&](auto keyAt, auto skipStretches) {
        if (packedKey.bytesPerPixel() == 1)
            return compareAll(keyAt, skipStretches, std::integral_constant<size_t, kCompareBlock>{});
        return compareAll(keyAt, skipStretches, std::integral_constant<size_t, kWholeCompareBlock>{});
    };
    const uint32_t* const keyPixels = keyPixels_.size() == size ? keyPixels_.data() : nullptr;
    if (keyPixels) {
        // The key's pixels as they were saved, while they are at hand.
        return compareWith([keyPixels](size_t i) { return keyPixels[i]; },
                           [canvas, keyPixels](size_t at, size_t to) {
                               constexpr size_t kStretch = 64;
                               while (at + kStretch <= to &&
                                      std::memcmp(canvas + at, keyPixels + at, kStretch * sizeof(uint32_t)) == 0)
                                   at += kStretch;
                               return at;
                           });
    }
    return packedKey.WithPixelAt(
        [&](auto keyAt) { return compareWith(keyAt, [](size_t at, size_t) { return at; }); });
}

void CanvasComposition::SavesDone() noexcept {
    std::vector<uint32_t>().swap(keyPixels_);
    std::vector<uint32_t>().swap(latestRuns_);
    std::vector<uint32_t>().swap(runScratch_);
    // Without the latest runs, a state saved after all is compared everywhere.
    drawnSinceSave_.All();
}

bool CanvasComposition::SaveCanvas(CanvasState& state) const noexcept {
    try {
        state.under = under_;
        std::shared_ptr<const PackedPixels> key = latestKey_.lock();
        if (key && DifferenceFromKey(*key)) {
            // Each part of the state takes one block of its exact size: many
            // states are kept, and blocks grown on the way leave holes behind.
            std::vector<uint32_t> runs(runScratch_.begin(), runScratch_.end());
            if (!state.differing.PackRuns(canvas_, runs)) return false;
            state.runs = std::move(runs);
            state.key = std::move(key);
            state.isKey = false;
            latestRuns_.swap(runScratch_);
        } else {
            auto made = std::make_shared<PackedPixels>();
            made->Pack(canvas_);
            state.key = std::move(made);
            state.isKey = true;
            latestKey_ = state.key;
            latestRuns_.clear();
            // Without room for the plain copy, differences are found from
            // the packed key.
            try {
                keyPixels_.assign(canvas_.begin(), canvas_.end());
            } catch (const std::bad_alloc&) {
                std::vector<uint32_t>().swap(keyPixels_);
            }
        }
        drawnSinceSave_.None();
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
