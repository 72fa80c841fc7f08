// Handles, contexts, selection and object counting.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterObjects : public GdiLeakCheck {};

// A failed call is reported but does not stop the test. The description then stays zeroed, unless
// the call wrote to it, and the caller's own checks run on that.
BITMAP Describe(HGDIOBJ bitmap) {
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(description)));
    return description;
}

TEST_F(RasterObjects, NewMemoryContextStartsWhiteBlackAndMonochrome) {
    MemoryDC dc(nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetBkColor(dc.get()), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc.get()), RGB(0, 0, 0));
    EXPECT_EQ(GetStretchBltMode(dc.get()), BLACKONWHITE);
    EXPECT_EQ(GetObjectType(dc.get()), static_cast<DWORD>(OBJ_MEMDC));
    // A context always has some bitmap selected. Until one is selected into it, that is the stock
    // bitmap of a single monochrome pixel.
    const BITMAP stock = Describe(GetCurrentObject(dc.get(), OBJ_BITMAP));
    EXPECT_EQ(stock.bmWidth, 1);
    EXPECT_EQ(stock.bmHeight, 1);
    EXPECT_EQ(stock.bmBitsPixel, 1);
}

TEST_F(RasterLayerChoice, ScreenContextIsCountedUntilReleased) {
    const int before = GdiObjectCount();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
    // The count is compared with the one taken at the start, because the process may already hold
    // objects of its own.
    EXPECT_EQ(GdiObjectCount(), before + 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(GdiObjectCount(), before);
    // The handle is used only as a value here; type 0 is the answer for something that is no
    // object.
    EXPECT_EQ(GetObjectType(screen), 0u) << "a released screen context is gone";
}

TEST_F(RasterObjects, EveryKindOfObjectCountsOnce) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    const int before = GdiObjectCount();
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The three are the context, the bitmap and the brush. Nothing was selected into the context,
    // so they can be deleted in any order.
    EXPECT_EQ(GdiObjectCount(), before + 3) << "the stock bitmap of the new context is not counted";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST_F(RasterObjects, StockBitmapSurvivesDeleteObject) {
    MemoryDC dc(nullptr);
    HGDIOBJ stock = GetCurrentObject(dc.get(), OBJ_BITMAP);
    // Taken after the context was made, so the context is already part of the figure and only the
    // deletion could change it.
    const int before = GdiObjectCount();
    // The return value is left unchecked on purpose of the two checks below: what matters is that
    // the handle stays a bitmap and the count stays the same.
    DeleteObject(stock);
    EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GdiObjectCount(), before);
    // The first context is still alive, so two contexts hold the stock bitmap at once. An ordinary
    // bitmap can be in only one context at a time.
    MemoryDC second(nullptr);
    EXPECT_EQ(GetCurrentObject(second.get(), OBJ_BITMAP), stock) << "every new context starts with the same stock bitmap";
}

TEST_F(RasterObjects, CompatibleBitmapTakesTheFormatOfTheSelectedBitmap) {
    MemoryDC dc(nullptr);
    // The format comes from the bitmap selected in the context, not from the device. A new memory
    // context therefore gives a 1-bit bitmap even on a 32-bit screen.
    BitmapObject mono(CreateCompatibleBitmap(dc.get(), 8, 4));
    ASSERT_TRUE(mono);
    EXPECT_EQ(Describe(mono.get()).bmBitsPixel, 1) << "the stock bitmap of a new memory context is monochrome";

    Canvas section(MakeSection(4, 4, Dib16Rgb()));
    // With a 16-bit section selected, the same call gives 16 bits. To get a bitmap in the screen's
    // format, callers must pass a screen context, as the next block does.
    BitmapObject sixteen(CreateCompatibleBitmap(section.dc(), 3, 3));
    EXPECT_EQ(Describe(sixteen.get()).bmBitsPixel, 16);

    ScreenDC screen;
    const int screenDepth = GetDeviceCaps(screen.get(), BITSPIXEL);
    BitmapObject fromScreen(CreateCompatibleBitmap(screen.get(), 3, 3));
    EXPECT_EQ(Describe(fromScreen.get()).bmBitsPixel, screenDepth);
    EXPECT_EQ(GetDeviceCaps(dc.get(), BITSPIXEL), screenDepth) << "memory contexts report the screen's depth";
}

