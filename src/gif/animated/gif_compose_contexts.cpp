// Composing the images of a GIF stream into animation frames through device
// contexts.
//
// A canvas the size of the logical screen receives each image at its position,
// opaquely or through a monochrome mask; after each image a snapshot of the
// whole canvas becomes one frame. A backup holds the state before the latest
// image, for the disposal methods that restore it.
#include "gif/animated/composition_rules.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/gif_frame_copy.h"
#include "zova_colour_key_mask.h"
#include "zova_gdi_guards.h"

namespace zova::gif {
namespace {

bool FillCanvas(HDC dc, int width, int height, COLORREF colour) {
    BrushObject brush(CreateSolidBrush(colour));
    if (!brush) return false;
    const RECT all{0, 0, width, height};
    return FillRect(dc, &all, brush.get()) != 0;
}

bool DrawThroughMask(HDC screenDC, HDC canvasDC, HDC imageDC, const GifImageDecoder& image) noexcept {
    const int32_t imageLeft = image.left(), imageTop = image.top();
    const int32_t storedWidth = image.storedWidth(), storedHeight = image.storedHeight();
    const COLORREF maskColour = image.maskColour();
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

// The drawing surfaces of one composition: the canvas and the background it
// starts as, each with a memory context, and a context for the images.
struct ContextSurfaces {
    MemoryDC canvasDC;
    BitmapObject canvas;
    MemoryDC backupDC;
    BitmapObject background;
    MemoryDC imageDC;

    explicit ContextSurfaces(HDC screenDC, int32_t width, int32_t height)
        : canvasDC(screenDC),
          canvas(CreateCompatibleBitmap(screenDC, width, height)),
          backupDC(screenDC),
          background(CreateCompatibleBitmap(screenDC, width, height)),
          imageDC(screenDC) {}
    bool made() const { return canvasDC && canvas && backupDC && background && imageDC; }
};

// The canvas filled with the background colour (black without one), and the
// background made a copy of it; false when the surfaces cannot be prepared.
bool PrepareCanvas(ContextSurfaces& surfaces, const GifScreen& screen) {
    Selection canvasSelection(surfaces.canvasDC.get(), surfaces.canvas.get());
    Selection backgroundSelection(surfaces.backupDC.get(), surfaces.background.get());
    if (!canvasSelection || !backgroundSelection) return false;
    const COLORREF colour = screen.BackgroundColour();
    if (!FillCanvas(surfaces.canvasDC.get(), screen.width, screen.height,
                    colour == kNoBackgroundColour ? kUnsetCanvasColour : colour))
        return false;
    BitBlt(surfaces.backupDC.get(), 0, 0, screen.width, screen.height, surfaces.canvasDC.get(), 0, 0, SRCCOPY);
    return true;
}

// Draws the decoded image onto the canvas, after putting the backup back
// where its disposal asks for it; `backup` follows the canvas as it was
// before the latest image. False when the image could not be drawn: no
// frame may stand for it.
bool DrawImage(FrameComposer& composer, ContextSurfaces& surfaces, HBITMAP imageBitmap, HBITMAP& backup) {
    const GifScreen& screen = composer.screen;
    const GifImageDecoder& image = composer.image;
    Selection canvasSelection(surfaces.canvasDC.get(), surfaces.canvas.get());
    if (!canvasSelection) return false;
    if (RestoresBackup(composer.walk.control().disposal)) {
        // Back to the canvas before the previous image, which stays the backup.
        Selection backupSelection(surfaces.backupDC.get(), backup);
        if (!backupSelection) return false;
        BitBlt(surfaces.canvasDC.get(), 0, 0, screen.width, screen.height, surfaces.backupDC.get(), 0, 0, SRCCOPY);
    } else {
        // The canvas now: the latest frame, or the background before the first.
        backup = composer.frames.count() > 0 ? composer.frames.latest() : surfaces.background.get();
    }
    Selection imageSelection(surfaces.imageDC.get(), imageBitmap);
    if (!imageSelection) return false;
    if (composer.walk.control().transparent == 1)
        return DrawThroughMask(composer.screenDC, surfaces.canvasDC.get(), surfaces.imageDC.get(), image);
    BitBlt(surfaces.canvasDC.get(), image.left(), image.top(), image.storedWidth(), image.storedHeight(),
           surfaces.imageDC.get(), 0, 0, SRCCOPY);
    return true;
}

}  // namespace

void ComposeThroughContexts(FrameComposer& composer) noexcept {
    ContextSurfaces surfaces(composer.screenDC, composer.screen.width, composer.screen.height);
    if (!surfaces.made() || !PrepareCanvas(surfaces, composer.screen)) return;

    // The backup, the canvas as it was before the latest image, is never a
    // copy of its own: it is always the filled background or the snapshot of
    // an earlier frame (the canvas is not touched between a snapshot and the
    // next image), so it is kept as a reference to that bitmap. Frames are
    // not changed once made, and stay the decoder's while it composes.
    HBITMAP backup = surfaces.background.get();

    composer.walk.Rewind();
    composer.walk.control().disposal = 0;
    for (;;) {
        // Named limit, FrameBudget: once the snapshots would outgrow the
        // budget the animation ends, as it does where a file is cut short,
        // with the frames composed so far.
        if (composer.FrameLimitReached()) return;
        if (!composer.NextImage()) return;
        {
            // An image whose bitmap cannot be made ends the animation, as one
            // that fails to decode does.
            BitmapObject image(composer.image.MakeBitmap(composer.screenDC));
            if (!image || !DrawImage(composer, surfaces, image.get(), backup)) return;
        }

        BitmapObject snapshot(CopyScreenBitmap(surfaces.canvas.get()));
        if (!snapshot) return;
        if (composer.frames.AddFrame(snapshot.get(), FrameDelayMilliseconds(composer.walk.control().delay)) == 0)
            return;
        snapshot.release();
    }
}

}  // namespace zova::gif
