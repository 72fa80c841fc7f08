// Frames made when they are asked for, rather than kept from the load: what
// an animation holds to compose any of its frames (the file's bytes, where
// each image lies, a working canvas and a few kept states), behind one face
// the registry uses without knowing the format.
#pragma once

#include <cstdint>

#include "zova_platform.h"

namespace zova {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Frame `frame` (0 .. frame count - 1) composed on the working canvas: a
    // screen-compatible bitmap of the source's own, selected nowhere, valid
    // until the next call. The next frame in order costs one image; any other
    // starts from the nearest kept state before it. Null, with the thread's
    // last error set, when the frame cannot be composed now (memory, GDI
    // quota); the source stays usable.
    virtual HBITMAP ComposeFrame(int32_t frame) noexcept = 0;

    // A new screen-compatible bitmap holding frame `frame`, the caller's;
    // null with the last error set when it cannot be made.
    virtual HBITMAP MakeFrameBitmap(int32_t frame) noexcept = 0;
};

}  // namespace zova
