// Every damaged file of the cross-decoder table, through ZOVA_LoadPictureFile
// on a file of its own: the defined result (refused, or loaded with what could
// be decoded), and nothing left behind: no GDI object, no file beside the
// input, and (under the sanitizer build) no heap block.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "bad_inputs.h"
#include "load_check.h"
#include "test_support.h"

namespace zova::test {
namespace {}  // namespace

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

namespace {

std::filesystem::path JpegFixture(const char* name) {
    return std::filesystem::path(ZOVA_TEST_DATA_DIR) / "jpeg" / name;
}

std::vector<BadInput> AllBadInputs() {
    std::vector<BadInput> all = GifBadInputs();
    const std::vector<BadInput> bmp = BmpBadInputs();
    all.insert(all.end(), bmp.begin(), bmp.end());
    const struct {
        const char* file;
        const char* tag;
        int width, height;
    } baselines[] = {
        {"colour_37x23.jpg", "baseline", 37, 23},
        {"progressive_37x23.jpg", "progressive", 37, 23},
        {"grey_19x11.jpg", "grey", 19, 11},
    };
    for (const auto& b : baselines) {
        const std::vector<uint8_t> bytes = ReadFileBytes(JpegFixture(b.file));
        if (bytes.empty()) continue;  // reported by JpegBaselinesArePresent
        const std::vector<BadInput> jpeg = JpegBadInputs(bytes, b.width, b.height, b.tag);
        all.insert(all.end(), jpeg.begin(), jpeg.end());
    }
    return all;
}

class BadInputLoad : public GdiLeakCheck, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputLoad, GivesItsDefinedResultAndLeavesNothingBehind) {
    const BadInput& input = GetParam();
    TempDir dir;
    const std::filesystem::path file = dir.file("input" + input.extension);
    WriteFileBytes(file, input.bytes);
    CheckLoad(file, input.expected, input.name + " (" + input.reason + ")");
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{file}) << "files beside the input after the load";
    EXPECT_EQ(ReadFileBytes(file), input.bytes) << "the input file was changed";
}

INSTANTIATE_TEST_SUITE_P(CrossDecoder, BadInputLoad, ::testing::ValuesIn(AllBadInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST(BadInputTable, JpegBaselinesArePresent) {
    for (const char* name : {"colour_37x23.jpg", "progressive_37x23.jpg", "grey_19x11.jpg"})
        EXPECT_FALSE(ReadFileBytes(JpegFixture(name)).empty()) << name;
}

}  // namespace
}  // namespace zova::test
