// One frame drawn with a colour left out, or stretched: every frame of real
// animations, against the workaround a host had before, a copy of the frame
// wrapped as a picture of its own and drawn with ZOVA_DrawTransparent or
// ZOVA_DrawStretch. Drawn onto a screen-compatible canvas and onto a 24-bit
// DIB section, and the host's context is left as it was.
#include <filesystem>
#include <vector>

#include "dib_sections.h"
#include "picture_helpers.h"

namespace {

using zova::test::ScopedPicture;
using zova::test::WideString;

// A host's canvas: a screen-compatible bitmap (dibBits 0) or a DIB section of
// that depth, painted with a pattern that no picture colour repeats, so that
// every pixel drawn or left shows.
HBITMAP HostBitmap(int width, int height, int dibBits) {
    if (dibBits != 0) return zova::test::MakeSection({width, height, dibBits, BI_RGB, {}, {}}, [](uint8_t*, size_t) {});
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

class HostCanvas : public zova::test::Canvas {
public:
    HostCanvas(int width, int height, int dibBits) : Canvas(HostBitmap(width, height, dibBits)) {
        Paint([](int x, int y) { return RGB(7 * x % 256, 11 * y % 256, 200); });
    }
};

// What a host's context holds that drawing must not change.
struct ContextState {
    HGDIOBJ bitmap;
    COLORREF background, text;
    int stretchMode;
    bool operator==(const ContextState&) const = default;
};
ContextState StateOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_BITMAP), GetBkColor(dc), GetTextColor(dc), GetStretchBltMode(dc)};
}

// The colour of a frame's pixel near its middle: a key some frames have.
COLORREF BitmapPixelOf(HZOVA picture, int frame) {
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    return zova::test::BitmapPixel(ZOVA_GetBitmap(picture, frame), size.cx / 2, size.cy / 2);
}

// The frame's bitmap copied and wrapped as a picture of its own.
ScopedPicture CopyOfFrame(HZOVA picture, int frame) {
    HANDLE copy = CopyImage(ZOVA_GetBitmap(picture, frame), IMAGE_BITMAP, 0, 0, 0);
    return ScopedPicture(HZOVAFromHBITMAP(static_cast<HBITMAP>(copy)));
}

std::vector<std::filesystem::path> Animations() {
    const std::filesystem::path data = zova::test::TestDataDir();
    return {data.parent_path().parent_path() / "samples" / "bouncing-ball.gif", data / "gif" / "im_overlay.gif",
            data / "gif" / "im_three_colours.gif"};
}

// Each animation composed the library's way and the standard way.
std::vector<std::pair<std::filesystem::path, DWORD>> AnimationsBothWays() {
    std::vector<std::pair<std::filesystem::path, DWORD>> out;
    for (const auto& file : Animations())
        for (DWORD flags : {DWORD{0}, DWORD{ZOVA_LOAD_STANDARD_ANIMATION}}) out.emplace_back(file, flags);
    return out;
}

class DrawFrameVariants : public zova::test::GdiLeakCheck {};

TEST_F(DrawFrameVariants, TransparentFramesMatchACopyDrawnTransparent) {
    for (const auto& [file, flags] : AnimationsBothWays()) {
        const WideString name = zova::test::WidePath(file);
        ScopedPicture picture(ZOVA_LoadPictureFileEx(name.c_str(), flags));
        ASSERT_GT(picture.get(), 0) << file;
        // A standard animation's "no pixel" colour shows what lies behind.
        const COLORREF noPixel = ZOVA_GetTransparentColour(picture.get());
        const int frames = ZOVA_GetFrameCount(picture.get());
        ASSERT_GE(frames, 2) << file;
        SIZE size{};
        ZOVA_GetPictureSize(picture.get(), &size);
        for (int dibBits : {0, 24}) {
            for (int frame = 0; frame < frames; ++frame) {
                const ScopedPicture copy = CopyOfFrame(picture.get(), frame);
                for (const COLORREF key : {ZOVA_TOP_LEFT_COLOUR, BitmapPixelOf(picture.get(), frame), noPixel}) {
                    if (key == ZOVA_NO_TRANSPARENT_COLOUR) continue;
                    HostCanvas drawn(size.cx + 6, size.cy + 4, dibBits), reference(size.cx + 6, size.cy + 4, dibBits);
                    const ContextState before = StateOf(drawn.dc());
                    // The whole frame, and a rectangle inside it at an offset.
                    ZOVA_DrawFrameTransparent(drawn.dc(), 3, 2, size.cx, size.cy, picture.get(), frame, 0, 0, key);
                    ZOVA_DrawFrameTransparent(drawn.dc(), 0, 0, size.cx / 2, size.cy / 3, picture.get(), frame,
                                              size.cx / 4, size.cy / 5, key);
                    ZOVA_DrawTransparent(reference.dc(), 3, 2, size.cx, size.cy, copy.get(), 0, 0, key);
                    ZOVA_DrawTransparent(reference.dc(), 0, 0, size.cx / 2, size.cy / 3, copy.get(), size.cx / 4,
                                         size.cy / 5, key);
                    EXPECT_TRUE(drawn.Pixels() == reference.Pixels())
                        << file.filename() << " frame " << frame << " canvas bits " << dibBits;
                    EXPECT_TRUE(StateOf(drawn.dc()) == before) << file.filename();
                }
            }
        }
    }
}

