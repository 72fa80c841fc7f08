// CAnimatedGif: loading a GIF file into memory (its head: gif_head.h), and
// the composition of its frames by the compositor the route and composition
// ask for.
#include "gif/animated/animated_gif.h"

#include <algorithm>
#include <climits>
#include <new>

#include "gif/animated/composition_rules.h"
#include "picture/gdi_headroom.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/gif_head.h"
#include "gif/first_image/gif_size_limits.h"
#include "picture/failure_code.h"
#include "picture/file_bytes.h"
#include "zova_byte_cursor.h"
#include "zova_gdi_guards.h"

namespace zova {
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
    FileBytes file = ReadWholeFile(path, gif::kMaxGifFileBytes);
    // No such file or folder, no right to read it: the system says which.
    if (file.failure != ERROR_SUCCESS) return Refuse(file.failure);
    return LoadOwnedBytes(std::move(file.bytes), file.size);
}

int32_t CAnimatedGif::LoadBytes(std::span<const uint8_t> bytes) noexcept {
    Reset();
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    if (bytes.size() < gif::kGifHeadSize) return Refuse(ERROR_INVALID_DATA);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes.size()]);
    if (!copy) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return LoadOwnedBytes(std::move(copy), bytes.size());
}

int32_t CAnimatedGif::LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept {
    if (!bytes) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    gif::GifHead head;
    const gif::ScreenBound bound =
        composition == Composition::kLibrary ? gif::ScreenBound::kLibrary : gif::ScreenBound::kStandard;
    if (const DWORD refused = gif::ReadGifHead(std::span<const uint8_t>(bytes.get(), size), bound, head))
        return Refuse(refused);

    std::span<const uint8_t> tableInFile;
    if (!head.globalColourTable.empty()) {
        const size_t tableBytes = head.globalColourTable.size();
        globalColourTable.reset(new (std::nothrow) uint8_t[tableBytes]);
        if (!globalColourTable) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
        std::copy(head.globalColourTable.begin(), head.globalColourTable.end(), globalColourTable.get());
        tableInFile = std::span<const uint8_t>(globalColourTable.get(), tableBytes);
    }
    screen = gif::GifScreen{head.screenWidth, head.screenHeight, tableInFile, head.backgroundIndex};

    fileBytes = std::move(bytes);
    walk.Start(std::span<const uint8_t>(fileBytes.get() + head.blocksOffset, size - head.blocksOffset));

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
