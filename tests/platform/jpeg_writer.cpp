#include "jpeg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zova::test {
namespace {

void PutMarker(std::vector<uint8_t>& out, uint8_t marker) {
    out.push_back(0xFF);
    out.push_back(marker);
}

void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Entropy-coded bits, most significant first, with 0xFF bytes stuffed.
class BitWriter {
public:
    void Put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current_ = static_cast<uint8_t>((current_ << 1) | ((value >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    void Finish(std::vector<uint8_t>& out) {
        while (filled_ != 0) Put(1, 1);  // pad with one bits
        out.insert(out.end(), bytes_.begin(), bytes_.end());
    }

private:
    void Flush() {
        bytes_.push_back(current_);
        if (current_ == 0xFF) bytes_.push_back(0x00);
        current_ = 0;
        filled_ = 0;
    }
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int filled_ = 0;
};

// DC table: the twelve categories 0 to 11 as 4-bit codes 0000 to 1011.
// AC table: the end-of-block symbol alone, code "0".
constexpr int kDcCodeLength = 4;

void PutDc(BitWriter& bits, int difference) {
    const int magnitude = std::abs(difference);
    int category = 0;
    while ((1 << category) <= magnitude) ++category;
    bits.Put(static_cast<unsigned>(category), kDcCodeLength);
    if (category > 0) {
        const int coded = difference >= 0 ? difference : difference + (1 << category) - 1;
        bits.Put(static_cast<unsigned>(coded), category);
    }
    bits.Put(0, 1);  // end of block: all AC coefficients zero
}

}  // namespace

std::array<uint8_t, 4> YCbCrOf(uint8_t red, uint8_t green, uint8_t blue) {
    auto clamp = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {clamp(0.299 * red + 0.587 * green + 0.114 * blue),
            clamp(-0.168736 * red - 0.331264 * green + 0.5 * blue + 128),
            clamp(0.5 * red - 0.418688 * green - 0.081312 * blue + 128), 0};
}

std::vector<uint8_t> MakeFlatJpeg(const FlatJpegSpec& layout) {
    std::vector<uint8_t> out;
    PutMarker(out, 0xD8);  // SOI
    if (layout.adobeMarker) {
        PutMarker(out, 0xEE);  // APP14
        Put16(out, 14);
        out.insert(out.end(), {'A', 'd', 'o', 'b', 'e', 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    PutMarker(out, 0xDB);  // DQT: table 0, all steps 1
    Put16(out, 67);
    out.push_back(0x00);
    out.insert(out.end(), 64, 1);

    PutMarker(out, 0xC0);  // SOF0: 8-bit samples, one block per component per MCU
    Put16(out, 8 + 3 * layout.components);
    out.push_back(8);
    Put16(out, 8 * layout.blocksHigh);
    Put16(out, 8 * layout.blocksWide);
    out.push_back(static_cast<uint8_t>(layout.components));
    for (int c = 0; c < layout.components; ++c) {
        out.push_back(static_cast<uint8_t>(c + 1));
        out.push_back(0x11);
        out.push_back(0x00);
    }

    PutMarker(out, 0xC4);  // DHT: DC table 0
    Put16(out, 2 + 1 + 16 + 12);
    out.push_back(0x00);
    for (int length = 1; length <= 16; ++length) out.push_back(length == kDcCodeLength ? 12 : 0);
    for (uint8_t symbol = 0; symbol < 12; ++symbol) out.push_back(symbol);
    PutMarker(out, 0xC4);  // DHT: AC table 0
    Put16(out, 2 + 1 + 16 + 1);
    out.push_back(0x10);
    for (int length = 1; length <= 16; ++length) out.push_back(length == 1 ? 1 : 0);
    out.push_back(0x00);

    PutMarker(out, 0xDA);  // SOS: every component, tables 0, full spectrum
    Put16(out, 6 + 2 * layout.components);
    out.push_back(static_cast<uint8_t>(layout.components));
    for (int c = 0; c < layout.components; ++c) {
        out.push_back(static_cast<uint8_t>(c + 1));
        out.push_back(0x00);
    }
    out.insert(out.end(), {0x00, 0x3F, 0x00});

    // A flat block of level L decodes from the DC coefficient (L - 128) x 8.
    BitWriter bits;
    int previous[4] = {0, 0, 0, 0};
    for (const std::array<uint8_t, 4>& block : layout.blockSamples) {
        for (int c = 0; c < layout.components; ++c) {
            const int dc = (block[static_cast<size_t>(c)] - 128) * 8;
            PutDc(bits, dc - previous[c]);
            previous[c] = dc;
        }
    }
    bits.Finish(out);
    PutMarker(out, 0xD9);  // EOI
    return out;
}

}  // namespace zova::test
