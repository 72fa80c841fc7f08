/*
 * Gives the frames of an animation as bitmaps while storing one working canvas and some saved
 * positions. Load composes the frames in order, which fills delays_ and so sets the frame count,
 * and KeepState saves positions on the way. Later ComposeFrame and MakeFrameBitmap use BringTo to
 * move working_ to the frame asked for, from a saved position, the present one or the start. Load
 * must come first, as both refuse without bitmaps_.
 */
#include "png/apng_frame_source.h"

#include <algorithm>
#include <new>
#include <utility>

#include "picture/gdi_headroom.h"
#include "png/apng_delay.h"
#include "png/apng_frame_png.h"

namespace zova::png {
namespace {

// What keeping a state costs beyond its pixels, as for GIF.
constexpr uint64_t kStateOverheadBytes = 256;

// Call it right after the failure: the reason is inferred from the GDI headroom at that moment.
DWORD BitmapFailure() { return GdiHeadroom() == 0 ? ERROR_NO_SYSTEM_RESOURCES : ERROR_NOT_ENOUGH_MEMORY; }

// Whether any pixel of premultiplied BGRA rows is not opaque.
bool AnyTransparent(std::span<const uint8_t> pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) return true;
    return false;
}

}  // namespace

// Moving the unique_ptr leaves the buffer at its address, so the views that the animation holds of
// it stay valid.
ApngFrameSource::ApngFrameSource(std::unique_ptr<uint8_t[]> fileBytes, ApngAnimation animation) noexcept
    : fileBytes_(std::move(fileBytes)), animation_(std::move(animation)) {}

void ApngFrameSource::Rewind() {
    working_.canvas.Restart();
    // With -1 the next Step takes index 0.
    working_.shown = -1;
}

DWORD ApngFrameSource::Step() {
    const size_t index = static_cast<size_t>(working_.shown + 1);
    if (index >= animation_.frames.size()) return ERROR_INVALID_PARAMETER;
    StillImage image;
    const DWORD decoded = DecodeApngFrame(animation_, index, image);
    if (decoded != ERROR_SUCCESS) return decoded;
    const DWORD composed = working_.canvas.Compose(animation_.frames[index].control, image.bytes());
    if (composed != ERROR_SUCCESS) return composed;
    // Advanced only after Compose succeeded, so that shown still names the frame on the canvas
    // when a step fails.
    working_.shown = static_cast<int32_t>(index);
    return ERROR_SUCCESS;
}

DWORD ApngFrameSource::Load(HDC screenDC) noexcept {
    try {
        const DWORD started = working_.canvas.Start(animation_.header.width, animation_.header.height);
        if (started != ERROR_SUCCESS) return started;
        bool transparent = false;
        const int32_t frames = static_cast<int32_t>(animation_.frames.size());
        for (int32_t frame = 0; frame < frames; ++frame) {
            const DWORD step = Step();
            if (step != ERROR_SUCCESS) {
                // A frame that cannot be decoded ends the animation before it.
                if (frame == 0) return step;
                // delays_ ends here too, and with it frameCount(): a failure at frame 5 leaves 5
                // frames, 0 to 4.
                break;
            }
            transparent = transparent || AnyTransparent(working_.canvas.pixels());
            delays_.push_back(static_cast<int32_t>(
                ShownFrameDelayMilliseconds(animation_.frames[static_cast<size_t>(frame)].control)));
            KeepState();
        }
        // As for a still: a file that declares alpha (an alpha channel or
        // tRNS) gives a picture with alpha, and so does one whose canvas
        // shows through anywhere.
        alpha_ = transparent || animation_.header.HasAlphaChannel() || !animation_.transparency.empty();
        bitmaps_.emplace(alpha_);
        // Frame 0 again, now that the kind of its bitmap is known.
        if (!BringTo(0)) return ERROR_NOT_ENOUGH_MEMORY;
        SetLastError(ERROR_SUCCESS);
        firstFrame_.reset(bitmaps_->Snapshot(screenDC, canvasPixels(), static_cast<int32_t>(animation_.header.width),
                                             static_cast<int32_t>(animation_.header.height)));
        if (!firstFrame_) return BitmapFailure();
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

void ApngFrameSource::KeepState() noexcept {
    const int32_t frame = working_.shown;
    // Frame 0 needs no saved state, since Rewind and one Step give it.
    if (frame == 0 || frame % spacing_ != 0) return;
    // bytes() counts the canvas twice: once for itself and once for the rectangle saved under a
    // frame, which is at most as large.
    const uint64_t bytes = working_.bytes() + kStateOverheadBytes;
    // A state larger than the whole budget is never kept: frames are then
    // composed from the start.
    if (bytes > kKeptStateBudget) return;
    try {
        kept_.push_back(KeptState{frame, working_});
    } catch (const std::bad_alloc&) {
        // Not an error: BringTo then only has more frames to compose.
        return;
    }
    keptBytes_ += bytes;
    // A 400 x 300 canvas costs 2 * 480,000 + 256 = 960,256 bytes, so four states fit in the
    // 4,194,304. Frame 5 would be the fifth: the spacing becomes 2 and frames 2 and 4 remain. The
    // loop ends at the latest with no state left.
    while (keptBytes_ > kKeptStateBudget && !kept_.empty()) {
        spacing_ *= 2;
        const int32_t spacing = spacing_;
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                                   [spacing](const KeptState& kept) { return kept.frame % spacing != 0; }),
                    kept_.end());
        keptBytes_ = 0;
        for (const KeptState& kept : kept_) keptBytes_ += kept.position.bytes() + kStateOverheadBytes;
    }
}

