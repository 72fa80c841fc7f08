// LoadImageW on BMP files: every header size and depth, bit fields, run-
// length streams, row order, the pixel offset, and damaged files.
#include <cstring>
#include <string>

#include "bmp_fixture.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

// Builds small BMP files from a described layout, loads them through LoadImageW and compares what
// comes back with colours worked out separately here. A LayoutCase becomes a BmpFixture holding
// palette, masks and raw pixel values; MakeBmpFile turns that into bytes, which some tests then
// alter before loading. ExpectPicture reads the bitmap back and asks ExpectedColour for each
// pixel's colour, so the fixture must still describe the picture after the bytes were changed. The
// fixture's pixels run row by row from the top, whichever way the file stores them.
std::vector<RGBQUAD> DistinctPalette(size_t entries) {
    std::vector<RGBQUAD> palette;
    // Green counts down from 255, so up to 256 entries all differ. RGBQUAD starts with blue: entry
    // 1 is blue 14, green 254, red 38.
    for (size_t i = 0; i < entries; ++i)
        palette.push_back(RGBQUAD{static_cast<BYTE>(i * 11 + 3), static_cast<BYTE>(255 - i),
                                  static_cast<BYTE>(i * 37 + 1), 0});
    return palette;
}

// A channel of a bit-field pixel widened to 8 bits the way GDI shows it: the
// channel's bits repeated from the top (5 bits abcde give abcdeabc).
BYTE WidenChannel(uint32_t pixel, uint32_t mask) {
    // Without this return the search for the lowest set bit would never end on an empty mask.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // Counts the run of set bits from the lowest one up. The bound of 32 comes first because a
    // mask may reach bit 31, and shifting a 32-bit value by 32 is undefined.
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
    const uint32_t value = (pixel & mask) >> shift;
    // Wide channels keep their top eight bits: ten bits 0x3FF become 0x3FF >> 2 = 0xFF.
    if (bits >= 8) return static_cast<BYTE>(value >> (bits - 8));
    uint32_t widened = 0;
    int have = 0;
    // Appends copies of the channel until at least eight bits are there, then drops the surplus
    // below. The five bits 10110 (22) become 1011010110 (726) after two rounds, and 726 >> 2 gives
    // 10110101 (181). A non-zero mask has at least one bit, so the loop ends.
    while (have < 8) {
        widened = (widened << bits) | value;
        have += bits;
    }
    return static_cast<BYTE>(widened >> (have - 8));
}

// The value is a palette index up to 8 bits and the raw pixel above that. This is worked out
// without the loader, so a decoding mistake there cannot hide in the expectation.
COLORREF ExpectedColour(const BmpFixture& f, uint32_t value) {
    if (f.bitsPerPixel <= 8) {
        if (value >= f.palette.size()) return RGB(0, 0, 0);
        const RGBQUAD c = f.palette[value];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    // One non-zero mask is enough to count as bit fields; a channel whose own mask is 0 then comes
    // out as 0.
    const bool fields = (f.redMask | f.greenMask | f.blueMask) != 0;
    if (f.bitsPerPixel == 16) {
        const uint32_t r = fields ? f.redMask : 0x7C00, g = fields ? f.greenMask : 0x03E0,
                       b = fields ? f.blueMask : 0x001F;
        return RGB(WidenChannel(value, r), WidenChannel(value, g), WidenChannel(value, b));
    }
    if (f.bitsPerPixel == 32 && fields)
        return RGB(WidenChannel(value, f.redMask), WidenChannel(value, f.greenMask), WidenChannel(value, f.blueMask));
    // Covers 24 bits and 32 bits without masks: red is in bits 16 to 23, and the top byte of a
    // 32-bit pixel is ignored.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Fills the fixture's pixels with a pattern that reaches every palette
// entry and varies every bit of the wider depths.
void FillPattern(BmpFixture& f, size_t paletteEntries) {
    f.pixels.clear();
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Both factors are cast to unsigned first, so the product wraps modulo 2^32 instead of
            // overflowing a signed int.
            const uint32_t mix = static_cast<uint32_t>(x) * 2654435761u + static_cast<uint32_t>(y) * 40503u;
            switch (f.bitsPerPixel) {
            case 1:
            case 4:
            // The remainder keeps each index inside the table, which also means paletteEntries
            // must not be 0 at these depths.
            case 8: f.pixels.push_back(static_cast<uint32_t>(x * 3 + y * 5) % paletteEntries); break;
            case 16: f.pixels.push_back((mix >> 8) & 0xFFFF); break;
            default: f.pixels.push_back((mix >> 4) & (f.bitsPerPixel == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu)); break;
            }
        }
    }
}

