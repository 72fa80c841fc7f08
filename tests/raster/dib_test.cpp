// Device-independent bits: round trips through every depth and row order,
// header completion, colour tables, partial line ranges, DIB sections, and
// descriptions that must be refused.
#include <climits>
#include <cstring>
#include <string>

#include "bmp_fixture.h"
#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterDib : public GdiLeakCheck {};

// A packed DIB (header, masks, colour table, rows) as a resource or a BMP
// file body holds it, with pixel values chosen to use every bit of the depth.
struct PackedDib {
    std::vector<uint8_t> bytes;
    size_t rowBytes = 0;
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
    const uint8_t* bits() const { return bytes.data() + bytes.size() - rowBytes; }
    std::vector<uint8_t> rows() const { return std::vector<uint8_t>(bits(), bits() + rowBytes); }
};

uint32_t PixelValue(const DibFormat& format, int x, int y) {
    const uint32_t mix = static_cast<uint32_t>(x * 7919 + y * 104729 + 13) * 2654435761u;
    switch (format.bitsPerPixel) {
    case 1:
    case 4:
    case 8: return static_cast<uint32_t>(x * 3 + y * 5 + 1) % (1u << format.bitsPerPixel);
    case 16: return format.compression == BI_RGB ? (mix >> 8) & 0x7FFF : (mix >> 8) & 0xFFFF;
    default: return (mix >> 4) & 0xFFFFFF;
    }
}

PackedDib MakePacked(const DibFormat& format, int width, int height, bool topDown) {
    BmpFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.bitsPerPixel = format.bitsPerPixel;
    fixture.topDown = topDown;
    fixture.palette = format.palette;
    if (format.compression == BI_BITFIELDS) {
        fixture.redMask = format.masks[0];
        fixture.greenMask = format.masks[1];
        fixture.blueMask = format.masks[2];
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) fixture.pixels.push_back(PixelValue(format, x, y));
    PackedDib dib;
    dib.bytes = MakePackedDib(fixture);
    dib.rowBytes = ((static_cast<size_t>(width) * format.bitsPerPixel + 31) / 32) * 4 * static_cast<size_t>(height);
    return dib;
}

std::vector<uint8_t> ReversedRows(const std::vector<uint8_t>& rows, size_t stride) {
    std::vector<uint8_t> reversed;
    for (size_t row = rows.size() / stride; row-- > 0;)
        reversed.insert(reversed.end(), rows.begin() + static_cast<ptrdiff_t>(row * stride),
                        rows.begin() + static_cast<ptrdiff_t>((row + 1) * stride));
    return reversed;
}

// Reads all rows of the bitmap back in the given format and row order.
std::vector<uint8_t> ReadRows(HBITMAP bitmap, const DibFormat& format, int width, int height, bool topDown,
                              int* lines = nullptr) {
    DibInfo info(width, topDown ? -height : height, format);
    std::vector<uint8_t> rows(info.imageBytes(), 0xCD);
    ScreenDC screen;
    const int copied = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), rows.data(), info.get(), DIB_RGB_COLORS);
    if (lines) *lines = copied;
    return rows;
}

