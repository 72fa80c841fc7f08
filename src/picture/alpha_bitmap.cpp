/*
 * Creates, fills and reads 32-bit DIB sections by addressing their bits directly. Functions given
 * an existing handle start with DescribeAlphaBitmap, which both accepts or refuses the bitmap and
 * yields the address, stride and size the rest works with. Storage is bottom-up while callers
 * count rows from the top, so RowFromTop and AlphaBitmapRows::Row turn the index over. Where the
 * bits of an existing bitmap are read, written or handed out, GdiFlush comes first.
 */
#include "picture/alpha_bitmap.h"

#include <cstring>

#include "picture/dib_info.h"
#include "picture/failure_code.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The bitmap's description, when it is a section of 32 bits a pixel (its
// bits in reach). Only sections made by NewAlphaBitmap come here: bottom-up.
bool DescribeAlphaBitmap(HBITMAP bitmap, BITMAP& section) {
    // GetObjectW returns the count of bytes it stored, so a handle that is no bitmap fails the
    // comparison; a device-dependent bitmap passes it but has null bmBits and is refused below.
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    return section.bmBits != nullptr && section.bmBitsPixel == 32 && section.bmWidth > 0 && section.bmHeight > 0;
}

// The address of row `y` counted from the top.
uint8_t* RowFromTop(const BITMAP& section, int32_t y) {
    auto* bits = static_cast<uint8_t*>(section.bmBits);
    const size_t stride = static_cast<size_t>(section.bmWidthBytes);
    // With 3 rows, y = 0 lies 2 strides beyond the bits and y = 2 at their start.
    return bits + stride * static_cast<size_t>(section.bmHeight - 1 - y);
}

}  // namespace

HBITMAP NewAlphaBitmapInPlace(int32_t width, int32_t height, AlphaBitmapRows& rows) {
    const BITMAPINFO info = ThirtyTwoBitDibInfo(width, height);
    void* bits = nullptr;
    // Cleared so that GdiCreationFailure does not take a code left by an earlier call for the
    // reason.
    SetLastError(ERROR_SUCCESS);
    BitmapObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    BITMAP section{};
    if (!bitmap || !bits) {
        SetLastError(GdiCreationFailure());
        return nullptr;
    }
    // Heights must match with their sign: a negative one would ask for top-down rows, which the
    // row arithmetic here would turn upside down, and it fails since the described height is
    // positive.
    if (!DescribeAlphaBitmap(bitmap.get(), section) || section.bmWidth != width || section.bmHeight != height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Set only on success; the address points into the bitmap's own memory and is good only while
    // the bitmap exists.
    rows = AlphaBitmapRows{static_cast<uint8_t*>(section.bmBits), static_cast<size_t>(section.bmWidthBytes), height};
    return bitmap.release();
}

HBITMAP NewAlphaBitmap(const uint32_t* pixels, int32_t width, int32_t height) {
    AlphaBitmapRows rows;
    BitmapObject bitmap(NewAlphaBitmapInPlace(width, height, rows));
    if (!bitmap) return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    // Row by row, because the two row orders are opposite.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(rows.Row(y), pixels + static_cast<size_t>(y) * static_cast<size_t>(width), rowBytes);
    return bitmap.release();
}

bool FillAlphaBitmap(HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height) {
    BITMAP section{};
    if (!DescribeAlphaBitmap(bitmap, section) || section.bmWidth != width || section.bmHeight != height)
        return false;
    // Drawing queued into the section must land before its bits are written.
    GdiFlush();
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(RowFromTop(section, y), pixels + static_cast<size_t>(y) * static_cast<size_t>(width), rowBytes);
    return true;
}

bool AlphaBitmapRowsOf(HBITMAP bitmap, AlphaBitmapRows& rows) {
    BITMAP section{};
    if (!DescribeAlphaBitmap(bitmap, section)) return false;
    GdiFlush();
    rows = AlphaBitmapRows{static_cast<uint8_t*>(section.bmBits), static_cast<size_t>(section.bmWidthBytes),
                           section.bmHeight};
    return true;
}

bool IsAlphaBitmap(HBITMAP bitmap) {
    BITMAP section{};
    return DescribeAlphaBitmap(bitmap, section);
}

bool ReadAlphaBitmap(HBITMAP bitmap, uint8_t* rows, size_t stride) {
    BITMAP section{};
    if (!DescribeAlphaBitmap(bitmap, section)) return false;
    GdiFlush();
    const size_t rowBytes = static_cast<size_t>(section.bmWidth) * sizeof(uint32_t);
    // Only the pixels are written: when `stride` is larger than a row, the bytes between rows stay
    // as they were.
    for (int32_t y = 0; y < section.bmHeight; ++y)
        std::memcpy(rows + stride * static_cast<size_t>(y), RowFromTop(section, y), rowBytes);
    return true;
}

}  // namespace zova
