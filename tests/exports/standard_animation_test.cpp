// ZOVA_LOAD_STANDARD_ANIMATION: every frame equals the GIF89a composition of
// giflib's decoded images at every pixel the reference has, and shows the
// picture's transparent colour, which no image of the file uses, everywhere
// else. Fixtures for each rule, then every real GIF file.
#include <map>

#include "exports_helpers.h"
#include "gif_writer.h"
#include "giflib_reference/giflib_standard_frames.h"
#include "screen_colour.h"

namespace zova::test {
namespace {

class StandardAnimationTest : public GdiLeakCheck {};

// Frame i of a picture: its frame bitmap, or the one bitmap of a still picture.
HBITMAP FrameBitmap(HZOVA picture, int frame) {
    return ZOVA_GetFrameCount(picture) == 0 ? ZOVA_GetBitmap(picture, 0) : ZOVA_GetBitmap(picture, frame);
}
int FramesOf(HZOVA picture) { return std::max(1, ZOVA_GetFrameCount(picture)); }

COLORREF ReferenceColour(uint32_t pixel) { return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF); }

// "" when the picture loaded from `file` with the standard flag matches the
// GIF89a reference frame for frame; "skip: ..." when giflib cannot read it.
std::string DifferenceFromReference(const std::filesystem::path& file) {
    const ScopedPicture picture(ZOVA_LoadPictureFileEx(WidePath(file).c_str(), ZOVA_LOAD_STANDARD_ANIMATION));
    std::ostringstream out;
    const COLORREF noPixel = ScreenColour(ZOVA_GetTransparentColour(picture.get()));
    std::string first;
    int frames = 0;
    const ReferenceAnimation reference =
        ComposeGiflibStandardReference(Narrow(WidePath(file)), [&](const ReferenceFrame& frame) {
            ++frames;
            if (!first.empty() || picture.get() <= 0 || frame.index >= FramesOf(picture.get())) return;
            std::ostringstream where;
            where << "frame " << frame.index << ": ";
            if (ZOVA_GetFrameCount(picture.get()) > 0 && ZOVA_GetFrameDelayTime(picture.get(), frame.index) != frame.delay) {
                where << "delay " << ZOVA_GetFrameDelayTime(picture.get(), frame.index) << ", reference " << frame.delay;
                first = where.str();
                return;
            }
            const HBITMAP bitmap = FrameBitmap(picture.get(), frame.index);
            const SIZE size = BitmapSize(bitmap);
            if (size.cx != frame.width || size.cy != frame.height) {
                where << "size " << size.cx << "x" << size.cy << ", reference " << frame.width << "x" << frame.height;
                first = where.str();
                return;
            }
            const std::vector<COLORREF> pixels = BitmapPixels(bitmap);
            for (size_t p = 0; p < pixels.size(); ++p) {
                const uint32_t wanted = frame.pixels[p];
                const COLORREF expected = wanted == kNoPixel ? noPixel : ScreenColour(ReferenceColour(wanted));
                const bool confusable = wanted != kNoPixel && expected == noPixel;
                if (pixels[p] != expected || confusable) {
                    where << "pixel (" << p % static_cast<size_t>(frame.width) << ", "
                          << p / static_cast<size_t>(frame.width) << ") " << ColourText(pixels[p]) << ", reference "
                          << (wanted == kNoPixel ? "no pixel " + ColourText(noPixel) : ColourText(expected))
                          << (confusable ? " (the transparent colour)" : "");
                    first = where.str();
                    return;
                }
            }
        });
    if (reference.status != ReferenceStatus::composed) return "skip: " + reference.problem;
    if (picture.get() <= 0) return "not loaded";
    if (frames != FramesOf(picture.get())) {
        out << FramesOf(picture.get()) << " frames, reference " << frames;
        return out.str();
    }
    return first;
}

// Palette entries: 0 sky, 1 grass, 2 sprite red, 3 sprite blue, 4 key (transparent).
const GifPalette kPalette{{120, 170, 250}, {40, 160, 60}, {230, 30, 30}, {20, 20, 200}, {255, 0, 255}};

GifImage Rectangle(int left, int top, int width, int height, uint8_t index) {
    return ImageOf(left, top, width, height, FilledIndices(width, height, index));
}

// A 3x3 sprite: a red square with a transparent centre.
GifImage Sprite(int left, int top) {
    GifImage image = Rectangle(left, top, 3, 3, 2);
    image.pixels[4] = 4;
    return image;
}

struct Fixture {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<Fixture> Fixtures() {
    std::vector<Fixture> fixtures;
    {
        // A sprite of disposal 2 crossing a background that only covers the
        // left half: each step clears the sprite's rectangle to no pixel.
        GifWriter w;
        w.Header(12, 6, kPalette).LoopCount(0);
        w.GraphicControl(1, false, 10).Image(Rectangle(0, 0, 6, 6, 0));
        for (int step = 0; step < 4; ++step) w.GraphicControl(2, true, 5, 4).Image(Sprite(step * 3, 1 + step % 2));
        fixtures.push_back({"disposal 2 sprite", w.Trailer().bytes()});
    }
    {
        // Disposal 3: each sprite goes and the background under it comes back.
        GifWriter w;
        w.Header(10, 8, kPalette);
        w.GraphicControl(0, false, 10).Image(Rectangle(0, 0, 10, 8, 1));
        for (int step = 0; step < 3; ++step) w.GraphicControl(3, true, 7, 4).Image(Sprite(step * 3, step * 2));
        w.GraphicControl(0, false, 10).Image(Rectangle(4, 4, 2, 2, 3));
        fixtures.push_back({"disposal 3 sprite", w.Trailer().bytes()});
    }
    {
        // A first image of disposal 3 and 2 over no pixel, images reaching past the screen.
        GifWriter w;
        w.Header(6, 5, kPalette);
        w.GraphicControl(3, false, 2).Image(Rectangle(1, 1, 3, 3, 2));
        w.GraphicControl(2, false, 2).Image(Rectangle(4, 3, 5, 4, 3));
        w.GraphicControl(0, true, 2, 4).Image(Sprite(5, 4));
        w.Image(Rectangle(3, 0, 9, 9, 1));
        fixtures.push_back({"partly off the screen", w.Trailer().bytes()});
    }
    {
        // The graphic control extension before the first image only: the
        // second image's index 4 is opaque, its delay the default.
        GifWriter w;
        w.Header(5, 5, kPalette);
        w.GraphicControl(0, true, 30, 4).Image(Rectangle(0, 0, 5, 5, 4));
        GifImage keyed = Rectangle(0, 0, 5, 5, 4);
        keyed.pixels[0] = 2;
        w.Image(keyed);
        fixtures.push_back({"control for one image", w.Trailer().bytes()});
    }
    {
        // Local tables, interlaced rows, an index beyond the table.
        GifWriter w;
        w.Header(7, 9, {{10, 10, 10}, {200, 200, 0}});
        GifImage local = Rectangle(0, 0, 7, 9, 1);
        local.localTable = {{0, 0, 16}, {0, 0, 32}, {16, 0, 0}, {250, 250, 250}};
        local.interlaced = true;
        for (size_t i = 0; i < local.pixels.size(); ++i) local.pixels[i] = static_cast<uint8_t>(i % 4);
        w.GraphicControl(2, true, 4, 3).Image(local);
        GifImage beyond = Rectangle(2, 2, 3, 3, 3);
        w.GraphicControl(1, false, 4).Image(beyond);
        fixtures.push_back({"local tables", w.Trailer().bytes()});
    }
    {
        // A screen the library's own composition refuses.
        GifWriter w;
        w.Header(800, 600, kPalette);
        w.GraphicControl(2, false, 10).Image(Rectangle(700, 500, 100, 100, 2));
        w.GraphicControl(1, true, 10, 4).Image(Sprite(0, 0));
        fixtures.push_back({"800 x 600 screen", w.Trailer().bytes()});
    }
    return fixtures;
}

TEST_F(StandardAnimationTest, FixturesMatchTheGif89aReference) {
    if (!GiflibReferenceAvailable()) GTEST_SKIP() << "this build has no giflib for the reference frames";
    TempDir dir;
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        WriteFileBytes(dir.file("fixture.gif"), fixture.bytes);
        EXPECT_EQ(DifferenceFromReference(dir.file("fixture.gif")), "");
    }
}

TEST_F(StandardAnimationTest, RealFilesMatchTheGif89aReference) {
    if (!GiflibReferenceAvailable()) GTEST_SKIP() << "this build has no giflib for the reference frames";
    int compared = 0;
    for (const std::filesystem::path& file : PictureFiles()) {
        if (ZOVA_GetPictureFileType(WidePath(file).c_str()) != ZOVA_TYPE_GIF) continue;
        if (ContentType(ReadFileBytes(file)) != ZOVA_TYPE_GIF) continue;
        // Its frames end where the process's GDI objects run short (the
        // reserve is tested in tests/gif), not where the file ends.
        if (file.filename().string().find("gdi_quota") != std::string::npos) continue;
        const std::string difference = DifferenceFromReference(file);
        if (difference.rfind("skip: ", 0) == 0) continue;  // giflib refuses the file: no reference
        EXPECT_EQ(difference, "") << file.string();
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

// The rules, read back pixel by pixel, without a reference decoder.
TEST_F(StandardAnimationTest, DisposalTwoClearsToNoPixel) {
    const std::vector<uint8_t> bytes = Fixtures()[0].bytes;
    const ScopedPicture picture(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 5);
    const COLORREF none = ZOVA_GetTransparentColour(picture.get());
    ASSERT_NE(none, ZOVA_NO_TRANSPARENT_COLOUR);
    const COLORREF screenNone = ScreenColour(none);
    const COLORREF sky = ScreenColour(RGB(120, 170, 250)), red = ScreenColour(RGB(230, 30, 30));
    // Frame 0: the left half sky, the right half never drawn.
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 0), 0, 0), sky);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 0), 11, 5), screenNone);
    // Frame 1: the sprite at (0, 1), its centre transparent: the sky shows.
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 0, 1), red);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 1, 2), sky);
    // Frame 2: the first sprite's rectangle is no pixel now, centre included.
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 0, 1), screenNone);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 1, 2), screenNone);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 3, 2), red);
    // The library's own composition of the same file keeps the sky there.
    const ScopedPicture library(LoadBytes(bytes));
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(library.get(), 2), 0, 0), sky);
    EXPECT_EQ(ZOVA_GetLoopCount(picture.get()), 0);
    // Delays: 100 ms, then 50 ms for each sprite.
    EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 0), 100);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 4), 50);
}

