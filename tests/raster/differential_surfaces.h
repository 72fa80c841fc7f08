// Bitmaps of every format the differential scenarios draw between, filled
// with raw pixel values chosen by position, and the hash that sums a result
// up: FNV-1a over the bitmap's width, height and depth and its pixels read
// back as 32-bit top-down colours (GetDIBits), the fourth byte left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster_fixtures.h"
#include "zova_platform.h"

namespace zova::test::differential {

// The formats, named as the scenario names spell them.
enum class Kind {
    Dib1,         // DIB section, black and white
    Dib1Coloured, // DIB section, 1 bit, red and blue
    Dib4,         // DIB section, 16 colours
    Dib8,         // DIB section, 256 colours
    Dib555,       // DIB section, 16-bit BI_RGB
    Dib565,       // DIB section, 16-bit bit fields
    Dib24,
    Dib32,
    Ddb1,         // CreateBitmap, 1 bit
    Ddb16,        // CreateBitmap, 16 bits
    DdbScreen,    // CreateCompatibleBitmap for the screen
};

std::vector<Kind> AllKinds();
const char* NameOf(Kind kind);
bool IsMonochrome(Kind kind);
// Whether bitmaps of the kind can have the screen's format: screen-compatible
// bitmaps, and 16-bit device bitmaps, which CreateBitmap makes in the
// screen's format (5-6-5, and selectable) on a 16-bit screen.
bool TakesScreenFormat(Kind kind);

// A bitmap of the kind, width x height, filled from seed. Every fourth pixel
// or so (the same ones for every kind and seed) is the kind's red where it
// has one (colour tables: entry 2), so colour-to-monochrome transfers keyed
// on red find matches.
HBITMAP MakeFilled(Kind kind, int width, int height, int seed);

// The kinds that are DIB sections, with the DIB format of each.
bool IsSection(Kind kind);
DibFormat SectionFormat(Kind kind);
// The rows of a DIB of a section kind filled as MakeFilled fills the
// section, with the given stride, bottom row first when bottomUp.
std::vector<uint8_t> FilledRows(Kind kind, int width, int height, int seed, size_t stride, bool bottomUp);

// The raw value the fill gives pixel (x, y) before the kind's mask.
uint32_t FillValue(int x, int y, int seed);
bool IsKeyPixel(int x, int y);

constexpr COLORREF kRed = RGB(255, 0, 0);

// FNV-1a, 32 bits.
class Fnv {
public:
    void Add(uint32_t word);
    void AddBytes(const void* bytes, size_t count);
    // Size, depth and every pixel of a bitmap selected nowhere (deleted after).
    void AddBitmapAndDelete(HBITMAP bitmap);
    // The same with the fourth byte of 32-bit bitmaps kept (what AlphaBlend
    // leaves in it); other depths as AddBitmapAndDelete.
    void AddBitmapWithAlphaAndDelete(HBITMAP bitmap);
    uint32_t value() const { return hash_; }

private:
    void AddPixelsAndDelete(HBITMAP bitmap, bool alphaOf32Bits);

    uint32_t hash_ = 2166136261u;
};

// The hash of a drawing's bitmap; deletes the bitmap and the context.
uint32_t HashOf(Canvas& drawing);

// While set, every bitmap hashed is also printed pixel by pixel (to compare
// two platforms' results where their hashes differ).
void SetPrintPixels(bool print);
bool PrintingPixels();

}  // namespace zova::test::differential
