#include "registry/picture_table.h"
#include "zova_gdi_guards.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

// Transparency with block transfers and a monochrome mask alone:
//   mask  = (image == key) ? 1 : 0            colour to mono, key as background
//   image = image AND (mask ? black : white)  the key pixels of the image go black
//   dest  = dest AND (mask ? white : black)   the opaque shape is cut out, black
//   dest  = dest OR image                     the picture fills the cut-out
// The mask covers only the drawn rectangle and lies at (0, 0) of its bitmap;
// the image is a copy of the whole picture, so the rectangle lies at
// (srcX, srcY) there. Every transfer between the two keeps those origins.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawTransparent(HDC dc, int destX, int destY, int destWidth,
                                                          int destHeight, HZOVA picture, int srcX, int srcY,
                                                          COLORREF transparentColour) {
    const zova::PictureRecord* record = zova::FindPicture(picture);
    if (!record) return 0;

    zova::BitmapObject imageBitmap(CreateCompatibleBitmap(dc, record->width, record->height));
    zova::BitmapObject maskBitmap(CreateBitmap(record->width, record->height, 1, 1, nullptr));
    zova::MemoryDC imageDC(dc);
    zova::MemoryDC maskDC(dc);
    // Without either scratch bitmap or either context nothing can be drawn
    // right; the guards release whatever was made.
    if (!imageBitmap || !maskBitmap || !imageDC || !maskDC) return 0;
    zova::Selection imageSelected(imageDC.get(), imageBitmap.get());
    zova::Selection maskSelected(maskDC.get(), maskBitmap.get());

    ZOVA_Draw(imageDC.get(), 0, 0, record->width, record->height, picture, 0, 0);
    // The key defaults to the picture's top-left pixel, whatever rectangle is drawn.
    if (transparentColour == ZOVA_TOP_LEFT_COLOUR) transparentColour = GetPixel(imageDC.get(), 0, 0);

    {
        zova::BkColourScope key(imageDC.get(), transparentColour);
        BitBlt(maskDC.get(), 0, 0, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCCOPY);
    }
    {
        zova::TextColourScope keepText(imageDC.get(), kWhite);
        zova::BkColourScope clearKey(imageDC.get(), kBlack);
        BitBlt(imageDC.get(), srcX, srcY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    {
        zova::TextColourScope cutOpaque(dc, kBlack);
        zova::BkColourScope keepKey(dc, kWhite);
        BitBlt(dc, destX, destY, destWidth, destHeight, maskDC.get(), 0, 0, SRCAND);
    }
    BitBlt(dc, destX, destY, destWidth, destHeight, imageDC.get(), srcX, srcY, SRCPAINT);
    return 0;
}
