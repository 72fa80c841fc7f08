// Opaque drawing read back pixel by pixel: one to one, stretched, and frames
// of a picture that has none.
#include "picture_helpers.h"

namespace {

using zova::test::Canvas;
using zova::test::ColourAt;
using zova::test::ExpectCanvas;
using zova::test::ScopedPicture;

// Paints a small picture, draws it onto a canvas filled with one known colour, and compares each
// canvas pixel with the colour worked out from its position. Pixels outside the target rectangle
// must still show the fill, so a draw that spills over fails too. GoogleTest builds a new fixture
// for each test, so no test sees a picture that another has used. The last two tests look instead
// at what drawing leaves behind in the host's context and in the picture's bitmap.
constexpr COLORREF kCanvasFill = RGB(1, 2, 3);

// A 4 x 3 picture whose every pixel differs from the others and from the canvas.
COLORREF PictureColour(int x, int y) { return RGB(40 + 50 * x, 60 + 60 * y, 200 - 30 * x - 20 * y); }

class Drawing : public zova::test::GdiLeakCheck {
protected:
    static constexpr int kWidth = 4;
    static constexpr int kHeight = 3;
    ScopedPicture picture_ = zova::test::PaintedPicture(kWidth, kHeight, PictureColour);
};

TEST_F(Drawing, DrawCopiesRectanglesOneToOne) {
    struct Case {
        const char* what;
        int destX, destY, width, height, srcX, srcY;
    };
    // For the inner part, canvas pixel (1, 4) has dx = 1 and dy = 1, so it must show picture pixel
    // (2, 2), RGB(140, 180, 100).
    const Case cases[] = {
        {"whole picture at (2, 1)", 2, 1, kWidth, kHeight, 0, 0},
        {"inner part from (1, 1)", 0, 3, 2, 2, 1, 1},
        {"one pixel from the far corner", 5, 0, 1, 1, 3, 2},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 6, kCanvasFill);
        // The draw returns 0 here even though it succeeds, so only the pixels can tell whether
        // anything was drawn.
        EXPECT_EQ(ZOVA_Draw(canvas.dc(), c.destX, c.destY, c.width, c.height, picture_.get(), c.srcX, c.srcY), 0);
        ExpectCanvas(canvas, [&](int x, int y) {
            const int dx = x - c.destX, dy = y - c.destY;
            const bool inside = dx >= 0 && dy >= 0 && dx < c.width && dy < c.height;
            return inside ? PictureColour(c.srcX + dx, c.srcY + dy) : kCanvasFill;
        }, c.what);
    }
}

TEST_F(Drawing, StretchToTwiceTheSizeRepeatsEveryPixel) {
    // The stretched picture covers columns 1 to 8 and rows 1 to 6, which leaves a border one pixel
    // wide to show any overrun.
    Canvas canvas(10, 8, kCanvasFill);
    EXPECT_EQ(ZOVA_DrawStretch(canvas.dc(), 1, 1, 2 * kWidth, 2 * kHeight, picture_.get(), 0, 0, kWidth, kHeight),
              0);
    ExpectCanvas(canvas, [](int x, int y) {
        const int dx = x - 1, dy = y - 1;
        const bool inside = dx >= 0 && dy >= 0 && dx < 2 * kWidth && dy < 2 * kHeight;
        // Canvas pixel (4, 3) gives dx = 3, dy = 2 and so picture pixel (1, 1). The bounds test
        // has to come first, because -1 / 2 is 0 and would map the border to the picture's edge.
        return inside ? PictureColour(dx / 2, dy / 2) : kCanvasFill;
    }, "stretched to twice the size");
}

TEST_F(Drawing, StretchAtOneToOneDrawsWhatDrawDraws) {
    Canvas drawn(8, 6, kCanvasFill);
    Canvas stretched(8, 6, kCanvasFill);
    ZOVA_Draw(drawn.dc(), 3, 2, 3, 2, picture_.get(), 1, 1);
    ZOVA_DrawStretch(stretched.dc(), 3, 2, 3, 2, picture_.get(), 1, 1, 3, 2);
    ExpectCanvas(stretched, [&](int x, int y) { return drawn.Pixel(x, y); }, "one-to-one stretch against draw");
}

// A still picture has frame 0 alone: it draws as ZOVA_Draw draws the
// picture, and any other index draws nothing.
TEST_F(Drawing, StillPictureHasFrameZeroAlone) {
    for (int frame : {0, 1, -1}) {
        Canvas canvas(6, 4, kCanvasFill);
        EXPECT_EQ(ZOVA_DrawFrame(canvas.dc(), 0, 0, kWidth, kHeight, picture_.get(), frame, 0, 0), 0);
        ExpectCanvas(canvas, [&](int x, int y) {
            return frame == 0 && x < kWidth && y < kHeight ? PictureColour(x, y) : kCanvasFill;
        }, "frame of a still picture");
    }
}

TEST_F(Drawing, HostContextKeepsItsObjectsAndModes) {
    Canvas canvas(8, 6, kCanvasFill);
    // These settings differ from the defaults of a new device context (BLACKONWHITE, white,
    // black), so a draw that reset them would show.
    SetStretchBltMode(canvas.dc(), COLORONCOLOR);
    SetBkColor(canvas.dc(), RGB(9, 8, 7));
    SetTextColor(canvas.dc(), RGB(1, 1, 1));
    ZOVA_Draw(canvas.dc(), 0, 0, kWidth, kHeight, picture_.get(), 0, 0);
    ZOVA_DrawStretch(canvas.dc(), 0, 0, 8, 6, picture_.get(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BITMAP), static_cast<HGDIOBJ>(canvas.bitmap()));
    EXPECT_EQ(GetStretchBltMode(canvas.dc()), COLORONCOLOR);
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(9, 8, 7));
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 1, 1));
}

TEST_F(Drawing, PictureBitmapIsFreeAgainAfterDrawing) {
    // The picture's bitmap is selected out of the library's context again: the
    // host can select it into a context of its own and read it.
    Canvas canvas(4, 3, kCanvasFill);
    ZOVA_Draw(canvas.dc(), 0, 0, kWidth, kHeight, picture_.get(), 0, 0);
    EXPECT_EQ(zova::test::PicturePixel(picture_.get(), 3, 2), zova::test::ScreenColour(PictureColour(3, 2)));
}

}  // namespace
