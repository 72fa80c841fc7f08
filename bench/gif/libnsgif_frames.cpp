// libnsgif as a peer: it scans the file, then composes each frame in turn onto
// the one bitmap it asks us for; every composed frame is copied out.
#include <cstddef>
#include <cstring>

extern "C" {
#include "nsgif.h"
}

#include "peer_frames.h"

namespace zova::bench {
namespace {

struct ClientBitmap {
    int width, height;
    std::vector<uint8_t> pixels;
};

// The library holds the result and gives it back through DestroyBitmap. The vector starts as
// zeroes, which is transparent black.
nsgif_bitmap_t* CreateBitmap(int width, int height) {
    return new ClientBitmap{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
}
void DestroyBitmap(nsgif_bitmap_t* bitmap) { delete static_cast<ClientBitmap*>(bitmap); }
// pixels is never resized, so this pointer holds for the bitmap's life.
uint8_t* BitmapBuffer(nsgif_bitmap_t* bitmap) { return static_cast<ClientBitmap*>(bitmap)->pixels.data(); }

struct DestroyGif {
    void operator()(nsgif_t* gif) const { nsgif_destroy(gif); }
};

}  // namespace

PeerFrames DecodeWithLibnsgif(const std::vector<uint8_t>& file) {
    static const nsgif_bitmap_cb_vt callbacks = {CreateBitmap, DestroyBitmap, BitmapBuffer,
                                                 nullptr,      nullptr,       nullptr,      nullptr};
    PeerFrames out;
    nsgif_t* created = nullptr;
    // B8G8R8A8 is the block's own byte order, so composed frames are copied without conversion.
    nsgif_error error = nsgif_create(&callbacks, NSGIF_BITMAP_FMT_B8G8R8A8, &created);
    if (error != NSGIF_OK) {
        out.problem = nsgif_strerror(error);
        return out;
    }
    // From here every return destroys the GIF.
    std::unique_ptr<nsgif_t, DestroyGif> gif(created);
    // A scan error still leaves the frames found before it usable.
    error = nsgif_data_scan(gif.get(), file.size(), file.data());
    // Tells the library that no more bytes will come. The scan's error is kept for the report when
    // no frame was found.
    nsgif_data_complete(gif.get());
    const nsgif_info_t* info = nsgif_get_info(gif.get());
    const int frames = static_cast<int>(info->frame_count);
    const int width = static_cast<int>(info->width), height = static_cast<int>(info->height);
    if (frames < 1) {
        out.problem = error != NSGIF_OK ? nsgif_strerror(error) : "no frames";
        return out;
    }
    out.block = AllocateFrames(frames, width, height);
    if (!out.block) {
        out.problem = "out of memory";
        return out;
    }
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    // Frames are decoded in order, as each is composed over what the earlier ones left on the
    // bitmap.
    for (int i = 0; i < frames; ++i) {
        nsgif_bitmap_t* bitmap = nullptr;
        error = nsgif_frame_decode(gif.get(), static_cast<uint32_t>(i), &bitmap);
        if (error != NSGIF_OK || !bitmap) {
            out.problem = nsgif_strerror(error);
            return out;
        }
        const auto* composed = static_cast<const ClientBitmap*>(bitmap);
        // frameBytes comes from the size in info: a smaller bitmap would make the copy below read
        // past its pixels, and another width would shift the rows.
        if (composed->width != width || composed->height != height) {
            out.problem = "the bitmap changed size";
            return out;
        }
        std::memcpy(out.block.get() + frameBytes * i, composed->pixels.data(), frameBytes);
    }
    // The size and count are set only once every frame is copied, so a failed decode leaves them
    // at 0.
    out.width = width;
    out.height = height;
    out.frames = frames;
    return out;
}

}  // namespace zova::bench