bool ApngFrameSource::BringTo(int32_t frame) noexcept {
    try {
        const int32_t current = working_.shown;
        if (current == frame) return true;
        const KeptState* nearest = nullptr;
        // kept_ is in rising frame order, because Load appends in order and remove_if keeps it;
        // the search can stop at the first later frame.
        for (const KeptState& kept : kept_) {
            if (kept.frame > frame) break;
            nearest = &kept;
        }
        const bool ahead = current < frame;
        // A saved position is taken when going back, or when it lies beyond the present one. With
        // 4 and 8 kept and 9 on the canvas, frame 6 starts from 4, but frame 11 goes on from 9.
        if (nearest && (!ahead || nearest->frame > current)) {
            working_ = nearest->position;
        } else if (!ahead) {
            Rewind();
        }
        // Told before the steps, so that bitmaps_ knows of the change even when one of them fails.
        if (bitmaps_) bitmaps_->CanvasChanged();
        while (working_.shown < frame) {
            // It composed at the load: what fails now is memory.
            if (Step() != ERROR_SUCCESS) {
                Rewind();
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        // The copy of a saved position may have stopped partway; rewinding makes canvas and shown
        // agree again.
        Rewind();
        return false;
    }
}

HBITMAP ApngFrameSource::ComposeFrame(int32_t frame) noexcept {
    if (frame < 0 || frame >= frameCount() || !bitmaps_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ScreenDC screen;
    HBITMAP shown = screen && BringTo(frame)
                        ? bitmaps_->Shown(screen.get(), canvasPixels(), static_cast<int32_t>(animation_.header.width),
                                          static_cast<int32_t>(animation_.header.height))
                        : nullptr;
    // One error covers a missing screen DC, a failed BringTo and a failed bitmap.
    if (!shown) SetLastError(BitmapFailure());
    return shown;
}

// Moves working_ just as ComposeFrame does, so it also changes where the next request starts.
HBITMAP ApngFrameSource::MakeFrameBitmap(int32_t frame) noexcept {
    if (frame < 0 || frame >= frameCount() || !bitmaps_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ScreenDC screen;
    HBITMAP bitmap = screen && BringTo(frame)
                         ? bitmaps_->Snapshot(screen.get(), canvasPixels(),
                                              static_cast<int32_t>(animation_.header.width),
                                              static_cast<int32_t>(animation_.header.height))
                         : nullptr;
    if (!bitmap) SetLastError(BitmapFailure());
    return bitmap;
}

}  // namespace zova::png
