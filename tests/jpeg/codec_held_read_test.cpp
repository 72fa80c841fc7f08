// A parameter read from memory keeps its header read for the image read that
// follows: the image read must give what a read from the start gives, for the
// bytes the record names when it runs, whatever happened in between.
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ijl.h"
#include "jpeg/dib_rows.h"
#include "jpeg_test_support.h"

namespace zova::test {
namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 23;
constexpr int kWidePixelBytes = 4;

class MemoryRecord {
public:
    MemoryRecord() { EXPECT_EQ(ijlInit(&props_), IJL_OK); }
    ~MemoryRecord() { ijlFree(&props_); }
    JPEG_CORE_PROPERTIES* operator->() { return &props_; }
    JPEG_CORE_PROPERTIES* get() { return &props_; }

    void Names(std::vector<uint8_t>& bytes) {
        props_.JPGBytes = bytes.data();
        props_.JPGSizeBytes = static_cast<DWORD>(bytes.size());
    }
    // Describes top-down 32-bit rows of `width` x kHeight in `rows`.
    void DescribeRows(std::vector<uint8_t>& rows, int width = kWidth) {
        rows.assign(RowStride(static_cast<size_t>(width), kWidePixelBytes) * kHeight, 0xCD);
        props_.DIBBytes = rows.data();
        props_.DIBWidth = width;
        props_.DIBHeight = kHeight;
        props_.DIBPadBytes = 0;
        props_.DIBChannels = kWidePixelBytes;
    }

private:
    JPEG_CORE_PROPERTIES props_{};
};

// The same picture at two qualities: files of one size whose headers differ
// in their quantisation tables, and whose scan data each decodes right only
// with its own tables.
struct TwoFiles {
    std::vector<uint8_t> coarse, fine;
};

TwoFiles EncodeTwoQualities() {
    const TempDir folder;
    const Image picture = ReadPnm(JpegFixture("colour_37x23.ppm"));
    EncodeWithLibjpeg(picture, 20, folder.file("coarse.jpg"));
    EncodeWithLibjpeg(picture, 95, folder.file("fine.jpg"));
    return {ReadFileBytes(folder.file("coarse.jpg")), ReadFileBytes(folder.file("fine.jpg"))};
}

// A read from the start: the bytes alone in a record of their own.
std::vector<uint8_t> DecodeAlone(std::vector<uint8_t> bytes) {
    MemoryRecord props;
    props.Names(bytes);
    EXPECT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK);
    std::vector<uint8_t> rows;
    props.DescribeRows(rows);
    EXPECT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    return rows;
}

TEST(CodecHeldRead, ImageReadDecodesTheBytesItIsHandedNotThoseOfTheParameterRead) {
    const TwoFiles files = EncodeTwoQualities();
    ASSERT_NE(files.coarse, files.fine);
    const std::vector<uint8_t> wantCoarse = DecodeAlone(files.coarse);
    const std::vector<uint8_t> wantFine = DecodeAlone(files.fine);
    ASSERT_NE(wantCoarse, wantFine) << "the qualities must give different pixels for the test to see anything";
    const size_t size = std::max(files.coarse.size(), files.fine.size());

    struct Case {
        const char* name;
        // What lies in the buffer between the parameter read and the image
        // read; the record names `size` bytes at the same address throughout.
        bool rewriteWithFine;
        const std::vector<uint8_t>* want;
    };
    const Case cases[] = {
        {"the same bytes: the kept header serves", false, &wantCoarse},
        {"other bytes in the same buffer, of the same size: read from the start", true, &wantFine},
    };
    for (const Case& c : cases) {
        // Bytes after a file's end marker are never read; zeros pad the shorter one.
        std::vector<uint8_t> buffer(size, 0);
        std::copy(files.coarse.begin(), files.coarse.end(), buffer.begin());
        MemoryRecord props;
        props.Names(buffer);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK) << c.name;
        EXPECT_NE(props->heldRead, nullptr) << "a header read from memory is kept";
        if (c.rewriteWithFine) {
            std::fill(buffer.begin(), buffer.end(), 0);
            std::copy(files.fine.begin(), files.fine.end(), buffer.begin());
        }
        std::vector<uint8_t> rows;
        props.DescribeRows(rows);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_OK) << c.name;
        EXPECT_TRUE(rows == *c.want) << c.name;
    }
}

