// Pictures with alpha drawn through every draw export: blended over what the
// context holds, source over with premultiplied values, at each pixel as the
// formula gives it; the colour key unused. Read back from a 32-bit section.
#include <cmath>
#include <functional>
#include <sstream>

#include "alpha_support.h"
#include "dib_sections.h"
#include "exports_helpers.h"

namespace zova::test {
namespace {

// Adds nothing to its base; GoogleTest takes the suite's name from it.
class AlphaDrawTest : public GdiLeakCheck {};

constexpr int kCanvasWidth = 24, kCanvasHeight = 16;

// The background under every draw: a pattern of many values, so that each
// pixel a draw blends or leaves alone shows.
uint32_t Background(int x, int y) {
    // Blue is the low byte, then green, then red, with the top byte 0. At (3, 2) that is blue 35,
    // green 33, red 43, so 0x2B2123. On this canvas blue reaches at most 235 and green 228; a
    // canvas wider than 26 or higher than 17 would carry one channel into the next, while red is
    // kept in range by the remainder.
    return uint32_t(x * 10 + 5) | uint32_t(y * 15 + 3) << 8 | uint32_t((x * 7 + y * 11) % 256) << 16;
}

// A 32-bit section painted with the background, selected into a memory context.
class Canvas {
public:
    Canvas() {
        Section s;
        s.width = kCanvasWidth;
        s.height = kCanvasHeight;
        s.bits = 32;
        bitmap_ = MakeSection(s, [](uint8_t* rows, size_t stride) {
            for (int y = 0; y < kCanvasHeight; ++y) {
                // The section is stored bottom-up: row 0 of the picture is the last row in memory,
                // row 15 the first. At() turns rows round the same way.
                auto* row = reinterpret_cast<uint32_t*>(rows + (kCanvasHeight - 1 - y) * stride);
                for (int x = 0; x < kCanvasWidth; ++x) row[x] = Background(x, y);
            }
        });
        dc_ = CreateCompatibleDC(nullptr);
        // The bitmap selected before is kept because the destructor has to put it back.
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // The order matters: GDI does not delete a bitmap that is still selected into a context,
        // so ours is selected out first.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    uint32_t At(int x, int y) const {
        // GDI may hold drawing calls back in a batch. The bits are read directly from memory
        // below, so pending draws must be finished first.
        GdiFlush();
        BITMAP b{};
        GetObjectW(bitmap_, sizeof(b), &b);
        // Returns the whole 32-bit value, top byte included; callers mask off what they do not
        // compare. x and y must lie on the canvas, as nothing checks them.
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b.bmBits) +
                                                 (kCanvasHeight - 1 - y) * b.bmWidthBytes)[x];
    }

private:
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ previous_;
};

// Source over in real numbers: the source scaled by the opacity, then the
// destination by what the scaled source alpha leaves. Colour channels only;
// the comparison allows 1 for the platform's rounding.
uint32_t Over(uint32_t source, uint32_t destination, int opacity) {
    // The source is premultiplied, so its colours are scaled by the opacity alone and not by alpha
    // again. An opaque red of 230 at opacity 128 over a red of 43: alpha 128, 115.45 from the
    // source, 43 * 127 / 255 = 21.42 from the destination, together 137 after rounding. Opacity 0
    // gives the destination back unchanged.
    const double alpha = (source >> 24) * opacity / 255.0;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double s = (source >> shift & 0xFF) * opacity / 255.0;
        const double d = destination >> shift & 0xFF;
        // Adding 0.5 before floor rounds to the nearest value; the limit of 255 keeps a channel
        // from spilling into the next one.
        out |= uint32_t(std::min(255.0, std::floor(s + d * (255.0 - alpha) / 255.0 + 0.5))) << shift;
    }
    return out;
}

// One draw onto a destination rectangle from a source rectangle of the
// frame, as a stretch with either sign, at an opacity.
struct Geometry {
    // The cases fill this by position, so the order of the fields counts. A negative size reaches
    // left or up from its start: destX 15 with destWidth -12 covers columns 3 to 14. Draws that
    // take no opacity use 255.
    int destX, destY, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight, opacity;
};

