// Every file of the PNG suite through the still decode, pixel for pixel
// against libspng's decode, and the suite's corrupt files refused.
#include <gtest/gtest.h>

#include "file_bytes.h"
#include "png/png_still_decoder.h"
#include "png_test_support.h"

namespace zova::test::png {
namespace {

using zova::png::DecodeStill;
using zova::png::StillImage;

class PngSuite : public ::testing::Test {
protected:
    void SetUp() override {
        if (PngSuiteDir().empty())
            GTEST_SKIP() << "no PNG suite in " << ZOVA_PNG_SUITE_DIR
                         << ": scripts/setup.sh fetches it (scripts/fetch-png-suite.sh)";
    }

    // Each file of the folder decoded by both; `compared` counts them.
    void CompareFolder(const std::string& folder, int& compared) {
        for (const auto& path : SuiteFiles(folder)) {
            SCOPED_TRACE(path.filename().string());
            const std::vector<uint8_t> file = ReadFileBytes(path);
            const ReferenceImage reference = DecodeWithReference(file);
            StillImage image;
            const DWORD status = DecodeStill(file, image);
            ASSERT_TRUE(reference.decoded) << reference.problem;
            ASSERT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
            ASSERT_EQ(image.width, reference.width);
            ASSERT_EQ(image.height, reference.height);
            EXPECT_TRUE(image.complete);
            const bool alphaChannel = (reference.colourType & 4) != 0;
            EXPECT_EQ(image.hasAlpha, alphaChannel || reference.hasTransparencyChunk);
            EXPECT_EQ(CompareBgraWithRgba(image.pixels.get(), reference.rgba, image.width, image.height), "");
            ++compared;
        }
    }
    int compared = 0;
};

// Every colour type and depth, interlaced and not, with tRNS, odd sizes,
// filters, and the ancillary chunks (gamma, text, histograms ...) that must
// change no pixel.
TEST_F(PngSuite, PrimaryFilesMatchTheReference) {
    CompareFolder("primary", compared);
    EXPECT_EQ(compared, 77);
}
TEST_F(PngSuite, SixteenBitFilesMatchTheReference) {
    CompareFolder("16bit", compared);
    EXPECT_EQ(compared, 23);
}
TEST_F(PngSuite, AncillaryChunkFilesMatchTheReference) {
    CompareFolder("unused", compared);
    EXPECT_EQ(compared, 60);
}

// The suite's named cases that the comparison must have covered.
TEST_F(PngSuite, CoversTheKindsThatMatter) {
    for (const char* name :
         {"primary/basi0g01.png", "primary/basn3p02.png", "primary/tbrn2c08.png", "primary/tbbn3p08.png",
          "primary/basi4a08.png", "16bit/basi6a16.png", "16bit/tbbn2c16.png", "primary/s01i3p01.png"})
        EXPECT_TRUE(std::filesystem::exists(PngSuiteDir() / name)) << name;
}

TEST_F(PngSuite, CorruptFilesAreRefused) {
    const auto files = SuiteFiles("corrupt");
    EXPECT_EQ(files.size(), 14u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        StillImage image;
        EXPECT_EQ(DecodeStill(ReadFileBytes(path), image), static_cast<DWORD>(ERROR_INVALID_DATA));
        EXPECT_FALSE(image.pixels);
    }
}

}  // namespace
}  // namespace zova::test::png
