// A FIFO met under an ordinary path is no file: on Windows a pipe never sits
// in a folder, and opening or reading one here would wait for a writer that
// may never come. Both ways of opening a file refuse it at once.
#include <sys/stat.h>

#include <cstdio>

#include "platform_test_support.h"

namespace zova::test {
namespace {

class FifoTest : public GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        fifo_ = folder_.file("picture.gif");
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    }
    TempDir folder_;
    std::filesystem::path fifo_;
};

TEST_F(FifoTest, CreateFileRefusesIt) {
    const WideString name = WidePath(fifo_);
    for (DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{OPEN_ALWAYS}}) {
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << "disposition " << disposition;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST_F(FifoTest, WideFopenRefusesIt) {
    const WideString name = WidePath(fifo_);
    for (const WCHAR* mode : {u"rb", u"r+b"}) {
        FILE* stream = _wfopen(name.c_str(), mode);
        EXPECT_EQ(stream, nullptr);
        if (stream) std::fclose(stream);
    }
}

TEST(WideFopen, RegularFilesStillOpenInEveryMode) {
    TempDir folder;
    const WideString name = folder.wideFile("plain.bin");
    FILE* written = _wfopen(name.c_str(), u"wb");
    ASSERT_NE(written, nullptr);
    std::fputs("abc", written);
    std::fclose(written);
    FILE* appended = _wfopen(name.c_str(), u"ab");
    ASSERT_NE(appended, nullptr);
    std::fputs("de", appended);
    std::fclose(appended);
    FILE* read = _wfopen(name.c_str(), u"rb");
    ASSERT_NE(read, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof(text), read), 5u);
    std::fclose(read);
    EXPECT_STREQ(text, "abcde");
    EXPECT_EQ(_wfopen(name.c_str(), u"wxb"), nullptr) << "exclusive creation of an existing file";
    EXPECT_EQ(_wfopen(name.c_str(), u"q"), nullptr) << "no such mode";
}

}  // namespace
}  // namespace zova::test
