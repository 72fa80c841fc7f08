// The code under test reads files, so each fuzz input goes through a file: one
// per process and extension, in a folder of its own under the temporary
// folder, rewritten for every input and removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "zova_platform.h"

namespace zova::fuzz {

using WideString = std::basic_string<WCHAR>;

// This process's scratch folder, made on first use.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to this process's input file with the given extension
// (".gif", ".jpg", ".bmp") and returns its UTF-16 path. Aborts when the file
// cannot be written: a run that tests nothing must not pass.
const WideString& WriteInputFile(const uint8_t* data, size_t size, const std::string& extension);

}  // namespace zova::fuzz
