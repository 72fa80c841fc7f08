// The one pixel store behind every bitmap, the screen and the caller's DIB
// buffers: a block of rows with a format. Rows are addressed top row first,
// whatever order they have in memory (DIB sections keep theirs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "raster/colour_layout.h"
#include "raster/pixel_access.h"
#include "raster/surface_storage.h"
#include "zova_dib_geometry.h"

namespace zova::raster {

// The largest pixel block the layer allocates. A header field that asks for
// more is taken as damage rather than as a request to exhaust memory.
constexpr uint64_t kMaxSurfaceBytes = uint64_t{1} << 30;

class Surface {
public:
    // A surface with DWORD-aligned rows; null when the size is not positive,
    // overflows, exceeds kMaxSurfaceBytes or cannot be allocated.
    //   Zeroed: every pixel 0;
    //   Undefined: whatever the memory held, for a caller that writes every
    //     pixel itself or whose bitmap has no defined first contents;
    //   ZeroedForWriting: every pixel 0, for a block its caller is handed to
    //     write into (a DIB section's bits): its pages are made present at
    //     once (surface_storage.h).
    enum class Contents { Zeroed, Undefined, ZeroedForWriting };
    static std::unique_ptr<Surface> Allocate(int width, int height, const SurfaceFormat& format, bool bottomUp,
                                             Contents contents = Contents::Zeroed);
    // A view of rows the caller owns (a DIB buffer): nothing is copied or freed.
    static std::unique_ptr<Surface> View(uint8_t* bits, int width, int height, size_t stride,
                                         const SurfaceFormat& format, bool bottomUp);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return stride_; }
    const SurfaceFormat& format() const { return format_; }
    const PixelAccess& access() const { return *access_; }
    // The lowest address of the pixel block (what a DIB section hands out).
    uint8_t* bits() const { return bits_; }
    // Rows lie in memory bottom row first.
    bool bottomUp() const { return bottomUp_; }
    // The pixel block shares memory with the other's (a caller's buffer
    // viewed over a DIB section's bits, say).
    bool SharesMemoryWith(const Surface& other) const {
        return bits_ < other.bits_ + other.stride_ * static_cast<size_t>(other.height_) &&
               other.bits_ < bits_ + stride_ * static_cast<size_t>(height_);
    }

    uint8_t* Row(int y) const {
        const size_t memoryRow = bottomUp_ ? static_cast<size_t>(height_ - 1 - y) : static_cast<size_t>(y);
        return bits_ + stride_ * memoryRow;
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Held by whoever reads or writes the pixels (SurfaceLocks): transfers run
    // outside the object table's lock, so that drawings into different
    // bitmaps go on side by side, and take the locks of the surfaces they touch.
    std::mutex& pixelLock() const { return pixelLock_; }

    uint32_t ReadPixel(int x, int y) const { return access_->readPixel(Row(y), x); }
    void WritePixel(int x, int y, uint32_t value) { access_->writePixel(Row(y), x, value & access_->valueMask); }

private:
    Surface() = default;

    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
    bool bottomUp_ = false;
    SurfaceFormat format_;
    const PixelAccess* access_ = nullptr;
    uint8_t* bits_ = nullptr;
    SurfaceStorage storage_;  // empty for a view
    mutable std::mutex pixelLock_;
};

// A surface held by a bitmap and, for the length of a transfer, by the
// transfer too: a bitmap deleted meanwhile keeps its pixels until then.
using SharedSurface = std::shared_ptr<Surface>;

// The pixel locks of one or two surfaces (one surface named twice is locked
// once), taken together in an order that cannot deadlock.
class SurfaceLocks {
public:
    explicit SurfaceLocks(const Surface* first, const Surface* second = nullptr);
    SurfaceLocks(const SurfaceLocks&) = delete;
    SurfaceLocks& operator=(const SurfaceLocks&) = delete;

private:
    std::unique_lock<std::mutex> first_;
    std::unique_lock<std::mutex> second_;
};

// stride * height in size_t, or 0 when that is empty or exceeds kMaxSurfaceBytes.
inline size_t CheckedBlockBytes(uint64_t stride, int64_t height) {
    return height <= 0 ? 0 : static_cast<size_t>(CheckedDibBytes(stride, static_cast<uint64_t>(height), kMaxSurfaceBytes));
}

}  // namespace zova::raster
