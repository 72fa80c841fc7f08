// Drawing with one colour left out, by block transfers and a monochrome mask
// alone (no alpha channel): how the transparent drawing functions and the GIF
// compositor both put an image with a colour key onto a destination.
//
//   mask  = (image == key) ? 1 : 0            colour to mono, key as background
//   image = image AND (mask ? black : white)  the key pixels of the image go black
//   dest  = dest AND (mask ? white : black)   the opaque shape is cut out, black
//   dest  = dest OR image                     the picture fills the cut-out
//
// Monochrome to colour gives a 0 bit the destination context's text colour and
// a 1 bit its background colour: each step sets the two colours it needs and
// puts the old ones back, so every context keeps the colours it had. The mask
// lies at (0, 0) of its bitmap, the image block wherever the caller has it.
#pragma once

#include "zova_gdi_guards.h"

namespace zova {

inline constexpr COLORREF kMaskBlack = RGB(0, 0, 0);
inline constexpr COLORREF kMaskWhite = RGB(255, 255, 255);

// The mask of the width x height block of imageDC at (imageX, imageY), into
// maskDC (holding a monochrome bitmap) at (0, 0): 1 where the image has the
// key colour, 0 elsewhere.
inline void DrawColourKeyMask(HDC maskDC, int width, int height, HDC imageDC, int imageX, int imageY, COLORREF key) {
    BkColourScope keyed(imageDC, key);
    BitBlt(maskDC, 0, 0, width, height, imageDC, imageX, imageY, SRCCOPY);
}

// Draws the width x height block of imageDC at (imageX, imageY) onto dc at
// (x, y), leaving out every pixel of the key colour. maskDC holds a monochrome
// bitmap of at least width x height for the mask. The image's key pixels are
// black afterwards.
inline void DrawThroughColourKeyMask(HDC dc, int x, int y, int width, int height, HDC imageDC, int imageX,
                                     int imageY, HDC maskDC, COLORREF key) {
    DrawColourKeyMask(maskDC, width, height, imageDC, imageX, imageY, key);
    {
        TextColourScope keepText(imageDC, kMaskWhite);
        BkColourScope clearKey(imageDC, kMaskBlack);
        BitBlt(imageDC, imageX, imageY, width, height, maskDC, 0, 0, SRCAND);
    }
    {
        TextColourScope cutOpaque(dc, kMaskBlack);
        BkColourScope keepKey(dc, kMaskWhite);
        BitBlt(dc, x, y, width, height, maskDC, 0, 0, SRCAND);
    }
    BitBlt(dc, x, y, width, height, imageDC, imageX, imageY, SRCPAINT);
}

}  // namespace zova
