#include "png/png_loader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "picture/dib_info.h"
#include "picture/failure_code.h"
#include "png/apng_animation.h"
#include "png/apng_frame_source.h"
#include "png/png_chunks.h"
#include "png/png_limits.h"
#include "png/png_still_decoder.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The rows of a still decoded into the bitmap that keeps them, so that no
// whole image stands between the decoder and the bitmap: an image with alpha
// straight into an alpha bitmap's bits (the decoder premultiplies each row as
// it comes out); an opaque one through a strip of rows (0x00RRGGBB) passed to
// a screen-compatible bitmap each time it fills.
// Only an opaque interlaced image, whose rows are written in several passes,
// goes through a whole image of its own. An image found incomplete after an
// opaque start has lost the rows already passed on, and is decoded again
// into an alpha bitmap (`alphaBitmap`), the kind its transparent rest needs.
class StillBitmapRows final : public png::StillRowTarget {
public:
    StillBitmapRows(uint32_t width, uint32_t height, bool alphaBitmap)
        : width_(static_cast<int32_t>(width)), height_(static_cast<int32_t>(height)), alphaBitmap_(alphaBitmap) {}

    DWORD Begin(bool hasAlpha, bool interlaced) override {
        alphaBitmap_ = alphaBitmap_ || hasAlpha;
        SetLastError(ERROR_SUCCESS);
        if (alphaBitmap_) {
            bitmap_.reset(NewAlphaBitmapInPlace(width_, height_, section_));
            return bitmap_ ? ERROR_SUCCESS : GdiCreationFailure();
        }
        if (!screen_) return GdiCreationFailure();
        const size_t rowPixels = static_cast<size_t>(width_);
        stripRows_ = interlaced ? height_
                                : static_cast<int32_t>(std::clamp<size_t>(kStripPixels / rowPixels, 1,
                                                                          static_cast<size_t>(height_)));
        strip_.reset(new (std::nothrow) uint32_t[rowPixels * static_cast<size_t>(stripRows_)]);
        if (!strip_) return ERROR_NOT_ENOUGH_MEMORY;
        bitmap_.reset(CreateCompatibleBitmap(screen_.get(), width_, height_));
        return bitmap_ ? ERROR_SUCCESS : GdiCreationFailure();
    }

    uint8_t* Row(uint32_t y) override {
        if (alphaBitmap_) return section_.Row(static_cast<int32_t>(y));
        // The strip holds rows [stripTop_, stripTop_ + its height) bottom row
        // first, as the bottom-up DIB it is passed on as.
        if (static_cast<int32_t>(y) >= stripTop_ + stripRows_) stripTop_ += stripRows_;
        const size_t slot = static_cast<size_t>(StripHeight() - 1 - (static_cast<int32_t>(y) - stripTop_));
        return reinterpret_cast<uint8_t*>(strip_.get() + slot * static_cast<size_t>(width_));
    }

    void RowsFinished(uint32_t, uint32_t end) override {
        // Whole strips are passed on (the last may be shorter), and the rows
        // cleared after damage with them.
        if (alphaBitmap_) return;
        if (static_cast<int32_t>(end) == stripTop_ + StripHeight() || static_cast<int32_t>(end) == height_)
            StoreStrip();
    }

    bool alphaBitmap() const { return alphaBitmap_; }
    // The bitmap, once every row is finished; null with the reason when it
    // could not be filled.
    HBITMAP TakeBitmap(DWORD& failure) {
        failure = stored_ ? ERROR_SUCCESS : storeFailure_;
        return stored_ || alphaBitmap_ ? bitmap_.release() : nullptr;
    }

private:
    // Pixels in the strip: a few hundred kilobytes, which stay in the cache
    // between the decoder writing them and SetDIBits reading them.
    static constexpr size_t kStripPixels = 32 * 1024;

    int32_t StripHeight() const { return std::min(stripRows_, height_ - stripTop_); }

    void StoreStrip() {
        const int32_t rows = StripHeight();
        const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(rows);
        uint32_t* strip = strip_.get();
        // A screen bitmap's pixels are 0x00RRGGBB, as the library makes every one.
        for (size_t i = 0; i < pixels; ++i) strip[i] &= 0x00FFFFFFu;
        // Bottom-up: scan line 0 is the bottom row.
        const BITMAPINFO info = ThirtyTwoBitDibInfo(width_, height_);
        const UINT firstScan = static_cast<UINT>(height_ - stripTop_ - rows);
        SetLastError(ERROR_SUCCESS);
        if (SetDIBits(screen_.get(), bitmap_.get(), firstScan, static_cast<UINT>(rows), strip, &info,
                      DIB_RGB_COLORS) != rows) {
            storeFailure_ = GdiCreationFailure();
            return;
        }
        storedRows_ += rows;
        stored_ = storedRows_ == height_;
    }

