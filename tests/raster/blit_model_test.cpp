// BitBlt against a model of its rules worked out pixel by pixel on raw pixel
// values: the three monochrome pairings of the mask transfers, raster
// operations between pixels of one format and from colour-table pixels, at
// source and destination bit offsets that are not multiples of 8, spans
// shorter and longer than a byte or a word, and clipped rectangles. The
// layer transfers whole runs of these at once, so a fault shows at the ends
// of a run or where a run crosses a byte.
#include <cstring>
#include <functional>
#include <string>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterBlitModel : public GdiLeakCheck {};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// The bits of a raw value that stand for colour (the fourth byte of 32-bit
// pixels and the top bit of 5-5-5 pixels are left out of the comparisons).
uint32_t ColourBits(const DibFormat& format) {
    switch (format.bitsPerPixel) {
    case 1: return 0x1;
    case 8: return 0xFF;
    case 16: return format.compression == BI_RGB ? 0x7FFF : 0xFFFF;
    default: return 0xFFFFFF;
    }
}

uint32_t Hash(int x, int y, int seed) {
    return (static_cast<uint32_t>(x * 7919 + y * 104729 + seed * 31337 + 17) * 2654435761u) >> 7;
}

// A bitmap whose raw pixel values the test sets and reads: a monochrome
// device bitmap for 1 bit per pixel (values read through GetPixel), else a
// top-down DIB section of the format (values read from its bits).
class RawBitmap {
public:
    RawBitmap(int width, int height, const DibFormat& format, const std::function<uint32_t(int, int)>& valueAt)
        : format_(format),
          stride_(((static_cast<size_t>(width) * static_cast<size_t>(format.bitsPerPixel) + 31) / 32) * 4),
          bitmap_(Make(width, height, valueAt)) {}

    HDC dc() const { return bitmap_.dc(); }
    int width() const { return bitmap_.width(); }
    int height() const { return bitmap_.height(); }

    uint32_t At(int x, int y) const {
        if (format_.bitsPerPixel == 1) return bitmap_.Pixel(x, y) == kWhite ? 1u : 0u;
        GdiFlush();
        const uint8_t* p = bits_ + stride_ * static_cast<size_t>(y) + static_cast<size_t>(x) * (format_.bitsPerPixel / 8);
        uint32_t value = 0;
        std::memcpy(&value, p, static_cast<size_t>(format_.bitsPerPixel / 8));  // little-endian
        return value;
    }

    std::vector<uint32_t> All() const {
        std::vector<uint32_t> values;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) values.push_back(At(x, y));
        return values;
    }

private:
    HBITMAP Make(int width, int height, const std::function<uint32_t(int, int)>& valueAt) {
        if (format_.bitsPerPixel == 1) {
            // CreateBitmap rows are padded to a WORD.
            const size_t rowBytes = (static_cast<size_t>(width) + 15) / 16 * 2;
            std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height), 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (valueAt(x, y) & 1u) rows[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] |= 0x80u >> (x % 8);
            return CreateBitmap(width, height, 1, 1, rows.data());
        }
        void* bits = nullptr;
        HBITMAP section = MakeSection(width, -height, format_, &bits);
        bits_ = static_cast<uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t value = valueAt(x, y) & ColourBits(format_);
                std::memcpy(bits_ + stride_ * static_cast<size_t>(y) + static_cast<size_t>(x) * (format_.bitsPerPixel / 8),
                            &value, static_cast<size_t>(format_.bitsPerPixel / 8));
            }
        return section;
    }

    DibFormat format_;
    size_t stride_;
    uint8_t* bits_ = nullptr;
    Canvas bitmap_;
};

// The raw value a surface of this format stores for a colour.
uint32_t RawOf(const DibFormat& format, COLORREF colour) {
    RawBitmap probe(1, 1, format, [](int, int) { return 0u; });
    SetPixel(probe.dc(), 0, 0, colour);
    return probe.At(0, 0);
}

struct RopCase {
    const char* name;
    DWORD code;
    uint32_t (*apply)(uint32_t destination, uint32_t source);
};