class BmpFileTest : public GdiLeakCheck {
protected:
    TempDir folder_;

    // Width and height of 0 ask for the picture's own size.
    HBITMAP LoadFile(const std::vector<uint8_t>& bytes, UINT flags = LR_LOADFROMFILE, int width = 0,
                     int height = 0) {
        return LoadBitmapBytes(folder_, "picture.bmp", bytes, flags, width, height);
    }

    // The loaded bitmap holds the fixture's picture, read back both ways.
    void ExpectPicture(HBITMAP bitmap, const BmpFixture& f) {
        // A failed ASSERT leaves only this method, not the calling test. That protects the loops
        // below from a null bitmap or a short read, while a test looping over layouts still goes
        // on to its next one.
        ASSERT_NE(bitmap, nullptr);
        const SIZE size = BitmapSize(bitmap);
        ASSERT_EQ(size.cx, f.width);
        ASSERT_EQ(size.cy, f.height);
        const std::vector<COLORREF> read = BitmapPixels(bitmap, f.width, f.height);
        ASSERT_EQ(read.size(), static_cast<size_t>(f.width * f.height));
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const size_t i = static_cast<size_t>(y) * f.width + x;
                const COLORREF want = ExpectedColour(f, f.pixels[i]);
                EXPECT_EQ(ColourText(read[i]), ColourText(want)) << "GetDIBits at " << x << "," << y;
                // GetPixel is asked only on the diagonal and in the last column, ten of the 65
                // pixels of a 13 x 5 picture; GetDIBits covers them all.
                if (x == y || x == f.width - 1) {
                    EXPECT_EQ(ColourText(BitmapPixel(bitmap, x, y)), ColourText(want)) << "GetPixel at " << x << "," << y;
                }
            }
        }
    }
};

// Masks of 0 stand for a layout without bit fields, and paletteEntries is 0 for depths above 8
// bits.
struct LayoutCase {
    int headerSize;
    int bitsPerPixel;
    size_t paletteEntries;  // for 1, 4 and 8 bits
    uint32_t redMask, greenMask, blueMask;
};

std::string Describe(const LayoutCase& c, bool topDown) {
    char text[128];
    std::snprintf(text, sizeof(text), "header %d, %d bits, %zu colours, masks %X/%X/%X, %s", c.headerSize,
                  c.bitsPerPixel, c.paletteEntries, c.redMask, c.greenMask, c.blueMask,
                  topDown ? "top-down" : "bottom-up");
    return text;
}

std::vector<LayoutCase> AllLayouts() {
    std::vector<LayoutCase> cases;
    // The 12-byte core header gets full tables only (2, 16 and 256 entries) and neither 16 nor 32
    // bits.
    for (const int bits : {1, 4, 8, 24}) cases.push_back({12, bits, bits <= 8 ? size_t{1} << bits : 0, 0, 0, 0});
    for (const int header : {40, 52, 56, 108, 124}) {
        cases.push_back({header, 1, 2, 0, 0, 0});
        cases.push_back({header, 4, 16, 0, 0, 0});
        cases.push_back({header, 4, 6, 0, 0, 0});          // biClrUsed below the depth's full table
        cases.push_back({header, 8, 256, 0, 0, 0});
        cases.push_back({header, 8, 5, 0, 0, 0});
        cases.push_back({header, 16, 0, 0, 0, 0});         // BI_RGB: 5-5-5
        cases.push_back({header, 16, 0, 0xF800, 0x07E0, 0x001F});
        // Four bits a channel: the pixel's top four bits belong to no mask and must not show, and
        // a channel of 0xA is expected as 0xAA.
        cases.push_back({header, 16, 0, 0x0F00, 0x00F0, 0x000F});
        cases.push_back({header, 24, 0, 0, 0, 0});
        cases.push_back({header, 32, 0, 0, 0, 0});         // BI_RGB: blue, green, red, unused
        cases.push_back({header, 32, 0, 0x00FF0000, 0x0000FF00, 0x000000FF});
        cases.push_back({header, 32, 0, 0x000000FF, 0x0000FF00, 0x00FF0000});  // red in the low byte
        cases.push_back({header, 32, 0, 0x3FF00000, 0x000FFC00, 0x000003FF});  // ten bits a channel
    }
    return cases;
}

