// Composing the images of a GIF stream into animation frames.
//
// A canvas the size of the logical screen receives each image at its position,
// opaquely or through a monochrome mask; after each image a snapshot of the
// whole canvas becomes one frame. A backup holds the state before the latest
// image, for the disposal methods that restore it.
#include <algorithm>

#include "gif/animated_gif.h"
#include "gif/composition_rules.h"
#include "gif/gdi_headroom.h"
#include "zova_colour_key_mask.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {


bool FillCanvas(HDC dc, int width, int height, COLORREF colour) {
    BrushObject brush(CreateSolidBrush(colour));
    if (!brush) return false;
    const RECT all{0, 0, width, height};
    return FillRect(dc, &all, brush.get()) != 0;
}

}  // namespace

COLORREF CAnimatedGif::GetBackgroundColour() const noexcept {
    if (!globalColourTable || backgroundIndex >= globalColourCount) return kNoBackground;
    const uint8_t* entry = globalColourTable.get() + 3 * backgroundIndex;
    return RGB(entry[0], entry[1], entry[2]);
}

HBITMAP CAnimatedGif::CopyBitmap(HBITMAP source) noexcept {
    if (!source) return nullptr;
    ScreenDC screen;
    if (!screen) return nullptr;
    MemoryDC sourceDC(screen.get());
    MemoryDC copyDC(screen.get());
    if (!sourceDC || !copyDC) return nullptr;
    BITMAP description{};
    if (GetObjectW(source, sizeof(description), &description) != sizeof(description)) return nullptr;
    BitmapObject copy(CreateCompatibleBitmap(screen.get(), description.bmWidth, description.bmHeight));
    if (!copy) return nullptr;
    {
        Selection sourceSelection(sourceDC.get(), source);
        Selection copySelection(copyDC.get(), copy.get());
        if (!sourceSelection || !copySelection) return nullptr;
        if (!BitBlt(copyDC.get(), 0, 0, description.bmWidth, description.bmHeight, sourceDC.get(), 0, 0, SRCCOPY))
            return nullptr;
    }
    return copy.release();
}

bool CAnimatedGif::DrawThroughMask(HDC canvasDC, HDC imageDC) noexcept {
    MemoryDC maskDC(screenDC);
    BitmapObject mask(CreateBitmap(storedWidth, storedHeight, 1, 1, nullptr));
    if (!maskDC || !mask) return false;
    Selection maskSelection(maskDC.get(), mask.get());
    if (!maskSelection) return false;
    // The image is a bitmap of its own, at (0, 0) of imageDC, and changed freely.
    DrawThroughColourKeyMask(canvasDC, imageLeft, imageTop, storedWidth, storedHeight, imageDC, 0, 0, maskDC.get(),
                             maskColour);
    return true;
}

void CAnimatedGif::ComposeFrames() noexcept {
    // Counted before the composition makes anything, so that every route
    // keeps the same frames.
    gdiFrames = GifFramesWithinHeadroom();
    ScreenDC screen;
    if (!screen) return;
    screenDC = screen.get();
    struct ClearScreenDC {
        HDC& dc;
        ~ClearScreenDC() { dc = nullptr; }
    } clearScreenDC{screenDC};
    if (composition == Composition::kStandard) {
        ComposeStandard();
        return;
    }
    if (route == Route::kFast && ComposeInMemory()) return;
    ComposeThroughContexts();
}

void CAnimatedGif::ComposeThroughContexts() noexcept {
    MemoryDC canvasDC(screenDC);
    BitmapObject canvas(CreateCompatibleBitmap(screenDC, screenWidth, screenHeight));
    MemoryDC backupDC(screenDC);
    BitmapObject background(CreateCompatibleBitmap(screenDC, screenWidth, screenHeight));
    if (!canvasDC || !canvas || !backupDC || !background) return;
    {
        Selection canvasSelection(canvasDC.get(), canvas.get());
        Selection backgroundSelection(backupDC.get(), background.get());
        if (!canvasSelection || !backgroundSelection) return;
        const COLORREF colour = GetBackgroundColour();
        if (!FillCanvas(canvasDC.get(), screenWidth, screenHeight,
                        colour == kNoBackground ? gif::kUnsetCanvasColour : colour))
            return;
        BitBlt(backupDC.get(), 0, 0, screenWidth, screenHeight, canvasDC.get(), 0, 0, SRCCOPY);
    }
    MemoryDC imageDC(screenDC);
    if (!imageDC) return;

    // The backup, the canvas as it was before the latest image, is never a
    // copy of its own: it is always the filled background or the snapshot of
    // an earlier frame (the canvas is not touched between a snapshot and the
    // next image), so it is kept as a reference to that bitmap. Frames are
    // not changed once made, and stay the decoder's while it composes.
    HBITMAP backup = background.get();

    cursor.Rewind();
    position = 0;
    disposal = 0;
    const uint64_t frameLimit = gif::FramesAllowed(frameBudget, screenWidth, screenHeight, gdiFrames);
    for (;;) {
        // Named limit, FrameBudget: once the snapshots would outgrow the
        // budget the animation ends, as it does where a file is cut short,
        // with the frames composed so far.
        if (static_cast<uint64_t>(framesUsed) >= frameLimit) return;
        if (!NextImage()) return;
        // An image whose bitmap cannot be made ends the animation, as one
        // that fails to decode does.
        BitmapObject image(MakeImageBitmap());
        if (!image) return;
        bool drawn = false;
        {
            Selection canvasSelection(canvasDC.get(), canvas.get());
            if (!canvasSelection) return;
            if (gif::RestoresBackup(disposal)) {
                // Back to the canvas before the previous image, which stays the backup.
                Selection backupSelection(backupDC.get(), backup);
                if (!backupSelection) return;
                BitBlt(canvasDC.get(), 0, 0, screenWidth, screenHeight, backupDC.get(), 0, 0, SRCCOPY);
            } else {
                // The canvas now: the latest frame, or the background before the first.
                backup = framesUsed > 0 ? frames[framesUsed - 1].frameBitmap : background.get();
            }
            Selection imageSelection(imageDC.get(), image.get());
            if (!imageSelection) return;
            if (transparent == 1) {
                drawn = DrawThroughMask(canvasDC.get(), imageDC.get());
            } else {
                BitBlt(canvasDC.get(), imageLeft, imageTop, storedWidth, storedHeight, imageDC.get(), 0, 0, SRCCOPY);
                drawn = true;
            }
        }
        image.reset();
        // An image that could not be drawn ends the animation: no frame may
        // stand for it.
        if (!drawn) return;

        const int32_t frameDelay = gif::FrameDelayMilliseconds(delay);
        BitmapObject snapshot(CopyBitmap(canvas.get()));
        if (!snapshot) return;
        if (AddFrame(snapshot.get(), frameDelay) == 0) return;
        snapshot.release();
    }
}

}  // namespace zova