const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s) { return s; }},
    {"SRCAND", SRCAND, [](uint32_t d, uint32_t s) { return d & s; }},
    {"SRCPAINT", SRCPAINT, [](uint32_t d, uint32_t s) { return d | s; }},
    {"SRCINVERT", SRCINVERT, [](uint32_t d, uint32_t s) { return d ^ s; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s) { return ~s; }},
    {"SRCERASE", SRCERASE, [](uint32_t d, uint32_t s) { return s & ~d; }},
    {"MERGEPAINT", MERGEPAINT, [](uint32_t d, uint32_t s) { return ~s | d; }},
    {"NOTSRCERASE", NOTSRCERASE, [](uint32_t d, uint32_t s) { return ~(d | s); }},
};

struct Rectangle {
    int x, y, width, height, sourceX, sourceY;
};

std::string Describe(const DibFormat& from, const DibFormat& to, const RopCase& rop, const Rectangle& r) {
    return std::string(from.name) + " to " + to.name + " " + rop.name + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y) + " size " + std::to_string(r.width) + "x" + std::to_string(r.height) + " from " +
           std::to_string(r.sourceX) + "," + std::to_string(r.sourceY);
}

// Blits and compares every destination pixel with the model: a pixel of the
// rectangle whose source pixel lies on the source takes
// rop(destination, convert(source)), every other pixel keeps its value.
void ExpectBlitMatchesModel(const RawBitmap& source, const RawBitmap& destination, const DibFormat& to,
                            const RopCase& rop, const Rectangle& r, const std::function<uint32_t(uint32_t)>& convert) {
    const std::vector<uint32_t> before = destination.All();
    const std::vector<uint32_t> sourceValues = source.All();
    ASSERT_TRUE(BitBlt(destination.dc(), r.x, r.y, r.width, r.height, source.dc(), r.sourceX, r.sourceY, rop.code));
    const uint32_t bits = ColourBits(to);
    for (int y = 0; y < destination.height(); ++y)
        for (int x = 0; x < destination.width(); ++x) {
            const int sx = x - r.x + r.sourceX, sy = y - r.y + r.sourceY;
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            const bool onSource = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
            const uint32_t old = before[static_cast<size_t>(y * destination.width() + x)];
            const uint32_t expected =
                inside && onSource ? rop.apply(old, convert(sourceValues[static_cast<size_t>(sy * source.width() + sx)])) : old;
            ASSERT_EQ(destination.At(x, y) & bits, expected & bits) << "at " << x << "," << y;
        }
}

// Rectangles over rows of 40 pixels or more: bit offsets of the source and
// the destination within a byte, and spans around one and several bytes.
std::vector<Rectangle> BitOffsetRectangles(const std::vector<int>& sourceOffsets, const std::vector<int>& offsets,
                                           const std::vector<int>& spans) {
    std::vector<Rectangle> rectangles;
    for (int sourceX : sourceOffsets)
        for (int x : offsets)
            for (int span : spans) rectangles.push_back(Rectangle{x, 0, span, 2, sourceX, 0});
    return rectangles;
}

// Partly outside the destination or the source, on every side.
const Rectangle kClippedRectangles[] = {
    {-5, 0, 20, 2, 3, 0}, {30, 1, 20, 3, 0, 0}, {2, -1, 12, 3, -3, 0}, {0, 0, 45, 2, 9, 1}, {33, 0, 9, 2, -6, -1},
};

const DibFormat kColourFormats[] = {Dib8(), Dib16Rgb(), Dib16Fields565(), Dib24(), Dib32Rgb()};

TEST_F(RasterBlitModel, ColourToMonochromeMarksTheSourceBackground) {
    const COLORREF background = RGB(0x40, 0x80, 0xC0);
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 3, 8, 13}, {0, 1, 3, 7, 8, 9}, {1, 7, 8, 9, 17, 30});
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    for (const DibFormat& from : kColourFormats) {
        const uint32_t key = RawOf(from, background);
        // A third of the pixels are the background colour, in runs and alone.
        const auto sourceValue = [&](int x, int y) { return Hash(x / 3, y, 1) % 3 == 0 || Hash(x, y, 2) % 7 == 0 ? key : Hash(x, y, 3); };
        for (const RopCase& rop : {kRops[0], kRops[3], kRops[4], kRops[1]}) {
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(Describe(from, Dib1(), rop, r));
                RawBitmap source(40, 2, from, sourceValue);
                SetBkColor(source.dc(), background);
                RawBitmap mask(40, 2, Dib1(), [](int x, int y) { return Hash(x, y, 4) & 1u; });
                SetBkColor(mask.dc(), RGB(7, 7, 7));  // the destination's colours play no part
                SetTextColor(mask.dc(), RGB(8, 8, 8));
                ExpectBlitMatchesModel(source, mask, Dib1(), rop, r, [&](uint32_t s) { return s == key ? 1u : 0u; });
            }
        }
    }
}

