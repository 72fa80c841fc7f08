#include "ole/gif_picture_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace zova::platform {
namespace {

// giflib reads through this callback from the bytes in memory; a read past
// the end delivers what is left, which giflib reports as a failed read.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0) return 0;
    const size_t available = reader->bytes.size() - reader->offset;
    const size_t count = std::min(available, static_cast<size_t>(length));
    std::memcpy(buffer, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

class GifDecoderHandle {
public:
    explicit GifDecoderHandle(GifFileType* gif) : gif_(gif) {}
    ~GifDecoderHandle() {
        int error = 0;
        if (gif_ != nullptr) DGifCloseFile(gif_, &error);
    }
    GifDecoderHandle(const GifDecoderHandle&) = delete;
    GifDecoderHandle& operator=(const GifDecoderHandle&) = delete;
    GifFileType* get() const { return gif_; }

private:
    GifFileType* gif_;
};

RGBQUAD ColourOf(const ColorMapObject* map, int index) {
    if (map == nullptr || index < 0 || index >= map->ColorCount) return RGBQUAD{0, 0, 0, 0};
    const GifColorType& colour = map->Colors[index];
    return RGBQUAD{colour.Blue, colour.Green, colour.Red, 0};
}

// Reads up to the first image descriptor, remembering the transparent index
// of the graphic control extension that precedes it (-1 for none).
bool SkipToFirstImage(GifFileType* gif, int& transparentIndex) {
    transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
        switch (record) {
        case IMAGE_DESC_RECORD_TYPE: return DGifGetImageDesc(gif) == GIF_OK;
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparentIndex = control.TransparentColor;
            }
            while (block != nullptr)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
            break;
        }
        default: return false;  // the trailer before any image, or a stray byte
        }
    }
}

// Rows of an interlaced image arrive in four passes: every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

bool DecodeGifPicture(std::span<const uint8_t> bytes, DecodedImage& image) {
    image = DecodedImage{};
    MemoryReader reader{bytes, 0};
    int openError = 0;
    GifDecoderHandle decoder(DGifOpen(&reader, ReadFromMemory, &openError));
    GifFileType* gif = decoder.get();
    if (gif == nullptr) return false;

    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (!SkipToFirstImage(gif, transparentIndex)) return false;
    const GifImageDesc& placed = gif->Image;
    if (placed.Width <= 0 || placed.Height <= 0 || !ImageSizeAllowed(placed.Width, placed.Height)) return false;
    const ColorMapObject* colours = placed.ColorMap != nullptr ? placed.ColorMap : gif->SColorMap;
    if (colours == nullptr) return false;

    const int64_t right = int64_t{placed.Left} + placed.Width;
    const int64_t bottom = int64_t{placed.Top} + placed.Height;
    const int64_t pictureWidth = gif->SWidth > 0 ? gif->SWidth : right;
    const int64_t pictureHeight = gif->SHeight > 0 ? gif->SHeight : bottom;
    if (!ImageSizeAllowed(pictureWidth, pictureHeight)) return false;
    const RGBQUAD background = ColourOf(gif->SColorMap, gif->SBackGroundColor);
    if (!AllocateImage(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), background, image))
        return false;

    std::vector<GifPixelType> line;
    try {
        line.resize(static_cast<size_t>(placed.Width));
    } catch (...) {
        image = DecodedImage{};
        return false;
    }
    // Every index's colour as the image's bytes, looked up once: rows are
    // then converted in one pass each. An index beyond the table is black,
    // the transparent one leaves the background.
    uint8_t bgr[256][3];
    bool shown[256];
    for (int index = 0; index < 256; ++index) {
        const RGBQUAD colour = ColourOf(colours, index);
        bgr[index][0] = colour.rgbBlue;
        bgr[index][1] = colour.rgbGreen;
        bgr[index][2] = colour.rgbRed;
        shown[index] = index != transparentIndex;
    }
    // The part of each row inside the picture.
    const int64_t visibleColumns = std::clamp<int64_t>(pictureWidth - placed.Left, 0, placed.Width);
    const int passes = placed.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = placed.Interlace ? kPassStart[pass] : 0;
        const int step = placed.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < placed.Height; row += step) {
            if (DGifGetLine(gif, line.data(), placed.Width) != GIF_OK) {
                image = DecodedImage{};
                return false;
            }
            const int64_t y = int64_t{placed.Top} + row;
            if (y >= pictureHeight) continue;
            uint8_t* pixel = image.Row(static_cast<int>(y)) + 3 * static_cast<size_t>(placed.Left);
            for (int64_t column = 0; column < visibleColumns; ++column, pixel += 3) {
                const GifPixelType index = line[static_cast<size_t>(column)];
                if (!shown[index]) continue;
                pixel[0] = bgr[index][0];
                pixel[1] = bgr[index][1];
                pixel[2] = bgr[index][2];
            }
        }
    }
    return true;
}

}  // namespace zova::platform