    const int32_t width_;
    const int32_t height_;
    bool alphaBitmap_;
    BitmapObject bitmap_;
    AlphaBitmapRows section_;
    ScreenDC screen_;
    std::unique_ptr<uint32_t[]> strip_;
    int32_t stripRows_ = 0;
    int32_t stripTop_ = 0;
    int32_t storedRows_ = 0;
    bool stored_ = false;
    DWORD storeFailure_ = ERROR_NOT_ENOUGH_MEMORY;
};

DecodedPicture DecodedStill(std::span<const uint8_t> bytes) {
    png::StillLayout layout;
    const DWORD read = png::ReadStillLayout(bytes, layout);
    if (read != ERROR_SUCCESS) return FailedPicture(read);
    for (const bool alphaBitmap : {false, true}) {
        StillBitmapRows rows(layout.width(), layout.height(), alphaBitmap);
        png::StillOutcome outcome;
        const DWORD decoded = png::DecodeStillRows(layout, png::StillForm::kPremultiplied, rows, outcome);
        if (decoded != ERROR_SUCCESS) return FailedPicture(decoded);
        if (outcome.hasAlpha && !rows.alphaBitmap()) continue;
        DWORD failure = ERROR_SUCCESS;
        BitmapObject bitmap(rows.TakeBitmap(failure));
        if (!bitmap) return FailedPicture(failure);
        DecodedPicture picture = StillPicture(std::move(bitmap), SIZE{static_cast<LONG>(layout.width()), static_cast<LONG>(layout.height())});
        picture.hasAlpha = outcome.hasAlpha;
        return picture;
    }
    return FailedPicture(ERROR_INVALID_DATA);
}

// An animation of two frames or more composed on demand from `frames`,
// which it takes when it succeeds; a single frame is a still picture of it.
// Empty with the reason when frame 0 cannot be made (`frames` then stays).
DecodedPicture Animation(std::unique_ptr<png::ApngFrameSource>& frames, uint32_t playCount) {
    SetLastError(ERROR_SUCCESS);
    ScreenDC screen;
    if (!screen) return FailedPicture(GdiCreationFailure());
    const DWORD loaded = frames->Load(screen.get());
    if (loaded != ERROR_SUCCESS) return FailedPicture(loaded);
    DecodedPicture picture;
    picture.bitmap.reset(frames->ReleaseFirstFrame());
    const SIZE size = BitmapSize(picture.bitmap.get());
    picture.width = size.cx;
    picture.height = size.cy;
    picture.hasAlpha = frames->hasAlpha();
    if (frames->frameCount() == 1) return picture;
    picture.loopCount = playCount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(playCount);
    try {
        picture.frames.reserve(static_cast<size_t>(frames->frameCount()));
        for (const int32_t delay : frames->delays()) picture.frames.push_back(DecodedFrame{BitmapObject(), delay});
    } catch (const std::bad_alloc&) {
        return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    }
    picture.frameSource = std::move(frames);
    return picture;
}

// The picture of a PNG file's bytes; an animation keeps them (a read file's
// buffer itself, a copy of the caller's bytes).
DecodedPicture DecodePng(PictureBytes& file) {
    const std::span<const uint8_t> bytes = file.span();
    if (!png::IsPngSignature(bytes)) return FailedPicture(ERROR_INVALID_DATA);
    if (!png::ReadApngAnimation(bytes).animated()) return DecodedStill(bytes);
    // The animation's views must be of bytes the frames keep.
    std::unique_ptr<uint8_t[]> owned = file.Keep();
    if (!owned) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    // Views of the kept bytes, which live as long as the frame source.
    const std::span<const uint8_t> kept(owned.get(), bytes.size());
    png::ApngAnimation animation = png::ReadApngAnimation(kept);
    const uint32_t playCount = animation.playCount;
    std::unique_ptr<png::ApngFrameSource> frames(new (std::nothrow)
                                                     png::ApngFrameSource(std::move(owned), std::move(animation)));
    if (!frames) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    DecodedPicture picture = Animation(frames, playCount);
    // Named decision, DefaultImageForBrokenFrames: where the first frame
    // itself cannot be decoded, the default image stands for the file, as
    // a decoder without APNG support shows it.
    if (!picture && picture.failure == ERROR_INVALID_DATA && frames) return DecodedStill(kept);
    return picture;
}

}  // namespace

DecodedPicture LoadPng(PictureBytes bytes) {
    if (bytes.empty()) return FailedPicture(ERROR_INVALID_PARAMETER);
    if (bytes.size() > png::kMaxPngFileBytes) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    return DecodePng(bytes);
}

}  // namespace zova
