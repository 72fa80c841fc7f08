#include "render/transparent_blit.h"

#include "render/blit_bitmap.h"
#include "zova_colour_key_mask.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// Whether drawing from `image` itself finds the same key pixels as drawing
// from a copy compatible with `dc`: both are device bitmaps of one depth.
bool SameDeviceFormat(HDC dc, HBITMAP image) {
    BITMAP own{};
    if (GetObjectW(image, sizeof(own), &own) != sizeof(own) || own.bmBits != nullptr) return false;
    if (HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP)) {
        BITMAP target{};
        if (GetObjectW(selected, sizeof(target), &target) != sizeof(target)) return false;
        // A memory context shows the bitmap selected into it; a window's or
        // the screen's holds a 1 x 1 stand-in there and the device's depth.
        if (target.bmBits != nullptr) return false;
        if (target.bmWidth != 1 || target.bmHeight != 1 || target.bmBitsPixel != 1)
            return target.bmBitsPixel == own.bmBitsPixel && target.bmPlanes == own.bmPlanes;
    }
    return GetDeviceCaps(dc, BITSPIXEL) == own.bmBitsPixel && GetDeviceCaps(dc, PLANES) == own.bmPlanes;
}

}  // namespace

// The image is a copy of the whole picture, so the drawn rectangle lies at
// (srcX, srcY) there, while the mask covers only that rectangle, at (0, 0) of
// its bitmap (zova_colour_key_mask.h).
void DrawTransparentThroughCopy(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP image,
                                int width, int height, int srcX, int srcY, COLORREF key) {
    if (!image) return;
    BitmapObject imageBitmap(CreateCompatibleBitmap(dc, width, height));
    BitmapObject maskBitmap(CreateBitmap(width, height, 1, 1, nullptr));
    MemoryDC imageDC(dc);
    MemoryDC maskDC(dc);
    // Without either scratch bitmap or either context nothing can be drawn
    // right; the guards release whatever was made.
    if (!imageBitmap || !maskBitmap || !imageDC || !maskDC) return;
    Selection imageSelected(imageDC.get(), imageBitmap.get());
    Selection maskSelected(maskDC.get(), maskBitmap.get());

    // Without the picture in the copy, the copy's undefined pixels would be drawn.
    if (!BlitBitmap(imageDC.get(), 0, 0, width, height, image, 0, 0)) return;
    // The key defaults to the picture's top-left pixel, whatever rectangle is drawn.
    if (key == ZOVA_TOP_LEFT_COLOUR) key = GetPixel(imageDC.get(), 0, 0);
    DrawThroughColourKeyMask(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, maskDC.get(), key);
}

// Drawn from the image itself, which is not to be changed:
//   mask = (image == key) ? 1 : 0             colour to mono, key as background
//   dest = dest XOR image
//   dest = dest AND (mask ? white : black)    opaque pixels become 0, key pixels keep dest XOR image
//   dest = dest XOR image                     opaque: the image; key pixels: dest again
void DrawTransparent(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP image, int width,
                     int height, int srcX, int srcY, COLORREF key) {
    if (!SameDeviceFormat(dc, image)) {
        DrawTransparentThroughCopy(dc, destX, destY, destWidth, destHeight, image, width, height, srcX, srcY, key);
        return;
    }
    BitmapObject maskBitmap(CreateBitmap(width, height, 1, 1, nullptr));
    MemoryDC imageDC(dc);
    MemoryDC maskDC(dc);
    if (!maskBitmap || !imageDC || !maskDC) return;
    Selection imageSelected(imageDC.get(), image);
    Selection maskSelected(maskDC.get(), maskBitmap.get());
    if (!imageSelected || !maskSelected) return;

    if (key == ZOVA_TOP_LEFT_COLOUR) key = GetPixel(imageDC.get(), 0, 0);
    DrawColourKeyMask(maskDC.get(), destWidth, destHeight, imageDC.get(), srcX, srcY, key);
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCINVERT);
    {
        TextColourScope opaqueToZero(dc, kMaskBlack);
        BkColourScope keyKeeps(dc, kMaskWhite);
        BitBlt(dc, destX, destY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCINVERT);
}

}  // namespace zova
