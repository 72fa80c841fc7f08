// What the two compositions on a 32-bit canvas in memory (the library's and
// the standard one) share beside their own rules: the canvas, the rectangle
// kept under an image to be put back, the screen bitmap draws are given, and
// how all of it is saved and brought back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gif/animated/canvas_pixels.h"
#include "gif/animated/drawn_spans.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/packed_pixels.h"
#include "picture/canvas_bitmaps.h"

namespace zova::gif {

// A saved state of a canvas composition. Its canvas is either a key, a
// whole copy, or the pixels where it differs from the latest key saved
// before it: an animation mostly changes a part of its canvas from one
// frame to the next, so most states take a small part of a canvas, and a
// restore is a copy of the key and of the differing runs. The key is shared
// by the states made against it and lives as long as one of them does.
// Both are packed (packed_pixels.h): mostly a byte a pixel.
struct CanvasState : CompositionCheckpoint {
    std::shared_ptr<const PackedPixels> key;
    bool isKey = false;
    // Of a state that is no key: the runs as (offset, count) pairs, and
    // their pixels one run after the other.
    std::vector<uint32_t> runs;
    PackedPixels differing;
    KeptRectangle under;
    GifBlockWalk::Position position;
    int32_t delay = 0;
    // The key's pixels are shared out among the states that hold it.
    uint64_t bytes() const override {
        const long holders = key ? key.use_count() : 1;
        const uint64_t keyBytes = key ? key->bytes() : 0;
        return runs.capacity() * sizeof(uint32_t) + differing.bytes() + under.bytes() +
               keyBytes / static_cast<uint64_t>(holders);
    }
};

class CanvasComposition : public Composition {
public:
    HBITMAP Snapshot(HDC screenDC) noexcept override;
    HBITMAP Shown(HDC screenDC) noexcept override;
    uint64_t CheckpointBytes() const noexcept override;
    void SavesDone() noexcept override;

protected:
    // Throws std::bad_alloc.
    CanvasComposition(CompositionInputs inputs, std::vector<uint32_t> canvas);

    // The shared state into a checkpoint, and back; false when memory is lacking.
    bool SaveCanvas(CanvasState& state) const noexcept;
    bool RestoreCanvas(const CanvasState& state) noexcept;
    // The canvas was drawn on: the screen bitmap is to be filled again.
    void CanvasChanged() {
        bitmaps_.CanvasChanged();
        drawnSinceSave_.All();
    }
    // Only the rectangle at (left, top) of width x height was: the screen
    // bitmap is filled again in its rows.
    void AreaChanged(int32_t left, int32_t top, int32_t width, int32_t height) {
        if (width <= 0) return;
        bitmaps_.RowsChanged(top, height);
        drawnSinceSave_.Add(left, top, width, height);
    }

    CompositionInputs inputs_;
    std::vector<uint32_t> canvas_;
    KeptRectangle under_;

private:
    // Into runScratch_, runs ((offset, count) pairs) that hold every pixel
    // where the canvas differs from the key; false when they would take more than
    // kDifferenceShare of a whole canvas (a key serves better). Throws
    // std::bad_alloc.
    bool DifferenceFromKey(const PackedPixels& key) const;

    CanvasBitmaps bitmaps_;
    // What only saving needs (the mutable members below), held while frames
    // are first composed, until SavesDone.
    // The latest key saved, held by the states only.
    mutable std::weak_ptr<const PackedPixels> latestKey_;
    // Its pixels unpacked, from its save until SavesDone, or empty: later
    // states are compared with it at memory speed. A canvas of memory.
    mutable std::vector<uint32_t> keyPixels_;
    // The runs of the latest state saved, outside which the canvas was the
    // latest key then (none when that state was the key), and where the
    // canvas was drawn on since. Outside both it is still the key:
    // the next state is found by comparing where it was drawn on alone, and
    // carrying the latest state's runs over elsewhere. All is drawn on at
    // first and after a restore.
    mutable std::vector<uint32_t> latestRuns_;
    mutable DrawnSpans drawnSinceSave_;
    // Where a save gathers the runs before they take their exact block.
    mutable std::vector<uint32_t> runScratch_;
};

}  // namespace zova::gif
