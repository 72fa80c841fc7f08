// giflib as a peer: DGifSlurp decodes (and de-interlaces) every image; the
// composition is ours, by GIF89a.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "peer_frames.h"

namespace zova::bench {
namespace {

// A cursor over the caller's bytes, which it only borrows. next and left move together, so next +
// left stays at the end of the file.
struct MemoryReader {
    const uint8_t* next;
    size_t left;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // A negative request counts as zero, and near the end the count shrinks to what is left: with
    // 3 bytes left and 10 wanted it returns 3, then 0.
    const size_t count = std::min(static_cast<size_t>(std::max(wanted, 0)), reader->left);
    std::memcpy(out, reader->next, count);
    reader->next += count;
    reader->left -= count;
    return static_cast<int>(count);
}

struct Rectangle {
    int left = 0, top = 0, right = 0, bottom = 0;  // clipped to the screen
};

// On a screen 100 wide, an image at Left 90 of Width 20 gives 90 to 100. One at Left 120 gives
// right = 100, raised to 120 below, so the rectangle is empty and not negative.
Rectangle Clipped(const GifImageDesc& d, int width, int height) {
    Rectangle r{std::max(0, d.Left), std::max(0, d.Top), std::min(width, d.Left + d.Width),
                std::min(height, d.Top + d.Height)};
    r.right = std::max(r.right, r.left);  // an image wholly off the screen covers nothing
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

}  // namespace

PeerFrames DecodeWithGiflib(const std::vector<uint8_t>& file) {
    PeerFrames out;
    // giflib keeps this address as UserData, so the reader has to live until the GIF is closed.
    MemoryReader reader{file.data(), file.size()};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif) {
        out.problem = "DGifOpen failed";
        return out;
    }
    // gif is a raw pointer, so every return from here on closes it first.
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || gif->SWidth < 1 || gif->SHeight < 1) {
        DGifCloseFile(gif, &error);
        out.problem = "DGifSlurp failed";
        return out;
    }
    const int width = gif->SWidth, height = gif->SHeight, frames = gif->ImageCount;
    out.block = AllocateFrames(frames, width, height);
    if (!out.block) {
        DGifCloseFile(gif, &error);
        out.problem = "out of memory";
        return out;
    }
    const size_t framePixels = static_cast<size_t>(width) * height;
    std::vector<uint32_t> canvas(framePixels, 0);
    std::vector<uint32_t> saved;
    int previousDisposal = DISPOSAL_UNSPECIFIED;
    Rectangle previous;
    for (int i = 0; i < frames; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        // The previous image's disposal applies now, before this one is drawn.
        if (previousDisposal == DISPOSE_BACKGROUND || (previousDisposal == DISPOSE_PREVIOUS && !saved.empty())) {
            // previous is already clipped, so the rows need no bounds check. The first pass skips
            // this, as its disposal is unspecified.
            for (int y = previous.top; y < previous.bottom; ++y) {
                uint32_t* row = canvas.data() + static_cast<size_t>(y) * width;
                if (previousDisposal == DISPOSE_BACKGROUND)
                    std::fill(row + previous.left, row + previous.right, 0u);
                else
                    std::copy_n(saved.data() + static_cast<size_t>(y) * width + previous.left,
                                previous.right - previous.left, row + previous.left);
            }
        }
        GraphicsControlBlock control{};
        // NO_TRANSPARENT_COLOR is -1, which no byte index equals, so an image without a graphic
        // control extension draws every pixel.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // Taken before this image is drawn; the next pass puts its rectangle back.
        if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;

        // Entries beyond the colour table stay 0, transparent black, so any byte index has a
        // colour to read.
        uint32_t colours[256] = {};
        const ColorMapObject* table = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int c = 0; table && c < std::min(table->ColorCount, 256); ++c) {
            const GifColorType& entry = table->Colors[c];
            colours[c] = 0xFF000000u | (static_cast<uint32_t>(entry.Red) << 16) | (entry.Green << 8) | entry.Blue;
        }
        const Rectangle drawn = Clipped(d, width, height);
        for (int y = drawn.top; y < drawn.bottom; ++y) {
            // The raster keeps the image's unclipped Width as its stride: with Left = -5, column x
            // = 0 reads indices[5].
            const GifByteType* indices = image.RasterBits + static_cast<size_t>(y - d.Top) * d.Width;
            uint32_t* row = canvas.data() + static_cast<size_t>(y) * width;
            for (int x = drawn.left; x < drawn.right; ++x) {
                const int index = indices[x - d.Left];
                if (index != control.TransparentColor) row[x] = colours[index];
            }
        }
        std::memcpy(out.block.get() + framePixels * 4 * i, canvas.data(), framePixels * 4);
        previousDisposal = control.DisposalMode;
        previous = drawn;
    }
    DGifCloseFile(gif, &error);
    out.width = width;
    out.height = height;
    out.frames = frames;
    return out;
}

std::unique_ptr<uint8_t, FreeBlock> AllocateFrames(int frames, int width, int height) {
    const size_t bytes = static_cast<size_t>(frames) * width * height * 4;
    // malloc(0) may return null, which callers would take for being out of memory, so an empty
    // request asks for 1 byte.
    return std::unique_ptr<uint8_t, FreeBlock>(static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1)));
}

}  // namespace zova::bench
