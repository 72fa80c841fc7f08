// The OLE picture loader, reached as a host reaches it: LoadLibraryW on
// "OLEAUT32.DLL", GetProcAddress for "OleLoadPicturePath", an IPicture back.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bmp_fixture.h"
#include "gif_writer.h"
#include "jpeg_writer.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

using OleLoadPicturePathFunction = HRESULT(WINAPI*)(LPOLESTR, LPUNKNOWN, DWORD, OLE_COLOR, REFIID, LPVOID*);

// Writes small picture files into a temporary folder, loads them through the exported function and
// compares the resulting bitmap with colours worked out from the same input data. SetUp takes one
// module reference and the entry point, and TearDown gives the reference back and then checks for
// leaks. The usual path is LoadBytes, which calls Load, then a PictureReference that owns the
// result, then BitmapOf and a pixel or size comparison. Pictures must be released before TearDown,
// which the scope of the PictureReference in the test body ensures.
class OlePictureTest : public GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        module_ = LoadLibraryW(u"OLEAUT32.DLL");
        ASSERT_NE(module_, nullptr);
        // The step through void (*)() is the neutral way between unrelated function pointer types.
        // The final type must match the export's real signature and calling convention, or the
        // call is undefined.
        load_ = reinterpret_cast<OleLoadPicturePathFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "OleLoadPicturePath")));
        ASSERT_NE(load_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, so the module may be null here.
        if (module_ != nullptr) {
            EXPECT_TRUE(FreeLibrary(module_));
        }
        EXPECT_EQ(GetModuleHandleW(u"OLEAUT32.DLL"), nullptr) << "no module reference left";
        GdiLeakCheck::TearDown();
    }

    HRESULT Load(const WideString& path, IPicture** picture, REFIID riid = IID_IPicture) {
        // Starts as a non-null marker, so a loader that fails without writing the result is caught
        // by the tests that expect a null picture.
        void* out = reinterpret_cast<void*>(0x1);  // the loader must clear it
        // The function takes a mutable string, so it gets a copy and the caller's path stays
        // const.
        WideString name = path;
        const HRESULT result = load_(name.data(), nullptr, 0, 0, riid, &out);
        *picture = static_cast<IPicture*>(out);
        return result;
    }

    // Returns a reference the caller must release. The checks are non-fatal because the fatal ones
    // cannot be used in a function that returns a value, so the result can be null and callers
    // have to test it.
    IPicture* LoadBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        IPicture* picture = nullptr;
        const HRESULT result = Load(WriteTestFile(folder_, name, bytes), &picture);
        EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
        EXPECT_NE(picture, nullptr);
        return picture;
    }

    // The bitmap still belongs to the picture: callers must not delete it or use it after the last
    // Release. OLE_HANDLE is narrower than a pointer on 64-bit builds, hence the widening through
    // uintptr_t.
    static HBITMAP BitmapOf(IPicture* picture) {
        OLE_HANDLE handle = 0;
        EXPECT_EQ(picture->get_Handle(&handle), S_OK);
        return reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
    }

    // The picture's size in pixels, through HIMETRIC as a host computes it.
    static SIZE PixelSize(IPicture* picture) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        EXPECT_EQ(picture->get_Width(&width), S_OK);
        EXPECT_EQ(picture->get_Height(&height), S_OK);
        HDC screen = GetDC(nullptr);
        const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // An inch is 2540 HIMETRIC units. At 96 dots per inch a width of 18521 units gives 18521 x
        // 96 / 2540 = 700.006, which rounds to 700 pixels.
        return SIZE{MulDiv(width, dpiX, 2540), MulDiv(height, dpiY, 2540)};
    }

    HMODULE module_ = nullptr;
    OleLoadPicturePathFunction load_ = nullptr;
    TempDir folder_;
};

// The picture object and its bitmap go away with the last reference.
class PictureReference {
public:
    // Takes over the caller's reference without adding one.
    explicit PictureReference(IPicture* picture) : picture_(picture) {}
    ~PictureReference() {
        if (picture_ != nullptr) {
            // Expects to hold the sole reference, so a test that adds one and forgets it fails
            // here, as does a loader that hands out one too many.
            EXPECT_EQ(picture_->Release(), 0u);
        }
    }
    // A copy would release the same reference twice.
    PictureReference(const PictureReference&) = delete;
    PictureReference& operator=(const PictureReference&) = delete;
    IPicture* operator->() const { return picture_; }
    IPicture* get() const { return picture_; }
    explicit operator bool() const { return picture_ != nullptr; }

private:
    IPicture* picture_;
};


