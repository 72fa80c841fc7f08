/*
 * Validates the fixed 13 bytes at the start of a GIF, bounds its screen, and records where the
 * colour table and the blocks lie; the table stays a view into the caller's bytes, which must
 * outlive the head.
 */
#include "gif/animated/gif_head.h"

#include "gif/first_image/gif_size_limits.h"
#include "zova_byte_cursor.h"

namespace zova::gif {
namespace {

// Reads six bytes unchecked, so the caller tests the size first.
bool IsGifSignature(std::span<const uint8_t> header) {
    return header[0] == 'G' && header[1] == 'I' && header[2] == 'F' && header[3] == '8' &&
           (header[4] == '7' || header[4] == '9') && header[5] == 'a';
}

}  // namespace

DWORD ReadGifHead(std::span<const uint8_t> file, ScreenBound bound, GifHead& head) {
    if (file.size() < kGifHeadSize || !IsGifSignature(file)) return ERROR_INVALID_DATA;
    const int32_t screenWidth = ReadLe16(file, 6);
    const int32_t screenHeight = ReadLe16(file, 8);
    // Sides reach 65535, so their product can overflow int32_t and is taken in 64 bits.
    if (bound == ScreenBound::kLibrary) {
        if (screenWidth > kMaxLibraryScreenWidth || screenHeight > kMaxLibraryScreenHeight) return ERROR_INVALID_DATA;
    } else if (static_cast<uint64_t>(screenWidth) * static_cast<uint64_t>(screenHeight) > kMaxPicturePixels) {
        // Named limit, StandardScreenBound: larger screens are taken up to
        // the single-image reader's bound, which keeps one canvas and one
        // snapshot within what a bitmap can hold.
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // Earlier refusals leave the caller's head untouched; a table cut short leaves it partly
    // filled.
    head = GifHead{};
    head.screenWidth = screenWidth;
    head.screenHeight = screenHeight;
    head.backgroundIndex = file[11];
    if (file[10] & 0x80) {
        // Size bits 7 give 3 * 256 = 768 bytes, so blocks start at 781; bits 0 give 6.
        const size_t tableBytes = 3 * (size_t{1} << ((file[10] & 7) + 1));
        // The subtraction cannot wrap: the size was checked above.
        if (file.size() - kGifHeadSize < tableBytes) return ERROR_INVALID_DATA;
        head.globalColourTable = file.subspan(kGifHeadSize, tableBytes);
        head.blocksOffset += tableBytes;
    }
    return ERROR_SUCCESS;
}

}  // namespace zova::gif