// "" when the canvas holds the frame's premultiplied pixels blended as the
// geometry says (within 1 for rounding) and the background everywhere else.
std::string Difference(const Canvas& canvas, const std::vector<uint8_t>& frame, SIZE size, const Geometry& g) {
    // The copied pixels run top-down without padding, four bytes each, so unlike the canvas the
    // rows are not turned round here.
    auto sourceAt = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(&frame[(y * size.cx + x) * 4]); };
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            uint32_t expected = Background(x, y);
            // The destination pixel's place along each axis, mirrored where
            // the signs differ, and the source pixel it samples.
            auto sample = [](int at, int dest, int destSize, int src, int srcSize, int& from) {
                // Turns a size of either sign into a lowest coordinate and a length.
                const int lo = std::min(dest, dest + destSize), extent = std::abs(destSize);
                // The far edge is not part of the rectangle. A size of 0 always leaves here, which
                // also keeps the division below from dividing by 0.
                if (at < lo || at >= lo + extent) return false;
                int offset = at - lo;
                // Only differing signs mirror; two negative sizes cancel out. With destination 15,
                // -12 and source 0, 6, column 3 has offset 0, which becomes 11 and samples source
                // column 5; column 14 samples column 0.
                if ((destSize < 0) != (srcSize < 0)) offset = extent - 1 - offset;
                const int srcLo = std::min(src, src + srcSize);
                // Whole-number division picks the nearest source pixel to the left or above: at
                // twice the size, offsets 2 and 3 both give 1.
                from = srcLo + offset * std::abs(srcSize) / extent;
                return true;
            };
            int fromX = 0, fromY = 0;
            // A sample outside the picture leaves the background. With srcX -2 and destX 5,
            // columns 5 and 6 stay as they were and column 7 shows source column 0.
            if (sample(x, g.destX, g.destWidth, g.srcX, g.srcWidth, fromX) &&
                sample(y, g.destY, g.destHeight, g.srcY, g.srcHeight, fromY) && fromX >= 0 && fromY >= 0 &&
                fromX < size.cx && fromY < size.cy)
                expected = Over(sourceAt(fromX, fromY), expected, g.opacity);
            // The top byte is dropped: only the three colour channels are compared.
            const uint32_t got = canvas.At(x, y) & 0xFFFFFF;
            for (int shift = 0; shift < 24; shift += 8) {
                // The casts to int are needed because an unsigned difference would wrap round to a
                // huge value when the drawn channel is the smaller one.
                if (std::abs(int(got >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 1) {
                    std::ostringstream out;
                    out << "pixel (" << x << ", " << y << "): " << std::hex << got << ", expected " << expected;
                    return out.str();
                }
            }
        }
    }
    return "";
}

// A 6 x 4 still with transparent pixels: a local colour table and no
// background colour, index 3 keyed out.
std::vector<uint8_t> StillWithHoles() {
    GifWriter w;
    w.Header(6, 4);
    GifImage image = FilledImage(0, 0, 6, 4, 2);
    image.localTable = kAlphaPalette;
    // Replaces every filled index. Each row of six becomes 3 1 0 3 0 1, so columns 0 and 3 are
    // holes, and a row read backwards differs from the row itself.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i % 3 == 0 ? 3 : i % 2);
    w.GraphicControl(0, true, 0, 3).Image(image);
    return w.Trailer().bytes();
}

struct DrawCase {
    const char* name;
    bool animation;  // the 8 x 6 animation's frame 2, else the 6 x 4 still
    // Handed both to the draw and to Difference(), so the two cannot disagree about where the
    // picture belongs.
    Geometry geometry;
    std::function<int(HDC dc, HZOVA picture, const Geometry& g)> draw;
};

constexpr COLORREF kKey = RGB(230, 30, 30);  // the sprite's red: a key, were it used

