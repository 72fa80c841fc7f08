// The GIF load strategy: three decoders in a fixed order, the first bitmap wins.
//   1. the animated decoder, the only one that yields frames and delays
//      (screens up to 640 x 480 in the library composition), its frames
//      composed on demand (gif_frame_source.h) as CAnimatedGif composes them
//      all at once;
//   2. the system picture loader;
//   3. the lenient single-image reader, through 24-bit rows made into a bitmap.
// All three read the same bytes: a file is read once, by the registry.
#include "gif/gif_loader.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/gif_frame_source.h"
#include "gif/ole_picture_loader.h"
#include "gif/rgb_raster.h"
#include "picture/failure_code.h"
#include "picture/gdi_headroom.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The decoder's "none" answers go into the picture as they are.
static_assert(CAnimatedGif::kNoTransparentColour == ZOVA_NO_TRANSPARENT_COLOUR);
static_assert(CAnimatedGif::kNoLoopCount == ZOVA_NO_LOOP_COUNT);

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

// The animated decoder's picture of the `size` bytes it is handed to keep:
// an animation of two frames or more, its frames composed on demand from
// what the decoder keeps, or a still picture of a single image. Empty when
// the decoder made no frame 0; then the other decoders are tried, and the
// decoder is left in `frames`, with the bytes. `outOfMemory` is set when
// memory ran out on the way: the load then fails rather than give another
// picture.
DecodedPicture LoadAnimation(std::unique_ptr<uint8_t[]> kept, size_t size, DWORD flags,
                             std::unique_ptr<gif::GifFrameSource>& frames, bool& outOfMemory,
                             RouteFailures& failures) {
    outOfMemory = false;
    if (!kept) {
        failures.Note(ERROR_NOT_ENOUGH_MEMORY);
        return {};
    }
    const auto kind = (flags & ZOVA_LOAD_STANDARD_ANIMATION) ? gif::GifFrameSource::Kind::kStandard
                                                             : gif::GifFrameSource::Kind::kLibrary;
    const bool alpha = (flags & ZOVA_LOAD_ALPHA) != 0;
    frames.reset(new (std::nothrow) gif::GifFrameSource(std::move(kept), size, kind, true, alpha));
    SetLastError(ERROR_SUCCESS);
    ScreenDC screen;
    if (!frames || !screen) {
        outOfMemory = !frames;
        failures.Note(frames ? GdiCreationFailure() : ERROR_NOT_ENOUGH_MEMORY);
        return {};
    }
    if (!frames->Load(screen.get())) {
        outOfMemory = true;
        return {};
    }
    const int32_t frameCount = frames->frameCount();
    if (frameCount == 0) {
        failures.Note(frames->failure());
        return {};
    }

    DecodedPicture picture;
    picture.bitmap.reset(frames->ReleaseFirstFrame());
    if (!picture.bitmap) return {};
    picture.loopCount = frames->loopCount();
    picture.transparentColour = frames->transparentColour();
    picture.hasAlpha = alpha;
    const SIZE pictureSize = BitmapSize(picture.bitmap.get());
    picture.width = pictureSize.cx;
    picture.height = pictureSize.cy;
    // A single image is a still picture: no frames.
    if (frameCount == 1) return picture;
    try {
        picture.frames.reserve(static_cast<size_t>(frameCount));
        for (const int32_t delay : frames->delays()) picture.frames.push_back(DecodedFrame{BitmapObject(), delay});
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return {};
    }
    picture.frameSource = std::move(frames);
    return picture;
}

// The single-image reader's first image as a device bitmap, or null with
// the reason noted.
HBITMAP LoadFirstImageBitmap(std::span<const uint8_t> bytes, SIZE& size, RouteFailures& failures) {
    int32_t width = 0;
    int32_t height = 0;
    DWORD failure = ERROR_INVALID_DATA;
    HeapBytes rows = LoadGifPixels(bytes, &width, &height, &failure);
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

}  // namespace

bool GifLoadBlockedByGdiQuota() { return GifFramesWithinHeadroom() == 0; }

DecodedPicture LoadGif(PictureBytes bytes, DWORD flags) {
    if (bytes.empty()) return FailedPicture(ERROR_INVALID_PARAMETER);
    // A picture that cannot keep even one frame within the process's GDI
    // objects is refused, by every route: the host keeps its reserve.
    if (GifLoadBlockedByGdiQuota()) return FailedPicture(ERROR_NO_SYSTEM_RESOURCES);
    const std::span<const uint8_t> view = bytes.span();
    // The bytes the animated decoder keeps: a read file's buffer itself, or
    // a copy of the caller's (not made of more than a file may hold).
    std::unique_ptr<uint8_t[]> kept = view.size() > gif::kMaxGifFileBytes ? nullptr : bytes.Keep();
    // Whether the decoder then holds the very bytes the fallbacks read.
    const bool keepsTheView = kept && kept.get() == view.data();
    std::unique_ptr<gif::GifFrameSource> animation;
    RouteFailures failures;
    {
        bool outOfMemory = false;
        DecodedPicture composed = LoadAnimation(std::move(kept), view.size(), flags, animation, outOfMemory, failures);
        if (composed) return composed;
        // Another route's picture would not be the file's whole picture.
        if (outOfMemory) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    }
    // A read file's bytes live in the decoder until the fallbacks are done
    // with them; a copy of the caller's is of no more use.
    if (!keepsTheView) animation.reset();

    int32_t width = 0;
    int32_t height = 0;
    BitmapObject bitmap(LoadOlePicture(view, &width, &height));
    SIZE size{width, height};
    // The system's loader says nothing of why it could not: the other two
    // routes have seen the same bytes.
    if (!bitmap) bitmap.reset(LoadFirstImageBitmap(view, size, failures));
    if (!bitmap) return FailedPicture(failures.reason());
    // The size the fallback delivered, not the bitmap's own.
    return StillPicture(std::move(bitmap), size);
}

}  // namespace zova