TEST_F(RasterDib, EveryDepthRoundTripsInBothRowOrders) {
    const int width = 5, height = 3;  // odd width: every depth has row padding
    for (const DibFormat& format : AllDibFormats()) {
        for (bool writtenTopDown : {false, true}) {
            for (bool readTopDown : {false, true}) {
                SCOPED_TRACE(std::string(format.name) + (writtenTopDown ? " written top-down" : " written bottom-up") +
                             (readTopDown ? ", read top-down" : ", read bottom-up"));
                PackedDib dib = MakePacked(format, width, height, writtenTopDown);
                const size_t stride = dib.rowBytes / height;
                const std::vector<uint8_t> expected =
                    writtenTopDown == readTopDown ? dib.rows() : ReversedRows(dib.rows(), stride);

                // Into a device bitmap of the screen's format and back.
                ScreenDC screen;
                BitmapObject device(
                    CreateDIBitmap(screen.get(), &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS));
                ASSERT_TRUE(device);
                if (format.bitsPerPixel <= 8) {
                    // Read back as indices, a colour bitmap answers in a table of its own
                    // choosing; what must survive is each pixel's colour.
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            const RGBQUAD entry = format.palette[PixelValue(format, x, y)];
                            EXPECT_EQ(BitmapPixel(device.get(), x, y), RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
                        }
                } else if (!RunningOnSystemGdi() || format.compression != BI_BITFIELDS || format.bitsPerPixel != 16) {
                    // Which masks GetDIBits delivers for requested bit fields is not
                    // documented: this layer keeps the requested ones, Wine answers
                    // 5-6-5 with 5-5-5 pixels.
                    int lines = 0;
                    EXPECT_EQ(ReadRows(device.get(), format, width, height, readTopDown, &lines), expected);
                    EXPECT_EQ(lines, height);
                }

                // Into a DIB section of the same format and back.
                BitmapObject section(MakeSection(width, height, format));
                ASSERT_TRUE(section);
                EXPECT_EQ(SetDIBits(screen.get(), section.get(), 0, height, dib.bits(), dib.info(), DIB_RGB_COLORS), height);
                EXPECT_EQ(ReadRows(section.get(), format, width, height, readTopDown), expected);
            }
        }
    }
}

TEST_F(RasterDib, RowOrderDecidesWhichRowIsTheTop) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        // 24 bits, 1 x 2: the first row in memory is blue, the second red.
        const uint8_t rows[] = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
        DibInfo info(1, topDown ? -2 : 2, Dib24());
        ScreenDC screen;
        BitmapObject bitmap(CreateDIBitmap(screen.get(), &info.header(), CBM_INIT, rows, info.get(), DIB_RGB_COLORS));
        EXPECT_EQ(BitmapPixel(bitmap.get(), 0, 0), topDown ? RGB(0, 0, 255) : RGB(255, 0, 0));
        EXPECT_EQ(BitmapPixel(bitmap.get(), 0, 1), topDown ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
}

struct CompletionCase {
    const char* name;
    std::function<HBITMAP()> make;
    WORD bitCount;
    DWORD compression;
    std::array<DWORD, 3> masks;  // the bitmap's masks, which header completion does not write
    DWORD sizeImage;
};

