// A file put in place whole: for what the library's saves cannot write for
// the command, which is its own text (frames.txt) and a JPEG file whose name
// the library's JPEG save cannot take (output_file.cpp says when). Every
// other picture goes straight through the library, whose saves already
// replace their target whole.
//
// The file is made beside its target (same folder, so the last step is one
// rename on one file system) under a short name of its own,
// `.zova-XXXXXXXX.tmp`, created exclusively: an exclusive create never opens a
// file or a link that is already there, so nothing planted in the folder can
// steer the write elsewhere. It takes the target's permission bits before
// anything is written into it, so a private file stays private. Commit
// renames it over the target; a link at the target is replaced, not followed.
// Until then the target is not touched; without a Commit the staged file is
// deleted.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "wide_text.h"
#include "zova.h"

namespace zova::cli {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the empty staged file for `target`, open for writing. Returns
    // empty, or why it could not be made.
    std::string Create(const std::filesystem::path& target);

    // Appends the bytes through the open file; false on any failure.
    bool Write(std::string_view bytes);

    // Closes the open file, so that another writer (the library) can replace
    // the staged file by its name.
    void Close();

    // The staged file's name, as the library takes names.
    const WideString& name() const { return stagedName_; }

    // Moves the staged file over the target. Returns empty, or why not; on
    // failure the staged file is gone and the target is as it was.
    std::string Commit();

private:
    void Discard();

    std::filesystem::path staged_;
    WideString stagedName_;
    WideString targetName_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool tookReadOnlyRights_ = false;
    bool committed_ = false;
};

}  // namespace zova::cli
