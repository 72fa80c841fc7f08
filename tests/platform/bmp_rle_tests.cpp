// Run-length encoded bitmaps (BI_RLE8, BI_RLE4): encoded and absolute runs,
// end of line, delta, end of bitmap, and streams that run out of bounds.
#include <cstring>
#include <string>

#include "bmp_fixture.h"
#include "platform/bmp_reader/decoded_image.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

// Entry 0 is not black, so pixels a stream never sets are told apart.
const std::vector<RGBQUAD> kPalette = {
    {0x40, 0x40, 0x40, 0},  // 0 grey
    {0x00, 0x00, 0xFF, 0},  // 1 red
    {0x00, 0xFF, 0x00, 0},  // 2 green
    {0xFF, 0x00, 0x00, 0},  // 3 blue
    {0xFF, 0xFF, 0xFF, 0},  // 4 white
    {0x00, 0xFF, 0xFF, 0},  // 5 yellow
    {0xFF, 0x00, 0xFF, 0},  // 6 magenta
};

COLORREF Entry(int index) {
    const RGBQUAD c = kPalette[static_cast<size_t>(index)];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

class RleTest : public GdiLeakCheck {
protected:
    TempDir folder_;

    HBITMAP Load(const std::vector<uint8_t>& file) { return LoadBitmapBytes(folder_, "rle.bmp", file); }

    // rows: palette indices, top row first.
    void ExpectIndices(HBITMAP loaded, const std::vector<std::vector<int>>& rows) {
        BitmapObject bitmap(loaded);
        ASSERT_TRUE(bitmap);
        const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size());
        const SIZE size = BitmapSize(bitmap.get());
        ASSERT_EQ(size.cx, width);
        ASSERT_EQ(size.cy, height);
        const std::vector<COLORREF> read = BitmapPixels(bitmap.get(), width, height);
        ASSERT_FALSE(read.empty());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(ColourText(read[static_cast<size_t>(y) * width + x]), ColourText(Entry(rows[y][x])))
                    << "at " << x << "," << y;
    }
};

RleBmpFixture Rle(int bits, int width, int height, std::vector<uint8_t> stream) {
    RleBmpFixture f;
    f.width = width;
    f.height = height;
    f.bitsPerPixel = bits;
    f.palette = kPalette;
    f.stream = std::move(stream);
    return f;
}

TEST_F(RleTest, Rle8RunsDeltaAndEndOfBitmap) {
    const RleBmpFixture f = Rle(8, 4, 3, {
        0x03, 0x01,                    // bottom row: three red
        0x01, 0x02,                    //   one green
        0x00, 0x00,                    // end of line
        0x00, 0x02, 0x01, 0x00,        // delta: one right
        0x00, 0x03, 0x02, 0x03, 0x04,  // absolute run: green, blue, white
        0x00,                          //   padding to a 16-bit word
        0x00, 0x00,                    // end of line
        0x02, 0x04,                    // top row: two white
        0x00, 0x01,                    // end of bitmap: the rest stays entry 0
    });
    ExpectIndices(Load(MakeRleBmpFile(f)), {{4, 4, 0, 0}, {0, 2, 3, 4}, {1, 1, 1, 2}});
}

TEST_F(RleTest, Rle8DeltaAcrossRows) {
    const RleBmpFixture f = Rle(8, 3, 3, {
        0x01, 0x05,              // bottom row: yellow at 0
        0x00, 0x02, 0x00, 0x02,  // delta: none right, two up
        0x02, 0x06,              // top row: magenta at 1 and 2
        0x00, 0x01,
    });
    ExpectIndices(Load(MakeRleBmpFile(f)), {{0, 6, 6}, {0, 0, 0}, {5, 0, 0}});
}

TEST_F(RleTest, Rle8AbsoluteRunOfEvenLengthHasNoPadding) {
    const RleBmpFixture f = Rle(8, 4, 1, {
        0x00, 0x04, 0x01, 0x02, 0x03, 0x04,  // absolute run of four: no pad byte
        0x00, 0x01,
    });
    ExpectIndices(Load(MakeRleBmpFile(f)), {{1, 2, 3, 4}});
}

