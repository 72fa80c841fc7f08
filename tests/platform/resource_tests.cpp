// Bitmap resources: registered as packed DIBs, loaded by identifier or by
// name with LoadBitmapW and LoadImageW.
#include <string>

#include "bmp_fixture.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

// Nothing registered here is taken back, so each test uses identifiers and names of its own.
class ResourceTest : public GdiLeakCheck {
protected:
    HMODULE program_ = GetModuleHandleW(nullptr);
};

// Builds a 2x2 picture with the same four colours at whatever depth is asked for, so one check
// serves all layouts. Up to 8 bits the pixels are indexes 0 to 3, which need at least 4 bits per
// pixel in practice here: the callers pass 4 or 8.
BmpFixture TwoByTwo(int headerSize, int bits) {
    BmpFixture f;
    f.width = 2;
    f.height = 2;
    f.headerSize = headerSize;
    f.bitsPerPixel = bits;
    if (bits <= 8) {
        // RGBQUAD lists blue first, so {0, 0, 255, 0} is red. A full 8-bit table grows to 256
        // entries, and the grey filler is never indexed by a pixel.
        f.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
        f.pixels = {0, 1, 2, 3};
        // A core header has no colour count: its table is always full.
        if (headerSize == 12) f.palette.resize(size_t{1} << bits, RGBQUAD{9, 9, 9, 0});
    } else {
        f.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        // In 5-5-5 a channel is full at 31: 31 << 10 is 0x7C00, and it reads back as 255.
        if (bits == 16) f.pixels = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    }
    return f;
}

// Red, green / blue, white, top row first: what every fixture above holds.
void ExpectRedGreenBlueWhite(HBITMAP loaded) {
    // Takes ownership, so the bitmap is deleted on each way out, including a failed ASSERT, and
    // the leak check of the fixture stays quiet.
    BitmapObject bitmap(loaded);
    ASSERT_TRUE(bitmap);
    const SIZE size = BitmapSize(bitmap.get());
    EXPECT_EQ(size.cx, 2);
    EXPECT_EQ(size.cy, 2);
    const std::vector<COLORREF> read = BitmapPixels(bitmap.get(), 2, 2);
    // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test carries
    // on.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(ColourText(read[0]), ColourText(RGB(255, 0, 0)));
    EXPECT_EQ(ColourText(read[1]), ColourText(RGB(0, 255, 0)));
    EXPECT_EQ(ColourText(read[2]), ColourText(RGB(0, 0, 255)));
    EXPECT_EQ(ColourText(read[3]), ColourText(RGB(255, 255, 255)));
}

bool Register(HMODULE module, LPCWSTR name, const std::vector<uint8_t>& dib) {
    return ZovaRegisterBitmapResource(module, name, dib.data(), static_cast<DWORD>(dib.size())) != FALSE;
}

TEST_F(ResourceTest, ProgramModuleIsNotNull) {
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(u"NO_SUCH_MODULE.DLL"), nullptr);
}

TEST_F(ResourceTest, ByIdentifier) {
    ASSERT_TRUE(Register(program_, MAKEINTRESOURCEW(101), MakePackedDib(TwoByTwo(40, 8))));
    ExpectRedGreenBlueWhite(LoadBitmapW(program_, MAKEINTRESOURCEW(101)));
    // Without LR_LOADFROMFILE the name is looked up among the module's resources, and zero width
    // and height keep the picture's own size.
    ExpectRedGreenBlueWhite(static_cast<HBITMAP>(LoadImageW(program_, MAKEINTRESOURCEW(101), IMAGE_BITMAP, 0, 0, 0)));
    SCOPED_TRACE("\"#101\" names identifier 101");
    ExpectRedGreenBlueWhite(LoadBitmapW(program_, u"#101"));
    EXPECT_EQ(LoadBitmapW(program_, MAKEINTRESOURCEW(102)), nullptr);
}

TEST_F(ResourceTest, ByNameWithoutRegardToCase) {
    ASSERT_TRUE(Register(program_, u"Logo\u00E9", MakePackedDib(TwoByTwo(40, 24))));
    // U+00E9 and U+00C9 are the small and capital forms of one letter, so the match has to fold
    // case beyond ASCII.
    for (const WideString& name : {WideString(u"Logo\u00E9"), WideString(u"LOGO\u00C9"), WideString(u"logo\u00E9")}) {
        SCOPED_TRACE(Narrow(name));
        ExpectRedGreenBlueWhite(LoadBitmapW(program_, name.c_str()));
        ExpectRedGreenBlueWhite(static_cast<HBITMAP>(LoadImageW(program_, name.c_str(), IMAGE_BITMAP, 0, 0, 0)));
    }
    // A name must match over its whole length: neither a shorter beginning nor a trailing space
    // will do.
    EXPECT_EQ(LoadBitmapW(program_, u"Log"), nullptr);
    EXPECT_EQ(LoadBitmapW(program_, u"Logo\u00E9 "), nullptr);
}