TEST_F(StandardAnimationTest, DisposalThreeBringsBackWhatLayUnder) {
    const ScopedPicture picture(LoadBytes(Fixtures()[1].bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 5);
    const COLORREF grass = ScreenColour(RGB(40, 160, 60)), red = ScreenColour(RGB(230, 30, 30));
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 0, 0), red);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 0, 0), grass);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 3, 2), red);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 4), 3, 2), grass);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 3), 6, 4), red);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 4), 6, 4), grass);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 4), 4, 4), ScreenColour(RGB(20, 20, 200)));
}

TEST_F(StandardAnimationTest, AControlExtensionAppliesToOneImage) {
    const ScopedPicture picture(LoadBytes(Fixtures()[3].bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
    const COLORREF none = ScreenColour(ZOVA_GetTransparentColour(picture.get()));
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 0), 2, 2), none);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 2, 2), ScreenColour(RGB(255, 0, 255)));
    EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 0), 300);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 1), 100) << "no control extension: the browsers' 100 ms";
}

// An image whose data ends early: in the standard composition the pixels the
// data never reached keep the canvas (here the green of the first image); in
// the library's composition they take colour index 0 (red), as they always
// did. Rows come in data order, so an interlaced image's unreached rows are
// those of its later passes.
// Named decision, EarlyEndKeepsCanvas: the pixels the data never reached keep
// the canvas in the standard composition and take index 0 in the library's.
TEST_F(StandardAnimationTest, AnImageWhoseDataEndsEarlyLeavesTheRestAsTheCanvasHadIt) {
    struct EarlyEndCase {
        const char* what;
        bool interlaced;
        const char* reached[4];  // per row: 'b' blue from the data, '.' not reached
    };
    const EarlyEndCase cases[] = {
        {"plain", false, {"bbbb", "bb..", "....", "...."}},
        {"interlaced", true, {"bbbb", "....", "bb..", "...."}},
    };
    const GifPalette palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const EarlyEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        GifImage first = ImageOf(0, 0, 4, 4, FilledIndices(4, 4, 1));
        GifImage cut = ImageOf(0, 0, 4, 4, {});
        cut.interlaced = c.interlaced;
        cut.minimumCodeSize = 2;
        cut.rawData = SubBlocks(LzwEncode(std::vector<uint8_t>(6, 2), 2));
        GifWriter gif;
        gif.Header(4, 4, palette).GraphicControl(1, false, 10).Image(first).GraphicControl(1, false, 10).Image(cut);
        const std::vector<uint8_t> bytes = gif.Trailer().bytes();
        const ScopedPicture standard(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
        const ScopedPicture library(LoadBytes(bytes));
        ASSERT_EQ(ZOVA_GetFrameCount(standard.get()), 2);
        ASSERT_EQ(ZOVA_GetFrameCount(library.get()), 2);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool reached = c.reached[y][x] == 'b';
                EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(standard.get(), 1), x, y),
                          ScreenColour(reached ? RGB(0, 0, 255) : RGB(0, 255, 0)))
                    << "standard (" << x << ", " << y << ")";
                EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(library.get(), 1), x, y),
                          ScreenColour(reached ? RGB(0, 0, 255) : RGB(255, 0, 0)))
                    << "library (" << x << ", " << y << ")";
            }
        }
    }
}

