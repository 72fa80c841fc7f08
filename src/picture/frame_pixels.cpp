/*
 * Turns a frame's bitmap into top-down 32-bit rows, with alpha either as stored or divided out of
 * the colours. CopyFramePixels delivers a whole frame at once into the caller's memory. FrameRows
 * delivers it row by row: Open chooses between a whole copy, an alpha section read in place and
 * bands fetched through GetDIBits, and Row then follows that choice. Open must have succeeded
 * before Row is called, as it sets up the buffer and the mode.
 */
#include "picture/frame_pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "picture/dib_info.h"
#include "picture/failure_code.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// 2^24 / alpha rounded up: (c x 255 + alpha / 2) / alpha for every colour
// and alpha of a byte is that numerator times this, shifted down 24 bits.
constexpr auto kStraightScales = [] {
    // Entry 0 stays zero; StraightChannel returns before using it.
    std::array<uint32_t, 256> scales{};
    for (uint32_t alpha = 1; alpha < 256; ++alpha) scales[alpha] = ((uint32_t{1} << 24) + alpha - 1) / alpha;
    return scales;
}();

// Pixels in a band of rows fetched at once: a few hundred kilobytes, which
// stay in the cache until the writer has taken them.
constexpr size_t kBandPixels = 32 * 1024;

// The bitmap's own pixels, top row first, 4 bytes each with no gap between
// rows: an alpha bitmap's as stored, any other's through GetDIBits.
bool ReadWholeBitmap(HBITMAP bitmap, bool hasAlpha, const BITMAP& size, uint8_t* pixels) {
    const size_t stride = static_cast<size_t>(size.bmWidth) * 4;
    if (hasAlpha) return ReadAlphaBitmap(bitmap, pixels, stride);
    // Negative height so that the rows arrive in the order the caller wants, with no turning over
    // afterwards.
    BITMAPINFO info = ThirtyTwoBitDibInfo(size.bmWidth, -size.bmHeight);  // top row first
    ScreenDC screen;
    if (!screen) return false;
    if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(size.bmHeight), pixels, &info, DIB_RGB_COLORS) !=
        size.bmHeight)
        return false;
    // GetDIBits leaves the fourth byte to the platform.
    for (size_t i = 3; i < stride * static_cast<size_t>(size.bmHeight); i += 4) pixels[i] = 255;
    return true;
}

}  // namespace

bool CopyFramePixels(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, uint8_t* rows, size_t stride,
                     PixelForm form) {
    BITMAP size{};
    if (!bitmap || GetObjectW(bitmap, sizeof(size), &size) != sizeof(size) || size.bmWidth <= 0 ||
        size.bmHeight <= 0 || (hasAlpha && !IsAlphaBitmap(bitmap))) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // ReadWholeBitmap packs its rows without gaps, so it can write straight into `rows` only when
    // the sizes agree and the caller's stride has no padding; otherwise it goes through `scratch`.
    const bool direct = size.bmWidth == width && size.bmHeight == height && stride == rowBytes;
    std::vector<uint8_t> scratch;
    uint8_t* pixels = rows;
    if (!direct) {
        try {
            scratch.resize(static_cast<size_t>(size.bmWidth) * 4 * static_cast<size_t>(size.bmHeight));
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        pixels = scratch.data();
    }
    SetLastError(ERROR_SUCCESS);
    if (!ReadWholeBitmap(bitmap, hasAlpha, size, pixels)) {
        // Neither way of reading is sure to leave a last error when it fails, so a silent failure
        // is given a code here.
        SetLastError(GetLastError() == ERROR_SUCCESS ? ERROR_INVALID_DATA : GetLastError());
        return false;
    }
    if (!direct) {
        const int32_t shownWidth = std::min<int32_t>(width, size.bmWidth);
        const int32_t shownHeight = std::min<int32_t>(height, size.bmHeight);
        // Pixels the bitmap does not cover become transparent in a picture with alpha, opaque
        // black in any other.
        const uint8_t outsideAlpha = hasAlpha ? 0 : 255;
        // A bitmap larger than the frame is cropped at the right and bottom, a smaller one filled
        // out: 10 pixels in a frame 12 wide copy 40 bytes and fill 8.
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* target = rows + stride * static_cast<size_t>(y);
            size_t copied = 0;
            if (y < shownHeight) {
                copied = static_cast<size_t>(shownWidth) * 4;
                std::memcpy(target, scratch.data() + static_cast<size_t>(size.bmWidth) * 4 * static_cast<size_t>(y),
                            copied);
            }
            for (size_t x = copied; x < rowBytes; x += 4) {
                target[x] = target[x + 1] = target[x + 2] = 0;
                target[x + 3] = outsideAlpha;
            }
        }
    }
    // Without alpha every fourth byte is 255, where both forms are the same.
    if (hasAlpha && form == PixelForm::kStraight) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = rows + stride * static_cast<size_t>(y);
            StraightenPixels(row, row, static_cast<size_t>(width));
        }
    }
    return true;
}