TEST_F(DrawFrameVariants, StretchedFramesMatchACopyDrawnStretched) {
    struct Rects {
        int destX, destY, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight;
    };
    for (const auto& [file, flags] : AnimationsBothWays()) {
        const WideString name = zova::test::WidePath(file);
        ScopedPicture picture(ZOVA_LoadPictureFileEx(name.c_str(), flags));
        ASSERT_GT(picture.get(), 0) << file;
        SIZE size{};
        ZOVA_GetPictureSize(picture.get(), &size);
        const int w = size.cx, h = size.cy;
        const Rects cases[] = {
            {0, 0, 2 * w, 2 * h, 0, 0, w, h},          // grown
            {1, 1, w / 3, h / 2, 0, 0, w, h},          // shrunk
            {2 * w, 0, -2 * w, h, 0, 0, w, h},         // mirrored
            {0, 0, w, h, w / 4, h / 4, w / 2, h / 2},  // a part, grown
        };
        for (int mode : {COLORONCOLOR, BLACKONWHITE}) {
            for (int frame = 0; frame < ZOVA_GetFrameCount(picture.get()); ++frame) {
                const ScopedPicture copy = CopyOfFrame(picture.get(), frame);
                for (const Rects& r : cases) {
                    HostCanvas drawn(2 * w + 2, 2 * h + 2, 0), reference(2 * w + 2, 2 * h + 2, 0);
                    SetStretchBltMode(drawn.dc(), mode);
                    SetStretchBltMode(reference.dc(), mode);
                    const ContextState before = StateOf(drawn.dc());
                    ZOVA_DrawFrameStretch(drawn.dc(), r.destX, r.destY, r.destWidth, r.destHeight, picture.get(),
                                          frame, r.srcX, r.srcY, r.srcWidth, r.srcHeight);
                    ZOVA_DrawStretch(reference.dc(), r.destX, r.destY, r.destWidth, r.destHeight, copy.get(), r.srcX,
                                     r.srcY, r.srcWidth, r.srcHeight);
                    EXPECT_TRUE(drawn.Pixels() == reference.Pixels()) << file.filename() << " frame " << frame;
                    EXPECT_TRUE(StateOf(drawn.dc()) == before) << file.filename();
                }
            }
        }
    }
}

// One rule for every frame draw: 0 to frameCount-1 of an animation, 0 alone
// of a still picture; any other index draws nothing.
TEST_F(DrawFrameVariants, OnlyFramesThePictureHasAreDrawnAndAStillHasFrameZeroAlone) {
    const WideString name = zova::test::WidePath(Animations()[0]);
    ScopedPicture animation(ZOVA_LoadPictureFile(name.c_str()));
    ASSERT_GT(animation.get(), 0);
    const int frames = ZOVA_GetFrameCount(animation.get());
    ScopedPicture still = zova::test::PaintedPicture(4, 3, [](int x, int y) { return RGB(40 * x, 60 * y, 9); });
    struct Case {
        HZOVA picture;
        int frame;
        bool drawn;
    };
    const Case cases[] = {{animation.get(), -1, false}, {animation.get(), frames, false},
                          {animation.get(), frames + 5, false}, {animation.get(), frames - 1, true},
                          {still.get(), 0, true}, {still.get(), 1, false}, {still.get(), 5, false},
                          {still.get(), -1, false}, {0, 0, false}, {-3, 0, false}};
    for (const Case& c : cases) {
        HostCanvas untouched(8, 6, 0), plain(8, 6, 0), transparent(8, 6, 0), stretched(8, 6, 0);
        EXPECT_EQ(ZOVA_DrawFrame(plain.dc(), 0, 0, 4, 3, c.picture, c.frame, 0, 0), 0);
        EXPECT_EQ(ZOVA_DrawFrameTransparent(transparent.dc(), 0, 0, 4, 3, c.picture, c.frame, 0, 0, RGB(1, 2, 3)), 0);
        EXPECT_EQ(ZOVA_DrawFrameStretch(stretched.dc(), 0, 0, 8, 6, c.picture, c.frame, 0, 0, 4, 3), 0);
        EXPECT_EQ(plain.Pixels() != untouched.Pixels(), c.drawn) << "frame " << c.frame;
        EXPECT_EQ(transparent.Pixels() != untouched.Pixels(), c.drawn) << "frame " << c.frame;
        EXPECT_EQ(stretched.Pixels() != untouched.Pixels(), c.drawn) << "frame " << c.frame;
    }
}

}  // namespace
