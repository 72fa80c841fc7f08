// Everything a host does with a loaded picture, in one call: every query, the
// four drawing functions onto a canvas of its own, both saves, and the free.
// Shared by the soak program and the load-draw-save-free fuzz target.
#pragma once

#include <filesystem>
#include <string>

#include "zova.h"

namespace zova::soak {

struct WorkoutResult {
    bool ok = true;
    std::string problem;  // what went wrong first, when not ok
};

// A path in the UTF-16 form the library's file names take.
std::basic_string<WCHAR> WideName(const std::filesystem::path& path);

// Queries, draws, saves into `folder` (the files are removed again) and frees
// `picture`. Reports a broken promise of the interface: a free that does not
// release, a handle that still answers afterwards, a host context whose
// selected bitmap or colours were changed by a drawing function.
WorkoutResult ExercisePicture(HZOVA picture, const std::filesystem::path& folder, int jpegQuality = 75);

}  // namespace zova::soak
