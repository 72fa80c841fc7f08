// Small helpers the benchmark programs share: the memory mode every figure
// is printed with, and the ASCII paths of the samples and the corpus as the
// library's UTF-16 names.
#pragma once

#include <cstdlib>
#include <string>

#include "zova.h"

namespace zova::bench {

// An ASCII path as a UTF-16 name (the samples' and the corpus's paths are ASCII).
inline std::basic_string<WCHAR> AsciiName(const std::string& text) {
    std::basic_string<WCHAR> out;
    for (unsigned char c : text) out.push_back(static_cast<WCHAR>(c));
    return out;
}

// The allocator's mode from GLIBC_TUNABLES: it changes the figures a great deal.
inline std::string MemoryMode() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string value = tunables ? tunables : "";
    if (value.find("mmap_threshold") != std::string::npos) return "fresh memory (" + value + ")";
    if (value.find("hugetlb") != std::string::npos) return "huge pages (" + value + ")";
    return "default malloc";
}

}  // namespace zova::bench
