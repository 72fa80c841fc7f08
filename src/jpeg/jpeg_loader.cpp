#include "jpeg/jpeg_loader.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "ijl.h"
#include "jpeg/codec_file_names.h"
#include "jpeg/codec_session.h"
#include "jpeg/dib_rows.h"
#include "registry/picture_table.h"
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

// A top-down 24-bit description of the decoded rows.
BITMAPINFO DescribeRows(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// True when the platform can make a screen-compatible bitmap of this size.
// A header of a few bytes may declare a picture no bitmap can hold; asking
// first costs one bitmap made and deleted, and spares decoding gigabytes of
// rows that could never be shown.
bool ScreenBitmapPossible(LONG width, LONG height) {
    const ScreenDC screen;
    if (!screen) return false;
    const BitmapObject probe(CreateCompatibleBitmap(screen.get(), width, height));
    return static_cast<bool>(probe);
}

// Where the codec reads the file: by its narrow name, or its bytes in memory.
struct JpegSource {
    const char* narrowName;
    std::span<const uint8_t> bytes;
};

// Decodes the file into a screen-compatible bitmap; null when the file cannot
// be opened, is not a JPEG, does not decode whole, or declares a size no
// bitmap can have.
HBITMAP DecodeToBitmap(const JpegSource& source) {
    CodecSession codec;
    if (!codec.ready()) return nullptr;
    JPEG_CORE_PROPERTIES& props = codec.props();
    const bool fromBuffer = source.narrowName == nullptr;
    if (fromBuffer) {
        props.JPGBytes = source.bytes.data();
        props.JPGSizeBytes = static_cast<DWORD>(source.bytes.size());
    } else {
        props.JPGFile = source.narrowName;
    }
    if (ijlRead(&props, fromBuffer ? IJL_JBUFF_READPARAMS : IJL_JFILE_READPARAMS) != IJL_OK) return nullptr;
    ChooseColourSettings(props);

    // JPEG sizes are at most 65535, so both fit a LONG; a buffer larger than
    // a bitmap can hold is refused before anything is taken.
    const size_t bufferBytes = PixelBufferBytes(props.JPGWidth, kBytesPerPixel, props.JPGHeight);
    if (bufferBytes == 0 || bufferBytes > kMaxDecodedPixelBytes || props.JPGWidth > 0xFFFF ||
        props.JPGHeight > 0xFFFF)
        return nullptr;
    const LONG width = static_cast<LONG>(props.JPGWidth);
    const LONG height = static_cast<LONG>(props.JPGHeight);
    if (!ScreenBitmapPossible(width, height)) return nullptr;
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[bufferBytes]);
    if (!pixels) return nullptr;

    props.DIBChannels = static_cast<int>(kBytesPerPixel);
    props.DIBWidth = width;
    props.DIBHeight = height;  // positive: the codec writes the top row first
    props.DIBPadBytes = static_cast<int>(RowPad(props.JPGWidth, kBytesPerPixel));
    props.DIBBytes = pixels.get();
    // A failed read leaves rows unwritten: no bitmap is made of them.
    if (ijlRead(&props, fromBuffer ? IJL_JBUFF_READWHOLEIMAGE : IJL_JFILE_READWHOLEIMAGE) != IJL_OK) return nullptr;

    const BITMAPINFO info = DescribeRows(width, height);
    const ScreenDC screen;
    if (!screen) return nullptr;
    return CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, pixels.get(), &info, DIB_RGB_COLORS);
}

}  // namespace

HZOVA LoadJpegFile(LPCWSTR path) {
    char narrowName[kLoadNameBytes];
    if (!NarrowNameForLoad(path, narrowName)) return 0;
    HBITMAP bitmap = DecodeToBitmap(JpegSource{narrowName, {}});
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, path);
}

HZOVA LoadJpegBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return 0;
    HBITMAP bitmap = DecodeToBitmap(JpegSource{nullptr, bytes});
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, nullptr);
}

}  // namespace zova
