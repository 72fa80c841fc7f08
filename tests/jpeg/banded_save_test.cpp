// The JPEG save fetches a bitmap a band of rows at a time while the codec
// runs: the file must be byte for byte what the codec makes of the whole
// picture's 24-bit rows handed over at once, for every depth the save takes
// and for heights that are and are not a whole number of bands.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib_sections.h"
#include "ijl.h"
#include "ijl_row_source.h"
#include "jpeg/jpeg_saver.h"
#include "test_support.h"

namespace zova::test {
namespace {

// The bitmap's pixels as 24-bit rows, bottom row first, with their pads.
std::vector<uint8_t> WholeRows(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> rows(Stride(width, 24) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    const int got = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(got, height);
    return rows;
}

// What the codec makes of the whole picture at once, in memory.
std::vector<uint8_t> WholePictureEncoding(std::vector<uint8_t>& rows, int width, int height, int quality) {
    JPEG_CORE_PROPERTIES props{};
    EXPECT_EQ(ijlInit(&props), IJL_OK);
    props.DIBBytes = rows.data();
    props.DIBWidth = width;
    props.DIBHeight = -height;
    props.DIBPadBytes = static_cast<int>(Stride(width, 24) - static_cast<size_t>(width) * 3);
    props.DIBChannels = 3;
    props.DIBColor = IJL_BGR;
    props.JPGWidth = static_cast<DWORD>(width);
    props.JPGHeight = static_cast<DWORD>(height);
    props.JPGChannels = 3;
    props.JPGColor = IJL_YCBCR;
    props.JPGSubsampling = IJL_411;
    props.jquality = quality;
    std::vector<uint8_t> encoded(1 << 20);
    props.JPGBytes = encoded.data();
    props.JPGSizeBytes = static_cast<DWORD>(encoded.size());
    EXPECT_EQ(ijlWrite(&props, IJL_JBUFF_WRITEWHOLEIMAGE), IJL_OK);
    encoded.resize(props.JPGSizeBytes);
    ijlFree(&props);
    return encoded;
}

struct BandCase {
    int bits;
    int width;
    int height;  // 16 rows a band: whole bands, a part band, less than one
};

class BandedSave : public GdiLeakCheck, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandedSave, WritesWhatTheWholePictureEncodesTo) {
    const BandCase c = GetParam();
    Section section;
    section.width = c.width;
    section.height = c.height;
    section.bits = c.bits;
    if (c.bits == 16) {
        section.compression = BI_BITFIELDS;
        section.masks[0] = 0xF800;
        section.masks[1] = 0x07E0;
        section.masks[2] = 0x001F;
    }
    // A gradient with every row different, so that a band out of place shows.
    HBITMAP bitmap = MakeSection(section, [&](uint8_t* rows, size_t stride) {
        for (int y = 0; y < c.height; ++y)
            for (size_t byte = 0; byte < stride; ++byte)
                rows[static_cast<size_t>(y) * stride + byte] = static_cast<uint8_t>(y * 7 + byte * 13);
    });
    ASSERT_NE(bitmap, nullptr);
    std::vector<uint8_t> rows = WholeRows(bitmap, c.width, c.height);
    const std::vector<uint8_t> expected = WholePictureEncoding(rows, c.width, c.height, 85);

    TempDir dir;
    const WideString name = dir.wideFile("banded.jpg");
    ASSERT_TRUE(SaveJpegFile(bitmap, name.c_str(), 85));
    EXPECT_EQ(ReadFileBytes(dir.file("banded.jpg")), expected);
    DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(DepthsAndHeights, BandedSave,
                         ::testing::Values(BandCase{32, 37, 48}, BandCase{32, 37, 23}, BandCase{32, 5, 7},
                                           BandCase{24, 37, 23}, BandCase{24, 100, 65}, BandCase{16, 37, 23},
                                           BandCase{16, 64, 33}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             return std::to_string(info.param.bits) + "bit_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace zova::test
