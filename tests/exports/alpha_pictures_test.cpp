// ZOVA_LOAD_ALPHA: GIF frames with real transparency, read back through
// ZOVA_CopyPixels and ZOVA_GetBitmap. Against the GIF89a reference composed
// from giflib's images, and against the same file loaded without the flag.
#include <sstream>

#include "alpha_support.h"
#include "exports_helpers.h"
#include "giflib_reference/giflib_standard_frames.h"

namespace zova::test {
namespace {

class AlphaPicturesTest : public GdiLeakCheck {};

bool ScreenIs32Bit() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits == 32;
}

std::string PixelAt(size_t p, int width) {
    std::ostringstream out;
    out << "(" << p % static_cast<size_t>(width) << ", " << p / static_cast<size_t>(width) << ")";
    return out.str();
}

// "" when every frame of `withAlpha` has alpha 0 exactly where the reference
// has no pixel and the reference's colour, opaque, elsewhere.
std::string DifferenceFromStandardReference(const std::filesystem::path& file, HZOVA withAlpha) {
    std::string first;
    int frames = 0;
    const ReferenceAnimation reference =
        ComposeGiflibStandardReference(Narrow(WidePath(file)), [&](const ReferenceFrame& frame) {
            ++frames;
            if (!first.empty() || frame.index >= FramesOf(withAlpha)) return;
            const std::vector<uint8_t> pixels = CopiedPixels(withAlpha, frame.index);
            if (pixels.size() != frame.pixels.size() * 4) {
                first = "frame " + std::to_string(frame.index) + " not copied";
                return;
            }
            for (size_t p = 0; p < frame.pixels.size(); ++p) {
                const uint32_t wanted = frame.pixels[p];
                const uint8_t* got = &pixels[p * 4];
                const uint32_t colour = uint32_t{got[2]} << 16 | uint32_t{got[1]} << 8 | got[0];
                const bool same = wanted == kNoPixel ? got[3] == 0 : got[3] == 255 && colour == wanted;
                if (!same) {
                    std::ostringstream out;
                    out << "frame " << frame.index << " pixel " << PixelAt(p, frame.width) << ": alpha "
                        << int{got[3]} << " colour " << std::hex << colour << ", reference "
                        << (wanted == kNoPixel ? std::string("no pixel") : std::to_string(wanted));
                    first = out.str();
                    return;
                }
            }
        });
    if (reference.status != ReferenceStatus::composed) return "skip: " + reference.problem;
    if (frames != FramesOf(withAlpha)) return std::to_string(FramesOf(withAlpha)) + " frames, reference " + std::to_string(frames);
    return first;
}

// "" when `withAlpha` shows `plain`'s pixels: where `plain` has its "no
// pixel" colour (`noPixel`, or any colour when none), alpha 0 and colour 0;
// elsewhere the same colour, opaque. `noPixelIsAlwaysTransparent`: a pixel
// of colour `noPixel` must be transparent (the standard composition's colour
// is one no image uses); otherwise it may be either.
std::string DifferenceFromPlain(HZOVA withAlpha, HZOVA plain, COLORREF noPixel, bool noPixelIsAlwaysTransparent) {
    if (FramesOf(withAlpha) != FramesOf(plain)) return "frame counts differ";
    SIZE size{};
    ZOVA_GetPictureSize(plain, &size);
    for (int frame = 0; frame < FramesOf(plain); ++frame) {
        if (ZOVA_GetFrameCount(plain) > 0 && ZOVA_GetFrameDelayTime(plain, frame) != ZOVA_GetFrameDelayTime(withAlpha, frame))
            return "frame " + std::to_string(frame) + ": delays differ";
        const std::vector<uint8_t> a = CopiedPixels(withAlpha, frame), b = CopiedPixels(plain, frame);
        if (a.empty() || a.size() != b.size()) return "frame " + std::to_string(frame) + " not copied";
        for (size_t p = 0; p < a.size(); p += 4) {
            const COLORREF plainColour = RGB(b[p + 2], b[p + 1], b[p]);
            const bool transparent = a[p + 3] == 0;
            bool same;
            if (transparent) {
                same = a[p] == 0 && a[p + 1] == 0 && a[p + 2] == 0 && plainColour == noPixel;
            } else {
                same = a[p + 3] == 255 && std::equal(&a[p], &a[p + 3], &b[p]) &&
                       !(noPixelIsAlwaysTransparent && plainColour == noPixel);
            }
            if (!same) {
                std::ostringstream out;
                out << "frame " << frame << " pixel " << PixelAt(p / 4, size.cx) << ": alpha " << int{a[p + 3]}
                    << ", plain " << ColourText(plainColour) << ", with alpha " << ColourText(RGB(a[p + 2], a[p + 1], a[p]));
                return out.str();
            }
        }
    }
    return "";
}

std::vector<std::filesystem::path> GifFiles() {
    std::vector<std::filesystem::path> gifs;
    for (const std::filesystem::path& file : PictureFiles()) {
        if (ZOVA_GetPictureFileType(WidePath(file).c_str()) != ZOVA_TYPE_GIF) continue;
        if (ContentType(ReadFileBytes(file)) != ZOVA_TYPE_GIF) continue;
        // Its frames end where the process's GDI objects run short.
        if (file.filename().string().find("gdi_quota") != std::string::npos) continue;
        gifs.push_back(file);
    }
    return gifs;
}

TEST_F(AlphaPicturesTest, StandardFramesWithAlphaMatchTheGif89aReferenceAndThePlainStandardFrames) {
    if (!GiflibReferenceAvailable()) GTEST_SKIP() << "this build has no giflib for the reference frames";
    TempDir dir;
    WriteFileBytes(dir.file("sprite.gif"), SpriteOverHalfTheScreen());
    std::vector<std::filesystem::path> files = GifFiles();
    files.insert(files.begin(), dir.file("sprite.gif"));
    int compared = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const ScopedPicture withAlpha(
            ZOVA_LoadPictureFileEx(WidePath(file).c_str(), ZOVA_LOAD_STANDARD_ANIMATION | ZOVA_LOAD_ALPHA));
        const std::string difference = DifferenceFromStandardReference(file, withAlpha.get());
        if (difference.rfind("skip: ", 0) == 0) continue;  // giflib refuses the file: no reference
        ASSERT_GT(withAlpha.get(), 0);
        EXPECT_EQ(ZOVA_HasAlpha(withAlpha.get()), 1);
        EXPECT_EQ(ZOVA_GetTransparentColour(withAlpha.get()), ZOVA_NO_TRANSPARENT_COLOUR)
            << "no colour stands for no pixel where alpha does";
        EXPECT_EQ(difference, "");
        // The plain standard frames' colours are the screen's: compared on a
        // screen that keeps every colour.
        if (ScreenIs32Bit()) {
            const ScopedPicture plain(ZOVA_LoadPictureFileEx(WidePath(file).c_str(), ZOVA_LOAD_STANDARD_ANIMATION));
            EXPECT_EQ(DifferenceFromPlain(withAlpha.get(), plain.get(), ZOVA_GetTransparentColour(plain.get()), true),
                      "");
        }
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

TEST_F(AlphaPicturesTest, LibraryFramesWithAlphaAreThePlainFramesWithTheUnsetCanvasTransparent) {
    if (!ScreenIs32Bit()) GTEST_SKIP() << "the plain frames keep every colour on a 32-bit screen only";
    TempDir dir;
    WriteFileBytes(dir.file("sprite.gif"), SpriteOverHalfTheScreen());
    std::vector<std::filesystem::path> files = GifFiles();
    files.insert(files.begin(), dir.file("sprite.gif"));
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const ScopedPicture plain(ZOVA_LoadPictureFile(WidePath(file).c_str()));
        // Two such pictures at once do not fit a 32-bit process.
        if (TooLargeToCompareHere(plain.get())) continue;
        const ScopedPicture withAlpha(ZOVA_LoadPictureFileEx(WidePath(file).c_str(), ZOVA_LOAD_ALPHA));
        if (plain.get() <= 0) {
            EXPECT_LE(withAlpha.get(), 0);
            continue;
        }
        ASSERT_GT(withAlpha.get(), 0);
        // A file only the fallback decoders read is a still picture without alpha.
        if (ZOVA_HasAlpha(withAlpha.get()) == 0) {
            EXPECT_EQ(ZOVA_GetFrameCount(plain.get()), 0);
            continue;
        }
        // The canvas no background colour filled starts black without alpha.
        EXPECT_EQ(DifferenceFromPlain(withAlpha.get(), plain.get(), RGB(0, 0, 0), false), "");
    }
}

TEST_F(AlphaPicturesTest, WhereNoImageReachedIsTransparentInBothCompositions) {
    for (const DWORD flags : {ZOVA_LOAD_ALPHA, ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION}) {
        SCOPED_TRACE(flags);
        const ScopedPicture picture(LoadBytes(SpriteOverHalfTheScreen(), flags));
        ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 4);
        const std::vector<uint8_t> first = CopiedPixels(picture.get(), 0);
        ASSERT_EQ(first.size(), 8u * 6 * 4);
        auto alphaAt = [](const std::vector<uint8_t>& pixels, int x, int y) { return pixels[(y * 8 + x) * 4 + 3]; };
        EXPECT_EQ(alphaAt(first, 0, 0), 255) << "grass";
        EXPECT_EQ(alphaAt(first, 7, 5), 0) << "no image reached the right half";
        // The disposals below are the GIF89a rules; the library's own put
        // back other canvases.
        if (!(flags & ZOVA_LOAD_STANDARD_ANIMATION)) continue;
        // Frame 2: the sprite at (2, 2) over grass and no pixel alike.
        const std::vector<uint8_t> second = CopiedPixels(picture.get(), 2);
        EXPECT_EQ(alphaAt(second, 4, 2), 255) << "sprite over no pixel";
        EXPECT_EQ(alphaAt(second, 3, 3), 255) << "grass through the centre";
        const std::vector<uint8_t> last = CopiedPixels(picture.get(), 3);
        EXPECT_EQ(alphaAt(last, 5, 4), 0) << "the sprite's centre over no pixel";
    }
}