std::vector<DrawCase> Cases() {
    // ZOVA_Draw and the like take no source size, so for them the source size here must equal the
    // destination size for Difference() to expect a one to one copy.
    const Geometry stillAt{3, 2, 6, 4, 0, 0, 6, 4, 255};
    const Geometry frameAt{3, 2, 8, 6, 0, 0, 8, 6, 255};
    return {
        {"ZOVA_Draw", false, stillAt,
         [](HDC dc, HZOVA p, const Geometry& g) { return ZOVA_Draw(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY); }},
        {"ZOVA_Draw of a part, the source reaching past the picture", false, {5, 3, 6, 4, -2, 1, 6, 4, 255},
         [](HDC dc, HZOVA p, const Geometry& g) { return ZOVA_Draw(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY); }},
        {"ZOVA_Draw past the canvas's edge", false, {20, 13, 6, 4, 0, 0, 6, 4, 255},
         [](HDC dc, HZOVA p, const Geometry& g) { return ZOVA_Draw(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY); }},
        {"ZOVA_DrawStretch one to one", false, stillAt,
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawStretch(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY, g.srcWidth, g.srcHeight);
         }},
        {"ZOVA_DrawStretch twice the size", false, {1, 1, 12, 8, 0, 0, 6, 4, 255},
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawStretch(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY, g.srcWidth, g.srcHeight);
         }},
        {"ZOVA_DrawStretch mirrored both ways", false, {15, 10, -12, -8, 0, 0, 6, 4, 255},
         [](HDC dc, HZOVA p, const Geometry& g) {
             // Negative destination sizes with positive source sizes: the picture covers columns 3
             // to 14 and rows 2 to 9, turned round on both axes.
             return ZOVA_DrawStretch(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY, g.srcWidth, g.srcHeight);
         }},
        {"ZOVA_DrawTransparent, the key unused", false, stillAt,
         [](HDC dc, HZOVA p, const Geometry& g) {
             // Difference() knows nothing of a key, so a pixel left out because of it would be
             // reported as a mismatch.
             return ZOVA_DrawTransparent(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, g.srcX, g.srcY, kKey);
         }},
        {"ZOVA_DrawFrame", true, frameAt,
         [](HDC dc, HZOVA p, const Geometry& g) {
             // The frame number 2 has to match the frame whose pixels the test copies for
             // comparison.
             return ZOVA_DrawFrame(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY);
         }},
        {"ZOVA_DrawFrameStretch twice the size", true, {0, 0, 16, 12, 0, 0, 8, 6, 255},
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawFrameStretch(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY,
                                          g.srcWidth, g.srcHeight);
         }},
        {"ZOVA_DrawFrameTransparent, the key unused", true, frameAt,
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawFrameTransparent(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY,
                                              ZOVA_TOP_LEFT_COLOUR);
         }},
        {"ZOVA_DrawAlpha at 255", true, frameAt,
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawAlpha(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY, g.srcWidth,
                                   g.srcHeight, g.opacity);
         }},
        {"ZOVA_DrawAlpha at 128, twice the size", true, {2, 1, 16, 12, 0, 0, 8, 6, 128},
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawAlpha(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY, g.srcWidth,
                                   g.srcHeight, g.opacity);
         }},
        {"ZOVA_DrawAlpha at 0", true, {3, 2, 8, 6, 0, 0, 8, 6, 0},
         [](HDC dc, HZOVA p, const Geometry& g) {
             // At opacity 0 the formula gives back the destination, so the whole canvas is
             // expected to keep its background.
             return ZOVA_DrawAlpha(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 2, g.srcX, g.srcY, g.srcWidth,
                                   g.srcHeight, g.opacity);
         }},
        {"ZOVA_DrawAlpha of the still at 128", false, {3, 2, 6, 4, 0, 0, 6, 4, 128},
         [](HDC dc, HZOVA p, const Geometry& g) {
             return ZOVA_DrawAlpha(dc, g.destX, g.destY, g.destWidth, g.destHeight, p, 0, g.srcX, g.srcY, g.srcWidth,
                                   g.srcHeight, g.opacity);
         }},
    };
}

