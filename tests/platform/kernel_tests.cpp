// The process, error, version and arithmetic services of the kernel.
#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "platform_test_support.h"

namespace zova::test {
namespace {

// Checks the thread error, version, MulDiv and interlocked exchange calls against fixed
// expectations, with no state carried from one test to the next. The arithmetic tests run tables
// of cases through one loop. The two threaded tests join their threads before they read what those
// threads wrote, which is what makes the unsynchronised locals and vectors valid to read. The
// fixture adds nothing to GdiLeakCheck.
class KernelTest : public GdiLeakCheck {};

TEST_F(KernelTest, LastErrorBelongsToEachThread) {
    // Set before the thread starts: an error value shared by the process would show up there as
    // 1234, and the 99 stored there would show up here after the join.
    SetLastError(1234);
    DWORD seenInOtherThread = 0;
    std::thread other([&] {
        seenInOtherThread = GetLastError();
        SetLastError(99);
    });
    other.join();
    EXPECT_EQ(seenInOtherThread, 0u) << "a new thread starts without an error";
    EXPECT_EQ(GetLastError(), 1234u) << "another thread's SetLastError must not reach this one";
}

TEST_F(KernelTest, CurrentProcessIsThePseudoHandle) {
    // The cast through LONG_PTR widens -1 to pointer size first, so all bits of the handle are set
    // on 64-bit builds too.
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)));
    EXPECT_TRUE(CloseHandle(GetCurrentProcess())) << "closing the pseudo handle has no effect";
}

TEST_F(KernelTest, VersionIsWindows10OfTheNtFamily) {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_GT(info.dwBuildNumber, 0u);
}

TEST_F(KernelTest, VersionNeedsTheRecordSize) {
    // Zero, one byte short and one byte long: the size must match exactly, not merely be large
    // enough. The record starts zeroed, so a major version of 0 afterwards shows that it was left
    // alone.
    for (DWORD size : {DWORD{0}, DWORD{sizeof(OSVERSIONINFOW) - 1}, DWORD{sizeof(OSVERSIONINFOW) + 1}}) {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = size;
        EXPECT_FALSE(GetVersionExW(&info)) << "record size " << size;
        EXPECT_EQ(info.dwMajorVersion, 0u) << "nothing is written for record size " << size;
    }
}

struct MulDivCase {
    int number, numerator, denominator, expected;
};

TEST_F(KernelTest, MulDivRoundsToNearestOnA64BitProduct) {
    const MulDivCase cases[] = {
        {2646, 96, 2540, 100},           // 100.006
        {2646, 120, 2540, 125},          // 125.008
        {1323, 120, 2540, 63},           // 62.504 rounds up
        {13, 96, 2540, 0},               // 0.49 rounds down
        {26, 96, 2540, 1},               // 0.98
        {7, 1, 3, 2},                    // 2.33
        {8, 1, 3, 3},                    // 2.67
        {5, 1, 2, 3},                    // halves go away from zero
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {-7, 1, 2, -4},
        {-5, -1, 2, 3},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 62 bits
        {INT_MAX, 2, 3, 1431655765},           // 1431655764.67
        {INT_MIN, 1, 1, INT_MIN},
        {0, 12345, 7, 0},
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST_F(KernelTest, MulDivGivesMinusOneForZeroDenominatorAndOverflow) {
    const MulDivCase cases[] = {
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 2, 1, -1},
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

// Every value stored is handed back exactly once: by the exchange that
// replaced it, or as the final value.
TEST_F(KernelTest, InterlockedExchangeLosesNoValue) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    volatile LONG target = -1;
    // Sized before any thread starts, so the outer vector never reallocates while threads append,
    // and each thread touches its own inner vector alone.
    std::vector<std::vector<LONG>> returned(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The stored values are distinct across threads: thread 0 stores 0 to 19999, thread 3
            // stores 60000 to 79999. The index t is captured by copy because the loop changes it
            // while threads run.
            for (int i = 0; i < kPerThread; ++i) returned[t].push_back(InterlockedExchange(&target, t * kPerThread + i));
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<LONG> all;
    for (const auto& values : returned) all.insert(all.end(), values.begin(), values.end());
    const LONG last = target;
    all.push_back(last);
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread + 1));
    EXPECT_EQ(all[0], -1);
    // After sorting, -1 is at index 0 and the value i - 1 at index i, 80001 values in all. One
    // lost or doubled value breaks this at the first place it matters.
    for (size_t i = 1; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<LONG>(i - 1)) << "value lost or doubled";
}

}  // namespace
}  // namespace zova::test
