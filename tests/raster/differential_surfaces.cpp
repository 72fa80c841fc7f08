/*
 * Builds the bitmaps the scenarios draw between and reduces their results to one number. A fill
 * starts from a hash of position and seed, is cut to the format's depth, and is packed into rows
 * that become a device bitmap's bits or are written straight into a DIB section. On the way back,
 * pixels of every depth are read as 32-bit colours and fed byte by byte into a running hash, which
 * also deletes the bitmap. The fills must stay deterministic, since recorded hashes depend on
 * every raw value. A file-wide flag makes the hashing step print its pixels too.
 */
#include "differential_surfaces.h"

#include <cstdio>
#include <cstring>

#include "raster_fixtures.h"

namespace zova::test::differential {
namespace {

// RGBQUAD lists blue first, so entry 0 is red and entry 1 is blue. With neither black nor white in
// the table, a transfer that ignores the colour table shows up in the hash.
DibFormat Dib1RedBlue() {
    return DibFormat{1, BI_RGB, {}, {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}}, "1-bit red and blue"};
}

// The default covers Dib32 and also DdbScreen, whose fill is written as 32-bit pixels whatever
// depth the screen has.
int DepthOf(Kind kind) {
    switch (kind) {
    case Kind::Dib1:
    case Kind::Dib1Coloured:
    case Kind::Ddb1: return 1;
    case Kind::Dib4: return 4;
    case Kind::Dib8: return 8;
    case Kind::Dib555:
    case Kind::Dib565:
    case Kind::Ddb16: return 16;
    case Kind::Dib24: return 24;
    default: return 32;
    }
}

// The kind's raw value for red, where it has one.
uint32_t RedValue(Kind kind) {
    switch (kind) {
    case Kind::Dib4:
    case Kind::Dib8: return 2;  // kPalette16[2]
    case Kind::Dib555:
    case Kind::Ddb16: return 0x7C00;
    case Kind::Dib565: return 0xF800;
    default: return 0xFF0000;  // 8-8-8 little-endian: blue, green, red
    }
}

// One-bit kinds get no red key pixels, as both of their values are taken by the fill. The 5-5-5
// kinds lose the unused top bit. Depths of 24 and up take a fixed mask, because shifting a 32-bit
// 1 by 32 is undefined; at depth 4 the mask is (1 << 4) - 1 = 15.
uint32_t RawFor(Kind kind, int x, int y, int seed) {
    const int depth = DepthOf(kind);
    if (depth > 1 && IsKeyPixel(x, y)) return RedValue(kind);
    const uint32_t value = FillValue(x, y, seed);
    switch (kind) {
    case Kind::Dib555:
    case Kind::Ddb16: return value & 0x7FFF;
    default: return depth >= 24 ? value & 0xFFFFFF : value & ((1u << depth) - 1);
    }
}

// Stores raw values into rows of the given stride, top row at rows[0].
void StoreRows(Kind kind, int width, int height, int seed, uint8_t* rows, size_t stride, bool bottomUp) {
    const int depth = DepthOf(kind);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const uint32_t value = RawFor(kind, x, y, seed);
            if (depth < 8) {
                const int perByte = 8 / depth;
                // The leftmost pixel sits in the highest bits. At depth 4, x = 0 shifts by 4 and x
                // = 1 by 0; at depth 1, x = 9 lands in byte 1 with shift 6.
                const int shift = 8 - depth * (x % perByte + 1);
                // Neighbours share the byte, so the value is ORed in, and the rows must be zeroed
                // beforehand.
                row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (value << shift));
            } else {
                std::memcpy(row + static_cast<size_t>(x) * static_cast<size_t>(depth / 8), &value,
                            static_cast<size_t>(depth / 8));  // little-endian
            }
        }
    }
}

bool printPixels = false;

}  // namespace

void SetPrintPixels(bool print) { printPixels = print; }
bool PrintingPixels() { return printPixels; }

std::vector<Kind> AllKinds() {
    return {Kind::Dib1,  Kind::Dib1Coloured, Kind::Dib4, Kind::Dib8,  Kind::Dib555,   Kind::Dib565,
            Kind::Dib24, Kind::Dib32,        Kind::Ddb1, Kind::Ddb16, Kind::DdbScreen};
}

const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Dib1: return "dib1";
    case Kind::Dib1Coloured: return "dib1-red-blue";
    case Kind::Dib4: return "dib4";
    case Kind::Dib8: return "dib8";
    case Kind::Dib555: return "dib16-555";
    case Kind::Dib565: return "dib16-565";
    case Kind::Dib24: return "dib24";
    case Kind::Dib32: return "dib32";
    case Kind::Ddb1: return "ddb1";
    case Kind::Ddb16: return "ddb16";
    case Kind::DdbScreen: return "ddb-screen";
    }
    return "?";
}

bool IsMonochrome(Kind kind) { return DepthOf(kind) == 1; }

bool TakesScreenFormat(Kind kind) { return kind == Kind::DdbScreen || kind == Kind::Ddb16; }

// Defined by exclusion: a new device bitmap kind has to be added here, or it counts as a section
// and SectionFormat gives it the 32-bit format.
bool IsSection(Kind kind) { return kind != Kind::Ddb1 && kind != Kind::Ddb16 && kind != Kind::DdbScreen; }

