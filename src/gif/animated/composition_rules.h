// The rules of the library composition, which its two compositors (contexts
// and memory) follow: frame delays, which disposal methods bring the backup
// back, how many frames the budget allows, the first canvas. The standard
// composition takes the delays and the budget from here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "zova_platform.h"

namespace zova::gif {

// Disposal bits as kept (packed field AND 0x1C): methods 2 and 3, handled alike.
constexpr int32_t kDisposeToBackground = 8;
constexpr int32_t kDisposeToPrevious = 12;
constexpr int32_t kDefaultFrameDelay = 50;  // milliseconds, for a delay field of 0
constexpr int32_t kMillisecondsPerDelayUnit = 10;
// A snapshot counted against the frame budget as a 32-bit screen bitmap.
constexpr uint64_t kSnapshotBytesPerPixel = 4;
// Where the screen has no background colour the canvas starts black.
constexpr COLORREF kUnsetCanvasColour = RGB(0, 0, 0);

// Disposal 2 and 3 put the canvas back as it was before the previous image.
inline bool RestoresBackup(int32_t disposal) {
    return disposal == kDisposeToBackground || disposal == kDisposeToPrevious;
}

inline int32_t FrameDelayMilliseconds(int32_t delayField) {
    return delayField == 0 ? kDefaultFrameDelay : delayField * kMillisecondsPerDelayUnit;
}

// Named decision, BrowserFrameDelay: in the standard composition a delay of 0
// or 10 ms is shown for 100 ms, as every major browser shows it (files made
// for browsers rely on it: their 0 means "as fast as is reasonable").
constexpr int32_t kBrowserShortestDelayField = 1;
constexpr int32_t kBrowserDefaultFrameDelay = 100;
inline int32_t StandardFrameDelayMilliseconds(int32_t delayField) {
    return delayField <= kBrowserShortestDelayField ? kBrowserDefaultFrameDelay
                                                    : delayField * kMillisecondsPerDelayUnit;
}

// The frames whose snapshots fit the budget.
inline uint64_t FrameLimit(uint64_t budgetBytes, int32_t screenWidth, int32_t screenHeight) {
    const uint64_t snapshotBytes =
        std::max<uint64_t>(1, static_cast<uint64_t>(screenWidth) * static_cast<uint64_t>(screenHeight)) *
        kSnapshotBytesPerPixel;
    return budgetBytes / snapshotBytes;
}

// The frames a composition keeps at most: those the memory budget allows and
// those the process's GDI objects allow (each frame is one), whichever is
// fewer. Once reached, the animation ends with the frames so far, as it does
// where a file is cut short.
inline uint64_t FramesAllowed(uint64_t budgetBytes, int32_t screenWidth, int32_t screenHeight, uint64_t gdiFrames) {
    return std::min(FrameLimit(budgetBytes, screenWidth, screenHeight), gdiFrames);
}

}  // namespace zova::gif
