// The GIF89a reference composer over giflib's DGifSlurp.
#include "giflib_standard_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace zova::test {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::array<uint32_t, 256> Palette(const ColorMapObject* table) {
    std::array<uint32_t, 256> colours{};
    if (table)
        for (int i = 0; i < std::min(table->ColorCount, 256); ++i)
            colours[i] = (static_cast<uint32_t>(table->Colors[i].Red) << 16) |
                         (static_cast<uint32_t>(table->Colors[i].Green) << 8) | table->Colors[i].Blue;
    return colours;
}

struct Control {
    int disposalMethod = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int delayField = 0;
};

// The image's own graphic control extension (the last, when it has several);
// none gives the defaults.
Control ControlOf(const SavedImage& image) {
    Control control;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || block.ByteCount < 4) continue;
        const uint8_t packed = block.Bytes[0];
        control.disposalMethod = (packed >> 2) & 7;
        control.transparent = (packed & 1) != 0;
        control.delayField = block.Bytes[1] | (block.Bytes[2] << 8);
        control.transparentIndex = block.Bytes[3];
    }
    return control;
}

struct Clip {
    int firstX, endX, firstY, endY;
};

}  // namespace

ReferenceAnimation ComposeGiflibStandardReference(const std::string& path, const ReferenceFrameVisitor& visit) {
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
    const int width = gif->SWidth, height = gif->SHeight;
    result.width = width;
    result.height = height;
    result.frameCount = gif->ImageCount;

    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, kNoPixel);
    std::vector<uint32_t> before;
    const std::array<uint32_t, 256> globalColours = Palette(gif->SColorMap);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const Control control = ControlOf(image);
        const GifImageDesc& d = image.ImageDesc;
        const Clip clip{std::max(0, d.Left), std::min(width, d.Left + d.Width), std::max(0, d.Top),
                        std::min(height, d.Top + d.Height)};
        if (control.disposalMethod == 3) before = canvas;
        const std::array<uint32_t, 256> colours = d.ColorMap ? Palette(d.ColorMap) : globalColours;
        for (int y = clip.firstY; y < clip.endY; ++y) {
            const GifByteType* row = image.RasterBits + static_cast<size_t>(y - d.Top) * d.Width;
            for (int x = clip.firstX; x < clip.endX; ++x) {
                const GifByteType index = row[x - d.Left];
                if (control.transparent && index == control.transparentIndex) continue;
                canvas[static_cast<size_t>(y) * width + x] = colours[index];
            }
        }
        visit({i, width, height, canvas, control.delayField ? control.delayField * 10 : 50});
        if (control.disposalMethod == 2) {
            for (int y = clip.firstY; y < clip.endY; ++y)
                for (int x = clip.firstX; x < clip.endX; ++x) canvas[static_cast<size_t>(y) * width + x] = kNoPixel;
        } else if (control.disposalMethod == 3) {
            canvas = before;
        }
    }
    return result;
}

}  // namespace zova::test
