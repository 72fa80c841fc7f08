// Loads on many threads: the throughput of 1, 2, 4 and 8 threads loading (and
// freeing) different picture files at once, against one thread alone. Each
// thread works through the same list of files, starting at a file of its own,
// so at any moment the threads load different pictures.
//
// Files: the shared corpus's GIF and JPEG files where it lies beside the
// project, and the project's samples; or the files given as arguments.
// Figures are loads per second (best of several runs); the ratio is against
// one thread, and the ideal is the thread count (where the machine has that
// many processors). The memory mode is printed: on these machines it changes
// the figures a great deal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_text.h"
#include "zova.h"

namespace {

using zova::bench::AsciiName;
using zova::bench::MemoryMode;

using Clock = std::chrono::steady_clock;

std::vector<std::basic_string<WCHAR>> DefaultFiles() {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ZOVA_SHARED_CORPUS_DIR, error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".gif" || extension == ".jpg") paths.push_back(entry.path().string());
    }
    paths.push_back(std::string(ZOVA_SAMPLES_DIR) + "/bouncing-ball.gif");
    paths.push_back(std::string(ZOVA_SAMPLES_DIR) + "/lakeside.jpg");
    std::sort(paths.begin(), paths.end());
    std::vector<std::basic_string<WCHAR>> files;
    for (const std::string& path : paths) files.push_back(AsciiName(path));
    return files;
}

// Seconds for `threads` threads each loading and freeing every file `rounds` times.
double Seconds(const std::vector<std::basic_string<WCHAR>>& files, int threads, int rounds, bool& allLoaded) {
    std::vector<std::thread> workers;
    std::vector<int> failures(static_cast<size_t>(threads), 0);
    const auto start = Clock::now();
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&, thread] {
            for (int round = 0; round < rounds; ++round) {
                for (size_t i = 0; i < files.size(); ++i) {
                    const auto& file = files[(i + static_cast<size_t>(thread)) % files.size()];
                    const HZOVA picture = ZOVA_LoadPictureFile(file.c_str());
                    if (picture <= 0) ++failures[static_cast<size_t>(thread)];
                    ZOVA_FreePicture(picture);
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    allLoaded = std::all_of(failures.begin(), failures.end(), [](int count) { return count == 0; });
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::basic_string<WCHAR>> files;
    for (int i = 1; i < argc; ++i) files.push_back(AsciiName(argv[i]));
    if (files.empty()) files = DefaultFiles();
    std::printf("thread_load_bench: %zu files, %u processors, memory mode: %s\n", files.size(),
                std::thread::hardware_concurrency(), MemoryMode().c_str());
    constexpr int kRounds = 3;
    constexpr int kRuns = 5;
    double single = 0;
    std::printf("%8s %14s %10s\n", "threads", "loads/s", "vs 1");
    for (int threads : {1, 2, 4, 8}) {
        double best = 1e30;
        bool allLoaded = true;
        for (int run = 0; run < kRuns; ++run) best = std::min(best, Seconds(files, threads, kRounds, allLoaded));
        const double rate = static_cast<double>(files.size()) * kRounds * threads / best;
        if (threads == 1) single = rate;
        std::printf("%8d %14.1f %10.2f%s\n", threads, rate, rate / single, allLoaded ? "" : "  (some loads failed)");
    }
    return 0;
}
