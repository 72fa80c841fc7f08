#include "kernel/replacing_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <random>

#if !defined(_WIN32)
#  include "kernel/file_rights.h"
#endif

namespace zova {
namespace {

// The temporary name, in the target's folder:
//
//   ".zova-"  6 units
//   serial    6 units, 30 bits of the serial in base 32
//   ".tmp"    4 units
//
// 16 units in all, whatever the target is called: a target whose name is as
// long as the file system allows still gets a temporary file.
constexpr WCHAR kNameLead[] = ZOVA_W(".zova-");
constexpr WCHAR kNameTail[] = ZOVA_W(".tmp");
constexpr size_t kLeadUnits = sizeof(kNameLead) / sizeof(WCHAR) - 1;
constexpr size_t kTailUnits = sizeof(kNameTail) / sizeof(WCHAR) - 1;
constexpr size_t kSerialUnits = 6;
constexpr size_t kNameUnits = kLeadUnits + kSerialUnits + kTailUnits;
// A name found taken (a leftover, a planted link, another writer's file) is
// skipped for the next one; a folder where this many are taken in a row is
// not one we can write into.
constexpr unsigned kCreateAttempts = 16;
// WriteFile takes 32-bit counts; larger writes go in several calls.
constexpr size_t kLargestWrite = size_t{1} << 30;

bool IsFolderSeparator(WCHAR unit) { return unit == u'/' || unit == u'\\' || unit == u':'; }

uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

uint64_t StartingState() {
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1;
    seed ^= reinterpret_cast<uintptr_t>(&seed);
    try {
        std::random_device device;
        seed ^= static_cast<uint64_t>(device()) << 32 | device();
    } catch (...) {
        // The clocks and the address still differ from one process to the next.
    }
    return Mix(seed);
}

// Names that an onlooker cannot foretell, so that a name is rarely taken;
// being taken is harmless all the same, as each create is exclusive. Safe
// from any thread: the state is made once, by whichever call comes first (a
// function-local static), and each call takes its own step of it atomically,
// so saves on several threads never draw the same serial.
uint32_t RandomSerial() {
    static std::atomic<uint64_t> state{StartingState()};
    constexpr uint64_t kStep = 0x9E3779B97F4A7C15u;
    return static_cast<uint32_t>(Mix(state.fetch_add(kStep, std::memory_order_relaxed) + kStep));
}

void WriteName(WCHAR* at, uint32_t serial) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    at = std::copy(kNameLead, kNameLead + kLeadUnits, at);
    for (size_t i = 0; i < kSerialUnits; ++i) *at++ = static_cast<WCHAR>(kDigits[(serial >> (5 * i)) & 31]);
    at = std::copy(kNameTail, kNameTail + kTailUnits, at);
    *at = 0;
}

// What CREATE_NEW reports for a name that is already taken: a file or link
// (ERROR_FILE_EXISTS), a folder (ERROR_ALREADY_EXISTS, or on Windows
// ERROR_ACCESS_DENIED, also given for a file that is being deleted).
bool IsNameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

// A read-only file is one the host asked not to be changed; the rename
// would replace it all the same where the system leaves that to the file's
// rights (a POSIX rename looks only at the folder's; Wine run by root
// replaces it too), so the saves look for the attribute themselves. A name
// that cannot be examined is left to the create and the rename to judge.
bool IsReadOnlyFile(LPCWSTR name) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(name);
    SetLastError(error);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

size_t LengthOf(LPCWSTR text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

}  // namespace

ReplacingFile::ReplacingFile() : serials_(RandomSerial) {}

ReplacingFile::ReplacingFile(SerialSource serials) : serials_(serials ? serials : RandomSerial) {}

ReplacingFile::~ReplacingFile() {
    if (!committed_) Discard();
}

bool ReplacingFile::Create(LPCWSTR target) {
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return Create(target, LengthOf(target));
}

bool ReplacingFile::Create(LPCWSTR target, size_t targetLength) {
    if (!target || targetLength == 0 || target_ || committed_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t folderUnits = targetLength;
    while (folderUnits > 0 && !IsFolderSeparator(target[folderUnits - 1])) --folderUnits;
    // The target names a folder, not a file in one.
    if (folderUnits == targetLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }

    target_.reset(new (std::nothrow) WCHAR[targetLength + 1]);
    temporaryName_.reset(new (std::nothrow) WCHAR[folderUnits + kNameUnits + 1]);
    if (!target_ || !temporaryName_) {
        target_.reset();
        temporaryName_.reset();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    std::copy(target, target + targetLength, target_.get());
    target_[targetLength] = 0;
    // Refused before anything is written: the folder is left as it was.
    if (IsReadOnlyFile(target_.get())) {
        target_.reset();
        temporaryName_.reset();
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::copy(target, target + folderUnits, temporaryName_.get());
    for (unsigned attempt = 0; attempt < kCreateAttempts; ++attempt) {
        WriteName(temporaryName_.get() + folderUnits, serials_());
        // CREATE_NEW never opens what is there, a link included; no sharing
        // while the file is written.
        file_.reset(CreateFileW(temporaryName_.get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE,
                                nullptr));
        if (file_ || !IsNameTaken(GetLastError())) break;
    }
    if (!file_) {
        // The create's own reason stays: no folder, no right to write, ...
        target_.reset();
        temporaryName_.reset();
        return false;
    }
#if !defined(_WIN32)
    // Before the first byte: a private target's contents are never readable
    // through its replacement.
    if (!platform::ZovaTakeRightsOfFile(file_.get(), target_.get())) {
        DiscardKeepingError();
        return false;
    }
#endif
    return true;
}

bool ReplacingFile::Write(const void* bytes, size_t count) {
    if (!file_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const BYTE* at = static_cast<const BYTE*>(bytes);
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(count, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file_.get(), at, piece, &written, nullptr)) return false;
        // A write that stops short without an error has run out of room.
        if (written != piece) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        at += piece;
        count -= piece;
    }
    return true;
}

bool ReplacingFile::HandOver() {
    if (!file_ || committed_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!FlushAndClose()) return false;
    handedOver_ = true;
    return true;
}

bool ReplacingFile::FlushAndClose() {
    // The bytes reach the disk before the name does, so that a crash leaves
    // the old file or the whole new one, never a named but empty file.
    const BOOL flushed = FlushFileBuffers(file_.get());
    const DWORD flushError = GetLastError();
    const BOOL closed = CloseHandle(file_.release());
    if (!flushed || !closed) {
        // A late write error (a full disk found only now) comes first.
        if (!flushed) SetLastError(flushError);
        DiscardKeepingError();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (committed_ || (!file_ && !handedOver_) || !temporaryName_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A file handed over was flushed then, and since by its other writer.
    if (file_ && !FlushAndClose()) return false;
    // Looked for again just before the rename: the target may have become
    // read-only while the bytes were written.
    if (IsReadOnlyFile(target_.get())) {
        SetLastError(ERROR_ACCESS_DENIED);
        DiscardKeepingError();
        return false;
    }
    if (!MoveFileExW(temporaryName_.get(), target_.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DiscardKeepingError();
        return false;
    }
    committed_ = true;
    temporaryName_.reset();
    return true;
}

void ReplacingFile::DiscardKeepingError() {
    const DWORD error = GetLastError();
    Discard();
    SetLastError(error);
}

void ReplacingFile::Discard() {
    file_.reset();
    if (temporaryName_) {
        DeleteFileW(temporaryName_.get());
        temporaryName_.reset();
    }
}

}  // namespace zova
