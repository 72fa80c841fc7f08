#include "staged_file.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>

namespace zova::cli {

namespace {

// A name found taken (a leftover, a planted link, another writer's file) is
// skipped for the next; a folder where this many are taken in a row is not
// one we can write into.
constexpr unsigned kCreateAttempts = 16;
// WriteFile takes 32-bit counts; larger text goes in several calls.
constexpr size_t kLargestWrite = size_t{1} << 30;

// What an exclusive create reports for a name that is taken: a file or a link,
// a folder, or on Windows also a file that is being deleted.
bool IsNameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

// Short whatever the target is called, so a target whose name is as long as
// the file system allows still gets a staged file.
std::filesystem::path StagedNameIn(const std::filesystem::path& folder) {
    static std::mt19937 serials{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, ".zova-%08x.tmp", static_cast<unsigned>(serials()));
    return folder / name;
}

}  // namespace

StagedFile::~StagedFile() {
    if (!committed_) Discard();
}

std::string StagedFile::Create(const std::filesystem::path& target) {
    const std::optional<WideString> targetName = WidePath(target);
    if (!targetName) return "the name is not valid UTF-8";
    targetName_ = *targetName;
    std::error_code error;
    // Only a regular file's rights carry over: a link or a missing target
    // leaves the new file with the folder's usual ones.
    const std::filesystem::file_status old = std::filesystem::symlink_status(target, error);
    // A read-only file is not replaced, as the library's saves replace none.
    if (std::filesystem::is_regular_file(old) &&
        (old.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return "the file is read-only";
    for (unsigned attempt = 0; attempt < kCreateAttempts && file_ == INVALID_HANDLE_VALUE; ++attempt) {
        staged_ = StagedNameIn(target.parent_path());
        const std::optional<WideString> stagedName = WidePath(staged_);
        if (!stagedName) return "the name is not valid UTF-8";
        stagedName_ = *stagedName;
        file_ = CreateFileW(stagedName_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        if (file_ == INVALID_HANDLE_VALUE && !IsNameTaken(GetLastError())) break;
    }
    if (file_ == INVALID_HANDLE_VALUE) {
        stagedName_.clear();
        return "the file could not be created";
    }
    if (std::filesystem::is_regular_file(old) &&
        std::filesystem::status(staged_, error).permissions() != old.permissions()) {
        std::filesystem::permissions(staged_, old.permissions(), error);
        tookReadOnlyRights_ = (old.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
        if (error) {
            Discard();
            return "the file could not be given the rights of the one it replaces";
        }
    }
    return {};
}

bool StagedFile::Write(std::string_view bytes) {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), piece, &written, nullptr) || written != piece) return false;
        bytes.remove_prefix(piece);
    }
    return true;
}

void StagedFile::Close() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
}

std::string StagedFile::Commit() {
    if (stagedName_.empty() || committed_) return "the file could not be created";
    // The bytes reach the disk before the name does, so that a crash leaves
    // the old file or the whole new one.
    bool written = true;
    if (file_ != INVALID_HANDLE_VALUE) {
        written = FlushFileBuffers(file_) != FALSE;
        written = CloseHandle(file_) != FALSE && written;
        file_ = INVALID_HANDLE_VALUE;
    }
    if (!written) {
        Discard();
        return "the file could not be written in full";
    }
    if (!MoveFileExW(stagedName_.c_str(), targetName_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return "the finished file could not be moved into place";
    }
    committed_ = true;
    return {};
}

void StagedFile::Discard() {
    Close();
    if (stagedName_.empty()) return;
    if (tookReadOnlyRights_) {
        // Windows deletes no read-only file.
        std::error_code error;
        std::filesystem::permissions(staged_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
    DeleteFileW(stagedName_.c_str());
    stagedName_.clear();
}

}  // namespace zova::cli
