// CAnimatedGif: loading a GIF file into memory, and the composition of its
// frames by the compositor the route and composition ask for.
//
// Header and logical screen descriptor, 13 bytes (little-endian):
//   offset size field
//   0      3    signature "GIF"
//   3      3    version "87a" or "89a"
//   6      2    logical screen width  (at most kMaxScreenWidth)
//   8      2    logical screen height (at most kMaxScreenHeight)
//   10     1    packed: bit 7 global colour table, bits 0-2 its size N (2^(N+1) entries)
//   11     1    background colour index
//   12     1    pixel aspect ratio (not used)
// then the global colour table (3 bytes per entry, red, green, blue), then the
// blocks (gif_block_walk.h).
#include "gif/animated/animated_gif.h"

#include <algorithm>
#include <climits>
#include <new>

#include "gif/animated/composition_rules.h"
#include "gif/animated/gdi_headroom.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/first_image/gif_size_limits.h"
#include "picture/failure_code.h"
#include "zova_byte_cursor.h"
#include "zova_file_handle.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr size_t kHeaderSize = 13;

bool IsGifSignature(const uint8_t* header) {
    return header[0] == 'G' && header[1] == 'I' && header[2] == 'F' && header[3] == '8' &&
           (header[4] == '7' || header[4] == '9') && header[5] == 'a';
}

}  // namespace

CAnimatedGif::~CAnimatedGif() { Reset(); }

void CAnimatedGif::Reset() noexcept {
    frames.Release();
    globalColourTable.reset();
    fileBytes.reset();
    screen = gif::GifScreen();
    walk.Clear();
    // The scratch of the last file's images goes too: a decoder kept after
    // a refused load holds nothing.
    image.Release();
    noPixelColour = kNoTransparentColour;
    loadFailure = ERROR_INVALID_DATA;
}

int32_t CAnimatedGif::Refuse(DWORD reason) noexcept {
    Reset();
    loadFailure = reason;
    return 0;
}

int32_t CAnimatedGif::LoadFile(LPCWSTR path) noexcept {
    Reset();
    if (!path) return Refuse(ERROR_INVALID_PARAMETER);

    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // No such file or folder, no right to read it: the system says which.
    if (!file.valid()) return Refuse(LastFailureCode(ERROR_INVALID_DATA));

    DWORD sizeHigh = 0;
    const DWORD fileSize = GetFileSize(file.get(), &sizeHigh);
    if (fileSize == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return Refuse(LastFailureCode(ERROR_INVALID_DATA));
    // Files of 2 GiB or more are refused, as LoadBytes refuses such blocks:
    // no GIF within the screen limit comes near them.
    if (sizeHigh != 0 || fileSize > static_cast<DWORD>(INT32_MAX)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    if (fileSize < kHeaderSize) return Refuse(ERROR_INVALID_DATA);

    // The whole file in one read. Only the bytes that actually arrive count:
    // a file that turns out shorter than its size said (it was truncated
    // meanwhile) must not leave unread memory inside the walk.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[fileSize]);
    if (!bytes) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    const DWORD got = file.Read(bytes.get(), fileSize);
    return LoadOwnedBytes(std::move(bytes), got);
}

int32_t CAnimatedGif::LoadBytes(std::span<const uint8_t> bytes) noexcept {
    Reset();
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    if (bytes.size() < kHeaderSize) return Refuse(ERROR_INVALID_DATA);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes.size()]);
    if (!copy) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return LoadOwnedBytes(std::move(copy), bytes.size());
}

int32_t CAnimatedGif::LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept {
    if (size < kHeaderSize) return Refuse(ERROR_INVALID_DATA);
    const uint8_t* header = bytes.get();
    if (!IsGifSignature(header)) return Refuse(ERROR_INVALID_DATA);

    const std::span<const uint8_t> fields(header, kHeaderSize);
    const int32_t screenWidth = ReadLe16(fields, 6);
    const int32_t screenHeight = ReadLe16(fields, 8);
    if (composition == Composition::kLibrary) {
        // Not a screen this composition takes; the other routes may read the
        // file, and say what they find if they cannot.
        if (screenWidth > kMaxScreenWidth || screenHeight > kMaxScreenHeight) return Refuse(ERROR_INVALID_DATA);
    } else if (static_cast<uint64_t>(screenWidth) * static_cast<uint64_t>(screenHeight) > gif::kMaxPicturePixels) {
        // Named limit, StandardScreenBound: larger screens are taken up to
        // the single-image reader's bound, which keeps one canvas and one
        // snapshot within what a bitmap can hold.
        return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    }

    size_t headBytes = kHeaderSize;
    std::span<const uint8_t> tableInFile;
    if (header[10] & 0x80) {
        const size_t tableBytes = 3 * (size_t{1} << ((header[10] & 7) + 1));
        if (size - kHeaderSize < tableBytes) return Refuse(ERROR_INVALID_DATA);
        globalColourTable.reset(new (std::nothrow) uint8_t[tableBytes]);
        if (!globalColourTable) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
        std::copy(header + kHeaderSize, header + kHeaderSize + tableBytes, globalColourTable.get());
        tableInFile = std::span<const uint8_t>(globalColourTable.get(), tableBytes);
        headBytes += tableBytes;
    }
    screen = gif::GifScreen{screenWidth, screenHeight, tableInFile, header[11]};

    fileBytes = std::move(bytes);
    walk.Start(std::span<const uint8_t>(fileBytes.get() + headBytes, size - headBytes));

    loadFailure = ComposeFrames();
    if (frames.count() > 0) loadFailure = ERROR_SUCCESS;
    return 1;
}

DWORD CAnimatedGif::ComposeFrames() noexcept {
    // Counted before the composition makes anything, so that every route
    // keeps the same frames.
    const uint64_t gdiFrames = GifFramesWithinHeadroom();
    if (gdiFrames == 0) return ERROR_NO_SYSTEM_RESOURCES;
    const uint64_t framesAllowed = gif::FramesAllowed(frameBudget, screen.width, screen.height, gdiFrames);
    // Not one snapshot of this screen fits the budget.
    if (framesAllowed == 0) return ERROR_NOT_ENOUGH_MEMORY;
    SetLastError(ERROR_SUCCESS);
    ScreenDC screenDC;
    if (!screenDC) return GdiCreationFailure();
    gif::FrameComposer composer{screenDC.get(), screen, walk, image, frames, framesAllowed, route == Route::kFast};
    // No frame of the file composed: no image in it, or none decodable.
    const DWORD noFrames = ERROR_INVALID_DATA;
    if (composition == Composition::kStandard) {
        noPixelColour = gif::ComposeStandard(composer);
        return noFrames;
    }
    if (route == Route::kFast && gif::ComposeInMemory(composer)) return noFrames;
    gif::ComposeThroughContexts(composer);
    return noFrames;
}

}  // namespace zova
