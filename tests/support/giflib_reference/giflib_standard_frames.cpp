// The GIF89a reference composer over giflib's DGifSlurp.
#include "giflib_standard_frames.h"

#include <vector>

#include "giflib_composition.h"

namespace zova::test {

ReferenceAnimation ComposeGiflibStandardReference(const std::string& path, const ReferenceFrameVisitor& visit) {
    ReferenceAnimation result;
    const giflib::GifHandle gif = giflib::ReadWholeGif(path, result);
    if (!gif) return result;
    const int width = gif->SWidth, height = gif->SHeight;
    // Widening before the multiplication matters: a 65535 x 65535 screen has more pixels than an
    // int can count.
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, kNoPixel);
    std::vector<uint32_t> before;
    const giflib::Palette globalColours = giflib::PaletteOf(gif->SColorMap);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // The image's own graphic control extension only; none gives the defaults.
        giflib::GraphicControl control;
        giflib::TakeGraphicControl(image, control);
        // Taken before DrawImage changes the canvas; a copy made later would already hold this
        // image.
        if (control.disposalMethod == 3) before = canvas;
        giflib::DrawImage(image, image.ImageDesc.ColorMap ? giflib::PaletteOf(image.ImageDesc.ColorMap) : globalColours,
                          control, width, height, canvas);
        // The frame refers to the live canvas, so a visitor that keeps pixels must copy them
        // before returning: the disposal below, or the next image, overwrites them.
        visit({i, width, height, canvas, giflib::BrowserDelayMilliseconds(control)});
        if (control.disposalMethod == 2) {
            // The loops index the canvas unchecked and rely on the clip staying on screen; ends
            // are exclusive. With width 10, x 3 in row 2 is element 23.
            const giflib::Clip clip = giflib::ClipToScreen(image.ImageDesc, width, height);
            for (int y = clip.firstY; y < clip.endY; ++y)
                for (int x = clip.firstX; x < clip.endX; ++x) canvas[static_cast<size_t>(y) * width + x] = kNoPixel;
        } else if (control.disposalMethod == 3) {
            canvas = before;
        }
    }
    return result;
}

}  // namespace zova::test
