#include "bmp/alpha_bmp_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "bmp/little_endian_writer.h"
#include "picture/whole_file_write.h"
#include "picture/alpha_bitmap.h"
#include "picture/failure_code.h"
#include "picture/frame_pixels.h"
#include "zova_dib_geometry.h"

namespace zova {
namespace {

// The file as written, integers little-endian:
//
//   offset  size  field
//   0       2     bfType "BM"
//   2       4     bfSize: whole file
//   6       4     two reserved words, 0
//   10      4     bfOffBits: 138
//   14      4     bV5Size: 124
//   18      4     bV5Width
//   22      4     bV5Height, positive: the bottom row first
//   26      2     bV5Planes: 1
//   28      2     bV5BitCount: 32
//   30      4     bV5Compression: BI_BITFIELDS
//   34      4     bV5SizeImage: width x height x 4
//   38      8     pixels per metre across and down: 0, not known
//   46      8     colours used and important: 0
//   54      16    red, green, blue and alpha masks
//   70      4     bV5CSType: LCS_sRGB
//   74      48    end points and gamma: 0, not used with LCS_sRGB
//   122     4     bV5Intent: LCS_GM_IMAGES
//   126     12    profile offset and size, reserved: 0
//   138     ...   pixel rows: blue, green, red, alpha bytes, straight colour
//
// Rows of 32-bit pixels need no padding. A bottom-up file is the form every
// reader takes (Wine's loader shows top-down files black). The colours are
// straight because that is what the format's alpha means to its readers:
// none of them takes a BMP file's colours as premultiplied.
constexpr WORD kBitmapSignature = 0x4D42;
constexpr size_t kFileHeaderSize = 14;
constexpr DWORD kV5HeaderSize = 124;
constexpr size_t kHeadersSize = kFileHeaderSize + kV5HeaderSize;
constexpr WORD kBitsPerPixel = 32;
constexpr DWORD kRedMask = 0x00FF0000u;
constexpr DWORD kGreenMask = 0x0000FF00u;
constexpr DWORD kBlueMask = 0x000000FFu;
constexpr DWORD kAlphaMask = 0xFF000000u;
// LCS_sRGB ('sRGB') and LCS_GM_IMAGES, by value: the system headers of
// some platforms have no colour-space names.
constexpr DWORD kSrgbColourSpace = 0x73524742u;
constexpr DWORD kPerceptualIntent = 4;
constexpr size_t kEndPointAndGammaBytes = 36 + 12;
constexpr size_t kProfileAndReservedBytes = 12;

std::array<BYTE, kHeadersSize> BuildHeaders(int32_t width, int32_t height, DWORD pixelBytes) {
    std::array<BYTE, kHeadersSize> bytes{};
    LittleEndianWriter out(bytes);
    out.Put16(kBitmapSignature);
    out.Put32(static_cast<DWORD>(kHeadersSize) + pixelBytes);
    out.Put32(0);
    out.Put32(static_cast<DWORD>(kHeadersSize));
    out.Put32(kV5HeaderSize);
    out.Put32(static_cast<uint32_t>(width));
    out.Put32(static_cast<uint32_t>(height));
    out.Put16(1);
    out.Put16(kBitsPerPixel);
    out.Put32(BI_BITFIELDS);
    out.Put32(pixelBytes);
    out.PutZeros(16);
    out.Put32(kRedMask);
    out.Put32(kGreenMask);
    out.Put32(kBlueMask);
    out.Put32(kAlphaMask);
    out.Put32(kSrgbColourSpace);
    out.PutZeros(kEndPointAndGammaBytes);
    out.Put32(kPerceptualIntent);
    out.PutZeros(kProfileAndReservedBytes);
    return bytes;
}

// Rows given top first, put bottom first in place.
void TurnRowsOver(BYTE* pixels, size_t rowBytes, size_t rows) {
    for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
}

}  // namespace

DWORD WriteAlphaFileOrSayWhy(HBITMAP bitmap, LPCWSTR fileName) {
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) != sizeof(description))
        return ERROR_INVALID_HANDLE;
    if (!fileName) return ERROR_INVALID_PARAMETER;
    if (description.bmWidth <= 0 || description.bmHeight <= 0 || !IsAlphaBitmap(bitmap)) return ERROR_NOT_SUPPORTED;

    const uint64_t imageBytes = DibImageBytes(description.bmWidth, description.bmHeight, kBitsPerPixel);
    // Rows no bitmap function could describe in one block: over the budget.
    if (imageBytes == 0) return ERROR_NOT_ENOUGH_MEMORY;
    // A BMP file counts its size in 32 bits.
    if (imageBytes > std::numeric_limits<DWORD>::max() - kHeadersSize) return ERROR_NOT_SUPPORTED;
    const size_t pixelBytes = static_cast<size_t>(imageBytes);
    const size_t rowBytes = static_cast<size_t>(description.bmWidth) * 4;
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[pixelBytes]);
    if (!pixels) return ERROR_NOT_ENOUGH_MEMORY;
    SetLastError(ERROR_SUCCESS);
    if (!CopyFramePixels(bitmap, true, description.bmWidth, description.bmHeight, pixels.get(), rowBytes,
                         PixelForm::kStraight))
        return LastFailureCode(ERROR_INVALID_DATA);
    TurnRowsOver(pixels.get(), rowBytes, static_cast<size_t>(description.bmHeight));

    const auto headers = BuildHeaders(description.bmWidth, description.bmHeight, static_cast<DWORD>(pixelBytes));
    return WriteWholeFile(fileName, {FilePart(headers), FilePart(pixels.get(), pixelBytes)});
}

}  // namespace zova