// Frames composed on demand are the same in any order, and a frame's own
// bitmap is an alpha bitmap holding them.
TEST_F(AlphaPicturesTest, FramesAreTheSameInAnyOrderAndAsTheirBitmaps) {
    for (const DWORD flags : {ZOVA_LOAD_ALPHA, ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION}) {
        SCOPED_TRACE(flags);
        const ScopedPicture picture(LoadBytes(SpriteOverHalfTheScreen(), flags));
        const int frames = ZOVA_GetFrameCount(picture.get());
        ASSERT_EQ(frames, 4);
        std::vector<std::vector<uint8_t>> inOrder;
        for (int frame = 0; frame < frames; ++frame) inOrder.push_back(CopiedPixels(picture.get(), frame, ZOVA_PIXELS_PREMULTIPLIED));
        for (int frame = frames - 1; frame >= 0; --frame)
            EXPECT_EQ(CopiedPixels(picture.get(), frame, ZOVA_PIXELS_PREMULTIPLIED), inOrder[frame]) << frame;
        for (int frame = 0; frame < frames; ++frame) {
            HBITMAP bitmap = ZOVA_GetBitmap(picture.get(), frame);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(ZOVA_GetBitmap(picture.get(), frame), bitmap) << "kept";
            BITMAP description{};
            ASSERT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(description)));
            EXPECT_EQ(description.bmBitsPixel, 32);
            ASSERT_NE(description.bmBits, nullptr) << "a DIB section";
            // Bottom-up: row y of the frame is row height - 1 - y of the bits.
            const auto* bits = static_cast<const uint8_t*>(description.bmBits);
            for (int y = 0; y < description.bmHeight; ++y) {
                const uint8_t* row = bits + static_cast<size_t>(description.bmHeight - 1 - y) * description.bmWidthBytes;
                EXPECT_TRUE(std::equal(row, row + description.bmWidth * 4, inOrder[frame].begin() + y * description.bmWidth * 4))
                    << "frame " << frame << " row " << y;
            }
            // Drawn after the frame's bitmap was made: still the same pixels.
            EXPECT_EQ(CopiedPixels(picture.get(), frame, ZOVA_PIXELS_PREMULTIPLIED), inOrder[frame]);
        }
    }
}

