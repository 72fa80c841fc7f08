// The BMP saves of a picture with alpha (ZOVA_LOAD_ALPHA): a 32-bit file
// with a BITMAPV5HEADER whose fourth byte is alpha, colours straight, read
// back by the tests' reader and by the platform's own loader; and the
// saves' failures, which leave nothing behind, as for every other picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alpha_bmp_reader.h"
#include "file_size_limit.h"
#include "gif_writer.h"
#include "picture_helpers.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 8;
constexpr int kHeight = 6;
const GifColour kGrass{40, 160, 60};
const GifColour kSprite{230, 30, 30};
const GifPalette kPalette{kGrass, kSprite, {0, 0, 0}, {255, 0, 255}};
constexpr uint8_t kGrassIndex = 0, kSpriteIndex = 1, kKeyIndex = 3;

GifImage Filled(int left, int top, int width, int height, uint8_t index) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.localTable = kPalette;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), index);
    return image;
}

// 8 x 6 with no global colour table, so no background fills the screen:
// frame 0 grass over the left half; frame 1 adds a 3 x 3 sprite at (4, 1)
// over the empty right half, its centre (5, 2) transparent. The right half
// but the sprite's ring has no pixel in either composition.
std::vector<uint8_t> HalfCoveredAnimation() {
    GifWriter w;
    w.Header(kWidth, kHeight);
    w.GraphicControl(1, false, 10).Image(Filled(0, 0, 4, kHeight, kGrassIndex));
    GifImage sprite = Filled(4, 1, 3, 3, kSpriteIndex);
    sprite.pixels[4] = kKeyIndex;
    w.GraphicControl(1, true, 20, kKeyIndex).Image(sprite);
    return w.Trailer().bytes();
}

// What frame `frame` holds at (x, y): blue, green, red, alpha, straight.
std::vector<uint8_t> Expected(int frame, int x, int y) {
    const auto colour = [](GifColour c) { return std::vector<uint8_t>{c.blue, c.green, c.red, 255}; };
    if (x < 4) return colour(kGrass);
    const bool ring = x >= 4 && x <= 6 && y >= 1 && y <= 3 && !(x == 5 && y == 2);
    if (frame == 1 && ring) return colour(kSprite);
    return {0, 0, 0, 0};
}

// Frame `frame`'s pixels through ZOVA_CopyPixels, top row first; empty on failure.
std::vector<uint8_t> CopiedPixels(HZOVA picture, int frame, DWORD flags = 0) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    if (!ZOVA_CopyPixels(picture, frame, pixels.data(), kWidth * 4, static_cast<DWORD>(pixels.size()), flags))
        return {};
    return pixels;
}