// The limit applies to each channel separately and is inclusive. A tolerance of 0 asks for an
// exact match.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

COLORREF Colour(const GifColour& c) { return RGB(c.red, c.green, c.blue); }

// PatternImage uses entries 0 to 3. Entry 4 stays free for a background that no image pixel can be
// confused with.
const GifPalette kGifPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {10, 20, 30}};

// Cells 7 pixels wide and 3 high run through the indices 0 to 3 diagonally: pixel (7, 3) gets (1 +
// 1) % 4 = 2. Shifted or swapped rows therefore change the picture. The pixels are kept top row
// first even for an interlaced image, which is the order the tests compare in.
GifImage PatternImage(int left, int top, int width, int height, bool interlaced) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>((x / 7 + y / 3) % 4));
    GifImage image = ImageOf(left, top, width, height, std::move(pixels));
    image.interlaced = interlaced;
    return image;
}

// A logical screen larger than 640 x 480 with the first image placed inside:
// the picture is the whole screen, the rest in the background colour.
TEST_F(OlePictureTest, LargeGifIsTheLogicalScreenWithTheFirstImageOnIt) {
    const GifImage first = PatternImage(30, 40, 600, 410, false);
    GifImage second = PatternImage(0, 0, 700, 500, false);
    // The second image would cover the whole screen in index 3, so drawing it would spoil the
    // background and most of the first image.
    std::fill(second.pixels.begin(), second.pixels.end(), 3);
    // Only the first image counts.
    const std::vector<uint8_t> gif = GifWriter().Header(700, 500, kGifPalette, 4).Image(first).Image(second).Trailer().bytes();

    PictureReference picture(LoadBytes("large.gif", gif));
    ASSERT_TRUE(picture);
    const SIZE size = PixelSize(picture.get());
    EXPECT_EQ(size.cx, 700);
    EXPECT_EQ(size.cy, 500);
    HBITMAP bitmap = BitmapOf(picture.get());
    const SIZE bitmapSize = BitmapSize(bitmap);
    ASSERT_EQ(bitmapSize.cx, 700);
    ASSERT_EQ(bitmapSize.cy, 500);
    const std::vector<COLORREF> pixels = BitmapPixels(bitmap, 700, 500);
    ASSERT_EQ(pixels.size(), 700u * 500u);
    // A sample of 72 rows by 140 columns stands for all 350000 pixels.
    for (int y = 0; y < 500; y += 7) {
        for (int x = 0; x < 700; x += 5) {
            // The image starts at (30, 40) and is 600 x 410, so it ends before x = 630 and y =
            // 450. Screen pixel (35, 42) is image pixel (5, 2), index 2 x 600 + 5 = 1205 in its
            // data.
            const bool inside = x >= 30 && x < 630 && y >= 40 && y < 450;
            const COLORREF want = inside ? Colour(kGifPalette[first.pixels[static_cast<size_t>(y - 40) * 600 + (x - 30)]])
                                         : Colour(kGifPalette[4]);
            ASSERT_EQ(ColourText(pixels[static_cast<size_t>(y) * 700 + x]), ColourText(want)) << x << "," << y;
        }
    }
}

TEST_F(OlePictureTest, InterlacedGifWithLocalTableAndTransparency) {
    // With 19 rows the four interlace passes have unequal lengths: 3, 2, 5 and 9 rows. A decoder
    // that assumes a multiple of 8 would put rows in the wrong place.
    GifImage image = PatternImage(0, 0, 20, 19, true);
    // Shares no colour with the global table, so a lookup in the wrong table cannot pass
    // unnoticed.
    image.localTable = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {200, 100, 50}};
    const std::vector<uint8_t> gif =
        GifWriter().Header(20, 19, kGifPalette, 1).GraphicControl(0, true, 0, 3).Image(image).Trailer().bytes();

    PictureReference picture(LoadBytes("interlaced.gif", gif));
    ASSERT_TRUE(picture);
    const std::vector<COLORREF> pixels = BitmapPixels(BitmapOf(picture.get()), 20, 19);
    ASSERT_EQ(pixels.size(), 20u * 19u);
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 20; ++x) {
            const uint8_t index = image.pixels[static_cast<size_t>(y) * 20 + x];
            // Transparent pixels show the screen's background colour.
            const COLORREF want = index == 3 ? Colour(kGifPalette[1]) : Colour(image.localTable[index]);
            EXPECT_EQ(ColourText(pixels[static_cast<size_t>(y) * 20 + x]), ColourText(want)) << x << "," << y;
        }
    }
}

