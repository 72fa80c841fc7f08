// Writing a device bitmap as a BMP file of its own depth, or a picture's
// alpha bitmap as a BMP file with its alpha.
#pragma once

#include "zova.h"

namespace zova {

// How the file describes its pixels.
enum class BmpLayout {
    // A 52-byte information header holding the bit-field masks (zero unless
    // the platform reports BI_BITFIELDS), then a palette bitmap's colour table.
    kMasksInHeader,
    // The 40-byte BITMAPINFOHEADER every reader knows: BI_RGB at 24 and 32
    // bits, BI_BITFIELDS with the three masks after the header at 16 bits,
    // a colour table at 1, 4 and 8 bits.
    kPlainInfoHeader,
};

// What the bitmap's pixels hold besides colour.
enum class BitmapAlpha {
    kNone,
    // An alpha bitmap (picture/alpha_bitmap.h): premultiplied colour and
    // alpha, written as the 124-byte-header file bmp/alpha_bmp_file.h lays
    // out, whatever the layout asked for.
    kPremultiplied,
};

// Writes `bitmap` (selected nowhere) to `fileName`, replacing an existing
// file. Returns 1 when the whole file was written; 0 when the platform cannot
// describe the bitmap, the name is null, pixel memory is lacking, or the file
// cannot be created or written, and then no file is left behind and the
// thread's last error says why (picture/failure_code.h): ERROR_INVALID_HANDLE
// for a bitmap the platform does not know, ERROR_INVALID_PARAMETER for a null
// name, ERROR_NOT_SUPPORTED for a bitmap of a depth or layout a BMP file does
// not take (with BitmapAlpha::kPremultiplied, one that is not an alpha
// bitmap), ERROR_NOT_ENOUGH_MEMORY, and for the file itself
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (a read-only target among them)
// or ERROR_DISK_FULL.
int WriteBitmapFile(HBITMAP bitmap, LPCWSTR fileName, BmpLayout layout = BmpLayout::kMasksInHeader,
                    BitmapAlpha alpha = BitmapAlpha::kNone);

}  // namespace zova
