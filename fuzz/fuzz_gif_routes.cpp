// The animated decoder's two routes on the same input: the fast route
// (string-copying decoder, composition in memory) must compose exactly the
// frames of the plain route (prefix walks, composition through device
// contexts and masks): the same count, delays, bitmap formats and pixels.
// The plain route is loaded and its frames summed up first, then released,
// so that the fast route's frames have the same GDI objects to use.
// Then the frames composed on demand, asked for in an order drawn from the
// input, must be the fast route's: at least as many frames (the eager
// composition stops at its budget), the same delays and pixels. And image
// by image, the codes-only check that counts the frames on demand must take
// and refuse the images both decoders take and refuse.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bitmap_pixels.h"
#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "gif_image_check_agreement.h"
#include "gif/animated/animated_gif.h"
#include "gif/animated/gif_head.h"
#include "gif/animated/gif_frame_source.h"
#include "picture/file_bytes.h"
#include "zova_gdi_guards.h"

namespace {

struct Frame {
    int32_t delay;
    BITMAP format;
    uint64_t digest;
};

[[noreturn]] void Broken(const char* promise, size_t frame) {
    std::fprintf(stderr, "==zova fuzz== fast and plain routes: %s (frame %zu)\n", promise, frame);
    std::abort();
}

// FNV-1a over the frame's pixels read back as 32-bit top-down rows.
uint64_t PixelDigest(HBITMAP bitmap, const BITMAP& format) {
    if (format.bmWidth <= 0 || format.bmHeight <= 0) return 0;
    const zova::test::DibRows rows =
        zova::test::ReadDibRows(bitmap, format.bmWidth, format.bmHeight, format.bmHeight, 32);
    uint64_t digest = 1469598103934665603ull ^ static_cast<uint64_t>(rows.lines);
    for (size_t i = 0; i + 4 <= rows.bytes.size(); i += 4) {
        const uint32_t pixel = rows.bytes[i] | rows.bytes[i + 1] << 8 | rows.bytes[i + 2] << 16 |
                               static_cast<uint32_t>(rows.bytes[i + 3]) << 24;
        digest = (digest ^ pixel) * 1099511628211ull;
    }
    return digest;
}

std::vector<Frame> Compose(const WCHAR* path, zova::CAnimatedGif::Route route, int32_t& accepted) {
    zova::CAnimatedGif gif(zova::CAnimatedGif::kMaxFrameBytes, route);
    accepted = gif.LoadFile(path);
    std::vector<Frame> frames;
    for (int32_t i = 0; i < gif.GetFrameCount(); ++i) {
        Frame frame{gif.GetFrameDelay(i), {}, 0};
        GetObjectW(gif.GetFrameBitmap(i), sizeof(frame.format), &frame.format);
        frame.digest = PixelDigest(gif.GetFrameBitmap(i), frame.format);
        frames.push_back(frame);
    }
    return frames;
}

// The frames on demand in an order of the input's own, against the eager ones.
void CompareOnDemand(const WCHAR* path, const std::vector<Frame>& eager, const uint8_t* data, size_t size) {
    zova::FileBytes file = zova::ReadWholeFile(path, zova::gif::kMaxGifFileBytes);
    if (file.failure != ERROR_SUCCESS) return;
    zova::gif::GifFrameSource source(std::move(file.bytes), file.size, zova::gif::GifFrameSource::Kind::kLibrary, true);
    zova::ScreenDC screen;
    if (!screen || !source.Load(screen.get())) return;
    zova::BitmapObject first(source.ReleaseFirstFrame());
    const size_t frames = static_cast<size_t>(source.frameCount());
    if (frames < eager.size()) Broken("fewer frames on demand", frames);
    uint64_t state = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ull;
    for (size_t step = 0; step < 2 * eager.size(); ++step) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const size_t frame = step < eager.size() ? step : static_cast<size_t>(state >> 33) % eager.size();
        if (source.delays()[frame] != eager[frame].delay) Broken("delays differ on demand", frame);
        HBITMAP shown = source.ComposeFrame(static_cast<int32_t>(frame));
        if (!shown) Broken("a frame on demand was not composed", frame);
        if (PixelDigest(shown, eager[frame].format) != eager[frame].digest) Broken("pixels differ on demand", frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".gif");
    zova::fuzz::GdiBalance balance("both routes of CAnimatedGif");
    int32_t plainAccepted = 0, fastAccepted = 0;
    const std::vector<Frame> plain = Compose(path.c_str(), zova::CAnimatedGif::Route::kPlain, plainAccepted);
    const std::vector<Frame> fast = Compose(path.c_str(), zova::CAnimatedGif::Route::kFast, fastAccepted);
    if (plainAccepted != fastAccepted) Broken("LoadFile answers differ", 0);
    if (plain.size() != fast.size()) Broken("frame counts differ", plain.size() < fast.size() ? plain.size() : fast.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        const BITMAP& a = plain[i].format;
        const BITMAP& b = fast[i].format;
        if (plain[i].delay != fast[i].delay) Broken("delays differ", i);
        if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight || a.bmBitsPixel != b.bmBitsPixel ||
            a.bmPlanes != b.bmPlanes || (a.bmBits == nullptr) != (b.bmBits == nullptr))
            Broken("bitmap formats differ", i);
        if (plain[i].digest != fast[i].digest) Broken("pixels differ", i);
    }
    if (!fast.empty()) CompareOnDemand(path.c_str(), fast, data, size);
    const zova::test::ImageCheckAgreement agreement =
        zova::test::CompareImageCheck(std::span<const uint8_t>(data, size));
    if (!agreement.disagreement.empty()) {
        std::fprintf(stderr, "==zova fuzz== codes-only check: %s\n", agreement.disagreement.c_str());
        std::abort();
    }
    return 0;
}
