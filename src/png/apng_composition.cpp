#include "png/apng_composition.h"

#include <algorithm>

#include "png/apng_frame_png.h"
#include "png/premultiplied.h"

namespace zova::png {

ApngComposition::ApngComposition(const ApngAnimation& animation) : animation_(animation) { Rewind(); }

void ApngComposition::Rewind() {
    state_.canvas.assign(static_cast<size_t>(animation_.header.width) * animation_.header.height, 0);
    state_.shown = -1;
    state_.pendingDispose = kDisposeNone;
    state_.under.clear();
}

bool ApngComposition::AnyTransparent() const {
    return std::any_of(state_.canvas.begin(), state_.canvas.end(), [](uint32_t pixel) { return pixel < 0xFF000000u; });
}

void ApngComposition::ApplyPendingDisposal() {
    if (state_.shown < 0) return;
    const ApngFrameControl& shown = animation_.frames[static_cast<size_t>(state_.shown)].control;
    const size_t canvasWidth = animation_.header.width;
    for (uint32_t y = 0; y < shown.height; ++y) {
        uint32_t* row = state_.canvas.data() + (shown.y + y) * canvasWidth + shown.x;
        if (state_.pendingDispose == kDisposeBackground) {
            std::fill(row, row + shown.width, 0u);
        } else if (state_.pendingDispose == kDisposePrevious) {
            std::copy_n(state_.under.begin() + static_cast<size_t>(y) * shown.width, shown.width, row);
        }
    }
    state_.pendingDispose = kDisposeNone;
    state_.under.clear();
}

DWORD ApngComposition::Step() {
    const size_t index = static_cast<size_t>(state_.shown + 1);
    if (index >= animation_.frames.size()) return ERROR_INVALID_PARAMETER;
    StillImage image;
    const DWORD decoded = DecodeApngFrame(animation_, index, image);
    if (decoded != ERROR_SUCCESS) return decoded;
    ApplyPendingDisposal();

    const ApngFrameControl& control = animation_.frames[index].control;
    const size_t canvasWidth = animation_.header.width;
    // The first frame's "previous" has no earlier canvas to go back to.
    const uint8_t dispose = index == 0 && control.disposeOp == kDisposePrevious ? kDisposeBackground : control.disposeOp;
    if (dispose == kDisposePrevious) {
        state_.under.resize(static_cast<size_t>(control.width) * control.height);
        for (uint32_t y = 0; y < control.height; ++y)
            std::copy_n(state_.canvas.begin() + (control.y + y) * canvasWidth + control.x, control.width,
                        state_.under.begin() + static_cast<size_t>(y) * control.width);
    }
    const uint8_t* pixels = image.pixels.get();
    for (uint32_t y = 0; y < control.height; ++y) {
        uint32_t* row = state_.canvas.data() + (control.y + y) * canvasWidth + control.x;
        const uint8_t* from = pixels + static_cast<size_t>(y) * control.width * 4;
        if (control.blendOp == kBlendSource) {
            for (uint32_t x = 0; x < control.width; ++x) row[x] = Premultiply(from + x * 4);
        } else {
            for (uint32_t x = 0; x < control.width; ++x) row[x] = Over(Premultiply(from + x * 4), row[x]);
        }
    }
    state_.pendingDispose = dispose;
    state_.shown = static_cast<int32_t>(index);
    return ERROR_SUCCESS;
}

}  // namespace zova::png