// Packed DIBs place their pixels after the colour table and, behind a
// 40-byte header with bit fields, after the masks; core headers have
// three-byte colours.
TEST_F(ResourceTest, EveryHeaderLayoutFindsItsPixels) {
    struct Layout {
        int headerSize, bits;
        bool masks;
    };
    // The start of the pixels differs by layout. A 12-byte header with 8 bits has 256 three-byte
    // colours, so they begin at 12 + 768 = 780. A 40-byte header with masks puts them at 40 + 12 =
    // 52, without masks at 40. From 52 bytes on, the masks are part of the header.
    const Layout layouts[] = {{12, 8, false}, {12, 24, false}, {40, 8, false}, {40, 16, true}, {52, 16, true},
                              {108, 32, true}, {124, 4, false}, {40, 16, false}};
    // A new identifier for each layout, 200 to 207, so a load cannot return the bitmap of the
    // layout before.
    WORD id = 200;
    for (const Layout& l : layouts) {
        SCOPED_TRACE("header " + std::to_string(l.headerSize) + ", " + std::to_string(l.bits) + " bits");
        BmpFixture f = TwoByTwo(l.headerSize, l.bits);
        // These masks describe the same 5-5-5 arrangement that the fixture's pixels use, so the
        // expected colours hold with and without them.
        if (l.masks && l.bits == 16) {
            f.redMask = 0x7C00;
            f.greenMask = 0x03E0;
            f.blueMask = 0x001F;
        }
        if (l.masks && l.bits == 32) {
            f.redMask = 0xFF0000;
            f.greenMask = 0x00FF00;
            f.blueMask = 0x0000FF;
        }
        ASSERT_TRUE(Register(program_, MAKEINTRESOURCEW(id), MakePackedDib(f)));
        ExpectRedGreenBlueWhite(LoadBitmapW(program_, MAKEINTRESOURCEW(id)));
        ++id;
    }
}

TEST_F(ResourceTest, ColourTableOfATrueColourResourceIsSkipped) {
    BmpFixture f = TwoByTwo(40, 24);
    // Three four-byte entries put 12 bytes between header and pixels. A loader that ignored them
    // would start at byte 40 and read the first pixel as blue 1, green 2, red 3.
    f.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    ASSERT_TRUE(Register(program_, MAKEINTRESOURCEW(300), MakePackedDib(f)));
    ExpectRedGreenBlueWhite(LoadBitmapW(program_, MAKEINTRESOURCEW(300)));
}

TEST_F(ResourceTest, BytesAreCopiedWhenRegistered) {
    std::vector<uint8_t> dib = MakePackedDib(TwoByTwo(40, 24));
    ASSERT_TRUE(Register(program_, u"COPIED", dib));
    // Keeps the 40-byte header and blanks the pixels, so a loader still reading the caller's
    // buffer would show black.
    std::fill(dib.begin() + 40, dib.end(), 0);
    ExpectRedGreenBlueWhite(LoadBitmapW(program_, u"COPIED"));
}

TEST_F(ResourceTest, RegisteringAgainReplaces) {
    // The first version is all black, so a stale entry cannot pass for the second. Registering
    // under lower case also shows that replacing ignores case.
    BmpFixture black = TwoByTwo(40, 24);
    black.pixels = {0, 0, 0, 0};
    ASSERT_TRUE(Register(program_, u"REPLACED", MakePackedDib(black)));
    ASSERT_TRUE(Register(program_, u"replaced", MakePackedDib(TwoByTwo(40, 24))));
    ExpectRedGreenBlueWhite(LoadBitmapW(program_, u"REPLACED"));
}

TEST_F(ResourceTest, ResourcesBelongToTheirModule) {
    // An arbitrary handle value that serves only to tell a second module from the program.
    HMODULE other = reinterpret_cast<HMODULE>(0x5000);
    ASSERT_TRUE(Register(other, MAKEINTRESOURCEW(400), MakePackedDib(TwoByTwo(40, 8))));
    EXPECT_EQ(LoadBitmapW(program_, MAKEINTRESOURCEW(400)), nullptr);
    ExpectRedGreenBlueWhite(LoadBitmapW(other, MAKEINTRESOURCEW(400)));
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(400)), nullptr) << "a null instance means the system's bitmaps";
}

TEST_F(ResourceTest, UnreadableBytesAreRefused) {
    // The same picture with a file header in front, so the bytes do not begin with a header size.
    const std::vector<uint8_t> file = MakeBmpFile(TwoByTwo(40, 8));
    const uint8_t text[] = "not a bitmap at all, just some words";
    const std::vector<uint8_t> dib = MakePackedDib(TwoByTwo(40, 8));
    EXPECT_FALSE(Register(program_, u"FILE", file)) << "a resource has no file header";
    EXPECT_FALSE(ZovaRegisterBitmapResource(program_, u"TEXT", text, sizeof(text)));
    // From here each call has a single thing wrong: the pointer, the size, the module or the name.
    EXPECT_FALSE(ZovaRegisterBitmapResource(program_, u"NULL", nullptr, 40));
    EXPECT_FALSE(ZovaRegisterBitmapResource(program_, u"EMPTY", dib.data(), 0));
    EXPECT_FALSE(ZovaRegisterBitmapResource(nullptr, u"NOMODULE", dib.data(), static_cast<DWORD>(dib.size())));
    EXPECT_FALSE(ZovaRegisterBitmapResource(program_, nullptr, dib.data(), static_cast<DWORD>(dib.size())));
    // A refused registration must leave nothing behind under its name.
    for (LPCWSTR name : {u"FILE", u"TEXT", u"NULL", u"EMPTY"}) EXPECT_EQ(LoadBitmapW(program_, name), nullptr);
}

}  // namespace
}  // namespace zova::test
