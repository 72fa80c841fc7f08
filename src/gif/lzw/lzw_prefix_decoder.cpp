#include "gif/lzw/lzw_prefix_decoder.h"

namespace zova::gif {
namespace {

// The decoding state of one image: the codes and table growth of the
// format, over a code reader, a table and a sink.
class PrefixWalker {
public:
    PrefixWalker(std::span<const uint8_t> data, int minimumCodeSize, LzwCodeTable table, LzwPixelSink sink)
        : clearCode_(1u << minimumCodeSize),
          initialCodeSize_(static_cast<unsigned>(minimumCodeSize) + 1),
          reader_(data, initialCodeSize_),
          table_(table),
          sink_(sink) {
        Clear();
    }

    PrefixWalkOutcome Run();
    size_t produced() const { return sink_.produced(); }

private:
    unsigned endCode() const { return clearCode_ + 1; }
    unsigned firstFree() const { return clearCode_ + 2; }
    // Back to the code size and first free code of the start; the table is
    // not cleared, its entries are overwritten as nextCode passes them.
    void Clear() {
        reader_.SetCodeSize(initialCodeSize_);
        nextCode_ = firstFree();
        nextCodeLimit_ = 1u << initialCodeSize_;
    }
    // Writes the string of `from`, followed by its first pixel again for a
    // code not yet in the table (unknown). False when a prefix refers to
    // itself or forward: the table is damaged and nothing was written.
    bool WriteString(unsigned from, bool unknown, unsigned& firstPixel, int32_t& length);
    void AddEntry(unsigned firstPixel);

    const unsigned clearCode_;
    const unsigned initialCodeSize_;
    LzwCodeReader reader_;
    const LzwCodeTable table_;
    LzwPixelSink sink_;
    unsigned nextCode_ = 0;
    unsigned nextCodeLimit_ = 0;  // nextCode that widens the codes
    unsigned prevCode_ = 0;
};

PrefixWalkOutcome PrefixWalker::Run() {
    // An image with no pixel on the screen reads no code.
    if (sink_.Done()) return PrefixWalkOutcome::kDecoded;
    // Named leniency, FirstCodeAsAfterClear: the first code of the data is
    // handled like the code after a clear, whether or not a clear came first,
    // so prevCode always has a value when an entry is added.
    bool awaitingFirstCode = true;
    for (;;) {
        unsigned code;
        if (!reader_.Read(code)) return PrefixWalkOutcome::kDecoded;  // StopAtDataEnd
        if (code == clearCode_) {
            // Repeated clears are one clear.
            Clear();
            awaitingFirstCode = true;
            continue;
        }
        if (code == endCode()) return PrefixWalkOutcome::kDecoded;
        if (awaitingFirstCode) {
            if (code > firstFree()) return PrefixWalkOutcome::kRefused;
            sink_.Put(code);
            prevCode_ = code;
            awaitingFirstCode = false;
            if (sink_.Count(1)) return PrefixWalkOutcome::kDecoded;
            continue;
        }

        const bool unknown = code >= nextCode_;
        unsigned firstPixel;
        int32_t length;
        // A damaged table: a known code keeps the pixels so far, an unknown
        // one refuses the image.
        if (!WriteString(unknown ? prevCode_ : code, unknown, firstPixel, length))
            return unknown ? PrefixWalkOutcome::kRefused : PrefixWalkOutcome::kDecoded;
        AddEntry(firstPixel);
        prevCode_ = code;
        if (sink_.Count(static_cast<size_t>(length))) return PrefixWalkOutcome::kDecoded;
    }
}

ZOVA_GIF_HOT bool PrefixWalker::WriteString(unsigned from, bool unknown, unsigned& firstPixel, int32_t& length) {
    unsigned current = from;
    unsigned chain = 0;
    length = unknown ? 2 : 1;
    while (current >= firstFree()) {
        table_.setLink(current, chain);
        chain = current;
        ++length;
        const unsigned prefix = table_.prefix(current);
        if (prefix >= current) return false;
        current = prefix;
    }
    firstPixel = current;
    if (uint8_t* out = sink_.RoomInRow(length)) {
        // The whole string lies within the current row.
        *out++ = static_cast<uint8_t>(firstPixel);
        for (; chain != 0; chain = table_.link(chain)) *out++ = table_.suffix(chain);
        if (unknown) *out = static_cast<uint8_t>(firstPixel);
        sink_.Advance(length);
    } else {
        sink_.Put(firstPixel);
        for (; chain != 0; chain = table_.link(chain)) sink_.Put(table_.suffix(chain));
        if (unknown) sink_.Put(firstPixel);
    }
    return true;
}

ZOVA_GIF_HOT void PrefixWalker::AddEntry(unsigned firstPixel) {
    // A full table takes no more entries; codes go on at 12 bits until a clear.
    if (nextCode_ >= kLzwTableEntries) return;
    table_.set(nextCode_, static_cast<uint8_t>(firstPixel), prevCode_);
    ++nextCode_;
    if (nextCode_ == nextCodeLimit_ && reader_.codeSize() < kMaxLzwCodeSize) {
        reader_.SetCodeSize(reader_.codeSize() + 1);
        nextCodeLimit_ = 1u << reader_.codeSize();
    }
}

}  // namespace

PrefixWalkOutcome DecodeLzwPrefixes(std::span<const uint8_t> data, int minimumCodeSize, LzwCodeTable table,
                                    LzwPixelSink sink, size_t* produced) noexcept {
    PrefixWalker walker(data, minimumCodeSize, table, sink);
    const PrefixWalkOutcome outcome = walker.Run();
    if (produced) *produced = walker.produced();
    return outcome;
}

}  // namespace zova::gif
