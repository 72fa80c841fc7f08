// Row kernels for the transfers that pictures go through most: the mask
// transfers of transparent drawing (colour to monochrome, monochrome to
// monochrome, monochrome to colour), raster operations between pixels of one
// format, and colour-table lookups of 8-bit pixels. Each kernel gives, pixel
// for pixel, what the general read-convert-write path gives for the same
// formats, conversion and operation; it only skips the per-pixel calls and
// the intermediate values. CopyBlock uses the general path wherever no kernel
// applies.
#pragma once

#include <cstdint>

#include "raster/pixel_converter.h"
#include "raster/raster_ops.h"
#include "raster/surface.h"

namespace zova::raster {

class RowTransfer {
public:
    // What a kernel works with, fixed for the whole block.
    struct Parameters {
        RopMasks rop;
        int bytesPerPixel = 0;             // same-format operations
        uint32_t key = 0;                  // colour to monochrome: the source value that becomes 1
        uint32_t clearValue = 0;           // monochrome to colour: the value of a 0 bit
        uint32_t setValue = 0;             //   and of a 1 bit
        const uint32_t* lookup = nullptr;  // 8-bit sources: the destination value of each source value
    };
    using Run = void (*)(const Parameters&, const uint8_t* source, int sourceX, uint8_t* row, int x, int count);

    // The kernel for transfers from source to destination pixels through this
    // conversion and operation; empty (false) when none applies. The
    // converter must outlive the kernel.
    RowTransfer(const SurfaceFormat& source, const SurfaceFormat& destination, const PixelConverter& converter,
                const RopMasks& rop);

    explicit operator bool() const { return run_ != nullptr; }

    // Combines count pixels from pixel sourceX of one row into the row at
    // pixel x. The two rows must not share memory.
    void operator()(const uint8_t* source, int sourceX, uint8_t* row, int x, int count) const {
        run_(parameters_, source, sourceX, row, x, count);
    }

private:
    Run run_ = nullptr;
    Parameters parameters_;
};

}  // namespace zova::raster
