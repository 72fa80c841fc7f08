// The JPEG codec layer called directly, the way the load and the save call it.
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_scan_limit.h"
#include "ijl.h"
#include "jpeg/dib_rows.h"
#include "jpeg_test_support.h"

namespace zova::test {
namespace {

// File names of the fixtures are ASCII: the narrow name is the UTF-8 path.
std::string NarrowPath(const std::filesystem::path& path) { return Narrow(WidePath(path)); }

// Pairs ijlInit with ijlFree, so a record is released even when a failed ASSERT returns from the
// middle of a test.
class CodecRecord {
public:
    // EXPECT rather than ASSERT: GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    CodecRecord() { EXPECT_EQ(ijlInit(&props_), IJL_OK); }
    ~CodecRecord() { ijlFree(&props_); }
    JPEG_CORE_PROPERTIES* operator->() { return &props_; }
    JPEG_CORE_PROPERTIES* get() { return &props_; }

private:
    // Zeroed before the constructor body runs, so ijlInit is never handed leftover memory as a
    // record.
    JPEG_CORE_PROPERTIES props_{};
};

// Reads a whole file into rows of `channels`-byte pixels laid out as the DIB
// fields say. The buffer holds kGuardBytes more than the rows, all 0xCD first.
constexpr size_t kGuardBytes = 64;

// When the parameter read fails, rows is empty. After that it holds the rows and the guard bytes
// even if the image read fails, so a test can check that a refused file wrote nothing.
struct DibRead {
    IJLERR result;
    std::vector<uint8_t> rows;
};

// Reads in two steps on one record: the parameter read gives the size, the buffer and the DIB
// fields are made to fit it, and the image read fills the rows. The result is that of the last
// step reached.
DibRead ReadIntoDib(const std::filesystem::path& path, bool topRowFirst, IJL_COLOR dibColour = IJL_BGR,
                    int channels = 3) {
    CodecRecord props;
    const std::string name = NarrowPath(path);
    // The record keeps only the pointer, so the string has to live until the second read is done.
    props->JPGFile = name.c_str();
    DibRead read{ijlRead(props.get(), IJL_JFILE_READPARAMS), {}};
    if (read.result != IJL_OK) return read;
    const size_t width = props->JPGWidth, height = props->JPGHeight;
    const size_t pixelBytes = static_cast<size_t>(channels);
    // For 37 x 23 at three bytes a pixel, a row is 111 bytes padded to 112, so the buffer is 112 x
    // 23 + 64 = 2640 bytes. The 0xCD fill shows which bytes the codec left alone.
    read.rows.assign(RowStride(width, pixelBytes) * height + kGuardBytes, 0xCD);
    props->DIBBytes = read.rows.data();
    props->DIBWidth = static_cast<int>(width);
    // A positive height means top row first and a negative one bottom row first, the reverse of
    // biHeight in a Windows BITMAPINFOHEADER.
    props->DIBHeight = topRowFirst ? static_cast<int>(height) : -static_cast<int>(height);
    props->DIBPadBytes = static_cast<int>(RowPad(width, pixelBytes));
    props->DIBChannels = channels;
    props->DIBColor = dibColour;
    read.result = ijlRead(props.get(), IJL_JFILE_READWHOLEIMAGE);
    return read;
}

TEST(CodecLayer, InitGivesTheDefaultsTheCallersRelyOn) {
    // A bare record instead of CodecRecord, because the test releases it by hand and then uses it
    // once more.
    JPEG_CORE_PROPERTIES props{};
    ASSERT_EQ(ijlInit(&props), IJL_OK);
    EXPECT_EQ(props.DIBColor, IJL_BGR);
    EXPECT_EQ(props.DIBChannels, 3);
    EXPECT_EQ(props.JPGSubsampling, IJL_411);
    EXPECT_EQ(ijlFree(&props), IJL_OK);
    // A released or never-initialised record is refused.
    EXPECT_EQ(ijlRead(&props, IJL_JFILE_READPARAMS), IJL_BAD_PARAMETER);
    EXPECT_EQ(ijlInit(nullptr), IJL_BAD_PARAMETER);
    EXPECT_EQ(ijlRead(nullptr, IJL_JFILE_READPARAMS), IJL_BAD_PARAMETER);
}

TEST(CodecLayer, ReadParamsGivesSizeAndChannels) {
    struct Case {
        const char* file;
        DWORD width, height, channels;
        IJL_COLOR colour;
    };
    // The channel count alone does not tell the colour space: the RGB file and the YCbCr files all
    // have three, and only JPGColor separates them. Four-channel CMYK is reported as IJL_OTHER,
    // not refused.
    const Case cases[] = {
        {"colour_37x23.jpg", 37, 23, 3, IJL_YCBCR},
        {"progressive_37x23.jpg", 37, 23, 3, IJL_YCBCR},
        {"rgb_37x23.jpg", 37, 23, 3, IJL_RGB},
        {"grey_19x11.jpg", 19, 11, 1, IJL_G},
        {"cmyk_adobe_48x8.jpg", 48, 8, 4, IJL_OTHER},
    };
    for (const Case& c : cases) {
        CodecRecord props;
        const std::string name = NarrowPath(JpegFixture(c.file));
        props->JPGFile = name.c_str();
        ASSERT_EQ(ijlRead(props.get(), IJL_JFILE_READPARAMS), IJL_OK) << c.file;
        EXPECT_EQ(props->JPGWidth, c.width) << c.file;
        EXPECT_EQ(props->JPGHeight, c.height) << c.file;
        EXPECT_EQ(props->JPGChannels, c.channels) << c.file;
        EXPECT_EQ(props->JPGColor, c.colour) << c.file;
    }
}

TEST(CodecLayer, ReadParamsFailsForMissingAndForeignFiles) {
    TempDir dir;
    WriteFileBytes(dir.file("text.jpg"), {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
    // An empty file can be opened, so the error expected is that of a bad JPEG and not that of a
    // missing file.
    WriteFileBytes(dir.file("empty.jpg"), {});
    // SOI and the start of a frame header, then nothing: the header never completes.
    WriteFileBytes(dir.file("header_cut.jpg"), {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08});
    struct Case {
        // Owned strings, since the paths are built at run time; JPGFile points into them while the
        // case runs.
        std::string name;
        IJLERR want;
    };
    const Case cases[] = {
        {NarrowPath(dir.file("missing.jpg")), IJL_FILE_OPEN_ERROR},
        {NarrowPath(dir.file("text.jpg")), IJL_INVALID_JPEG},
        {NarrowPath(dir.file("empty.jpg")), IJL_INVALID_JPEG},
        {NarrowPath(dir.file("header_cut.jpg")), IJL_INVALID_JPEG},
        {"", IJL_INVALID_FILENAME},
    };
    for (const Case& c : cases) {
        CodecRecord props;
        props->JPGFile = c.name.c_str();
        EXPECT_EQ(ijlRead(props.get(), IJL_JFILE_READPARAMS), c.want) << c.name;
    }
    // A null name is tried outside the table, because a std::string cannot hold one. It must give
    // the same error as the empty name.
    CodecRecord props;
    props->JPGFile = nullptr;
    EXPECT_EQ(ijlRead(props.get(), IJL_JFILE_READPARAMS), IJL_INVALID_FILENAME);
    // A folder opens for reading on some systems and then reads as nothing.
    const std::string folder = NarrowPath(dir.path());
    props->JPGFile = folder.c_str();
    // Only failure is required here: whether the open or the read fails depends on the system.
    EXPECT_NE(ijlRead(props.get(), IJL_JFILE_READPARAMS), IJL_OK);
}

TEST(CodecLayer, WholeImageMatchesTheCodecsOwnDecodingInBothRowOrders) {
    for (const char* file : {"colour_37x23", "progressive_37x23", "rgb_37x23"}) {
        // The reference files hold the expected pixels top row first in red, green, blue order,
        // whichever row order the read is asked for.
        const Image want = ReadPnm(JpegFixture(std::string(file) + ".ref.ppm"));
        for (const bool topRowFirst : {true, false}) {
            const DibRead read = ReadIntoDib(JpegFixture(std::string(file) + ".jpg"), topRowFirst);
            ASSERT_EQ(read.result, IJL_OK) << file;
            const size_t stride = RowStride(want.width, 3);
            for (int y = 0; y < want.height; ++y) {
                // Bottom row first puts picture row y at memory row 22 - y in a 23-row image: the
                // top row comes last, at memory row 22.
                const size_t memoryRow = topRowFirst ? y : want.height - 1 - y;
                const uint8_t* row = read.rows.data() + memoryRow * stride;
                for (int x = 0; x < want.width; ++x) {
                    const uint8_t* p = want.At(x, y);
                    // The DIB is blue, green, red and the reference red, green, blue, so the outer
                    // two bytes are compared crosswise.
                    ASSERT_TRUE(row[3 * x] == p[2] && row[3 * x + 1] == p[1] && row[3 * x + 2] == p[0])
                        << file << " pixel " << x << "," << y << " top row first " << topRowFirst;
                }
                // The pad byte after 37 pixels (111 bytes) stays unwritten.
                EXPECT_EQ(row[3 * want.width], 0xCD) << file;
            }
        }
    }
}

TEST(CodecLayer, RedGreenBlueOrderOnRequest) {
    const Image want = ReadPnm(JpegFixture("colour_37x23.ref.ppm"));
    const DibRead read = ReadIntoDib(JpegFixture("colour_37x23.jpg"), true, IJL_RGB);
    ASSERT_EQ(read.result, IJL_OK);
    // With IJL_RGB the bytes lie in the reference's own order, so they compare directly. The
    // length is 111 bytes, one row without its pad byte.
    EXPECT_EQ(0, std::memcmp(read.rows.data(), want.At(0, 0), 3 * 37)) << "first row";
}

// Four-byte pixels (the rows of a 32-bit DIB) hold the colours of the
// three-byte read, whatever the file's colour space and the order asked for,
// and a fourth byte of 0; nothing beyond the rows is written.
TEST(CodecLayer, FourBytePixelsHoldTheThreeByteColoursAndAZeroByte) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"colour_37x23.jpg", 37, 23}, {"progressive_37x23.jpg", 37, 23}, {"rgb_37x23.jpg", 37, 23},
        {"grey_19x11.jpg", 19, 11},   {"cmyk_adobe_48x8.jpg", 48, 8},
    };
    for (const Case& c : cases) {
        for (const IJL_COLOR order : {IJL_BGR, IJL_RGB}) {
            for (const bool topRowFirst : {true, false}) {
                // The three-byte read is the yardstick for the four-byte one; both use the same
                // row order and colour order, so pixels at the same x and memory row y must agree.
                const DibRead narrow = ReadIntoDib(JpegFixture(c.file), topRowFirst, order, 3);
                const DibRead wide = ReadIntoDib(JpegFixture(c.file), topRowFirst, order, 4);
                ASSERT_EQ(narrow.result, IJL_OK) << c.file;
                ASSERT_EQ(wide.result, IJL_OK) << c.file;
                // Four-byte rows are a multiple of 4 at any width and need no pad: 37 pixels take
                // 148 bytes, against 112 in the three-byte layout.
                const size_t narrowStride = RowStride(c.width, 3), wideStride = 4 * static_cast<size_t>(c.width);
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        const uint8_t* have = wide.rows.data() + wideStride * y + 4 * x;
                        const uint8_t* want = narrow.rows.data() + narrowStride * y + 3 * x;
                        ASSERT_TRUE(have[0] == want[0] && have[1] == want[1] && have[2] == want[2] && have[3] == 0)
                            << c.file << " pixel " << x << "," << y << ": have " << int(have[0]) << " "
                            << int(have[1]) << " " << int(have[2]) << " " << int(have[3]) << ", want "
                            << int(want[0]) << " " << int(want[1]) << " " << int(want[2]) << " 0 (order " << order
                            << ", top row first " << topRowFirst << ")";
                    }
                const size_t rowBytes = wideStride * static_cast<size_t>(c.height);
                // For 37 x 23 the rows end at 148 x 23 = 3404, and the 64 bytes from there on must
                // still be 0xCD.
                EXPECT_EQ(std::vector<uint8_t>(wide.rows.begin() + rowBytes, wide.rows.end()),
                          std::vector<uint8_t>(kGuardBytes, 0xCD))
                    << c.file << ": written beyond the rows";
            }
        }
    }
}

