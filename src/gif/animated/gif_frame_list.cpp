// The frame list: a growable array of snapshots and delays.
#include <climits>
#include <new>

#include "gif/animated/gif_frame_list.h"

namespace zova::gif {
namespace {

constexpr int32_t kInitialFrameCapacity = 64;

}  // namespace

int32_t FrameList::AddFrame(HBITMAP bitmap, int32_t frameDelay) noexcept {
    if (framesUsed == framesAllocated) {
        // Capacities run 64, 128, 256 and so on; at 2^30 entries another doubling would overflow
        // int32_t, so the frame is refused.
        if (framesAllocated > INT32_MAX / 2) return 0;
        const int32_t capacity = framesAllocated == 0 ? kInitialFrameCapacity : 2 * framesAllocated;
        std::unique_ptr<FrameEntry[]> grown(new (std::nothrow) FrameEntry[static_cast<size_t>(capacity)]{});
        // The old array is still in place here, so a failed growth leaves the list as it was.
        if (!grown) return 0;
        // Only handles are copied, and freeing the old array deletes no bitmap.
        for (int32_t i = 0; i < framesUsed; ++i) grown[i] = frames[i];
        frames = std::move(grown);
        framesAllocated = capacity;
    }
    frames[framesUsed] = FrameEntry{bitmap, frameDelay};
    return ++framesUsed;
}

HBITMAP FrameList::GetFrameBitmap(int32_t i) const noexcept {
    if (i < 0 || i >= framesUsed) return nullptr;
    return frames[i].frameBitmap;
}

int32_t FrameList::GetFrameDelay(int32_t i) const noexcept {
    if (i < 0 || i >= framesUsed) return -1;
    return frames[i].frameDelay;
}

void FrameList::Release() noexcept {
    if (frames) {
        for (int32_t i = 0; i < framesUsed; ++i) {
            // AddFrame stores a null handle unchecked, so an entry may have no bitmap.
            if (frames[i].frameBitmap) DeleteObject(frames[i].frameBitmap);
        }
        frames.reset();
    }
    // With both counts at zero, a later AddFrame allocates afresh and a repeated Release does
    // nothing.
    framesUsed = 0;
    framesAllocated = 0;
}

}  // namespace zova::gif
