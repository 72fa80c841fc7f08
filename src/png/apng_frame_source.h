// An animated PNG whose frames are composed when they are asked for: it
// keeps the file's bytes, the animation read from its chunks, one working
// canvas (apng_composition.h) and a few saved states of it, not a
// bitmap per frame; as the GIF frame source does.
//
// The load composes every frame once, so that a frame whose data cannot be
// decoded at all ends the animation there, as a damaged GIF's does, and so
// that the picture is known to have alpha or not before any bitmap is made:
// an animation whose canvas is opaque at every frame (an opaque file whose
// first frame covers the canvas and that never clears to transparent) gives
// screen-compatible frames like every opaque picture, unless the file
// declares alpha (an alpha channel or tRNS), as a still PNG does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "picture/canvas_bitmaps.h"
#include "picture/frame_source.h"
#include "png/apng_animation.h"
#include "png/apng_composition.h"
#include "zova_gdi_guards.h"

namespace zova::png {

class ApngFrameSource final : public FrameSource {
public:
    // Named limit, KeptStateBudget: what the kept states of one animation may
    // take together, as for GIF. The spacing of the states doubles whenever
    // they would outgrow it.
    static constexpr uint64_t kKeptStateBudget = uint64_t{4} << 20;

    // Takes the file's bytes over; `animation` holds views of them and
    // describes an animation of two frames or more.
    ApngFrameSource(std::unique_ptr<uint8_t[]> fileBytes, ApngAnimation animation) noexcept;
    ApngFrameSource(const ApngFrameSource&) = delete;
    ApngFrameSource& operator=(const ApngFrameSource&) = delete;

    // Composes every frame once. ERROR_SUCCESS with at least one frame,
    // otherwise why frame 0 could not be made (the default image may then
    // stand for the file). Throws nothing.
    DWORD Load(HDC screenDC) noexcept;

    int32_t frameCount() const { return static_cast<int32_t>(delays_.size()); }
    const std::vector<int32_t>& delays() const { return delays_; }
    bool hasAlpha() const { return alpha_; }
    // Frame 0 as a bitmap of the picture's kind, made by Load, handed over once.
    HBITMAP ReleaseFirstFrame() { return firstFrame_.release(); }

    HBITMAP ComposeFrame(int32_t frame) noexcept override;
    HBITMAP MakeFrameBitmap(int32_t frame) noexcept override;

private:
    // A state of the composition: the canvas after frame `shown` (-1: none yet).
    struct Position {
        ApngCanvas canvas;
        int32_t shown = -1;
        uint64_t bytes() const { return canvas.pixels().size() * 2; }
    };
    struct KeptState {
        int32_t frame;
        Position position;
    };
    // The next frame decoded and composed; false when it cannot be.
    DWORD Step();
    void Rewind();
    void KeepState() noexcept;
    bool BringTo(int32_t frame) noexcept;
    const uint32_t* canvasPixels() const {
        return reinterpret_cast<const uint32_t*>(working_.canvas.pixels().data());
    }

    std::unique_ptr<uint8_t[]> fileBytes_;
    const ApngAnimation animation_;
    Position working_;
    std::vector<int32_t> delays_;
    std::vector<KeptState> kept_;
    int32_t spacing_ = 1;
    uint64_t keptBytes_ = 0;
    bool alpha_ = true;
    std::optional<CanvasBitmaps> bitmaps_;
    BitmapObject firstFrame_;
};

}  // namespace zova::png