TEST(CodecLayer, GreyFilesComeOutAsEqualChannels) {
    const Image want = ReadPnm(JpegFixture("grey_19x11.ref.pgm"));
    const DibRead read = ReadIntoDib(JpegFixture("grey_19x11.jpg"), true);
    ASSERT_EQ(read.result, IJL_OK);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            // 19 pixels take 57 bytes, padded to a stride of 60, so the stride and not 3 x 19
            // leads to the next row.
            const uint8_t* p = read.rows.data() + RowStride(19, 3) * y + 3 * x;
            const uint8_t grey = want.At(x, y)[0];
            ASSERT_TRUE(p[0] == grey && p[1] == grey && p[2] == grey) << "pixel " << x << "," << y;
        }
}

TEST(CodecLayer, WholeImageRefusesALayoutThatDoesNotFitTheFile) {
    const std::string name = NarrowPath(JpegFixture("colour_37x23.jpg"));
    // Room for exactly the 23 rows of the right layout. The refused cases share it, as none of
    // them may write to it.
    std::vector<uint8_t> rows(RowStride(37, 3) * 23);
    struct Case {
        int width, height, channels, pad;
        bool bytes;
        IJLERR want;
    };
    // IJL_UNSUPPORTED is for a pixel size the layer does not handle, IJL_BAD_PARAMETER for values
    // that do not fit the file or lack a buffer. No parameter read comes first, so the image read
    // has to compare these fields with the file's header itself.
    const Case cases[] = {
        {36, 23, 3, 0, true, IJL_BAD_PARAMETER},   // narrower than the image
        {37, 24, 3, 3, true, IJL_BAD_PARAMETER},   // taller
        {37, -22, 3, 3, true, IJL_BAD_PARAMETER},  // shorter, bottom row first
        {37, 23, 5, 0, true, IJL_UNSUPPORTED},     // five bytes a pixel
        {37, 23, 2, 0, true, IJL_UNSUPPORTED},     // two
        {37, 23, 1, 0, true, IJL_UNSUPPORTED},     // one
        {37, 23, 3, -1, true, IJL_BAD_PARAMETER},  // negative pad
        {37, 23, 3, 1, false, IJL_BAD_PARAMETER},  // no buffer
        {37, 0, 3, 1, true, IJL_BAD_PARAMETER},
    };
    for (const Case& c : cases) {
        CodecRecord props;
        props->JPGFile = name.c_str();
        props->DIBWidth = c.width;
        props->DIBHeight = c.height;
        props->DIBChannels = c.channels;
        props->DIBPadBytes = c.pad;
        props->DIBBytes = c.bytes ? rows.data() : nullptr;
        EXPECT_EQ(ijlRead(props.get(), IJL_JFILE_READWHOLEIMAGE), c.want)
            << c.width << "x" << c.height << " channels " << c.channels << " pad " << c.pad;
    }
    // Any int may stand in the enum fields and the mode; unknown ones are refused.
    for (const int colour : {0, 5, 254, 256, -1, INT_MIN}) {
        CodecRecord props;
        props->JPGFile = name.c_str();
        // The size, pad and buffer are right for the file and the channels stay at the default of
        // 3, so the colour value is the only ground for refusal.
        props->DIBWidth = 37;
        props->DIBHeight = 23;
        props->DIBPadBytes = static_cast<int>(RowPad(37, 3));
        props->DIBBytes = rows.data();
        props->DIBColor = IJL_COLOR(colour);
        EXPECT_EQ(ijlRead(props.get(), IJL_JFILE_READWHOLEIMAGE), IJL_UNSUPPORTED) << "DIB colour " << colour;
    }
    for (const int mode : {8, 4, -1, INT_MAX}) {
        CodecRecord props;
        props->JPGFile = name.c_str();
        // The DIB fields are not filled in, yet the answer must be IJL_UNSUPPORTED and not
        // IJL_BAD_PARAMETER: an unknown mode counts before the fields it might need.
        EXPECT_EQ(ijlRead(props.get(), IJLIOTYPE(mode)), IJL_UNSUPPORTED) << "mode " << mode;
    }
}

