/*
 * Builds surfaces over memory they own or over a caller's bits, and locks the pixels of one or two
 * surfaces for a drawing call. Both factories check their arguments before creating the object and
 * report failure as null. Each leaves size, stride, row order, format, pixel access and bits set.
 */
#include "raster/surface.h"

#include <new>
#include <utility>

namespace zova::raster {

SurfaceLocks::SurfaceLocks(const Surface* first, const Surface* second) {
    // The same surface given twice is locked once, since a thread that locks a std::mutex it
    // already holds has undefined behaviour.
    if (first == second) second = nullptr;
    if (!first) std::swap(first, second);
    if (!first) return;
    if (!second) {
        first_ = std::unique_lock<std::mutex>(first->pixelLock());
        return;
    }
    first_ = std::unique_lock<std::mutex>(first->pixelLock(), std::defer_lock);
    second_ = std::unique_lock<std::mutex>(second->pixelLock(), std::defer_lock);
    // std::lock avoids deadlock when another thread takes the same two surfaces in the opposite
    // order.
    std::lock(first_, second_);
}

std::unique_ptr<Surface> Surface::Allocate(int width, int height, const SurfaceFormat& format, bool bottomUp,
                                           Contents contents) {
    const PixelAccess* access = PixelAccessFor(format.bitsPerPixel);
    if (!access || width <= 0 || height <= 0) return nullptr;
    const uint64_t stride = DibStride(width, format.bitsPerPixel);
    const size_t bytes = CheckedBlockBytes(stride, height);
    if (bytes == 0) return nullptr;
    std::unique_ptr<Surface> surface(new (std::nothrow) Surface());
    if (!surface) return nullptr;
    const bool zeroed = contents != Contents::Undefined;
    // If this fails, the unique_ptr frees the half-built surface.
    if (!surface->storage_.Allocate(bytes, zeroed, contents == Contents::ZeroedForWriting)) return nullptr;
    surface->width_ = width;
    surface->height_ = height;
    surface->stride_ = static_cast<size_t>(stride);
    surface->bottomUp_ = bottomUp;
    surface->format_ = format;
    surface->access_ = access;
    surface->bits_ = surface->storage_.data();
    return surface;
}

std::unique_ptr<Surface> Surface::View(uint8_t* bits, int width, int height, size_t stride,
                                       const SurfaceFormat& format, bool bottomUp) {
    const PixelAccess* access = PixelAccessFor(format.bitsPerPixel);
    if (!access || !bits || width <= 0 || height <= 0 || stride < AlignedRowBytes(width, format.bitsPerPixel, 1))
        return nullptr;
    std::unique_ptr<Surface> surface(new (std::nothrow) Surface());
    if (!surface) return nullptr;
    surface->width_ = width;
    surface->height_ = height;
    surface->stride_ = stride;
    surface->bottomUp_ = bottomUp;
    surface->format_ = format;
    surface->access_ = access;
    // The storage_ member is never allocated here, so the caller's bits must outlive the view.
    surface->bits_ = bits;
    return surface;
}

}  // namespace zova::raster
