// A file that replaces its target whole or not at all: the one way every save
// of the library writes a file, and the way the command-line tool writes what
// the library cannot write for it.
//
// The bytes go to a fresh temporary file in the target's folder, created
// exclusively (CREATE_NEW) under a short name of its own, `.zova-XXXXXX.tmp`:
// an exclusive create never opens a file or a link that is already there, so
// nothing planted in the folder can steer the write elsewhere, and the name
// stays short so that any target name the file system accepts can be saved.
// Commit flushes the file and renames it over the target in one step
// (MoveFileExW with MOVEFILE_REPLACE_EXISTING). Until then the target is not
// touched; on any failure, and when the object goes without a Commit, the
// temporary file is deleted.
//
// Rights: on POSIX systems the temporary file takes the permission bits (and,
// where the system allows it, the owner and group) of the regular file it
// replaces before the first byte is written, so a private file stays private.
// On Windows the file keeps what the replacing rename keeps: the security the
// new file inherited from its folder.
//
// A read-only target (the read-only attribute on Windows; on POSIX systems a
// file its owner may not write) is not replaced, on either: Create refuses
// it, and Commit looks once more before the rename, with ERROR_ACCESS_DENIED.
//
// Every failure leaves the thread's last error saying why, as the system
// call that failed set it (ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_DISK_FULL, ...), or ERROR_INVALID_PARAMETER for a name that names no
// file and ERROR_NOT_ENOUGH_MEMORY; removing the temporary file keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zova_file_handle.h"
#include "zova_platform.h"

namespace zova {

class ReplacingFile {
public:
    // Gives the number from which each temporary name is made; tests give
    // their own to know the names in advance.
    using SerialSource = uint32_t (*)();

    // Names from a process-wide random sequence.
    ReplacingFile();
    explicit ReplacingFile(SerialSource serials);
    // Deletes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file for `target`, the name's first
    // `targetLength` units, of which the file keeps a copy. Names already
    // taken are skipped, a few times over. False when no temporary file can be
    // created (a missing folder, no right to write, no memory for the name)
    // and when the target is read-only.
    bool Create(LPCWSTR target, size_t targetLength);
    bool Create(LPCWSTR target);

    // Appends all the bytes; false on any failure (a full disk among them).
    bool Write(const void* bytes, size_t count);

    // Flushes and closes the temporary file, still under its own name, so
    // that another writer may replace it by that name (temporaryName()),
    // as the library's saves replace a file; Commit then moves what the name
    // holds over the target. False when the flush or the close fails; the
    // temporary file is then removed.
    bool HandOver();

    // Flushes and closes the temporary file (unless handed over) and moves
    // it over the target. On failure the temporary file is removed and the
    // target left as it was.
    bool Commit();

    // The temporary file's name while it exists, else null.
    LPCWSTR temporaryName() const { return temporaryName_.get(); }

private:
    // Flushes and closes the open temporary file; on failure discards it.
    bool FlushAndClose();
    void Discard();
    // Discard, the last error left as the failure that led to it set it.
    void DiscardKeepingError();

    SerialSource serials_;
    std::unique_ptr<WCHAR[]> target_;
    std::unique_ptr<WCHAR[]> temporaryName_;
    FileHandle file_;
    bool handedOver_ = false;
    bool committed_ = false;
};

}  // namespace zova