DibFormat SectionFormat(Kind kind) {
    switch (kind) {
    case Kind::Dib1: return Dib1();
    case Kind::Dib1Coloured: return Dib1RedBlue();
    case Kind::Dib4: return Dib4();
    case Kind::Dib8: return Dib8();
    case Kind::Dib555: return Dib16Rgb();
    case Kind::Dib565: return Dib16Fields565();
    case Kind::Dib24: return Dib24();
    default: return Dib32Rgb();
    }
}

std::vector<uint8_t> FilledRows(Kind kind, int width, int height, int seed, size_t stride, bool bottomUp) {
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height), 0);
    StoreRows(kind, width, height, seed, rows.data(), stride, bottomUp);
    return rows;
}

// Unsigned arithmetic wraps by definition, so the value is the same on every platform. Changing a
// constant or shift changes the fills and so the recorded hashes.
uint32_t FillValue(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
                 static_cast<uint32_t>(seed) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// This holds exactly when x - y is a multiple of 4, which gives diagonals: x = 0, 4, 8 in row 0
// and x = 1, 5, 9 in row 1.
bool IsKeyPixel(int x, int y) { return (x * 3 + y * 5) % 4 == 0; }

HBITMAP MakeFilled(Kind kind, int width, int height, int seed) {
    const int depth = DepthOf(kind);
    // A 1-bit row 17 pixels wide takes (17 + 15) / 16 * 2 = 4 bytes.
    if (kind == Kind::Ddb1 || kind == Kind::Ddb16) {
        // CreateBitmap rows are padded to a WORD.
        const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(depth) + 15) / 16 * 2;
        std::vector<uint8_t> rows(stride * static_cast<size_t>(height), 0);
        StoreRows(kind, width, height, seed, rows.data(), stride, false);
        return CreateBitmap(width, height, 1, static_cast<UINT>(depth), rows.data());
    }
    if (kind == Kind::DdbScreen) {
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        // The negative height declares the rows top-down, matching the false passed to StoreRows;
        // SetDIBits then converts them to the screen's depth.
        DibInfo info(width, -height, Dib32Rgb());
        std::vector<uint8_t> rows(info.imageBytes(), 0);
        StoreRows(kind, width, height, seed, rows.data(), info.stride(), false);
        SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), info.get(), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        return bitmap;
    }
    void* bits = nullptr;
    const DibFormat format = SectionFormat(kind);
    HBITMAP bitmap = MakeSection(width, height, format, &bits);
    if (!bitmap || !bits) return bitmap;
    const DibInfo info(width, height, format);
    std::memset(bits, 0, info.imageBytes());
    StoreRows(kind, width, height, seed, static_cast<uint8_t*>(bits), info.stride(), true);
    return bitmap;
}


void Fnv::Add(uint32_t word) { AddBytes(&word, sizeof(word)); }

void Fnv::AddBytes(const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        // FNV-1a XORs before it multiplies, so the order of the bytes matters as well as their
        // values.
        hash_ ^= p[i];
        hash_ *= 16777619u;
    }
}

void Fnv::AddBitmapAndDelete(HBITMAP bitmap) { AddPixelsAndDelete(bitmap, false); }

void Fnv::AddBitmapWithAlphaAndDelete(HBITMAP bitmap) { AddPixelsAndDelete(bitmap, true); }

void Fnv::AddPixelsAndDelete(HBITMAP bitmap, bool alphaOf32Bits) {
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) {
        // A bitmap that could not be made or described still adds a fixed marker, so the failure
        // shows as a differing hash.
        Add(0xDEADu);
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    Add(static_cast<uint32_t>(description.bmWidth));
    Add(static_cast<uint32_t>(description.bmHeight));
    Add(description.bmBitsPixel);
    // Top-down 32-bit rows need no padding, so the pixel vector matches the DIB's layout exactly.
    DibInfo info(description.bmWidth, -description.bmHeight, Dib32Rgb());
    std::vector<uint32_t> pixels(static_cast<size_t>(description.bmWidth) * static_cast<size_t>(description.bmHeight));
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(description.bmHeight), pixels.data(), info.get(),
                                DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // With the line count hashed, a failed read-back, which leaves the vector zeroed, differs from
    // a bitmap that really is black.
    Add(static_cast<uint32_t>(lines));
    // Masking comes before both printing and hashing, so the printed values are the ones hashed.
    if (!alphaOf32Bits || description.bmBitsPixel != 32)
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    if (printPixels) {
        std::printf("  %ld x %ld, %d bits, %d lines\n", static_cast<long>(description.bmWidth),
                    static_cast<long>(description.bmHeight), description.bmBitsPixel, lines);
        for (LONG y = 0; y < description.bmHeight; ++y) {
            std::printf("   ");
            for (LONG x = 0; x < description.bmWidth; ++x)
                std::printf(alphaOf32Bits ? " %08X" : " %06X",
                            static_cast<unsigned>(pixels[static_cast<size_t>(y * description.bmWidth + x)]));
            std::printf("\n");
        }
    }
    AddBytes(pixels.data(), pixels.size() * sizeof(uint32_t));
    DeleteObject(bitmap);
}

// Leaves out the fourth byte; a scenario that checks alpha has to use AddBitmapWithAlphaAndDelete
// on an Fnv of its own.
uint32_t HashOf(Canvas& drawing) {
    Fnv hash;
    hash.AddBitmapAndDelete(drawing.Release());
    return hash.value();
}

}  // namespace zova::test::differential
