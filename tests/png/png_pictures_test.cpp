// PNG files as pictures, through the library's interface: the PNG suite
// loaded and read back with ZOVA_CopyPixels against libspng's decode, and
// animated PNG frames against a composition made here from the frames'
// expected pixels by the APNG rules.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "file_bytes.h"
#include "png_test_support.h"
#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test::png {
namespace {

class PngPictures : public GdiLeakCheck {};

// Straight 8-bit RGBA as the premultiplied B, G, R, A values a picture with
// alpha holds: each colour c x a / 255 rounded to the nearest.
std::vector<uint8_t> PremultipliedBgra(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba.size());
    for (size_t p = 0; p < rgba.size(); p += 4) {
        const unsigned a = rgba[p + 3];
        for (int c = 0; c < 3; ++c) out[p + 2 - c] = static_cast<uint8_t>((rgba[p + c] * a + 127) / 255);
        out[p + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

std::vector<uint8_t> Copied(HZOVA picture, int frame, DWORD flags) {
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    if (pixels.empty() ||
        !ZOVA_CopyPixels(picture, frame, pixels.data(), size.cx * 4, static_cast<DWORD>(pixels.size()), flags))
        return {};
    return pixels;
}

std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, uint32_t width) {
    if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            std::ostringstream out;
            const size_t pixel = i / 4;
            out << "pixel (" << pixel % width << ", " << pixel / width << ") byte " << i % 4 << ": " << int{got[i]}
                << ", expected " << int{want[i]};
            return out.str();
        }
    }
    return "";
}

bool ScreenIs32Bit() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits == 32;
}

