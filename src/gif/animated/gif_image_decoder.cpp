// One GIF image (image_descriptor.h): where it lies, the colours of its
// bitmap, and the choice of decoder.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/image_data.h"
#include "gif/animated/image_descriptor.h"
#include "gif/animated/mask_colour.h"

namespace zova::gif {
namespace {

constexpr int kColourTableEntries = 256;
// The string-copying decoder keeps every pixel up to the last stored one in
// data order; beyond this many it is left to the prefix walker, which stores
// the on-screen part only (an image far larger than the screen, interlaced).
constexpr size_t kMaxDataOrderPixels = size_t{1} << 22;

}  // namespace

ImageArea StoredAreaOf(const ImageDescriptor& descriptor, const GifScreen& screen) {
    ImageArea area;
    area.width = descriptor.width;
    area.height = descriptor.height;
    area.interlaced = descriptor.interlaced();

    // Named decision, StoreOnScreenPart: only the part of the image that lies
    // on the logical screen is stored and drawn (at the image's position), as
    // the canvas would clip the rest anyway; a file cannot make the decoder
    // hold more than one screen of pixels per image, whatever size it says.
    //
    // Named decision, EmptyImageAsPlaceholder: an image of width or height 0,
    // or one wholly outside the screen, stores no pixel but still becomes a
    // frame, showing the canvas unchanged, so the animation goes on past it.
    const bool offScreen = descriptor.left >= screen.width || descriptor.top >= screen.height;
    area.storedWidth = offScreen ? 0 : std::min(area.width, screen.width - descriptor.left);
    area.storedHeight = offScreen ? 0 : std::min(area.height, screen.height - descriptor.top);
    if (area.storedWidth == 0 || area.storedHeight == 0) {
        area.storedWidth = 0;
        area.storedHeight = 0;
    }
    return area;
}

bool TakeImageData(ByteCursor& cursor, std::vector<uint8_t>& joined, uint8_t& minimumCodeSize,
                   std::span<const uint8_t>& imageData) noexcept {
    std::span<const uint8_t> codeSize;
    if (!cursor.Take(1, codeSize) || codeSize[0] > kMaxMinimumCodeSize) return false;
    try {
        imageData = JoinImageData(cursor, joined);
    } catch (...) {
        return false;
    }
    minimumCodeSize = codeSize[0];
    return true;
}

bool GifImageDecoder::Decode(ByteCursor& cursor, const GraphicControl& control, const GifScreen& screen,
                             bool fast) noexcept {
    ImageDescriptor descriptor;
    std::span<const uint8_t> localTable;
    if (!TakeImageHead(cursor, descriptor, localTable)) return false;
    imageLeft = descriptor.left;
    imageTop = descriptor.top;
    area = StoredAreaOf(descriptor, screen);
    ReadImageColours(descriptor.hasLocalTable() ? localTable : screen.globalColourTable, control,
                     screen.backgroundIndex);

    // Both decoders read the joined data; the walk goes on after it.
    uint8_t minimumCodeSize = 0;
    std::span<const uint8_t> imageData;
    if (!TakeImageData(cursor, joinedData, minimumCodeSize, imageData)) return false;
    if (fast && DecodeFast(imageData, minimumCodeSize)) return true;
    return DecodePlain(imageData, minimumCodeSize);
}

void GifImageDecoder::ReadImageColours(std::span<const uint8_t> fileTable, const GraphicControl& control,
                                       int32_t backgroundIndex) noexcept {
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
    const bool transparent = control.transparent == 1;
    const int32_t transparentIndex = control.transparentIndex;
    if (transparent) imageMaskColour = ChooseMaskColour(inForce, transparentIndex, backgroundIndex);

    std::memset(imageColours, 0, sizeof(imageColours));
    for (int i = 0; i < count; ++i) {
        imageColours[i].rgbRed = table[3 * i];
        imageColours[i].rgbGreen = table[3 * i + 1];
        imageColours[i].rgbBlue = table[3 * i + 2];
    }
    if (transparent && transparentIndex >= count) {
        // An index the table lacks: its pixels take the chosen colour, which
        // no listed colour and no unlisted (black) entry resembles.
        imageColours[transparentIndex].rgbRed = GetRValue(imageMaskColour);
        imageColours[transparentIndex].rgbGreen = GetGValue(imageMaskColour);
        imageColours[transparentIndex].rgbBlue = GetBValue(imageMaskColour);
    }
}

void GifImageDecoder::MapRowOrder() {
    rowOrder.resize(static_cast<size_t>(area.storedHeight));
    ForEachRowInOrder(area.interlaced ? area.height : area.storedHeight, area.interlaced, [&](int32_t y, size_t order) {
        if (y < area.storedHeight) rowOrder[static_cast<size_t>(y)] = order;
    });
}

int32_t GifImageDecoder::DecodedWidthOfRow(int32_t y) const {
    const size_t width = static_cast<size_t>(area.width);
    const size_t start = rowOrder[static_cast<size_t>(y)] * width;
    if (decodedPixels <= start) return 0;
    return static_cast<int32_t>(std::min<size_t>(decodedPixels - start, static_cast<size_t>(area.storedWidth)));
}

bool GifImageDecoder::DecodeFast(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept {
    const size_t needed = PixelsReachingScreen(area);
    if (needed > kMaxDataOrderPixels) return false;
    // Scratch that cannot grow leaves the image to the prefix walker.
    try {
        return DecodeFastInto(imageData, minimumCodeSize, needed);
    } catch (...) {
        return false;
    }
}

bool GifImageDecoder::DecodeFastInto(std::span<const uint8_t> imageData, int minimumCodeSize, size_t needed) {
    if (!stringTable) stringTable.reset(new (std::nothrow) LzwStringTable);
    if (!stringTable) return false;
    if (dataOrderPixels.size() < needed + kLzwOutputSlack) dataOrderPixels.resize(needed + kLzwOutputSlack);
    size_t produced = 0;
    if (DecodeLzwStrings(imageData, minimumCodeSize, dataOrderPixels.data(), needed, produced, *stringTable) !=
        LzwOutcome::kDecoded)
        return false;
    decodedPixels = produced;
    MapRowOrder();
    // Pixels the data never reaches take index 0.
    std::fill(dataOrderPixels.begin() + static_cast<std::ptrdiff_t>(produced),
              dataOrderPixels.begin() + static_cast<std::ptrdiff_t>(needed), uint8_t{0});

    // The stored rows, where they lie in data order.
    imageRows.resize(static_cast<size_t>(area.storedHeight));
    const uint8_t* const start = dataOrderPixels.data();
    const size_t width = static_cast<size_t>(area.width);
    ForEachRowInOrder(area.interlaced ? area.height : area.storedHeight, area.interlaced,
                           [&](int32_t y, size_t order) {
                               if (y < area.storedHeight) imageRows[static_cast<size_t>(y)] = start + order * width;
                           });
    return true;
}

}  // namespace zova::gif