// A progressive file keeps every coefficient of the image until its last
// scan: 3 bytes a pixel at 4:2:0, 1.2 GB for 20000 x 20000, beyond the
// layer's working-memory cap. The read fails when decoding starts, before any
// row is written, instead of taking the memory that the file's few hundred
// bytes could never fill.
TEST(CodecLayer, ProgressiveFileNeedingMoreWorkingMemoryThanTheCapFails) {
    TempDir dir;
    const auto path = dir.file("claims_20000x20000.jpg");
    WriteFileBytes(path, FixtureClaiming("progressive_37x23.jpg", 20000, 20000));
    const std::string name = NarrowPath(path);
    CodecRecord props;
    props->JPGFile = name.c_str();
    // The claimed size is accepted at this stage, because a parameter read needs only the header;
    // the cap applies when the image is decoded.
    ASSERT_EQ(ijlRead(props.get(), IJL_JFILE_READPARAMS), IJL_OK);
    ASSERT_EQ(props->JPGWidth, 20000u);
    ASSERT_EQ(props->JPGHeight, 20000u);
    // A buffer of the full size, never touched unless the codec writes rows.
    const size_t bytes = RowStride(20000, 3) * 20000;
    // Plain new leaves the bytes uninitialised. A vector or make_unique would fill all 1.2 GB with
    // zeros, and nothrow turns a refused allocation into a skipped test instead of an exception.
    std::unique_ptr<BYTE[]> rows(new (std::nothrow) BYTE[bytes]);
    if (!rows) GTEST_SKIP() << "no " << bytes << " bytes of address space for the buffer";
    props->DIBBytes = rows.get();
    props->DIBWidth = 20000;
    props->DIBHeight = 20000;
    props->DIBPadBytes = 0;
    props->DIBChannels = 3;
    EXPECT_EQ(ijlRead(props.get(), IJL_JFILE_READWHOLEIMAGE), IJL_MEMORY_ERROR);
}

