// The PNG decoding layer alone, from memory: the still decode of the bytes,
// and the animation read from them with up to kFramesDecoded of its frames
// decoded through their own still PNG files.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "png/apng_frame_png.h"
#include "png/png_chunks.h"
#include "png/png_limits.h"
#include "png/png_still_decoder.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "==zova fuzz== PNG layer: %s\n", promise);
    std::abort();
}

// Frames decoded per input: each costs a still decode, and an input of many
// frames teaches the fuzzer no more than one of a few.
constexpr size_t kFramesDecoded = 4;

// A decoded image's promises: its block holds width x height pixels (the
// last byte is read, for AddressSanitizer), and an incomplete image has alpha.
void CheckImage(const zova::png::StillImage& image) {
    if (!image.pixels || image.width == 0 || image.height == 0) Broken("a success without pixels");
    if (static_cast<uint64_t>(image.width) * image.height > zova::png::kMaxPngPixels)
        Broken("a picture over the pixel bound");
    volatile uint8_t last = image.pixels[image.ByteCount() - 1];
    (void)last;
    if (!image.complete && !image.hasAlpha) Broken("an incomplete image without alpha");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    zova::png::StillImage still;
    const DWORD status = zova::png::DecodeStill(bytes, still);
    if (status == ERROR_SUCCESS)
        CheckImage(still);
    else if (status != ERROR_INVALID_DATA && status != ERROR_NOT_ENOUGH_MEMORY)
        Broken("a code outside the table");
    if (status == ERROR_SUCCESS && !zova::png::IsPngSignature(bytes)) Broken("a picture from no PNG signature");

    const zova::png::ApngAnimation animation = zova::png::ReadApngAnimation(bytes);
    if (!animation.animated()) {
        if (!animation.frames.empty() || !animation.dataPieces.empty()) Broken("a still with frames");
        return 0;
    }
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const zova::png::ApngFrameControl& control = animation.frames[i].control;
        if (uint64_t{control.x} + control.width > animation.header.width ||
            uint64_t{control.y} + control.height > animation.header.height || control.width == 0 || control.height == 0)
            Broken("a frame outside the canvas");
        if (animation.frames[i].pieceCount == 0) Broken("a frame without data");
        if (i >= kFramesDecoded) continue;
        zova::png::StillImage frame;
        const DWORD decoded = zova::png::DecodeApngFrame(animation, i, frame);
        if (decoded == ERROR_SUCCESS) {
            CheckImage(frame);
            if (frame.width != control.width || frame.height != control.height) Broken("a frame of another size");
        } else if (decoded != ERROR_INVALID_DATA && decoded != ERROR_NOT_ENOUGH_MEMORY) {
            Broken("a frame's code outside the table");
        }
    }
    return 0;
}
