// Whole files in and out as bytes, for fixtures and the files a test had the
// library write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zova::test {

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Replaces the file with the bytes; false when it cannot be written whole.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace zova::test