TEST_F(OlePictureTest, GifWithoutScreenSizeTakesTheImageExtent) {
    const std::vector<uint8_t> gif = GifWriter().Header(0, 0, kGifPalette).Image(PatternImage(3, 2, 10, 6, false)).Trailer().bytes();
    PictureReference picture(LoadBytes("noscreen.gif", gif));
    ASSERT_TRUE(picture);
    // The extent includes the image's offset: 3 + 10 = 13 wide and 2 + 6 = 8 high.
    const SIZE size = BitmapSize(BitmapOf(picture.get()));
    EXPECT_EQ(size.cx, 13);
    EXPECT_EQ(size.cy, 8);
}

TEST_F(OlePictureTest, ImageOutsideTheScreenIsCut) {
    const GifImage image = PatternImage(4, 4, 10, 10, false);
    PictureReference picture(LoadBytes("cut.gif", GifWriter().Header(8, 8, kGifPalette).Image(image).Trailer().bytes()));
    ASSERT_TRUE(picture);
    HBITMAP bitmap = BitmapOf(picture.get());
    EXPECT_EQ(BitmapSize(bitmap).cx, 8);
    // Screen pixel (7, 7) is image pixel (3, 3), since the image starts at (4, 4). It is the last
    // one inside the 8 x 8 screen, and its index is (0 + 1) % 4 = 1.
    EXPECT_EQ(ColourText(BitmapPixel(bitmap, 7, 7)), ColourText(Colour(kGifPalette[image.pixels[3 * 10 + 3]])));
}

// Real files of the shared corpus, when present: larger than 640 x 480.
TEST_F(OlePictureTest, CorpusGifsLoadAtTheirScreenSize) {
    const char* names[] = {"wuffs_harvesters.gif", "pillow_test.colors.gif"};
    int loaded = 0;
    for (const char* name : names) {
        const std::filesystem::path path = std::filesystem::path(ZOVA_SHARED_CORPUS_DIR) / name;
        if (!std::filesystem::exists(path)) continue;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        ASSERT_GE(bytes.size(), 10u);
        // A GIF stores its logical screen width in bytes 6 and 7 and its height in bytes 8 and 9,
        // low byte first, so the bytes 0x20 0x03 mean 800.
        const int screenWidth = bytes[6] | (bytes[7] << 8), screenHeight = bytes[8] | (bytes[9] << 8);
        IPicture* raw = nullptr;
        ASSERT_EQ(Load(WidePath(path), &raw), S_OK);
        PictureReference picture(raw);
        const SIZE size = BitmapSize(BitmapOf(picture.get()));
        EXPECT_EQ(size.cx, screenWidth);
        EXPECT_EQ(size.cy, screenHeight);
        EXPECT_GT(size.cx * size.cy, 640 * 480);
        ++loaded;
    }
    // Skips only if neither file was there; one file is enough for the test to count.
    if (loaded == 0) GTEST_SKIP() << "no corpus GIF in " << ZOVA_SHARED_CORPUS_DIR;
}

struct JpegCase {
    const char* name = "";
    FlatJpegSpec layout;
    std::vector<COLORREF> blockColours;  // what each block shows
    int tolerance = 0;
};

