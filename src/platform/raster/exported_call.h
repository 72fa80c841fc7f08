// The frame of every exported function: the object table's lock, and no
// exception let out (an allocation that fails inside becomes the function's
// failure value).
//
// GdiCall holds the lock for the whole call: enough for everything that
// looks up, creates, selects or deletes objects. GdiCallUnlocking hands the
// lock to the body, which lets go of it for the pixel work of a transfer
// once it holds what the transfer needs (SharedSurface, SurfaceLocks), and
// takes it again to register what it made; pixel work never waits on the
// table, so the two locks cannot deadlock.
#pragma once

#include <mutex>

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

template <typename Result, typename Body>
Result GdiCallUnlocking(Result failure, Body&& body) noexcept {
    try {
        auto lock = GdiLock();
        return body(lock);
    } catch (...) {
        return failure;
    }
}

}  // namespace zova::raster
