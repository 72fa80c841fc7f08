/*
 * Moves whole files between disk and memory through binary streams, so Windows translates no line
 * ends.
 */
#include "file_bytes.h"

#include <fstream>
#include <iterator>

namespace zova::test {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    // If the open fails, the iterators meet the end at once and the vector is empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace zova::test
