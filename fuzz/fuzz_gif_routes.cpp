// The animated decoder's two routes on the same input: the fast route
// (string-copying decoder, composition in memory) must compose exactly the
// frames of the plain route (prefix walks, composition through device
// contexts and masks): the same count, delays, bitmap formats and pixels, as
// the suites compare them (route_comparison.h). The plain route is loaded and
// its frames summed up first, then released, so that the fast route's frames
// have the same GDI objects to use.
// Then the frames composed on demand, asked for in an order drawn from the
// input, must be the fast route's: at least as many frames (the eager
// composition stops at its budget), the same delays and pixels. And image
// by image, the codes-only check that counts the frames on demand must take
// and refuse the images both decoders take and refuse.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "gif_image_check_agreement.h"
#include "gif/animated/animated_gif.h"
#include "gif/animated/gif_head.h"
#include "gif/animated/gif_frame_source.h"
#include "picture/file_bytes.h"
#include "route_comparison.h"
#include "zova_gdi_guards.h"

namespace {

using zova::test::RouteSnapshot;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "==zova fuzz== %s\n", what.c_str());
    std::abort();
}

[[noreturn]] void BrokenOnDemand(const char* promise, size_t frame) {
    Broken(std::string("frames on demand: ") + promise + " (frame " + std::to_string(frame) + ")");
}

// The frames on demand in an order of the input's own, against the eager ones.
void CompareOnDemand(const WCHAR* path, const RouteSnapshot& eager, const uint8_t* data, size_t size) {
    zova::FileBytes file = zova::ReadWholeFile(path, zova::gif::kMaxGifFileBytes);
    if (file.failure != ERROR_SUCCESS) return;
    zova::gif::GifFrameSource source(std::move(file.bytes), file.size, zova::gif::GifFrameSource::Kind::kLibrary, true);
    zova::ScreenDC screen;
    if (!screen || !source.Load(screen.get())) return;
    zova::BitmapObject first(source.ReleaseFirstFrame());
    const size_t frames = static_cast<size_t>(source.frameCount());
    const size_t eagerFrames = eager.frames.size();
    if (frames < eagerFrames) BrokenOnDemand("fewer frames", frames);
    uint64_t state = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ull;
    for (size_t step = 0; step < 2 * eagerFrames; ++step) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const size_t frame = step < eagerFrames ? step : static_cast<size_t>(state >> 33) % eagerFrames;
        if (source.delays()[frame] != eager.frames[frame].delay) BrokenOnDemand("delays differ", frame);
        HBITMAP shown = source.ComposeFrame(static_cast<int32_t>(frame));
        if (!shown) BrokenOnDemand("a frame was not composed", frame);
        if (zova::test::PixelDigest(shown) != eager.frames[frame].digest) BrokenOnDemand("pixels differ", frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".gif");
    zova::fuzz::GdiBalance balance("both routes of CAnimatedGif");
    const RouteSnapshot plain = zova::test::LoadSnapshot(path.c_str(), zova::CAnimatedGif::Route::kPlain);
    const RouteSnapshot fast = zova::test::LoadSnapshot(path.c_str(), zova::CAnimatedGif::Route::kFast);
    const std::string difference = zova::test::FirstRouteDifference(fast, plain);
    if (!difference.empty()) Broken("fast and plain routes: " + difference);
    if (!fast.frames.empty()) CompareOnDemand(path.c_str(), fast, data, size);
    const zova::test::ImageCheckAgreement agreement =
        zova::test::CompareImageCheck(std::span<const uint8_t>(data, size));
    if (!agreement.disagreement.empty()) Broken("codes-only check: " + agreement.disagreement);
    return 0;
}
