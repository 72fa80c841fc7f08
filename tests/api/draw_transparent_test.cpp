// Transparent drawing read back pixel by pixel: the key colour leaves the
// destination showing, every other pixel is drawn exactly.
#include "dib_sections.h"
#include "picture_helpers.h"

namespace {

using zova::test::Canvas;
using zova::test::ColourAt;
using zova::test::ScopedPicture;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCanvasFill = RGB(30, 90, 150);

// 5 x 4: red at the top-left and scattered, black and white pixels in it too,
// every other pixel its own colour. No key pattern repeats under a shift, so
// a transfer that mixes up the two origins shows.
COLORREF MixedPicture(int x, int y) {
    struct Spot {
        int x, y;
        COLORREF colour;
    };
    static const Spot spots[] = {
        {0, 0, kRed},   {2, 1, kRed},   {4, 2, kRed},   {1, 3, kRed},   {4, 0, kBlack},
        {3, 2, kBlack}, {0, 3, kWhite}, {3, 0, kWhite}, {2, 3, kWhite},
    };
    for (const Spot& spot : spots)
        if (spot.x == x && spot.y == y) return spot.colour;
    return RGB(20 + 40 * x, 100 + 30 * y, 60);
}

struct TransparentCase {
    const char* what;
    ColourAt picture;
    COLORREF key;          // as passed
    COLORREF effectiveKey; // the colour that must be left out
    int destX, destY, width, height, srcX, srcY;
};

void PrintTo(const TransparentCase& c, std::ostream* os) { *os << c.what; }

std::vector<TransparentCase> TransparentCases() {
    auto allRed = [](int, int) { return kRed; };
    return {
        {"top-left colour, whole picture", MixedPicture, ZOVA_TOP_LEFT_COLOUR, kRed, 1, 1, 5, 4, 0, 0},
        // The key is still the top-left pixel though the rectangle leaves it out.
        {"top-left colour, rectangle without the top-left pixel", MixedPicture, ZOVA_TOP_LEFT_COLOUR, kRed, 0, 2,
         4, 3, 1, 1},
        {"black as key", MixedPicture, kBlack, kBlack, 2, 0, 5, 4, 0, 0},
        {"white as key", MixedPicture, kWhite, kWhite, 0, 0, 5, 4, 0, 0},
        {"white as key, inner rectangle", MixedPicture, kWhite, kWhite, 3, 3, 3, 2, 2, 2},
        {"a key the picture lacks draws it whole", MixedPicture, RGB(1, 2, 3), RGB(1, 2, 3), 1, 0, 5, 4, 0, 0},
        {"a picture of the key alone leaves the destination", allRed, kRed, kRed, 0, 0, 5, 4, 0, 0},
        {"the same with the top-left colour", allRed, ZOVA_TOP_LEFT_COLOUR, kRed, 2, 2, 5, 4, 0, 0},
    };
}

class DrawTransparent : public zova::test::GdiLeakCheck,
                        public ::testing::WithParamInterface<TransparentCase> {};

TEST_P(DrawTransparent, LeavesOutTheKeyColour) {
    const TransparentCase& c = GetParam();
    ScopedPicture picture = zova::test::PaintedPicture(5, 4, c.picture);
    Canvas canvas(8, 7, kCanvasFill);
    EXPECT_EQ(ZOVA_DrawTransparent(canvas.dc(), c.destX, c.destY, c.width, c.height, picture.get(), c.srcX, c.srcY,
                                   c.key),
              0);
    zova::test::ExpectCanvas(canvas, [&](int x, int y) {
        const int dx = x - c.destX, dy = y - c.destY;
        if (dx < 0 || dy < 0 || dx >= c.width || dy >= c.height) return kCanvasFill;
        // The key is compared as the display stores both colours.
        const COLORREF source = c.picture(c.srcX + dx, c.srcY + dy);
        const bool isKey = zova::test::ScreenColour(source) == zova::test::ScreenColour(c.effectiveKey);
        return isKey ? kCanvasFill : source;
    }, c.what);
}

INSTANTIATE_TEST_SUITE_P(Keys, DrawTransparent, ::testing::ValuesIn(TransparentCases()));

class DrawTransparentHost : public zova::test::GdiLeakCheck {};

TEST_F(DrawTransparentHost, KeepsTheContextColoursAndObjects) {
    ScopedPicture picture = zova::test::PaintedPicture(5, 4, MixedPicture);
    Canvas canvas(6, 5, kCanvasFill);
    SetBkColor(canvas.dc(), RGB(12, 34, 56));
    SetTextColor(canvas.dc(), RGB(65, 43, 21));
    ZOVA_DrawTransparent(canvas.dc(), 0, 0, 5, 4, picture.get(), 0, 0, ZOVA_TOP_LEFT_COLOUR);
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(12, 34, 56));
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(65, 43, 21));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BITMAP), static_cast<HGDIOBJ>(canvas.bitmap()));
}

