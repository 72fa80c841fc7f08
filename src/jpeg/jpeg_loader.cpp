#include "jpeg/jpeg_loader.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "ijl.h"
#include "jpeg/codec_session.h"
#include "jpeg/dib_rows.h"
#include "jpeg/failure_reasons.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kBytesPerPixel = 3;

// The largest pixel buffer a load takes: 24-bit rows of more than INT32_MAX
// bytes never become a bitmap on Windows, and the portable raster layer holds
// less still, so a header asking for more is refused before anything is read.
constexpr size_t kMaxDecodedPixelBytes = INT32_MAX;

// The channel settings for the whole-image read. Files of one and three
// channels keep the DIB colour ijlInit gave (blue, green, red); any other count
// (four: CMYK or YCCK) is read as "other" on both sides, which the codec still
// delivers as blue, green, red.
void ChooseColourSettings(JPEG_CORE_PROPERTIES& props) {
    switch (props.JPGChannels) {
    case 1: props.JPGColor = IJL_G; break;
    case 3: props.JPGColor = IJL_YCBCR; break;
    default:
        props.JPGColor = IJL_OTHER;
        props.DIBColor = IJL_OTHER;
        break;
    }
}

// A top-down description of rows of blue, green, red pixels (and an unused
// fourth byte at 32 bits).
BITMAPINFO DescribeRows(LONG width, LONG height, WORD bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The screen's bits per pixel, 0 when it cannot be asked.
int ScreenBitsPerPixel() {
    const ScreenDC screen;
    if (!screen) return 0;
    return GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
}

// Pictures of fewer pixels are not probed for before a DIB section is made
// for them: the section, made before any row is decoded, answers the same
// question with the same failure, and the probe's bitmap, made and deleted,
// costs a small picture's load several per cent of its time. Larger ones are
// probed, as a system may hold a section of a size for which it makes no
// device bitmap, and their decoding is long.
constexpr size_t kUnprobedPixels = size_t{1} << 22;

// ERROR_SUCCESS when the platform can make a screen-compatible bitmap of this
// size, else why not. A header of a few bytes may declare a picture no bitmap
// can hold; asking first costs one bitmap made and deleted, and spares
// decoding gigabytes of rows that could never be shown.
DWORD ScreenBitmapPossible(LONG width, LONG height) {
    const ScreenDC screen;
    if (!screen) return ReasonGdiObjectRefused();
    const BitmapObject probe(CreateCompatibleBitmap(screen.get(), width, height));
    return probe ? ERROR_SUCCESS : ReasonGdiObjectRefused();
}

// The decoded rows in a heap buffer, turned into a screen bitmap by
// CreateDIBitmap: the way for screens whose pixels are not blue, green, red.
DecodedPicture DecodeThroughBuffer(JPEG_CORE_PROPERTIES& props, LONG width, LONG height, size_t bufferBytes) {
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[bufferBytes]);
    if (!pixels) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    props.DIBBytes = pixels.get();
    // A failed read leaves rows unwritten: no bitmap is made of them.
    const IJLERR read = ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE);
    if (read != IJL_OK) return FailedPicture(ReasonDecodeFailed(read));
    const BITMAPINFO info = DescribeRows(width, height, 24);
    BitmapObject bitmap;
    {
        const ScreenDC screen;
        if (screen)
            bitmap.reset(CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, pixels.get(), &info, DIB_RGB_COLORS));
    }
    if (!bitmap) return FailedPicture(ReasonGdiObjectRefused());
    return StillPicture(std::move(bitmap));
}

// The decoded rows in a DIB section of the screen's depth (24 or 32 bits,
// blue, green, red), which CopyImage then makes the screen bitmap. The codec
// writes the section's own rows: at 32 bits as four-byte pixels, the fourth
// byte 0. A copy of a section without LR_CREATEDIBSECTION is a device bitmap,
// and LR_COPYDELETEORG lets the system hand the section's pixels to it rather
// than copy them, so the picture takes one block of its size, not a buffer
// and a bitmap.
DecodedPicture DecodeThroughSection(JPEG_CORE_PROPERTIES& props, LONG width, LONG height, WORD bitCount) {
    const BITMAPINFO info = DescribeRows(width, height, bitCount);
    void* bits = nullptr;
    BitmapObject section;
    {
        const ScreenDC screen;
        if (screen) section.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    }
    if (!section || !bits) return FailedPicture(ReasonGdiObjectRefused());
    const size_t bytesPerPixel = bitCount / 8u;
    props.DIBChannels = static_cast<int>(bytesPerPixel);
    props.DIBPadBytes = static_cast<int>(RowPad(static_cast<size_t>(width), bytesPerPixel));
    props.DIBBytes = static_cast<BYTE*>(bits);
    const IJLERR read = ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE);
    if (read != IJL_OK) return FailedPicture(ReasonDecodeFailed(read));
    BitmapObject bitmap(static_cast<HBITMAP>(CopyImage(section.get(), IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG)));
    if (!bitmap) return FailedPicture(ReasonGdiObjectRefused());
    // The section is gone once the copy is made; without a copy it is still ours.
    section.release();
    return StillPicture(std::move(bitmap));
}

}  // namespace

// The codec reads the bytes in place: its reads from memory only read, though
// the record's field, as the codec publishes it, is not const.
DecodedPicture LoadJpeg(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return FailedPicture(ERROR_INVALID_DATA);
    if (bytes.size() > UINT32_MAX) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    CodecSession codec;
    if (!codec.ready()) return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    JPEG_CORE_PROPERTIES& props = codec.props();
    props.JPGBytes = const_cast<BYTE*>(bytes.data());
    props.JPGSizeBytes = static_cast<DWORD>(bytes.size());
    const IJLERR header = ijlRead(&props, IJL_JBUFF_READPARAMS);
    if (header != IJL_OK) return FailedPicture(ReasonDecodeFailed(header));
    ChooseColourSettings(props);

    // JPEG sizes are at most 65535, so both fit a LONG; a buffer larger than
    // a bitmap can hold is refused before anything is taken.
    const size_t bufferBytes = PixelBufferBytes(props.JPGWidth, kBytesPerPixel, props.JPGHeight);
    if (props.JPGWidth == 0 || props.JPGHeight == 0) return FailedPicture(ERROR_INVALID_DATA);
    if (bufferBytes == 0 || bufferBytes > kMaxDecodedPixelBytes || props.JPGWidth > 0xFFFF ||
        props.JPGHeight > 0xFFFF)
        return FailedPicture(ERROR_NOT_ENOUGH_MEMORY);
    const LONG width = static_cast<LONG>(props.JPGWidth);
    const LONG height = static_cast<LONG>(props.JPGHeight);
    props.DIBChannels = static_cast<int>(kBytesPerPixel);
    props.DIBWidth = width;
    props.DIBHeight = height;  // positive: the codec writes the top row first
    props.DIBPadBytes = static_cast<int>(RowPad(props.JPGWidth, kBytesPerPixel));
    const int screenBits = ScreenBitsPerPixel();
    const bool throughSection = screenBits == 24 || screenBits == 32;
    if (!throughSection || static_cast<size_t>(width) * static_cast<size_t>(height) >= kUnprobedPixels) {
        const DWORD possible = ScreenBitmapPossible(width, height);
        if (possible != ERROR_SUCCESS) return FailedPicture(possible);
    }
    if (throughSection) return DecodeThroughSection(props, width, height, static_cast<WORD>(screenBits));
    return DecodeThroughBuffer(props, width, height, bufferBytes);
}

}  // namespace zova
