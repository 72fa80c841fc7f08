// Loads one file through the public interface and compares what the host
// gets with the defined result, the way every robustness case is judged.
#pragma once

#include <filesystem>
#include <string>

#include "bad_inputs.h"

namespace zova::test {

// Loads `file` with ZOVA_LoadPictureFile, checks the outcome, the picture's
// size and frame count, that every bitmap it hands out is readable at that
// size, and frees it. Failures are reported as GoogleTest failures that name
// `what`; the caller's GdiLeakCheck sees whatever was left behind.
void CheckLoad(const std::filesystem::path& file, const Expected& expected, const std::string& what);

}  // namespace zova::test