TEST_F(RleTest, Rle4RunsAlternateNibbles) {
    const RleBmpFixture f = Rle(4, 5, 2, {
        0x05, 0x12,                    // bottom row: 1 2 1 2 1
        0x00, 0x00,
        0x00, 0x03, 0x34, 0x50,        // absolute run of three nibbles: 3 4 5 (two bytes, even)
        0x02, 0x60,                    // encoded run of two: 6 0
        0x00, 0x01,
    });
    ExpectIndices(Load(MakeRleBmpFile(f)), {{3, 4, 5, 6, 0}, {1, 2, 1, 2, 1}});
}

TEST_F(RleTest, Rle4AbsoluteRunPadsToAWord) {
    const RleBmpFixture f = Rle(4, 6, 1, {
        0x00, 0x05, 0x12, 0x34, 0x50, 0x00,  // five nibbles in three bytes, padded to four
        0x01, 0x66,                          // one magenta
        0x00, 0x01,
    });
    ExpectIndices(Load(MakeRleBmpFile(f)), {{1, 2, 3, 4, 5, 6}});
}

TEST_F(RleTest, WithoutImageSizeTheStreamRunsToTheEndOfTheFile) {
    RleBmpFixture f = Rle(8, 2, 1, {0x02, 0x03, 0x00, 0x01});
    f.storeImageSize = false;
    ExpectIndices(Load(MakeRleBmpFile(f)), {{3, 3}});
}

// Accepted on purpose: a stream whose last row is complete and ends there
// holds every pixel it meant, even without the end-of-bitmap code.
TEST_F(RleTest, StreamEndingAfterItsLastRowIsComplete) {
    const RleBmpFixture f = Rle(8, 2, 2, {0x02, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00});
    ExpectIndices(Load(MakeRleBmpFile(f)), {{2, 2}, {1, 1}});
}

// Named decision HeaderBoundsRunLengthArea: an end-of-bitmap code at once,
// or deltas that skip up the picture before it, set nothing, and every pixel
// keeps entry 0, however large the header makes the picture for the stream's
// few bytes. The size is odd both ways, so rows carry pad bytes and the fill
// ends mid-way through a copy. Whether such a stream loads is no matter of the
// screen (the suite runs at the default 32 bits).
TEST_F(RleTest, EndOfBitmapAtOnceLeavesEveryPixelEntryZero) {
    const int width = 333, height = 257;
    const struct {
        const char* what;
        std::vector<uint8_t> stream;
    } streams[] = {
        {"end of bitmap at once", {0x00, 0x01}},
        {"deltas to the top row, then the end", {0x00, 0x02, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01}},
    };
    for (const auto& s : streams) {
        for (const int bits : {4, 8}) {
            SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(bits) + " bits");
            BitmapObject bitmap(Load(MakeRleBmpFile(Rle(bits, width, height, s.stream))));
            ASSERT_TRUE(bitmap);
            const std::vector<COLORREF> read = BitmapPixels(bitmap.get(), width, height);
            ASSERT_EQ(read.size(), static_cast<size_t>(width) * height);
            size_t others = 0;
            for (const COLORREF pixel : read) others += pixel != Entry(0);
            EXPECT_EQ(others, 0u) << "pixels other than entry 0 (" << ColourText(Entry(0)) << ")";
        }
    }
}

TEST_F(RleTest, RleFromAResourceToo) {
    const RleBmpFixture f = Rle(8, 2, 1, {0x01, 0x04, 0x01, 0x05, 0x00, 0x01});
    const std::vector<uint8_t> dib = MakeRlePackedDib(f);
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_TRUE(ZovaRegisterBitmapResource(program, MAKEINTRESOURCEW(801), dib.data(), static_cast<DWORD>(dib.size())));
    ExpectIndices(LoadBitmapW(program, MAKEINTRESOURCEW(801)), {{4, 5}});
}

struct DamagedStream {
    const char* name;
    int bits, width, height;
    std::vector<uint8_t> stream;
};

