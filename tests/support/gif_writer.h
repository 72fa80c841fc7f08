// A small writer of GIF files for test fixtures, so each case reads as the
// structure it exercises: header, colour tables, extensions, images (plain or
// interlaced, encoded by a real LZW encoder) and raw code streams for damaged
// cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zova::test {

struct GifColour {
    uint8_t red = 0, green = 0, blue = 0;
};
using GifPalette = std::vector<GifColour>;

// How the LZW encoder frames its codes.
struct LzwOptions {
    bool clearAtStart = true;   // a clear code before the first pixel
    bool endCode = true;        // the end-of-information code after the last
    bool clearWhenFull = true;  // a clear code when the table reaches 4096 entries;
                                // otherwise codes go on at 12 bits with the table unchanged
};

// The LZW code stream (before splitting into sub-blocks) of colour indices.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minimumCodeSize, LzwOptions options = {});

// Codes of explicit widths packed least significant bit first: for streams
// that no encoder would write.
struct GifCode {
    unsigned value;
    int width;
};
std::vector<uint8_t> PackCodes(const std::vector<GifCode>& codes);

// Data sub-blocks of at most blockSize bytes, then the terminator if asked.
std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& bytes, size_t blockSize = 255, bool terminator = true);

struct GifImage {
    int left = 0, top = 0, width = 0, height = 0;
    GifPalette localTable;         // written when not empty
    bool interlaced = false;
    std::vector<uint8_t> pixels;   // width x height colour indices, top row first
    int minimumCodeSize = -1;      // -1: from the colour table in force (at least 2)
    LzwOptions lzw;
    size_t blockSize = 255;        // sub-block size of the image data
    // When not empty: the sub-blocks after the minimum code size byte, as
    // given (terminator included or not), instead of encoding pixels.
    std::vector<uint8_t> rawData;
};

// Eight distinct colours in the order red, green, blue, white, black, yellow,
// magenta, cyan: the palette of most fixtures.
inline const GifPalette kEightColours = {{255, 0, 0}, {0, 255, 0},   {0, 0, 255},   {255, 255, 255},
                                         {0, 0, 0},   {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// Size field N of a colour table of this many entries: 2^(N+1) >= entries.
int ColourTableSizeField(size_t entries);

class GifWriter {
public:
    // Header and logical screen descriptor, then the global table (if any),
    // padded with black to its power of two.
    GifWriter& Header(int width, int height, const GifPalette& globalTable = {}, int backgroundIndex = 0,
                      const std::string& signature = "GIF89a");
    // Graphic control extension: disposal method 0-3, delay in hundredths.
    GifWriter& GraphicControl(int disposalMethod, bool transparent, int delay, int transparentIndex = 0);
    GifWriter& Comment(const std::string& text);
    GifWriter& LoopCount(int loops);  // NETSCAPE2.0 application extension
    GifWriter& PlainText(const std::string& text);
    GifWriter& Image(const GifImage& image);
    GifWriter& Bytes(const std::vector<uint8_t>& bytes);
    GifWriter& Trailer();

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void PutPalette(const GifPalette& palette);
    std::vector<uint8_t> bytes_;
    int globalTableBits_ = 0;
};

// A one-colour image's index list.
std::vector<uint8_t> FilledIndices(int width, int height, uint8_t index);

// An image of this place and size with these colour indices (width x height,
// top row first), encoded as GifImage's defaults say.
GifImage ImageOf(int left, int top, int width, int height, std::vector<uint8_t> pixels);

}  // namespace zova::test
