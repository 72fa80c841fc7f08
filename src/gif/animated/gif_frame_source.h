// An animated GIF whose frames are composed when they are asked for: it keeps
// the file's bytes, one working composition (gif_composition.h) and a few
// saved states of it, not a bitmap per frame.
//
// The load walks the whole animation once over its blocks and the codes of
// its images after the first (gif_image_check.h), which finds the images
// that become frames, and so the frame count, the delays and where a damaged
// file's animation ends, as the eager composition does, without writing a
// pixel; then it composes frame 0 alone, whose decode is the verdict on the
// first image, and makes its snapshot, so frame 0 is shown as soon as one
// image is decoded. The other frames are composed when asked for: from the
// working state when the frame lies ahead of it, else from the nearest kept
// state at or before it, else from the start. A state is kept every
// `spacing` frames, within kKeptStateBudget, as each frame is first composed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_composition.h"
#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/gif_screen.h"
#include "picture/frame_source.h"
#include "zova_gdi_guards.h"

namespace zova::gif {

class GifFrameSource final : public FrameSource {
public:
    // Named limit, FrameRecordCap: the frames one animation holds at most,
    // for its per-frame records (a delay, and a bitmap when a host asks for
    // one). A file of more images ends its animation there, as a cut file does.
    static constexpr int32_t kMaxFrames = 1 << 20;
    // Named limit, KeptStateBudget: what the kept states of one animation may
    // take together. Random access costs at most `spacing` images; the
    // spacing doubles whenever the states would outgrow the budget. States
    // of a canvas in memory are packed differences from a key, mostly a
    // small share of a canvas, so 2 MiB keeps a state every 8 frames of a
    // 380-frame animation of 472 x 298 whose images change parts of it,
    // while what the picture holds in all stays near its file and 4 MB.
    static constexpr uint64_t kKeptStateBudget = uint64_t{2} << 20;

    enum class Kind { kLibrary, kStandard };

    // Takes the file's bytes over; nothing is composed yet. With `alpha` the
    // frames are alpha bitmaps (CompositionInputs::alpha), composed in memory
    // whatever the screen.
    GifFrameSource(std::unique_ptr<uint8_t[]> fileBytes, size_t size, Kind kind, bool fastDecoding,
                   bool alpha = false) noexcept;
    ~GifFrameSource() override;
    GifFrameSource(const GifFrameSource&) = delete;
    GifFrameSource& operator=(const GifFrameSource&) = delete;

    // Reads the head, walks the whole animation and composes frame 0. False
    // when memory runs out on the way; a refused file is an animation of no frame, and
    // failure() then says why.
    bool Load(HDC screenDC) noexcept;
    // Why Load gave no frame, as a code of the library's failure table.
    DWORD failure() const { return failure_; }

    int32_t frameCount() const { return static_cast<int32_t>(delays_.size()); }
    const std::vector<int32_t>& delays() const { return delays_; }
    int32_t loopCount() const { return loopCount_; }
    // The standard composition's "no pixel" colour, else kNoPixelColourChosen.
    COLORREF transparentColour() const { return noPixelColour_; }
    // Frame 0's snapshot, made by Load, handed over once.
    HBITMAP ReleaseFirstFrame() { return firstFrame_.release(); }

    HBITMAP ComposeFrame(int32_t frame) noexcept override;
    HBITMAP MakeFrameBitmap(int32_t frame) noexcept override;

    // The spacing of the kept states, and how many there are (tests).
    int32_t keptSpacing() const { return spacing_; }
    size_t keptStates() const { return kept_.size(); }
    uint64_t keptBytes() const { return keptBytes_; }

private:
    struct KeptState {
        int32_t frame;
        std::unique_ptr<CompositionCheckpoint> state;
    };

    // A fresh composition, before the first image; false when it cannot be made.
    bool Start(HDC screenDC) noexcept;
    // Finds the frames: their delays and the loop count, from a walk of its
    // own over the blocks. Throws std::bad_alloc.
    void CountFrames(std::span<const uint8_t> blocks);
    // Keeps the working state as that of frame `frame` when the spacing says
    // so; called once per frame, the first time it is composed.
    void KeepState(int32_t frame) noexcept;
    // Whether the image after the working canvas's is small next to the
    // screen: stepping over it then costs less than a restore.
    bool NextImageIsSmall() const noexcept;
    // The pixels of the image after the working canvas's, cut to the
    // screen; 0 where there is none.
    uint64_t NextImagePixels() const noexcept;
    // The working composition brought to frame `frame`; false when it cannot be.
    bool BringTo(HDC screenDC, int32_t frame) noexcept;

    std::unique_ptr<uint8_t[]> fileBytes_;
    size_t fileSize_ = 0;
    const Kind kind_;
    const bool fastDecoding_;
    const bool alpha_;
    GifScreen screen_;
    GifBlockWalk walk_;
    GifImageDecoder image_;
    enum class Route { kUndecided, kMemory, kContexts };
    Route route_ = Route::kUndecided;
    std::unique_ptr<Composition> composition_;
    // The frame the working canvas holds; -1 before the first image.
    int32_t current_ = -1;
    // The last frame ever composed: states are kept for frames past it.
    int32_t composedUpTo_ = -1;
    int32_t loopCount_ = GifBlockWalk::kNoLoopCount;
    std::vector<int32_t> delays_;
    std::vector<KeptState> kept_;
    int32_t spacing_ = 1;
    // The image pixels and frames first composed since the last state was kept.
    uint64_t composedSinceKept_ = 0;
    int32_t framesSinceKept_ = 0;
    uint64_t keptBytes_ = 0;
    COLORREF noPixelColour_;
    DWORD failure_ = ERROR_INVALID_DATA;
    BitmapObject firstFrame_;
};

}  // namespace zova::gif