// Flat-block files of each colour model, with the colours their blocks show.
std::vector<JpegCase> JpegCases() {
    // Rounding to whole samples loses a little. Red gives Y 76, Cb 85 and Cr 255.5, which is
    // clamped to 255, and decodes to a red of about 254. The YCbCr case needs its tolerance for
    // this.
    const std::array<uint8_t, 4> red = YCbCrOf(255, 0, 0), blue = YCbCrOf(0, 0, 255), olive = YCbCrOf(128, 128, 0);
    std::vector<JpegCase> cases(4);
    cases[0].name = "grey";
    cases[0].layout = {2, 1, 1, false, {{64, 0, 0, 0}, {200, 0, 0, 0}}};
    cases[0].blockColours = {RGB(64, 64, 64), RGB(200, 200, 200)};
    cases[0].tolerance = 0;
    cases[1].name = "YCbCr";
    // Six blocks in two rows of three. The rows differ, so a picture with its block rows swapped
    // would not match.
    cases[1].layout = {3, 2, 3, false, {red, blue, olive, blue, olive, red}};
    cases[1].blockColours = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(128, 128, 0),
                             RGB(0, 0, 255), RGB(128, 128, 0), RGB(255, 0, 0)};
    cases[1].tolerance = 3;
    cases[2].name = "CMYK as ink amounts";
    // Here 0 is no ink and 255 is full ink. The second block has full cyan and black 128, so red
    // is 0 while green and blue are 255 - 128 = 127.
    cases[2].layout = {2, 1, 4, false, {{0, 255, 255, 0}, {255, 0, 0, 128}}};
    cases[2].blockColours = {RGB(255, 0, 0), RGB(0, 127, 127)};
    cases[2].tolerance = 1;
    cases[3].name = "CMYK inverted, with an Adobe marker";
    // The same two colours with every sample turned round: 255 is now no ink. Black 127 leaves
    // green and blue at 127, so this case and the one above share their expected colours.
    cases[3].layout = {2, 1, 4, true, {{255, 0, 0, 255}, {0, 255, 255, 127}}};
    cases[3].blockColours = {RGB(255, 0, 0), RGB(0, 127, 127)};
    cases[3].tolerance = 1;
    return cases;
}

TEST_F(OlePictureTest, JpegGreyColourAndCmyk) {
    const std::vector<JpegCase> cases = JpegCases();
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureReference picture(LoadBytes("flat.jpg", MakeFlatJpeg(c.layout)));
        ASSERT_TRUE(picture);
        const int width = 8 * c.layout.blocksWide, height = 8 * c.layout.blocksHigh;
        HBITMAP bitmap = BitmapOf(picture.get());
        const SIZE size = BitmapSize(bitmap);
        ASSERT_EQ(size.cx, width);
        ASSERT_EQ(size.cy, height);
        const std::vector<COLORREF> pixels = BitmapPixels(bitmap, width, height);
        ASSERT_FALSE(pixels.empty());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Finds the 8 x 8 block a pixel lies in. In the 3 x 2 layout, pixel (17, 9) is in
                // block 1 x 3 + 2 = 5, the last one.
                const COLORREF want = c.blockColours[static_cast<size_t>(y / 8) * c.layout.blocksWide + x / 8];
                const COLORREF have = pixels[static_cast<size_t>(y) * width + x];
                // Fatal, so a wrong block stops the test at its first pixel and does not report
                // each of its 64.
                ASSERT_TRUE(Near(have, want, c.tolerance))
                    << "at " << x << "," << y << ": have " << ColourText(have) << ", want " << ColourText(want);
            }
        }
    }
}

TEST_F(OlePictureTest, CorpusJpegLoads) {
    const std::filesystem::path path = std::filesystem::path(ZOVA_SHARED_CORPUS_DIR) / "ljt_testorig.jpg";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    IPicture* raw = nullptr;
    ASSERT_EQ(Load(WidePath(path), &raw), S_OK);
    PictureReference picture(raw);
    const SIZE size = BitmapSize(BitmapOf(picture.get()));
    EXPECT_GT(size.cx, 0);
    // The HIMETRIC size must lead back to the bitmap's own size, whatever resolution the screen
    // reports.
    EXPECT_EQ(PixelSize(picture.get()).cx, size.cx);
    EXPECT_EQ(PixelSize(picture.get()).cy, size.cy);
}

TEST_F(OlePictureTest, BmpLoadsThroughTheBmpReader) {
    BmpFixture f;
    f.width = 3;
    f.height = 2;
    // These values have red in the high byte, while a COLORREF has it in the low byte. The first
    // and last pixels below thus check the channel order, and also the row order: a flipped
    // picture would start with 0x102030.
    f.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0x708090};
    PictureReference picture(LoadBytes("picture.bmp", MakeBmpFile(f)));
    ASSERT_TRUE(picture);
    const std::vector<COLORREF> pixels = BitmapPixels(BitmapOf(picture.get()), 3, 2);
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(ColourText(pixels[0]), ColourText(RGB(0xFF, 0, 0)));
    EXPECT_EQ(ColourText(pixels[5]), ColourText(RGB(0x70, 0x80, 0x90)));
}

// The content decides, not the name.
TEST_F(OlePictureTest, FormatIsToldByContent) {
    const std::vector<uint8_t> gif = GifWriter().Header(4, 4, kGifPalette).Image(PatternImage(0, 0, 4, 4, false)).Trailer().bytes();
    PictureReference picture(LoadBytes("really-a-gif.jpg", gif));
    ASSERT_TRUE(picture);
    EXPECT_EQ(BitmapSize(BitmapOf(picture.get())).cx, 4);
}

