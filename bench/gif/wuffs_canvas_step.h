// One frame of a Wuffs GIF decode onto a canvas of the logical screen (4
// bytes a pixel), disposal by GIF89a: the step both Wuffs peers take per frame.
// wuffs-v0.3.c is compiled once, on its own, as the implementation; here it
// serves as the header.
#pragma once

#include "wuffs-v0.3.c"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zova::bench {

// Copies the rows of a rectangle between two canvases of one width.
inline void CopyWuffsRectangle(const uint8_t* from, uint8_t* to, wuffs_base__rect_ie_u32 r, uint32_t width) {
    for (uint32_t y = r.min_incl_y; y < r.max_excl_y; ++y) {
        const size_t offset = (static_cast<size_t>(y) * width + r.min_incl_x) * 4;
        std::memcpy(to + offset, from + offset, static_cast<size_t>(r.max_excl_x - r.min_incl_x) * 4);
    }
}

// Decodes the frame whose configuration `frame` was just read onto `canvas`
// (which `pixels` describes), calls shown() with the frame composed, then
// applies its disposal. `saved` is a canvas-sized scratch.
template <class Shown>
wuffs_base__status DecodeWuffsFrameOntoCanvas(wuffs_gif__decoder* decoder, const wuffs_base__frame_config& frame,
                                              wuffs_base__pixel_buffer& pixels, wuffs_base__io_buffer& source,
                                              std::vector<uint8_t>& work, std::vector<uint8_t>& canvas,
                                              std::vector<uint8_t>& saved, uint32_t width, uint32_t height,
                                              Shown&& shown) {
    wuffs_base__rect_ie_u32 r = wuffs_base__frame_config__bounds(&frame);
    r.max_excl_x = std::min(r.max_excl_x, width);
    r.max_excl_y = std::min(r.max_excl_y, height);
    r.min_incl_x = std::min(r.min_incl_x, r.max_excl_x);
    r.min_incl_y = std::min(r.min_incl_y, r.max_excl_y);
    const uint8_t disposal = wuffs_base__frame_config__disposal(&frame);
    if (disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_PREVIOUS)
        CopyWuffsRectangle(canvas.data(), saved.data(), r, width);
    const wuffs_base__pixel_blend blend = wuffs_base__frame_config__overwrite_instead_of_blend(&frame)
                                              ? WUFFS_BASE__PIXEL_BLEND__SRC
                                              : WUFFS_BASE__PIXEL_BLEND__SRC_OVER;
    const wuffs_base__status status = wuffs_gif__decoder__decode_frame(
        decoder, &pixels, &source, blend, wuffs_base__make_slice_u8(work.data(), work.size()), nullptr);
    if (!wuffs_base__status__is_ok(&status)) return status;
    shown();
    if (disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_BACKGROUND) {
        for (uint32_t y = r.min_incl_y; y < r.max_excl_y; ++y)
            std::memset(canvas.data() + (static_cast<size_t>(y) * width + r.min_incl_x) * 4, 0,
                        static_cast<size_t>(r.max_excl_x - r.min_incl_x) * 4);
    } else if (disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_PREVIOUS) {
        CopyWuffsRectangle(saved.data(), canvas.data(), r, width);
    }
    return status;
}

}  // namespace zova::bench