TEST_F(RasterDib, HeaderCompletionDescribesTheBitmapsOwnFormat) {
    const CompletionCase cases[] = {
        {"32-bit device", [] { return CreateBitmap(5, 3, 1, 32, nullptr); }, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, 60},
        {"24-bit device", [] { return CreateBitmap(5, 3, 1, 24, nullptr); }, 24, BI_RGB, {0, 0, 0}, 48},
        {"monochrome", [] { return CreateBitmap(5, 3, 1, 1, nullptr); }, 1, BI_RGB, {0, 0, 0}, 12},
        {"16-bit BI_RGB section", [] { return MakeSection(5, 3, Dib16Rgb()); }, 16, BI_BITFIELDS, {0x7C00, 0x3E0, 0x1F}, 36},
        {"16-bit 565 section", [] { return MakeSection(5, -3, Dib16Fields565()); }, 16, BI_BITFIELDS, {0xF800, 0x7E0, 0x1F}, 36},
        {"8-bit section", [] { return MakeSection(5, 3, Dib8()); }, 8, BI_RGB, {0, 0, 0}, 24},
        {"32-bit section", [] { return MakeSection(5, -3, Dib32Rgb()); }, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, 60},
    };
    for (const CompletionCase& c : cases) {
        for (DWORD headerSize : {DWORD{40}, DWORD{52}}) {
            SCOPED_TRACE(std::string(c.name) + " header " + std::to_string(headerSize));
            BitmapObject bitmap(c.make());
            ASSERT_TRUE(bitmap);
            // Zero-filled apart from biSize, as callers prepare it; the bytes after
            // the masks are marked to show that no colour table is written.
            std::vector<uint8_t> record(headerSize + 12 + 1024, 0);
            std::memset(record.data() + 52, 0xAB, record.size() - 52);
            auto* info = reinterpret_cast<BITMAPINFO*>(record.data());
            info->bmiHeader.biSize = headerSize;
            ScreenDC screen;
            EXPECT_NE(GetDIBits(screen.get(), bitmap.get(), 0, 3, nullptr, info, DIB_RGB_COLORS), 0);
            const BITMAPINFOHEADER& h = info->bmiHeader;
            EXPECT_EQ(h.biWidth, 5);
            EXPECT_EQ(h.biHeight, 3) << "positive even for a top-down section";
            EXPECT_EQ(h.biPlanes, 1);
            EXPECT_EQ(h.biBitCount, c.bitCount);
            EXPECT_EQ(h.biCompression, c.compression);
            EXPECT_EQ(h.biSizeImage, c.sizeImage);
            // The masks (and the colour table behind a 40-byte header) are
            // left alone: completion fills the header's fields and nothing else.
            std::array<DWORD, 3> masks;
            std::memcpy(masks.data(), record.data() + 40, 12);
            EXPECT_EQ(masks, (std::array<DWORD, 3>{}));
            EXPECT_EQ(record[52 + (headerSize == 52 ? 0 : 12)], 0xAB);
        }
    }
}

