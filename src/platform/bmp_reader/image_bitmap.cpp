/*
 * Turns decoded 24-bit pixels into GDI bitmaps and stretches existing bitmaps to a new size. Both
 * public functions borrow a screen context, choose the new bitmap's form by kind, and return a
 * handle the caller must delete, or null on failure. For device and monochrome pictures GDI
 * converts the pixels, while a DIB section is filled by copying rows straight into its memory.
 */
#include "bmp_reader/image_bitmap.h"

#include <cstring>

#include "zova_gdi_guards.h"

namespace zova::platform {
namespace {

// A 24-bit BI_RGB description of an image; negative height for top row first.
BITMAPINFO DescribeImage(int width, int height, bool topDown) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Only the DIB section branch writes `bits`; the other kinds leave it as it was, so null may be
// passed for them.
HBITMAP CreateEmptyBitmap(HDC screen, int width, int height, BitmapKind kind, void** bits) {
    if (kind == BitmapKind::Device) return CreateCompatibleBitmap(screen, width, height);
    if (kind == BitmapKind::Monochrome) return CreateBitmap(width, height, 1, 1, nullptr);
    const BITMAPINFO info = DescribeImage(width, height, false);
    return CreateDIBSection(screen, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HBITMAP CreateBitmapFromImage(const DecodedImage& image, BitmapKind kind) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    ScreenDC screen;
    if (!screen) return nullptr;
    if (kind == BitmapKind::Device) {
        const BITMAPINFO info = DescribeImage(image.width, image.height, true);
        return CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, image.bgr.data(), &info, DIB_RGB_COLORS);
    }
    if (kind == BitmapKind::Monochrome) {
        // Black and white land on the bitmap's two colours exactly.
        BitmapObject bitmap(CreateEmptyBitmap(screen.get(), image.width, image.height, kind, nullptr));
        const BITMAPINFO info = DescribeImage(image.width, image.height, true);
        // SetDIBits returns the number of rows it set, so anything other than the full height
        // counts as failure.
        if (!bitmap || SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(image.height), image.bgr.data(), &info,
                                 DIB_RGB_COLORS) != image.height)
            return nullptr;
        return bitmap.release();
    }
    void* bits = nullptr;
    HBITMAP section = CreateEmptyBitmap(screen.get(), image.width, image.height, kind, &bits);
    if (section == nullptr || bits == nullptr) {
        if (section != nullptr) DeleteObject(section);
        return nullptr;
    }
    // The section's rows have the same 4-byte-aligned stride; they run bottom up.
    auto* rows = static_cast<uint8_t*>(bits);
    // Image row y goes to section row height - 1 - y: with 3 rows, row 0 lands at offset 2 x
    // stride and row 2 at offset 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(rows + image.stride * static_cast<size_t>(image.height - 1 - y), image.Row(y), image.stride);
    return section;
}

HBITMAP CreateScaledBitmap(HBITMAP source, int width, int height, BitmapKind kind) {
    BITMAP description{};
    if (width <= 0 || height <= 0 || GetObjectW(source, sizeof(description), &description) != sizeof(description))
        return nullptr;
    ScreenDC screen;
    if (!screen) return nullptr;
    void* bits = nullptr;
    BitmapObject scaled(CreateEmptyBitmap(screen.get(), width, height, kind, &bits));
    MemoryDC sourceDC(screen.get());
    MemoryDC targetDC(screen.get());
    if (!scaled || !sourceDC || !targetDC) return nullptr;
    Selection sourceSelection(sourceDC.get(), source);
    Selection targetSelection(targetDC.get(), scaled.get());
    if (!sourceSelection || !targetSelection) return nullptr;
    // COLORONCOLOR drops surplus rows and columns when shrinking; the default mode would combine
    // them with a bitwise AND and darken the picture.
    const int previousMode = SetStretchBltMode(targetDC.get(), COLORONCOLOR);
    const BOOL stretched = StretchBlt(targetDC.get(), 0, 0, width, height, sourceDC.get(), 0, 0, description.bmWidth,
                                      description.bmHeight, SRCCOPY);
    if (previousMode != 0) SetStretchBltMode(targetDC.get(), previousMode);
    if (!stretched) return nullptr;
    // Deselected before the handle is given out, because GDI cannot select a bitmap into another
    // context while one still holds it.
    targetSelection.restore();
    sourceSelection.restore();
    return scaled.release();
}

}  // namespace zova::platform
