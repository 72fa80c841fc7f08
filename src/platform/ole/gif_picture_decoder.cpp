#include "ole/gif_picture_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "raster/bitmap_factory.h"
#include "raster/object_table.h"
#include "raster/surface.h"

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

// Every index's colour for one image, and whether it shows: the transparent
// index leaves what lies under it, an index beyond the table is black.
struct IndexColours {
    RGBQUAD colour[256];
    bool shown[256];
};

// Where the first image's rows go: a picture of either kind.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    // Makes the picture, every pixel the background colour; false when it cannot.
    virtual bool Begin(int width, int height, RGBQUAD background) = 0;
    // `count` indices of an image row land on picture row y from column x.
    virtual void Row(int y, int x, const GifPixelType* indices, int64_t count, const IndexColours& colours) = 0;
    // Decoding failed after Begin: the picture is dropped.
    virtual void Abandon() = 0;
};

bool DecodeFirstImage(std::span<const uint8_t> bytes, PictureRows& picture) {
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

    std::vector<GifPixelType> line;
    try {
        line.resize(static_cast<size_t>(placed.Width));
    } catch (...) {
        return false;
    }
    // Looked up once, so that rows are converted in one pass each.
    IndexColours lookup;
    for (int index = 0; index < 256; ++index) {
        lookup.colour[index] = ColourOf(colours, index);
        lookup.shown[index] = index != transparentIndex;
    }
    if (!picture.Begin(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), background)) return false;

    // The part of each row inside the picture.
    const int64_t visibleColumns = std::clamp<int64_t>(pictureWidth - placed.Left, 0, placed.Width);
    const int passes = placed.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = placed.Interlace ? kPassStart[pass] : 0;
        const int step = placed.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < placed.Height; row += step) {
            if (DGifGetLine(gif, line.data(), placed.Width) != GIF_OK) {
                picture.Abandon();
                return false;
            }
            const int64_t y = int64_t{placed.Top} + row;
            if (y >= pictureHeight || visibleColumns == 0) continue;
            picture.Row(static_cast<int>(y), placed.Left, line.data(), visibleColumns, lookup);
        }
    }
    return true;
}

// Rows of blue, green and red bytes.
class ImageRows final : public PictureRows {
public:
    explicit ImageRows(DecodedImage& image) : image_(image) {}
    bool Begin(int width, int height, RGBQUAD background) override {
        return AllocateImage(width, height, background, image_);
    }
    void Row(int y, int x, const GifPixelType* indices, int64_t count, const IndexColours& colours) override {
        uint8_t* pixel = image_.Row(y) + 3 * static_cast<size_t>(x);
        for (int64_t i = 0; i < count; ++i, pixel += 3) {
            const GifPixelType index = indices[i];
            if (!colours.shown[index]) continue;
            pixel[0] = colours.colour[index].rgbBlue;
            pixel[1] = colours.colour[index].rgbGreen;
            pixel[2] = colours.colour[index].rgbRed;
        }
    }
    void Abandon() override { image_ = DecodedImage{}; }

private:
    DecodedImage& image_;
};

// Rows straight into a device bitmap of a 32-bit screen, through each
// colour's device pixel value.
class DeviceRows final : public PictureRows {
public:
    bool Begin(int width, int height, RGBQUAD background) override {
        format_ = raster::ScreenFormat();
        if (format_.bitsPerPixel != 32 || format_.layout.indexed) return false;
        surface_ = raster::Surface::Allocate(width, height, format_, false, raster::Surface::Contents::Undefined);
        if (!surface_) return false;
        width_ = width;
        height_ = height;
        const uint32_t fill = format_.layout.PixelOf(RGB(background.rgbRed, background.rgbGreen, background.rgbBlue));
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(surface_->Row(y));
            std::fill(row, row + width, fill);
        }
        return true;
    }
    void Row(int y, int x, const GifPixelType* indices, int64_t count, const IndexColours& colours) override {
        if (&colours != madeFor_) {
            COLORREF wanted[256];
            for (int i = 0; i < 256; ++i)
                wanted[i] = RGB(colours.colour[i].rgbRed, colours.colour[i].rgbGreen, colours.colour[i].rgbBlue);
            format_.layout.PixelsOf(wanted, 256, values_);
            madeFor_ = &colours;
        }
        auto* pixel = reinterpret_cast<uint32_t*>(surface_->Row(y)) + x;
        for (int64_t i = 0; i < count; ++i) {
            const GifPixelType index = indices[i];
            if (colours.shown[index]) pixel[i] = values_[index];
        }
    }
    void Abandon() override { surface_.reset(); }

    // The bitmap, registered; null when it was not made.
    HBITMAP Release() { return raster::RegisterBitmap(std::move(surface_), false); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    raster::SurfaceFormat format_;
    std::unique_ptr<raster::Surface> surface_;
    uint32_t values_[256] = {};
    const IndexColours* madeFor_ = nullptr;
};

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

bool DecodeGifPicture(std::span<const uint8_t> bytes, DecodedImage& image) {
    image = DecodedImage{};
    ImageRows rows(image);
    return DecodeFirstImage(bytes, rows);
}

HBITMAP DecodeGifPictureBitmap(std::span<const uint8_t> bytes, int& width, int& height) {
    try {
        DeviceRows rows;
        if (!DecodeFirstImage(bytes, rows)) return nullptr;
        const auto lock = raster::GdiLock();
        const int pictureWidth = rows.width();
        const int pictureHeight = rows.height();
        HBITMAP bitmap = rows.Release();
        if (bitmap) {
            width = pictureWidth;
            height = pictureHeight;
        }
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace zova::platform