TEST_F(OlePictureTest, HimetricSizeAt96DotsPerInch) {
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    BmpFixture f;
    f.width = 100;
    f.height = 50;
    f.pixels.assign(5000, 0x808080);
    PictureReference picture(LoadBytes("100x50.bmp", MakeBmpFile(f)));
    ASSERT_TRUE(picture);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    ASSERT_EQ(picture->get_Width(&width), S_OK);
    ASSERT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(MulDiv(width, dpiX, 2540), 100) << "the size in pixels comes back";
    EXPECT_EQ(MulDiv(height, dpiY, 2540), 50);
    // The round trip above holds at any resolution, but the fixed numbers below are for 96: 100 x
    // 2540 / 96 = 2645.83 gives 2646, and 50 pixels give 1322.92, so 1323.
    if (dpiX != 96 || dpiY != 96) GTEST_SKIP() << "the screen is not at 96 dots per inch";
    EXPECT_EQ(width, 2646);
    EXPECT_EQ(height, 1323);
}

TEST_F(OlePictureTest, PictureObjectAnswersAsAnIPicture) {
    BmpFixture f;
    f.width = 2;
    f.height = 2;
    f.pixels = {1, 2, 3, 4};
    const int objectsBefore = GdiObjectCount();
    // Held as a plain pointer because this test counts the references by hand down to zero.
    IPicture* picture = LoadBytes("small.bmp", MakeBmpFile(f));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GdiObjectCount(), objectsBefore + 1) << "the picture holds one bitmap";
    SHORT type = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    // Starts non-zero so that the check below proves the call wrote the 0.
    OLE_HANDLE palette = 99;
    EXPECT_EQ(picture->get_hPal(&palette), S_OK);
    EXPECT_EQ(palette, 0u);
    EXPECT_EQ(GetObjectType(BitmapOf(picture)), static_cast<DWORD>(OBJ_BITMAP));

    void* same = nullptr;
    ASSERT_EQ(picture->QueryInterface(IID_IPicture, &same), S_OK);
    EXPECT_EQ(same, picture);
    void* unknown = nullptr;
    ASSERT_EQ(picture->QueryInterface(IID_IUnknown, &unknown), S_OK);
    const IID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(picture->QueryInterface(other, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // One reference from the load and one from each successful QueryInterface make 3, so this is
    // the fourth. The refused interface must not have added any.
    EXPECT_EQ(picture->AddRef(), 4u);
    EXPECT_EQ(picture->Release(), 3u);
    EXPECT_EQ(picture->Release(), 2u);
    EXPECT_EQ(picture->Release(), 1u);
    // With no references left but the first, the bitmap must still exist.
    EXPECT_EQ(GdiObjectCount(), objectsBefore + 1);
    EXPECT_EQ(picture->Release(), 0u);
    EXPECT_EQ(GdiObjectCount(), objectsBefore) << "the last Release deletes the bitmap";
}

TEST_F(OlePictureTest, UnreadableFilesFailWithANullPicture) {
    const GifImage image = PatternImage(0, 0, 40, 40, false);
    const std::vector<uint8_t> gif = GifWriter().Header(40, 40, kGifPalette).Image(image).Trailer().bytes();
    FlatJpegSpec jpegSpec{1, 1, 3, false, {YCbCrOf(1, 2, 3)}};
    const std::vector<uint8_t> jpeg = MakeFlatJpeg(jpegSpec);
    // Neither the header nor the image brings a colour table, so the pixel indices have no colours
    // to refer to.
    const std::vector<uint8_t> noTable = GifWriter().Header(40, 40).Image(image).Trailer().bytes();
    const std::vector<uint8_t> noImage = GifWriter().Header(40, 40, kGifPalette).Trailer().bytes();

    struct Unreadable {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cuts fall inside known structures. Nine bytes end within the 13 of the GIF signature and
    // screen descriptor, and 30 bytes end within the JPEG's quantisation table, which runs up to
    // byte 70.
    const Unreadable cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"empty", {}},
        {"GIF cut inside the image data", std::vector<uint8_t>(gif.begin(), gif.begin() + static_cast<long>(gif.size() / 2))},
        {"GIF cut inside the screen descriptor", std::vector<uint8_t>(gif.begin(), gif.begin() + 9)},
        {"GIF without any colour table", noTable},
        {"GIF without an image", noImage},
        {"JPEG cut inside its tables", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30)},
        {"JPEG signature alone", {0xFF, 0xD8, 0xFF}},
        {"BMP signature alone", {'B', 'M'}},
    };
    ::testing::internal::CaptureStderr();
    for (const Unreadable& c : cases) {
        IPicture* picture = nullptr;
        // All cases use the same .gif name, which does not matter because the format is told by
        // content.
        const HRESULT result = Load(WriteTestFile(folder_, "bad.gif", c.bytes), &picture);
        EXPECT_TRUE(FAILED(result)) << c.name;
        EXPECT_EQ(picture, nullptr) << c.name;
    }
    // Ends the capture begun before the loop; a capture left open would swallow the messages of
    // later tests.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the decoders print nothing";

    IPicture* picture = nullptr;
    EXPECT_TRUE(FAILED(Load(folder_.wideFile("missing.gif"), &picture)));
    EXPECT_EQ(picture, nullptr);
}

