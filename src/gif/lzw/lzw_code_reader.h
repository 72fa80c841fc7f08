// The codes of an image's LZW data, least significant bit first, read from
// the contents of its data sub-blocks joined into one run of bytes
// (JoinImageData). Both LZW decoders read their codes through this one
// reader.
//
// A code is taken with one 8-byte load wherever it lies, which is why the
// joined data is followed by kLzwInputSlack readable bytes. Named decision,
// StopAtDataEnd: a code that needs bits beyond the data is not read, so no
// bits are invented and decoding always ends with the data, end code or not,
// full table or not.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

// The code reader and the pixel stores run once per code or pixel; they are
// kept inline in the decoders' loops.
#if defined(_MSC_VER)
#define ZOVA_GIF_HOT __forceinline
#else
#define ZOVA_GIF_HOT inline __attribute__((always_inline))
#endif

namespace zova::gif {

// Input bytes kept readable (any value) past the joined data.
constexpr size_t kLzwInputSlack = 8;
// The widest code: 4096 table entries.
constexpr unsigned kMaxLzwCodeSize = 12;
constexpr unsigned kLzwTableEntries = 1u << kMaxLzwCodeSize;

class LzwCodeReader {
public:
    // data: the joined sub-block contents; kLzwInputSlack bytes after it readable.
    LzwCodeReader(std::span<const uint8_t> data, unsigned codeSize)
        : bytes_(data.data()), totalBits_(static_cast<uint64_t>(data.size()) * 8) {
        SetCodeSize(codeSize);
    }

    void SetCodeSize(unsigned size) {
        codeSize_ = size;
        codeMask_ = (1u << size) - 1;
    }
    unsigned codeSize() const { return codeSize_; }

    // The next code; false (and nothing taken) when it needs bits beyond the data.
    ZOVA_GIF_HOT bool Read(unsigned& code) {
        if (bitPosition_ + codeSize_ > totalBits_) return false;
        uint64_t window;
        std::memcpy(&window, bytes_ + (bitPosition_ >> 3), sizeof(window));
        code = static_cast<unsigned>(window >> (bitPosition_ & 7)) & codeMask_;
        bitPosition_ += codeSize_;
        return true;
    }

private:
    const uint8_t* bytes_;
    uint64_t totalBits_;
    uint64_t bitPosition_ = 0;
    unsigned codeSize_ = 0;
    unsigned codeMask_ = 0;
};

}  // namespace zova::gif