// A JPEG file has no alpha: the save of a picture with alpha writes its
// colours over black, which is what its premultiplied values hold.
TEST_F(AlphaPicturesTest, JpegSaveWritesTheColoursOverBlack) {
    GifWriter w;
    w.Header(32, 16);
    GifImage image = FilledImage(0, 0, 16, 16, 1);
    image.localTable = kAlphaPalette;
    w.Image(image);
    const ScopedPicture picture(LoadBytes(w.Trailer().bytes(), ZOVA_LOAD_ALPHA));
    ASSERT_EQ(ZOVA_HasAlpha(picture.get()), 1);
    TempDir dir;
    ASSERT_EQ(ZOVA_SaveJpegFile(picture.get(), WidePath(dir.file("saved.jpg")).c_str(), 95), 1);
    const ScopedPicture saved(ZOVA_LoadPictureFile(WidePath(dir.file("saved.jpg")).c_str()));
    const std::vector<uint8_t> pixels = CopiedPixels(saved.get(), 0);
    ASSERT_EQ(pixels.size(), 32u * 16 * 4);
    auto looksLike = [](const uint8_t* pixel, int red, int green, int blue) {
        return std::abs(pixel[2] - red) < 24 && std::abs(pixel[1] - green) < 24 && std::abs(pixel[0] - blue) < 24;
    };
    EXPECT_TRUE(looksLike(&pixels[(8 * 32 + 4) * 4], 40, 160, 60)) << "grass on the left";
    EXPECT_TRUE(looksLike(&pixels[(8 * 32 + 28) * 4], 0, 0, 0)) << "black where no pixel was";
}

}  // namespace
}  // namespace zova::test
