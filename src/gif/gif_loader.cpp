// The GIF load strategy: three decoders in a fixed order, the first bitmap wins.
//   1. the animated decoder, the only one that yields frames and delays
//      (screens up to 640 x 480 in the library composition), its frames
//      composed on demand (gif_frame_source.h) as CAnimatedGif composes them
//      all at once;
//   2. the system picture loader;
//   3. the lenient single-image reader, through 24-bit rows made into a bitmap.
#include "gif/gif_loader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/gif_frame_source.h"
#include "gif/ole_picture_loader.h"
#include "gif/rgb_raster.h"
#include "picture/failure_code.h"
#include "picture/file_bytes.h"
#include "picture/gdi_headroom.h"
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

// The file's bytes, for the frames that are composed from them: read whole
// from the file, or copied from the caller's block, which is not kept. False
// with the reason noted.
bool TakeBytes(const GifSource& source, std::unique_ptr<uint8_t[]>& bytes, size_t& size,
               RouteFailures& failures) noexcept {
    if (source.path) {
        FileBytes file = ReadWholeFile(source.path, gif::kMaxGifFileBytes);
        // No such file or folder, no right to read it: the system says which.
        if (file.failure != ERROR_SUCCESS) {
            failures.Note(file.failure);
            return false;
        }
        bytes = std::move(file.bytes);
        size = file.size;
        return true;
    }
    bytes.reset(source.bytes.size() > gif::kMaxGifFileBytes ? nullptr
                                                            : new (std::nothrow) uint8_t[source.bytes.size()]);
    if (!bytes) {
        failures.Note(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    std::copy(source.bytes.begin(), source.bytes.end(), bytes.get());
    size = source.bytes.size();
    return true;
}

// The animated decoder's picture: an animation of two frames or more, its
// frames composed on demand from what the decoder keeps, or a still picture
// of a single image. Empty when the decoder made no frame 0; then the other
// decoders are tried. `outOfMemory` is set when memory ran out on the way:
// the load then fails rather than give another picture.
DecodedPicture LoadAnimation(const GifSource& source, DWORD flags, bool& outOfMemory, RouteFailures& failures) {
    outOfMemory = false;
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    if (!TakeBytes(source, bytes, size, failures)) return {};
    const auto kind = (flags & ZOVA_LOAD_STANDARD_ANIMATION) ? gif::GifFrameSource::Kind::kStandard
                                                             : gif::GifFrameSource::Kind::kLibrary;
    const bool alpha = (flags & ZOVA_LOAD_ALPHA) != 0;
    std::unique_ptr<gif::GifFrameSource> frames(new (std::nothrow)
                                                    gif::GifFrameSource(std::move(bytes), size, kind, true, alpha));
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
    RouteFailures failures;
    {
        bool outOfMemory = false;
        DecodedPicture composed = LoadAnimation(source, flags, outOfMemory, failures);
        if (composed) return composed;
        // Another route's picture would not be the file's whole picture.
        if (outOfMemory) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    }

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
