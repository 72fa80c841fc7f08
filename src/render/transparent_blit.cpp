#include "render/transparent_blit.h"

#include "render/blit_bitmap.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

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

// Transparency with block transfers and a monochrome mask alone:
//   mask  = (image == key) ? 1 : 0            colour to mono, key as background
//   image = image AND (mask ? black : white)  the key pixels of the image go black
//   dest  = dest AND (mask ? white : black)   the opaque shape is cut out, black
//   dest  = dest OR image                     the picture fills the cut-out
// The mask covers only the drawn rectangle and lies at (0, 0) of its bitmap;
// the image is a copy of the whole picture, so the rectangle lies at
// (srcX, srcY) there. Every transfer between the two keeps those origins.
void DrawTransparentThroughCopy(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP image,
                                int width, int height, int srcX, int srcY, COLORREF key) {
    BitmapObject imageBitmap(CreateCompatibleBitmap(dc, width, height));
    BitmapObject maskBitmap(CreateBitmap(width, height, 1, 1, nullptr));
    MemoryDC imageDC(dc);
    MemoryDC maskDC(dc);
    // Without either scratch bitmap or either context nothing can be drawn
    // right; the guards release whatever was made.
    if (!imageBitmap || !maskBitmap || !imageDC || !maskDC) return;
    Selection imageSelected(imageDC.get(), imageBitmap.get());
    Selection maskSelected(maskDC.get(), maskBitmap.get());

    BlitBitmap(imageDC.get(), 0, 0, width, height, image, 0, 0);
    // The key defaults to the picture's top-left pixel, whatever rectangle is drawn.
    if (key == ZOVA_TOP_LEFT_COLOUR) key = GetPixel(imageDC.get(), 0, 0);

    {
        BkColourScope keyed(imageDC.get(), key);
        BitBlt(maskDC.get(), 0, 0, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCCOPY);
    }
    {
        TextColourScope keepText(imageDC.get(), kWhite);
        BkColourScope clearKey(imageDC.get(), kBlack);
        BitBlt(imageDC.get(), srcX, srcY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    {
        TextColourScope cutOpaque(dc, kBlack);
        BkColourScope keepKey(dc, kWhite);
        BitBlt(dc, destX, destY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCPAINT);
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
    {
        BkColourScope keyed(imageDC.get(), key);
        BitBlt(maskDC.get(), 0, 0, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCCOPY);
    }
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCINVERT);
    {
        TextColourScope opaqueToZero(dc, kBlack);
        BkColourScope keyKeeps(dc, kWhite);
        BitBlt(dc, destX, destY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCINVERT);
}

}  // namespace zova