// Each scan of a progressive file is a pass over the whole image: the read
// takes files of up to ijl::kMaxScansPerFile scans and refuses any with more
// before writing a row. The files are built with exactly the scan count named.
TEST(CodecLayer, ProgressiveFilesBeyondTheScanLimitFailBeforeAnyRow) {
    struct Case {
        int scans;
        IJLERR want;
    };
    // The limit itself is still accepted and one scan more is refused, so an off-by-one in either
    // direction shows.
    const Case cases[] = {
        {10, IJL_OK},
        {ijl::kMaxScansPerFile, IJL_OK},
        {ijl::kMaxScansPerFile + 1, IJL_DECODE_ERROR},
        {kMostProgressiveGreyScans, IJL_DECODE_ERROR},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.file("grey_" + std::to_string(c.scans) + "_scans.jpg");
        EncodeProgressiveGreyFile(24, 16, c.scans, path);
        const DibRead read = ReadIntoDib(path, true);
        EXPECT_EQ(read.result, c.want) << c.scans << " scans";
        if (c.want == IJL_OK) {
            const Image want = DecodeWithLibjpeg(path);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 24; ++x)
                    ASSERT_EQ(read.rows[RowStride(24, 3) * y + 3 * x], want.At(x, y)[0])
                        << c.scans << " scans, pixel " << x << "," << y;
        } else {
            // Compares the whole buffer, guard bytes included: a single row decoded before the
            // refusal would show.
            EXPECT_EQ(read.rows, std::vector<uint8_t>(read.rows.size(), 0xCD)) << c.scans << " scans: rows written";
        }
    }
}

