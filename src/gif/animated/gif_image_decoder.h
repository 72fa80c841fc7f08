// One GIF image decoded: from the byte after its image separator (image
// descriptor, local colour table, LZW data) to the colour indices of its
// on-screen part and the colours of its bitmap. Scratch is kept from one
// image to the next of a file.
//
// Two decoders give the same indices: the string-copying one (fast) and the
// prefix-walking one (plain), which takes every image the other does not
// (damaged data, unusual code sizes, images reaching far past the screen).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_screen.h"
#include "gif/animated/image_descriptor.h"
#include "gif/lzw/image_area.h"
#include "gif/lzw/lzw_string_decoder.h"
#include "zova_byte_cursor.h"
#include "zova_platform.h"

namespace zova::gif {

// The largest minimum code size whose first free code still fits the table.
inline constexpr int kMaxMinimumCodeSize = 11;

// After an image's head: its minimum code size and its data joined into
// `joined` (JoinImageData). False where the image is refused there: no code
// size byte, one whose first free code would not fit the 4096-entry table,
// or data that cannot be joined for want of memory. The decoder and the
// check of an image (gif_image_check.h) both read an image's data this way.
bool TakeImageData(ByteCursor& cursor, std::vector<uint8_t>& joined, uint8_t& minimumCodeSize,
                   std::span<const uint8_t>& imageData) noexcept;

// The image's own size and the part of it stored (StoreOnScreenPart,
// EmptyImageAsPlaceholder).
ImageArea StoredAreaOf(const ImageDescriptor& descriptor, const GifScreen& screen);

class GifImageDecoder {
public:
    // Decodes the image at the cursor, with the graphic control in force;
    // the cursor ends after the image data. False when the image is refused.
    bool Decode(ByteCursor& cursor, const GraphicControl& control, const GifScreen& screen, bool fast) noexcept;
    // The decoded image as an 8-bit top-down device-independent bitmap
    // turned into a device bitmap; null when it cannot be made.
    HBITMAP MakeBitmap(HDC screenDC) noexcept;
    // Frees the scratch.
    void Release() noexcept;

    // Where the stored part goes on the screen, and its size: 0 x 0 for an
    // empty image or one wholly off the screen.
    int32_t left() const { return imageLeft; }
    int32_t top() const { return imageTop; }
    int32_t storedWidth() const { return area.storedWidth; }
    int32_t storedHeight() const { return area.storedHeight; }
    // One pointer per stored row to its storedWidth colour indices.
    const uint8_t* row(int32_t y) const { return imageRows[static_cast<size_t>(y)]; }
    // The colour table of the image's bitmap: 256 entries, the unused ones black.
    const RGBQUAD* colours() const { return imageColours; }
    // The colour of the transparent pixels, for an image with the flag set.
    COLORREF maskColour() const { return imageMaskColour; }
    // How many leading pixels of stored row y the image data reached; the
    // rest of the row was not in the data (an end code, the end of the data
    // or a bad code came first) and holds index 0.
    int32_t DecodedWidthOfRow(int32_t y) const;

private:
    // The colours of the image's bitmap from the colour table in force (the
    // local one, else the global one), and its mask colour.
    void ReadImageColours(std::span<const uint8_t> fileTable, const GraphicControl& control,
                          int32_t backgroundIndex) noexcept;
    // Decodes the joined image data with the string-copying decoder; false
    // when the image needs the prefix-walking one.
    bool DecodeFast(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept;
    // The work of DecodeFast; throws when scratch cannot grow.
    bool DecodeFastInto(std::span<const uint8_t> imageData, int minimumCodeSize, size_t needed);
    // Decodes with the prefix-walking decoder into padded rows; false when
    // the image is refused.
    bool DecodePlain(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept;

    int32_t imageLeft = 0;
    int32_t imageTop = 0;
    ImageArea area;
    COLORREF imageMaskColour = 0;
    RGBQUAD imageColours[256] = {};
    std::vector<const uint8_t*> imageRows;
    // Each stored row's place in the data's order (interlaced rows come in
    // passes), and how many pixels the data gave in that order.
    std::vector<size_t> rowOrder;
    size_t decodedPixels = 0;
    // Fills rowOrder for the image's area.
    void MapRowOrder();
    // Scratch reused by the images of a file: the 8-bit bitmap's header,
    // colour table and padded rows with the prefix walker's code table
    // behind them; the joined image data; the decoded pixels in data order
    // of the string-copying decoder, and its table.
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> joinedData;
    std::vector<uint8_t> dataOrderPixels;
    std::unique_ptr<LzwStringTable> stringTable;
};

}  // namespace zova::gif
