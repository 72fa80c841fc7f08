// The Windows builds are tested here under Wine. Where Wine departs from the
// Windows behaviour a test checks, or makes a choice of its own where Windows
// leaves the platform room, the test keeps its expectation and skips that
// check under Wine, saying why with one of the texts below:
//
//     if (RunningUnderWine()) GTEST_SKIP() << wine::kLoadsTopDownBmpFilesBlack;
//
// Each text names one difference, once; the comment above it says which side
// keeps to documented Windows.
#pragma once

namespace zova::test {

// True in a Windows program running under Wine (its ntdll exports
// wine_get_version); false on Windows and on our raster layer.
bool RunningUnderWine();

// True where GDI is the system's (Windows, or Wine), false on our raster
// layer: tests of choices only that layer makes skip themselves here.
bool RunningOnSystemGdi();

namespace wine {

// Wine departs from Windows: GetGuiResources(GR_GDIOBJECTS) is documented to
// give the process's GDI object count; Wine 8 answers 0 whatever lives. The
// leak checks of GdiLeakCheck then hold trivially, and a check that waits for
// a count to change cannot be made.
inline constexpr const char* kCountsNoGdiObjects =
    "Wine's GetGuiResources answers 0 GDI objects whatever the process holds, so no count can change";

// Wine departs from Windows: LoadImageW with LR_CREATEDIBSECTION keeps a
// file's depth, and a 16-bit file's BI_BITFIELDS masks say what its pixels
// hold. Wine 8 makes a 16-bit section of a 5-6-5 file whose pixels read back
// with green of five bits (a green of 0x10 comes back as 0x14 in
// ZOVA_SaveBitmapFile's round trip), while the same file loaded as a device
// bitmap keeps every colour.
inline constexpr const char* kLoadsFiveSixFiveFilesAsOtherSections =
    "Wine's LoadImageW(LR_CREATEDIBSECTION) changes the green of 5-6-5 BMP files it loads as DIB sections";

// The platform's own choice: Windows documents 12-, 40-, 108- and 124-byte
// bitmap headers; the 52- and 56-byte ones (with the colour masks inside)
// are accepted by some loaders and not others. Wine's LoadImageW refuses
// them, and so refuses the files ZOVA_SavePicture writes.
inline constexpr const char* kRefusesBmpHeadersOf52And56Bytes =
    "Wine's LoadImageW refuses BMP files with a 52- or 56-byte information header, as ZOVA_SavePicture writes";

// Wine departs from Windows: a negative height marks a top-down DIB, which
// BMP files may hold like any DIB, and Windows loads them the right way up.
// Wine's LoadImageW(LR_LOADFROMFILE) gives such a file's size with every
// pixel black (24 and 32 bits, with or without LR_CREATEDIBSECTION).
inline constexpr const char* kLoadsTopDownBmpFilesBlack =
    "Wine's LoadImageW loads a top-down (negative height) BMP file with every pixel black";

// The platform's own choice: the picture the system picture loader
// (OleLoadPicture, which the GIF load hands the file's bytes) makes of a GIF
// is its own business. Ours shows the whole logical
// screen; Wine's gives a GIF whose first image is smaller than its screen
// that image's size alone (an 800 x 600 screen with a 2 x 1 image: 2 x 1).
inline constexpr const char* kOlePictureOfAGifIsItsFirstImage =
    "Wine's system picture loader makes a GIF picture of its first image's size, not its logical screen's";

// The platform's own choice: how the system picture loader opens a file is
// not documented. Wine's OleLoadPicturePath fails (INET_E_RESOURCE_NOT_FOUND)
// while any handle to the file is open, in any process and whatever sharing
// that handle allows, so files other tests read at the same time are refused
// at random. Tests that call it by name hand it files of their own; the
// library's GIF load no longer meets this, as it hands the loader the bytes
// it read.
inline constexpr const char* kOleLoaderRefusesFilesOpenElsewhere =
    "Wine's OleLoadPicturePath refuses a file while any handle to it is open";

// Wine departs from Windows: StretchBlt is documented to return 0 when it
// fails, and Windows clips what it is given. Wine 8's StretchBlt dies on
// sizes and positions at the ends of the int range (division by zero for a
// destination INT_MIN wide, a hang or a corrupted heap for a source INT_MAX
// wide), taking the program with it.
inline constexpr const char* kStretchBltDiesOnExtremeArguments =
    "Wine's StretchBlt crashes or hangs on positions and sizes at the ends of the int range";

// Wine departs from Windows: clipping a stretch to its source bitmap must
// not move the pixels that remain. Wine 8 keeps them in place except when
// the stretch mirrors and its source rectangle reaches beyond the bitmap:
// then it lays what is left from the wrong end. Mirroring a 4-pixel source
// rectangle onto 5 pixels (COLORONCOLOR, destination from x 4 by -5) puts
// source pixel 0 at x 4 when the bitmap is 4 pixels wide, and at x 0 when
// the bitmap is 1 pixel wide; every unmirrored or unclipped stretch agrees
// with the midpoint rule the other tests state.
inline constexpr const char* kMirroredStretchClipsTheSourceOnTheWrongSide =
    "Wine's StretchBlt lays a mirrored stretch from the wrong end when its source reaches beyond the bitmap";

// Wine departs from Windows: DeleteObject is documented to return zero for
// an object that is selected into a device context, and to leave it alone.
// Wine 8 returns TRUE and deletes the bitmap once it is selected out, so a
// second DeleteObject after that fails.
inline constexpr const char* kDeletesSelectedBitmaps =
    "Wine's DeleteObject accepts a bitmap that is selected into a context";

// Wine departs from Windows: SetPixel is documented to fail (-1) when the
// pixel lies outside the clipping region, which a memory context's bitmap
// bounds. Wine 8 returns the colour as though it had been set; GetPixel
// there gives CLR_INVALID on both.
inline constexpr const char* kSetPixelOutsideTheSurfaceSucceeds =
    "Wine's SetPixel reports success for a pixel outside the bitmap";

// Wine departs from Windows: GetDIBits asked for 16-bit BI_BITFIELDS pixels
// is documented to fill the three colour masks and give the pixels in them.
// Wine 8, asked so for a 5-6-5 DIB of a 32-bit device bitmap, an 8-bit or a
// 5-6-5 section, writes the masks 0x2B0033, 0 and 0x2B0000 (no green, bits
// that are not runs) and pixel values 0 to 3, the same on every run.
inline constexpr const char* kGetDIBitsWritesNoSixteenBitFields =
    "Wine's GetDIBits gives no usable masks or pixels for 16-bit BI_BITFIELDS requests";

// The platform's own choice: Windows documents only that HALFTONE makes
// each destination pixel approximate the average colour of its source
// pixels. Wine's 32-bit GDI sums the sample positions in x87 extended
// precision, its 64-bit GDI in single precision, so the two weight some
// pixels differently (24 of the differential table's HALFTONE and CopyImage
// scenarios differ between them); the table holds the 64-bit build's pixels.
inline constexpr const char* kHalftoneWeightsDifferBetweenWineBuilds =
    "Wine's 32-bit GDI weights HALFTONE pixels otherwise than its 64-bit GDI";

// Wine departs from Windows: AlphaBlend is documented to stretch the
// source over the whole destination rectangle and clip that to the device.
// Wine 8 draws at most the first pixel of a destination 2^29 or more pixels
// wide (a product of the extents past the int range), and nothing when such
// a rectangle starts left of the bitmap.
inline constexpr const char* kAlphaBlendDropsStretchesPastTheIntRange =
    "Wine's AlphaBlend draws at most one pixel of a destination 2^29 or more pixels wide";

// Wine departs from Windows: AlphaBlend works on any device context whose
// device can blend, the screen's among them. Wine 8 with its null display
// driver (which these runs use) refuses a screen context on either side,
// ERROR_NOT_SUPPORTED.
inline constexpr const char* kAlphaBlendRefusesTheScreen =
    "Wine's AlphaBlend on its null display driver refuses screen device contexts";

}  // namespace wine
}  // namespace zova::test
