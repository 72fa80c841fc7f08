/*
 * Carries one save from Open through any number of Write calls to Commit, with file_ as the shared
 * state: it holds a valid handle only while the temporary file is open. Without one, Write and
 * Commit return false and Discard does nothing. A failed Write is not remembered, so the caller
 * must stop there and leave the cleanup to the destructor.
 */
#include "bmp/replacing_file.h"

#include <algorithm>
#include <new>

namespace zova {
namespace {

// Appended to the target's name; unusual enough not to meet a file of the host's.
constexpr WCHAR kTemporarySuffix[] = ZOVA_W(".zova-save.tmp");

WCHAR* CopyWithSuffix(LPCWSTR text, const WCHAR* suffix, size_t suffixLength) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    WCHAR* copy = new (std::nothrow) WCHAR[length + suffixLength + 1];
    if (!copy) return nullptr;
    std::copy(text, text + length, copy);
    std::copy(suffix, suffix + suffixLength, copy + length);
    copy[length + suffixLength] = 0;
    return copy;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
    delete[] target_;
    delete[] temporary_;
}

bool ReplacingFile::Open(LPCWSTR target) {
    // target_ stays set after Commit, so one object saves one file.
    if (!target || target_ || file_ != INVALID_HANDLE_VALUE) return false;
    constexpr size_t suffixLength = sizeof(kTemporarySuffix) / sizeof(kTemporarySuffix[0]) - 1;
    // A suffix length of 0 makes this a plain copy, kept until Commit needs the name.
    target_ = CopyWithSuffix(target, kTemporarySuffix, 0);
    temporary_ = CopyWithSuffix(target, kTemporarySuffix, suffixLength);
    if (!target_ || !temporary_) return false;
    // No sharing while it is written; an old leftover of the same name is replaced.
    file_ = CreateFileW(temporary_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    return file_ != INVALID_HANDLE_VALUE;
}

bool ReplacingFile::Write(const void* bytes, size_t count) {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    const BYTE* next = static_cast<const BYTE*>(bytes);
    // A count of 0x60000000 goes out as 0x40000000, then 0x20000000; a count of 0 succeeds without
    // a call.
    while (count > 0) {
        // WriteFile takes 32-bit counts; larger pieces go in several calls.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(count, 0x40000000u));
        DWORD written = 0;
        if (!WriteFile(file_, next, piece, &written, nullptr) || written != piece) return false;
        next += piece;
        count -= piece;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    // Opened without sharing, the file must be closed before it can be moved or deleted; clearing
    // file_ then keeps Discard from closing it twice.
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!closed || !MoveFileExW(temporary_, target_, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary_);
        return false;
    }
    delete[] temporary_;
    temporary_ = nullptr;
    return true;
}

void ReplacingFile::Discard() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        DeleteFileW(temporary_);
    }
}

}  // namespace zova
