// The codec layer's write into the caller's memory (IJL_JBUFF_WRITEWHOLEIMAGE):
// the bytes of the file write, the size written in JPGSizeBytes, and a buffer
// too small never written past.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ijl.h"
#include "jpeg_test_support.h"

namespace zova::test {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr uint8_t kGuard = 0xA5;

// Grey noise, bottom row first, no pad (128 x 3 is a multiple of 4): at
// quality 100 its file is tens of kilobytes, many times the codec's 4 KiB
// overflow piece.
std::vector<uint8_t> NoisyRows() {
    std::mt19937 random(20);
    std::vector<uint8_t> rows;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint8_t grey = static_cast<uint8_t>(random());
        rows.insert(rows.end(), {grey, grey, grey});
    }
    return rows;
}

class WriteRecord {
public:
    explicit WriteRecord(std::vector<uint8_t>& rows) {
        EXPECT_EQ(ijlInit(&props_), IJL_OK);
        props_.DIBBytes = rows.data();
        props_.DIBWidth = kWidth;
        props_.DIBHeight = -kHeight;
        props_.DIBChannels = 3;
        props_.JPGWidth = kWidth;
        props_.JPGHeight = kHeight;
        props_.jquality = 100;
    }
    ~WriteRecord() { ijlFree(&props_); }
    JPEG_CORE_PROPERTIES* get() { return &props_; }
    JPEG_CORE_PROPERTIES* operator->() { return &props_; }

private:
    JPEG_CORE_PROPERTIES props_{};
};

// The file the file write makes of the same record: what a buffer must hold.
std::vector<uint8_t> FileWriteBytes(std::vector<uint8_t>& rows) {
    TempDir dir;
    const auto path = dir.file("reference.jpg");
    const std::string name = Narrow(WidePath(path));  // an ASCII path: its UTF-8 is its ANSI form
    WriteRecord props(rows);
    props->JPGFile = name.c_str();
    EXPECT_EQ(ijlWrite(props.get(), IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
    return ReadFileBytes(path);
}

struct BufferWrite {
    IJLERR result;
    DWORD reportedSize;
    std::vector<uint8_t> buffer;  // capacity bytes, then guard bytes that must stay kGuard
};

BufferWrite WriteIntoBuffer(std::vector<uint8_t>& rows, size_t capacity, size_t guardBytes = 256) {
    BufferWrite write{IJL_OK, 0, std::vector<uint8_t>(capacity + guardBytes, kGuard)};
    WriteRecord props(rows);
    props->JPGBytes = write.buffer.data();
    props->JPGSizeBytes = static_cast<DWORD>(capacity);
    write.result = ijlWrite(props.get(), IJL_JBUFF_WRITEWHOLEIMAGE);
    write.reportedSize = props->JPGSizeBytes;
    return write;
}

size_t FirstChangedGuard(const BufferWrite& write, size_t capacity) {
    for (size_t i = capacity; i < write.buffer.size(); ++i)
        if (write.buffer[i] != kGuard) return i;
    return write.buffer.size();
}

TEST(CodecBufferWrite, AmpleBufferHoldsTheFileWritesBytesAndReportsTheirCount) {
    std::vector<uint8_t> rows = NoisyRows();
    const std::vector<uint8_t> want = FileWriteBytes(rows);
    ASSERT_GT(want.size(), 4u * 4096) << "the picture should spill over several overflow pieces";
    const size_t capacity = want.size() * 2;
    const BufferWrite write = WriteIntoBuffer(rows, capacity);
    ASSERT_EQ(write.result, IJL_OK);
    ASSERT_EQ(write.reportedSize, want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), write.buffer.begin()));
    for (size_t i = want.size(); i < write.buffer.size(); ++i)
        ASSERT_EQ(write.buffer[i], kGuard) << "byte " << i << " beyond the file was written";
}

// A buffer of any size short of the file: refused, not a byte written past it,
// and the size the whole file takes reported; a buffer of exactly that size
// then takes the file.
TEST(CodecBufferWrite, ShortBufferReportsTheWholeSizeAndIsNotWrittenPast) {
    std::vector<uint8_t> rows = NoisyRows();
    const std::vector<uint8_t> want = FileWriteBytes(rows);
    ASSERT_FALSE(want.empty());
    for (const size_t capacity : {size_t{1}, size_t{2}, size_t{600}, size_t{4096}, want.size() / 2, want.size() - 1}) {
        const BufferWrite write = WriteIntoBuffer(rows, capacity);
        EXPECT_EQ(write.result, IJL_BUFFER_TOO_SMALL) << capacity << " bytes";
        EXPECT_EQ(write.reportedSize, want.size()) << capacity << " bytes";
        EXPECT_EQ(FirstChangedGuard(write, capacity), write.buffer.size()) << capacity << " bytes";
    }
    const BufferWrite exact = WriteIntoBuffer(rows, want.size());
    ASSERT_EQ(exact.result, IJL_OK);
    EXPECT_EQ(exact.reportedSize, want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), exact.buffer.begin()));
    EXPECT_EQ(FirstChangedGuard(exact, want.size()), exact.buffer.size());
}

TEST(CodecBufferWrite, NoBufferOrNoRoomIsABadParameter) {
    std::vector<uint8_t> rows = NoisyRows();
    std::vector<uint8_t> buffer(1024);
    struct Case {
        const char* what;
        BYTE* bytes;
        DWORD size;
    };
    const Case cases[] = {{"no buffer", nullptr, 1024}, {"no room", buffer.data(), 0}};
    for (const Case& c : cases) {
        WriteRecord props(rows);
        props->JPGBytes = c.bytes;
        props->JPGSizeBytes = c.size;
        EXPECT_EQ(ijlWrite(props.get(), IJL_JBUFF_WRITEWHOLEIMAGE), IJL_BAD_PARAMETER) << c.what;
        EXPECT_EQ(props->JPGSizeBytes, c.size) << c.what << ": the size is left as it was";
    }
}

}  // namespace
}  // namespace zova::test