uint8_t StraightChannel(uint8_t premultiplied, uint8_t alpha) {
    if (alpha == 0) return 0;
    // For 64 at alpha 128: (16320 + 64) x 131072 >> 24 = 128. The product needs 64 bits, since
    // small alphas have scales up to 2^24. A colour above its alpha, which premultiplied data
    // should not hold, exceeds 255 and is capped.
    const uint32_t value = (uint32_t{premultiplied} * 255 + alpha / 2) * uint64_t{kStraightScales[alpha]} >> 24;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// `from` and `to` may be the same row: each pixel's alpha is read before anything is written, and
// opaque pixels need no work then.
void StraightenPixels(const uint8_t* from, uint8_t* to, size_t count) {
    for (size_t i = 0; i < count * 4; i += 4) {
        const uint8_t alpha = from[i + 3];
        if (alpha == 255) {
            if (to != from) std::memcpy(to + i, from + i, 4);
            continue;
        }
        to[i] = StraightChannel(from[i], alpha);
        to[i + 1] = StraightChannel(from[i + 1], alpha);
        to[i + 2] = StraightChannel(from[i + 2], alpha);
        to[i + 3] = alpha;
    }
}

bool FrameRows::Open() {
    BITMAP size{};
    if (!bitmap_ || GetObjectW(bitmap_, sizeof(size), &size) != sizeof(size) || size.bmWidth <= 0 ||
        size.bmHeight <= 0 || (hasAlpha_ && !IsAlphaBitmap(bitmap_))) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // A bitmap of another size than the frame needs cropping or filling, so it is copied whole at
    // once and Row merely indexes the copy.
    whole_ = size.bmWidth != width_ || size.bmHeight != height_;
    if (!whole_ && hasAlpha_) {
        if (!AlphaBitmapRowsOf(bitmap_, section_)) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
    }
    // A width of 1000 gives bands of 32 rows; one above 32768 would give 0 and is raised to 1. The
    // division is reached only when the width equals the bitmap's, already found positive.
    bandRows_ = whole_ ? height_ : static_cast<int32_t>(std::clamp<size_t>(kBandPixels / static_cast<size_t>(width_), 1,
                                                                              static_cast<size_t>(height_)));
    // An alpha bitmap's row is straightened into one row of these.
    const size_t rows = !whole_ && hasAlpha_ ? 1 : static_cast<size_t>(bandRows_);
    rows_.reset(new (std::nothrow) uint8_t[rowBytes * rows]);
    if (!rows_) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (whole_)
        return CopyFramePixels(bitmap_, hasAlpha_, width_, height_, rows_.get(), rowBytes, PixelForm::kStraight);
    return true;
}

// The pointer is good until the next call, which may overwrite the buffer. In band mode rows must
// be asked for from the top down, since only the band following the current one is ever fetched;
// repeating a row inside the current band is fine.
const uint8_t* FrameRows::Row(int32_t y) {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    if (whole_) return rows_.get() + rowBytes * static_cast<size_t>(y);
    if (hasAlpha_) {
        const uint8_t* stored = section_.bottomRow + section_.stride * static_cast<size_t>(section_.height - 1 - y);
        StraightenPixels(stored, rows_.get(), static_cast<size_t>(width_));
        return rows_.get();
    }
    if (bandTop_ < 0 || y >= bandTop_ + bandRows_) {
        if (!FetchBand(bandTop_ < 0 ? 0 : bandTop_ + bandRows_)) return nullptr;
    }
    // The last band may be shorter, and rows lie bottom-up within each. With 70 rows in bands of
    // 32, the band at 64 holds 6: row 64 is at index 5, row 69 at index 0.
    const int32_t bandHeight = std::min(bandRows_, height_ - bandTop_);
    return rows_.get() + rowBytes * static_cast<size_t>(bandHeight - 1 - (y - bandTop_));
}

// Rows [top, top + band) through GetDIBits as a bottom-up DIB of the whole
// frame, of which they are scan lines height - top - band on.
bool FrameRows::FetchBand(int32_t top) {
    const int32_t rows = std::min(bandRows_, height_ - top);
    BITMAPINFO info = ThirtyTwoBitDibInfo(width_, height_);
    ScreenDC screen;
    SetLastError(ERROR_SUCCESS);
    if (!screen || GetDIBits(screen.get(), bitmap_, static_cast<UINT>(height_ - top - rows), static_cast<UINT>(rows),
                             rows_.get(), &info, DIB_RGB_COLORS) != rows) {
        SetLastError(GetLastError() == ERROR_SUCCESS ? ERROR_INVALID_DATA : GetLastError());
        return false;
    }
    // GetDIBits leaves the fourth byte to the platform.
    const size_t bytes = static_cast<size_t>(width_) * 4 * static_cast<size_t>(rows);
    for (size_t i = 3; i < bytes; i += 4) rows_[i] = 255;
    // Moved only once the band is complete, so asking again for a row whose fetch failed tries the
    // same band again.
    bandTop_ = top;
    return true;
}

}  // namespace zova
