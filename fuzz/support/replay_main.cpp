// A main for the fuzz targets where libFuzzer is not available (another
// compiler): runs the target once on each file named on the command line and
// prints how long each took, to replay and time saved inputs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "file_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(argv[i], error)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const std::vector<uint8_t> bytes = zova::test::ReadFileBytes(argv[i]);
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%8.3f s  %s (%zu bytes)\n", took.count(), argv[i], bytes.size());
    }
    return 0;
}