TEST_F(RasterLayerChoice, CompatibleBitmapOfNoContextHasTheScreensFormat) {
    ScreenDC screen;
    // Null stands for the screen here and is not treated as a bad handle.
    // UnusableHandlesFailCleanly has to step around this case.
    BitmapObject fromNull(CreateCompatibleBitmap(nullptr, 3, 3));
    EXPECT_EQ(Describe(fromNull.get()).bmBitsPixel, GetDeviceCaps(screen.get(), BITSPIXEL));
}

struct SizeCase {
    int width;
    int height;
};

TEST_F(RasterObjects, ZeroWidthOrHeightGivesOneByOneMonochrome) {
    ScreenDC screen;
    for (const SizeCase size : {SizeCase{0, 5}, SizeCase{5, 0}, SizeCase{0, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // One zero side is enough to lose the other one too: 5 x 0 gives 1 x 1, not 5 x 1. The
        // depth of 32 asked of CreateBitmap is dropped as well.
        for (HBITMAP bitmap : {CreateCompatibleBitmap(screen.get(), size.width, size.height),
                               CreateBitmap(size.width, size.height, 1, 32, nullptr)}) {
            ASSERT_NE(bitmap, nullptr);
            const BITMAP description = Describe(bitmap);
            EXPECT_EQ(description.bmWidth, 1);
            EXPECT_EQ(description.bmHeight, 1);
            EXPECT_EQ(description.bmBitsPixel, 1);
            EXPECT_TRUE(DeleteObject(bitmap));
        }
    }
}

TEST_F(RasterObjects, ImpossibleBitmapsAreRefused) {
    ScreenDC screen;
    EXPECT_EQ(CreateCompatibleBitmap(screen.get(), 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
    // Each side is reasonable alone, and a row of 32-bit pixels takes just 4 MiB. The product is
    // 2^40 pixels, or 4 TiB at that depth, so the limit has to be applied to the whole size.
    EXPECT_EQ(CreateCompatibleBitmap(screen.get(), 1 << 20, 1 << 20), nullptr);
    // Here one row is already about 8 GiB, more than 32 bits can count. A size worked out in
    // 32-bit arithmetic would wrap and could look small enough to allocate.
    EXPECT_EQ(CreateBitmap(0x7FFFFFFF, 2, 1, 32, nullptr), nullptr);
}

// Windows documents no negative sizes; Wine makes a bitmap of the size's
// magnitude, this layer refuses them.
TEST_F(RasterLayerChoice, NegativeBitmapSizesAreRefused) {
    ScreenDC screen;
    EXPECT_EQ(CreateCompatibleBitmap(screen.get(), -1, 4), nullptr);
    // A negative height means top-down rows only in a DIB header. As the size of a device bitmap
    // it has no such meaning.
    EXPECT_EQ(CreateCompatibleBitmap(screen.get(), 4, -1), nullptr);
    EXPECT_EQ(CreateBitmap(-3, 3, 1, 8, nullptr), nullptr);
}

TEST_F(RasterLayerChoice, CreateBitmapTakesOnePlaneAndTheSixDepthsOnly) {
    EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr) << "no 3-bit format";
    // One bit per pixel is a valid depth, so only the plane count can be the cause of this
    // refusal.
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr) << "one plane only";
}

TEST_F(RasterObjects, CreateBitmapReadsWordAlignedTopDownRows) {
    // 10 monochrome pixels: 2 bytes per row, already a WORD.
    const uint8_t monoRows[] = {0b10100000, 0b01000000,   // top row: pixels 0, 2 and 9 white
                                0b00000000, 0b11000000};  // bottom row: pixels 8 and 9 white
    // The highest bit of a byte is its leftmost pixel. 0b10100000 therefore sets pixels 0 and 2,
    // and pixel 9 is the second bit from the left in the second byte.
    Canvas mono(CreateBitmap(10, 2, 1, 1, monoRows));
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    EXPECT_EQ(mono.Pixel(0, 0), white);
    EXPECT_EQ(mono.Pixel(1, 0), black);
    EXPECT_EQ(mono.Pixel(2, 0), white);
    EXPECT_EQ(mono.Pixel(9, 0), white);
    // Pixels 7 and 8 are the last bit of one byte and the first bit of the next, so this pair
    // checks the step between bytes.
    EXPECT_EQ(mono.Pixel(7, 1), black);
    EXPECT_EQ(mono.Pixel(8, 1), white);

    // 3 pixels of 24 bits: 9 bytes and one pad byte per row; read back as a
    // top-down 24-bit DIB, whose rows are padded to 12 bytes instead.
    const uint8_t colourRows[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xEE,
                                  0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0xEE};
    // Each source row takes 10 bytes, 9 of pixels and the 0xEE pad. A reader stepping by 9 would
    // begin the second row with 0xEE, and one stepping by 12 would begin it with 0x13.
    BitmapObject colour(CreateBitmap(3, 2, 1, 24, colourRows));
    DibInfo info(3, -2, Dib24());
    // The vector starts zeroed and the expected pad bytes are 0, so the comparison also fails if
    // the source's 0xEE reaches the output.
    std::vector<uint8_t> rows(info.imageBytes());
    ScreenDC screen;
    ASSERT_EQ(GetDIBits(screen.get(), colour.get(), 0, 2, rows.data(), info.get(), DIB_RGB_COLORS), 2);
    const std::vector<uint8_t> expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0,
                                           0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0, 0, 0};
    EXPECT_EQ(rows, expected) << "the second row starts after the WORD pad byte";
}

TEST_F(RasterObjects, SelectObjectReturnsTheReplacedBitmap) {
    MemoryDC dc(nullptr);
    HGDIOBJ stock = GetCurrentObject(dc.get(), OBJ_BITMAP);
    BitmapObject first(CreateBitmap(2, 2, 1, 32, nullptr));
    BitmapObject second(CreateBitmap(2, 2, 1, 32, nullptr));
    EXPECT_EQ(SelectObject(dc.get(), first.get()), stock);
    EXPECT_EQ(SelectObject(dc.get(), second.get()), first.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), second.get());
    // The stock bitmap goes back before the end of the test, because the two bitmap guards were
    // declared after dc and are destroyed before it. A bitmap still selected at that point could
    // not be deleted.
    EXPECT_EQ(SelectObject(dc.get(), stock), second.get());
}