TEST_F(RasterBlitModel, MonochromeToColourTakesTheDestinationColours) {
    const COLORREF background = RGB(16, 200, 48), text = RGB(248, 8, 64);
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 1, 5, 8, 9, 15}, {0, 3}, {1, 7, 8, 9, 17, 30});
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    // Whole bytes of 0 and of 1 (as masks have them) between mixed ones.
    const auto maskBit = [](int x, int y) {
        const int block = (x / 8 + y) % 3;
        return block == 0 ? 1u : block == 1 ? 0u : Hash(x, y, 5) & 1u;
    };
    for (const DibFormat& to : kColourFormats) {
        const uint32_t values[2] = {RawOf(to, text), RawOf(to, background)};
        for (const RopCase& rop : kRops) {
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(Describe(Dib1(), to, rop, r));
                RawBitmap mask(40, 2, Dib1(), maskBit);
                SetBkColor(mask.dc(), RGB(1, 2, 3));  // the source's colours play no part
                SetTextColor(mask.dc(), RGB(4, 5, 6));
                RawBitmap destination(40, 2, to, [](int x, int y) { return Hash(x, y, 6); });
                SetBkColor(destination.dc(), background);
                SetTextColor(destination.dc(), text);
                ExpectBlitMatchesModel(mask, destination, to, rop, r, [&](uint32_t s) { return values[s & 1u]; });
            }
        }
    }
}

// Rows of 200 pixels: runs of whole words of bits where both sides line up.
TEST_F(RasterBlitModel, MonochromeToMonochromeCombinesBits) {
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 5, 11, 16}, {0, 2, 8, 9}, {3, 8, 16, 25, 64, 71, 130, 190});
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    rectangles.push_back(Rectangle{-9, 0, 220, 2, 0, 0});
    for (const RopCase& rop : kRops) {
        for (const Rectangle& r : rectangles) {
            SCOPED_TRACE(Describe(Dib1(), Dib1(), rop, r));
            RawBitmap source(200, 2, Dib1(), [](int x, int y) { return Hash(x, y, 7) & 1u; });
            RawBitmap destination(200, 2, Dib1(), [](int x, int y) { return Hash(x, y, 8) & 1u; });
            ExpectBlitMatchesModel(source, destination, Dib1(), rop, r, [](uint32_t s) { return s; });
        }
    }
}

TEST_F(RasterBlitModel, OperationsBetweenPixelsOfOneFormat) {
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 1, 5}, {0, 2, 3}, {1, 3, 8, 9, 17, 30});
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    for (const DibFormat& format : kColourFormats) {
        for (const RopCase& rop : kRops) {
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(Describe(format, format, rop, r));
                RawBitmap source(40, 2, format, [](int x, int y) { return Hash(x, y, 9); });
                RawBitmap destination(40, 2, format, [](int x, int y) { return Hash(x, y, 10); });
                ExpectBlitMatchesModel(source, destination, format, rop, r, [](uint32_t s) { return s; });
            }
        }
    }
}

TEST_F(RasterBlitModel, ColourTablePixelsConvertBeforeTheOperation) {
    const DibFormat from = Dib8();
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 3}, {0, 5}, {1, 9, 30});
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    for (const DibFormat& to : {Dib16Rgb(), Dib16Fields565(), Dib24(), Dib32Rgb()}) {
        std::vector<uint32_t> converted;
        for (const RGBQUAD& entry : from.palette) converted.push_back(RawOf(to, RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue)));
        for (const RopCase& rop : {kRops[0], kRops[1], kRops[2], kRops[3]}) {
            for (const Rectangle& r : rectangles) {
                SCOPED_TRACE(Describe(from, to, rop, r));
                RawBitmap source(40, 2, from, [](int x, int y) { return Hash(x, y, 11); });
                RawBitmap destination(40, 2, to, [](int x, int y) { return Hash(x, y, 12); });
                ExpectBlitMatchesModel(source, destination, to, rop, r, [&](uint32_t s) { return converted[s & 0xFF]; });
            }
        }
    }
}

