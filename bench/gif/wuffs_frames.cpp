// Wuffs 0.3 as a peer: its GIF decoder draws each frame onto our canvas,
// blending unless it says overwriting is the same; disposal by GIF89a.
// wuffs-v0.3.c is compiled once, on its own, as the implementation; here it
// serves as the header.
#include "gif/wuffs_canvas_step.h"

#include <algorithm>
#include <cstring>

#include "peer_frames.h"

namespace zova::bench {
namespace {

// The decoder's storage comes from malloc, sized by sizeof__wuffs_gif__decoder, so it has to go
// back through free; the default deleter would use delete.
struct FreeDecoder {
    void operator()(wuffs_gif__decoder* decoder) const { std::free(decoder); }
};

// Turns a Wuffs status into the result's problem text. Only a null repr is ok, so notes and
// suspensions count as failures too.
bool Failed(const wuffs_base__status& status, PeerFrames& out) {
    if (wuffs_base__status__is_ok(&status)) return false;
    out.problem = wuffs_base__status__message(&status);
    return true;
}

// The note is recognised by its pointer, not its text. Test this before Failed, which would report
// the normal end of the file as a problem.
bool EndOfData(const wuffs_base__status& status) { return status.repr == wuffs_base__note__end_of_data; }

}  // namespace

bool SourcePeersAvailable() { return true; }

// Reads the file twice with one decoder: a pass over frame configurations gives the count, then
// the decoder goes back and composes. Every early return sets problem first.
PeerFrames DecodeWithWuffs(const std::vector<uint8_t>& file) {
    PeerFrames out;
    std::unique_ptr<wuffs_gif__decoder, FreeDecoder> decoder(
        static_cast<wuffs_gif__decoder*>(std::malloc(sizeof__wuffs_gif__decoder())));
    if (!decoder) {
        out.problem = "out of memory";
        return out;
    }
    if (Failed(wuffs_gif__decoder__initialize(decoder.get(), sizeof__wuffs_gif__decoder(), WUFFS_VERSION, 0), out))
        return out;
    // The last argument marks the input as closed: the whole file is in this buffer and no more
    // bytes will follow. The const_cast only suits the reader's signature, as decoding reads from
    // the source.
    wuffs_base__io_buffer source =
        wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(file.data()), file.size(), true);
    wuffs_base__image_config config{};
    if (Failed(wuffs_gif__decoder__decode_image_config(decoder.get(), &config, &source), out)) return out;
    const uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
    const uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);

    // The frames go into one block, so count them first: the frame
    // configurations alone skip the pixel data. Then back to the first.
    int frames = 0;
    uint64_t firstFrame = 0;
    for (;;) {
        wuffs_base__frame_config frame{};
        const wuffs_base__status status = wuffs_gif__decoder__decode_frame_config(decoder.get(), &frame, &source);
        if (EndOfData(status)) break;
        if (Failed(status, out)) return out;
        // The post-increment keeps the position of the first frame only: with three frames, frames
        // is 0, 1, 2 at the test and ends at 3.
        if (frames++ == 0) firstFrame = wuffs_base__frame_config__io_position(&frame);
    }
    if (frames == 0 || width == 0 || height == 0) {
        out.problem = "no frames";
        return out;
    }
    // The decoder has reached the end of the data by now, so it must be told to expect frame 0
    // again.
    if (Failed(wuffs_gif__decoder__restart_frame(decoder.get(), 0, firstFrame), out)) return out;
    // Restarting does not move the reader, so its read index is set by hand. The stream position
    // serves as the index because the buffer starts at byte 0 of the file.
    source.meta.ri = static_cast<size_t>(firstFrame);

    out.block = AllocateFrames(frames, static_cast<int>(width), static_cast<int>(height));
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    // Zeroed BGRA is transparent, the state of the screen before the first frame. This one canvas
    // is carried from frame to frame.
    std::vector<uint8_t> canvas(frameBytes, 0), saved(frameBytes);
    std::vector<uint8_t> work(wuffs_gif__decoder__workbuf_len(decoder.get()).max_incl);
    if (!out.block) {
        out.problem = "out of memory";
        return out;
    }
    // Replaces the file's own pixel format with four bytes per pixel, which is what frameBytes
    // counts on.
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    wuffs_base__pixel_buffer pixels{};
    // The pixel buffer borrows the canvas's memory, so the vector must not be resized while pixels
    // is in use.
    if (Failed(wuffs_base__pixel_buffer__set_from_slice(&pixels, &config.pixcfg,
                                                        wuffs_base__make_slice_u8(canvas.data(), frameBytes)),
               out))
        return out;

    for (int i = 0; i < frames; ++i) {
        wuffs_base__frame_config frame{};
        // The count is already known, so end of data here is a failure and not the way out of the
        // loop.
        if (Failed(wuffs_gif__decoder__decode_frame_config(decoder.get(), &frame, &source), out)) return out;
        // The callback copies the composed canvas into slot i of the block. At 640 x 480 a slot is
        // 1,228,800 bytes, so frame 2 starts at byte 2,457,600.
        if (Failed(DecodeWuffsFrameOntoCanvas(decoder.get(), frame, pixels, source, work, canvas, saved, width, height,
                                              [&] { std::memcpy(out.block.get() + frameBytes * i, canvas.data(), frameBytes); }),
                   out))
            return out;
    }
    // Filled in only once every frame has been composed.
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.frames = frames;
    return out;
}