TEST_F(DrawTransparentHost, LeavesThePictureItselfUnchanged) {
    // Drawn from the picture's own bitmap (its format is the canvas's), which
    // the draw reads and never writes.
    ScopedPicture picture = zova::test::PaintedPicture(5, 4, MixedPicture);
    Canvas canvas(6, 5, kCanvasFill);
    ZOVA_DrawTransparent(canvas.dc(), 0, 0, 5, 4, picture.get(), 0, 0, ZOVA_TOP_LEFT_COLOUR);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(zova::test::PicturePixel(picture.get(), x, y), zova::test::ScreenColour(MixedPicture(x, y)))
                << x << ", " << y;
}

// A screen-compatible canvas has the picture's format, so the picture is
// drawn from its own bitmap; a DIB section has not, so from a copy of the
// picture compatible with the canvas. Both ways draw the same pixels, also
// where the rectangle reaches beyond the picture or the canvas, and for keys
// (black, white) that the mask's own colours could be taken for.
TEST_F(DrawTransparentHost, DrawsTheSameFromThePictureAsThroughACopy) {
    struct Rectangle {
        const char* what;
        int destX, destY, width, height, srcX, srcY;
    };
    const Rectangle rectangles[] = {
        {"whole picture", 1, 1, 5, 4, 0, 0},
        {"inner rectangle", 0, 2, 4, 3, 1, 1},
        {"beyond the picture's right and bottom", 2, 1, 6, 5, 2, 1},
        {"from before the picture's left and top", 1, 1, 4, 3, -2, -1},
        {"partly off the canvas", -2, -1, 5, 4, 0, 0},
        {"larger than the picture", 0, 0, 9, 8, 0, 0},
    };
    ScopedPicture picture = zova::test::PaintedPicture(5, 4, MixedPicture);
    for (const COLORREF key : {ZOVA_TOP_LEFT_COLOUR, kBlack, kWhite}) {
        for (const Rectangle& r : rectangles) {
            Canvas screenCanvas(9, 8, kCanvasFill);
            Canvas sectionCanvas(zova::test::MakeSection({9, 8, 32, BI_RGB, {}, {}}, [](uint8_t*, size_t) {}));
            sectionCanvas.Fill(kCanvasFill);
            for (const Canvas* canvas : {&screenCanvas, &sectionCanvas})
                ZOVA_DrawTransparent(canvas->dc(), r.destX, r.destY, r.width, r.height, picture.get(), r.srcX, r.srcY,
                                     key);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x)
                    ASSERT_EQ(zova::test::ColourText(screenCanvas.Pixel(x, y)),
                              zova::test::ColourText(zova::test::ScreenColour(sectionCanvas.Pixel(x, y))))
                        << r.what << ", key " << zova::test::ColourText(key) << ", at " << x << ", " << y;
        }
    }
}

}  // namespace
