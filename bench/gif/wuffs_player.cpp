/*
 * Times Wuffs decoding a whole animation onto one reused canvas. PlayWithWuffs owns the three
 * buffers and lends them to PlayOnce for each pass, so later passes find them already at size.
 * PlayOnce builds a new decoder each time, starts the clock after the set-up and hands back the
 * frame count and the time. The first pass gives the count that every later round has to match.
 */
#include "gif/wuffs_player.h"

#include "gif/wuffs_canvas_step.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zova::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct FreeDecoder {
    void operator()(wuffs_gif__decoder* decoder) const { std::free(decoder); }
};

// Same test as for the peer frames, but the message goes to a plain string. End of data is not ok
// either, so the loop checks for it first.
bool Failed(const wuffs_base__status& status, std::string& problem) {
    if (wuffs_base__status__is_ok(&status)) return false;
    problem = wuffs_base__status__message(&status);
    return true;
}

// One pass: a fresh decoder over the file, every frame onto `canvas`; the
// frames' time alone goes to `microseconds`, the decoder's set-up not.
// Returns the frames decoded, or -1 with `problem` set.
int PlayOnce(const std::vector<uint8_t>& file, std::vector<uint8_t>& canvas, std::vector<uint8_t>& saved,
             std::vector<uint8_t>& work, std::string& problem, double& microseconds) {
    std::unique_ptr<wuffs_gif__decoder, FreeDecoder> decoder(
        static_cast<wuffs_gif__decoder*>(std::malloc(sizeof__wuffs_gif__decoder())));
    if (!decoder) {
        problem = "out of memory";
        return -1;
    }
    if (Failed(wuffs_gif__decoder__initialize(decoder.get(), sizeof__wuffs_gif__decoder(), WUFFS_VERSION, 0),
               problem))
        return -1;
    wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(file.data()), file.size(), true);
    wuffs_base__image_config config{};
    if (Failed(wuffs_gif__decoder__decode_image_config(decoder.get(), &config, &source), problem)) return -1;
    const uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
    const uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    // One test covers a zero width and a zero height, since either makes the product zero.
    if (frameBytes == 0) {
        problem = "no frames";
        return -1;
    }
    // The previous pass left its last picture here, so the canvas is cleared again; assign reuses
    // the memory it already has.
    canvas.assign(frameBytes, 0);
    saved.resize(frameBytes);
    work.resize(wuffs_gif__decoder__workbuf_len(decoder.get()).max_incl);
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    // Made anew in each pass, after the canvas has its final size, because it points into the
    // canvas's memory.
    wuffs_base__pixel_buffer pixels{};
    if (Failed(wuffs_base__pixel_buffer__set_from_slice(&pixels, &config.pixcfg,
                                                        wuffs_base__make_slice_u8(canvas.data(), frameBytes)),
               problem))
        return -1;
    int frames = 0;
    // Everything above, allocation and clearing included, stays outside the measured time.
    const auto start = Clock::now();
    for (;;) {
        wuffs_base__frame_config frame{};
        const wuffs_base__status status = wuffs_gif__decoder__decode_frame_config(decoder.get(), &frame, &source);
        if (status.repr == wuffs_base__note__end_of_data) break;
        if (Failed(status, problem)) return -1;
        // The frame is shown once composed; its disposal applies before the next one.
        if (Failed(DecodeWuffsFrameOntoCanvas(decoder.get(), frame, pixels, source, work, canvas, saved, width, height,
                                              [] {}),
                   problem))
            return -1;
        ++frames;
    }
    // Written only by a pass that reached the end of the data, so callers check the returned count
    // before using it.
    microseconds = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return frames;
}

}  // namespace

WuffsPlay PlayWithWuffs(const std::vector<uint8_t>& file, int rounds) {
    WuffsPlay out;
    std::vector<uint8_t> canvas, saved, work;
    // A first pass outside the timing: the buffers are then warm, as a
    // player's are after its first loop.
    double pass = 0;
    out.frames = PlayOnce(file, canvas, saved, work, out.problem, pass);
    // Stops on -1 and also on 0, a file with a header but no images; the time then stays 0.
    if (out.frames <= 0) return out;
    // Larger than any real pass, so the first round replaces it: rounds of 950, 900 and 920 leave
    // 900.
    out.microseconds = 1e300;
    for (int round = 0; round < rounds; ++round) {
        // A round's time counts only if it decoded as many frames as the first pass; -1 cannot
        // match, as the count is positive here.
        if (PlayOnce(file, canvas, saved, work, out.problem, pass) != out.frames) return out;
        out.microseconds = std::min(out.microseconds, pass);
    }
    return out;
}

}  // namespace zova::bench