class SaveAlphaPicture : public GdiLeakCheck {
protected:
    ScopedPicture Load(DWORD flags) {
        const WideString name = WriteTestFile(folder_, "half.gif", HalfCoveredAnimation());
        return ScopedPicture(ZOVA_LoadPictureFileEx(name.c_str(), flags));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir folder_;
};

// Both saves, both compositions: the header fields every reader needs, and
// each pixel as the frame holds it, straight, with alpha 0 (and colour 0)
// where the frame has no pixel.
TEST_F(SaveAlphaPicture, EveryFrameIsAVersion5FileOfItsStraightPixels) {
    for (const DWORD flags : {ZOVA_LOAD_ALPHA, ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION}) {
        SCOPED_TRACE(flags);
        const ScopedPicture picture = Load(flags);
        ASSERT_GT(picture.get(), 0);
        ASSERT_EQ(ZOVA_HasAlpha(picture.get()), 1);
        ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
        for (int frame = 0; frame < 2; ++frame) {
            const std::string name = "frame-" + std::to_string(frame) + ".bmp";
            ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), frame, folder_.wideFile(name).c_str()), 1) << frame;
            const std::vector<uint8_t> file = ReadFileBytes(folder_.file(name));
            EXPECT_EQ(U16(file, 0), 0x4D42u);
            EXPECT_EQ(U32(file, 2), file.size()) << "bfSize";
            EXPECT_EQ(U32(file, 10), 138u) << "bfOffBits";
            EXPECT_EQ(U32(file, 14), 124u) << "BITMAPV5HEADER";
            EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(kWidth));
            EXPECT_EQ(U32(file, 22), static_cast<uint32_t>(kHeight)) << "bottom-up";
            EXPECT_EQ(U16(file, 28), 32u);
            EXPECT_EQ(U32(file, 30), static_cast<uint32_t>(BI_BITFIELDS));
            EXPECT_EQ(file.size(), 138u + kWidth * kHeight * 4);

            const AlphaBmp saved = ReadAlphaBmpBytes(file);
            ASSERT_TRUE(saved.valid()) << frame;
            EXPECT_EQ(saved.masks, (std::array<uint32_t, 4>{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    EXPECT_EQ(std::vector<uint8_t>(saved.at(x, y), saved.at(x, y) + 4), Expected(frame, x, y))
                        << "frame " << frame << " at " << x << ", " << y;
            EXPECT_EQ(saved.pixels, CopiedPixels(picture.get(), frame)) << "the frame's straight pixels";
        }
        // Frame 0 by the other save: the same file.
        ASSERT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("picture.bmp").c_str()), 1);
        EXPECT_EQ(ReadFileBytes(folder_.file("picture.bmp")), ReadFileBytes(folder_.file("frame-0.bmp")));
    }
}

// The platform's loader, as a host opens the file: a V5 header with an
// alpha mask, the colours where the frame is opaque and black where it has
// no pixel; a 32-bit section keeps the alpha bytes.
TEST_F(SaveAlphaPicture, ThePlatformLoaderOpensTheFile) {
    const ScopedPicture picture = Load(ZOVA_LOAD_ALPHA);
    ASSERT_GT(picture.get(), 0);
    ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), 1, folder_.wideFile("frame.bmp").c_str()), 1);
    for (const UINT kind : {UINT{0}, UINT{LR_CREATEDIBSECTION}}) {
        SCOPED_TRACE(kind ? "DIB section" : "device bitmap");
        HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageW(nullptr, folder_.wideFile("frame.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | kind));
        ASSERT_NE(loaded, nullptr) << "the platform's loader takes the file";
        EXPECT_EQ(BitmapSize(loaded).cx, kWidth);
        EXPECT_EQ(BitmapSize(loaded).cy, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::vector<uint8_t> want = Expected(1, x, y);
                EXPECT_EQ(BitmapPixel(loaded, x, y), ScreenColour(RGB(want[2], want[1], want[0]))) << x << ", " << y;
            }
        BITMAP section{};
        GetObjectW(loaded, sizeof(section), &section);
        if (kind && section.bmBitsPixel == 32 && section.bmBits) {
            const auto* bits = static_cast<const uint8_t*>(section.bmBits);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    EXPECT_EQ(bits[static_cast<size_t>(kHeight - 1 - y) * section.bmWidthBytes + x * 4 + 3],
                              Expected(1, x, y)[3])
                        << "alpha at " << x << ", " << y;
        } else if (kind) {
            std::printf("the platform's loader made a %d-bit section: the alpha is not kept\n", section.bmBitsPixel);
        }
        DeleteObject(loaded);
    }
}

// The same file without the load flag is today's: no alpha, no V5 header.
TEST_F(SaveAlphaPicture, TheSameFileLoadedWithoutTheFlagSavesAsBefore) {
    const ScopedPicture picture = Load(0);
    ASSERT_EQ(ZOVA_HasAlpha(picture.get()), 0);
    ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), 1, folder_.wideFile("plain.bmp").c_str()), 1);
    ASSERT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("picture.bmp").c_str()), 1);
    EXPECT_EQ(U32(ReadFileBytes(folder_.file("plain.bmp")), 14), 40u);
    EXPECT_EQ(U32(ReadFileBytes(folder_.file("picture.bmp")), 14), 52u);
}