// 20 x 12 blue-green-red pixels, bottom row first, a row pad of 0.
std::vector<uint8_t> BottomUpTestRows() {
    std::vector<uint8_t> rows;
    for (int memoryRow = 0; memoryRow < 12; ++memoryRow) {
        // Memory row 0 is picture row 11, the bottom one, and memory row 11 is the top.
        const int y = 11 - memoryRow;
        for (int x = 0; x < 20; ++x) {
            // The halves have opposite colours, so a picture written upside down cannot pass for a
            // right one. The green ramp runs from 0 to 19 x 12 = 228 and so fits a byte; it would
            // show a mirrored row.
            const bool topHalf = y < 6;
            rows.push_back(topHalf ? 255 : 0);                    // blue on top
            rows.push_back(static_cast<uint8_t>(x * 12));          // a green ramp
            rows.push_back(topHalf ? 0 : 255);                    // red below
        }
    }
    return rows;
}

// Writes the test picture under the given name and hands the codec's result back unchecked, so
// that tests can also use it for names and qualities where the result is the point. The quality is
// passed on as given, without clamping.
IJLERR WriteTestFile(const std::string& name, int quality, IJL_JPGSUBSAMPLING subsampling = IJL_411,
                     std::vector<uint8_t>* rowsOut = nullptr) {
    std::vector<uint8_t> rows = BottomUpTestRows();
    CodecRecord props;
    props->DIBBytes = rows.data();
    props->DIBWidth = 20;
    // Negative because the rows are stored bottom row first.
    props->DIBHeight = -12;
    props->DIBPadBytes = 0;
    props->DIBChannels = 3;
    props->DIBColor = IJL_BGR;
    props->JPGFile = name.c_str();
    props->JPGWidth = 20;
    props->JPGHeight = 12;
    props->JPGChannels = 3;
    props->JPGColor = IJL_YCBCR;
    props->JPGSubsampling = subsampling;
    props->jquality = quality;
    if (rowsOut) *rowsOut = rows;
    return ijlWrite(props.get(), IJL_JFILE_WRITEWHOLEIMAGE);
}

