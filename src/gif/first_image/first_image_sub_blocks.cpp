#include "gif/first_image/first_image_sub_blocks.h"

namespace zova::gif {
namespace {

constexpr uint8_t kGraphicControlLabel = 0xF9;

}  // namespace

int SubBlockReader::ReadSubBlock(const ByteSource& file, uint8_t* destination) {
    uint8_t length = 0;
    if (!file.Read(&length, 1)) return -1;
    lastBlockEmpty_ = length == 0;
    if (length == 0) return 0;
    if (!file.Read(destination, length)) return -1;
    return length;
}

void SubBlockReader::SkipSubBlocks(const ByteSource& file) {
    while (ReadSubBlock(file, extensionBlock_) > 0) {
    }
}

void SubBlockReader::SkipExtension(const ByteSource& file, uint8_t label) {
    // A graphic control extension's first sub-block is taken whatever its
    // length, even the empty one: skipping then runs on to the next empty one.
    if (label == kGraphicControlLabel) ReadSubBlock(file, extensionBlock_);
    SkipSubBlocks(file);
}

}  // namespace zova::gif
