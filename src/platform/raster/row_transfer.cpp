#include "raster/row_transfer.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

// With SSE2 (every x86-64 processor) the kernels of 32-bit pixels and of
// same-format rows work on 16 bytes at once; elsewhere the same loops run
// a pixel or a word at a time.
#if defined(__SSE2__)
#include <emmintrin.h>
// Defined in both branches, as 1 or 0, so it has to be tested with #if; #ifdef would be true
// either way.
#define ZOVA_ROW_LANES 1
#else
#define ZOVA_ROW_LANES 0
#endif

namespace zova::raster {
namespace {

static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

using Parameters = RowTransfer::Parameters;

// Pixels of whole bytes, by width in bytes, read and written as the general
// path's accessors do (little-endian values of exactly that many bytes).
template <int Bytes>
struct WholePixels;

template <>
struct WholePixels<1> {
    static uint32_t Read(const uint8_t* row, size_t x) { return row[x]; }
    static void Write(uint8_t* row, size_t x, uint32_t value) { row[x] = static_cast<uint8_t>(value); }
};

template <>
struct WholePixels<2> {
    // memcpy allows a row at any address, even an odd one.
    static uint32_t Read(const uint8_t* row, size_t x) {
        uint16_t value;
        std::memcpy(&value, row + 2 * x, 2);
        return value;
    }
    static void Write(uint8_t* row, size_t x, uint32_t value) {
        // The narrowing takes the place of the general path's value mask: bits that an inverting
        // operation sets above the pixel are dropped here.
        const auto narrow = static_cast<uint16_t>(value);
        std::memcpy(row + 2 * x, &narrow, 2);
    }
};

// Goes byte by byte because a four-byte access would reach into the next pixel, or past the row at
// its last one.
template <>
struct WholePixels<3> {
    static uint32_t Read(const uint8_t* row, size_t x) {
        const uint8_t* p = row + 3 * x;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    static void Write(uint8_t* row, size_t x, uint32_t value) {
        uint8_t* p = row + 3 * x;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
};

template <>
struct WholePixels<4> {
    static uint32_t Read(const uint8_t* row, size_t x) {
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    static void Write(uint8_t* row, size_t x, uint32_t value) { std::memcpy(row + 4 * x, &value, 4); }
};

// The four ways a destination value combines with a source value, as the
// general path's row writers combine them.
struct CopyOp {
    // Lets Put and PutLane skip loading the destination, and makes SameFormat use a single memcpy.
    static constexpr bool kReadsDestination = false;
    static uint32_t Apply(const RopMasks&, uint32_t, uint32_t source) { return source; }
};
struct AndOp {
    static constexpr bool kReadsDestination = true;
    static uint32_t Apply(const RopMasks&, uint32_t destination, uint32_t source) { return destination & source; }
};
struct OrOp {
    static constexpr bool kReadsDestination = true;
    static uint32_t Apply(const RopMasks&, uint32_t destination, uint32_t source) { return destination | source; }
};
struct XorOp {
    static constexpr bool kReadsDestination = true;
    static uint32_t Apply(const RopMasks&, uint32_t destination, uint32_t source) { return destination ^ source; }
};
// Serves the operations without a shortcut; the masks are applied at run time, so it is right for
// those too, only slower.
struct MaskOp {
    static constexpr bool kReadsDestination = true;
    static uint32_t Apply(const RopMasks& rop, uint32_t destination, uint32_t source) {
        return rop.Apply(destination, source);
    }
};

#if ZOVA_ROW_LANES
// The AND/XOR masks of an operation, one copy per bit of a 16-byte lane.
struct LaneMasks {
    // The casts change the type and not the bits, as _mm_set1_epi32 takes a signed int.
    explicit LaneMasks(const RopMasks& rop)
        : andWhenSet(_mm_set1_epi32(static_cast<int>(rop.andWhenSet))),
          andWhenClear(_mm_set1_epi32(static_cast<int>(rop.andWhenClear))),
          xorWhenSet(_mm_set1_epi32(static_cast<int>(rop.xorWhenSet))),
          xorWhenClear(_mm_set1_epi32(static_cast<int>(rop.xorWhenClear))) {}
    __m128i andWhenSet, andWhenClear, xorWhenSet, xorWhenClear;
};

// What each operation does to 16 bytes: the same as its Apply, bit for bit.
template <typename Op>
__m128i ApplyToLane(const LaneMasks& masks, __m128i destination, __m128i source) {
    if constexpr (std::is_same_v<Op, CopyOp>) {
        return source;
    } else if constexpr (std::is_same_v<Op, AndOp>) {
        return _mm_and_si128(destination, source);
    } else if constexpr (std::is_same_v<Op, OrOp>) {
        return _mm_or_si128(destination, source);
    } else if constexpr (std::is_same_v<Op, XorOp>) {
        return _mm_xor_si128(destination, source);
    } else {
        // _mm_andnot_si128 inverts its first operand, so source has to come first to give ~source
        // & andWhenClear.
        const __m128i andMask =
            _mm_or_si128(_mm_and_si128(source, masks.andWhenSet), _mm_andnot_si128(source, masks.andWhenClear));
        const __m128i xorMask =
            _mm_or_si128(_mm_and_si128(source, masks.xorWhenSet), _mm_andnot_si128(source, masks.xorWhenClear));
        return _mm_xor_si128(_mm_and_si128(destination, andMask), xorMask);
    }
}

// Reads and writes 16 bytes at any alignment. All 16 must belong to the run, since each of them is
// stored back.
template <typename Op>
void PutLane(const LaneMasks& masks, uint8_t* at, __m128i value) {
    auto* lane = reinterpret_cast<__m128i*>(at);
    // A copy ignores the destination, so zero stands in for it and the load is saved.
    const __m128i destination = Op::kReadsDestination ? _mm_loadu_si128(lane) : _mm_setzero_si128();
    _mm_storeu_si128(lane, ApplyToLane<Op>(masks, destination, value));
}
#endif

enum class OpKind { Copy, And, Or, Xor, Masks };

// Keeps the precedence of the general path's WriteRow: plainCopy first, then the shortcut, then
// the masks.
OpKind KindOf(const RopMasks& rop) {
    if (rop.plainCopy) return OpKind::Copy;
    if (rop.shortcut == RopMasks::Shortcut::And) return OpKind::And;
    if (rop.shortcut == RopMasks::Shortcut::Or) return OpKind::Or;
    if (rop.shortcut == RopMasks::Shortcut::Xor) return OpKind::Xor;
    return OpKind::Masks;
}

// x counts pixels from row, which the kernels have already moved to the first destination pixel.
template <int Bytes, typename Op>
void Put(const RopMasks& rop, uint8_t* row, size_t x, uint32_t value) {
    using Pixels = WholePixels<Bytes>;
    Pixels::Write(row, x, Op::Apply(rop, Op::kReadsDestination ? Pixels::Read(row, x) : 0, value));
}

// ---- monochrome sources into whole-byte pixels ----

// 0 bits take clearValue, 1 bits setValue; source bytes of one value (runs of
// eight equal pixels, the common case in a mask) are written without
// looking at their bits.
template <int Bytes, typename Op>
void MonochromeToColour(const Parameters& p, const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    const uint32_t values[2] = {p.clearValue, p.setValue};
    uint8_t* out = row + static_cast<size_t>(x) * Bytes;
    size_t bit = static_cast<size_t>(sourceX);
    int i = 0;
    for (; i < count && (bit & 7) != 0; ++i, ++bit)
        Put<Bytes, Op>(p.rop, out, static_cast<size_t>(i), values[(source[bit >> 3] >> (7 - (bit & 7))) & 1]);
#if ZOVA_ROW_LANES
    if constexpr (Bytes == 4) {
        // Eight pixels from one source byte: each lane's bit picked out and
        // widened to a whole-lane mask that selects between the two values.
        const LaneMasks masks(p.rop);
        const __m128i clear = _mm_set1_epi32(static_cast<int>(p.clearValue));
        const __m128i set = _mm_set1_epi32(static_cast<int>(p.setValue));
        const __m128i firstBits = _mm_set_epi32(0x10, 0x20, 0x40, 0x80);  // lane 0 holds the leftmost pixel
        const __m128i secondBits = _mm_set_epi32(0x01, 0x02, 0x04, 0x08);
        for (; i + 8 <= count; i += 8, bit += 8) {
            const unsigned bits = source[bit >> 3];
            if (bits == 0x00 || bits == 0xFF) {
                // Eight equal pixels, the common case in a mask.
                const __m128i value = bits ? set : clear;
                PutLane<Op>(masks, out + 4 * static_cast<size_t>(i), value);
                PutLane<Op>(masks, out + 4 * static_cast<size_t>(i) + 16, value);
                continue;
            }
            const __m128i byte = _mm_set1_epi32(static_cast<int>(bits));
            const __m128i first = _mm_cmpeq_epi32(_mm_and_si128(byte, firstBits), firstBits);
            const __m128i second = _mm_cmpeq_epi32(_mm_and_si128(byte, secondBits), secondBits);
            PutLane<Op>(masks, out + 4 * static_cast<size_t>(i),
                        _mm_or_si128(_mm_and_si128(first, set), _mm_andnot_si128(first, clear)));
            PutLane<Op>(masks, out + 4 * static_cast<size_t>(i) + 16,
                        _mm_or_si128(_mm_and_si128(second, set), _mm_andnot_si128(second, clear)));
        }
    }
#endif
    for (; i + 8 <= count; i += 8, bit += 8) {
        const unsigned byte = source[bit >> 3];
        if (byte == 0x00 || byte == 0xFF) {
            const uint32_t value = values[byte & 1];
            for (int k = 0; k < 8; ++k) Put<Bytes, Op>(p.rop, out, static_cast<size_t>(i + k), value);
        } else {
            for (int k = 0; k < 8; ++k)
                Put<Bytes, Op>(p.rop, out, static_cast<size_t>(i + k), values[(byte >> (7 - k)) & 1]);
        }
    }
    for (; i < count; ++i, ++bit)
        Put<Bytes, Op>(p.rop, out, static_cast<size_t>(i), values[(source[bit >> 3] >> (7 - (bit & 7))) & 1]);
}

// ---- 8-bit colour-table sources into whole-byte pixels ----

template <int Bytes, typename Op>
void IndexToColour(const Parameters& p, const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    // One byte is one pixel here, so sourceX is also the byte offset.
    const uint8_t* in = source + sourceX;
    uint8_t* out = row + static_cast<size_t>(x) * Bytes;
    const uint32_t* lookup = p.lookup;
    // The index is not checked: the constructor picks this kernel only for a lookup of 256
    // entries, enough for every byte value.
    for (int i = 0; i < count; ++i) Put<Bytes, Op>(p.rop, out, static_cast<size_t>(i), lookup[in[i]]);
}

// ---- one format to the same format: the operation byte by byte ----

// The AND/XOR masks are all ones or all zeros per source bit, so they apply
// to any run of bits at once; eight bytes at a time, then the rest.
template <typename Op>
void SameFormat(const Parameters& p, const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    // From here on pixels no longer matter, only bytes. Seven pixels of 24 bits are 21 bytes: with
    // lanes, one step of 16 and then five single bytes. A step may split a pixel because the
    // operation treats each bit on its own.
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(p.bytesPerPixel);
    const uint8_t* in = source + static_cast<size_t>(sourceX) * static_cast<size_t>(p.bytesPerPixel);
    uint8_t* out = row + static_cast<size_t>(x) * static_cast<size_t>(p.bytesPerPixel);
    if constexpr (!Op::kReadsDestination) {
        // memcpy requires that the two runs do not overlap.
        std::memcpy(out, in, bytes);
        return;
    }
    // Testing for nonzero widens a mask to 64 bits correctly only because it is either all ones or
    // all zeros.
    const uint64_t andWhenSet = p.rop.andWhenSet ? ~uint64_t{0} : 0, andWhenClear = p.rop.andWhenClear ? ~uint64_t{0} : 0;
    const uint64_t xorWhenSet = p.rop.xorWhenSet ? ~uint64_t{0} : 0, xorWhenClear = p.rop.xorWhenClear ? ~uint64_t{0} : 0;
    // Also serves the single bytes at the end, where the cast back to uint8_t drops the upper bits
    // that ~s may have set.
    const auto combine = [&](uint64_t d, uint64_t s) -> uint64_t {
        if constexpr (std::is_same_v<Op, AndOp>) return d & s;
        else if constexpr (std::is_same_v<Op, OrOp>) return d | s;
        else if constexpr (std::is_same_v<Op, XorOp>) return d ^ s;
        else return (d & ((s & andWhenSet) | (~s & andWhenClear))) ^ ((s & xorWhenSet) | (~s & xorWhenClear));
    };
    size_t i = 0;
#if ZOVA_ROW_LANES
    const LaneMasks masks(p.rop);
    for (; i + 16 <= bytes; i += 16)
        PutLane<Op>(masks, out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
#endif
    for (; i + 8 <= bytes; i += 8) {
        uint64_t d, s;
        std::memcpy(&d, out + i, 8);
        std::memcpy(&s, in + i, 8);
        d = combine(d, s);
        std::memcpy(out + i, &d, 8);
    }
    for (; i < bytes; ++i) out[i] = static_cast<uint8_t>(combine(out[i], in[i]));
}

// ---- monochrome destinations ----

uint8_t CombineBits(const RopMasks& rop, uint8_t destination, uint8_t source) {
    // Accepts eight pixels or a single one in bit 0; for a single one the caller must mask the
    // result, since an inversion sets the other bits too.
    return rop.plainCopy ? source : static_cast<uint8_t>(rop.Apply(destination, source));
}

// Bits of a monochrome row from a bit position on, leftmost in the high bit.
struct MonochromeBits {
    const uint8_t* row;
    size_t first;

    unsigned Bit(int i) const {
        const size_t bit = first + static_cast<size_t>(i);
        return (row[bit >> 3] >> (7 - (bit & 7))) & 1u;
    }
    // Pixels i to i + 7; the second byte is read only when those bits reach into it.
    uint8_t Byte(int i) const {
        const size_t bit = first + static_cast<size_t>(i);
        const unsigned shift = bit & 7;
        const size_t index = bit >> 3;
        if (shift == 0) return row[index];
        // At bit position 13 the shift is 5 and the index 1: the low three bits of row[1] move to
        // the top and the high five of row[2] fill the rest.
        return static_cast<uint8_t>((row[index] << shift) | (row[index + 1] >> (8 - shift)));
    }
};

// Colour pixels as monochrome bits: 1 where the value equals the key.
template <int Bytes>
struct KeyedBits {
    const uint8_t* row;
    size_t first;
    uint32_t key;

    // The whole stored value is compared, so at 32 bits the fourth byte has to match the key as
    // well.
    unsigned Bit(int i) const { return WholePixels<Bytes>::Read(row, first + static_cast<size_t>(i)) == key ? 1u : 0u; }
    uint8_t Byte(int i) const {
#if ZOVA_ROW_LANES
        if constexpr (Bytes == 4) {
            // Four pixels compared at once; the lanes reversed first, so that
            // the mask of lane signs comes out leftmost pixel highest.
            const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
            // The two loads cover 32 bytes, exactly eight pixels, so Byte may be called only while
            // eight remain.
            const uint8_t* at = row + 4 * (first + static_cast<size_t>(i));
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
            const __m128i leftEqual = _mm_shuffle_epi32(_mm_cmpeq_epi32(left, keys), _MM_SHUFFLE(0, 1, 2, 3));
            const __m128i rightEqual = _mm_shuffle_epi32(_mm_cmpeq_epi32(right, keys), _MM_SHUFFLE(0, 1, 2, 3));
            // If only pixel 0 matches, the reversal puts it in lane 3, the sign mask is 8, and the
            // shift by four makes 0x80, the leftmost bit.
            return static_cast<uint8_t>((_mm_movemask_ps(_mm_castsi128_ps(leftEqual)) << 4) |
                                        _mm_movemask_ps(_mm_castsi128_ps(rightEqual)));
        }
#endif
        unsigned bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 1) | Bit(i + k);
        return static_cast<uint8_t>(bits);
    }
};

// Whole destination bytes at once, the partial bytes at either end bit by bit.
template <typename Bits>
void IntoMonochrome(const RopMasks& rop, const Bits& bits, uint8_t* row, int x, int count) {
    size_t bit = static_cast<size_t>(x);
    int i = 0;
    const auto putBit = [&](size_t at, unsigned value) {
        uint8_t& byte = row[at >> 3];
        const unsigned shift = 7 - (at & 7);
        const uint8_t combined = CombineBits(rop, static_cast<uint8_t>((byte >> shift) & 1u), static_cast<uint8_t>(value)) & 1u;
        byte = static_cast<uint8_t>((byte & ~(1u << shift)) | (static_cast<unsigned>(combined) << shift));
    };
    for (; i < count && (bit & 7) != 0; ++i, ++bit) putBit(bit, bits.Bit(i));
    if constexpr (std::is_same_v<Bits, MonochromeBits>) {
        if ((bits.first + static_cast<size_t>(i)) % 8 == 0) {
            // Source and destination bytes line up (masks drawn at the same
            // offset): 64 pixels a word at a time.
            const uint8_t* in = bits.row + (bits.first + static_cast<size_t>(i)) / 8;
            uint8_t* out = row + bit / 8;
            const uint64_t andWhenSet = rop.andWhenSet ? ~uint64_t{0} : 0, andWhenClear = rop.andWhenClear ? ~uint64_t{0} : 0;
            const uint64_t xorWhenSet = rop.xorWhenSet ? ~uint64_t{0} : 0, xorWhenClear = rop.xorWhenClear ? ~uint64_t{0} : 0;
            for (; i + 64 <= count; i += 64, bit += 64, in += 8, out += 8) {
                uint64_t d, s;
                std::memcpy(&s, in, 8);
                if (!rop.plainCopy) {
                    std::memcpy(&d, out, 8);
                    s = (d & ((s & andWhenSet) | (~s & andWhenClear))) ^ ((s & xorWhenSet) | (~s & xorWhenClear));
                }
                std::memcpy(out, &s, 8);
            }
        }
    }
#if ZOVA_ROW_LANES
    if constexpr (std::is_same_v<Bits, KeyedBits<4>>) {
        // Sixteen pixels, two destination bytes, at a time: the compares of
        // each four pixels reversed and narrowed twice, so that the sign of
        // each byte lane gives one bit, leftmost pixel highest in its byte.
        const __m128i keys = _mm_set1_epi32(static_cast<int>(bits.key));
        const uint8_t* at = bits.row + 4 * (bits.first + static_cast<size_t>(i));
        const auto reversedEqual = [&](const uint8_t* from) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return _mm_shuffle_epi32(_mm_cmpeq_epi32(pixels, keys), _MM_SHUFFLE(0, 1, 2, 3));
        };
        for (; i + 16 <= count; i += 16, bit += 16, at += 64) {
            // Pixels 7..0 in the first eight 16-bit lanes, 15..8 in the next.
            const __m128i low = _mm_packs_epi32(reversedEqual(at + 16), reversedEqual(at));
            const __m128i high = _mm_packs_epi32(reversedEqual(at + 48), reversedEqual(at + 32));
            const unsigned signs = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
            uint8_t* out = row + (bit >> 3);
            out[0] = CombineBits(rop, out[0], static_cast<uint8_t>(signs));
            out[1] = CombineBits(rop, out[1], static_cast<uint8_t>(signs >> 8));
        }
    }
#endif
    for (; i + 8 <= count; i += 8, bit += 8) {
        uint8_t& byte = row[bit >> 3];
        byte = CombineBits(rop, byte, bits.Byte(i));
    }
    for (; i < count; ++i, ++bit) putBit(bit, bits.Bit(i));
}

void MonochromeToMonochrome(const Parameters& p, const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    IntoMonochrome(p.rop, MonochromeBits{source, static_cast<size_t>(sourceX)}, row, x, count);
}

template <int Bytes>
void ColourToMonochrome(const Parameters& p, const uint8_t* source, int sourceX, uint8_t* row, int x, int count) {
    IntoMonochrome(p.rop, KeyedBits<Bytes>{source, static_cast<size_t>(sourceX), p.key}, row, x, count);
}

// ---- choosing a kernel ----

template <int Bytes>
RowTransfer::Run PickMonochromeToColour(OpKind op) {
    switch (op) {
    case OpKind::Copy: return &MonochromeToColour<Bytes, CopyOp>;
    case OpKind::And: return &MonochromeToColour<Bytes, AndOp>;
    case OpKind::Or: return &MonochromeToColour<Bytes, OrOp>;
    case OpKind::Xor: return &MonochromeToColour<Bytes, XorOp>;
    case OpKind::Masks: return &MonochromeToColour<Bytes, MaskOp>;
    }
    return nullptr;
}

template <int Bytes>
RowTransfer::Run PickIndexToColour(OpKind op) {
    switch (op) {
    case OpKind::Copy: return &IndexToColour<Bytes, CopyOp>;
    case OpKind::And: return &IndexToColour<Bytes, AndOp>;
    case OpKind::Or: return &IndexToColour<Bytes, OrOp>;
    case OpKind::Xor: return &IndexToColour<Bytes, XorOp>;
    case OpKind::Masks: return &IndexToColour<Bytes, MaskOp>;
    }
    return nullptr;
}

// Needs no pixel width as a template argument: the kernel takes bytesPerPixel at run time and
// works on raw bytes.
RowTransfer::Run PickSameFormat(OpKind op) {
    switch (op) {
    case OpKind::Copy: return &SameFormat<CopyOp>;
    case OpKind::And: return &SameFormat<AndOp>;
    case OpKind::Or: return &SameFormat<OrOp>;
    case OpKind::Xor: return &SameFormat<XorOp>;
    case OpKind::Masks: return &SameFormat<MaskOp>;
    }
    return nullptr;
}

// The kernel of one family for a destination of whole-byte pixels.
template <RowTransfer::Run (*Pick1)(OpKind), RowTransfer::Run (*Pick2)(OpKind), RowTransfer::Run (*Pick3)(OpKind),
          RowTransfer::Run (*Pick4)(OpKind)>
RowTransfer::Run ByDestinationBytes(int bitsPerPixel, OpKind op) {
    // Destinations of 4 bits get null, as their pixels share bytes and Put writes whole ones.
    switch (bitsPerPixel) {
    case 8: return Pick1(op);
    case 16: return Pick2(op);
    case 24: return Pick3(op);
    case 32: return Pick4(op);
    default: return nullptr;
    }
}

// Takes no operation, because IntoMonochrome applies the masks at run time, to whole bytes where
// it can.
RowTransfer::Run PickColourToMonochrome(int sourceBitsPerPixel) {
    switch (sourceBitsPerPixel) {
    case 8: return &ColourToMonochrome<1>;
    case 16: return &ColourToMonochrome<2>;
    case 24: return &ColourToMonochrome<3>;
    case 32: return &ColourToMonochrome<4>;
    default: return nullptr;
    }
}

}  // namespace

RowTransfer::RowTransfer(const SurfaceFormat& source, const SurfaceFormat& destination, const PixelConverter& converter,
                         const RopMasks& rop) {
    parameters_.rop = rop;
    const int from = source.bitsPerPixel, to = destination.bitsPerPixel;
    const OpKind op = KindOf(rop);
    const std::vector<uint32_t>& lookup = converter.lookup();
    if (from == 1 && to == 1) {
        // A 1-bit pair whose bits have to change meaning, such as a section with its own colour
        // table, is not an identity and gets no kernel.
        if (converter.identity()) run_ = &MonochromeToMonochrome;
        return;
    }
    if (to == 1) {
        // MonochromeKey fills in the key even when it returns false; the value is then unused,
        // because run_ is not assigned.
        if (converter.MonochromeKey(&parameters_.key)) run_ = PickColourToMonochrome(from);
        return;
    }
    if (from == 1) {
        // Two entries mean a table conversion of a 1-bit source: entry 0 is what a 0 bit becomes
        // and entry 1 what a 1 bit becomes. With any other conversion the lookup is empty.
        if (lookup.size() != 2) return;
        parameters_.clearValue = lookup[0];
        parameters_.setValue = lookup[1];
        run_ = ByDestinationBytes<PickMonochromeToColour<1>, PickMonochromeToColour<2>, PickMonochromeToColour<3>,
                                  PickMonochromeToColour<4>>(to, op);
        return;
    }
    // from % 8 keeps out 4-bit pixels, which need not start on a byte boundary. A 24 to 32 bit
    // pair can be an identity too, but its widths differ and it gets no kernel here.
    if (from == to && from % 8 == 0 && converter.identity()) {
        parameters_.bytesPerPixel = from / 8;
        run_ = PickSameFormat(op);
        return;
    }
    if (from == 8 && lookup.size() == 256) {
        // Points into the converter's own table, so nothing is copied and the converter must stay
        // alive while rows are transferred.
        parameters_.lookup = lookup.data();
        run_ = ByDestinationBytes<PickIndexToColour<1>, PickIndexToColour<2>, PickIndexToColour<3>, PickIndexToColour<4>>(
            to, op);
    }
}

}  // namespace zova::raster
