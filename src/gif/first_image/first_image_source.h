// Where the single-image reader's bytes come from: a file through the
// standard library's buffered stream, or the bytes of a file held in memory.
// A piece arrives whole or counts as a failed read, from either alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "zova_platform.h"

namespace zova::gif {

class ByteSource {
public:
    virtual bool Read(void* buffer, size_t count) const = 0;

protected:
    ~ByteSource() = default;
};

// A file opened by its UTF-16 name for binary reading, with no sharing
// restriction; closed when the source goes.
class StreamFile final : public ByteSource {
public:
    explicit StreamFile(LPCWSTR path);
    ~StreamFile();
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    bool opened() const { return file_ != nullptr; }
    // Why the file did not open, from the C runtime's errno: no such file
    // (ERROR_FILE_NOT_FOUND), no right to read it (ERROR_ACCESS_DENIED),
    // memory, or ERROR_INVALID_DATA.
    DWORD openFailure() const { return openFailure_; }
    bool Read(void* buffer, size_t count) const override;

private:
    FILE* file_;
    DWORD openFailure_ = ERROR_SUCCESS;
};

// The bytes of a file held in memory, read as the stream reads the file: a
// piece that runs past the end is not delivered and the position moves to
// the end, as a buffered stream at its end of file stays there.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Read(void* buffer, size_t count) const override;

private:
    std::span<const uint8_t> bytes_;
    mutable size_t offset_ = 0;
};

}  // namespace zova::gif