BmpFixture MakeFixture(const LayoutCase& c, bool topDown) {
    BmpFixture f;
    f.width = 13;  // odd, and more than a byte of 1-bit pixels: every row needs padding
    f.height = 5;
    f.bitsPerPixel = c.bitsPerPixel;
    f.headerSize = c.headerSize;
    f.topDown = topDown;
    f.palette = DistinctPalette(c.paletteEntries);
    f.redMask = c.redMask;
    f.greenMask = c.greenMask;
    f.blueMask = c.blueMask;
    // The 1 stands in for an empty palette; at those depths FillPattern does not use the count.
    FillPattern(f, c.paletteEntries == 0 ? 1 : c.paletteEntries);
    return f;
}

TEST_F(BmpFileTest, EveryHeaderSizeAndDepthDecodes) {
    // 4 core layouts plus 13 for each of the 5 larger headers make 69; with the top-down forms of
    // those 65, 134 files are loaded.
    for (const LayoutCase& c : AllLayouts()) {
        for (const bool topDown : {false, true}) {
            if (topDown && c.headerSize == 12) continue;  // core headers have no top-down form
            SCOPED_TRACE(Describe(c, topDown));
            const BmpFixture f = MakeFixture(c, topDown);
            BitmapObject device(LoadFile(MakeBmpFile(f)));
            ExpectPicture(device.get(), f);
        }
    }
}