TEST(CodecLayer, WriteEncodesBottomUpRowsTheRightWayUp) {
    TempDir dir;
    const auto path = dir.file("written.jpg");
    ASSERT_EQ(WriteTestFile(NarrowPath(path), 95), IJL_OK);
    EXPECT_EQ(SamplingFactors(path), "2x2,1x1,1x1") << "chroma halved both ways";
    const Image decoded = DecodeWithLibjpeg(path);
    ASSERT_EQ(decoded.width, 20);
    ASSERT_EQ(decoded.height, 12);
    // Top rows blue, bottom rows red, green rising to the right.
    const uint8_t* top = decoded.At(10, 1);
    const uint8_t* bottom = decoded.At(10, 10);
    EXPECT_LT(top[0], 40);
    EXPECT_GT(top[2], 215);
    EXPECT_GT(bottom[0], 215);
    EXPECT_LT(bottom[2], 40);
    // Green is 12 times x, so 24 is expected at x = 2 and 204 at x = 17; the tolerance of 12 is
    // one step of the ramp.
    EXPECT_NEAR(decoded.At(2, 3)[1], 24, 12);
    EXPECT_NEAR(decoded.At(17, 3)[1], 204, 12);
}

// Four-byte pixels are written as their three colours: the file is byte for
// byte the one of the same colours in three-byte pixels, whatever the spare
// byte holds, in either colour order and for a grey file too.
TEST(CodecLayer, FourBytePixelsEncodeAsTheirColoursAlone) {
    const std::vector<uint8_t> narrow = BottomUpTestRows();
    std::vector<uint8_t> wide;
    for (size_t i = 0; i < narrow.size(); i += 3) {
        wide.insert(wide.end(), narrow.begin() + static_cast<ptrdiff_t>(i), narrow.begin() + static_cast<ptrdiff_t>(i) + 3);
        // i goes up by 3, so the spare bytes run 0, 111, 222, 77 and on. Because they vary, one
        // taken for a colour would change the file.
        wide.push_back(static_cast<uint8_t>(i * 37));  // any spare byte
    }
    struct Case {
        IJL_COLOR order;
        IJL_COLOR file;
        DWORD fileChannels;
    };
    // The same bytes are used for both orders. Under IJL_RGB red and blue merely change places,
    // which does not matter, since only the two pixel sizes are compared with each other.
    const Case cases[] = {{IJL_BGR, IJL_YCBCR, 3}, {IJL_RGB, IJL_YCBCR, 3}, {IJL_BGR, IJL_G, 1}};
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<uint8_t> files[2];
        for (const int channels : {3, 4}) {
            const auto path = dir.file("pixels" + std::to_string(channels) + ".jpg");
            const std::string name = NarrowPath(path);
            CodecRecord props;
            // DIBBytes is not a pointer to const, because reads fill the same field; the cast lets
            // a write take constant rows.
            props->DIBBytes = const_cast<uint8_t*>(channels == 3 ? narrow.data() : wide.data());
            props->DIBWidth = 20;
            props->DIBHeight = -12;
            // The pad stays as initialised, since neither layout needs one: 20 pixels are 60 or 80
            // bytes, both multiples of 4.
            props->DIBChannels = channels;
            props->DIBColor = c.order;
            props->JPGFile = name.c_str();
            props->JPGWidth = 20;
            props->JPGHeight = 12;
            props->JPGChannels = c.fileChannels;
            props->JPGColor = c.file;
            props->jquality = 85;
            ASSERT_EQ(ijlWrite(props.get(), IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK) << channels << " channels";
            // Three-byte pixels go to files[0] and four-byte ones to files[1].
            files[channels - 3] = ReadFileBytes(path);
        }
        // Two empty files would compare equal, so the first must have content.
        EXPECT_FALSE(files[0].empty());
        EXPECT_EQ(files[0], files[1]) << "order " << c.order << ", file colour " << c.file;
    }
}

