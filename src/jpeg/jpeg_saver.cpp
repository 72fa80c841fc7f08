#include "jpeg/jpeg_saver.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <span>

#include "ijl.h"
#include "ijl_row_source.h"
#include "jpeg/codec_session.h"
#include "jpeg/dib_rows.h"
#include "jpeg/failure_reasons.h"
#include "jpeg/memory_encoding.h"
#include "jpeg/pixel_converters.h"
#include "picture/whole_file_write.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kCodecPixelBytes = 3;
// 32-bit rows go to the codec as they are fetched, the fourth byte skipped.
constexpr size_t kCodecWidePixelBytes = 4;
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

// The bitmap's rows fetched a band at a time, as the codec asks for them,
// and made rows it reads (24-bit rows, or 32-bit rows as fetched): the save
// never holds more than one band of pixels (kIjlSourceBandRows rows), in
// buffers it keeps from band to band.
// The bands are fetched bottom row first, as the whole picture was: scan
// line n is then the bitmap's row n from the bottom on every GDI (top-down
// requests number their scan lines differently on Windows).
class BandFetcher final : public IjlRowSource {
public:
    BandFetcher(HDC screen, HBITMAP bitmap, const HeaderWithMasks& format, size_t width, size_t height)
        : screen_(screen), bitmap_(bitmap), format_(format), width_(width), height_(height) {
        format_.header.biHeight = static_cast<LONG>(height);
    }

    // The bytes of each pixel the codec is handed: 32-bit rows as fetched,
    // the others as 24-bit rows.
    size_t codecPixelBytes() const {
        return format_.header.biBitCount == 32 ? kCodecWidePixelBytes : kCodecPixelBytes;
    }

    // False when memory for a band is lacking.
    bool Prepare() {
        const WORD bitCount = format_.header.biBitCount;
        fetchedStride_ = PixelBufferBytes(width_, bitCount / 8u, 1);
        codecStride_ = PixelBufferBytes(width_, codecPixelBytes(), 1);
        if (fetchedStride_ == 0 || codecStride_ == 0) return false;
        fetched_.reset(new (std::nothrow) BYTE[fetchedStride_ * kIjlSourceBandRows]);
        if (bitCount == 16) widened_.reset(new (std::nothrow) BYTE[codecStride_ * kIjlSourceBandRows]);
        return fetched_ && (bitCount != 16 || widened_);
    }

    const BYTE* Rows(unsigned first, unsigned count, ptrdiff_t& step) noexcept override {
        if (count == 0 || count > kIjlSourceBandRows || first + count > height_) return nullptr;
        // The fetch writes the masks it used back into the record: a copy each time.
        HeaderWithMasks record = format_;
        // Picture rows first .. first + count - 1 are these scan lines from the bottom.
        const UINT bottomLine = static_cast<UINT>(height_ - first - count);
        // A partial fetch would leave rows undefined.
        if (GetDIBits(screen_, bitmap_, bottomLine, count, fetched_.get(), AsBitmapInfo(record), DIB_RGB_COLORS) !=
            static_cast<int>(count))
            return nullptr;
        const size_t fetchedBytes = fetchedStride_ * count;
        // The band's top row is its last in memory.
        step = -static_cast<ptrdiff_t>(codecStride_);
        const size_t topRow = codecStride_ * (count - 1);
        // The fetch keeps the depth it was asked for: 24 and 32 bits go as they came.
        if (record.header.biBitCount != format_.header.biBitCount) return nullptr;
        switch (record.header.biBitCount) {
        case 24:
        case 32: return fetched_.get() + topRow;
        default: {
            // Without bit fields, 16-bit pixels are 5-5-5 whatever the mask slots hold.
            const ColourMasks masks = record.header.biCompression == BI_BITFIELDS
                                          ? ColourMasks{record.redMask, record.greenMask, record.blueMask}
                                          : kMasks555;
            Convert16To24(std::span<const BYTE>(fetched_.get(), fetchedBytes),
                          std::span<BYTE>(widened_.get(), codecStride_ * count), width_, RowPad(width_, 2),
                          RowPad(width_, kCodecPixelBytes), masks);
            return widened_.get() + topRow;
        }
        }
    }

private:
    HDC screen_;
    HBITMAP bitmap_;
    HeaderWithMasks format_;
    size_t width_;
    size_t height_;
    size_t fetchedStride_ = 0;
    size_t codecStride_ = 0;
    std::unique_ptr<BYTE[]> fetched_;
    std::unique_ptr<BYTE[]> widened_;
};

// The pixels of the bitmap encoded as a JPEG file in memory, fetched a band
// at a time: the file is written from the encoded bytes alone, which are far
// fewer than the pixels.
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

    // The sizes come from the completed header.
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
    BandFetcher bands(screen.get(), bitmap, record, width, height);
    CodecSession codec;
    if (!bands.Prepare() || !codec.ready()) {
        failed.failure = ERROR_NOT_ENOUGH_MEMORY;
        return failed;
    }
    JPEG_CORE_PROPERTIES& props = codec.props();
    props.DIBWidth = static_cast<int>(width);
    props.DIBHeight = static_cast<int>(height);
    props.DIBChannels = static_cast<int>(bands.codecPixelBytes());
    props.DIBColor = IJL_BGR;
    props.JPGWidth = static_cast<DWORD>(width);
    props.JPGHeight = static_cast<DWORD>(height);
    props.JPGChannels = 3;
    props.JPGColor = IJL_YCBCR;
    props.JPGSubsampling = IJL_411;
    props.jquality = quality;
    return EncodeIntoMemory(props, FirstEncodingCapacity(PixelBufferBytes(width, kCodecPixelBytes, height)), &bands);
}

DWORD SaveOrReason(HBITMAP bitmap, LPCWSTR fileName, int quality) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    const EncodedJpeg encoded = EncodeBitmap(bitmap, quality);
    if (encoded.failure != ERROR_SUCCESS) return encoded.failure;
    return WriteWholeFile(fileName, {encoded.span()});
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
