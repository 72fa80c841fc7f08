// CAnimatedGif: the library's own GIF decoder. It reads a whole file into
// memory, decodes every image and composes the animation frames, one snapshot
// of the logical screen and one delay per image.
//
// Used as a local object by the GIF load strategy: construct, LoadFile, read
// the frames through the accessors, copy what is kept, destroy.
//
// The work is split by concern:
//   animated_gif_stream.cpp   file loading, Reset, the block walk (NextImage)
//   animated_gif_image.cpp    one image: descriptor, colours, which decoder
//   animated_gif_image_bitmap.cpp the 8-bit bitmap of an image, the prefix walker's rows
//   lzw_prefix_decoder.cpp    the prefix-walking LZW decoder (with lzw_code_table.h,
//                             lzw_code_reader.h and lzw_pixel_sink.cpp)
//   lzw_string_decoder.cpp    the string-copying LZW decoder
//   mask_colour.cpp           the colour that marks transparent pixels
//   animated_gif_compose.cpp  composition through device contexts and masks
//   animated_gif_canvas.cpp   composition on a 32-bit canvas in memory
//   animated_gif_standard.cpp composition by the GIF89a rules, as web browsers show it
//   animated_gif_frames.cpp   the frame list and its accessors
//
// Two routes give the same frames, bit for bit. The plain route decodes each
// image by walking prefix chains and composes through device contexts and
// monochrome masks, step by step as the format's rules are stated. The fast
// route copies whole strings and composes in memory, on screens of 32 bits
// per pixel; it hands any image it does not take (damaged data, unusual code
// sizes, images reaching past the screen) to the plain decoder. Tests compose
// every file both ways and compare the frames.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "zova_byte_cursor.h"
#include "gif/image_area.h"
#include "gif/lzw_string_decoder.h"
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
    // bytes per screen pixel. Every image costs a whole snapshot however few
    // bytes it has in the file, so without a bound a small file could ask for
    // any amount of memory; once the snapshots reach the budget, the
    // animation ends with the frames so far, as a truncated file does.
    //   64-bit processes: 1 GiB, about 870 frames of the largest screen.
    //   32-bit processes: 256 MiB, about 218 frames of the largest screen.
    //     Their 2 to 4 GiB of address space is shared with the host and its
    //     other pictures: a few pictures at the budget must still fit, rather
    //     than the second being cut short by whatever memory is left and the
    //     third getting none.
    // The longest animation of the test corpus, 380 frames at 472 x 298
    // (214 MB), fits both.
    static constexpr uint64_t kMaxFrameBytes64 = uint64_t{1} << 30;
    static constexpr uint64_t kMaxFrameBytes32 = uint64_t{256} << 20;
    // Fuzz builds cap it (limits/work_caps.h).
    static constexpr uint64_t kMaxFrameBytes =
        limits::AnimatedGifFrameBytes(sizeof(void*) >= 8 ? kMaxFrameBytes64 : kMaxFrameBytes32);

    // GetLoopCount's answer for a file without a looping application extension.
    static constexpr int32_t kNoLoopCount = -1;
    // GetTransparentColour's answer when the frames have no "no pixel".
    static constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;

    enum class Route {
        kFast,   // string-copying decoder, composition in memory where the screen allows
        kPlain,  // prefix walks and device-context composition only
    };

    enum class Composition {
        // The library's own rules: a graphic control extension holds until the
        // next one, disposal 2 and 3 bring back the canvas before the previous
        // image, the canvas starts as the background colour, screens up to
        // kMaxScreenWidth x kMaxScreenHeight.
        kLibrary,
        // GIF89a as web browsers show it: a graphic control extension applies
        // to the next image only, transparency by colour index, disposal
        // applied after the image was shown, the canvas starts as "no pixel"
        // (drawn in GetTransparentColour), screens up to gif::kMaxPicturePixels.
        kStandard,
    };

    // frameBudgetBytes replaces kMaxFrameBytes (tests use small budgets).
    explicit CAnimatedGif(uint64_t frameBudgetBytes = kMaxFrameBytes, Route route = Route::kFast,
                          Composition composition = Composition::kLibrary) noexcept
        : frameBudget(frameBudgetBytes), route(route), composition(composition) {}
    virtual ~CAnimatedGif();
    CAnimatedGif(const CAnimatedGif&) = delete;
    CAnimatedGif& operator=(const CAnimatedGif&) = delete;

    // 1 when the file was accepted and its frames composed (possibly none),
    // 0 when it was refused; then the object holds nothing.
    // Reads the whole file, then loads its bytes as LoadBytes does.
    int32_t LoadFile(LPCWSTR path) noexcept;
    // The same from bytes in memory, which are copied: nothing keeps a
    // pointer into them after the call.
    int32_t LoadBytes(std::span<const uint8_t> bytes) noexcept;

    // The loop count of the NETSCAPE2.0 (or ANIMEXTS1.0) application
    // extension met while walking the file, 0 meaning forever; kNoLoopCount
    // when the walk met none.
    int32_t GetLoopCount() const noexcept { return loopCount; }
    // Standard composition: the colour that stands for "no pixel" on the
    // frames, one that no image of the file uses at the screen's depth.
    // kNoTransparentColour for the library's composition.
    COLORREF GetTransparentColour() const noexcept { return noPixelColour; }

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
    // Block walk: true when the next image was decoded into `imageRows` and
    // `imageColours`; false at the end of the animation.
    bool NextImage() noexcept;
    // The walk up to the byte after the next image separator, through the
    // extensions before it; false when no image follows.
    bool WalkToImage() noexcept;
    // Whether the next image, if any, brings the backup back: looks ahead
    // and leaves the walk where it was.
    bool NextImageRestoresBackup() noexcept;
    // The sub-blocks of an application extension; those of a looping one
    // give the loop count. False when one runs past the end of the data.
    bool TakeApplicationSubBlocks(bool looping) noexcept;
    // Takes the file's bytes over: header, screen, global colour table.
    int32_t LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept;
    // Takes count bytes of a block's fixed part; false when they are not all there.
    bool TakeBlockBytes(size_t count, std::span<const uint8_t>& out) noexcept;
    void RewindWalk() noexcept;

    // One image, from the byte after its separator: descriptor, colour
    // table, indices. False when the image is refused.
    bool DecodeImage() noexcept;
    // The colours of the image's bitmap and its mask colour; false when the
    // local colour table is not all there.
    bool ReadImageColours() noexcept;
    // The current image's size and its part on the screen.
    gif::ImageArea Area() const noexcept;
    // Decodes the joined image data with the string-copying decoder; false
    // when the image needs the prefix-walking one.
    bool DecodeImageFast(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept;
    // The work of DecodeImageFast; throws when scratch cannot grow.
    bool DecodeImageFastInto(std::span<const uint8_t> imageData, int minimumCodeSize, const gif::ImageArea& area,
                             size_t needed);
    // Decodes with the prefix-walking decoder into padded rows; false when
    // the image is refused.
    bool DecodeImagePlain(std::span<const uint8_t> imageData, int minimumCodeSize) noexcept;
    // The decoded image as an 8-bit top-down device-independent bitmap
    // turned into a device bitmap; null when it cannot be made.
    HBITMAP MakeImageBitmap() noexcept;

    void ComposeFrames() noexcept;
    // Composition through device contexts: every step a graphics call.
    void ComposeThroughContexts() noexcept;
    bool DrawThroughMask(HDC canvasDC, HDC imageDC) noexcept;
    // Composition on a canvas in memory; false when the screen's format does
    // not allow it, and then nothing was composed.
    bool ComposeInMemory() noexcept;
    // Composition by the GIF89a rules (Composition::kStandard).
    void ComposeStandard() noexcept;
    // The "no pixel" colour: one that no colour table in force for an image
    // of the file has, distinct at the screen's depth. Walks the whole file
    // and leaves the walk rewound.
    COLORREF ChooseNoPixelColour() noexcept;
    void ReleaseFrames() noexcept;

    uint8_t imageFlags = 0;      // packed field of the image descriptor
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t imageTop = 0;
    int32_t imageLeft = 0;
    // The part of the image that lies on the logical screen, the only part
    // stored and drawn: 0 x 0 for an empty image or one wholly off the screen.
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    int32_t backgroundIndex = 0; // from the logical screen descriptor
    int32_t globalColourCount = 0;
    int32_t disposal = 0;        // graphic control packed field AND 0x1C
    int32_t transparent = 0;     // transparent colour flag, 0 or 1
    int32_t transparentIndex = 0;
    int32_t delay = 0;           // hundredths of a second
    COLORREF maskColour = 0;     // colour of the current image's transparent pixels
    HDC screenDC = nullptr;      // while ComposeFrames runs
    std::unique_ptr<uint8_t[]> globalColourTable;  // red, green, blue per entry
    // The whole file; `data` starts after its global colour table.
    std::unique_ptr<uint8_t[]> fileBytes;
    const uint8_t* data = nullptr;
    ByteCursor cursor;           // next byte of data to read; it never passes the end
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uint64_t frameBudget = kMaxFrameBytes;
    uint64_t gdiFrames = 0;      // frames the process's GDI objects allow, set as composition starts
    Route route = Route::kFast;
    Composition composition = Composition::kLibrary;
    int32_t loopCount = kNoLoopCount;
    COLORREF noPixelColour = kNoTransparentColour;
    int32_t framesUsed = 0;
    int32_t framesAllocated = 0;
    std::unique_ptr<FrameEntry[]> frames;

    // The decoded image, as the compositors read it: the colour table of its
    // bitmap (256 entries, the unused ones black) and one pointer per stored
    // row to its storedWidth colour indices.
    RGBQUAD imageColours[256] = {};
    std::vector<const uint8_t*> imageRows;
    // Scratch reused by the images of a file: the 8-bit bitmap's header,
    // colour table and padded rows with the prefix walker's code table
    // behind them; the joined image data and the decoded pixels in data
    // order of the string-copying decoder, and its table.
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> joinedData;
    std::vector<uint8_t> dataOrderPixels;
    std::unique_ptr<gif::LzwStringTable> stringTable;
};

}  // namespace zova
