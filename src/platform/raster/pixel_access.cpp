/*
 * Moves pixels between packed rows and arrays of uint32_t, one element a pixel, at six bit depths.
 * A small struct for each layout supplies Read and Write, the row templates loop over them, and
 * constant tables bind the results so that PixelAccessFor can hand out an entry by depth. One-bit
 * rows have loops of their own that work on whole bytes. DirectRowCopyFor offers a second route,
 * straight between 24 and 32 bits without the array in between. Bounds are not checked here: the
 * caller must pass an x and a count that lie within the row.
 */
#include "raster/pixel_access.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zova::raster {
namespace {

// Multi-byte pixels are moved as host words: their little-endian layout is the host's.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

// Pixels narrower than a byte: 1 or 4 bits, leftmost pixel in the high bits.
template <int Bits>
struct SubBytePixels {
    static constexpr int kPerByte = 8 / Bits;
    static constexpr uint32_t kMask = (1u << Bits) - 1;

    // At 4 bits, pixel 0 gives 8 - 4 * 1 = 4, the high nibble, and pixel 1 gives 0; at 1 bit,
    // pixel 0 gives 7 and pixel 7 gives 0. x must not be negative, as the remainder would be
    // negative too.
    static int ShiftOf(int x) { return 8 - Bits * (x % kPerByte + 1); }

    static uint32_t Read(const uint8_t* row, int x) { return (row[x / kPerByte] >> ShiftOf(x)) & kMask; }

