// zova_soak [iterations]: loads, queries, draws four ways, saves and frees a
// mix of pictures (soak_mix.h) round after round, 10 000 times by default, and
// fails when the process holds more GDI objects or memory at the end than
// after its warm-up.
//
// Warm-up: the first kWarmUpIterations (every damaged file twice, every whole
// picture ten times or more) take
// what is taken once per process and keep it: the picture table's storage, the
// allocator's arenas at the size of the largest pictures, the codec's and the
// single-image reader's process-wide state. Growth is measured from there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "picture_workout.h"
#include "process_memory.h"
#include "soak_mix.h"
#include "zova.h"

namespace {

namespace fs = std::filesystem;

constexpr long kDefaultIterations = 10000;
constexpr long kWarmUpIterations = 300;
// Every this many iterations a bitmap of the soak's own is handed over with
// HZOVAFromHBITMAP as well.
constexpr long kHandOverEvery = 13;
// Resident memory moves in pages, and after warm-up glibc keeps up to its trim
// threshold (twice the largest block it has handed back, well under 1 MiB for
// this mix) free at the top of the heap without returning it, depending on
// where the last round stopped. 2 MiB is above that and below what one leaked
// pixel buffer per round of the mix would add over the run.
constexpr int64_t kResidentTolerance = 2 << 20;
// Heap blocks: where the allocator counts exactly (scripts/robustness.sh runs
// the soak so), no growth at all. Otherwise its cache of freed blocks makes the
// count vary by a few kilobytes; allow less than one byte per iteration, so a
// block leaked on every round of the mix still shows.
int64_t HeapTolerance(long measuredIterations) { return zova::soak::HeapCountIsExact() ? 0 : measuredIterations; }

struct Snapshot {
    int gdiObjects;
    int64_t resident;
    int64_t heap;
};

Snapshot Measure() {
    return {static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)), zova::soak::ResidentBytes(),
            zova::soak::HeapBytesInUse()};
}

void Print(const char* when, long iteration, const Snapshot& s) {
    std::printf("%-16s iteration %6ld: GDI objects %4d, resident %8lld KiB, heap in use %10lld bytes\n", when,
                iteration, s.gdiObjects, static_cast<long long>(s.resident / 1024), static_cast<long long>(s.heap));
}

// The soak's folder under the temporary folder, removed at the end.
class SoakFolder {
public:
    SoakFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("zova-soak-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~SoakFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

HBITMAP HostBitmap(long iteration) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 17 + static_cast<int>(iteration % 5), 9);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : kDefaultIterations;
    if (iterations <= kWarmUpIterations) {
        std::fprintf(stderr, "zova_soak: want more than %ld iterations\n", kWarmUpIterations);
        return 2;
    }
    const Snapshot start = Measure();
    SoakFolder folder;
    const auto mix = zova::soak::WriteSoakMix(ZOVA_SOAK_SOURCE_DIR, folder.path());
    if (mix.empty()) {
        std::fprintf(stderr, "zova_soak: no pictures to soak\n");
        return 2;
    }
    // Whole pictures and damaged files take turns, so that half the loads succeed.
    std::vector<std::basic_string<WCHAR>> names;
    std::vector<size_t> whole, damaged;
    for (size_t i = 0; i < mix.size(); ++i) {
        names.push_back(zova::soak::WideName(mix[i].file));
        (mix[i].damaged ? damaged : whole).push_back(i);
    }
    if (whole.empty() || damaged.empty()) {
        std::fprintf(stderr, "zova_soak: the mix lacks whole or damaged pictures\n");
        return 2;
    }
    std::printf("zova_soak: %ld iterations over %zu pictures (%zu damaged), warm-up %ld, heap count %s\n", iterations,
                mix.size(), damaged.size(), kWarmUpIterations,
                zova::soak::HeapCountIsExact() ? "exact" : "with the allocator's cache");
    Print("start", 0, start);

    Snapshot warm{};
    long loaded = 0, refused = 0, failures = 0;
    for (long i = 0; i < iterations; ++i) {
        if (i == kWarmUpIterations) {
            warm = Measure();
            Print("after warm-up", i, warm);
        }
        const std::vector<size_t>& turn = i % 2 == 0 ? whole : damaged;
        const size_t which = turn[static_cast<size_t>(i / 2) % turn.size()];
        const HZOVA picture = ZOVA_LoadPictureFile(names[which].c_str());
        if (picture > 0) {
            ++loaded;
            const auto result = zova::soak::ExercisePicture(picture, folder.path(), 10 + static_cast<int>(i % 91));
            if (!result.ok && failures++ < 10)
                std::fprintf(stderr, "zova_soak: %s: %s\n", mix[which].name.c_str(), result.problem.c_str());
        } else {
            ++refused;
        }
        if (i % kHandOverEvery == 0) {
            const HZOVA handedOver = HZOVAFromHBITMAP(HostBitmap(i));
            const auto result = zova::soak::ExercisePicture(handedOver, folder.path());
            if (!result.ok && failures++ < 10)
                std::fprintf(stderr, "zova_soak: handed-over bitmap: %s\n", result.problem.c_str());
        }
    }
    const Snapshot end = Measure();
    Print("end", iterations, end);

    const long measured = iterations - kWarmUpIterations;
    const int gdiGrowth = end.gdiObjects - warm.gdiObjects;
    const int64_t residentGrowth = end.resident - warm.resident;
    const int64_t heapGrowth = end.heap - warm.heap;
    std::printf("loads: %ld pictures, %ld refused; broken promises: %ld\n", loaded, refused, failures);
    std::printf(
        "growth over the last %ld iterations: GDI objects %+d (tolerance 0), resident %+lld KiB (tolerance "
        "%lld KiB), heap %+lld bytes (tolerance %lld)\n",
        measured, gdiGrowth, static_cast<long long>(residentGrowth / 1024),
        static_cast<long long>(kResidentTolerance / 1024), static_cast<long long>(heapGrowth),
        static_cast<long long>(HeapTolerance(measured)));
    bool ok = failures == 0 && gdiGrowth == 0 && end.gdiObjects == start.gdiObjects;
    if (warm.resident >= 0 && end.resident >= 0) ok = ok && residentGrowth <= kResidentTolerance;
    if (warm.heap >= 0 && end.heap >= 0) ok = ok && heapGrowth <= HeapTolerance(measured);
    std::printf("zova_soak: %s\n", ok ? "steady" : "GROWTH OR FAILURES");
    return ok ? 0 : 1;
}
