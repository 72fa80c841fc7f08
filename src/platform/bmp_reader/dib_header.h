// The information header of a device-independent bitmap, in all the sizes
// Windows writes, and the colour table and masks that follow it.
#pragma once

#include <array>
#include <cstdint>

#include "zova_byte_cursor.h"
#include "zova_platform.h"

namespace zova::platform {

enum class PixelEncoding { Rgb, BitFields, Rle8, Rle4 };

struct DibHeader {
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;             // always positive; the row order is in topDown
    bool topDown = false;
    int bitCount = 0;
    PixelEncoding encoding = PixelEncoding::Rgb;
    uint32_t imageSize = 0;     // biSizeImage: the RLE stream's length when not 0
    uint32_t coloursUsed = 0;   // biClrUsed as stored
    std::array<uint32_t, 3> masks{};  // red, green, blue, from inside a header of 52 bytes or more
};

// Reads the header at the cursor and checks that it describes a bitmap this
// layer reads; false for anything else. Leaves the cursor after the header.
bool ReadDibHeader(ByteCursor& cursor, DibHeader& header);

// Colour tables hold at most this many entries; no depth indexes more.
constexpr size_t kMaxColourEntries = 256;

struct ColourTable {
    std::array<RGBQUAD, kMaxColourEntries> entries{};
    size_t count = 0;

    // Indices beyond the table are black, the colour Windows shows for them.
    RGBQUAD At(size_t index) const { return index < count ? entries[index] : RGBQUAD{0, 0, 0, 0}; }
};

// Reads what follows the header: for BI_BITFIELDS behind a 40-byte header the
// three masks (into header.masks), then the colour table (4-byte entries, 3
// bytes behind a core header). False when either runs past the data.
bool ReadMasksAndColourTable(ByteCursor& cursor, DibHeader& header, ColourTable& table);

// The masks the pixels are read with: BI_RGB's fixed layouts or the stored ones.
std::array<uint32_t, 3> EffectiveMasks(const DibHeader& header);

}  // namespace zova::platform