// libjpeg warns about data that ends early and fills the rest; the picture
// is kept, as viewers show it, and the warning is not printed.
TEST_F(OlePictureTest, JpegWithItsDataCutShortStillLoads) {
    FlatJpegSpec layout{4, 4, 3, false, {}};
    // Sixteen shades of red from 0 to 240, one for each block of the 32 x 32 picture.
    for (int i = 0; i < 16; ++i) layout.blockSamples.push_back(YCbCrOf(static_cast<uint8_t>(i * 16), 0, 0));
    const std::vector<uint8_t> jpeg = MakeFlatJpeg(layout);
    // Removes the 2-byte end marker and the last 6 bytes of coded data. The headers and tables
    // stay whole, which sets this file apart from the JPEG that must fail.
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - 8);
    ::testing::internal::CaptureStderr();
    PictureReference picture(LoadBytes("cut.jpg", cut));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(picture);
    EXPECT_EQ(BitmapSize(BitmapOf(picture.get())).cx, 32);
}

TEST_F(OlePictureTest, ArgumentsAreChecked) {
    BmpFixture f;
    f.width = 1;
    f.height = 1;
    f.pixels = {0};
    const WideString path = WriteTestFile(folder_, "one.bmp", MakeBmpFile(f));
    IPicture* picture = nullptr;
    // The file itself is valid, so the refusal comes from the interface asked for. The loader
    // accepts IID_IPicture but not IID_IUnknown, although the finished picture answers to both.
    EXPECT_EQ(Load(path, &picture, IID_IUnknown), E_NOINTERFACE);
    EXPECT_EQ(picture, nullptr);
    WideString name = path;
    // Called directly because Load always supplies a place for the result.
    EXPECT_EQ(load_(name.data(), nullptr, 0, 0, IID_IPicture, nullptr), E_POINTER);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_TRUE(FAILED(load_(nullptr, nullptr, 0, 0, IID_IPicture, &out)));
    EXPECT_EQ(out, nullptr);
}

TEST_F(OlePictureTest, RepeatedLoadsLeaveNothingBehind) {
    const WideString gifPath = WriteTestFile(
        folder_, "again.gif", GifWriter().Header(16, 16, kGifPalette).Image(PatternImage(0, 0, 16, 16, true)).Trailer().bytes());
    const WideString jpegPath = WriteTestFile(folder_, "again.jpg", MakeFlatJpeg({1, 1, 1, false, {{99, 0, 0, 0}}}));
    // Counted after the files are written and before the first load, so the difference at the end
    // comes from the 100 loads alone.
    const int objectsBefore = GdiObjectCount();
    for (int i = 0; i < 50; ++i) {
        // A second reference on top of the fixture's own. It must give the same handle, and
        // freeing it at the end of the pass must leave load_ valid for the next one.
        HMODULE extra = LoadLibraryW(u"OLEAUT32.DLL");
        ASSERT_EQ(extra, module_);
        for (const WideString* path : {&gifPath, &jpegPath}) {
            IPicture* picture = nullptr;
            ASSERT_EQ(Load(*path, &picture), S_OK);
            // Zero means the loader kept no reference of its own, so the bitmap is gone before the
            // next file is loaded.
            EXPECT_EQ(picture->Release(), 0u);
        }
        EXPECT_TRUE(FreeLibrary(extra));
    }
    EXPECT_EQ(GdiObjectCount(), objectsBefore);
}

}  // namespace
}  // namespace zova::test
