// The reference composer over giflib's DGifSlurp.
#include "giflib_reference_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace zova::test {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

uint32_t EntryColour(const GifColorType& c) {
    return (static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
}

// The values of the latest graphic control extension. They persist: an
// image without an extension of its own is treated with the previous one's.
struct GraphicControl {
    int disposalMethod = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int delayField = 0;
};

// Takes the fields from the image's own graphic control extension, the last
// one when it has several. Only the first four bytes of the block count, as
// in the library, whatever the block size byte says.
void TakeGraphicControl(const SavedImage& image, GraphicControl& control) {
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || block.ByteCount < 4) continue;
        const uint8_t packed = block.Bytes[0];
        control.disposalMethod = (packed >> 2) & 7;
        control.transparent = (packed & 1) != 0;
        control.delayField = block.Bytes[1] | (block.Bytes[2] << 8);
        control.transparentIndex = block.Bytes[3];
    }
}

// Colour of each of the 256 indices: the table's entries, black beyond it.
std::array<uint32_t, 256> Palette(const ColorMapObject* table) {
    std::array<uint32_t, 256> colours{};
    if (table)
        for (int i = 0; i < std::min(table->ColorCount, 256); ++i) colours[i] = EntryColour(table->Colors[i]);
    return colours;
}

// Draws one image onto the canvas, clipped to the screen.
void DrawImage(const SavedImage& image, const std::array<uint32_t, 256>& colours, const GraphicControl& control,
               int width, int height, std::vector<uint32_t>& canvas) {
    const GifImageDesc& d = image.ImageDesc;
    const int firstX = std::max(0, d.Left), endX = std::min(width, d.Left + d.Width);
    const int firstY = std::max(0, d.Top), endY = std::min(height, d.Top + d.Height);
    for (int y = firstY; y < endY; ++y) {
        // DGifSlurp stores the rows of interlaced images in screen order too.
        const GifByteType* row = image.RasterBits + static_cast<size_t>(y - d.Top) * d.Width;
        uint32_t* target = canvas.data() + static_cast<size_t>(y) * width;
        for (int x = firstX; x < endX; ++x) {
            const GifByteType index = row[x - d.Left];
            if (control.transparent && index == control.transparentIndex) continue;
            target[x] = colours[index];
        }
    }
}

}  // namespace

bool GiflibReferenceAvailable() { return true; }

ReferenceAnimation ComposeGiflibReference(const std::string& path, const ReferenceFrameVisitor& visit) {
    ReferenceAnimation result;
    result.status = ReferenceStatus::unreadable;
    int error = 0;
    GifHandle gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) {
        result.problem = GifErrorString(error) ? GifErrorString(error) : "cannot open";
        return result;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        const char* reason = GifErrorString(gif->Error);
        result.problem = reason ? reason : "DGifSlurp failed";
        return result;
    }
    result.status = ReferenceStatus::composed;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.frameCount = gif->ImageCount;
    const int width = gif->SWidth, height = gif->SHeight;

    const ColorMapObject* global = gif->SColorMap;
    const uint32_t background = global && gif->SBackGroundColor < global->ColorCount
                                    ? EntryColour(global->Colors[gif->SBackGroundColor])
                                    : 0;
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, background);
    std::vector<uint32_t> backup = canvas;
    const std::array<uint32_t, 256> globalColours = Palette(global);
    GraphicControl control;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        TakeGraphicControl(image, control);
        // Methods 2 and 3 alike: back to the canvas before the previous
        // image. For the first image the backup is the background itself.
        if (control.disposalMethod == 2 || control.disposalMethod == 3)
            canvas = backup;
        else
            backup = canvas;
        DrawImage(image, image.ImageDesc.ColorMap ? Palette(image.ImageDesc.ColorMap) : globalColours, control,
                  width, height, canvas);
        visit({i, width, height, canvas, control.delayField ? control.delayField * 10 : 50});
    }
    return result;
}

}  // namespace zova::test
