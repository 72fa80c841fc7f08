// The code under test reads files by path, so each fuzz input goes through a
// file: one per process and extension, in a scratch folder of the process's
// own. The folder lies on a memory-backed file system, and each input file is
// made once, kept open and rewritten in place for every input: a run costs two
// system calls, and nothing reaches a disk.
//
// The scratch folder is made under ZOVA_FUZZ_SCRATCH when that names a folder
// (the fuzzing scripts give each run one and remove it at the end, which also
// takes what a crashed process left), otherwise under /dev/shm, or under the
// temporary folder on a system without /dev/shm. It is removed when the
// process ends normally.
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