TEST(CodecLayer, SubsamplingAsAsked) {
    TempDir dir;
    // The factors are those of luma and then the two chroma channels. IJL_411 halves chroma both
    // across and down, which is usually called 4:2:0; IJL_422 halves it across only, and IJL_NONE
    // keeps it whole.
    const struct {
        IJL_JPGSUBSAMPLING subsampling;
        const char* factors;
    } cases[] = {{IJL_411, "2x2,1x1,1x1"}, {IJL_422, "2x1,1x1,1x1"}, {IJL_NONE, "1x1,1x1,1x1"}};
    for (const auto& c : cases) {
        const auto path = dir.file(std::string("s") + c.factors + ".jpg");
        ASSERT_EQ(WriteTestFile(NarrowPath(path), 80, c.subsampling), IJL_OK);
        EXPECT_EQ(SamplingFactors(path), c.factors);
    }
}

TEST(CodecLayer, QualityOutsideOneToHundredIsClamped) {
    TempDir dir;
    // Each quality asked for is paired with the end of the range it must be clamped to; the two
    // files have to match byte for byte.
    const struct {
        int asked, same;
    } cases[] = {{0, 1}, {-40, 1}, {150, 100}, {100000, 100}};
    for (const auto& c : cases) {
        const auto asked = dir.file("asked.jpg");
        const auto same = dir.file("same.jpg");
        ASSERT_EQ(WriteTestFile(NarrowPath(asked), c.asked), IJL_OK) << "quality " << c.asked;
        ASSERT_EQ(WriteTestFile(NarrowPath(same), c.same), IJL_OK) << "quality " << c.same;
        EXPECT_EQ(ReadFileBytes(asked), ReadFileBytes(same)) << "quality " << c.asked;
    }
    // The pairs above would also match if the quality were ignored altogether. Different sizes at
    // 1 and 100 show that it takes effect.
    const auto low = dir.file("low.jpg");
    const auto high = dir.file("high.jpg");
    ASSERT_EQ(WriteTestFile(NarrowPath(low), 1), IJL_OK);
    ASSERT_EQ(WriteTestFile(NarrowPath(high), 100), IJL_OK);
    EXPECT_LT(ReadFileBytes(low).size(), ReadFileBytes(high).size());
}

TEST(CodecLayer, WriteReplacesAnEarlierFileWholeAndLeavesNothingElse) {
    TempDir dir;
    const auto path = dir.file("again.jpg");
    // Longer than the new file will be, so that any of the old content left behind it would show
    // in the size or in the last two bytes.
    WriteFileBytes(path, std::vector<uint8_t>(100000, 0x55));
    ASSERT_EQ(WriteTestFile(NarrowPath(path), 90), IJL_OK);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Stops the test before the indexing below if the file is too short to hold both markers.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_LT(bytes.size(), 100000u);
    // A JPEG begins with the start marker FF D8 and ends with the end marker FF D9; old 0x55 bytes
    // after the new data would take the place of the latter.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file stays beside it";
}

TEST(CodecLayer, AFileThatCannotBeCreatedIsAnErrorAndLeavesNothing) {
    TempDir dir;
    // With no folder to create a file in, the failure comes at the open; the case below fails only
    // at the final rename and so has a different error.
    EXPECT_EQ(WriteTestFile(NarrowPath(dir.file("no_such_folder/out.jpg")), 90), IJL_FILE_OPEN_ERROR);
    // A folder stands where the file should go: the rename fails, the temporary file goes.
    std::filesystem::create_directory(dir.file("taken.jpg"));
    EXPECT_EQ(WriteTestFile(NarrowPath(dir.file("taken.jpg")), 90), IJL_FILE_WRITE_ERROR);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // The folder that was in the way must be the sole entry left: neither replaced nor joined
        // by a temporary file.
        EXPECT_EQ(entry.path().filename(), "taken.jpg");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.jpg")));
}