// 24-bit rows widened to 32 bits and narrowed back, several pixels at once:
// every span up to 20 pixels and beyond, at offsets on both sides.
TEST_F(RasterBlitModel, ThreeAndFourBytePixelsConvertAtEveryLength) {
    std::vector<int> spans;
    for (int span = 1; span <= 20; ++span) spans.push_back(span);
    spans.push_back(33);
    std::vector<Rectangle> rectangles = BitOffsetRectangles({0, 1, 3}, {0, 2, 5}, spans);
    rectangles.insert(rectangles.end(), std::begin(kClippedRectangles), std::end(kClippedRectangles));
    const DibFormat pairs[][2] = {{Dib24(), Dib32Rgb()}, {Dib32Rgb(), Dib24()}};
    for (const auto& pair : pairs) {
        for (const Rectangle& r : rectangles) {
            SCOPED_TRACE(Describe(pair[0], pair[1], kRops[0], r));
            RawBitmap source(40, 2, pair[0], [](int x, int y) { return Hash(x, y, 14); });
            RawBitmap destination(40, 2, pair[1], [](int x, int y) { return Hash(x, y, 15); });
            ExpectBlitMatchesModel(source, destination, pair[1], kRops[0], r, [](uint32_t s) { return s; });
        }
    }
}

// The transfers a transparent image goes through, on device bitmaps of the
// screen's format: each step's result read back against the model above.
TEST_F(RasterBlitModel, MaskTransfersOnScreenCompatibleBitmaps) {
    const int width = 37, height = 3;
    const COLORREF key = RGB(10, 20, 30);
    ScreenDC screen;
    // The key as the screen's format holds it, which is what the image's pixels read back as.
    Canvas probe(CreateCompatibleBitmap(screen.get(), 1, 1));
    const COLORREF storedKey = SetPixel(probe.dc(), 0, 0, key);
    Canvas image(CreateCompatibleBitmap(screen.get(), width, height));
    image.Paint([&](int x, int y) { return Hash(x / 2, y, 13) % 3 == 0 ? key : RGB(x * 6, 100 + y, 255 - x); });
    Canvas canvas(CreateCompatibleBitmap(screen.get(), width + 9, height));
    canvas.Paint([](int x, int y) { return RGB(200 - x, 50 + y * 20, x * 4); });
    const std::vector<COLORREF> imageBefore = image.Pixels(), canvasBefore = canvas.Pixels();
    Canvas mask(CreateBitmap(width, height, 1, 1, nullptr));
    Canvas inverse(CreateBitmap(width, height, 1, 1, nullptr));
    const int left = 5;  // not a multiple of 8 on the canvas

    SetBkColor(image.dc(), key);
    ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, width, height, image.dc(), 0, 0, SRCCOPY));
    SetBkColor(image.dc(), kWhite);
    ASSERT_TRUE(BitBlt(inverse.dc(), 0, 0, width, height, mask.dc(), 0, 0, NOTSRCCOPY));
    ASSERT_TRUE(BitBlt(canvas.dc(), left, 0, width, height, mask.dc(), 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(image.dc(), 0, 0, width, height, inverse.dc(), 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(canvas.dc(), left, 0, width, height, image.dc(), 0, 0, SRCPAINT));

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const COLORREF before = canvasBefore[static_cast<size_t>(y * canvas.width() + x)];
            COLORREF expected = before;
            if (x >= left && x < left + width) {
                const COLORREF pixel = imageBefore[static_cast<size_t>(y * width + x - left)];
                const bool transparent = pixel == storedKey;
                expected = transparent ? before : pixel;
                ASSERT_EQ(mask.Pixel(x - left, y), transparent ? kWhite : kBlack) << "mask at " << x - left << "," << y;
                ASSERT_EQ(inverse.Pixel(x - left, y), transparent ? kBlack : kWhite) << "inverse at " << x - left << "," << y;
                ASSERT_EQ(ColourText(image.Pixel(x - left, y)), ColourText(transparent ? kBlack : pixel))
                    << "image at " << x - left << "," << y;
            }
            ASSERT_EQ(ColourText(canvas.Pixel(x, y)), ColourText(expected)) << "canvas at " << x << "," << y;
        }
}

}  // namespace
}  // namespace zova::test
