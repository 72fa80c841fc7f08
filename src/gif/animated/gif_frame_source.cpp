#include "gif/animated/gif_frame_source.h"

#include <algorithm>
#include <new>
#include <utility>

#include "picture/gdi_headroom.h"
#include "gif/animated/composition_rules.h"
#include "gif/animated/gif_head.h"
#include "gif/animated/gif_image_check.h"
#include "gif/animated/image_descriptor.h"
#include "picture/failure_code.h"

namespace zova::gif {
namespace {

// What keeping a state costs beyond its pixels (the record, the walk's
// position, the allocations' own overhead): counted, so that a tiny screen
// does not keep a state for each of thousands of frames.
constexpr uint64_t kStateOverheadBytes = 256;
// A restore writes every pixel of the canvas back from a packed state; an
// image's decode and composition cost about this many times as much a pixel.
// So a kept state one image ahead of the working canvas is restored only
// when that image covers more than this share of the screen.
constexpr uint64_t kRestoreToImageCost = 4;
// Keeping a state costs a pass over what was drawn since the last one (and
// now and then, for a key, over the whole canvas), and a seek from it
// composes the images after it. So a state is kept only once the images
// composed since the last one cover more than half the screen, and four
// frames have passed: saving then costs a small share of the first pass over
// an animation of small images, and at most one save in four frames of one
// of whole-screen images, while a seek composes about half a screen's worth
// of images, or three images. (A whole screen between states halved the
// saves of small images but doubled what a seek composes.)
constexpr uint64_t kComposedHalfScreensPerState = 1;
constexpr int32_t kFramesPerStateAtLeast = 4;
// The delays first made room for when the frames are counted.
constexpr size_t kFirstDelaySlots = 32;

// Why a bitmap could not be made: the process is at its GDI quota, or memory
// is lacking.
DWORD BitmapFailure() {
    return GdiHeadroom() == 0 ? ERROR_NO_SYSTEM_RESOURCES : ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace

GifFrameSource::GifFrameSource(std::unique_ptr<uint8_t[]> fileBytes, size_t size, Kind kind,
                               bool fastDecoding, bool alpha) noexcept
    : fileBytes_(std::move(fileBytes)),
      fileSize_(fileBytes_ ? size : 0),
      kind_(kind),
      fastDecoding_(fastDecoding),
      alpha_(alpha),
      noPixelColour_(kNoPixelColourChosen) {}

GifFrameSource::~GifFrameSource() {
    // The composition refers to the walk, the screen and the decoder: it goes first.
    composition_.reset();
    kept_.clear();
}

bool GifFrameSource::Load(HDC screenDC) noexcept {
    GifHead head;
    const ScreenBound bound = kind_ == Kind::kLibrary ? ScreenBound::kLibrary : ScreenBound::kStandard;
    failure_ = ReadGifHead(std::span<const uint8_t>(fileBytes_.get(), fileSize_), bound, head);
    if (failure_ != ERROR_SUCCESS) return true;
    // Where no frame comes of the file: no image in it, or none decodable.
    failure_ = ERROR_INVALID_DATA;
    screen_ = GifScreen{head.screenWidth, head.screenHeight, head.globalColourTable, head.backgroundIndex};
    const std::span<const uint8_t> blocks(fileBytes_.get() + head.blocksOffset, fileSize_ - head.blocksOffset);
    walk_.Start(blocks);
    // A composition that cannot even be made gives no frame, as the eager
    // composition does; the load strategy then tries the other decoders.
    SetLastError(ERROR_SUCCESS);
    if (!Start(screenDC)) {
        failure_ = GdiCreationFailure();
        return true;
    }
    try {
        CountFrames(blocks);
        if (delays_.empty()) return true;
        // Frame 0 is shown first, so its snapshot is made now; where it
        // cannot be, the animation ends before it, as eagerly.
        SetLastError(ERROR_SUCCESS);
        if (composition_->Step(screenDC)) {
            current_ = 0;
            composedUpTo_ = 0;
            firstFrame_.reset(composition_->Snapshot(screenDC));
            if (!firstFrame_) failure_ = GdiCreationFailure();
        }
        if (!firstFrame_) {
            delays_.clear();
            return true;
        }
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    failure_ = ERROR_SUCCESS;
    return true;
}

void GifFrameSource::CountFrames(std::span<const uint8_t> blocks) {
    // The composition's walk is left where frame 0 starts; this one walks
    // the same blocks to the end. An image the check takes is one the
    // decoder takes, so the frames found are those the composition makes
    // (short of memory or objects lacking later, which the eager
    // composition would meet at the same place).
    GifBlockWalk walk;
    walk.Start(blocks);
    GifImageCheck check;
    // Room for a short animation's delays at once, rather than a block at
    // each doubling from one.
    delays_.reserve(kFirstDelaySlots);
    while (frameCount() < kMaxFrames) {
        // The standard composition applies to an image only the graphic
        // control right before it.
        if (kind_ == Kind::kStandard) walk.control() = GraphicControl{};
        if (!walk.WalkToImage()) break;
        // Frame 0 is decoded right after this walk, and that decode is the
        // verdict on its codes: a walk over them would double a still
        // picture's LZW work. Where the decode refuses it, the animation has
        // no frame, whatever follows.
        if (!(frameCount() == 0 ? check.AcceptsAllButCodes(walk.cursor()) : check.Accepts(walk.cursor(), screen_)))
            break;
        delays_.push_back(kind_ == Kind::kStandard ? StandardFrameDelayMilliseconds(walk.control().delay)
                                                   : FrameDelayMilliseconds(walk.control().delay));
    }
    loopCount_ = walk.loopCount();
}

bool GifFrameSource::Start(HDC screenDC) noexcept {
    composition_.reset();
    current_ = -1;
    const CompositionInputs inputs{screen_, walk_, image_, fastDecoding_, alpha_};
    if (kind_ == Kind::kStandard) {
        composition_ = MakeStandardComposition(screenDC, inputs, noPixelColour_);
        return composition_ != nullptr;
    }
    // Frames with alpha are composed in memory alone: the other route knows
    // no alpha.
    if (alpha_) {
        composition_ = MakeMemoryComposition(screenDC, inputs);
        return composition_ != nullptr;
    }
    // The route is chosen once, at the load: the kept states are of its kind,
    // and its frames are the ones the load counted.
    if (route_ != Route::kContexts && fastDecoding_) composition_ = MakeMemoryComposition(screenDC, inputs);
    if (route_ == Route::kUndecided && composition_) route_ = Route::kMemory;
    if (route_ != Route::kMemory && !composition_) {
        composition_ = MakeContextsComposition(screenDC, inputs);
        if (route_ == Route::kUndecided && composition_) route_ = Route::kContexts;
    }
    return composition_ != nullptr;
}

void GifFrameSource::KeepState(int32_t frame) noexcept {
    // The start costs no state: frame 0 is one image from it.
    if (frame == 0 || frame % spacing_ != 0) return;
    const uint64_t screenPixels = static_cast<uint64_t>(screen_.width) * static_cast<uint64_t>(screen_.height);
    if (composedSinceKept_ * 2 <= screenPixels * kComposedHalfScreensPerState ||
        framesSinceKept_ < kFramesPerStateAtLeast)
        return;
    // A state larger than the whole budget is never kept: frames are then
    // composed from the start.
    if (composition_->CheckpointBytes() > kKeptStateBudget) return;
    std::unique_ptr<CompositionCheckpoint> state = composition_->Save();
    if (!state) return;
    try {
        kept_.push_back(KeptState{frame, std::move(state)});
    } catch (const std::bad_alloc&) {
        return;
    }
    composedSinceKept_ = 0;
    framesSinceKept_ = 0;
    // States may share what they hold (canvas_composition.h): their sum is
    // taken again whenever one comes or goes.
    const auto sumOfStates = [this] {
        uint64_t sum = 0;
        for (const KeptState& kept : kept_) sum += kept.state->bytes() + kStateOverheadBytes;
        return sum;
    };
    keptBytes_ = sumOfStates();
    while (keptBytes_ > kKeptStateBudget && !kept_.empty()) {
        spacing_ *= 2;
        const int32_t spacing = spacing_;
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                                   [spacing](const KeptState& kept) { return kept.frame % spacing != 0; }),
                    kept_.end());
        keptBytes_ = sumOfStates();
    }
}

uint64_t GifFrameSource::NextImagePixels() const noexcept {
    // A look ahead on a copy of the walk: the image's descriptor only.
    GifBlockWalk ahead = walk_;
    ImageDescriptor descriptor;
    std::span<const uint8_t> localTable;
    if (!ahead.WalkToImage() || !TakeImageHead(ahead.cursor(), descriptor, localTable)) return 0;
    const ImageArea area = StoredAreaOf(descriptor, screen_);
    return static_cast<uint64_t>(area.storedWidth) * static_cast<uint64_t>(area.storedHeight);
}

bool GifFrameSource::NextImageIsSmall() const noexcept {
    const uint64_t imagePixels = NextImagePixels();
    const uint64_t screenPixels = static_cast<uint64_t>(screen_.width) * static_cast<uint64_t>(screen_.height);
    return imagePixels != 0 && imagePixels * kRestoreToImageCost < screenPixels;
}

bool GifFrameSource::BringTo(HDC screenDC, int32_t frame) noexcept {
    if (composition_ && current_ == frame) return true;
    // The nearest kept state at or before the frame.
    const KeptState* nearest = nullptr;
    for (const KeptState& kept : kept_) {
        if (kept.frame > frame) break;
        nearest = &kept;
    }
    // The working state serves when the frame lies ahead of it (also from
    // the start, current_ -1), unless a kept state lies nearer.
    const bool ahead = composition_ && current_ < frame;
    if (nearest && (!ahead || nearest->frame > current_ + 1 ||
                    (nearest->frame == current_ + 1 && !NextImageIsSmall()))) {
        if (!composition_ && !Start(screenDC)) return false;
        if (composition_->Restore(*nearest->state)) {
            current_ = nearest->frame;
        } else if (!Start(screenDC)) {
            return false;
        }
    } else if (!ahead && !Start(screenDC)) {
        return false;
    }
    while (current_ < frame) {
        const bool firstTime = current_ + 1 > composedUpTo_;
        const uint64_t imagePixels = firstTime ? NextImagePixels() : 0;
        if (!composition_->Step(screenDC)) {
            // It composed at the load: what fails now is memory or objects.
            // The state is unknown; the next frame asked for starts afresh.
            composition_.reset();
            current_ = -1;
            return false;
        }
        ++current_;
        if (firstTime) {
            composedUpTo_ = current_;
            composedSinceKept_ += imagePixels;
            ++framesSinceKept_;
            KeepState(current_);
            if (composedUpTo_ == frameCount() - 1) composition_->SavesDone();
        }
    }
    return true;
}

HBITMAP GifFrameSource::ComposeFrame(int32_t frame) noexcept {
    if (frame < 0 || frame >= frameCount()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ScreenDC screen;
    HBITMAP shown = screen && BringTo(screen.get(), frame) ? composition_->Shown(screen.get()) : nullptr;
    if (!shown) SetLastError(BitmapFailure());
    return shown;
}

HBITMAP GifFrameSource::MakeFrameBitmap(int32_t frame) noexcept {
    if (frame < 0 || frame >= frameCount()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ScreenDC screen;
    HBITMAP bitmap = screen && BringTo(screen.get(), frame) ? composition_->Snapshot(screen.get()) : nullptr;
    if (!bitmap) SetLastError(BitmapFailure());
    return bitmap;
}

}  // namespace zova::gif
