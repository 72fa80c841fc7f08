/*
 * Turns bytes in memory into a file that can be opened by path. WriteInputFile finds the open
 * InputFile for the extension, or makes it in the scratch folder on first use, rewrites it and
 * returns its stored wide path. The folder and the map of files are function statics, so they last
 * until the process exits. Nothing locks the map or the files, so calls must not overlap.
 */
#include "fuzz_input_file.h"

#include "picture_workout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace zova::fuzz {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
    std::fprintf(stderr, "zova fuzz: cannot %s %s\n", what, path.string().c_str());
    std::abort();
}

// Where the scratch folders go: the folder ZOVA_FUZZ_SCRATCH names, else the
// memory-backed /dev/shm, else the temporary folder.
std::filesystem::path ScratchBase() {
    std::error_code error;
    // An unset or empty variable falls through to the defaults, but a name that is not a folder
    // aborts rather than quietly using another place.
    if (const char* chosen = std::getenv("ZOVA_FUZZ_SCRATCH"); chosen && *chosen) {
        if (std::filesystem::is_directory(chosen, error)) return chosen;
        std::fprintf(stderr, "zova fuzz: ZOVA_FUZZ_SCRATCH=%s is not a folder\n", chosen);
        std::abort();
    }
    const std::filesystem::path memory = "/dev/shm";
    // The folder must be both writable and searchable, or nothing could be created in it.
    if (std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
    std::fprintf(stderr, "zova fuzz: no /dev/shm; the input files go to the temporary folder\n");
    return std::filesystem::temp_directory_path();
}

// Owns the scratch folder and removes it at normal process exit (libFuzzer
// ends with exit(), which runs static destructors).
class Scratch {
public:
    Scratch() {
        std::random_device random;
        const std::filesystem::path base = ScratchBase();
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("zova-fuzz-" + std::to_string(random()) + std::to_string(random()));
            std::error_code error;
            // create_directory returns false when the name already exists, so a folder of another
            // process is never shared; the loop then draws new random numbers, up to 100 times.
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        Fail("make a scratch folder under", base);
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One input file, open for the life of the process.
class InputFile {
public:
    // Truncates a leftover file and lets only its owner read or write it. The wide path is
    // converted once here, so later inputs need no conversion.
    explicit InputFile(const std::filesystem::path& path)
        : path_(path), widePath_(soak::WideName(path)),
          descriptor_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        if (descriptor_ < 0) Fail("make", path_);
    }
    ~InputFile() { close(descriptor_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The bytes go over the old ones, then the file is cut to their length.
    void Rewrite(const uint8_t* data, size_t size) {
        size_t written = 0;
        while (written < size) {
            // pwrite takes its own offset, so each input starts at 0 without a seek. A short write
            // continues from where it stopped, and an interrupted one is repeated.
            const ssize_t step = pwrite(descriptor_, data + written, size - written, static_cast<off_t>(written));
            if (step < 0 && errno == EINTR) continue;
            if (step <= 0) Fail("write", path_);
            written += static_cast<size_t>(step);
        }
        // Without the cut, a 10-byte input after a 50-byte one would keep 40 old bytes at its end.
        if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) Fail("cut", path_);
    }
    const WideString& widePath() const { return widePath_; }

private:
    std::filesystem::path path_;
    WideString widePath_;
    int descriptor_;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    return scratch.path();
}

const WideString& WriteInputFile(const uint8_t* data, size_t size, const std::string& extension) {
    static std::map<std::string, InputFile> files;
    auto entry = files.find(extension);
    // InputFile cannot be copied, so it is built inside the map. Map entries do not move, which
    // keeps the returned path valid as other extensions are added; the next call with the same
    // extension replaces the file's contents.
    if (entry == files.end()) entry = files.try_emplace(extension, ScratchFolder() / ("input" + extension)).first;
    entry->second.Rewrite(data, size);
    return entry->second.widePath();
}

}  // namespace zova::fuzz