    // The neighbours in the byte are kept, and the value is masked before the shift so that excess
    // bits cannot spill into them. At 4 bits, writing 0x1C to pixel 1 of a byte 0xAB gives 0xA0 |
    // 0x0C = 0xAC.
    static void Write(uint8_t* row, int x, uint32_t value) {
        uint8_t& byte = row[x / kPerByte];
        const int shift = ShiftOf(x);
        byte = static_cast<uint8_t>((byte & ~(kMask << shift)) | ((value & kMask) << shift));
    }
};

struct Pixels8 {
    static uint32_t Read(const uint8_t* row, int x) { return row[x]; }
    static void Write(uint8_t* row, int x, uint32_t value) { row[x] = static_cast<uint8_t>(value); }
};

struct Pixels16 {
    static uint32_t Read(const uint8_t* row, int x) {
        // x is widened before the multiplication, so the byte offset is not computed in int, where
        // it could overflow.
        const uint8_t* p = row + 2 * static_cast<size_t>(x);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
    }
    static void Write(uint8_t* row, int x, uint32_t value) {
        uint8_t* p = row + 2 * static_cast<size_t>(x);
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }
};

struct Pixels24 {
    static uint32_t Read(const uint8_t* row, int x) {
        const uint8_t* p = row + 3 * static_cast<size_t>(x);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    // Touches exactly three bytes; a four-byte store would overwrite the first byte of the next
    // pixel.
    static void Write(uint8_t* row, int x, uint32_t value) {
        uint8_t* p = row + 3 * static_cast<size_t>(x);
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
};

struct Pixels32 {
    static uint32_t Read(const uint8_t* row, int x) {
        uint32_t value;
        // memcpy lets the row start at any address, which a cast to uint32_t* would not.
        std::memcpy(&value, row + 4 * static_cast<size_t>(x), 4);
        return value;
    }
    static void Write(uint8_t* row, int x, uint32_t value) { std::memcpy(row + 4 * static_cast<size_t>(x), &value, 4); }
};

template <typename Pixels>
void ReadRow(const uint8_t* row, int x, int count, uint32_t* values) {
    for (int i = 0; i < count; ++i) values[i] = Pixels::Read(row, x + i);
}

// ValueMask trims what an inverting operation sets above the pixel's own bits. With result = ~s at
// 4 bits, the value 0x3 becomes 0xFFFFFFFC and is stored as 0xC.
template <typename Pixels, uint32_t ValueMask>
void WriteRow(uint8_t* row, int x, int count, const uint32_t* values, const RopMasks& rop) {
    // Tested before the shortcut and the masks, so a plain copy neither consults them nor reads
    // the destination.
    if (rop.plainCopy) {
        for (int i = 0; i < count; ++i) Pixels::Write(row, x + i, values[i] & ValueMask);
        return;
    }
    switch (rop.shortcut) {
    case RopMasks::Shortcut::And:
        for (int i = 0; i < count; ++i) Pixels::Write(row, x + i, Pixels::Read(row, x + i) & values[i] & ValueMask);
        return;
    case RopMasks::Shortcut::Or:
        for (int i = 0; i < count; ++i) Pixels::Write(row, x + i, (Pixels::Read(row, x + i) | values[i]) & ValueMask);
        return;
    case RopMasks::Shortcut::Xor:
        for (int i = 0; i < count; ++i) Pixels::Write(row, x + i, (Pixels::Read(row, x + i) ^ values[i]) & ValueMask);
        return;
    case RopMasks::Shortcut::None: break;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t destination = Pixels::Read(row, x + i);
        Pixels::Write(row, x + i, rop.Apply(destination, values[i]) & ValueMask);
    }
}

// Monochrome rows carry every mask the library builds: whole bytes of eight
// pixels are read and written at once, the partial bytes at either end pixel
// by pixel.
void ReadMonoRow(const uint8_t* row, int x, int count, uint32_t* values) {
    using Bit = SubBytePixels<1>;
    // i counts pixels done across all three loops. For x = 5 and count = 20 the first loop takes
    // pixels 5 to 7, the second the two bytes holding 8 to 23, the last pixel 24. A short run may
    // end inside the first loop.
    int i = 0;
    for (; i < count && (x + i) % 8 != 0; ++i) values[i] = Bit::Read(row, x + i);
    for (; i + 8 <= count; i += 8) {
        const uint8_t byte = row[(x + i) / 8];
        for (int bit = 0; bit < 8; ++bit) values[i + bit] = (byte >> (7 - bit)) & 1u;
    }
    for (; i < count; ++i) values[i] = Bit::Read(row, x + i);
}

void WriteMonoRow(uint8_t* row, int x, int count, const uint32_t* values, const RopMasks& rop) {
    using Bit = SubBytePixels<1>;
    // Works on a single bit or on eight packed ones. An inverting operation also sets the higher
    // bits of the result, so callers cut it down with & 1u or a cast to a byte.
    const auto combine = [&](uint32_t destination, uint32_t source) {
        return rop.plainCopy ? source : rop.Apply(destination, source);
    };
    int i = 0;
    for (; i < count && (x + i) % 8 != 0; ++i) Bit::Write(row, x + i, combine(Bit::Read(row, x + i), values[i]) & 1u);
    for (; i + 8 <= count; i += 8) {
        uint32_t source = 0;
        // The first value ends up in bit 7, the leftmost pixel; the values 1,0,0,0,0,0,0,1 pack to
        // 0x81. Only bit 0 of each value counts.
        for (int bit = 0; bit < 8; ++bit) source = (source << 1) | (values[i + bit] & 1u);
        uint8_t& byte = row[(x + i) / 8];
        // The AND/XOR masks are all ones or all zeros per bit, so a whole byte combines at once.
        byte = static_cast<uint8_t>(combine(byte, source));
    }
    for (; i < count; ++i) Bit::Write(row, x + i, combine(Bit::Read(row, x + i), values[i]) & 1u);
}

// Bits and ValueMask must agree: the mask goes both into the entry, for callers to use, and into
// WriteRow, which trims with it.
template <typename Pixels, int Bits, uint32_t ValueMask>
constexpr PixelAccess MakeAccess() {
    return PixelAccess{Bits, ValueMask, &ReadRow<Pixels>, &WriteRow<Pixels, ValueMask>, &Pixels::Read, &Pixels::Write};
}

// Built by hand because its row functions are the byte-at-a-time ones; single pixels still go
// through SubBytePixels<1>.
constexpr PixelAccess kAccess1 =
    PixelAccess{1, 0x1u, &ReadMonoRow, &WriteMonoRow, &SubBytePixels<1>::Read, &SubBytePixels<1>::Write};
constexpr PixelAccess kAccess4 = MakeAccess<SubBytePixels<4>, 4, 0xFu>();
constexpr PixelAccess kAccess8 = MakeAccess<Pixels8, 8, 0xFFu>();
constexpr PixelAccess kAccess16 = MakeAccess<Pixels16, 16, 0xFFFFu>();
constexpr PixelAccess kAccess24 = MakeAccess<Pixels24, 24, 0xFFFFFFu>();
constexpr PixelAccess kAccess32 = MakeAccess<Pixels32, 32, 0xFFFFFFFFu>();

// The rows must not share memory: the output advances four bytes for every three read, so in place
// it would overwrite pixels not yet read.
void Copy24To32(const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    const uint8_t* in = source + 3 * static_cast<size_t>(sourceX);
    uint8_t* out = row + 4 * static_cast<size_t>(x);
    int i = 0;
#if defined(__SSE2__)
    // Eight pixels from two 16-byte reads that lie within their 24 bytes:
    // each pixel's three bytes shifted down to the start of a register, the
    // four registers interleaved into the lanes of one, the fourth bytes cleared.
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    // The two unpack steps keep lane 0 of each argument, giving a0, b0, c0, d0 in order. The top
    // byte of a lane may still belong to the following pixel, hence the mask.
    const auto lanes = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
        return _mm_and_si128(_mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d)), colourBytes);
    };
    for (; i + 8 <= count; i += 8, in += 24, out += 32) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));        // pixels 0 to 4
        // Starting at byte 8 makes the read end at byte 24, exactly where the eight pixels end.
        // Pixel 4 starts at byte 12, four bytes into this register, so the shifts below are 4, 7,
        // 10 and 13.
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));  // pixels 3 to 7 from byte 12
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         lanes(first, _mm_srli_si128(first, 3), _mm_srli_si128(first, 6), _mm_srli_si128(first, 9)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         lanes(_mm_srli_si128(second, 4), _mm_srli_si128(second, 7), _mm_srli_si128(second, 10),
                               _mm_srli_si128(second, 13)));
    }
