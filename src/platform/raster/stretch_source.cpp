/*
 * Keeps a scaling transfer from reading pixels it has already overwritten: a surface drawn onto
 * itself is first copied whole, unscaled, into a snapshot the caller must keep alive.
 */
#include "raster/stretch_source.h"

#include "raster/transfer.h"

namespace zova::raster {

const Surface* SurfaceToReadFrom(const Surface& source, const Surface& destination, const TransferColours& colours,
                                 std::unique_ptr<Surface>& snapshot) {
    if (&source != &destination) return &source;
    snapshot = Surface::Allocate(source.width(), source.height(), source.format(), false);
    if (!snapshot) return nullptr;
    CopyBlock(*snapshot, 0, 0, source.width(), source.height(), &source, 0, 0, RasterOperation{}, colours);
    return snapshot.get();
}

}  // namespace zova::raster
