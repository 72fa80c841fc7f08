/*
 * Loads a GIF through giflib and supplies the steps for composing its frames: an image's control
 * fields, its palette and a clipped drawing onto a canvas of 0x00RRGGBB pixels. The handle from
 * ReadWholeGif owns the decoded images, so they can be used only while it lives.
 */
#include "giflib_composition.h"

#include <algorithm>

namespace zova::test::giflib {
namespace {

uint32_t EntryColour(const GifColorType& c) {
    return (static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
}

}  // namespace

// The error code is dropped, as a deleter has no way to report it.
void GifCloser::operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
}

GifHandle ReadWholeGif(const std::string& path, ReferenceAnimation& result) {
    result.status = ReferenceStatus::unreadable;
    int error = 0;
    GifHandle gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) {
        result.problem = GifErrorString(error) ? GifErrorString(error) : "cannot open";
        return nullptr;
    }
    // One image that fails to decode makes the whole file unreadable; the handle closes it on
    // return.
    if (DGifSlurp(gif.get()) != GIF_OK) {
        const char* reason = GifErrorString(gif->Error);
        result.problem = reason ? reason : "DGifSlurp failed";
        return nullptr;
    }
    result.status = ReferenceStatus::composed;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.frameCount = gif->ImageCount;
    return gif;
}

Palette PaletteOf(const ColorMapObject* table) {
    Palette colours{};
    if (table)
        for (int i = 0; i < std::min(table->ColorCount, 256); ++i) colours[i] = EntryColour(table->Colors[i]);
    return colours;
}

uint32_t BackgroundColour(const GifFileType& gif) {
    const ColorMapObject* global = gif.SColorMap;
    return global && gif.SBackGroundColor < global->ColorCount ? EntryColour(global->Colors[gif.SBackGroundColor]) : 0;
}

void TakeGraphicControl(const SavedImage& image, GraphicControl& control) {
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        // Shorter blocks are passed over, so the four reads below stay inside the block.
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || block.ByteCount < 4) continue;
        const uint8_t packed = block.Bytes[0];
        control.disposalMethod = (packed >> 2) & 7;
        control.transparent = (packed & 1) != 0;
        // Low byte first: 0x2C, 0x01 is 300 hundredths, or 3000 ms.
        control.delayField = block.Bytes[1] | (block.Bytes[2] << 8);
        control.transparentIndex = block.Bytes[3];
    }
}

int DelayMilliseconds(const GraphicControl& control) { return control.delayField ? control.delayField * 10 : 50; }

// A field of 1 gives 100 ms here but 10 in DelayMilliseconds; 2 gives 20 in both.
int BrowserDelayMilliseconds(const GraphicControl& control) {
    return control.delayField > 1 ? control.delayField * 10 : 100;
}

// The ends are exclusive. An image wholly off the screen gets a first column or row at or past its
// end, so the drawing loops do nothing.
Clip ClipToScreen(const GifImageDesc& d, int width, int height) {
    return Clip{std::max(0, d.Left), std::min(width, d.Left + d.Width), std::max(0, d.Top),
                std::min(height, d.Top + d.Height)};
}

void DrawImage(const SavedImage& image, const Palette& colours, const GraphicControl& control, int width, int height,
               std::vector<uint32_t>& canvas) {
    const GifImageDesc& d = image.ImageDesc;
    const Clip clip = ClipToScreen(d, width, height);
    for (int y = clip.firstY; y < clip.endY; ++y) {
        // DGifSlurp stores the rows of interlaced images in screen order too.
        const GifByteType* row = image.RasterBits + static_cast<size_t>(y - d.Top) * d.Width;
        uint32_t* target = canvas.data() + static_cast<size_t>(y) * width;
        for (int x = clip.firstX; x < clip.endX; ++x) {
            const GifByteType index = row[x - d.Left];
            // Skipped pixels keep what the canvas held before.
            if (control.transparent && index == control.transparentIndex) continue;
            target[x] = colours[index];
        }
    }
}

}  // namespace zova::test::giflib