TEST_F(AlphaDrawTest, EveryDrawBlendsThePictureOverTheDestination) {
    // The expected pixels are copied from the loaded picture itself, so one comparison serves both
    // ways of composing frames.
    for (const DWORD flags : {ZOVA_LOAD_ALPHA, ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION}) {
        const ScopedPicture animation(LoadBytes(SpriteOverHalfTheScreen(), flags));
        const ScopedPicture still(LoadBytes(StillWithHoles(), flags));
        ASSERT_EQ(ZOVA_GetFrameCount(animation.get()), 4);
        // A still reports 0 frames, yet its picture is addressed as frame 0.
        ASSERT_EQ(ZOVA_GetFrameCount(still.get()), 0);
        ASSERT_EQ(ZOVA_HasAlpha(still.get()), 1);
        const std::vector<uint8_t> frame = CopiedPixels(animation.get(), 2, ZOVA_PIXELS_PREMULTIPLIED);
        const std::vector<uint8_t> stillPixels = CopiedPixels(still.get(), 0, ZOVA_PIXELS_PREMULTIPLIED);
        // The fixtures hold both transparent and opaque pixels.
        for (const std::vector<uint8_t>* pixels : {&frame, &stillPixels}) {
            bool transparent = false, opaque = false;
            // Steps through the alpha bytes, the fourth of each pixel. Any alpha other than 0
            // counts as opaque here.
            for (size_t p = 3; p < pixels->size(); p += 4) ((*pixels)[p] == 0 ? transparent : opaque) = true;
            ASSERT_TRUE(transparent && opaque);
        }
        for (const DrawCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + (flags & ZOVA_LOAD_STANDARD_ANIMATION ? ", standard" : ""));
            // A new canvas for each case: Difference() expects the untouched background under a
            // single draw.
            Canvas canvas;
            c.draw(canvas.dc(), c.animation ? animation.get() : still.get(), c.geometry);
            EXPECT_EQ(Difference(canvas, c.animation ? frame : stillPixels, c.animation ? SIZE{8, 6} : SIZE{6, 4},
                                 c.geometry),
                      "");
        }
    }
}

TEST_F(AlphaDrawTest, DrawAlphaFadesOpaquePicturesAndRefusesWhatItCannotDraw) {
    // For 5 x 3 pixels red stays within 0 to 160 and green within 100 to 200, so no channel
    // overflows.
    HBITMAP bitmap = MakeBitmap(5, 3, [](int x, int y) { return RGB(40 * x, 200 - 50 * y, 90); });
    const ScopedPicture opaque(HZOVAFromHBITMAP(bitmap));
    const std::vector<uint8_t> pixels = CopiedPixels(opaque.get(), 0, ZOVA_PIXELS_PREMULTIPLIED);
    {
        Canvas canvas;
        // An opaque pixel at opacity 100 keeps 155/255 of the destination: blue 90 over 45 at the
        // top left corner gives 35.29 + 27.35, rounded to 63.
        EXPECT_EQ(ZOVA_DrawAlpha(canvas.dc(), 4, 4, 5, 3, opaque.get(), 0, 0, 0, 5, 3, 100), 1);
        EXPECT_EQ(Difference(canvas, pixels, SIZE{5, 3}, Geometry{4, 4, 5, 3, 0, 0, 5, 3, 100}), "");
    }
    {
        // Drawn as before by the other draws.
        Canvas canvas;
        ZOVA_Draw(canvas.dc(), 4, 4, 5, 3, opaque.get(), 0, 0);
        EXPECT_EQ(Difference(canvas, pixels, SIZE{5, 3}, Geometry{4, 4, 5, 3, 0, 0, 5, 3, 255}), "");
    }
    // Shared by all the refusals, so that the one comparison at the end covers every one of them.
    Canvas canvas;
    struct Refusal {
        const char* what;
        HZOVA picture;
        int frame, srcX, opacity;
        DWORD error;
    };
    // The values lie just past what is accepted: 256 and -1 around the opacity range, and srcX 5
    // as the first column beyond a picture 5 wide.
    const Refusal refusals[] = {
        {"opacity above 255", opaque.get(), 0, 0, 256, ERROR_INVALID_PARAMETER},
        {"negative opacity", opaque.get(), 0, 0, -1, ERROR_INVALID_PARAMETER},
        {"a still's frame 1", opaque.get(), 1, 0, 255, ERROR_INVALID_PARAMETER},
        {"a source wholly outside the picture", opaque.get(), 0, 5, 255, ERROR_INVALID_PARAMETER},
        {"no picture", 0, 0, 0, 255, ERROR_INVALID_HANDLE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Cleared before each call, so an error left by an earlier one cannot pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_DrawAlpha(canvas.dc(), 0, 0, 5, 3, r.picture, r.frame, r.srcX, 0, 5, 3, r.opacity), 0);
        EXPECT_EQ(GetLastError(), r.error);
    }
    // A geometry of size 0 covers no pixel, so the background is expected everywhere.
    EXPECT_EQ(Difference(canvas, pixels, SIZE{5, 3}, Geometry{0, 0, 0, 0, 0, 0, 0, 0, 0}), "") << "nothing drawn";
}

}  // namespace
}  // namespace zova::test