TEST_F(RasterObjects, BitmapSelectedElsewhereCannotBeSelectedOrDeleted) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kDeletesSelectedBitmaps;
    MemoryDC owner(nullptr);
    MemoryDC other(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ stock = SelectObject(owner.get(), bitmap);
    ASSERT_NE(stock, nullptr);
    // The bitmap belongs to owner until another bitmap takes its place there. The refused call
    // must leave that unchanged, which the next check confirms.
    EXPECT_EQ(SelectObject(other.get(), bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(owner.get(), OBJ_BITMAP), bitmap);
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap is not deleted";
    EXPECT_EQ(Describe(bitmap).bmWidth, 2) << "and stays usable";
    // Selecting the stock bitmap frees this one, and the deletion refused a moment ago now
    // succeeds.
    SelectObject(owner.get(), stock);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(RasterObjects, DeleteDCReleasesItsBitmap) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The context is deleted with the bitmap still selected. That ends the selection but not the
    // bitmap, which remains the caller's to delete.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(Describe(bitmap).bmHeight, 2);
    MemoryDC again(nullptr);
    // A successful selection into another context shows that the bitmap is no longer marked as
    // held by the deleted one.
    HGDIOBJ previous = SelectObject(again.get(), bitmap);
    EXPECT_NE(previous, nullptr) << "selectable again after its context is gone";
    SelectObject(again.get(), previous);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(RasterObjects, NothingIsSelectedIntoTheScreenContext) {
    ScreenDC screen;
    BitmapObject bitmap(CreateBitmap(2, 2, 1, 32, nullptr));
    EXPECT_EQ(SelectObject(screen.get(), bitmap.get()), nullptr);
    // release() takes the handle from the guard so that it is not deleted twice. The deletion
    // succeeding shows that the refused selection did not leave the bitmap marked as selected.
    EXPECT_TRUE(DeleteObject(bitmap.release()));
}

TEST_F(RasterObjects, ColoursAndModesReturnThePreviousValue) {
    MemoryDC dc(nullptr);
    EXPECT_EQ(SetBkColor(dc.get(), RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc.get(), RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc.get(), RGB(7, 8, 9)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc.get()), RGB(7, 8, 9));
    EXPECT_EQ(SetStretchBltMode(dc.get(), HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc.get(), COLORONCOLOR), HALFTONE);
    EXPECT_EQ(SetStretchBltMode(dc.get(), 0), 0) << "not a mode";
    EXPECT_EQ(SetStretchBltMode(dc.get(), 77), 0) << "not a mode";
    // Read after both refused calls, so it shows that a value which is no mode leaves the last
    // valid one in place.
    EXPECT_EQ(GetStretchBltMode(dc.get()), COLORONCOLOR);
}

struct DescriptionCase {
    const char* name;
    int width;
    int bitsPerPixel;
    bool section;
    // Rows of a device bitmap are rounded up to 2 bytes, those of a section to 4. Three 24-bit
    // pixels take 9 bytes, which gives 10 for the device bitmap and 12 for the section; 17
    // monochrome pixels take 3 bytes, which gives 4.
    LONG widthBytes;
};

TEST_F(RasterObjects, GetObjectDescribesBitmaps) {
    const DescriptionCase cases[] = {
        {"mono 3 device", 3, 1, false, 2},   {"mono 17 device", 17, 1, false, 4}, {"8-bit 9 device", 9, 8, false, 10},
        {"24-bit 3 device", 3, 24, false, 10}, {"32-bit 3 device", 3, 32, false, 12},
        {"24-bit 3 section", 3, 24, true, 12}, {"8-bit 9 section", 9, 8, true, 12},
        {"1-bit 3 section", 3, 1, true, 4},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The format matters only for the section cases, which use 1, 8 and 24 bits. The 32-bit
        // case falls through to Dib24 but goes to CreateBitmap, which takes just the number of
        // bits.
        DibFormat format = c.bitsPerPixel == 1 ? Dib1() : c.bitsPerPixel == 8 ? Dib8() : Dib24();
        format.bitsPerPixel = c.bitsPerPixel;
        void* bits = nullptr;
        BitmapObject bitmap(c.section ? MakeSection(c.width, 2, format, &bits)
                                      : CreateBitmap(c.width, 2, 1, static_cast<UINT>(c.bitsPerPixel), nullptr));
        ASSERT_TRUE(bitmap);
        const BITMAP d = Describe(bitmap.get());
        EXPECT_EQ(d.bmType, 0);
        EXPECT_EQ(d.bmWidth, c.width);
        EXPECT_EQ(d.bmHeight, 2);
        EXPECT_EQ(d.bmWidthBytes, c.widthBytes);
        EXPECT_EQ(d.bmPlanes, 1);
        EXPECT_EQ(d.bmBitsPixel, c.bitsPerPixel);
        // For a section the description must give the same address that its creation returned; a
        // device bitmap has no bits the program can reach, so it gives null.
        EXPECT_EQ(d.bmBits, c.section ? bits : nullptr);
    }
}

TEST_F(RasterLayerChoice, GetObjectBufferSizes) {
    BitmapObject bitmap(CreateBitmap(2, 2, 1, 32, nullptr));
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap.get(), 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    // One byte too few is refused as a whole and not filled in part. The description was zeroed
    // beforehand, so the width of 0 below shows that nothing was stored.
    EXPECT_EQ(GetObjectW(bitmap.get(), sizeof(BITMAP) - 1, &description), 0);
    EXPECT_EQ(description.bmWidth, 0) << "a short buffer is not written";
    BrushObject brush(CreateSolidBrush(RGB(1, 2, 3)));
    // A live handle and a large enough buffer are not sufficient: this layer answers 0 for a
    // brush.
    EXPECT_EQ(GetObjectW(brush.get(), sizeof(description), &description), 0);
}

TEST_F(RasterObjects, HandlesFitInAnOleHandle) {
    BitmapObject bitmap(CreateBitmap(3, 2, 1, 32, nullptr));
    BrushObject brush(CreateSolidBrush(RGB(1, 2, 3)));
    MemoryDC dc(nullptr);
    // An OLE_HANDLE has 32 bits even in a 64-bit program, so a handle with any higher bit set
    // would be cut when it is stored in one.
    for (const void* handle : {static_cast<const void*>(bitmap.get()), static_cast<const void*>(brush.get()),
                               static_cast<const void*>(dc.get())})
        EXPECT_LE(reinterpret_cast<uintptr_t>(handle), uintptr_t{0xFFFFFFFF});
    const OLE_HANDLE carried = static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(bitmap.get()));
    // Going back through the unsigned UINT_PTR fills the upper half with zeros. Describe then
    // succeeds only if this gives the original handle.
    HBITMAP back = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(carried));
    EXPECT_EQ(Describe(back).bmWidth, 3);
}