// Each of these image reads follows a parameter read of the coarse file and
// must behave as a read from the start would for what the record then says.
TEST(CodecHeldRead, ImageReadAfterChangesToTheRecordIsReadFromTheStart) {
    const TwoFiles files = EncodeTwoQualities();
    const std::vector<uint8_t> wantFine = DecodeAlone(files.fine);
    std::vector<uint8_t> coarse = files.coarse, fine = files.fine;

    {  // Another buffer named: its own bytes are decoded.
        MemoryRecord props;
        props.Names(coarse);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK);
        props.Names(fine);
        std::vector<uint8_t> rows;
        props.DescribeRows(rows);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
        EXPECT_TRUE(rows == wantFine) << "another buffer";
    }
    {  // A size that cuts the file inside its header: the header read fails as from the start.
        MemoryRecord props;
        props.Names(coarse);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK);
        props->JPGSizeBytes = 20;
        std::vector<uint8_t> rows;
        props.DescribeRows(rows);
        EXPECT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_INVALID_JPEG) << "cut header";
    }
    {  // No bytes at all: refused, as without the parameter read.
        MemoryRecord props;
        props.Names(coarse);
        ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK);
        props->JPGBytes = nullptr;
        std::vector<uint8_t> rows;
        props.DescribeRows(rows);
        EXPECT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_BAD_PARAMETER) << "no bytes";
    }
}

// A kept header read serves one image read: one that fails (rows of the
// wrong width) uses it up, and the next, with the right rows, reads the file
// from the start and gives every pixel.
TEST(CodecHeldRead, AFailedImageReadLeavesNothingForTheNext) {
    std::vector<uint8_t> coarse = EncodeTwoQualities().coarse;
    const std::vector<uint8_t> want = DecodeAlone(coarse);
    MemoryRecord props;
    props.Names(coarse);
    ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READPARAMS), IJL_OK);
    std::vector<uint8_t> rows;
    props.DescribeRows(rows, kWidth + 1);
    EXPECT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_BAD_PARAMETER);
    props.DescribeRows(rows);
    ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    EXPECT_TRUE(rows == want);
    // A third read, with nothing kept, gives the same again.
    props.DescribeRows(rows);
    ASSERT_EQ(ijlRead(props.get(), IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    EXPECT_TRUE(rows == want);
}

// What a parameter read keeps is released by ijlFree, by a new parameter
// read, and by ijlInit on a record made ready before; the sanitizer builds
// report anything left.
TEST(CodecHeldRead, WhatIsKeptIsReleasedWithoutAnImageRead) {
    std::vector<uint8_t> coarse = EncodeTwoQualities().coarse;
    JPEG_CORE_PROPERTIES props{};
    ASSERT_EQ(ijlInit(&props), IJL_OK);
    props.JPGBytes = coarse.data();
    props.JPGSizeBytes = static_cast<DWORD>(coarse.size());
    ASSERT_EQ(ijlRead(&props, IJL_JBUFF_READPARAMS), IJL_OK);
    ASSERT_EQ(ijlRead(&props, IJL_JBUFF_READPARAMS), IJL_OK);
    ASSERT_EQ(ijlInit(&props), IJL_OK);
    props.JPGBytes = coarse.data();
    props.JPGSizeBytes = static_cast<DWORD>(coarse.size());
    ASSERT_EQ(ijlRead(&props, IJL_JBUFF_READPARAMS), IJL_OK);
    EXPECT_EQ(ijlFree(&props), IJL_OK);
    EXPECT_EQ(props.heldRead, nullptr);
}

}  // namespace
}  // namespace zova::test
