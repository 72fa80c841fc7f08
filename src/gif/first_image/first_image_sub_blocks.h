// The single-image reader's sub-blocks: a length byte (0 for the empty
// sub-block that ends a run) and that many bytes, read piece by piece from
// the file; and the extensions, whose sub-blocks are read and thrown away.
#pragma once

#include <cstdint>

#include "gif/first_image/first_image_source.h"

namespace zova::gif {

constexpr int kSubBlockMax = 255;

class SubBlockReader {
public:
    // The sub-block's length (1 to 255) with its bytes in destination, 0 for
    // the empty one, -1 when the length byte or the bytes cannot be read.
    int ReadSubBlock(const ByteSource& file, uint8_t* destination);
    // Reads sub-blocks up to the empty one, or up to one that cannot be read.
    void SkipSubBlocks(const ByteSource& file);
    // No extension changes the result: its content is read and thrown away.
    void SkipExtension(const ByteSource& file, uint8_t label);

    // Set by every sub-block read whose length byte could be read: true when
    // that length was 0, wherever the sub-block was read.
    bool lastBlockEmpty() const { return lastBlockEmpty_; }

private:
    bool lastBlockEmpty_ = false;
    uint8_t extensionBlock_[kSubBlockMax] = {};
};

}  // namespace zova::gif
