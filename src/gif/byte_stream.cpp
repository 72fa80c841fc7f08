/*
 * Serves a private copy of a byte buffer through the COM stream interface, for reading and seeking
 * only. NewByteStream copies the caller's span into a vector and moves that into the object, so
 * the bytes are copied once. Read and Seek share one position, which starts at 0, while Write and
 * SetSize are refused, so the length Stat reports stays fixed for the stream's life.
 */
#include "gif/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "zova_unknown_object.h"

namespace zova {
namespace {

// {0C733A30-2A1C-11CE-ADE5-00AA0044773D}, {0000000C-0000-0000-C000-000000000046}
constexpr IID kSequentialStreamInterface = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
constexpr IID kStreamInterface = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class ByteStream final : public UnknownObject<IStream> {
public:
    explicit ByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
        // Seek may leave the position past the end; without this test the unsigned subtraction
        // would wrap to a huge count. With 10 bytes, position 8 and a request for 4, available is
        // 2, so 2 bytes are copied and S_FALSE returned.
        const uint64_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const ULONG given = static_cast<ULONG>(std::min<uint64_t>(count, available));
        if (given > 0) std::memcpy(buffer, bytes_.data() + position_, given);
        position_ += given;
        if (read) *read = given;
        // Fewer bytes than asked is how a stream says it has ended.
        return given < count ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(position_); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(bytes_.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const int64_t target = base + move.QuadPart;
        // Checked before position_ is assigned, so a refused seek leaves the position as it was. A
        // target past the end is accepted, and reads there give 0 bytes. With 10 bytes, a move of
        // -4 from the end lands on 6.
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD) override {
        if (!status) return STG_E_INVALIDPOINTER;
        // Clearing the whole structure also leaves the name pointer null, whatever the ignored
        // flag asks for, so the caller has no name to free.
        std::memset(status, 0, sizeof(*status));
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = bytes_.size();
        status->grfMode = STGM_READ;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override {
        if (!copy) return STG_E_INVALIDPOINTER;
        *copy = nullptr;
        return E_NOTIMPL;
    }

private:
    ~ByteStream() override = default;
    bool Answers(REFIID riid) const override {
        return SameInterface(riid, kSequentialStreamInterface) || SameInterface(riid, kStreamInterface);
    }

    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace

IStream* NewByteStream(std::span<const uint8_t> bytes) {
    // Both the vector and the object may throw when memory runs out; catching here turns either
    // into the null result.
    try {
        return new ByteStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace zova
