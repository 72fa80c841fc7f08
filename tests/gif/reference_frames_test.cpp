// Whole animations against an independent decoder: every frame the library
// loads, read back from its bitmap, must equal the frame that giflib's
// decoding gives when composed by this library's rules
// (support/giflib_reference), and so must the frame count and every delay.
// The files are real GIFs from elsewhere (the shared corpus, when present) and
// the well-formed GIFs of the project itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gif_test_helpers.h"
#include "giflib_reference/giflib_reference_frames.h"
#include "zova.h"

namespace zova::test {
namespace {

struct ReferenceFile {
    std::string name;               // the test's name: folder and file
    std::filesystem::path path;     // empty: the corpus folder is absent
};

void PrintTo(const ReferenceFile& file, std::ostream* out) { *out << file.path; }

// The animated decoder takes logical screens up to 640 x 480; larger files
// go to other decoders, which make no animation frames.
bool ScreenWithinLimit(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[10] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header))) return false;
    const int width = header[6] | (header[7] << 8), height = header[8] | (header[9] << 8);
    return width <= 640 && height <= 480;
}

std::string TestName(const std::string& folder, const std::filesystem::path& file) {
    std::string name = folder + "_" + file.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

void AddGifsOf(const std::string& folder, const std::filesystem::path& dir, std::vector<ReferenceFile>& files) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().extension() == ".gif" && ScreenWithinLimit(entry.path())) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    for (const auto& path : found) files.push_back({TestName(folder, path), path});
}

std::vector<ReferenceFile> FilesToCompare() {
    std::vector<ReferenceFile> files;
    if (std::filesystem::is_directory(SharedCorpusDir()))
        AddGifsOf("corpus", SharedCorpusDir(), files);
    else
        files.push_back({"corpus", {}});
    AddGifsOf("data", TestDataDir() / "gif", files);
    // The samples folder sits at the project's top, beside tests/.
    AddGifsOf("samples", TestDataDir().parent_path().parent_path() / "samples", files);
    return files;
}

std::string RgbText(COLORREF colour) {
    char text[32];
    std::snprintf(text, sizeof(text), "(%u, %u, %u)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// Tallies the differences between our frames and the reference's.
class FrameComparison {
public:
    FrameComparison(HZOVA picture, bool animated) : picture_(picture), animated_(animated) {}

    void Compare(const ReferenceFrame& frame) {
        const int index = frame.index;
        const std::vector<uint32_t>& reference = frame.pixels;
        // A still picture has no frames of its own: its bitmap is frame 0.
        if (!animated_ && index > 0) return;
        const std::vector<COLORREF> ours = BitmapPixels(ZOVA_GetBitmap(picture_, index));
        if (ours.size() != reference.size()) {
            ++framesDiffering_;
            if (first_.empty()) first_ = "frame " + std::to_string(index) + ": no bitmap of the screen's size";
            return;
        }
        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            const uint32_t r = reference[i];
            const COLORREF expected = RGB((r >> 16) & 0xFF, (r >> 8) & 0xFF, r & 0xFF);
            if (ours[i] == expected) continue;
            if (differing++ == 0 && first_.empty()) {
                std::ostringstream text;
                text << "frame " << index << " pixel (" << i % frame.width << ", " << i / frame.width << "): ours "
                     << RgbText(ours[i]) << ", giflib's " << RgbText(expected);
                first_ = text.str();
            }
        }
        pixelsDiffering_ += differing;
        framesDiffering_ += differing > 0;
        if (animated_) {
            const int ourDelay = ZOVA_GetFrameDelayTime(picture_, index);
            if (ourDelay != frame.delay && delaysDiffering_++ == 0)
                firstDelay_ = "frame " + std::to_string(index) + ": ours " + std::to_string(ourDelay) +
                              " ms, giflib's " + std::to_string(frame.delay) + " ms";
        }
    }

    int framesDiffering() const { return framesDiffering_; }
    int delaysDiffering() const { return delaysDiffering_; }
    std::string Summary(int frames) const {
        return std::to_string(framesDiffering_) + " of " + std::to_string(frames) + " frames differ, " +
               std::to_string(pixelsDiffering_) + " pixels in all; first: " + first_;
    }
    const std::string& firstDelay() const { return firstDelay_; }

private:
    HZOVA picture_;
    bool animated_;
    int framesDiffering_ = 0;
    size_t pixelsDiffering_ = 0;
    std::string first_;
    int delaysDiffering_ = 0;
    std::string firstDelay_;
};

// Frees the picture on every way out of the test, before the GDI count.
struct LoadedPicture {
    HZOVA handle;
    ~LoadedPicture() {
        if (handle > 0) ZOVA_FreePicture(handle);
    }
};

class ReferenceFramesTest : public GdiLeakCheck, public ::testing::WithParamInterface<ReferenceFile> {
protected:
    void SetUp() override {
        if (!GiflibReferenceAvailable()) GTEST_SKIP() << "this build has no giflib for reference frames";
        if (GetParam().path.empty()) GTEST_SKIP() << "no corpus folder";
        HDC screen = GetDC(nullptr);
        const int depth = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        if (depth < 24) GTEST_SKIP() << "exact colours need a true-colour display";
        GdiLeakCheck::SetUp();
    }
};

TEST_P(ReferenceFramesTest, EveryFrameAndDelayMatchesGiflibsFramesComposedByOurRules) {
    const std::filesystem::path& path = GetParam().path;
    const LoadedPicture loaded{ZOVA_LoadPictureFile(WidePath(path).c_str())};
    ASSERT_GT(loaded.handle, 0) << path;
    const int ourFrames = ZOVA_GetFrameCount(loaded.handle);
    // How many images the reference will have is known only after it has
    // read the file; an animation is anything we load with frames.
    FrameComparison comparison(loaded.handle, ourFrames > 0);
    const ReferenceAnimation reference =
        ComposeGiflibReference(path.string(), [&](const ReferenceFrame& frame) { comparison.Compare(frame); });
    ASSERT_EQ(reference.status, ReferenceStatus::composed) << "giflib cannot read it: " << reference.problem;

    SIZE size{};
    ZOVA_GetPictureSize(loaded.handle, &size);
    EXPECT_EQ(size.cx, reference.width);
    EXPECT_EQ(size.cy, reference.height);
    // A file of one image is a still picture.
    EXPECT_EQ(ourFrames, reference.frameCount >= 2 ? reference.frameCount : 0);
    EXPECT_EQ(comparison.framesDiffering(), 0) << comparison.Summary(reference.frameCount);
    EXPECT_EQ(comparison.delaysDiffering(), 0) << comparison.firstDelay();
}

INSTANTIATE_TEST_SUITE_P(Gifs, ReferenceFramesTest, ::testing::ValuesIn(FilesToCompare()),
                         [](const ::testing::TestParamInfo<ReferenceFile>& info) { return info.param.name; });

}  // namespace
}  // namespace zova::test
