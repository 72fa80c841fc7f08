/*
 * Maps HANDLE values to open files in one process-wide table guarded by a mutex. AddOpenFile takes
 * over the descriptor, and FindOpenFile hands out copies of its record. RemoveOpenFile returns the
 * record without closing the descriptor, which is left to its caller.
 */
#include "kernel/file_handles.h"

#include <cstdint>
#include <mutex>
#include <unistd.h>
#include <unordered_map>

namespace zova::platform {
namespace {

// Handles count up from here in steps of four, as kernel handles do on
// Windows; they never come back, so a closed handle stays invalid.
constexpr uintptr_t kFirstFileHandle = 0x1000;
constexpr uintptr_t kFileHandleStep = 4;

struct FileTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, OpenFile> files;
    uintptr_t nextHandle = kFirstFileHandle;
};

FileTable& Table() {
    static FileTable table;
    return table;
}

}  // namespace

std::optional<HANDLE> AddOpenFile(const OpenFile& file) {
    FileTable& table = Table();
    try {
        std::lock_guard<std::mutex> guard(table.lock);
        const uintptr_t handle = table.nextHandle;
        table.files.emplace(handle, file);
        // Advanced only after the insertion, so a failed one uses up no handle.
        table.nextHandle += kFileHandleStep;
        return reinterpret_cast<HANDLE>(handle);
    } catch (...) {
        // The descriptor has no table entry to own it now and would leak.
        close(file.descriptor);
        return std::nullopt;
    }
}

std::optional<OpenFile> FindOpenFile(HANDLE handle) {
    FileTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.files.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.files.end()) return std::nullopt;
    // A copy, since another thread may erase the entry once the lock is released.
    return found->second;
}

std::optional<OpenFile> RemoveOpenFile(HANDLE handle) {
    FileTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.files.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.files.end()) return std::nullopt;
    const OpenFile file = found->second;
    table.files.erase(found);
    return file;
}

}  // namespace zova::platform