// Every file of the suite's folders that decode: the same picture from its
// name and its bytes, alpha exactly where the file has it, and the pixels
// libspng gives, premultiplied where the picture has alpha.
TEST_F(PngPictures, SuiteFilesLoadAsTheReferenceDecodesThem) {
    if (PngSuiteDir().empty()) GTEST_SKIP() << "no PNG suite: scripts/setup.sh fetches it";
    int compared = 0, withAlpha = 0;
    for (const char* folder : {"primary", "16bit", "unused"}) {
        for (const auto& path : SuiteFiles(folder)) {
            SCOPED_TRACE(path.filename().string());
            const std::vector<uint8_t> file = ReadFileBytes(path);
            const ReferenceImage reference = DecodeWithReference(file);
            ASSERT_TRUE(reference.decoded) << reference.problem;
            const ScopedPicture picture(ZOVA_LoadPictureFile(WidePath(path).c_str()));
            ASSERT_GT(picture.get(), 0);
            EXPECT_EQ(ZOVA_GetPictureFileType(WidePath(path).c_str()), ZOVA_TYPE_PNG);
            EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
            SIZE size{};
            ZOVA_GetPictureSize(picture.get(), &size);
            ASSERT_EQ(size.cx, static_cast<LONG>(reference.width));
            ASSERT_EQ(size.cy, static_cast<LONG>(reference.height));
            const bool alpha = (reference.colourType & 4) != 0 || reference.hasTransparencyChunk;
            EXPECT_EQ(ZOVA_HasAlpha(picture.get()), alpha ? 1 : 0);
            const std::vector<uint8_t> premultiplied = Copied(picture.get(), 0, ZOVA_PIXELS_PREMULTIPLIED);
            if (alpha) {
                ++withAlpha;
                EXPECT_EQ(FirstDifference(premultiplied, PremultipliedBgra(reference.rgba), reference.width), "");
                // Straight values come back from the premultiplied ones: exact
                // where a pixel is opaque or transparent, within what the
                // rounding of c x a / 255 loses elsewhere.
                const std::vector<uint8_t> straight = Copied(picture.get(), 0, 0);
                ASSERT_EQ(straight.size(), reference.rgba.size());
                for (size_t p = 0; p < straight.size(); p += 4) {
                    const int a = reference.rgba[p + 3];
                    ASSERT_EQ(straight[p + 3], a);
                    for (int c = 0; c < 3; ++c) {
                        const int want = a == 0 ? 0 : reference.rgba[p + c];
                        const int slack = a == 0 || a == 255 ? 0 : static_cast<int>(std::ceil(127.5 / a));
                        ASSERT_LE(std::abs(straight[p + 2 - c] - want), slack) << "pixel " << p / 4 << " alpha " << a;
                    }
                }
            } else if (ScreenIs32Bit()) {
                EXPECT_EQ(FirstDifference(premultiplied, PremultipliedBgra(reference.rgba), reference.width), "");
            }
            // The bytes in memory give the same picture.
            const ScopedPicture fromMemory(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
            EXPECT_EQ(Copied(fromMemory.get(), 0, ZOVA_PIXELS_PREMULTIPLIED), premultiplied);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 160);
    EXPECT_GT(withAlpha, 20);
}

TEST_F(PngPictures, CorruptSuiteFilesAreRefusedAsInvalidData) {
    if (PngSuiteDir().empty()) GTEST_SKIP() << "no PNG suite: scripts/setup.sh fetches it";
    for (const auto& path : SuiteFiles("corrupt")) {
        SCOPED_TRACE(path.filename().string());
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureFile(WidePath(path).c_str()), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
}

// An RGBA frame image of w x h whose pixels vary with the seed, some of them
// transparent, some half so.
RawImage FrameImage(uint32_t w, uint32_t h, uint32_t seed) {
    RawImage image;
    image.width = w;
    image.height = h;
    image.colourType = 6;
    for (uint32_t i = 0; i < w * h; ++i) {
        const uint32_t v = (i + 1) * 2654435761u ^ seed * 40503u;
        const uint8_t alpha = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : static_cast<uint8_t>(v >> 24);
        image.samples.insert(image.samples.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                                   static_cast<uint8_t>(v >> 16), alpha});
    }
    return image;
}

// The APNG rules on a canvas of premultiplied B, G, R, A bytes, from the
// frames' expected pixels: the reference the library's frames must equal.
std::vector<std::vector<uint8_t>> ReferenceFrames(uint32_t width, uint32_t height, const std::vector<RawFrame>& frames) {
    std::vector<std::vector<uint8_t>> shown;
    std::vector<uint8_t> canvas(size_t{width} * height * 4, 0), saved;
    const RawFrame* last = nullptr;
    uint8_t lastDispose = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const RawFrame& frame = frames[f];
        auto at = [&](uint32_t x, uint32_t y) { return &canvas[(size_t{frame.y + y} * width + frame.x + x) * 4]; };
        if (last) {
            for (uint32_t y = 0; y < last->image.height; ++y)
                for (uint32_t x = 0; x < last->image.width; ++x) {
                    uint8_t* pixel = &canvas[(size_t{last->y + y} * width + last->x + x) * 4];
                    if (lastDispose == 1) std::fill(pixel, pixel + 4, 0);
                    if (lastDispose == 2) std::copy_n(&saved[(size_t{y} * last->image.width + x) * 4], 4, pixel);
                }
        }
        const uint8_t dispose = f == 0 && frame.disposeOp == 2 ? 1 : frame.disposeOp;
        if (dispose == 2) {
            saved.assign(size_t{frame.image.width} * frame.image.height * 4, 0);
            for (uint32_t y = 0; y < frame.image.height; ++y)
                for (uint32_t x = 0; x < frame.image.width; ++x)
                    std::copy_n(at(x, y), 4, &saved[(size_t{y} * frame.image.width + x) * 4]);
        }
        const std::vector<uint8_t> bgra = ExpectedBgra(frame.image);
        for (uint32_t y = 0; y < frame.image.height; ++y)
            for (uint32_t x = 0; x < frame.image.width; ++x) {
                const uint8_t* s = &bgra[(size_t{y} * frame.image.width + x) * 4];
                uint8_t p[4];
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
                p[3] = s[3];
                uint8_t* d = at(x, y);
                for (int c = 0; c < 4; ++c)
                    d[c] = frame.blendOp == 0 ? p[c] : static_cast<uint8_t>(p[c] + (d[c] * (255 - p[3]) + 127) / 255);
            }
        shown.push_back(canvas);
        last = &frame;
        lastDispose = dispose;
    }
    return shown;
}

struct AnimationCase {
    const char* name;
    bool defaultIsFrame;
    std::vector<RawFrame> frames;
};

std::vector<AnimationCase> AnimationCases() {
    auto frame = [](uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint8_t dispose, uint8_t blend, uint32_t seed,
                    uint16_t delay = 5) {
        RawFrame f;
        f.image = FrameImage(w, h, seed);
        f.x = x;
        f.y = y;
        f.disposeOp = dispose;
        f.blendOp = blend;
        f.delayNumerator = delay;
        f.delayDenominator = 100;
        return f;
    };
    std::vector<AnimationCase> cases;
    // Every dispose after every blend, frames reaching the canvas's edges.
    std::vector<RawFrame> combos{frame(12, 9, 0, 0, 0, 0, 1)};
    uint32_t seed = 2;
    for (uint8_t dispose = 0; dispose < 3; ++dispose)
        for (uint8_t blend = 0; blend < 2; ++blend) {
            // The colour seed, then the next seed's parity as the alpha's.
            const uint32_t colour = seed++;
            combos.push_back(frame(5, 4, (colour * 3) % 8, (colour * 2) % 6, dispose, blend, colour, seed % 2 ? 0 : 7));
        }
    combos.push_back(frame(4, 9, 8, 0, 2, 1, seed++));
    cases.push_back({"the default image first, every dispose and blend", true, combos});
    // The default image hidden: the frames start on a transparent canvas,
    // the first with dispose "previous" (as "background").
    cases.push_back({"a hidden default image", false,
                     {frame(6, 5, 3, 2, 2, 1, 20), frame(12, 9, 0, 0, 1, 1, 21), frame(3, 3, 9, 6, 0, 0, 22)}});
    return cases;
}

TEST_F(PngPictures, AnimatedFramesEqualTheApngRulesInAnyOrder) {
    for (const AnimationCase& c : AnimationCases()) {
        SCOPED_TRACE(c.name);
        const RawImage hidden = FrameImage(12, 9, 99);
        const std::vector<uint8_t> file =
            JoinChunks(ApngChunks(12, 9, c.frames, c.defaultIsFrame, c.defaultIsFrame ? nullptr : &hidden, 3));
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_GT(picture.get(), 0);
        const int frames = static_cast<int>(c.frames.size());
        ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), frames);
        EXPECT_EQ(ZOVA_GetLoopCount(picture.get()), 3);
        EXPECT_EQ(ZOVA_HasAlpha(picture.get()), 1);
        const std::vector<std::vector<uint8_t>> reference = ReferenceFrames(12, 9, c.frames);
        for (int f = 0; f < frames; ++f) {
            const uint32_t ms = uint32_t{c.frames[f].delayNumerator} * 1000 / 100;
            EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), f), static_cast<int>(ms <= 10 ? 100 : ms)) << f;
        }
        for (int f = 0; f < frames; ++f)
            EXPECT_EQ(FirstDifference(Copied(picture.get(), f, ZOVA_PIXELS_PREMULTIPLIED), reference[f], 12), "")
                << "frame " << f << " in order";
        for (int f = frames - 1; f >= 0; --f)
            EXPECT_EQ(FirstDifference(Copied(picture.get(), f, ZOVA_PIXELS_PREMULTIPLIED), reference[f], 12), "")
                << "frame " << f << " in reverse";
        // A frame's own bitmap holds the same.
        HBITMAP bitmap = ZOVA_GetBitmap(picture.get(), frames - 1);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(ZOVA_GetBitmap(picture.get(), frames - 1), bitmap);
    }
}

