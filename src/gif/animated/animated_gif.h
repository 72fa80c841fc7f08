// CAnimatedGif: the library's own GIF decoder, composing eagerly. It reads a
// whole file into memory, decodes every image and composes the animation
// frames, one snapshot of the logical screen and one delay per image.
//
// The load strategy composes frames on demand instead (gif_frame_source.h),
// stepping the same compositions; this class stays as the model the frames
// on demand are held to, and for the tests and tools that want every frame:
// construct, LoadFile or LoadBytes, read the frames through the accessors,
// destroy.
//
// The work is split into parts that each stand below the class, none of
// which calls back up:
//   animated_gif.cpp          the class: loading, Reset, which compositor, the accessors
//   gif_head.cpp              the file's head: signature, screen, global colour table
//   gif_composition.h         a composition stepped one image at a time, saved and restored
//   gif_compose_*.cpp         the three compositions, and each stepped to the end
//                             (gif_frame_composer.h)
//   canvas_composition.cpp    what the two compositions in memory share
//   gif_image_decoder.cpp     one image: descriptor, colours, which LZW decoder
//   gif_image_bitmap.cpp      the 8-bit bitmap of an image, the prefix walker's rows
//   image_data.cpp            an image's data sub-blocks joined into one run
//   ../lzw/                   both LZW decoders: the prefix walker (code table,
//                             code reader, pixel sink) and the string copier
//   gif_block_walk.cpp        the walk over the blocks, extensions and graphic control
//   mask_colour.cpp           the colour that marks transparent pixels
//   no_pixel_colour.cpp       the standard composition's colour for no pixel
//   canvas_pixels.cpp         the in-memory canvas's pixels and snapshots
//   gif_frame_list.cpp        the frame list; gif_frame_copy.cpp a frame's copy
//   ../../picture/gdi_headroom.h  how many frames the process's GDI objects allow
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

#include "gif/animated/gif_block_walk.h"
#include "gif/animated/gif_frame_composer.h"
#include "gif/animated/gif_frame_copy.h"
#include "gif/animated/gif_frame_list.h"
#include "gif/animated/gif_head.h"
#include "gif/animated/gif_image_decoder.h"
#include "gif/animated/gif_screen.h"
#include "limits/work_caps.h"
#include "zova_platform.h"

namespace zova {

class CAnimatedGif {
public:
    // The largest logical screen accepted; the limit bounds the memory of a frame.
    static constexpr int32_t kMaxScreenWidth = gif::kMaxLibraryScreenWidth;
    static constexpr int32_t kMaxScreenHeight = gif::kMaxLibraryScreenHeight;
    // GetBackgroundColour's answer when the screen has no background colour.
    static constexpr COLORREF kNoBackground = gif::kNoBackgroundColour;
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
    static constexpr int32_t kNoLoopCount = gif::GifBlockWalk::kNoLoopCount;
    // GetTransparentColour's answer when the frames have no "no pixel".
    static constexpr COLORREF kNoTransparentColour = gif::kNoPixelColourChosen;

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
    int32_t GetLoopCount() const noexcept { return walk.loopCount(); }
    // Standard composition: the colour that stands for "no pixel" on the
    // frames, one that no image of the file uses at the screen's depth.
    // kNoTransparentColour for the library's composition.
    COLORREF GetTransparentColour() const noexcept { return noPixelColour; }

    // Why the last load gave no frames, as a code of the library's failure
    // table (picture/failure_code.h): the file's own fault where it could not
    // be read (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
    // ERROR_ACCESS_DENIED), ERROR_NOT_ENOUGH_MEMORY for memory or a file or
    // screen over the budgets, ERROR_NO_SYSTEM_RESOURCES when GDI objects
    // could not be made, else ERROR_INVALID_DATA. ERROR_SUCCESS when the last
    // load composed at least one frame.
    DWORD GetLoadFailure() const noexcept { return loadFailure; }

    // Releases the frames, the global colour table and the data.
    void Reset() noexcept;

    int32_t GetFrameCount() const noexcept { return frames.count(); }
    // The object's own bitmap of frame i, or null outside 0 .. count - 1.
    HBITMAP GetFrameBitmap(int32_t i) const noexcept { return frames.GetFrameBitmap(i); }
    // Milliseconds, or -1 outside 0 .. count - 1.
    int32_t GetFrameDelay(int32_t i) const noexcept { return frames.GetFrameDelay(i); }

    // The logical screen's background colour (0x00BBGGRR), or kNoBackground.
    COLORREF GetBackgroundColour() const noexcept { return screen.BackgroundColour(); }

    // A new screen-compatible bitmap with the same size and content; null for
    // a null handle or when the copy cannot be made. The caller owns it.
    static HBITMAP CopyBitmap(HBITMAP source) noexcept { return gif::CopyScreenBitmap(source); }

private:
    // Takes the file's bytes over: header, screen, global colour table.
    int32_t LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept;
    // Runs the compositor the route and composition ask for; the reason
    // there are no frames, should there be none.
    DWORD ComposeFrames() noexcept;
    // Resets the object and keeps why the load was refused; returns 0.
    int32_t Refuse(DWORD reason) noexcept;

    uint64_t frameBudget = kMaxFrameBytes;
    Route route = Route::kFast;
    Composition composition = Composition::kLibrary;
    // The whole file; the walk's blocks start after its global colour table.
    std::unique_ptr<uint8_t[]> fileBytes;
    std::unique_ptr<uint8_t[]> globalColourTable;  // red, green, blue per entry
    gif::GifScreen screen;
    gif::GifBlockWalk walk;
    gif::GifImageDecoder image;
    gif::FrameList frames;
    COLORREF noPixelColour = kNoTransparentColour;
    DWORD loadFailure = ERROR_INVALID_DATA;
};

}  // namespace zova
