#include "png/png_loader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "picture/canvas_bitmaps.h"
#include "picture/failure_code.h"
#include "picture/file_bytes.h"
#include "png/apng_animation.h"
#include "png/apng_composition.h"
#include "png/apng_frame_source.h"
#include "png/png_chunks.h"
#include "png/png_limits.h"
#include "png/png_still_decoder.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// A decoded still as a bitmap of the picture's kind: premultiplied into an
// alpha bitmap when it has alpha, else a screen-compatible bitmap.
DecodedPicture StillOf(const png::StillImage& image) {
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(static_cast<size_t>(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    }
    const uint8_t* from = image.pixels.get();
    const auto width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    SetLastError(ERROR_SUCCESS);
    BitmapObject bitmap;
    if (image.hasAlpha) {
        auto* premultiplied = reinterpret_cast<uint8_t*>(pixels.data());
        for (size_t i = 0; i < pixels.size(); ++i) png::Premultiply(from + i * 4, premultiplied + i * 4);
        bitmap.reset(NewAlphaBitmap(pixels.data(), width, height));
    } else {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t{from[i * 4 + 2]} << 16 | uint32_t{from[i * 4 + 1]} << 8 | from[i * 4];
        ScreenDC screen;
        if (screen) bitmap.reset(NewScreenBitmap(screen.get(), pixels.data(), width, height));
    }
    if (!bitmap) return FailedPicture(GdiCreationFailure());
    DecodedPicture picture = StillPicture(std::move(bitmap), SIZE{width, height});
    picture.hasAlpha = image.hasAlpha;
    return picture;
}

DecodedPicture DecodedStill(std::span<const uint8_t> bytes) {
    png::StillImage image;
    const DWORD decoded = png::DecodeStill(bytes, image);
    if (decoded != ERROR_SUCCESS) return FailedPicture(decoded);
    return StillOf(image);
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

// The picture of a PNG file's bytes, which `owned` holds when the frames may
// keep them (null: `bytes` are the caller's, copied if an animation needs them).
DecodedPicture LoadPng(std::span<const uint8_t> bytes, std::unique_ptr<uint8_t[]> owned) {
    if (!png::IsPngSignature(bytes)) return FailedPicture(ERROR_INVALID_DATA);
    if (!png::ReadApngAnimation(bytes).animated()) return DecodedStill(bytes);
    if (!owned) {
        // The animation's views must be of bytes the frames keep.
        owned.reset(new (std::nothrow) uint8_t[bytes.size()]);
        if (!owned) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
        std::copy(bytes.begin(), bytes.end(), owned.get());
    }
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

DecodedPicture LoadPngFile(LPCWSTR path) {
    if (!path) return FailedPicture(ERROR_INVALID_PARAMETER);
    FileBytes file = ReadWholeFile(path, png::kMaxPngFileBytes);
    if (file.failure != ERROR_SUCCESS) return FailedPicture(file.failure);
    const std::span<const uint8_t> bytes = file.span();
    return LoadPng(bytes, std::move(file.bytes));
}

DecodedPicture LoadPngBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return FailedPicture(ERROR_INVALID_PARAMETER);
    if (bytes.size() > png::kMaxPngFileBytes) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    return LoadPng(bytes, nullptr);
}

}  // namespace zova
