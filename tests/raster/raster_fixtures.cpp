/*
 * Turns a DibFormat into a live bitmap: the Dib functions describe depth, masks and colour table,
 * DibInfo lays that description out as the byte block the Windows API reads, and MakeSection hands
 * the block to CreateDIBSection. The block is needed only during that call, while the bitmap is
 * the caller's to delete. The 4-bit and 8-bit tables both start with kPalette16, so its order
 * decides which pixel index means which colour.
 */
#include "raster_fixtures.h"

#include <cstring>

namespace zova::test {

// Black has to stay first: a zeroed 4-bit or 8-bit surface is all index 0, and the tests expect
// new surfaces to read as black.
const std::array<COLORREF, 16> kPalette16 = {
    RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),    RGB(255, 255, 0),
    RGB(0, 255, 255), RGB(255, 0, 255),   RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 128),    RGB(128, 128, 128),
    RGB(192, 64, 32), RGB(32, 192, 64),   RGB(64, 32, 192), RGB(200, 200, 8)};

namespace {

RGBQUAD Quad(COLORREF colour) { return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0}; }

}  // namespace

void RasterLayerChoice::SetUp() {
    // The leak check starts first: it runs at the end of a skipped test too.
    GdiLeakCheck::SetUp();
    if (RunningOnSystemGdi()) GTEST_SKIP() << "a choice of this raster layer; the system's GDI makes its own";
}

DibFormat Dib1() { return DibFormat{1, BI_RGB, {}, {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))}, "1-bit"}; }

DibFormat Dib4() {
    DibFormat format{4, BI_RGB, {}, {}, "4-bit"};
    for (COLORREF c : kPalette16) format.palette.push_back(Quad(c));
    return format;
}

// Entries from 16 on cannot repeat one another because red is i itself; i = 100 gives RGB(100,
// 155, 188).
DibFormat Dib8() {
    DibFormat format{8, BI_RGB, {}, {}, "8-bit"};
    for (COLORREF c : kPalette16) format.palette.push_back(Quad(c));
    // The rest: distinct colours away from the first 16.
    for (int i = 16; i < 256; ++i) format.palette.push_back(Quad(RGB(i, 255 - i, (i * 7) & 0xFF)));
    return format;
}

DibFormat Dib16Rgb() { return DibFormat{16, BI_RGB, {}, {}, "16-bit 555"}; }
DibFormat Dib16Fields565() { return DibFormat{16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {}, "16-bit 565"}; }
DibFormat Dib24() { return DibFormat{24, BI_RGB, {}, {}, "24-bit"}; }
DibFormat Dib32Rgb() { return DibFormat{32, BI_RGB, {}, {}, "32-bit"}; }
DibFormat Dib32Fields() { return DibFormat{32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}, {}, "32-bit fields"}; }

std::vector<DibFormat> AllDibFormats() {
    return {Dib1(), Dib4(), Dib8(), Dib16Rgb(), Dib16Fields565(), Dib24(), Dib32Rgb(), Dib32Fields()};
}

// Rows are padded to whole DWORDs: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3, so the
// stride is 12. A negative height means top-down rows; rows_ keeps its magnitude.
DibInfo::DibInfo(int width, int signedHeight, const DibFormat& format, DWORD headerSize)
    : bytes_(headerSize + 12 + 256 * sizeof(RGBQUAD), 0),
      stride_(((static_cast<size_t>(width) * static_cast<size_t>(format.bitsPerPixel) + 31) / 32) * 4),
      rows_(signedHeight < 0 ? -signedHeight : signedHeight) {
    BITMAPINFOHEADER& h = header();
    h.biSize = headerSize;
    h.biWidth = width;
    h.biHeight = signedHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(format.bitsPerPixel);
    h.biCompression = format.compression;
    // With a 40-byte header the masks follow it; in a 52-byte or longer one, offset 40 is the
    // header's own mask fields.
    if (format.compression == BI_BITFIELDS) std::memcpy(bytes_.data() + 40, format.masks.data(), 12);
    if (format.bitsPerPixel <= 8) {
        std::vector<RGBQUAD> palette = format.palette;
        if (palette.empty())
            for (int i = 0; i < (1 << format.bitsPerPixel); ++i) {
                // Spreads the levels so that both ends are exact: at 4 bits each step is 17, index
                // 5 gives 85 and index 15 gives 255.
                const BYTE level = static_cast<BYTE>(i * 255 / ((1 << format.bitsPerPixel) - 1));
                palette.push_back(RGBQUAD{level, level, level, 0});
            }
        h.biClrUsed = static_cast<DWORD>(palette.size());
        // The table directly follows the header because the indexed formats here carry no masks. A
        // palette may have at most 256 entries, the room reserved in bytes_.
        std::memcpy(bytes_.data() + headerSize, palette.data(), palette.size() * sizeof(RGBQUAD));
    }
}

std::array<DWORD, 3> DibInfo::masks() const {
    std::array<DWORD, 3> masks;
    std::memcpy(masks.data(), bytes_.data() + 40, 12);
    return masks;
}

HBITMAP MakeSection(int width, int signedHeight, const DibFormat& format, void** bits) {
    DibInfo info(width, signedHeight, format);
    void* unused = nullptr;
    // DIB_RGB_COLORS needs no device context, hence the null one. The address stored through bits
    // is valid until the bitmap is deleted.
    return CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, bits ? bits : &unused, nullptr, 0);
}

int BitsPerPixelOf(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) return 0;
    return description.bmBitsPixel;
}

}  // namespace zova::test