TEST_F(BmpFileTest, DibSectionOnRequest) {
    for (const LayoutCase& c : {LayoutCase{40, 8, 256, 0, 0, 0}, LayoutCase{124, 32, 0, 0xFF, 0xFF00, 0xFF0000},
                                LayoutCase{12, 4, 16, 0, 0, 0}}) {
        SCOPED_TRACE(Describe(c, false));
        const BmpFixture f = MakeFixture(c, false);
        BitmapObject section(LoadFile(MakeBmpFile(f), LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ExpectPicture(section.get(), f);
        // GetObjectW fills bmBits with the address of the pixels for a DIB section and leaves it
        // null for a device-dependent bitmap, so this tells whether the flag was obeyed.
        BITMAP description{};
        ASSERT_EQ(GetObjectW(section.get(), sizeof(description), &description), static_cast<int>(sizeof(description)));
        EXPECT_NE(description.bmBits, nullptr) << "a DIB section shows its pixels";
    }
}

TEST_F(BmpFileTest, WidthAndHeightScaleThePicture) {
    const BmpFixture f = MakeFixture({40, 8, 256, 0, 0, 0}, false);
    struct ScaleCase {
        int width, height, wantWidth, wantHeight;
        UINT flags;
    };
    // A side of 0 keeps the picture's own: 0 x 10 gives 13 x 10, and 26 x 0 gives 26 x 5.
    for (const ScaleCase& s : {ScaleCase{26, 10, 26, 10, 0}, ScaleCase{0, 10, 13, 10, 0},
                               ScaleCase{26, 0, 26, 5, LR_CREATEDIBSECTION}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        BitmapObject scaled(LoadFile(MakeBmpFile(f), LR_LOADFROMFILE | s.flags, s.width, s.height));
        ASSERT_TRUE(scaled);
        const SIZE size = BitmapSize(scaled.get());
        EXPECT_EQ(size.cx, s.wantWidth);
        EXPECT_EQ(size.cy, s.wantHeight);
        const std::vector<COLORREF> read = BitmapPixels(scaled.get(), s.wantWidth, s.wantHeight);
        ASSERT_FALSE(read.empty());
        // Every wanted side is a whole multiple of the source's, so these divisions are exact.
        // Each source pixel must fill a plain block without blending: at 26 x 10 the pixel at 25,9
        // has to equal the source's 12,4.
        const int xFactor = s.wantWidth / f.width, yFactor = s.wantHeight / f.height;
        for (int y = 0; y < s.wantHeight; ++y)
            for (int x = 0; x < s.wantWidth; ++x)
                EXPECT_EQ(ColourText(read[static_cast<size_t>(y) * s.wantWidth + x]),
                          ColourText(ExpectedColour(f, f.pixels[static_cast<size_t>(y / yFactor) * f.width + x / xFactor])))
                    << x << "," << y;
    }
}

// Pixels start where bfOffBits says, wherever that is behind the headers.
TEST_F(BmpFileTest, PixelOffsetIsHonoured) {
    const BmpFixture f = MakeFixture({40, 24, 0, 0, 0, 0}, false);
    std::vector<uint8_t> file = MakeBmpFile(f);
    const size_t pixelStart = 14 + 40;
    file.insert(file.begin() + pixelStart, 10, 0xEE);  // ten stray bytes before the pixels
    // The pixels move from byte 54 to byte 64, and bfOffBits, at byte 10 of the file, has to say
    // so. A reader that went by the header sizes would take the 0xEE bytes for the first pixels.
    const uint32_t offset = pixelStart + 10;
    std::memcpy(file.data() + 10, &offset, 4);
    BitmapObject bitmap(LoadFile(file));
    ExpectPicture(bitmap.get(), f);
}

// Some writers leave bfOffBits 0; the pixels then follow the colour table.
TEST_F(BmpFileTest, ZeroPixelOffsetMeansRightAfterTheColourTable) {
    // Five entries of four bytes put the pixels at 14 + 40 + 20 = 74, so a reader assuming a full
    // table of 256 would start too late.
    const BmpFixture f = MakeFixture({40, 8, 5, 0, 0, 0}, false);
    std::vector<uint8_t> file = MakeBmpFile(f);
    std::memset(file.data() + 10, 0, 4);
    BitmapObject bitmap(LoadFile(file));
    ExpectPicture(bitmap.get(), f);
}

// A colour table on a depth without palette is a hint for palette devices;
// the pixels follow it.
TEST_F(BmpFileTest, ColourTableOnATrueColourBitmapIsSkipped) {
    BmpFixture f = MakeFixture({40, 24, 0, 0, 0, 0}, false);
    // Added after the pixels were made; ExpectedColour does not look at the palette at 24 bits, so
    // the expected picture stays the same.
    f.palette = DistinctPalette(3);
    BitmapObject bitmap(LoadFile(MakeBmpFile(f)));
    ExpectPicture(bitmap.get(), f);
}

TEST_F(BmpFileTest, IndexBeyondTheColourTableIsBlack) {
    BmpFixture f = MakeFixture({40, 8, 3, 0, 0, 0}, false);
    // Set after FillPattern, which keeps its indices below 3. These are the first two pixels of
    // the top row.
    f.pixels[0] = 7;
    f.pixels[1] = 255;
    BitmapObject bitmap(LoadFile(MakeBmpFile(f)));
    ExpectPicture(bitmap.get(), f);  // ExpectedColour gives black for them
}

TEST_F(BmpFileTest, BytesAfterThePixelsAreIgnored) {
    const BmpFixture f = MakeFixture({40, 4, 16, 0, 0, 0}, false);
    std::vector<uint8_t> file = MakeBmpFile(f);
    file.insert(file.end(), 100, 0x5A);
    BitmapObject bitmap(LoadFile(file));
    ExpectPicture(bitmap.get(), f);
}

// Named limit BitmapFileBytes: a file over 1 GiB is not read, whatever it
// holds; here a 2 x 2 bitmap followed by zeros (a sparse file: its length
// costs no disk). The same bitmap with 1 MiB of zeros after it loads. No
// matter of the screen: the suite runs at the default 32 bits.
TEST_F(BmpFileTest, AFileOverTheReadersSizeIsNotRead) {
    BmpFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    fixture.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::vector<uint8_t> bitmap = MakeBmpFile(fixture);
    const struct {
        uintmax_t length;
        bool loads;
    } cases[] = {{uintmax_t{1} << 20, true}, {(uintmax_t{1} << 30) + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes");
        const WideString path = WriteTestFile(folder_, "padded.bmp", bitmap);
        std::filesystem::resize_file(folder_.file("padded.bmp"), c.length);
        SetLastError(ERROR_SUCCESS);
        // Calls LoadImageW directly, because LoadFile takes the whole file as a vector in memory.
        BitmapObject loaded(static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
        EXPECT_EQ(static_cast<bool>(loaded), c.loads);
        if (loaded) {
            EXPECT_EQ(BitmapSize(loaded.get()).cx, 2);
        }
        std::filesystem::remove(folder_.file("padded.bmp"));
    }
}

TEST_F(BmpFileTest, MissingFileAndOtherImageTypesGiveNull) {
    const WideString missing = folder_.wideFile("missing.bmp");
    EXPECT_EQ(LoadImageW(nullptr, missing.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    const BmpFixture f = MakeFixture({40, 8, 256, 0, 0, 0}, false);
    // A good file, so that the next two refusals can only come from the image type and the
    // negative width.
    const WideString path = WriteTestFile(folder_, "picture.bmp", MakeBmpFile(f));
    EXPECT_EQ(LoadImageW(nullptr, path.c_str(), 1 /* IMAGE_ICON */, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, -1, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, folder_.wideFile("").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr)
        << "a folder is not a picture";
    // The number 1 is packed into the pointer itself, so it must be recognised before anything
    // reads it as a string.
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(1), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr)
        << "an integer identifier names no file";
}

}  // namespace
}  // namespace zova::test
