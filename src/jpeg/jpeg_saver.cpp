#include "jpeg/jpeg_saver.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "ijl.h"
#include "jpeg/codec_file_names.h"
#include "jpeg/codec_session.h"
#include "jpeg/dib_rows.h"
#include "jpeg/pixel_converters.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kCodecPixelBytes = 3;

// A BITMAPINFOHEADER with room for the three colour masks that follow it for
// bit-field pixels: 52 bytes, no colour table. Never handed to a fetch of a
// depth that returns a palette.
struct HeaderWithMasks {
    BITMAPINFOHEADER header;
    DWORD redMask;
    DWORD greenMask;
    DWORD blueMask;
};
static_assert(sizeof(HeaderWithMasks) == 52);

BITMAPINFO* AsBitmapInfo(HeaderWithMasks& record) { return reinterpret_cast<BITMAPINFO*>(&record); }

bool IsSavedDepth(WORD bitCount) { return bitCount == 16 || bitCount == 24 || bitCount == 32; }

// The fetched pixels, and the 24-bit rows the codec reads (the same buffer for
// 24 and 32 bits, a second one for 16).
struct SavePixels {
    std::unique_ptr<BYTE[]> fetched;
    std::unique_ptr<BYTE[]> widened;
    BYTE* codecRows = nullptr;
};

// Turns the fetched rows into 24-bit rows; false when memory is lacking.
bool MakeCodecRows(SavePixels& pixels, const HeaderWithMasks& record, size_t width, size_t height,
                   size_t fetchedBytes) {
    const WORD bitCount = record.header.biBitCount;
    const size_t codecPad = RowPad(width, kCodecPixelBytes);
    if (bitCount == 24) {
        pixels.codecRows = pixels.fetched.get();
        return true;
    }
    if (bitCount == 32) {
        // 32-bit rows have no pad; the 24-bit rows fit within them.
        Convert32To24(std::span<BYTE>(pixels.fetched.get(), fetchedBytes), width, 0, codecPad);
        pixels.codecRows = pixels.fetched.get();
        return true;
    }
    const size_t codecBytes = PixelBufferBytes(width, kCodecPixelBytes, height);
    if (codecBytes == 0) return false;
    pixels.widened.reset(new (std::nothrow) BYTE[codecBytes]);
    if (!pixels.widened) return false;
    // Without bit fields, 16-bit pixels are 5-5-5 whatever the mask slots hold.
    const ColourMasks masks = record.header.biCompression == BI_BITFIELDS
                                  ? ColourMasks{record.redMask, record.greenMask, record.blueMask}
                                  : kMasks555;
    Convert16To24(std::span<const BYTE>(pixels.fetched.get(), fetchedBytes),
                  std::span<BYTE>(pixels.widened.get(), codecBytes), width, RowPad(width, 2), codecPad, masks);
    pixels.codecRows = pixels.widened.get();
    return true;
}

}  // namespace

bool SaveJpegFile(HBITMAP bitmap, LPCWSTR fileName, int quality) {
    if (!fileName) return false;
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) return false;
    if (description.bmHeight <= 0) return false;
    const UINT lines = static_cast<UINT>(description.bmHeight);

    HeaderWithMasks record{};
    record.header.biSize = sizeof(HeaderWithMasks);
    const ScreenDC screen;
    if (!screen) return false;
    if (GetDIBits(screen.get(), bitmap, 0, lines, nullptr, AsBitmapInfo(record), DIB_RGB_COLORS) == 0) return false;
    const WORD bitCount = record.header.biBitCount;
    if (!IsSavedDepth(bitCount)) return false;

    // The sizes come from the completed header; the buffer is what the fetch
    // writes for them (stride x rows), which biSizeImage may understate.
    const long long signedHeight = record.header.biHeight;
    const size_t height = static_cast<size_t>(std::llabs(signedHeight));
    const size_t width = record.header.biWidth > 0 ? static_cast<size_t>(record.header.biWidth) : 0;
    if (height != lines) return false;
    const size_t fetchedBytes = PixelBufferBytes(width, bitCount / 8u, height);
    if (fetchedBytes == 0 || width > 0xFFFF || height > 0xFFFF) return false;
    SavePixels pixels;
    pixels.fetched.reset(new (std::nothrow) BYTE[fetchedBytes]);
    if (!pixels.fetched) return false;
    if (GetDIBits(screen.get(), bitmap, 0, lines, pixels.fetched.get(), AsBitmapInfo(record), DIB_RGB_COLORS) !=
        static_cast<int>(lines))
        return false;  // a partial fetch would leave rows undefined

    CodecSession codec;
    if (!codec.ready()) return false;
    const std::unique_ptr<char[]> narrowName = NarrowNameForSave(fileName);
    if (!narrowName) return false;
    if (!MakeCodecRows(pixels, record, width, height, fetchedBytes)) return false;

    JPEG_CORE_PROPERTIES& props = codec.props();
    props.DIBBytes = pixels.codecRows;
    props.DIBWidth = static_cast<int>(width);
    props.DIBHeight = -record.header.biHeight;  // fetched bottom row first: negative
    props.DIBPadBytes = static_cast<int>(RowPad(width, kCodecPixelBytes));
    props.DIBChannels = static_cast<int>(kCodecPixelBytes);
    props.DIBColor = IJL_BGR;
    props.JPGFile = narrowName.get();
    props.JPGWidth = static_cast<DWORD>(width);
    props.JPGHeight = static_cast<DWORD>(height);
    props.JPGChannels = 3;
    props.JPGColor = IJL_YCBCR;
    props.JPGSubsampling = IJL_411;
    props.jquality = quality;
    return ijlWrite(&props, IJL_JFILE_WRITEWHOLEIMAGE) == IJL_OK;
}

}  // namespace zova
