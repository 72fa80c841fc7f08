/*
 * Decodes a whole in-memory PNG in two passes over one source buffer: the header first, which
 * gives the size, then the frame, written straight into memory the caller supplies. The decoder
 * lives for one call, while the work buffer belongs to the caller and carries over between calls.
 */
#include "png/wuffs_png.h"

#include <cstdlib>
#include <memory>

#include "wuffs-v0.3.c"

namespace zova::bench {

bool DecodeWuffsPng(std::span<const uint8_t> file, const std::function<uint8_t*(uint32_t, uint32_t)>& target,
                    std::vector<uint8_t>& workbuf) {
    // The decoder's size comes from a call, so it is raw malloc memory, and free releases it on
    // every return path.
    std::unique_ptr<wuffs_png__decoder, decltype(&std::free)> decoder(
        static_cast<wuffs_png__decoder*>(std::malloc(sizeof__wuffs_png__decoder())), &std::free);
    if (!decoder) return false;
    wuffs_base__status status =
        wuffs_png__decoder__initialize(decoder.get(), sizeof__wuffs_png__decoder(), WUFFS_VERSION,
                                       WUFFS_INITIALIZE__LEAVE_INTERNAL_BUFFERS_UNINITIALIZED);
    if (!wuffs_base__status__is_ok(&status)) return false;
    // The cast only satisfies the reader's signature; true marks the input as complete, with no
    // more bytes to follow.
    wuffs_base__io_buffer source =
        wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(file.data()), file.size(), true);
    wuffs_base__image_config config{};
    status = wuffs_png__decoder__decode_image_config(decoder.get(), &config, &source);
    if (!wuffs_base__status__is_ok(&status)) return false;
    const uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
    const uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);
    // Replaces the file's own pixel format but keeps its size, so Wuffs converts to 4 bytes a
    // pixel: 2000x1072 needs 8,576,000 bytes.
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    uint8_t* out = target(width, height);
    if (!out) return false;
    const uint64_t workbufBytes = wuffs_png__decoder__workbuf_len(decoder.get()).max_incl;
    // Grows only, so later files of equal or smaller need allocate nothing.
    if (workbuf.size() < workbufBytes) workbuf.resize(workbufBytes);
    wuffs_base__pixel_buffer buffer{};
    status = wuffs_base__pixel_buffer__set_from_slice(&buffer, &config.pixcfg, wuffs_base__make_slice_u8(out, bytes));
    if (!wuffs_base__status__is_ok(&status)) return false;
    // Continues in source where the header pass stopped; on failure the target may already hold
    // some rows.
    status = wuffs_png__decoder__decode_frame(decoder.get(), &buffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                              wuffs_base__make_slice_u8(workbuf.data(), workbufBytes), nullptr);
    return wuffs_base__status__is_ok(&status);
}

}  // namespace zova::bench