// Decodes straight into the returned block: with a single frame there is no earlier picture to
// keep and no disposal to apply, so neither a separate canvas nor a copy is needed.
PeerFrames DecodeFirstFrameWithWuffs(const std::vector<uint8_t>& file) {
    PeerFrames out;
    std::unique_ptr<wuffs_gif__decoder, FreeDecoder> decoder(
        static_cast<wuffs_gif__decoder*>(std::malloc(sizeof__wuffs_gif__decoder())));
    if (!decoder) {
        out.problem = "out of memory";
        return out;
    }
    if (Failed(wuffs_gif__decoder__initialize(decoder.get(), sizeof__wuffs_gif__decoder(), WUFFS_VERSION, 0), out))
        return out;
    wuffs_base__io_buffer source =
        wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(file.data()), file.size(), true);
    wuffs_base__image_config config{};
    if (Failed(wuffs_gif__decoder__decode_image_config(decoder.get(), &config, &source), out)) return out;
    const uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
    const uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);
    if (width == 0 || height == 0) {
        out.problem = "no frames";
        return out;
    }
    out.block = AllocateFrames(1, static_cast<int>(width), static_cast<int>(height));
    if (!out.block) {
        out.problem = "out of memory";
        return out;
    }
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    // Pixels outside the frame's rectangle, and transparent ones when blending, are not written by
    // the decoder, so they must be zero beforehand.
    std::memset(out.block.get(), 0, frameBytes);
    std::vector<uint8_t> work(wuffs_gif__decoder__workbuf_len(decoder.get()).max_incl);
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    wuffs_base__pixel_buffer pixels{};
    if (Failed(wuffs_base__pixel_buffer__set_from_slice(&pixels, &config.pixcfg,
                                                        wuffs_base__make_slice_u8(out.block.get(), frameBytes)),
               out))
        return out;
    wuffs_base__frame_config frame{};
    // Needed before the pixels, because the blend is chosen from this configuration. A file
    // without images ends here, with the end-of-data note as its problem.
    if (Failed(wuffs_gif__decoder__decode_frame_config(decoder.get(), &frame, &source), out)) return out;
    // SRC replaces the pixels beneath; SRC_OVER lets them show through where the frame is
    // transparent.
    const wuffs_base__pixel_blend blend = wuffs_base__frame_config__overwrite_instead_of_blend(&frame)
                                              ? WUFFS_BASE__PIXEL_BLEND__SRC
                                              : WUFFS_BASE__PIXEL_BLEND__SRC_OVER;
    if (Failed(wuffs_gif__decoder__decode_frame(decoder.get(), &pixels, &source, blend,
                                                wuffs_base__make_slice_u8(work.data(), work.size()), nullptr),
               out))
        return out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.frames = 1;
    return out;
}

}  // namespace zova::bench
