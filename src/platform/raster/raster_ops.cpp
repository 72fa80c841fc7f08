/*
 * Turns a raster operation code into AND/XOR masks by reading, for each source bit, what its truth
 * table does to a destination of 0 and of 1.
 */
#include "raster/raster_ops.h"

namespace zova::raster {
namespace {

bool ResultBit(uint8_t table, int pattern, int source, int destination) {
    return (table >> (pattern * 4 + source * 2 + destination)) & 1;
}

uint32_t AllOrNothing(bool bit) { return bit ? ~0u : 0u; }

}  // namespace

bool DecodeRasterOperation(uint32_t code, RasterOperation* operation) {
    const uint8_t table = static_cast<uint8_t>(code >> 16);
    // The high nibble holds the results for pattern 1, the low one for pattern 0. 0xCC passes,
    // 0xF0 does not, and *operation is then left untouched.
    if ((table >> 4) != (table & 0x0F)) return false;  // depends on the pattern
    RasterOperation result;
    const bool clearWithZero = ResultBit(table, 0, 0, 0), clearWithOne = ResultBit(table, 0, 0, 1);
    const bool setWithZero = ResultBit(table, 0, 1, 0), setWithOne = ResultBit(table, 0, 1, 1);
    // For table 0x66 both AND masks are ones and only xorWhenSet is, which makes d ^ s.
    result.masks.andWhenClear = AllOrNothing(clearWithZero != clearWithOne);
    result.masks.xorWhenClear = AllOrNothing(clearWithZero);
    result.masks.andWhenSet = AllOrNothing(setWithZero != setWithOne);
    result.masks.xorWhenSet = AllOrNothing(setWithZero);
    result.masks.plainCopy = table == 0xCC;
    if (table == 0x88) result.masks.shortcut = RopMasks::Shortcut::And;
    if (table == 0xEE) result.masks.shortcut = RopMasks::Shortcut::Or;
    if (table == 0x66) result.masks.shortcut = RopMasks::Shortcut::Xor;
    result.usesSource = (clearWithZero != setWithZero) || (clearWithOne != setWithOne);
    *operation = result;
    return true;
}

}  // namespace zova::raster
