// The 8-bit top-down device-independent bitmap of one image, in one scratch
// block reused by the images of a file:
//   BITMAPINFOHEADER (40) | colour table, 256 x RGBQUAD (1024) | pixel rows
//   (stride x storedHeight) | the prefix walker's code table (20 480)
// The prefix-walking decoder writes its pixels straight into the rows; the
// string-copying decoder's rows are laid out there when the bitmap is made.
// The platform converts the block into a device bitmap.
#include <cstring>

#include "gif/animated/gif_image_decoder.h"
#include "gif/lzw/lzw_prefix_decoder.h"
#include "zova_dib_geometry.h"

namespace zova::gif {
namespace {

constexpr size_t kColourTableBytes = 256 * sizeof(RGBQUAD);
constexpr size_t kPixelOffset = sizeof(BITMAPINFOHEADER) + kColourTableBytes;
constexpr size_t kScratchFixedBytes = kPixelOffset + kLzwCodeTableBytes;  // 21 544
// One row of one 8-bit pixel, for the bitmap that stands for an empty image.
constexpr size_t kPlaceholderRowBytes = 4;

bool GrowScratch(std::vector<uint8_t>& block, size_t bytes) noexcept {
    try {
        if (block.size() < bytes) block.resize(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool GrowRowList(std::vector<const uint8_t*>& rows, size_t count) noexcept {
    try {
        rows.resize(count);
        return true;
    } catch (...) {
        return false;
    }
}

// The stored rows brought up to a multiple of 4 bytes, and the bytes the 8-bit
// bitmap's pixels take: at most one screen's worth, well within the signed
// 32-bit byte counts of a bitmap; one placeholder row for an empty image.
struct StoredRows {
    size_t stride;
    size_t pixelArea;
};

StoredRows StoredRowsOf(int32_t storedWidth, int32_t storedHeight) {
    if (storedWidth == 0) return {0, kPlaceholderRowBytes};
    const size_t stride = static_cast<size_t>(DibStride(storedWidth, 8));
    return {stride, stride * static_cast<size_t>(storedHeight)};
}

}  // namespace

bool GifImageDecoder::DecodePlain(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept {
    const auto [stride, pixelArea] = StoredRowsOf(area.storedWidth, area.storedHeight);

    // Zero-filled: pixels the data never reaches are index 0, and the prefix
    // and link fields start at 0.
    if (!GrowScratch(scratch, kScratchFixedBytes + pixelArea)) return false;
    uint8_t* const rows = scratch.data() + kPixelOffset;
    uint8_t* const codeTable = rows + pixelArea;
    std::memset(rows, 0, pixelArea + kLzwCodeTableBytes);

    const LzwPixelSink sink(rows, stride, area);
    size_t produced = 0;
    if (DecodeLzwPrefixes(imageData, minimumCodeSize, LzwCodeTable{codeTable}, sink, &produced) ==
        PrefixWalkOutcome::kRefused)
        return false;
    if (!GrowRowList(imageRows, static_cast<size_t>(area.storedHeight))) return false;
    decodedPixels = produced;
    try {
        MapRowOrder();
    } catch (...) {
        return false;
    }
    for (int32_t y = 0; y < area.storedHeight; ++y) imageRows[static_cast<size_t>(y)] = rows + static_cast<size_t>(y) * stride;
    return true;
}

HBITMAP GifImageDecoder::MakeBitmap(HDC screenDC) noexcept {
    const int32_t storedWidth = area.storedWidth;
    const int32_t storedHeight = area.storedHeight;
    const bool empty = storedWidth == 0;
    const auto [stride, pixelArea] = StoredRowsOf(storedWidth, storedHeight);
    // The rows are in the scratch block already when the prefix walker made
    // them; the string-copying decoder's are laid out there first.
    uint8_t* const rows = scratch.size() >= kPixelOffset ? scratch.data() + kPixelOffset : nullptr;
    const bool inPlace = rows && (empty || (!imageRows.empty() && imageRows[0] == rows));
    if (!inPlace) {
        if (!GrowScratch(scratch, kPixelOffset + pixelArea)) return nullptr;
        uint8_t* const target = scratch.data() + kPixelOffset;
        std::memset(target, 0, pixelArea);
        for (int32_t y = 0; y < storedHeight; ++y)
            std::memcpy(target + static_cast<size_t>(y) * stride, imageRows[static_cast<size_t>(y)],
                        static_cast<size_t>(storedWidth));
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(scratch.data());
    std::memset(header, 0, sizeof(BITMAPINFOHEADER));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = empty ? 1 : storedWidth;
    header->biHeight = empty ? -1 : -storedHeight;  // top row first
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biClrUsed = 256;
    header->biClrImportant = 256;
    std::memcpy(scratch.data() + sizeof(BITMAPINFOHEADER), imageColours, kColourTableBytes);
    return CreateDIBitmap(screenDC, header, CBM_INIT, scratch.data() + kPixelOffset,
                          reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
}

void GifImageDecoder::Release() noexcept {
    std::vector<uint8_t>().swap(scratch);
    std::vector<uint8_t>().swap(joinedData);
    std::vector<uint8_t>().swap(dataOrderPixels);
    std::vector<const uint8_t*>().swap(imageRows);
    stringTable.reset();
}

}  // namespace zova::gif
