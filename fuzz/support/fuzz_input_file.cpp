#include "fuzz_input_file.h"

#include "picture_workout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

namespace zova::fuzz {
namespace {

// Owns the scratch folder and removes it at normal process exit (libFuzzer
// ends with exit(), which runs static destructors).
class Scratch {
public:
    Scratch() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("zova-fuzz-" + std::to_string(random()) + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        std::fprintf(stderr, "zova fuzz: cannot make a scratch folder under %s\n", base.string().c_str());
        std::abort();
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    return scratch.path();
}

const WideString& WriteInputFile(const uint8_t* data, size_t size, const std::string& extension) {
    static std::map<std::string, WideString> widePaths;
    const std::filesystem::path path = ScratchFolder() / ("input" + extension);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) {
            std::fprintf(stderr, "zova fuzz: cannot write %s\n", path.string().c_str());
            std::abort();
        }
    }
    auto [entry, added] = widePaths.try_emplace(extension);
    if (added) entry->second = soak::WideName(path);
    return entry->second;
}

}  // namespace zova::fuzz
