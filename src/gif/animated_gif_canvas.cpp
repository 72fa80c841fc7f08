// Composition on a canvas in memory, for screens of 32 bits per pixel: the
// same frames as composition through device contexts and masks, made with
// one pass over each image's pixels and one transfer per frame.
//
// Why the results are the same, step by step:
// - An 8-bit image made a device bitmap shows each index as its colour
//   table entry, 0x00RRGGBB on such a screen; here the entry is looked up.
// - The mask marks every pixel whose device colour equals the mask colour's;
//   here each of the 256 entries is marked once, by the same comparison.
// - Through the mask, marked pixels keep the canvas and the others land on
//   black and are ORed in, so they take their exact colour; here they are
//   stored.
// - The backup is the canvas before the latest image drawn after it was
//   taken, and only that image changed the canvas since: bringing the backup
//   back is putting back what lay under that image, kept before drawing it.
// - A snapshot is a screen-compatible bitmap holding the canvas.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gif/animated_gif.h"
#include "gif/composition_rules.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

constexpr int kComposedBitsPerPixel = 32;

// A colour as a 32-bit device pixel of the screen.
uint32_t DevicePixel(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

uint32_t DevicePixel(COLORREF colour) { return DevicePixel(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// The canvas part under one image: kept before the image is drawn, put back
// when a later image's disposal asks for the canvas as it was.
class UnderImage {
public:
    void Keep(const uint32_t* canvas, int32_t canvasWidth, int32_t left, int32_t top, int32_t width,
              int32_t height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        kept_ = true;
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels_.data() + static_cast<size_t>(y) * width,
                        canvas + static_cast<size_t>(top + y) * canvasWidth + left,
                        static_cast<size_t>(width) * sizeof(uint32_t));
    }
    // Nothing is kept: the next image does not bring it back.
    void Forget() { kept_ = false; }
    void PutBack(uint32_t* canvas, int32_t canvasWidth) const {
        if (!kept_) return;
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(canvas + static_cast<size_t>(top_ + y) * canvasWidth + left_,
                        pixels_.data() + static_cast<size_t>(y) * width_,
                        static_cast<size_t>(width_) * sizeof(uint32_t));
    }

private:
    std::vector<uint32_t> pixels_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool kept_ = false;
};

}  // namespace

bool CAnimatedGif::ComposeInMemory() noexcept {
    if (screenWidth == 0 || screenHeight == 0) return false;
    if (GetDeviceCaps(screenDC, BITSPIXEL) != kComposedBitsPerPixel || GetDeviceCaps(screenDC, PLANES) != 1)
        return false;

    const size_t canvasPixels = static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight);
    // Not cleared first: the fill writes every pixel.
    std::unique_ptr<uint32_t[]> canvasPixelsBlock(new (std::nothrow) uint32_t[canvasPixels]);
    if (!canvasPixelsBlock) return false;
    uint32_t* const canvas = canvasPixelsBlock.get();
    UnderImage under;
    const COLORREF background = GetBackgroundColour();
    std::fill(canvas, canvas + canvasPixels,
              DevicePixel(background == kNoBackground ? gif::kUnsetCanvasColour : background));

    BITMAPINFO snapshotInfo{};
    snapshotInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    snapshotInfo.bmiHeader.biWidth = screenWidth;
    snapshotInfo.bmiHeader.biHeight = -screenHeight;  // top row first, as the canvas
    snapshotInfo.bmiHeader.biPlanes = 1;
    snapshotInfo.bmiHeader.biBitCount = kComposedBitsPerPixel;
    snapshotInfo.bmiHeader.biCompression = BI_RGB;

    cursor.Rewind();
    position = 0;
    disposal = 0;
    const uint64_t frameLimit = gif::FramesAllowed(frameBudget, screenWidth, screenHeight, gdiFrames);
    // The device colour of every index of the latest image, and whether it
    // is keyed out, with what they were made from.
    uint32_t palette[256];
    bool keyed[256];
    bool anyKeyed = false;
    RGBQUAD paletteColours[256];
    bool paletteMade = false;
    bool paletteKeying = false;
    COLORREF paletteMask = 0;
    try {
        for (;;) {
            // Named limit, FrameBudget: as in composition through contexts.
            if (static_cast<uint64_t>(framesUsed) >= frameLimit) return true;
            if (!NextImage()) return true;
            if (gif::RestoresBackup(disposal)) under.PutBack(canvas, screenWidth);
            // Only the next image can ask for what lies under this one.
            if (NextImageRestoresBackup()) {
                under.Keep(canvas, screenWidth, imageLeft, imageTop, storedWidth, storedHeight);
            } else {
                under.Forget();
            }

            // Images of one file mostly share their colours: the device
            // colours are worked out again only when they change.
            const bool keying = transparent == 1;
            if (!paletteMade || keying != paletteKeying || (keying && maskColour != paletteMask) ||
                std::memcmp(paletteColours, imageColours, sizeof(paletteColours)) != 0) {
                const uint32_t maskPixel = DevicePixel(maskColour);
                anyKeyed = false;
                for (int i = 0; i < 256; ++i) {
                    palette[i] = DevicePixel(imageColours[i].rgbRed, imageColours[i].rgbGreen, imageColours[i].rgbBlue);
                    keyed[i] = keying && palette[i] == maskPixel;
                    anyKeyed = anyKeyed || keyed[i];
                }
                std::memcpy(paletteColours, imageColours, sizeof(paletteColours));
                paletteKeying = keying;
                paletteMask = maskColour;
                paletteMade = true;
            }
            for (int32_t y = 0; y < storedHeight; ++y) {
                const uint8_t* indices = imageRows[static_cast<size_t>(y)];
                uint32_t* target = canvas + static_cast<size_t>(imageTop + y) * screenWidth + imageLeft;
                if (anyKeyed) {
                    for (int32_t x = 0; x < storedWidth; ++x) {
                        if (!keyed[indices[x]]) target[x] = palette[indices[x]];
                    }
                } else {
                    for (int32_t x = 0; x < storedWidth; ++x) target[x] = palette[indices[x]];
                }
            }

            BitmapObject snapshot(CreateCompatibleBitmap(screenDC, screenWidth, screenHeight));
            if (!snapshot) return true;
            if (SetDIBits(screenDC, snapshot.get(), 0, static_cast<UINT>(screenHeight), canvas, &snapshotInfo,
                          DIB_RGB_COLORS) != screenHeight)
                return true;
            if (AddFrame(snapshot.get(), gif::FrameDelayMilliseconds(delay)) == 0) return true;
            snapshot.release();
        }
    } catch (...) {
        // Scratch that cannot grow ends the animation with the frames so far.
        return true;
    }
}

}  // namespace zova
