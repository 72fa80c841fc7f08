// The library on real GIF files from elsewhere (the shared benchmark corpus,
// when it is present; its files are never copied into the project).
#include <gtest/gtest.h>

#include <filesystem>

#include "gif/ole_picture_loader.h"
#include "gif_test_helpers.h"
#include "zova.h"

namespace zova::test {
namespace {

struct CorpusFile {
    const char* name;
    int frames;  // 0 for a still picture
    int width, height;
};

// Frame counts and sizes as the files' own sources describe them.
const CorpusFile kCorpus[] = {
    {"wuffs_gifplayer-muybridge.gif", 380, 472, 298},
    {"wuffs_muybridge.gif", 15, 0, 0},
    {"wuffs_harvesters.gif", 0, 1165, 859},
    {"wuffs_hibiscus.regular.gif", 0, 0, 0},
    {"wuffs_hibiscus.primitive.gif", 0, 0, 0},
    {"nsgif_waves.gif", 10, 0, 0},
    {"pillow_chi.gif", 31, 0, 0},
    {"pillow_iss634.gif", 42, 0, 0},
    {"pillow_test.colors.gif", 0, 807, 606},
};

class CorpusTest : public GdiLeakCheck {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(SharedCorpusDir())) GTEST_SKIP() << "no corpus folder";
        GdiLeakCheck::SetUp();
    }
    static WideString PathOf(const char* name) {
        return WidePath(SharedCorpusDir() / name);
    }
};

TEST_F(CorpusTest, EveryGifLoadsWithItsFramesAndSize) {
    for (const CorpusFile& file : kCorpus) {
        const WideString path = PathOf(file.name);
        if (!std::filesystem::exists(SharedCorpusDir() / file.name)) continue;
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        ASSERT_GT(h, 0) << file.name;
        EXPECT_EQ(ZOVA_GetFrameCount(h), file.frames) << file.name;
        SIZE size{};
        ZOVA_GetPictureSize(h, &size);
        if (file.width) {
            EXPECT_EQ(size.cx, file.width) << file.name;
            EXPECT_EQ(size.cy, file.height) << file.name;
        }
        for (int i = 0; i < file.frames; ++i) {
            ASSERT_NE(ZOVA_GetBitmap(h, i), nullptr) << file.name << " frame " << i;
            EXPECT_GT(ZOVA_GetFrameDelayTime(h, i), 0) << file.name << " frame " << i;
        }
        EXPECT_EQ(ZOVA_FreePicture(h), 1);
    }
}

TEST_F(CorpusTest, FirstFrameMatchesTheSystemPictureLoadersPicture) {
    // The system loader shows the logical screen with the first image on its
    // background: what the first composed frame is too.
    //
    // Both read a copy of their own: other test processes read the corpus at
    // the same time, and a system loader may refuse a file that another
    // process has open (wine::kOleLoaderRefusesFilesOpenElsewhere).
    TempDir copies;
    for (const CorpusFile& file : kCorpus) {
        if (!std::filesystem::exists(SharedCorpusDir() / file.name)) continue;
        std::filesystem::copy_file(SharedCorpusDir() / file.name, copies.file(file.name));
        const WideString path = copies.wideFile(file.name);
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        ASSERT_GT(h, 0) << file.name;
        int32_t width = 0, height = 0;
        HBITMAP reference = LoadOlePicture(ReadFileBytes(copies.file(file.name)), &width, &height);
        const std::vector<COLORREF> ours = BitmapPixels(ZOVA_GetBitmap(h, 0));
        const bool systemLoaded = reference != nullptr;
        const std::vector<COLORREF> theirs = systemLoaded ? BitmapPixels(reference) : std::vector<COLORREF>{};
        if (systemLoaded) DeleteObject(reference);
        ZOVA_FreePicture(h);
        EXPECT_TRUE(systemLoaded) << file.name << ": the system loader refuses it";
        ASSERT_EQ(ours.size(), theirs.size()) << file.name;
        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != theirs[i];
        EXPECT_EQ(differing, 0u) << file.name;
    }
}

}  // namespace
}  // namespace zova::test
