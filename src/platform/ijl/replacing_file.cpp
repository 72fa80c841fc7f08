#include "replacing_file.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace zova::ijl {
namespace {

// The temporary name is the final name followed by "~" and four hex digits and
// ".tmp"; CREATE_NEW makes each attempt exclusive, so concurrent writers into
// one folder take different names.
constexpr WCHAR kSuffixLead = u'~';
constexpr WCHAR kSuffixTail[] = {u'.', u't', u'm', u'p', 0};
constexpr size_t kSuffixDigits = 4;
constexpr size_t kSuffixUnits = 1 + kSuffixDigits + 4;
constexpr unsigned kCreateAttempts = 16;

// A different starting name for each call, so that a folder holding leftovers
// of a crashed process still gives a free name at the first attempt.
unsigned NextSerial() {
    static std::atomic<unsigned> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

void WriteSuffix(WCHAR* at, unsigned serial) {
    static const char kHex[] = "0123456789abcdef";
    *at++ = kSuffixLead;
    for (size_t i = 0; i < kSuffixDigits; ++i)
        *at++ = static_cast<WCHAR>(kHex[(serial >> (4 * (kSuffixDigits - 1 - i))) & 0xF]);
    std::copy(std::begin(kSuffixTail), std::end(kSuffixTail), at);
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    if (!committed_) Discard();
}

bool ReplacingFile::Create(LPCWSTR finalName, size_t finalNameLength) {
    if (!finalName || finalNameLength == 0) return false;
    const size_t units = finalNameLength + kSuffixUnits + 1;
    temporaryName_.reset(new (std::nothrow) WCHAR[units]);
    if (!temporaryName_) return false;
    std::copy(finalName, finalName + finalNameLength, temporaryName_.get());
    const unsigned start = NextSerial() * 0x9E37u;
    for (unsigned attempt = 0; attempt < kCreateAttempts; ++attempt) {
        WriteSuffix(temporaryName_.get() + finalNameLength, start + attempt);
        file_ = CreateFileW(temporaryName_.get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        if (file_ != INVALID_HANDLE_VALUE) {
            finalName_ = finalName;
            return true;
        }
    }
    temporaryName_.reset();
    return false;
}

bool ReplacingFile::Write(const void* bytes, size_t count) {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    const BYTE* at = static_cast<const BYTE*>(bytes);
    constexpr size_t kLargestWrite = 1u << 30;
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(count, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file_, at, piece, &written, nullptr) || written == 0 || written > piece) return false;
        at += written;
        count -= written;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (file_ == INVALID_HANDLE_VALUE || committed_) return false;
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!closed || !MoveFileExW(temporaryName_.get(), finalName_, MOVEFILE_REPLACE_EXISTING)) {
        Discard();
        return false;
    }
    committed_ = true;
    return true;
}

void ReplacingFile::Discard() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    if (temporaryName_) {
        DeleteFileW(temporaryName_.get());
        temporaryName_.reset();
    }
}

}  // namespace zova::ijl
