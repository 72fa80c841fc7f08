// The animated decoder alone: CAnimatedGif::LoadFile and its frame accessors.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "gif/animated/animated_gif.h"

namespace {

constexpr size_t kLargestReloadedInput = 4096;

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "==zova fuzz== CAnimatedGif: %s\n", promise);
    std::abort();
}

void ReadFrames(const zova::CAnimatedGif& gif) {
    const int frames = gif.GetFrameCount();
    for (int i = 0; i < frames; ++i) {
        if (!gif.GetFrameBitmap(i)) Broken("a composed frame without a bitmap");
        if (gif.GetFrameDelay(i) < 0) Broken("a negative frame delay");
    }
    if (gif.GetFrameBitmap(frames) || gif.GetFrameBitmap(-1)) Broken("a bitmap outside the frame list");
    if (gif.GetFrameDelay(frames) != -1 || gif.GetFrameDelay(-1) != -1) Broken("a delay outside the frame list");
    gif.GetBackgroundColour();
    if (frames > 0) {
        HBITMAP copy = zova::CAnimatedGif::CopyBitmap(gif.GetFrameBitmap(frames - 1));
        if (copy) DeleteObject(copy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".gif");
    zova::fuzz::GdiBalance balance("CAnimatedGif::LoadFile and destruction");
    zova::CAnimatedGif gif;
    const int32_t accepted = gif.LoadFile(path.c_str());
    if (accepted != 0 && accepted != 1) Broken("LoadFile returned neither 0 nor 1");
    if (accepted == 0 && gif.GetFrameCount() != 0) Broken("frames kept after a refused load");
    ReadFrames(gif);
    // A second load on the same object releases the first one's frames; done
    // for some small inputs only, to keep the rate up (a large one may compose
    // frames up to the whole frame budget, which takes seconds here).
    if (size % 4 == 0 && size <= kLargestReloadedInput) {
        gif.LoadFile(path.c_str());
        ReadFrames(gif);
    }
    return 0;
}
