// The pictures the soak goes round: the fixture files of the project, a few
// pictures built in code (animations with transparency and disposal, run-
// length bitmaps), and the cut files of the damaged-input table, so that the
// loaders' failure paths are repeated as often as their successes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zova::soak {

struct SoakPicture {
    std::string name;
    std::filesystem::path file;  // inside the soak's folder
    bool damaged;                // from the damaged-input table
};

// Writes the mix into `folder` (fixture files are copied there) and lists it.
// `sourceDir` is the project's source folder.
std::vector<SoakPicture> WriteSoakMix(const std::filesystem::path& sourceDir, const std::filesystem::path& folder);

}  // namespace zova::soak
