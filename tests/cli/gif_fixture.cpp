#include "gif_fixture.h"

namespace zova::test {

namespace {

void PutWord(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// LZW data that uses root codes only: a clear code before every run of
// 2^m - 2 pixels keeps the decoder's table from reaching the size at which
// codes widen, so every code has m + 1 bits. Bigger than real LZW, and valid.
std::vector<uint8_t> LiteralLzw(const std::vector<uint8_t>& pixels, int minimumCodeSize) {
    const unsigned clearCode = 1u << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    const int codeWidth = minimumCodeSize + 1;
    const size_t pixelsPerClear = clearCode - 2;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int bitCount = 0;
    const auto emit = [&](unsigned code) {
        bits |= code << bitCount;
        bitCount += codeWidth;
        while (bitCount >= 8) {
            out.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (size_t index = 0; index < pixels.size(); ++index) {
        if (index % pixelsPerClear == 0) emit(clearCode);
        emit(pixels[index]);
    }
    emit(endCode);
    if (bitCount > 0) out.push_back(static_cast<uint8_t>(bits & 0xFF));
    return out;
}

}  // namespace

std::vector<uint8_t> MakeAnimationFile(const AnimationFixture& fixture) {
    int colourBits = 1;
    while ((1u << colourBits) < fixture.palette.size()) ++colourBits;
    const size_t tableEntries = size_t{1} << colourBits;

    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    // Logical screen descriptor: width, height, packed (global colour table,
    // 8-bit colour resolution, table size), background index, aspect ratio.
    PutWord(out, fixture.width);
    PutWord(out, fixture.height);
    out.push_back(static_cast<uint8_t>(0x80 | 0x70 | (colourBits - 1)));
    out.push_back(static_cast<uint8_t>(fixture.backgroundIndex));
    out.push_back(0);
    for (size_t entry = 0; entry < tableEntries; ++entry) {
        const AnimationColour colour = entry < fixture.palette.size() ? fixture.palette[entry] : AnimationColour{0, 0, 0};
        out.insert(out.end(), {colour.red, colour.green, colour.blue});
    }
    const int minimumCodeSize = colourBits < 2 ? 2 : colourBits;
    for (const AnimationImage& image : fixture.images) {
        // Graphic control extension: packed (disposal, transparency flag),
        // delay in hundredths of a second, transparent index, terminator.
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        out.push_back(static_cast<uint8_t>(image.disposal << 2 | (image.transparentIndex >= 0 ? 1 : 0)));
        PutWord(out, image.delayHundredths);
        out.push_back(static_cast<uint8_t>(image.transparentIndex >= 0 ? image.transparentIndex : 0));
        out.push_back(0);
        // Image descriptor: left, top, width, height, packed (no local table, not interlaced).
        out.push_back(0x2C);
        PutWord(out, image.left);
        PutWord(out, image.top);
        PutWord(out, image.width);
        PutWord(out, image.height);
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(minimumCodeSize));
        const std::vector<uint8_t> data = LiteralLzw(image.pixels, minimumCodeSize);
        for (size_t start = 0; start < data.size(); start += 255) {
            const size_t length = data.size() - start < 255 ? data.size() - start : 255;
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                       data.begin() + static_cast<std::ptrdiff_t>(start + length));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace zova::test
