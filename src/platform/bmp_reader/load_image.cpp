// LoadImageW and LoadBitmapW for bitmaps: from BMP files and from the
// bitmap resources programs register.
//
// A file or resource decodes to 24-bit pixels and becomes a bitmap
// compatible with the screen (a monochrome one for a 1-bit picture whose
// colour table is black, then white), or a 24-bit DIB section with
// LR_CREATEDIBSECTION. A width or height other than 0 stretches the bitmap
// to that size (0 keeps the picture's own). Flags other than
// LR_LOADFROMFILE and LR_CREATEDIBSECTION are accepted and have no effect.
#include <vector>

#include "bmp_reader/bitmap_resources.h"
#include "bmp_reader/bmp_decoder.h"
#include "bmp_reader/image_bitmap.h"
#include "kernel/read_file_bytes.h"
#include "zova_bitmap_bytes.h"
#include "zova_gdi_guards.h"

namespace zova::platform {
namespace {

// Named limit, BitmapFileBytes: bitmap files larger than this are not read:
// no picture within the pixel limits needs more, even uncompressed at 32 bits.
constexpr size_t kMaxBitmapFileBytes = size_t{1} << 30;

// The bytes of a bitmap file, wherever they came from; `undecodable` is the
// last error for bytes that hold no bitmap this reader takes.
bool DecodeFileBytes(std::span<const uint8_t> bytes, DecodedImage& image, DWORD undecodable) {
    if (!DecodeBmpFile(bytes, image)) {
        SetLastError(undecodable);
        return false;
    }
    return true;
}

// The last errors of Windows' own loader: the file's faults as CreateFileW
// names them (no such file, no such folder, a folder, no right to read),
// ERROR_FILE_INVALID for a file of no bytes, which it cannot map, and for a
// file in which it finds no bitmap the ERROR_SUCCESS its mapping of the file
// left: it names no reason of its own.
bool DecodeFromFile(LPCWSTR path, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, kMaxBitmapFileBytes, bytes)) return false;
    if (bytes.empty()) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return DecodeFileBytes(bytes, image, ERROR_SUCCESS);
}

// A name the module does not have, as FindResource says it.
bool DecodeFromResource(HINSTANCE instance, LPCWSTR name, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!FindBitmapResource(instance, name, bytes)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    if (!DecodePackedDib(bytes, image)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// A bitmap the raster layer cannot make leaves the reason its creation set
// (the GDI quota, memory).
HBITMAP MakeBitmap(const DecodedImage& image, int width, int height, BitmapKind kind) {
    BitmapObject bitmap(CreateBitmapFromImage(image, kind));
    if (!bitmap) return nullptr;
    const int targetWidth = width != 0 ? width : image.width;
    const int targetHeight = height != 0 ? height : image.height;
    if (targetWidth == image.width && targetHeight == image.height) return bitmap.release();
    HBITMAP scaled = CreateScaledBitmap(bitmap.get(), targetWidth, targetHeight, kind);
    const DWORD error = GetLastError();
    bitmap.reset();
    SetLastError(error);
    return scaled;
}

// The bitmap a load makes of a decoded picture, by the load's flags.
HANDLE MakeLoadedBitmap(const DecodedImage& image, int width, int height, UINT flags) {
    BitmapKind kind = image.blackAndWhite ? BitmapKind::Monochrome : BitmapKind::Device;
    if ((flags & LR_CREATEDIBSECTION) != 0) kind = BitmapKind::DibSection;
    return MakeBitmap(image, width, height, kind);
}

HANDLE LoadBitmapImage(HINSTANCE instance, LPCWSTR name, int width, int height, UINT flags) {
    const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    // A file is named by a string; an integer identifier names no file.
    if (name == nullptr || width < 0 || height < 0 || (fromFile && IS_INTRESOURCE(name))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DecodedImage image;
    const bool decoded = fromFile ? DecodeFromFile(name, image)
                                                        : DecodeFromResource(instance, name, image);
    if (!decoded) return nullptr;
    return MakeLoadedBitmap(image, width, height, flags);
}

}  // namespace
}  // namespace zova::platform

using namespace zova::platform;

extern "C" {

ZOVA_PLATFORM_API HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                           UINT flags) {
    // Icons and cursors are not pictures this layer holds.
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        return LoadBitmapImage(instance, name, width, height, flags);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// A null instance asks for the system's predefined bitmaps, which this layer
// does not have.
ZOVA_PLATFORM_API HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    if (instance == nullptr || name == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    try {
        return static_cast<HBITMAP>(LoadBitmapImage(instance, name, 0, 0, 0));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// A bitmap file's bytes in memory, made exactly as LoadImageW makes the file.
ZOVA_PLATFORM_API HBITMAP WINAPI ZovaLoadBitmapFileBytes(const void* bytes, DWORD size) {
    if (bytes == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        DecodedImage image;
        // Unlike the file loader, this one says what it found: no bitmap.
        if (!DecodeFileBytes(std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size), image,
                             ERROR_INVALID_DATA))
            return nullptr;
        return static_cast<HBITMAP>(MakeLoadedBitmap(image, 0, 0, LR_LOADFROMFILE));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

}  // extern "C"
