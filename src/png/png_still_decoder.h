// A PNG file's image (its IDAT data; for an animated file the default image)
// decoded by libpng into straight, not premultiplied, 8-bit blue, green, red,
// alpha, 4 bytes a pixel, top row first: every colour type, depth and
// interlacing, transparency from an alpha channel or a tRNS chunk, 16-bit
// samples reduced to 8 as (v * 255 + 32767) / 65535 (libpng's rounding). No
// gamma, chromaticity or colour-profile chunk changes a value.
//
// Failures are codes of the library's table: ERROR_INVALID_DATA for bytes
// that are not a PNG file this layer decodes (damaged, or of a kind the
// format does not allow), ERROR_NOT_ENOUGH_MEMORY for memory lacking, a
// picture over kMaxPngPixels or a decode over kMaxPngCodecBytes.
//
// Named decision, AncillaryCrcTolerated: a CRC error in an ancillary chunk
// drops that chunk (a tRNS so dropped gives no transparency), and the image
// decodes, as browsers show such files; a CRC error in a whole critical chunk
// (IHDR, PLTE, IDAT, IEND) refuses the file.
//
// Named decision, IgnoreStreamChecksum: the zlib stream's Adler-32 is not
// checked, as Firefox and Chrome do not check it: the chunks' CRCs guard the
// bytes already, and a wrong checksum, found as the last row comes out, would
// otherwise cost that row.
//
// Named decision, PastPaletteIsOpaqueBlack: a pixel whose index lies past the
// end of the palette (a palette shorter than its depth allows) is opaque
// black, as libpng, and so Firefox and Chrome, show it.
//
// Named decision, KeepRowsBeforeDamage: where the image data ends early (a cut
// file, IDAT data that runs out) or turns out damaged (a bad zlib stream, an
// unknown filter), the pixels decoded before the damage are kept and the rest
// are transparent black (0, 0, 0, 0), as browsers show a cut file and as the
// library's standard GIF composition keeps what an early end never reached;
// such an image has alpha, and is marked incomplete. For an interlaced file
// the passes decoded so far keep their pixels. A file that gives no row at all
// is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "png/png_image_header.h"
#include "zova_platform.h"

namespace zova::png {

// How the PNG library is handed a file: its bytes as far as they form whole
// chunks; where the file was cut inside a chunk, that chunk shortened to the
// data there is (its CRC recomputed); and an IEND chunk where the file has
// none. A cut file so reaches the library as a whole file whose image data
// may run short, so that every row the data holds comes out before the
// library reports the shortage.
struct StillInput {
    std::span<const uint8_t> wholeChunks;  // from the signature on
    std::span<const uint8_t> cutData;
    uint8_t cutHeader[8] = {};
    uint8_t cutCrc[4] = {};
    bool cut = false;
    bool addEnd = false;
};

// What a decode needs to know before any pixel memory is taken; it holds
// views of the file's bytes, which must outlive it.
struct StillLayout {
    ImageHeader header;
    StillInput input;
    uint32_t width() const { return header.width; }
    uint32_t height() const { return header.height; }
    // The bytes of 4-byte pixels the image takes, within kMaxPngPixels.
    size_t PixelBytes() const { return static_cast<size_t>(header.width) * header.height * 4; }
};

// What the decode found.
struct StillOutcome {
    // The file has an alpha channel or a tRNS chunk that applies, or the image
    // is incomplete (its missing pixels are transparent).
    bool hasAlpha = false;
    // False where the data ended early or was damaged (KeepRowsBeforeDamage).
    bool complete = true;
};

// The file's signature, IHDR and the CRCs of its whole critical chunks
// checked, and the picture's size bounded. ERROR_SUCCESS or why not.
DWORD ReadStillLayout(std::span<const uint8_t> bytes, StillLayout& layout);

// Where a decode puts the image's rows as they come out, so that a caller can
// take them into the memory that is to keep them (a bitmap's bits, or a strip
// passed on to a bitmap) without a whole image in between.
class StillRowTarget {
public:
    // Once, before any row, when the file's chunks before the image data are
    // read: whether the image has alpha (an alpha channel, or a tRNS chunk
    // that applies) and whether it is interlaced. Anything but ERROR_SUCCESS
    // ends the decode with that code.
    virtual DWORD Begin(bool hasAlpha, bool interlaced) = 0;
    // Where row `y` (the top row 0) goes: width x 4 bytes. An interlaced image
    // asks for each row once a pass, and the row must keep what earlier
    // passes wrote; rows of an image that is not interlaced are asked for
    // from the top down, and a row finished is not asked for again.
    virtual uint8_t* Row(uint32_t y) = 0;
    // Rows [first, end) hold their final values: each row as it is decoded,
    // for an interlaced image all of them after the last pass; after damage
    // (KeepRowsBeforeDamage), the rows cleared then (and, interlaced, all).
    virtual void RowsFinished(uint32_t first, uint32_t end) = 0;

protected:
    ~StillRowTarget() = default;
};

// The form of the colours a decode gives: straight, as the file holds them,
// or premultiplied by alpha, each (c x alpha + 127) / 255, the form of the
// library's alpha bitmaps, made as each row comes out (while it is in the
// cache) rather than in a pass over the image after.
enum class StillForm { kStraight, kPremultiplied };

// The image into the rows `target` gives, in `form`. On failure the rows
// hold no promised value.
DWORD DecodeStillRows(const StillLayout& layout, StillForm form, StillRowTarget& target, StillOutcome& outcome);

// The image into `target`: layout.height() rows of `stride` bytes (at least
// width x 4), top row first. The bytes of each row past width x 4 are not
// written. On failure the target holds no promised value.
DWORD DecodeStillInto(const StillLayout& layout, std::span<uint8_t> target, size_t stride, StillOutcome& outcome);

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};
using PixelBlock = std::unique_ptr<uint8_t[], FreeBlock>;

// A decoded image in a block of its own: width x 4 bytes a row.
struct StillImage {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    bool complete = true;
    PixelBlock pixels;

    size_t ByteCount() const { return static_cast<size_t>(width) * height * 4; }
    std::span<const uint8_t> bytes() const { return {pixels.get(), pixels ? ByteCount() : 0}; }
};

// ReadStillLayout and DecodeStillInto into a block taken for the image. On
// failure `image` is left as it was.
DWORD DecodeStill(std::span<const uint8_t> bytes, StillImage& image);

}  // namespace zova::png