TEST(CodecLayer, AnEncodingTheCodecGivesUpLeavesNoFile) {
    // 70000 pixels wide is beyond what the codec encodes: it fails once the
    // temporary file exists, and that file must go with the failure.
    TempDir dir;
    const std::string name = NarrowPath(dir.file("wide.jpg"));
    // One row of 210000 bytes, a multiple of 4, so no pad is needed and the record is consistent.
    // The failure must therefore come from the codec, as IJL_ENCODE_ERROR, and not from the
    // layer's check of the fields.
    std::vector<uint8_t> row(70000 * 3, 0x80);
    CodecRecord props;
    props->DIBBytes = row.data();
    props->DIBWidth = 70000;
    props->DIBHeight = 1;
    props->DIBChannels = 3;
    props->JPGFile = name.c_str();
    props->JPGWidth = 70000;
    props->JPGHeight = 1;
    EXPECT_EQ(ijlWrite(props.get(), IJL_JFILE_WRITEWHOLEIMAGE), IJL_ENCODE_ERROR);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CodecLayer, WriteRefusesInconsistentRecords) {
    TempDir dir;
    const std::string name = NarrowPath(dir.file("bad.jpg"));
    std::vector<uint8_t> rows = BottomUpTestRows();
    struct Case {
        const char* what;
        // A lambda that captures nothing converts to this plain function pointer.
        void (*change)(JPEG_CORE_PROPERTIES&);
        IJLERR want;
    };
    const Case cases[] = {
        {"file size differs", [](JPEG_CORE_PROPERTIES& p) { p.JPGWidth = 21; }, IJL_BAD_PARAMETER},
        {"no pixels", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, IJL_BAD_PARAMETER},
        {"five DIB channels", [](JPEG_CORE_PROPERTIES& p) { p.DIBChannels = 5; }, IJL_UNSUPPORTED},
        {"one DIB channel", [](JPEG_CORE_PROPERTIES& p) { p.DIBChannels = 1; }, IJL_UNSUPPORTED},
        {"CMYK file", [](JPEG_CORE_PROPERTIES& p) { p.JPGColor = IJL_OTHER; }, IJL_UNSUPPORTED},
        // A caller may store any int in the enum fields; values the layer does not know are refused.
        {"unknown subsampling", [](JPEG_CORE_PROPERTIES& p) { p.JPGSubsampling = IJL_JPGSUBSAMPLING(7); },
         IJL_UNSUPPORTED},
        {"negative subsampling", [](JPEG_CORE_PROPERTIES& p) { p.JPGSubsampling = IJL_JPGSUBSAMPLING(-1); },
         IJL_UNSUPPORTED},
        {"unknown DIB colour", [](JPEG_CORE_PROPERTIES& p) { p.DIBColor = IJL_COLOR(1000); }, IJL_UNSUPPORTED},
        {"largest int as DIB colour", [](JPEG_CORE_PROPERTIES& p) { p.DIBColor = IJL_COLOR(INT_MAX); },
         IJL_UNSUPPORTED},
        {"unknown file colour", [](JPEG_CORE_PROPERTIES& p) { p.JPGColor = IJL_COLOR(-3); }, IJL_UNSUPPORTED},
        {"no name", [](JPEG_CORE_PROPERTIES& p) { p.JPGFile = nullptr; }, IJL_INVALID_FILENAME},
    };
    for (const Case& c : cases) {
        CodecRecord props;
        props->DIBBytes = rows.data();
        props->DIBWidth = 20;
        props->DIBHeight = -12;
        props->DIBChannels = 3;
        props->JPGFile = name.c_str();
        props->JPGWidth = 20;
        props->JPGHeight = 12;
        // Applied last, so that the fields set above cannot undo it. The record would otherwise be
        // a valid one, and the single change is what the expected error answers to.
        c.change(*props.get());
        EXPECT_EQ(ijlWrite(props.get(), IJL_JFILE_WRITEWHOLEIMAGE), c.want) << c.what;
    }
    // Checked once after the loop: no refused record may have created the file that they all name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.jpg")));
    CodecRecord props;
    // A read mode is known to the layer but is no job for a write, and is refused just like the
    // unknown mode after it.
    EXPECT_EQ(ijlWrite(props.get(), IJL_JFILE_READPARAMS), IJL_UNSUPPORTED);
    EXPECT_EQ(ijlWrite(props.get(), IJLIOTYPE(-8)), IJL_UNSUPPORTED);
}

}  // namespace
}  // namespace zova::test