// A 16-bit bitmap that CreateBitmap makes has the layout of 16-bit BI_RGB,
// and bit fields asked of it without masks report that layout.
TEST_F(RasterDib, SixteenBitDeviceBitmapsAreFiveFiveFive) {
    BitmapObject bitmap(CreateBitmap(4, 2, 1, 16, nullptr));
    ASSERT_TRUE(bitmap);
    ScreenDC screen;
    DibInfo described(4, 2, Dib32Rgb());
    described.header().biBitCount = 0;
    ASSERT_NE(GetDIBits(screen.get(), bitmap.get(), 0, 2, nullptr, described.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(described.header().biBitCount, 16);
    EXPECT_EQ(described.header().biCompression, static_cast<DWORD>(BI_BITFIELDS));
    for (bool withBuffer : {false, true}) {
        SCOPED_TRACE(withBuffer ? "with a buffer" : "without a buffer");
        DibInfo fields(4, 2, DibFormat{16, BI_BITFIELDS, {0, 0, 0}, {}, ""});
        std::vector<uint8_t> pixels(fields.imageBytes());
        EXPECT_NE(GetDIBits(screen.get(), bitmap.get(), 0, 2, withBuffer ? pixels.data() : nullptr, fields.get(),
                            DIB_RGB_COLORS),
                  0);
        EXPECT_EQ(fields.masks(), (std::array<DWORD, 3>{0x7C00, 0x03E0, 0x001F}));
    }
}

TEST_F(RasterDib, FetchingPixelsFillsMasksAndColourTables) {
    // A 32-bit bitmap with colours the 16 standard colours hold.
    Canvas colour(MakeSection(4, 1, Dib32Rgb()));
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255)};
    colour.Paint([&](int x, int) { return colours[x]; });

    // As 4 bits: each index names its colour in the delivered table.
    DibFormat four = Dib4();
    DibInfo info(4, 1, four);
    info.header().biClrUsed = 0;
    std::memset(reinterpret_cast<uint8_t*>(info.get()) + 40, 0, 16 * sizeof(RGBQUAD));
    std::vector<uint8_t> bits(info.imageBytes());
    ASSERT_EQ(GetDIBits(ScreenDC().get(), colour.bitmap(), 0, 1, bits.data(), info.get(), DIB_RGB_COLORS), 1);
    const RGBQUAD* table = info.get()->bmiColors;
    for (int x = 0; x < 4; ++x) {
        const int index = (bits[static_cast<size_t>(x / 2)] >> (x % 2 ? 0 : 4)) & 0xF;
        EXPECT_EQ(RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue), colours[x]) << "pixel " << x;
    }

    // The palette of a section travels with its pixels.
    Canvas indexed(MakeSection(2, 1, Dib8()));
    SetPixel(indexed.dc(), 0, 0, kPalette16[12]);
    DibInfo eight(2, 1, Dib8());
    std::memset(reinterpret_cast<uint8_t*>(eight.get()) + 40, 0, 256 * sizeof(RGBQUAD));
    std::vector<uint8_t> index(eight.imageBytes());
    ASSERT_EQ(GetDIBits(ScreenDC().get(), indexed.bitmap(), 0, 1, index.data(), eight.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(index[0], 12);
    EXPECT_EQ(eight.get()->bmiColors[12].rgbRed, GetRValue(kPalette16[12]));
    EXPECT_EQ(eight.get()->bmiColors[12].rgbBlue, GetBValue(kPalette16[12]));
}

// Bit fields of another depth than the bitmap's, asked without masks: which
// layout comes back is not documented (Wine's masks then cover no sensible
// layout); this layer delivers 5-6-5 and fills the masks in.
TEST_F(RasterLayerChoice, BitFieldsOfAnotherDepthAreFiveSixFive) {
    Canvas colour(MakeSection(4, 1, Dib32Rgb()));
    colour.Paint([](int x, int) { return x == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0); });
    DibInfo fields(4, 1, DibFormat{16, BI_BITFIELDS, {0, 0, 0}, {}, ""});
    std::vector<uint8_t> pixels(fields.imageBytes());
    ASSERT_EQ(GetDIBits(ScreenDC().get(), colour.bitmap(), 0, 1, pixels.data(), fields.get(), DIB_RGB_COLORS), 1);
    const std::array<DWORD, 3> masks = fields.masks();
    uint16_t first;
    std::memcpy(&first, pixels.data(), 2);
    EXPECT_EQ(masks, (std::array<DWORD, 3>{0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(first, masks[0]) << "red is all red bits";
}

struct LineRangeCase {
    const char* name;
    bool topDown;
    UINT first, lines;
    int expectedLines;
    std::vector<int> rowsInBuffer;  // bitmap rows (top = 0), in buffer order
};

// Reads and writes line ranges of a 1 x 4 32-bit bitmap whose rows are told
// apart by their blue channel.
void ExpectLineRanges(const std::vector<LineRangeCase>& cases) {
    Canvas bitmap(MakeSection(1, 4, Dib32Rgb()));
    bitmap.Paint([](int, int y) { return RGB(0, 0, 10 * (y + 1)); });
    for (const LineRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(1, c.topDown ? -4 : 4, Dib32Rgb());
        std::vector<uint32_t> buffer(4, 0xDEADBEEF);
        EXPECT_EQ(GetDIBits(ScreenDC().get(), bitmap.bitmap(), c.first, c.lines, buffer.data(), info.get(), DIB_RGB_COLORS),
                  c.expectedLines);
        for (size_t i = 0; i < c.rowsInBuffer.size(); ++i)
            EXPECT_EQ(buffer[i], static_cast<uint32_t>(10 * (c.rowsInBuffer[i] + 1))) << "buffer row " << i;
        for (size_t i = c.rowsInBuffer.size(); i < 4; ++i) EXPECT_EQ(buffer[i], 0xDEADBEEFu) << "beyond the lines";

        // Writing the same lines puts them back where they were read from.
        Canvas copy(MakeSection(1, 4, Dib32Rgb()));
        std::vector<uint32_t> rows(c.rowsInBuffer.size() + 1);
        for (size_t i = 0; i < c.rowsInBuffer.size(); ++i) rows[i] = 0x000100u * (c.rowsInBuffer[i] + 1);
        EXPECT_EQ(SetDIBits(ScreenDC().get(), copy.bitmap(), c.first, c.lines, rows.data(), info.get(), DIB_RGB_COLORS),
                  c.expectedLines);
        for (size_t i = 0; i < c.rowsInBuffer.size(); ++i)
            EXPECT_EQ(copy.Pixel(0, c.rowsInBuffer[i]), RGB(0, c.rowsInBuffer[i] + 1, 0));
    }
}

TEST_F(RasterDib, BottomUpLineRangesCountFromTheBottomRow) {
    ExpectLineRanges({
        {"scan lines 1..2", false, 1, 2, 2, {2, 1}},
        {"past the end", false, 3, 5, 1, {0}},
    });
}

// Windows documents no count for a range that starts beyond the bitmap;
// Wine's GetDIBits copies nothing and answers 1, this layer answers 0.
TEST_F(RasterLayerChoice, LineRangesBeyondTheBitmapCopyNothing) {
    ExpectLineRanges({
        {"first line beyond", false, 4, 1, 0, {}},
    });
}

TEST_F(RasterLayerChoice, TopDownLineRangesCountFromTheTopRow) {
    ExpectLineRanges({
        {"scan lines 1..2", true, 1, 2, 2, {1, 2}},
        {"past the end", true, 2, 9, 2, {2, 3}},
    });
}

TEST_F(RasterDib, SetDIBitsReadsOnlyTheLinesItIsGiven) {
    // A buffer of exactly one 8-byte row for a 2 x 3 DIB: the other rows are never read
    // (a sanitizer build reports any read beyond the vector). Scan line 0 is the bottom row.
    Canvas bitmap(MakeSection(2, 3, Dib32Rgb()));
    bitmap.Fill(RGB(9, 9, 9));
    DibInfo info(2, 3, Dib32Rgb());
    const std::vector<uint32_t> oneRow = {0x00FF0000, 0x0000FF00};
    EXPECT_EQ(SetDIBits(ScreenDC().get(), bitmap.bitmap(), 0, 1, oneRow.data(), info.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(bitmap.Pixel(0, 2), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.Pixel(1, 2), RGB(0, 255, 0));
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(9, 9, 9));
}

TEST_F(RasterDib, GifAndJpegStyleCreation) {
    ScreenDC screen;
    // 8 bits, top row first, 256 colours, header and information one record.
    DibInfo gif(3, -2, Dib8());
    gif.header().biClrUsed = 256;
    gif.header().biClrImportant = 256;
    const uint8_t indices[] = {2, 3, 4, 0, 5, 6, 7, 0};
    BitmapObject fromGif(CreateDIBitmap(screen.get(), &gif.header(), CBM_INIT, indices, gif.get(), DIB_RGB_COLORS));
    ASSERT_TRUE(fromGif);
    EXPECT_EQ(BitmapPixel(fromGif.get(), 0, 0), kPalette16[2]);
    EXPECT_EQ(BitmapPixel(fromGif.get(), 2, 1), kPalette16[7]);

    // 24 bits, bottom row first.
    DibInfo jpeg(2, 2, Dib24());
    const uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green
                            255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
    BitmapObject fromJpeg(CreateDIBitmap(screen.get(), &jpeg.header(), CBM_INIT, rows, jpeg.get(), DIB_RGB_COLORS));
    EXPECT_EQ(BitmapPixel(fromJpeg.get(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(BitmapPixel(fromJpeg.get(), 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(BitmapPixel(fromJpeg.get(), 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(BitsPerPixelOf(fromJpeg.get()), GetDeviceCaps(screen.get(), BITSPIXEL));
}

TEST_F(RasterDib, CreateDIBitmapIsCompatibleWithItsContext) {
    MemoryDC memory(nullptr);  // holds the 1x1 monochrome stock bitmap
    DibInfo info(2, 1, Dib24());
    const uint8_t rows[] = {255, 255, 255, 0, 0, 0, 0, 0};
    BitmapObject mono(CreateDIBitmap(memory.get(), &info.header(), CBM_INIT, rows, info.get(), DIB_RGB_COLORS));
    ASSERT_TRUE(mono);
    EXPECT_EQ(BitsPerPixelOf(mono.get()), 1);
    EXPECT_EQ(BitmapPixel(mono.get(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(BitmapPixel(mono.get(), 1, 0), RGB(0, 0, 0));

    BitmapObject blank(CreateDIBitmap(nullptr, &info.header(), 0, nullptr, nullptr, DIB_RGB_COLORS));
    ASSERT_TRUE(blank) << "without CBM_INIT no bits are needed";
    EXPECT_EQ(BitmapSize(blank.get()).cx, 2);
}

TEST_F(RasterDib, CoreHeadersAreRead) {
    // BITMAPCOREHEADER: size 12, WORD width and height, planes, bit count; RGBTRIPLE colours.
    const uint8_t packed[] = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,  // 2 x 1, 1 bit
                              0, 0, 255,                            // colour 0: red
                              255, 0, 0,                            // colour 1: blue
                              0b01000000, 0, 0, 0};                 // pixels 0, 1
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);
    ScreenDC screen;
    BitmapObject bitmap(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, packed + 18, info, DIB_RGB_COLORS));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapPixel(bitmap.get(), 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(bitmap.get(), 1, 0), RGB(0, 0, 255));
}

TEST_F(RasterDib, SectionsKeepTheirOwnFormatAndRowOrder) {
    struct Case {
        DibFormat format;
        DWORD headerSize;
        uint16_t value;
        COLORREF colour;
    };
    const Case cases[] = {
        {Dib16Rgb(), 40, 0x7C00, RGB(255, 0, 0)},
        {Dib16Rgb(), 40, 0x4210, RGB(0x84, 0x84, 0x84)},  // 5-bit 10000 expands to 10000100
        {Dib16Fields565(), 40, 0xF800, RGB(255, 0, 0)},
        {Dib16Fields565(), 40, 0x07E0, RGB(0, 255, 0)},
        {Dib16Fields565(), 40, 0x8410, RGB(0x84, 0x82, 0x84)},
        {Dib16Fields565(), 124, 0x001F, RGB(0, 0, 255)},  // masks inside a version 5 header
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.format.name) + " value " + std::to_string(c.value) + (topDown ? " top-down" : ""));
            DibInfo info(2, topDown ? -2 : 2, c.format, c.headerSize);
            void* bits = nullptr;
            HBITMAP handle = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(handle, nullptr);
            ASSERT_NE(bits, nullptr);
            std::memcpy(bits, &c.value, 2);  // the first pixel in memory
            Canvas section(handle);
            EXPECT_EQ(ColourText(section.Pixel(0, topDown ? 0 : 1)), ColourText(c.colour));
            EXPECT_EQ(section.Pixel(1, 0), RGB(0, 0, 0));
            BITMAP description{};
            GetObjectW(handle, sizeof(description), &description);
            EXPECT_EQ(description.bmBitsPixel, 16);
            EXPECT_EQ(description.bmBits, bits);
        }
    }
}

TEST_F(RasterDib, SelectedBitmapsCanStillBeRead) {
    Canvas bitmap(MakeSection(1, 1, Dib32Rgb()));
    SetPixel(bitmap.dc(), 0, 0, RGB(1, 2, 3));
    DibInfo info(1, 1, Dib24());
    std::vector<uint8_t> row(info.imageBytes());
    ASSERT_EQ(GetDIBits(ScreenDC().get(), bitmap.bitmap(), 0, 1, row.data(), info.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[2], 1);
}

using HeaderDamage = std::function<void(BITMAPINFOHEADER&, std::array<DWORD, 3>&)>;

struct DamageCase {
    const char* name;
    HeaderDamage damage;
};

// Each damaged description is refused by every function that reads one.
void ExpectRefused(const std::vector<DamageCase>& cases) {
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(2, 2, Dib24());
        std::array<DWORD, 3> masks{};
        c.damage(info.header(), masks);
        std::memcpy(reinterpret_cast<uint8_t*>(info.get()) + 40, masks.data(), 12);
        std::vector<uint8_t> bits(64, 0);  // far fewer bytes than the damaged headers claim
        void* sectionBits = &bits;
        ScreenDC screen;
        EXPECT_EQ(CreateDIBSection(screen.get(), info.get(), DIB_RGB_COLORS, &sectionBits, nullptr, 0), nullptr);
        EXPECT_EQ(sectionBits, nullptr);
        BitmapObject target(CreateBitmap(2, 2, 1, 32, nullptr));
        EXPECT_EQ(SetDIBits(screen.get(), target.get(), 0, 2, bits.data(), info.get(), DIB_RGB_COLORS), 0);
        DibInfo good(2, 2, Dib24());
        EXPECT_EQ(CreateDIBitmap(screen.get(), &good.header(), CBM_INIT, bits.data(), info.get(), DIB_RGB_COLORS), nullptr);
        if (info.header().biBitCount != 0) {  // a zero depth asks GetDIBits to describe the bitmap instead
            EXPECT_EQ(GetDIBits(screen.get(), target.get(), 0, 2, bits.data(), info.get(), DIB_RGB_COLORS), 0);
        }
    }
}

TEST_F(RasterDib, UnusableDescriptionsAreRefused) {
    ExpectRefused({
        {"7 bits", [](BITMAPINFOHEADER& h, auto&) { h.biBitCount = 7; }},
        {"0 bits", [](BITMAPINFOHEADER& h, auto&) { h.biBitCount = 0; }},
        {"run-length", [](BITMAPINFOHEADER& h, auto&) { h.biCompression = BI_RLE8; }},
        {"bit fields at 24 bits", [](BITMAPINFOHEADER& h, auto&) { h.biBitCount = 24; h.biCompression = BI_BITFIELDS; }},
        {"zero width", [](BITMAPINFOHEADER& h, auto&) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h, auto&) { h.biWidth = -4; }},
        {"zero height", [](BITMAPINFOHEADER& h, auto&) { h.biHeight = 0; }},
        {"most negative height", [](BITMAPINFOHEADER& h, auto&) { h.biHeight = INT32_MIN; }},
        {"rows too large", [](BITMAPINFOHEADER& h, auto&) { h.biWidth = 0x7FFFFFFF; h.biHeight = 0x7FFFFFFF; }},
        {"unknown header size", [](BITMAPINFOHEADER& h, auto&) { h.biSize = 20; }},
    });
}

// A description whose one row is larger than any buffer: Windows documents
// no check, and Wine's GetDIBits copies into the buffer regardless.
TEST_F(RasterLayerChoice, RowsLargerThanAnyBufferAreRefused) {
    ExpectRefused({
        {"row too wide", [](BITMAPINFOHEADER& h, auto&) { h.biWidth = 0x7FFFFFFF; h.biHeight = 1; }},
    });
}

TEST_F(RasterLayerChoice, MasksMustBeContiguousAndFitTheDepth) {
    ExpectRefused({
        {"gap in a mask", [](BITMAPINFOHEADER& h, auto& m) { h.biBitCount = 16; h.biCompression = BI_BITFIELDS; m = {0xF0F0, 0x0F00, 0x000F}; }},
        {"mask beyond the depth", [](BITMAPINFOHEADER& h, auto& m) { h.biBitCount = 16; h.biCompression = BI_BITFIELDS; m = {0x1F0000, 0x07E0, 0x001F}; }},
    });
}

}  // namespace
}  // namespace zova::test
