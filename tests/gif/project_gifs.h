// The GIF files the suites run over: a folder's, and the project's own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "test_support.h"

namespace zova::test {

// The GIF files of a folder, sorted; none when the folder is absent.
inline std::vector<std::filesystem::path> GifsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".gif") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The project's own GIF files: the test data, the regression files and the samples.
inline std::vector<std::filesystem::path> ProjectGifs() {
    const std::filesystem::path data = TestDataDir();
    std::vector<std::filesystem::path> files = GifsIn(data / "gif");
    for (const auto& folder : {data.parent_path() / "regressions", data.parent_path().parent_path() / "samples"}) {
        const std::vector<std::filesystem::path> more = GifsIn(folder);
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

}  // namespace zova::test