#endif
    // Four pixels from three words at a time, while a whole word can be read.
    for (; i + 4 <= count; i += 4, in += 12, out += 16) {
        uint32_t a, b, c;
        std::memcpy(&a, in, 4);
        std::memcpy(&b, in + 4, 4);
        std::memcpy(&c, in + 8, 4);
        // Pixel 1 is bytes 3 to 5, the top byte of a and the low half of b; pixel 2 is bytes 6 to
        // 8, the high half of b and the low byte of c. Each result has a zero top byte.
        const uint32_t pixels[4] = {a & 0xFFFFFF, (a >> 24) | ((b & 0xFFFF) << 8), (b >> 16) | ((c & 0xFF) << 16), c >> 8};
        std::memcpy(out, pixels, 16);
    }
    for (; i < count; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0;
    }
}

// The fourth byte of each source pixel is dropped, whatever it holds.
void Copy32To24(const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    const uint8_t* in = source + 4 * static_cast<size_t>(sourceX);
    uint8_t* out = row + 3 * static_cast<size_t>(x);
    int i = 0;
    // Four pixels from two words into twelve bytes: the fourth byte of each
    // pixel squeezed out of each word, the two six-byte halves joined.
    for (; i + 4 <= count; i += 4, in += 16, out += 12) {
        uint64_t a, b;
        std::memcpy(&a, in, 8);
        std::memcpy(&b, in + 8, 8);
        // Bytes 0 to 2 stay and bytes 4 to 6 move down by one: 0xAA665544BB332211 becomes
        // 0x665544332211.
        a = (a & 0xFFFFFF) | ((a >> 8) & 0xFFFFFF000000);
        b = (b & 0xFFFFFF) | ((b >> 8) & 0xFFFFFF000000);
        // low holds the six bytes of a and the first two of b, high the other four of b, so the
        // two stores write exactly twelve bytes.
        const uint64_t low = a | (b << 48);
        const auto high = static_cast<uint32_t>(b >> 16);
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 4);
    }
    for (; i < count; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

}  // namespace

// Only the depths are compared, so the caller must already know that both formats lay out their
// colours alike. Equal depths give null as well.
DirectRowCopy DirectRowCopyFor(int sourceBitsPerPixel, int destinationBitsPerPixel) {
    if (sourceBitsPerPixel == 24 && destinationBitsPerPixel == 32) return &Copy24To32;
    if (sourceBitsPerPixel == 32 && destinationBitsPerPixel == 24) return &Copy32To24;
    return nullptr;
}

// The entries are constants with static storage, so a caller may keep the pointer for as long as
// it likes.
const PixelAccess* PixelAccessFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return &kAccess1;
    case 4: return &kAccess4;
    case 8: return &kAccess8;
    case 16: return &kAccess16;
    case 24: return &kAccess24;
    case 32: return &kAccess32;
    default: return nullptr;
    }
}

}  // namespace zova::raster