// An image of no width or no height is a frame of its own that draws
// nothing, with its own delay, in both compositions (named decision,
// EmptyImageAsPlaceholder).
TEST_F(StandardAnimationTest, AnEmptyImageIsAFrameThatDrawsNothing) {
    const GifPalette palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const SIZE empty : {SIZE{0, 3}, SIZE{3, 0}, SIZE{0, 0}}) {
        SCOPED_TRACE(std::to_string(empty.cx) + "x" + std::to_string(empty.cy));
        GifWriter gif;
        gif.Header(4, 4, palette)
            .GraphicControl(1, false, 20)
            .Image(ImageOf(0, 0, 4, 4, FilledIndices(4, 4, 1)))
            .GraphicControl(1, false, 30)
            .Image(ImageOf(1, 1, empty.cx, empty.cy, {}))
            .GraphicControl(1, false, 40)
            .Image(ImageOf(0, 0, 2, 2, FilledIndices(2, 2, 2)));
        const std::vector<uint8_t> bytes = gif.Trailer().bytes();
        for (const DWORD flags : {DWORD{ZOVA_LOAD_STANDARD_ANIMATION}, DWORD{0}}) {
            const ScopedPicture picture(LoadBytes(bytes, flags));
            ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 3) << "flags " << flags;
            EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 1), 300);
            EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), 2), 400);
            EXPECT_EQ(BitmapPixels(ZOVA_GetBitmap(picture.get(), 1)), BitmapPixels(ZOVA_GetBitmap(picture.get(), 0)))
                << "the empty image changes nothing";
            EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 0, 0), ScreenColour(RGB(0, 0, 255)));
            EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 2), 3, 3), ScreenColour(RGB(0, 255, 0)));
        }
    }
}