struct FailureCase {
    const char* cause;
    std::function<int(HZOVA picture)> save;
    DWORD code;
};

// The saves of a picture with alpha fail as every save does: the reason as
// the last error, no file, and a file that was there kept whole.
TEST_F(SaveAlphaPicture, FailuresSayWhyAndLeaveNothingBehind) {
    const ScopedPicture picture = Load(ZOVA_LOAD_ALPHA);
    ASSERT_GT(picture.get(), 0);
    fs::create_directory(folder_.file("taken.bmp"));
    const auto name = [&](const std::string& file) { return folder_.wideFile(file); };
    const FailureCase cases[] = {
        {"a null name", [&](HZOVA p) { return ZOVA_SavePicture(p, nullptr); }, ERROR_INVALID_PARAMETER},
        {"a null name, any frame", [&](HZOVA p) { return ZOVA_SaveBitmapFile(p, 1, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"a frame the animation lacks", [&](HZOVA p) { return ZOVA_SaveBitmapFile(p, 2, name("out.bmp").c_str()); },
         ERROR_INVALID_PARAMETER},
        {"no such folder", [&](HZOVA p) { return ZOVA_SavePicture(p, name("absent/out.bmp").c_str()); },
         ERROR_PATH_NOT_FOUND},
        {"no such folder, any frame",
         [&](HZOVA p) { return ZOVA_SaveBitmapFile(p, 1, name("absent/out.bmp").c_str()); }, ERROR_PATH_NOT_FOUND},
        {"a folder in the way", [&](HZOVA p) { return ZOVA_SavePicture(p, name("taken.bmp").c_str()); },
         ERROR_ACCESS_DENIED},
        {"a folder in the way, any frame",
         [&](HZOVA p) { return ZOVA_SaveBitmapFile(p, 1, name("taken.bmp").c_str()); }, ERROR_ACCESS_DENIED},
    };
    const std::vector<std::string> before = Names();
    for (const FailureCase& c : cases) {
        SetLastError(0xE0E0E0E0u);
        EXPECT_EQ(c.save(picture.get()), 0) << c.cause;
        EXPECT_EQ(GetLastError(), c.code) << c.cause;
        EXPECT_EQ(Names(), before) << c.cause;
    }
}

TEST_F(SaveAlphaPicture, AFullDiskKeepsTheOldFile) {
    // A picture whose file is well over the limit: 40 x 30 pixels of 4 bytes.
    GifWriter w;
    w.Header(40, 30);
    w.Image(Filled(0, 0, 20, 30, kGrassIndex));
    w.Trailer();
    const WideString gif = WriteTestFile(folder_, "wide.gif", w.bytes());
    const ScopedPicture picture(ZOVA_LoadPictureFileEx(gif.c_str(), ZOVA_LOAD_ALPHA));
    ASSERT_EQ(ZOVA_HasAlpha(picture.get()), 1);
    const std::vector<uint8_t> old(100, 0x5A);
    WriteFileBytes(folder_.file("out.bmp"), old);
    const std::vector<std::string> before = Names();
    const std::function<int()> saves[] = {
        [&] { return ZOVA_SavePicture(picture.get(), folder_.wideFile("out.bmp").c_str()); },
        [&] { return ZOVA_SaveBitmapFile(picture.get(), 0, folder_.wideFile("out.bmp").c_str()); },
    };
    for (const auto& save : saves) {
        int saved = -1;
        DWORD reason = 0;
        {
            FileSizeLimit disk(1024);
            if (!disk.active()) GTEST_SKIP() << disk.reason();
            saved = save();
            reason = GetLastError();
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(reason, static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(ReadFileBytes(folder_.file("out.bmp")), old);
        EXPECT_EQ(Names(), before);
    }
    EXPECT_EQ(saves[0](), 1) << "with room again";
    EXPECT_EQ(ReadAlphaBmpFile(folder_.file("out.bmp")).width, 40);
}

}  // namespace
}  // namespace zova::test
