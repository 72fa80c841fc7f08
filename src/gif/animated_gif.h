// CAnimatedGif: the library's own GIF decoder. It reads a whole file into
// memory, decodes every image and composes the animation frames, one snapshot
// of the logical screen and one delay per image.
//
// Used as a local object by the GIF load strategy: construct, LoadFile, read
// the frames through the accessors, copy what is kept, destroy.
//
// The work is split by concern:
//   animated_gif_stream.cpp   file loading, Reset, the block walk (NextImage)
//   animated_gif_lzw.cpp      one image: descriptor, colours, LZW, pixel placement
//   mask_colour.cpp           the colour that marks transparent pixels
//   animated_gif_compose.cpp  the canvas, disposal and transparency
//   animated_gif_frames.cpp   the frame list and its accessors
#pragma once

#include <cstdint>
#include <memory>

#include "gif/byte_cursor.h"
#include "limits/work_caps.h"
#include "zova_platform.h"

namespace zova {

// One composed frame.
struct FrameEntry {
    HBITMAP frameBitmap;  // snapshot of the canvas, screenWidth x screenHeight
    int32_t frameDelay;   // milliseconds
};

class CAnimatedGif {
public:
    // The largest logical screen accepted; the limit bounds the memory of a frame.
    static constexpr int32_t kMaxScreenWidth = 640;
    static constexpr int32_t kMaxScreenHeight = 480;
    // GetBackgroundColour's answer when the screen has no background colour.
    static constexpr COLORREF kNoBackground = 0xFFFFFFFF;
    // What the frame snapshots of one file may take together, counted at 4
    // bytes per screen pixel: about 870 frames of the largest screen. Every
    // image costs a whole snapshot however few bytes it has in the file, so
    // without a bound a small file could ask for any amount of memory.
    static constexpr uint64_t kMaxFrameBytes = limits::kAnimatedGifFrameBytes;

    // frameBudgetBytes replaces kMaxFrameBytes (tests use small budgets).
    explicit CAnimatedGif(uint64_t frameBudgetBytes = kMaxFrameBytes) noexcept : frameBudget(frameBudgetBytes) {}
    virtual ~CAnimatedGif();
    CAnimatedGif(const CAnimatedGif&) = delete;
    CAnimatedGif& operator=(const CAnimatedGif&) = delete;

    // 1 when the file was accepted and its frames composed (possibly none),
    // 0 when it was refused; then the object holds nothing.
    int32_t LoadFile(LPCWSTR path) noexcept;

    // Releases the frames, the global colour table and the data.
    void Reset() noexcept;

    int32_t GetFrameCount() const noexcept { return framesUsed; }
    // The object's own bitmap of frame i, or null outside 0 .. count - 1.
    HBITMAP GetFrameBitmap(int32_t i) const noexcept;
    // Hands the bitmap of frame i over to the caller, who owns it from then
    // on; the frame keeps its delay but no bitmap. Null outside 0 .. count - 1.
    HBITMAP ReleaseFrameBitmap(int32_t i) noexcept;
    // Milliseconds, or -1 outside 0 .. count - 1.
    int32_t GetFrameDelay(int32_t i) const noexcept;

    // The logical screen's background colour (0x00BBGGRR), or kNoBackground.
    COLORREF GetBackgroundColour() const noexcept;

    // A new screen-compatible bitmap with the same size and content; null for
    // a null handle or when the copy cannot be made. The caller owns it.
    static HBITMAP CopyBitmap(HBITMAP source) noexcept;

    // Appends a frame and returns the new frame count; 0 when the list cannot
    // grow, and then the bitmap stays the caller's.
    int32_t AddFrame(HBITMAP bitmap, int32_t frameDelay) noexcept;

private:
    // Block walk: the next image decoded as a device bitmap, or null.
    HBITMAP NextImage() noexcept;
    // Skips data sub-blocks up to and including their terminator; false when
    // one runs past the end of the data.
    bool SkipSubBlocks() noexcept;
    // Takes count bytes of a block's fixed part; false when they are not all there.
    bool TakeBlockBytes(size_t count, std::span<uint8_t>& out) noexcept;
    void RewindWalk() noexcept;

    // One image, from the byte after its separator.
    HBITMAP DecodeImage() noexcept;
    // Decodes the LZW data into the pixel rows; false when the image is refused.
    bool DecodeImageData(uint8_t* codeTable) noexcept;
    // After an image: continues at the byte after its data, whatever ended decoding.
    void SkipRestOfImageData() noexcept;
    uint8_t ReadDataByte() noexcept;
    void PutPixel(unsigned value) noexcept;
    // True once ReadDataByte has met the end of the image data.
    bool DataExhausted() const noexcept { return blockLength == 0 && blockUsed == 0; }

    void ComposeFrames() noexcept;
    bool DrawThroughMask(HDC canvasDC, HDC imageDC) noexcept;
    void ReleaseFrames() noexcept;

    uint8_t bitBuffer = 0;       // LZW bits left from the last data byte, right-aligned
    uint8_t imageFlags = 0;      // packed field of the image descriptor
    int32_t codeSize = 0;        // current LZW code width
    int32_t initialCodeSize = 0; // minimum code size + 1
    int32_t bitCount = 0;        // valid bits in bitBuffer, 0 to 7
    uint32_t blockUsed = 0;      // bytes taken from the open data sub-block
    uint32_t blockLength = 0;    // length of that sub-block
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t imageTop = 0;
    int32_t imageLeft = 0;
    // The part of the image that lies on the logical screen, the only part
    // stored and drawn: 0 x 0 for an empty image or one wholly off the screen.
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    int32_t pass = 0;            // interlace pass 1 to 4, 5 once the fourth is over
    int32_t passRow = 0;         // row being filled in interlaced order
    int32_t rowStride = 0;       // bytes per row of the 8-bit image bitmap
    int32_t backgroundIndex = 0; // from the logical screen descriptor
    int32_t dataSize = 0;        // bytes in data
    int32_t column = 0;          // next column to fill
    int32_t row = 0;             // row being filled (not interlaced)
    int32_t globalColourCount = 0;
    int32_t disposal = 0;        // graphic control packed field AND 0x1C
    int32_t transparent = 0;     // transparent colour flag, 0 or 1
    int32_t transparentIndex = 0;
    int32_t delay = 0;           // hundredths of a second
    int32_t position = 0;        // bytes of data counted as consumed
    int32_t pixelBytes = 0;      // rowStride x storedHeight
    COLORREF maskColour = 0;     // colour of the current image's transparent pixels
    HDC screenDC = nullptr;      // while ComposeFrames runs
    std::unique_ptr<uint8_t[]> globalColourTable;  // red, green, blue per entry
    uint8_t* pixels = nullptr;   // pixel rows inside DecodeImage's scratch block
    std::unique_ptr<uint8_t[]> data;               // the file after the global colour table
    gif::ByteCursor cursor;      // next byte of data to read
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uint64_t frameBudget = kMaxFrameBytes;
    int32_t framesUsed = 0;
    int32_t framesAllocated = 0;
    std::unique_ptr<FrameEntry[]> frames;
};

}  // namespace zova