// Named decision, BrowserFrameDelay: delays of 0 and 10 ms show for 100 ms
// in the standard composition, as in browsers; the library's composition
// keeps its 50 ms for 0.
TEST_F(StandardAnimationTest, ShortDelaysShowAsBrowsersShowThem) {
    struct DelayCase {
        int field;  // hundredths of a second
        int standard;
        int library;
    };
    const DelayCase cases[] = {{0, 100, 50}, {1, 100, 10}, {2, 20, 20}, {7, 70, 70}};
    GifWriter gif;
    gif.Header(2, 2, {{255, 0, 0}, {0, 255, 0}});
    for (const DelayCase& c : cases) {
        gif.GraphicControl(0, false, c.field);
        GifImage image;
        image.width = 2;
        image.height = 2;
        image.pixels = FilledIndices(2, 2, 1);
        gif.Image(image);
    }
    gif.Trailer();
    const ScopedPicture standard(LoadBytes(gif.bytes(), ZOVA_LOAD_STANDARD_ANIMATION));
    const ScopedPicture library(LoadBytes(gif.bytes()));
    ASSERT_EQ(ZOVA_GetFrameCount(standard.get()), 4);
    ASSERT_EQ(ZOVA_GetFrameCount(library.get()), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ZOVA_GetFrameDelayTime(standard.get(), i), cases[i].standard) << "field " << cases[i].field;
        EXPECT_EQ(ZOVA_GetFrameDelayTime(library.get(), i), cases[i].library) << "field " << cases[i].field;
    }
}

