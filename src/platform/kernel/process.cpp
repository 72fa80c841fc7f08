// The process, the system version and the two arithmetic helpers of KERNEL32.
#include <climits>
#include <cstdint>
#include <cstring>

#include "zova_platform.h"

namespace {

// The value Windows gives for "the current process": a pseudo handle that
// needs no closing and means the caller wherever a process handle is taken.
const HANDLE kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// This portable Windows reports itself as Windows 10 (NT family, 10.0), the
// release of the 22H2 update.
constexpr DWORD kMajorVersion = 10;
constexpr DWORD kMinorVersion = 0;
constexpr DWORD kBuildNumber = 19045;

}  // namespace

extern "C" {

ZOVA_PLATFORM_API HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcessPseudoHandle; }

ZOVA_PLATFORM_API BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller states which record it passes; only the plain record is known here.
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = kMajorVersion;
    info->dwMinorVersion = kMinorVersion;
    info->dwBuildNumber = kBuildNumber;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return TRUE;
}

// number * numerator / denominator on a 64-bit product, rounded to the
// nearest integer with halves away from zero; -1 for a zero denominator or a
// result that does not fit in an int.
ZOVA_PLATFORM_API int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const int64_t divisor = denominator;
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // |remainder| * 2 >= |divisor| means the fraction is one half or more.
    const int64_t twiceRemainder = remainder < 0 ? -2 * remainder : 2 * remainder;
    const int64_t absDivisor = divisor < 0 ? -divisor : divisor;
    if (twiceRemainder >= absDivisor) quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}

ZOVA_PLATFORM_API LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

}  // extern "C"
