// A frame's pixels as a host without GDI code takes them: 4 bytes a pixel in
// the order blue, green, red, alpha, the top row first, rows `stride` bytes
// apart in the host's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/alpha_bitmap.h"
#include "zova_platform.h"

namespace zova {

enum class PixelForm { kStraight, kPremultiplied };

// Writes width x height pixels of `bitmap` into `rows`: an alpha bitmap's
// own values (picture/alpha_bitmap.h), in the form asked for; any other
// bitmap's colours as GetDIBits gives them at 32 bits, alpha 255. Where the
// bitmap is smaller than width x height, the rest is colour 0 with alpha 0
// (an alpha bitmap) or 255. Only the first width x 4 bytes of each row are
// written. False, with the last error set, when the pixels cannot be read.
bool CopyFramePixels(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, uint8_t* rows, size_t stride,
                     PixelForm form);

// A premultiplied colour value taken back to straight colour, rounded to the
// nearest: (c x 255 + alpha / 2) / alpha, at most 255; 0 where alpha is 0.
uint8_t StraightChannel(uint8_t premultiplied, uint8_t alpha);

// `count` premultiplied pixels (blue, green, red, alpha) from `from` into
// `to` as straight colour, each channel as StraightChannel gives it; `to` may
// be `from`.
void StraightenPixels(const uint8_t* from, uint8_t* to, size_t count);

// A frame's pixels a row at a time, top row first, as CopyFramePixels gives
// them in the straight form, for a writer that takes them row by row: where
// the bitmap has the frame's size no copy of the whole picture is made (an
// alpha bitmap's rows are read in place, any other's a band at a time
// through GetDIBits); otherwise the frame is copied whole first.
class FrameRows {
public:
    FrameRows(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height)
        : bitmap_(bitmap), hasAlpha_(hasAlpha), width_(width), height_(height) {}
    FrameRows(const FrameRows&) = delete;
    FrameRows& operator=(const FrameRows&) = delete;

    // False, with the last error set, when the pixels cannot be read.
    bool Open();
    // Row `y`: width x 4 bytes, valid until the next call. Rows are asked for
    // from the top down. Null, with the last error set, when the row cannot
    // be read.
    const uint8_t* Row(int32_t y);

private:
    bool FetchBand(int32_t top);

    const HBITMAP bitmap_;
    const bool hasAlpha_;
    const int32_t width_;
    const int32_t height_;
    // An alpha bitmap of the frame's size: its rows in place.
    AlphaBitmapRows section_;
    // Any other bitmap of the frame's size: a band of rows, bottom row first
    // as GetDIBits gives a bottom-up DIB, or the whole frame.
    std::unique_ptr<uint8_t[]> rows_;
    int32_t bandRows_ = 0;
    int32_t bandTop_ = -1;
    bool whole_ = false;
};

}  // namespace zova