TEST_F(StandardAnimationTest, TakesScreensLargerThan640By480) {
    const std::vector<uint8_t> bytes = Fixtures()[5].bytes;
    const ScopedPicture picture(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
    SIZE size{};
    ZOVA_GetPictureSize(picture.get(), &size);
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 600);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 0), 799, 599), ScreenColour(RGB(230, 30, 30)));
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 799, 599),
              ScreenColour(ZOVA_GetTransparentColour(picture.get())));
    // Without the flag the library's own decoder refuses the screen: a still picture.
    const ScopedPicture library(LoadBytes(bytes));
    EXPECT_EQ(ZOVA_GetFrameCount(library.get()), 0);
}

// The transparent colour is none of the colours any table in force holds,
// also where the tables take the first candidates of the search.
TEST_F(StandardAnimationTest, TheTransparentColourIsNoColourOfTheFile) {
    GifPalette crowded;
    for (int red = 0; red < 256; red += 16)
        for (int blue = 0; blue < 256; blue += 16) crowded.push_back({static_cast<uint8_t>(red), 0, static_cast<uint8_t>(blue)});
    GifImage first = Rectangle(0, 0, 4, 4, 0);
    for (size_t i = 0; i < first.pixels.size(); ++i) first.pixels[i] = static_cast<uint8_t>(i * 17);
    GifImage second = Rectangle(0, 0, 2, 2, 1);
    second.localTable = {{0, 8, 0}, {8, 0, 0}, {0, 0, 8}, {8, 8, 8}};
    const std::vector<uint8_t> bytes =
        GifWriter().Header(6, 6, crowded).Image(first).Image(second).Trailer().bytes();
    const ScopedPicture picture(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
    const COLORREF none = ZOVA_GetTransparentColour(picture.get());
    ASSERT_NE(none, ZOVA_NO_TRANSPARENT_COLOUR);
    const COLORREF screenNone = ScreenColour(none);
    for (const GifColour& c : crowded) EXPECT_NE(ScreenColour(RGB(c.red, c.green, c.blue)), screenNone);
    for (const GifColour& c : second.localTable) EXPECT_NE(ScreenColour(RGB(c.red, c.green, c.blue)), screenNone);
    EXPECT_NE(screenNone, ScreenColour(RGB(0, 0, 0)));
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 0), 5, 5), screenNone);

    // Drawn with that colour left out, "no pixel" lets the host's pixels through.
    Canvas canvas(6, 6, RGB(1, 99, 7));
    ZOVA_DrawTransparent(canvas.dc(), 0, 0, 6, 6, picture.get(), 0, 0, none);
    EXPECT_EQ(canvas.Pixel(5, 5), ScreenColour(RGB(1, 99, 7)));
    EXPECT_EQ(canvas.Pixel(0, 0), ScreenColour(RGB(0, 0, 0)));
}

}  // namespace
}  // namespace zova::test
