#include "jpeg/jpeg_saver.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <span>

#include "ijl.h"
#include "jpeg/codec_session.h"
#include "jpeg/dib_rows.h"
#include "jpeg/failure_reasons.h"
#include "jpeg/memory_encoding.h"
#include "jpeg/pixel_converters.h"
#include "kernel/replacing_file.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kCodecPixelBytes = 3;
constexpr size_t kMaxJpegSide = 0xFFFF;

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

// The pixels of the bitmap encoded as a JPEG file in memory. The pixel
// buffers are gone when this returns: the file is written from the encoded
// bytes alone, which are far fewer.
EncodedJpeg EncodeBitmap(HBITMAP bitmap, int quality) {
    EncodedJpeg failed;
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) != sizeof(description) ||
        description.bmHeight <= 0) {
        failed.failure = ERROR_INVALID_HANDLE;
        return failed;
    }
    const UINT lines = static_cast<UINT>(description.bmHeight);

    HeaderWithMasks record{};
    record.header.biSize = sizeof(HeaderWithMasks);
    const ScreenDC screen;
    if (!screen) {
        failed.failure = ReasonGdiObjectRefused();
        return failed;
    }
    if (GetDIBits(screen.get(), bitmap, 0, lines, nullptr, AsBitmapInfo(record), DIB_RGB_COLORS) == 0) {
        failed.failure = ERROR_INVALID_HANDLE;
        return failed;
    }
    const WORD bitCount = record.header.biBitCount;
    if (!IsSavedDepth(bitCount)) {
        failed.failure = ERROR_NOT_SUPPORTED;
        return failed;
    }

    // The sizes come from the completed header; the buffer is what the fetch
    // writes for them (stride x rows), which biSizeImage may understate.
    const long long signedHeight = record.header.biHeight;
    const size_t height = static_cast<size_t>(std::llabs(signedHeight));
    const size_t width = record.header.biWidth > 0 ? static_cast<size_t>(record.header.biWidth) : 0;
    if (height != lines || width == 0) {
        failed.failure = ERROR_INVALID_HANDLE;
        return failed;
    }
    // A JPEG file counts its width and height in 16 bits.
    if (width > kMaxJpegSide || height > kMaxJpegSide) {
        failed.failure = ERROR_NOT_SUPPORTED;
        return failed;
    }
    const size_t fetchedBytes = PixelBufferBytes(width, bitCount / 8u, height);
    SavePixels pixels;
    if (fetchedBytes != 0) pixels.fetched.reset(new (std::nothrow) BYTE[fetchedBytes]);
    if (!pixels.fetched) {
        failed.failure = ERROR_NOT_ENOUGH_MEMORY;
        return failed;
    }
    // A partial fetch would leave rows undefined.
    if (GetDIBits(screen.get(), bitmap, 0, lines, pixels.fetched.get(), AsBitmapInfo(record), DIB_RGB_COLORS) !=
            static_cast<int>(lines) ||
        !MakeCodecRows(pixels, record, width, height, fetchedBytes)) {
        failed.failure = ERROR_NOT_ENOUGH_MEMORY;
        return failed;
    }

    CodecSession codec;
    if (!codec.ready()) {
        failed.failure = ERROR_NOT_ENOUGH_MEMORY;
        return failed;
    }
    JPEG_CORE_PROPERTIES& props = codec.props();
    props.DIBBytes = pixels.codecRows;
    props.DIBWidth = static_cast<int>(width);
    props.DIBHeight = -record.header.biHeight;  // fetched bottom row first: negative
    props.DIBPadBytes = static_cast<int>(RowPad(width, kCodecPixelBytes));
    props.DIBChannels = static_cast<int>(kCodecPixelBytes);
    props.DIBColor = IJL_BGR;
    props.JPGWidth = static_cast<DWORD>(width);
    props.JPGHeight = static_cast<DWORD>(height);
    props.JPGChannels = 3;
    props.JPGColor = IJL_YCBCR;
    props.JPGSubsampling = IJL_411;
    props.jquality = quality;
    return EncodeIntoMemory(props, FirstEncodingCapacity(PixelBufferBytes(width, kCodecPixelBytes, height)));
}

// Writes the bytes as the file `fileName`, whole or not at all; ERROR_SUCCESS
// or why not. The reason is read from each failed call before the temporary
// file's removal could touch the last error.
DWORD WriteWholeFile(LPCWSTR fileName, std::span<const BYTE> bytes) {
    ReplacingFile file;
    // Create gives no last error of its own for a name that ends in a folder
    // separator; without one the name is the bad argument.
    SetLastError(ERROR_SUCCESS);
    if (!file.Create(fileName)) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : ReasonFileFailed(error, FileStep::Open);
    }
    if (!file.Write(bytes.data(), bytes.size())) return ReasonFileFailed(GetLastError(), FileStep::Write);
    if (!file.Commit()) return ReasonFileFailed(GetLastError(), FileStep::Replace);
    return ERROR_SUCCESS;
}

DWORD SaveOrReason(HBITMAP bitmap, LPCWSTR fileName, int quality) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    const EncodedJpeg encoded = EncodeBitmap(bitmap, quality);
    if (encoded.failure != ERROR_SUCCESS) return encoded.failure;
    return WriteWholeFile(fileName, encoded.span());
}

}  // namespace

bool SaveJpegFile(HBITMAP bitmap, LPCWSTR fileName, int quality) {
    // Every guard of the save is gone by now: nothing after this changes the
    // last error.
    const DWORD failure = SaveOrReason(bitmap, fileName, quality);
    if (failure == ERROR_SUCCESS) return true;
    SetLastError(failure);
    return false;
}

}  // namespace zova
