// The composed frames of an animation: a growable array of snapshots and
// delays. The list owns the snapshot bitmaps.
#pragma once

#include <cstdint>
#include <memory>

#include "zova_platform.h"

namespace zova {

// One composed frame.
struct FrameEntry {
    HBITMAP frameBitmap;  // snapshot of the canvas, screenWidth x screenHeight
    int32_t frameDelay;   // milliseconds
};

namespace gif {

class FrameList {
public:
    FrameList() = default;
    ~FrameList() { Release(); }
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    // Appends a frame and returns the new frame count; 0 when the list cannot
    // grow, and then the bitmap stays the caller's.
    int32_t AddFrame(HBITMAP bitmap, int32_t frameDelay) noexcept;
    // Deletes every bitmap and empties the list.
    void Release() noexcept;

    int32_t count() const { return framesUsed; }
    // The list's own bitmap of frame i, or null outside 0 .. count - 1.
    HBITMAP GetFrameBitmap(int32_t i) const noexcept;
    // Milliseconds, or -1 outside 0 .. count - 1.
    int32_t GetFrameDelay(int32_t i) const noexcept;
    // The bitmap of the latest frame; count() must be above 0.
    HBITMAP latest() const { return frames[framesUsed - 1].frameBitmap; }

private:
    int32_t framesUsed = 0;
    int32_t framesAllocated = 0;
    std::unique_ptr<FrameEntry[]> frames;
};

}  // namespace gif
}  // namespace zova
