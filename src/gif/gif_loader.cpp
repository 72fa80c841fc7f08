// The GIF load strategy: three decoders in a fixed order, the first bitmap wins.
//   1. CAnimatedGif: the only one that yields frames and delays (screens up to 640 x 480);
//   2. the system picture loader;
//   3. the lenient single-image reader, through 24-bit rows made into a bitmap.
#include "gif/gif_loader.h"

#include "gif/animated_gif.h"
#include "gif/gdi_headroom.h"
#include "gif/ole_picture_loader.h"
#include "gif/rgb_raster.h"
#include "registry/picture_table.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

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

// Registers what the animated decoder composed. 0 when it has no frame 0 or
// the record cannot be made; then the other decoders are tried.
//
// The decoder is destroyed right after, so the record takes the decoder's own
// frame bitmaps over rather than copies of them: each frame is a device
// bitmap of the screen's format either way, and the main bitmap is still a
// copy of its own. Only a single image's frame becomes the main bitmap itself.
HZOVA RegisterComposedPicture(CAnimatedGif& decoder, LPCWSTR path) {
    const int32_t frameCount = decoder.GetFrameCount();
    BitmapObject mainBitmap(frameCount >= 2 ? CopyFrameBitmap(decoder.GetFrameBitmap(0))
                                            : decoder.ReleaseFrameBitmap(0));
    if (!mainBitmap) return 0;

    PictureRecord* record = NewPictureRecord();
    if (!record) return 0;
    record->bitmap = mainBitmap.release();

    // A single image is a still picture: no frame arrays.
    if (frameCount >= 2) {
        if (!AllocateFrameArrays(record, frameCount)) {
            DestroyPictureRecord(record);
            return 0;
        }
        for (int32_t i = 0; i < frameCount; ++i) {
            record->frameBitmaps[i] = decoder.ReleaseFrameBitmap(i);
            record->frameDelays[i] = decoder.GetFrameDelay(i);
        }
    }
    if (path) {
        record->fileName = CopyWideString(path);
        if (!record->fileName) {
            DestroyPictureRecord(record);
            return 0;
        }
    }
    record->loopCount = decoder.GetLoopCount();
    record->transparentColour = decoder.GetTransparentColour();
    BITMAP description{};
    if (GetObjectW(record->bitmap, sizeof(description), &description) == sizeof(description)) {
        record->width = description.bmWidth;
        record->height = description.bmHeight;
    }
    return RegisterPicture(record);
}

// The single-image reader's first image as a device bitmap, or null.
HBITMAP LoadFirstImageBitmap(const GifSource& source, SIZE& size) {
    int32_t width = 0;
    int32_t height = 0;
    HeapBytes rows = source.path ? LoadGifPixels(source.path, &width, &height)
                                 : LoadGifPixelsFromBytes(source.bytes, &width, &height);
    if (!rows) return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: the bottom row comes first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ScreenDC screen;
    if (!screen) return nullptr;
    HBITMAP bitmap = CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, rows.get(), &info, DIB_RGB_COLORS);
    size = SIZE{width, height};
    return bitmap;
}

// The three routes in their order, from either source.
HZOVA LoadGif(const GifSource& source, DWORD flags) {
    // A picture that cannot keep even one frame within the process's GDI
    // objects is refused, by every route: the host keeps its reserve.
    if (GifFramesWithinHeadroom() == 0) return 0;
    const CAnimatedGif::Composition composition = (flags & ZOVA_LOAD_STANDARD_ANIMATION)
                                                      ? CAnimatedGif::Composition::kStandard
                                                      : CAnimatedGif::Composition::kLibrary;
    CAnimatedGif decoder(CAnimatedGif::kMaxFrameBytes, CAnimatedGif::Route::kFast, composition);
    if (source.path ? decoder.LoadFile(source.path) : decoder.LoadBytes(source.bytes)) {
        const HZOVA handle = RegisterComposedPicture(decoder, source.path);
        if (handle != 0) return handle;
    }
    // The decoder's frames are not needed by the fallbacks.
    decoder.Reset();

    int32_t width = 0;
    int32_t height = 0;
    HBITMAP bitmap = source.path ? LoadOlePictureFile(source.path, &width, &height)
                                 : LoadOlePictureBytes(source.bytes, &width, &height);
    SIZE size{width, height};
    if (!bitmap) bitmap = LoadFirstImageBitmap(source, size);
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, source.path, &size);
}

}  // namespace

HZOVA LoadGifFile(LPCWSTR path, DWORD flags) {
    if (!path) return 0;
    return LoadGif(GifSource{path, {}}, flags);
}

HZOVA LoadGifBytes(std::span<const uint8_t> bytes, DWORD flags) {
    if (bytes.empty()) return 0;
    return LoadGif(GifSource{nullptr, bytes}, flags);
}

}  // namespace zova