TEST_F(RleTest, StreamsRunningOutOfBoundsGiveNull) {
    const DamagedStream cases[] = {
        {"encoded run past the row", 8, 4, 1, {0x05, 0x01, 0x00, 0x01}},
        {"second run past the row", 8, 4, 1, {0x03, 0x01, 0x02, 0x01, 0x00, 0x01}},
        {"absolute run past the row", 8, 2, 1, {0x00, 0x03, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01}},
        {"absolute run past the data", 8, 8, 1, {0x00, 0x05, 0x01, 0x02}},
        {"padding of an absolute run missing", 8, 8, 1, {0x00, 0x03, 0x01, 0x02, 0x03}},
        {"delta past the row", 8, 4, 2, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}},
        {"delta past the top", 8, 4, 2, {0x00, 0x02, 0x00, 0x03, 0x00, 0x01}},
        {"delta cut short", 8, 4, 2, {0x00, 0x02, 0x01}},
        {"end of line past the top", 8, 2, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"pixels above the top row", 8, 2, 1, {0x00, 0x00, 0x01, 0x01, 0x00, 0x01}},
        {"stream stops inside the raster", 8, 2, 2, {0x02, 0x01}},
        {"stream stops inside a pair", 8, 2, 2, {0x02, 0x01, 0x00}},
        {"empty stream", 8, 2, 2, {}},
        {"RLE4 run past the row", 4, 3, 1, {0x04, 0x12, 0x00, 0x01}},
        {"RLE4 absolute run past the data", 4, 8, 1, {0x00, 0x06, 0x12, 0x34}},
    };
    for (const DamagedStream& c : cases) {
        RleBmpFixture f = Rle(c.bits, c.width, c.height, c.stream);
        f.storeImageSize = false;
        EXPECT_EQ(Load(MakeRleBmpFile(f)), nullptr) << c.name;
    }
}

TEST_F(RleTest, DamagedHeadersGiveNull) {
    const RleBmpFixture good = Rle(8, 2, 1, {0x02, 0x01, 0x00, 0x01});
    BitmapObject check(Load(MakeRleBmpFile(good)));
    ASSERT_TRUE(check) << "the undamaged file loads";

    struct Patch {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    const Patch patches[] = {
        {"top-down run-length bitmap", 22, 0xFFFFFFFFu},  // biHeight -1
        {"RLE8 at 4 bits", 28, 4},                        // biBitCount 4, still BI_RLE8
        {"image size beyond the file", 34, 5},
        {"image size far beyond the file", 34, 0xFFFFFFFFu},
        {"huge raster", 18, 60000},
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> file = MakeRleBmpFile(good);
        std::memcpy(file.data() + p.offset, &p.value, p.offset == 28 ? 2 : 4);
        if (p.offset == 18) std::memcpy(file.data() + 22, &p.value, 4);  // and as high
        EXPECT_EQ(Load(file), nullptr) << p.name;
    }
}

// Named limits DecodedImageSide and DecodedImagePixels: a side of
// kMaxImageSide and an area of kMaxImagePixels load; one pixel more either
// way is refused. Streams of an end-of-bitmap code alone, so that only the
// header speaks. The limits are the reader's, whatever the screen.
TEST_F(RleTest, SidesAndAreasAtTheReadersLimitsLoadAndOneMoreDoesNot) {
    const int64_t side = platform::kMaxImageSide, area = platform::kMaxImagePixels;
    int64_t square = 1;
    while ((square + 1) * (square + 1) <= area) ++square;
    struct Case {
        const char* what;
        int64_t width, height;
        bool loads;
    };
    std::vector<Case> cases = {
        {"a square of the largest area", square, area / square, true},
        {"a square one column over the area", area / square + 1, square, false},
    };
    if (side <= area) {
        cases.push_back({"the longest side", side, 1, true});
        cases.push_back({"one pixel past the longest side", side + 1, 1, false});
    } else {
        cases.push_back({"a row of the largest area", area, 1, true});
        cases.push_back({"a row one pixel over the area", area + 1, 1, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_EQ(c.width * c.height <= area && c.width <= side, c.loads);
        BitmapObject bitmap(Load(MakeRleBmpFile(Rle(8, static_cast<int>(c.width), static_cast<int>(c.height), {0x00, 0x01}))));
        EXPECT_EQ(static_cast<bool>(bitmap), c.loads);
        if (bitmap) {
            const SIZE size = BitmapSize(bitmap.get());
            EXPECT_EQ(size.cx, c.width);
            EXPECT_EQ(size.cy, c.height);
        }
    }
}

}  // namespace
}  // namespace zova::test
