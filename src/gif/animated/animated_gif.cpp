// CAnimatedGif: loading a GIF file into memory (its head: gif_head.h), and
// the composition of its frames by the compositor the route and composition
// ask for.
#include "gif/animated/animated_gif.h"

#include <algorithm>
#include <climits>
#include <new>

#include "gif/animated/composition_rules.h"
#include "gif/animated/gdi_headroom.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/gif_file_bytes.h"
#include "gif/animated/gif_head.h"
#include "gif/first_image/gif_size_limits.h"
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
}

int32_t CAnimatedGif::LoadFile(LPCWSTR path) noexcept {
    Reset();
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    if (!gif::ReadGifFile(path, bytes, size)) return 0;
    return LoadOwnedBytes(std::move(bytes), size);
}

int32_t CAnimatedGif::LoadBytes(std::span<const uint8_t> bytes) noexcept {
    Reset();
    if (bytes.size() < gif::kGifHeadSize || bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes.size()]);
    if (!copy) return 0;
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return LoadOwnedBytes(std::move(copy), bytes.size());
}

int32_t CAnimatedGif::LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept {
    if (!bytes) return 0;
    gif::GifHead head;
    const gif::ScreenBound bound =
        composition == Composition::kLibrary ? gif::ScreenBound::kLibrary : gif::ScreenBound::kStandard;
    if (!gif::ReadGifHead(std::span<const uint8_t>(bytes.get(), size), bound, head)) return 0;

    std::span<const uint8_t> tableInFile;
    if (!head.globalColourTable.empty()) {
        const size_t tableBytes = head.globalColourTable.size();
        globalColourTable.reset(new (std::nothrow) uint8_t[tableBytes]);
        if (!globalColourTable) return 0;
        std::copy(head.globalColourTable.begin(), head.globalColourTable.end(), globalColourTable.get());
        tableInFile = std::span<const uint8_t>(globalColourTable.get(), tableBytes);
    }
    screen = gif::GifScreen{head.screenWidth, head.screenHeight, tableInFile, head.backgroundIndex};

    fileBytes = std::move(bytes);
    walk.Start(std::span<const uint8_t>(fileBytes.get() + head.blocksOffset, size - head.blocksOffset));

    ComposeFrames();
    return 1;
}

void CAnimatedGif::ComposeFrames() noexcept {
    // Counted before the composition makes anything, so that every route
    // keeps the same frames.
    const uint64_t gdiFrames = GifFramesWithinHeadroom();
    ScreenDC screenDC;
    if (!screenDC) return;
    gif::FrameComposer composer{screenDC.get(),
                                screen,
                                walk,
                                image,
                                frames,
                                gif::FramesAllowed(frameBudget, screen.width, screen.height, gdiFrames),
                                route == Route::kFast};
    if (composition == Composition::kStandard) {
        noPixelColour = gif::ComposeStandard(composer);
        return;
    }
    if (route == Route::kFast && gif::ComposeInMemory(composer)) return;
    gif::ComposeThroughContexts(composer);
}

}  // namespace zova
