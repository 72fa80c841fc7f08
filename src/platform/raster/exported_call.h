// The frame of every exported function: the object table's lock for the
// whole call, and no exception let out (an allocation that fails inside
// becomes the function's failure value).
#pragma once

#include "raster/object_table.h"

namespace zova::raster {

template <typename Result, typename Body>
Result GdiCall(Result failure, Body&& body) noexcept {
    try {
        const auto lock = GdiLock();
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace zova::raster
