// The reference composer over giflib's DGifSlurp, by the library's own rules.
#include "giflib_reference_frames.h"

#include "giflib_composition.h"

namespace zova::test {

bool GiflibReferenceAvailable() { return true; }

ReferenceAnimation ComposeGiflibReference(const std::string& path, const ReferenceFrameVisitor& visit) {
    ReferenceAnimation result;
    const giflib::GifHandle gif = giflib::ReadWholeGif(path, result);
    if (!gif) return result;
    const int width = gif->SWidth, height = gif->SHeight;
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, giflib::BackgroundColour(*gif));
    std::vector<uint32_t> backup = canvas;
    const giflib::Palette globalColours = giflib::PaletteOf(gif->SColorMap);
    // The values of the latest graphic control extension persist: an image
    // without an extension of its own is treated with the previous one's.
    giflib::GraphicControl control;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        giflib::TakeGraphicControl(image, control);
        // Methods 2 and 3 alike: back to the canvas before the previous
        // image. For the first image the backup is the background itself.
        if (control.disposalMethod == 2 || control.disposalMethod == 3)
            canvas = backup;
        else
            backup = canvas;
        giflib::DrawImage(image, image.ImageDesc.ColorMap ? giflib::PaletteOf(image.ImageDesc.ColorMap) : globalColours,
                          control, width, height, canvas);
        visit({i, width, height, canvas, giflib::DelayMilliseconds(control)});
    }
    return result;
}

}  // namespace zova::test