// Every call given a handle it cannot use fails with its failure value.
TEST_F(RasterObjects, UnusableHandlesFailCleanly) {
    int local = 0;
    HBITMAP deletedBitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    DeleteObject(deletedBitmap);
    HDC deletedDC = CreateCompatibleDC(nullptr);
    DeleteDC(deletedDC);
    HBRUSH deletedBrush = CreateSolidBrush(RGB(1, 1, 1));
    DeleteObject(deletedBrush);
    // These objects are made after the others were deleted. If they take over the places of the
    // dead ones in the object table, the old handles must still not work again.
    BrushObject brush(CreateSolidBrush(RGB(1, 1, 1)));
    MemoryDC goodDC(nullptr);
    BitmapObject goodBitmap(CreateBitmap(2, 2, 1, 32, nullptr));

    struct HandleCase {
        const char* name;
        void* bitmap;  // used where a bitmap is expected
        void* dc;      // used where a context is expected
        void* brush;   // used where a brush is expected
    };
    const HandleCase cases[] = {
        {"null", nullptr, nullptr, nullptr},
        {"deleted", deletedBitmap, deletedDC, deletedBrush},
        {"foreign small value", reinterpret_cast<void*>(uintptr_t{0x12345}), reinterpret_cast<void*>(uintptr_t{0x777}),
         reinterpret_cast<void*>(uintptr_t{0x5555})},
        {"foreign pointer", &local, &local, &local},
        {"wrong type", goodDC.get(), goodBitmap.get(), goodBitmap.get()},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap = static_cast<HBITMAP>(c.bitmap);
        HDC dc = static_cast<HDC>(c.dc);
        HBRUSH brushHandle = static_cast<HBRUSH>(c.brush);
        BITMAP description{};
        EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), 0);
        EXPECT_EQ(SelectObject(goodDC.get(), bitmap), nullptr);
        EXPECT_EQ(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0), nullptr);
        // The bit count of 0 asks only for the header to be filled in, with no format for the call
        // to reject, so the failure has to come from the bitmap handle.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        EXPECT_EQ(GetDIBits(goodDC.get(), bitmap, 0, 1, nullptr, &info, DIB_RGB_COLORS), 0);
        // From here on the context is the unusable one and the bitmap is good, so each call has a
        // single reason to fail.
        EXPECT_EQ(SelectObject(dc, goodBitmap.get()), nullptr);
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
        EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(dc, 0, 0, RGB(1, 2, 3)), CLR_INVALID);
        EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), CLR_INVALID);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
        EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), 0);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), nullptr);
        // The unusable context is tried first as destination and then as source, with the good
        // context on the other side each time.
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, goodDC.get(), 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(goodDC.get(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(StretchBlt(goodDC.get(), 0, 0, 2, 2, dc, 0, 0, 1, 1, SRCCOPY));
        // Null would succeed here, since it stands for the screen, so the null case passes the
        // address of a local variable in its place.
        EXPECT_EQ(CreateCompatibleBitmap(dc == nullptr ? reinterpret_cast<HDC>(&local) : dc, 2, 2), nullptr);
        if (!RunningOnSystemGdi()) {
            // Where Windows documents no answer, this layer refuses; Wine
            // gives a text colour of 0 and fills without failing.
            EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
            RECT rect{0, 0, 1, 1};
            EXPECT_EQ(FillRect(goodDC.get(), &rect, brushHandle), 0);
            EXPECT_EQ(FillRect(dc, &rect, brush.get()), 0);
        }
        // The wrong-type case holds the live goodDC in the bitmap column, and its type is not 0.
        // Its refusal by DeleteObject is covered in ContextsAreReleasedOnlyByTheirOwnCalls.
        if (c.bitmap != goodDC.get()) {
            EXPECT_FALSE(DeleteObject(bitmap));
            EXPECT_EQ(GetObjectType(bitmap), 0u);
        }
    }
}

