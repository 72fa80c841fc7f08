// One GIF image: its descriptor, the colours of its bitmap, and the choice of
// decoder.
//
// Image descriptor, the 9 bytes after the separator (little-endian):
//   offset size field
//   0      2    left position
//   2      2    top position
//   4      2    width
//   6      2    height
//   8      1    packed: bit 7 local colour table, bit 6 interlaced, bits 0-2 its size N
// then the local colour table (3 x 2^(N+1) bytes), the LZW minimum code size
// (1 byte) and the data sub-blocks up to their terminator.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "gif/animated_gif.h"
#include "gif/mask_colour.h"

namespace zova {
namespace {

constexpr size_t kImageDescriptorSize = 9;
constexpr int kColourTableEntries = 256;
// The largest minimum code size whose first free code still fits the table.
constexpr int kMaxMinimumCodeSize = 11;
// The string-copying decoder keeps every pixel up to the last stored one in
// data order; beyond this many it is left to the prefix walker, which stores
// the on-screen part only (an image far larger than the screen, interlaced).
constexpr size_t kMaxDataOrderPixels = size_t{1} << 22;

// Interlaced rows come in four passes: every 8th row from 0, every 8th from
// 4, every 4th from 2, every 2nd from 1.
constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
constexpr int32_t kPassStep[4] = {8, 8, 4, 2};

}  // namespace

bool CAnimatedGif::DecodeImage() noexcept {
    std::span<const uint8_t> descriptor;
    if (!TakeBlockBytes(kImageDescriptorSize, descriptor)) return false;
    imageLeft = ReadLe16(descriptor, 0);
    imageTop = ReadLe16(descriptor, 2);
    imageWidth = ReadLe16(descriptor, 4);
    imageHeight = ReadLe16(descriptor, 6);
    imageFlags = descriptor[8];

    // Named decision, StoreOnScreenPart: only the part of the image that lies
    // on the logical screen is stored and drawn (at the image's position), as
    // the canvas would clip the rest anyway; a file cannot make the decoder
    // hold more than one screen of pixels per image, whatever size it says.
    //
    // Named decision, EmptyImageAsPlaceholder: an image of width or height 0,
    // or one wholly outside the screen, stores no pixel but still becomes a
    // frame, showing the canvas unchanged, so the animation goes on past it.
    const bool offScreen = imageLeft >= screenWidth || imageTop >= screenHeight;
    storedWidth = offScreen ? 0 : std::min(imageWidth, screenWidth - imageLeft);
    storedHeight = offScreen ? 0 : std::min(imageHeight, screenHeight - imageTop);
    if (storedWidth == 0 || storedHeight == 0) {
        storedWidth = 0;
        storedHeight = 0;
    }
    if (!ReadImageColours()) return false;

    std::span<const uint8_t> minimumCodeSize;
    if (!TakeBlockBytes(1, minimumCodeSize)) return false;
    // Refused: the first free code would not fit the 4096-entry table.
    if (minimumCodeSize[0] > kMaxMinimumCodeSize) return false;
    if (route == Route::kFast && DecodeImageFast(minimumCodeSize[0])) return true;
    return DecodeImagePlain(minimumCodeSize[0]);
}

bool CAnimatedGif::ReadImageColours() noexcept {
    // The colour table in force: the local one where it lies in `data`, else the global one.
    std::span<const uint8_t> fileTable;
    if (imageFlags & 0x80) {
        std::span<const uint8_t> local;
        if (!TakeBlockBytes(3 * (size_t{1} << ((imageFlags & 7) + 1)), local)) return false;
        fileTable = local;
    } else if (globalColourTable) {
        fileTable = std::span<const uint8_t>(globalColourTable.get(), 3 * static_cast<size_t>(globalColourCount));
    }
    const int count = static_cast<int>(fileTable.size() / 3);

    // Named mend, MaskColourForOneImage: the colour chosen for transparent
    // pixels replaces the transparent entry in this image's copy of the
    // table only. Written into the table itself, it would stay there for
    // every later image that uses the table, and those images' opaque pixels
    // of that entry would show the replacement instead of the file's colour.
    std::array<uint8_t, 3 * kColourTableEntries> table{};
    std::copy(fileTable.begin(), fileTable.end(), table.begin());
    const std::span<uint8_t> inForce(table.data(), fileTable.size());
    // The choice comes first: a replaced colour reaches the bitmap replaced.
    if (transparent == 1) maskColour = gif::ChooseMaskColour(inForce, transparentIndex, backgroundIndex);

    std::memset(imageColours, 0, sizeof(imageColours));
    for (int i = 0; i < count; ++i) {
        imageColours[i].rgbRed = table[3 * i];
        imageColours[i].rgbGreen = table[3 * i + 1];
        imageColours[i].rgbBlue = table[3 * i + 2];
    }
    if (transparent == 1 && transparentIndex >= count) {
        // An index the table lacks: its pixels take the chosen colour, which
        // no listed colour and no unlisted (black) entry resembles.
        imageColours[transparentIndex].rgbRed = GetRValue(maskColour);
        imageColours[transparentIndex].rgbGreen = GetGValue(maskColour);
        imageColours[transparentIndex].rgbBlue = GetBValue(maskColour);
    }
    return true;
}

size_t CAnimatedGif::PixelsReachingScreen() const noexcept {
    if (storedWidth == 0) return 0;
    const size_t width = static_cast<size_t>(imageWidth);
    if (!(imageFlags & 0x40)) return (static_cast<size_t>(storedHeight) - 1) * width + static_cast<size_t>(storedWidth);
    // The stored row that comes last in the passes.
    size_t lastRow = 0;
    size_t order = 0;
    for (int p = 0; p < 4; ++p) {
        for (int32_t y = kPassStart[p]; y < imageHeight; y += kPassStep[p], ++order) {
            if (y < storedHeight) lastRow = order;
        }
    }
    return lastRow * width + static_cast<size_t>(storedWidth);
}

bool CAnimatedGif::DecodeImageFast(int minimumCodeSize) noexcept {
    const size_t needed = PixelsReachingScreen();
    if (needed > kMaxDataOrderPixels) return false;
    // Scratch that cannot grow leaves the image to the prefix walker.
    try {
        return DecodeImageFastInto(minimumCodeSize, needed);
    } catch (...) {
        return false;
    }
}

bool CAnimatedGif::DecodeImageFastInto(int minimumCodeSize, size_t needed) {

    // The image data's sub-blocks, joined; the walk is moved on only once
    // the image is decoded here. Where the chain runs past the data, decoding
    // takes the whole sub-blocks before that point and the walk ends.
    ByteCursor walk = cursor;
    int32_t walked = position;
    joinedData.clear();
    for (;;) {
        uint8_t length = 0;
        if (!walk.Peek(length)) {
            walk.MoveToEnd();
            walked = dataSize;
            break;
        }
        if (length == 0) {
            walk.Skip(1);
            walked += 1;
            break;
        }
        if (static_cast<int64_t>(walked) + length + 1 > dataSize || walk.remaining() < size_t{length} + 1) {
            walk.MoveToEnd();
            walked = dataSize;
            break;
        }
        const std::span<const uint8_t> block = walk.rest().subspan(1, length);
        joinedData.insert(joinedData.end(), block.begin(), block.end());
        walk.Skip(size_t{length} + 1);
        walked += length + 1;
    }
    const size_t dataBytes = joinedData.size();
    joinedData.resize(dataBytes + gif::kLzwInputSlack, 0);

    if (!stringTable) stringTable.reset(new (std::nothrow) gif::LzwStringTable);
    if (!stringTable) return false;
    if (dataOrderPixels.size() < needed + gif::kLzwOutputSlack) dataOrderPixels.resize(needed + gif::kLzwOutputSlack);
    size_t produced = 0;
    if (gif::DecodeLzwStrings(std::span<const uint8_t>(joinedData.data(), dataBytes), minimumCodeSize,
                              dataOrderPixels.data(), needed, produced, *stringTable) != gif::LzwOutcome::kDecoded)
        return false;
    // Pixels the data never reaches take index 0.
    std::fill(dataOrderPixels.begin() + static_cast<std::ptrdiff_t>(produced),
              dataOrderPixels.begin() + static_cast<std::ptrdiff_t>(needed), uint8_t{0});

    imageRows.resize(static_cast<size_t>(storedHeight));
    const uint8_t* const start = dataOrderPixels.data();
    const size_t width = static_cast<size_t>(imageWidth);
    if (imageFlags & 0x40) {
        size_t order = 0;
        for (int p = 0; p < 4; ++p) {
            for (int32_t y = kPassStart[p]; y < imageHeight; y += kPassStep[p], ++order) {
                if (y < storedHeight) imageRows[static_cast<size_t>(y)] = start + order * width;
            }
        }
    } else {
        for (int32_t y = 0; y < storedHeight; ++y) imageRows[static_cast<size_t>(y)] = start + static_cast<size_t>(y) * width;
    }
    cursor = walk;
    position = walked;
    return true;
}

}  // namespace zova