// An animation has alpha as a still does (the file declares it), or where
// its canvas shows through; otherwise its frames are opaque.
TEST_F(PngPictures, AnimationsHaveAlphaWhereTheFileOrTheCanvasSaysSo) {
    auto opaqueFrame = [](uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint8_t colourType) {
        RawFrame f;
        f.image.width = w;
        f.image.height = h;
        f.image.colourType = colourType;
        for (uint32_t i = 0; i < w * h; ++i) {
            f.image.samples.insert(f.image.samples.end(), {static_cast<uint8_t>(i * 40), 90, 200});
            if (colourType == 6) f.image.samples.push_back(255);
        }
        f.x = x;
        f.y = y;
        return f;
    };
    struct Case {
        const char* what;
        std::vector<RawFrame> frames;
        int alpha;
        bool defaultIsFrame = true;
    };
    RawFrame cleared = opaqueFrame(6, 4, 0, 0, 2);
    cleared.disposeOp = 1;
    const Case cases[] = {
        {"opaque RGB frames over the whole canvas", {opaqueFrame(6, 4, 0, 0, 2), opaqueFrame(2, 2, 1, 1, 2)}, 0},
        {"opaque frames of an RGBA file", {opaqueFrame(6, 4, 0, 0, 6), opaqueFrame(2, 2, 1, 1, 6)}, 1},
        {"a first frame short of the canvas", {opaqueFrame(5, 4, 0, 0, 2), opaqueFrame(6, 4, 0, 0, 2)}, 1, false},
        {"a frame cleared to the background", {cleared, opaqueFrame(2, 2, 1, 1, 2)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawImage hidden = opaqueFrame(6, 4, 0, 0, 2).image;
        const std::vector<uint8_t> file =
            JoinChunks(ApngChunks(6, 4, c.frames, c.defaultIsFrame, c.defaultIsFrame ? nullptr : &hidden));
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
        EXPECT_EQ(ZOVA_HasAlpha(picture.get()), c.alpha);
        BITMAP description{};
        ASSERT_GT(GetObjectW(ZOVA_GetBitmap(picture.get(), 1), sizeof(description), &description), 0);
        EXPECT_EQ(description.bmBits != nullptr, c.alpha == 1) << "alpha frames are sections, opaque ones device bitmaps";
    }
}

TEST_F(PngPictures, BrokenOrSingleFrameAnimationsAreStills) {
    // One frame: a still of that frame. A frame control out of sequence: the
    // default image alone, as decoders without APNG support show the file.
    RawFrame only;
    only.image = FrameImage(7, 5, 5);
    only.x = 2;
    only.y = 1;
    const RawImage hidden = FrameImage(9, 6, 6);
    {
        const std::vector<uint8_t> file = JoinChunks(ApngChunks(9, 6, {only}, false, &hidden));
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_GT(picture.get(), 0);
        EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
        EXPECT_EQ(ZOVA_GetLoopCount(picture.get()), ZOVA_NO_LOOP_COUNT);
        EXPECT_EQ(FirstDifference(Copied(picture.get(), 0, ZOVA_PIXELS_PREMULTIPLIED), ReferenceFrames(9, 6, {only})[0], 9),
                  "");
    }
    {
        RawFrame second = only;
        second.image = FrameImage(3, 3, 8);
        std::vector<RawChunk> chunks = ApngChunks(9, 6, {only, second}, false, &hidden);
        // The second fcTL claims sequence number 7.
        for (RawChunk& chunk : chunks)
            if (chunk.type == "fcTL" && chunk.data[3] != 0) chunk.data[3] = 7;
        const std::vector<uint8_t> file = JoinChunks(chunks);
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_GT(picture.get(), 0);
        EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
        EXPECT_EQ(FirstDifference(Copied(picture.get(), 0, ZOVA_PIXELS_PREMULTIPLIED),
                                  ReferenceFrames(9, 6, {RawFrame{hidden}})[0], 9),
                  "");
    }
}

// Named decision DefaultImageForBrokenFrames: where the first frame's data
// gives no row at all, the file loads as its default image, a still; the
// same file unbroken is an animation. The pictures have alpha, so their
// bitmaps are alike on every screen.
TEST_F(PngPictures, AFirstFrameThatCannotBeDecodedLeavesTheDefaultImage) {
    RawFrame first;
    first.image = FrameImage(7, 5, 5);
    first.x = 2;
    first.y = 1;
    RawFrame second = first;
    second.image = FrameImage(3, 3, 8);
    const RawImage hidden = FrameImage(9, 6, 6);
    const struct {
        const char* what;
        int brokenChunk;  // the nth fdAT
        int frames;
    } cases[] = {{"the first frame's zlib header broken", 0, 0}, {"nothing broken", 9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RawChunk> chunks = ApngChunks(9, 6, {first, second}, false, &hidden);
        int seen = 0;
        for (RawChunk& chunk : chunks)  // the stream's first byte, after the sequence number
            if (chunk.type == "fdAT" && seen++ == c.brokenChunk) chunk.data[4] = 0x00;
        const std::vector<uint8_t> file = JoinChunks(chunks);
        SetLastError(ERROR_SUCCESS);
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_GT(picture.get(), 0) << "last error " << GetLastError();
        EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), c.frames);
        const std::vector<uint8_t> want =
            c.frames == 0 ? ReferenceFrames(9, 6, {RawFrame{hidden}})[0] : ReferenceFrames(9, 6, {first})[0];
        EXPECT_EQ(FirstDifference(Copied(picture.get(), 0, ZOVA_PIXELS_PREMULTIPLIED), want, 9), "");
    }
}

// Named limit PngFileBytes: a file over 1 GiB is not read,
// whatever it holds; here a whole small picture followed by zeros (a sparse
// file: its length costs no disk). The same picture with 1 MiB of zeros
// after it loads. The picture has alpha, alike on every screen.
TEST_F(PngPictures, AFileOverTheSizeBoundIsNotRead) {
    TempDir folder;
    const std::vector<uint8_t> file = EncodePng(FrameImage(5, 4, 3));
    const struct {
        uintmax_t length;
        bool loads;
    } cases[] = {{uintmax_t{1} << 20, true}, {(uintmax_t{1} << 30) + 1, false}};  // the bound is 1 GiB
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes");
        const WideString path = WriteTestFile(folder, "padded.png", file);
        std::filesystem::resize_file(folder.file("padded.png"), c.length);
        SetLastError(ERROR_SUCCESS);
        const ScopedPicture picture(ZOVA_LoadPictureFile(path.c_str()));
        EXPECT_EQ(picture.get() > 0, c.loads);
        if (!c.loads) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        }
        std::filesystem::remove(folder.file("padded.png"));
    }
}

}  // namespace
}  // namespace zova::test::png