TEST_F(RasterLayerChoice, ContextsAreReleasedOnlyByTheirOwnCalls) {
    MemoryDC goodDC(nullptr);
    EXPECT_FALSE(DeleteObject(goodDC.get())) << "contexts are released with DeleteDC";
    EXPECT_EQ(GetObjectType(goodDC.get()), static_cast<DWORD>(OBJ_MEMDC));
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(DeleteDC(screen));
    MemoryDC memory(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory.get()), 0);
    // The result 1 also shows that the refused DeleteDC above left the screen context alive.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released once";
}

// Several threads making, drawing and releasing objects at once leave the
// object table as they found it, and each thread sees only its own pixels.
TEST_F(RasterObjects, ThreadsShareTheObjectTableSafely) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    // The threads only count their mismatches, and the main thread checks the total once they have
    // finished. The counter is atomic because several threads may raise it at once.
    std::atomic<int> wrongPixels{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop changes it while the threads already started
        // are running.
        threads.emplace_back([t, &wrongPixels] {
            // Every thread has its own colour, from RGB(0, 255, 7) for thread 0 to RGB(120, 135,
            // 7) for thread 3, so a pixel drawn by another thread is recognised.
            const COLORREF colour = RGB(40 * t, 255 - 40 * t, 7);
            for (int round = 0; round < kRounds; ++round) {
                HDC screen = GetDC(nullptr);
                HDC dc = CreateCompatibleDC(screen);
                HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
                HGDIOBJ previous = SelectObject(dc, bitmap);
                HBRUSH brush = CreateSolidBrush(colour);
                RECT all{0, 0, 8, 8};
                FillRect(dc, &all, brush);
                // FillRect leaves out the right and bottom edges, so a rectangle to 8 ends at
                // pixel 7. The last corner shows that the fill reached the whole bitmap.
                if (GetPixel(dc, 7, 7) != colour) ++wrongPixels;
                DeleteObject(brush);
                // The old bitmap has to be selected again first, as a bitmap still held by a
                // context cannot be deleted and each round would then leave one behind.
                SelectObject(dc, previous);
                DeleteObject(bitmap);
                DeleteDC(dc);
                ReleaseDC(nullptr, screen);
            }
        });
    }
    // The threads hold a reference to wrongPixels, so all of them must end before it is read and
    // before it goes out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrongPixels.load(), 0);
}

}  // namespace
}  // namespace zova::test
