// What a loader made of a file, a resource or a host's bitmap: the bitmaps and
// the answers about them, owned here until the picture registry turns them
// into a record. Loaders return this rather than registering anything, so no
// decoder needs to know how pictures are kept; an empty value (no main
// bitmap) is "no picture".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/frame_source.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova {

// One frame of an animation: its delay, and its bitmap where the decoder
// made one (with a frame source, none: the frames are composed on demand).
struct DecodedFrame {
    BitmapObject bitmap;
    int32_t delay = 0;  // milliseconds
};

struct DecodedPicture {
    // For an animation a copy of frame 0, not one of the frames.
    BitmapObject bitmap;
    // Empty for a still picture, otherwise 2 or more in display order: a
    // single image is a still picture.
    std::vector<DecodedFrame> frames;
    // What composes the frames when they are asked for; null when every
    // frame came with its bitmap.
    std::unique_ptr<FrameSource> frameSource;
    // As the route that made the picture measured it (see StillPicture).
    int32_t width = 0;
    int32_t height = 0;
    // "None" unless a GIF says otherwise: 0 would mean "loop forever" and black.
    int32_t loopCount = ZOVA_NO_LOOP_COUNT;
    COLORREF transparentColour = ZOVA_NO_TRANSPARENT_COLOUR;
    // Every bitmap of the picture, made now or later by the frame source, is
    // an alpha bitmap (picture/alpha_bitmap.h), drawn blended.
    bool hasAlpha = false;
    // Why an empty value is empty, as the load's last error will say: a
    // code of the library's failure table (README), ERROR_INVALID_DATA
    // unless the loader knows better. Not read when there is a bitmap.
    DWORD failure = ERROR_INVALID_DATA;

    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// A bitmap's size from GetObjectW; 0 x 0 when the platform cannot describe
// the handle (null, or not a bitmap).
SIZE BitmapSize(HBITMAP bitmap);

// A still picture of one bitmap, sized by BitmapSize.
DecodedPicture StillPicture(BitmapObject bitmap);

// No picture, for the reason given (a code of the failure table).
DecodedPicture FailedPicture(DWORD reason);

// A still picture of the size its decoder reported, which need not be the
// bitmap's own.
DecodedPicture StillPicture(BitmapObject bitmap, SIZE size);

}  // namespace zova
