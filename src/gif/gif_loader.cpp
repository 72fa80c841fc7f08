// The GIF load strategy: three decoders in a fixed order, the first bitmap wins.
//   1. CAnimatedGif: the only one that yields frames and delays (screens up to
//      640 x 480 in the library composition);
//   2. the system picture loader;
//   3. the lenient single-image reader, through 24-bit rows made into a bitmap.
#include "gif/gif_loader.h"

#include <new>
#include <utility>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/gdi_headroom.h"
#include "gif/ole_picture_loader.h"
#include "gif/rgb_raster.h"
#include "picture/failure_code.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The decoder's "none" answers go into the picture as they are.
static_assert(CAnimatedGif::kNoTransparentColour == ZOVA_NO_TRANSPARENT_COLOUR);
static_assert(CAnimatedGif::kNoLoopCount == ZOVA_NO_LOOP_COUNT);

// A GIF file by its name, or its bytes in memory (path null).
struct GifSource {
    LPCWSTR path;
    std::span<const uint8_t> bytes;
};

// A copy of a decoder-owned bitmap in its own size and device format.
HBITMAP CopyFrameBitmap(HBITMAP frame) {
    if (!frame) return nullptr;
    return static_cast<HBITMAP>(CopyImage(frame, IMAGE_BITMAP, 0, 0, 0));
}

// Room for every frame of the animation, taken before any bitmap changes
// hands, so that moving the frames over cannot fail half way.
bool ReserveFrames(std::vector<DecodedFrame>& frames, int32_t frameCount) noexcept {
    try {
        frames.reserve(static_cast<size_t>(frameCount));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Why no route made a picture, from what each found: the most telling of
// their reasons. A route that could not read the file says more than one
// that found no picture in it; one that ran out of memory, or found the
// picture over its budget, says more than either (the file was readable and
// a picture); the GDI quota most of all, as it stops every route alike.
class RouteFailures {
public:
    void Note(DWORD reason) {
        if (Weight(reason) > Weight(reason_)) reason_ = reason;
    }
    DWORD reason() const { return reason_; }

private:
    static int Weight(DWORD reason) {
        switch (reason) {
        case ERROR_NO_SYSTEM_RESOURCES: return 3;
        case ERROR_NOT_ENOUGH_MEMORY: return 2;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED: return 1;
        default: return 0;
        }
    }

    DWORD reason_ = ERROR_INVALID_DATA;
};

// What the animated decoder composed, as a picture. Empty when it has no
// frame 0 or memory for the frame list is lacking; then the other decoders
// are tried.
//
// The decoder is destroyed right after, so the picture takes the decoder's own
// frame bitmaps over rather than copies of them: each frame is a device
// bitmap of the screen's format either way, and the main bitmap is still a
// copy of its own. Only a single image's frame becomes the main bitmap itself.
DecodedPicture TakeComposedPicture(CAnimatedGif& decoder) {
    const int32_t frameCount = decoder.GetFrameCount();
    DecodedPicture picture;
    // A single image is a still picture: no frames.
    const bool animation = frameCount >= 2;
    if (frameCount == 0) return FailedPicture(decoder.GetLoadFailure());
    if (animation && !ReserveFrames(picture.frames, frameCount)) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(ERROR_SUCCESS);
    picture.bitmap.reset(animation ? CopyFrameBitmap(decoder.GetFrameBitmap(0)) : decoder.ReleaseFrameBitmap(0));
    if (!picture.bitmap) return FailedPicture(GdiCreationFailure());
    if (animation) {
        for (int32_t i = 0; i < frameCount; ++i) {
            BitmapObject frame(decoder.ReleaseFrameBitmap(i));
            picture.frames.push_back(DecodedFrame{std::move(frame), decoder.GetFrameDelay(i)});
        }
    }
    picture.loopCount = decoder.GetLoopCount();
    picture.transparentColour = decoder.GetTransparentColour();
    const SIZE size = BitmapSize(picture.bitmap.get());
    picture.width = size.cx;
    picture.height = size.cy;
    return picture;
}

// The single-image reader's first image as a device bitmap, or null with
// the reason noted.
HBITMAP LoadFirstImageBitmap(const GifSource& source, SIZE& size, RouteFailures& failures) {
    int32_t width = 0;
    int32_t height = 0;
    DWORD failure = ERROR_INVALID_DATA;
    HeapBytes rows = source.path ? LoadGifPixels(source.path, &width, &height, &failure)
                                 : LoadGifPixelsFromBytes(source.bytes, &width, &height, &failure);
    if (!rows) {
        failures.Note(failure);
        return nullptr;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: the bottom row comes first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetLastError(ERROR_SUCCESS);
    ScreenDC screen;
    if (!screen) {
        failures.Note(GdiCreationFailure());
        return nullptr;
    }
    HBITMAP bitmap = CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, rows.get(), &info, DIB_RGB_COLORS);
    if (!bitmap) failures.Note(GdiCreationFailure());
    size = SIZE{width, height};
    return bitmap;
}

// The three routes in their order, from either source.
DecodedPicture LoadGif(const GifSource& source, DWORD flags) {
    // A picture that cannot keep even one frame within the process's GDI
    // objects is refused, by every route: the host keeps its reserve.
    if (GifFramesWithinHeadroom() == 0) return FailedPicture(ERROR_NO_SYSTEM_RESOURCES);
    const CAnimatedGif::Composition composition = (flags & ZOVA_LOAD_STANDARD_ANIMATION)
                                                      ? CAnimatedGif::Composition::kStandard
                                                      : CAnimatedGif::Composition::kLibrary;
    RouteFailures failures;
    CAnimatedGif decoder(CAnimatedGif::kMaxFrameBytes, CAnimatedGif::Route::kFast, composition);
    if (source.path ? decoder.LoadFile(source.path) : decoder.LoadBytes(source.bytes)) {
        DecodedPicture composed = TakeComposedPicture(decoder);
        if (composed) return composed;
        failures.Note(composed.failure);
    } else {
        failures.Note(decoder.GetLoadFailure());
    }
    // The decoder's frames are not needed by the fallbacks.
    decoder.Reset();

    int32_t width = 0;
    int32_t height = 0;
    BitmapObject bitmap(source.path ? LoadOlePictureFile(source.path, &width, &height)
                                    : LoadOlePictureBytes(source.bytes, &width, &height));
    SIZE size{width, height};
    // The system's loader says nothing of why it could not: the other two
    // routes have seen the same bytes.
    if (!bitmap) bitmap.reset(LoadFirstImageBitmap(source, size, failures));
    if (!bitmap) return FailedPicture(failures.reason());
    // The size the fallback delivered, not the bitmap's own.
    return StillPicture(std::move(bitmap), size);
}

}  // namespace

DecodedPicture LoadGifFile(LPCWSTR path, DWORD flags) {
    if (!path) return FailedPicture(ERROR_INVALID_PARAMETER);
    return LoadGif(GifSource{path, {}}, flags);
}

DecodedPicture LoadGifBytes(std::span<const uint8_t> bytes, DWORD flags) {
    if (bytes.empty()) return FailedPicture(ERROR_INVALID_PARAMETER);
    return LoadGif(GifSource{nullptr, bytes}, flags);
}

}  // namespace zova
